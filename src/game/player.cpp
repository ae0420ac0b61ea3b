#include "game/player.h"

CPlayer *ThisPlayer = nullptr;
int NumPlayers = 0;

void PlayerCclRegister()
{
}
