#include "game/game.h"

char CurrentMapPath[1024];
int SyncHash = 0;
bool GameRunning = false;
bool GamePaused = false;
uint32_t GameCycle = 0;
bool SaveGameLoading = false;

void InitSettings()
{
}

void CleanGame()
{
}
