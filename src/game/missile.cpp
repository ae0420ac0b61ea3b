#include "game/missile.h"

void MissileCclRegister()
{
}
