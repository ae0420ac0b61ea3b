#ifndef UNIT_UNIT_DAMAGE_H
#define UNIT_UNIT_DAMAGE_H

// Damage, death, loss and change of owner of units.

class CUnit;
class CPlayer;

extern bool BuildingCapture;           // buildings can be captured
extern unsigned HelpMeLastCycle;       // GameCycle + 60 of the last help sound, 0 none
extern int HelpMeLastX;                // field of the attack of the last help sound
extern int HelpMeLastY;

// Applies damage to the target and all its consequences; attacker may be null.
void HitUnit(CUnit *attacker, CUnit &target, int damage);
// Kills the unit.
void LetUnitDie(CUnit &unit);
// Takes the unit out of its owner's books.
void UnitLost(CUnit &unit);
// Empties the order queue down to one still order.
void UnitClearOrders(CUnit &unit);
// Loses and releases every unit inside the container, recursively.
void DestroyAllInside(CUnit &container);
// Gives back what the unit's current order consumes or produces.
void ReleaseUnitResourceClaims(CUnit &unit);
// Adds the unit's production and storage to its owner.
void AddUnitToPlayerEconomy(CUnit &unit);
// Takes them away again.
void RemoveUnitFromPlayerEconomy(CUnit &unit);
// Moves the unit and everything inside it to another player.
void ChangeUnitOwner(CUnit &unit, CPlayer &newplayer);
// The periodic rescue scan of the units of rescue players (game cycle % 30 == 6).
void RescueUnits();
// Resets the module state at game clean-up.
void CleanUnitDamage();

#endif
