#ifndef GAME_TRIGGER_H
#define GAME_TRIGGER_H

// Triggers, the game timer and the end of a game.

void TriggerCclRegister();

#endif
