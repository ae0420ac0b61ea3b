#ifndef UNIT_UPGRADE_H
#define UNIT_UPGRADE_H

// Unit availability: how many units of each unit type every player may own.

class CFile;
class CPlayer;

// Allowance meaning "no per-type limit" (the most live units).
constexpr int AllowUnlimited = 2048;

// The player's allowance for the unit type of the slot; 0 for a slot without an entry.
int UnitAllowCount(const CPlayer &player, int slot);

// Writes the "upgrades" section of a saved game.
void SaveUpgrades(CFile &file);

// Registers DefineAllow and DefineUnitAllow.
void AllowCclRegister();

#endif
