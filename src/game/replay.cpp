#include "game/replay.h"

void ReplayCclRegister()
{
}
