#include "game/game.h"

char CurrentMapPath[1024];
int SyncHash = 0;

void InitSettings()
{
}

void CleanGame()
{
}
