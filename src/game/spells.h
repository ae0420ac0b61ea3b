#ifndef GAME_SPELLS_H
#define GAME_SPELLS_H

// Spells.

#include <string>
#include <vector>

class CPlayer;
class CUnit;
class AutoCastInfo;

// A spell definition. Placeholder: only what order issuing and the command buttons read;
// the spells issue fills in the rest.
class SpellType
{
public:
	std::string Ident;
	int Slot = 0;     // index in SpellTypeTable
	int Range = 0;    // cast range in fields
	int ManaCost = 0; // mana taken from the caster per cast
	AutoCastInfo *AutoCast = nullptr; // the automatic-casting rule, or none
};

// Every spell definition, by slot. Placeholder: empty until spells are defined.
extern std::vector<SpellType *> SpellTypeTable;

void SpellCclRegister();

// The spell of that ident, or null.
SpellType *SpellTypeByIdent(const std::string &ident);
// Whether the player may cast the spell: every defined spell is available to every player.
bool SpellIsAvailable(const CPlayer &player, int spell);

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
