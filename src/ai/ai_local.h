#ifndef AI_AI_LOCAL_H
#define AI_AI_LOCAL_H

// What the parts of the computer players share among themselves: the unit-type
// equivalences, the helper tables, the forces, the request bookkeeping and the economy.
// Every function acts on CurrentAi and its player.

#include <vector>

#include "ai/ai.h"
#include "game/player.h"
#include "unit/unittype.h"

class CUnit;

// ---- Unit-type equivalences and helper tables (ai_force.cpp)

// Per unit-type slot, its equivalence class: the smallest slot of the class, so that
// UnitTypes[class] is the representative type.
extern int UnitTypeEquivs[UnitTypeMax];

// Per unit-type slot, lists of unit types; a slot beyond a table's length has an empty list.
struct AiHelperTables
{
	std::vector<std::vector<CUnitType *>> Train;     // types that can train the slot's type
	std::vector<std::vector<CUnitType *>> Build;     // types that can build it
	std::vector<std::vector<CUnitType *>> Repair;    // types that can repair it
	std::vector<std::vector<CUnitType *>> UnitLimit; // never filled
	std::vector<std::vector<CUnitType *>> Equiv;     // types declared equivalent to it
};
extern AiHelperTables AiHelpers;

// The list of a table at a slot (empty beyond the table).
const std::vector<CUnitType *> &AiHelperList(const std::vector<std::vector<CUnitType *>> &table, int slot);
// Appends the type to the list at the slot unless it stands there already.
void AiHelperInsert(std::vector<std::vector<CUnitType *>> &table, int slot, CUnitType &type);

// Every slot its own class.
void AiResetUnitTypeEquiv();
// Merges the classes of the two types into the class of the smaller id.
void AiNewUnitTypeEquiv(const CUnitType &a, const CUnitType &b);
// The slots of the type's class in ascending order.
std::vector<int> AiFindUnitTypeEquiv(const CUnitType &type);
// The types of the type's class, highest Priority first.
std::vector<CUnitType *> AiFindAvailableUnitTypeEquiv(const CUnitType &type);
// The class of a type.
inline int AiEquivClass(const CUnitType &type)
{
	return UnitTypeEquivs[type.Slot];
}

// ---- Forces (ai_force.cpp)

// Whether the force lacks units of the type's class; recomputes Completed as if the unit
// had joined.
bool AiForceWantsUnitType(int force, const CUnitType &type);
// Recruits the unit into the first script force that wants it.
void AiAssignToForce(CUnit &unit);
// Offers every unit of the player that is in no force to the script forces.
void AiAssignFreeUnitsToForce();
// Drops dead members, recomputes Completed and, unless attacking, releases surplus members.
void AiCleanForce(int force);
void AiCleanForces();
// Sends the force to the field; members start one cycle apart.
void AiForceAttackAt(int force, int x, int y);
// Moves a script force into a free attack slot and sends it against the nearest target.
void AiStartForceAttack(int force);
// Once a second: defences, attacks under way, then recruiting.
void AiForceManager();
// Whether the unit is a member of the force.
bool AiForceHasUnit(const AiForceSlot &force, const CUnit &unit);

// ---- Requests (ai.cpp)

// The first request of the type with Made > 0 delivers one unit; false when none matched.
bool AiRequestComplete(PlayerAi &ai, const CUnitType &type);
// The same, falling back on the types of the type's class in ascending slot order.
bool AiRequestCompleteWithEquivs(PlayerAi &ai, const CUnitType &type);
// The first request of the type (or else of its class) with Made > 0 is ordered again.
void AiRequestReopen(PlayerAi &ai, const CUnitType &type);
// Turns the wanted totals and the forces' wants into build requests.
void AiCheckUnits();
// Asks one idle neighbour of the blocked unit to step aside.
void AiMoveUnitInTheWay(CUnit &unit);

// ---- Economy and magic (ai_resource.cpp, ai_building.cpp)

// True when no field of the ring around the footprint is blocked; acceptable tells
// whether the place leaves enough room (fewer blocked stretches than the limit).
bool AiCheckBuildingSurrounding(const CUnit &worker, const CUnitType &type, int x, int y, bool &acceptable);
// A place for the building near (x, y), searched outward over fields the worker can walk.
bool AiFindBuildingPlaceNear(CUnit &worker, const CUnitType &type, int x, int y, int *outX, int *outY);
bool AiFindBuildingPlace(CUnit &worker, const CUnitType &type, int *outX, int *outY);
// Threatening enemy units of the player in the square of the range around a field (any
// enemy when type is null, else those whose weapons reach the type).
int AiEnemyUnitsInDistance(const CPlayer &player, const CUnitType *type, int x, int y, unsigned range);
int AiEnemyUnitsInDistance(const CUnit &unit, unsigned range);
// Orders a unit of the type (or an equivalent) from a worker or a producer.
bool AiMakeUnit(CUnitType &type);
// Sends a harvester to the nearest resource site (resource -1: chosen from the economy).
bool AiAssignHarvester(CUnit &unit, int resource);
bool AiRepairBuilding(const CUnitType &repairerType, CUnit &damaged);
bool AiRepairUnit(CUnit &damaged);
void AiResourceManager();
void AiCheckMagic();

#endif
