#ifndef GAME_MISSILE_H
#define GAME_MISSILE_H

// Missiles and their definitions.

void MissileCclRegister();

#endif
