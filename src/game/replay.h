#ifndef GAME_REPLAY_H
#define GAME_REPLAY_H

// The command log and its replay.

void ReplayCclRegister();

#endif
