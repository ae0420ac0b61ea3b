#include "game/spells.h"

std::vector<SpellType *> SpellTypeTable;

bool SpellCast(CUnit &, const SpellType *, CUnit *, int, int)
{
	return false;
}

void SpellCclRegister()
{
}

void InitSpells()
{
}

void CleanSpells()
{
}
