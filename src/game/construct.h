#ifndef GAME_CONSTRUCT_H
#define GAME_CONSTRUCT_H

// Construction definitions.

void ConstructionCclRegister();

#endif
