#ifndef GAME_GAME_H
#define GAME_GAME_H

// Game creation, the main loop and clean-up.

#include <cstdint>

extern char CurrentMapPath[1024]; // the map file of the game, relative to the data folder
extern int SyncHash;              // running hash of the game-relevant events
extern bool GameRunning;          // a game is running
extern bool GamePaused;           // the running game is paused
extern uint32_t GameCycle;        // game cycles since the game started
extern bool SaveGameLoading;      // a save game is being loaded

void InitSettings();
void CleanGame();

#endif
