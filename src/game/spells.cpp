#include "game/spells.h"

std::vector<SpellType *> SpellTypeTable;

SpellType *SpellTypeByIdent(const std::string &ident)
{
	for (SpellType *spell : SpellTypeTable) {
		if (spell->Ident == ident) {
			return spell;
		}
	}
	return nullptr;
}

bool SpellIsAvailable(const CPlayer &, int spell)
{
	return spell >= 0 && spell < int(SpellTypeTable.size());
}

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
