#include "game/spells.h"

std::vector<SpellType *> SpellTypeTable;

bool SpellCast(CUnit &, const SpellType *, CUnit *, int, int)
{
	return false;
}

bool AutoCastSpell(CUnit &, const SpellType *)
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
