#ifndef GAME_SPELLS_H
#define GAME_SPELLS_H

// Spells.

#include <vector>

class CUnit;

// A spell definition. Placeholder: only what order issuing reads; the spells issue
// fills in the rest.
class SpellType
{
public:
	int Slot = 0;   // index in SpellTypeTable
	int Range = 0;  // cast range in fields
};

// Every spell definition, by slot. Placeholder: empty until spells are defined.
extern std::vector<SpellType *> SpellTypeTable;

void SpellCclRegister();

// Casts the spell from the unit at the goal or the field; true when it may be cast again.
// Placeholder: spells come with the spells issue; it casts nothing and returns false.
bool SpellCast(CUnit &caster, const SpellType *spell, CUnit *target, int x, int y);

// Gives the caster an order to cast the spell on a target it chooses itself; true when it
// did. Placeholder until spells are built: it never casts.
bool AutoCastSpell(CUnit &caster, const SpellType *spell);

// Spell set-up for a game and the clean-up of the definitions (placeholders until
// spells are built).
void InitSpells();
void CleanSpells();

#endif
