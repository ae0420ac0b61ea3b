#include "game/spells.h"

void SpellCclRegister()
{
}
