/*
 * Manages unit records from creation to reuse, and computes their headings. MakeUnit takes a
 * record from AllocUnitSlot, fills it and gives it to a player; from then on the record is counted
 * by references. ReleaseUnit marks a unit destroyed, and when the last reference is gone it takes
 * the record out of Units and queues it in ReleasedUnits, where it waits some cycles before
 * AllocUnitSlot may use it again. Units is dense and changes order, while UnitSlots is indexed by
 * a slot number that stays with the record. CleanUnits frees both the live and the waiting
 * records.
 */
#include "unit/unit.h"

#include <algorithm>
#include <new>

#include "bindings/script_handles.h"
#include "game/selection.h"
#include "tarvenoth/script.h"
#include "unit/script_unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"
#include "unit/unit_save.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "ui/ui_hooks.h"

// The live units fill the first NumUnits places without gaps. A unit's place can change when
// another one is released; its UnitSlot points back at the current place.
CUnit *Units[UnitSlotMax];
// Indexed by CUnit::Slot. A record keeps its entry while it waits in ReleasedUnits and when it is
// used again.
CUnit *UnitSlots[UnitSlotMax];
// The lowest slot number not yet handed out. It goes back to 0 only in CleanUnitSlots.
int UnitSlotFree = 0;
// Released records in order of release, the oldest in front.
std::deque<CUnit *> ReleasedUnits;
// Destroyed units that are still referenced and remembered under fog. They are entered at most
// once and leave the list when their record is finally released.
std::vector<CUnit *> FogGhosts;

CUnit::~CUnit()
{
	// Runs on delete and also when ResetUnitRecord destroys a record in place, so script handles
	// are dropped before the same address becomes another unit.
	ForgetScriptHandles(this);
}

namespace {

// Called at the end of ClearUnitPointers. ReleaseUnit can reach that function twice for one unit,
// so a hook must accept being called again for the same unit.
std::vector<void (*)(CUnit &)> UnitPointerHooks;

// Frees what a record owns and brings it back to the blank state of a new record; the
// slot stays, and so does the storage of the order vector.
void ResetUnitRecord(CUnit &unit)
{
	const int32_t slot = unit.Slot;
	// The vector is moved out so that its storage survives the destruction of the record; it goes
	// back empty but with its capacity, which spares the next unit an allocation.
	std::vector<COrder *> orders = std::move(unit.Orders);
	for (COrder *order : orders) {
		delete order;
	}
	orders.clear();
	delete[] unit.AutoCastSpell;
	delete[] unit.Variable;
	unit.~CUnit();
	// Building the new record at the same address keeps the entry in UnitSlots valid. It also
	// blanks Slot, which is why the number was saved above.
	new (&unit) CUnit();
	unit.Slot = slot;
	unit.Orders = std::move(orders);
}

// Frees the record's owned data without touching anything else.
void FreeUnitData(CUnit &unit)
{
	// Pointers are set to null and the order list emptied, so a second call does no harm. That
	// happens in normal use: ReleaseUnit frees the data and CleanUnitSlots calls this again for
	// the same record.
	delete[] unit.AutoCastSpell;
	unit.AutoCastSpell = nullptr;
	delete[] unit.Variable;
	unit.Variable = nullptr;
	for (COrder *order : unit.Orders) {
		delete order;
	}
	unit.Orders.clear();
	unit.OrderCount = 0;
}

// The index is the ratio of two deltas times 64. Beyond the table the angle is so close to a
// quarter turn (64 steps) that the truncated result is 63, one above the table's last value.
int HeadingLookup(int index)
{
	return index >= 0 && index < HeadingTableSize ? HeadingTable[index] : 63;
}

} // namespace

// Generated once from atan(i / 64) * 40.74366547808163, truncated toward zero.
const uint8_t HeadingTable[HeadingTableSize] = {
	0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 6, 7, 8, 8, 9, 9, 10, 11, 11, 12, 12, 13, 14,
	14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23, 23, 24, 24, 24, 25, 25,
	26, 26, 27, 27, 27, 28, 28, 28, 29, 29, 29, 30, 30, 31, 31, 31, 32, 32, 32, 32, 33, 33, 33, 34,
	34, 34, 34, 35, 35, 35, 36, 36, 36, 36, 36, 37, 37, 37, 37, 38, 38, 38, 38, 39, 39, 39, 39, 39,
	40, 40, 40, 40, 40, 40, 41, 41, 41, 41, 41, 42, 42, 42, 42, 42, 42, 43, 43, 43, 43, 43, 43, 43,
	44, 44, 44, 44, 44, 44, 44, 44, 45, 45, 45, 45, 45, 45, 45, 45, 46, 46, 46, 46, 46, 46, 46, 46,
	46, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 49, 49,
	49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
	50, 50, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 52, 52, 52, 52, 52,
	52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 53, 53, 53, 53, 53, 53, 53, 53,
	53, 53, 53, 53, 53, 53, 53, 53, 53, 53, 53, 53, 53, 53, 53, 53, 54, 54, 54, 54, 54, 54, 54, 54,
	54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 55, 55,
	55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55,
	55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,
	56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,
	56, 56, 56, 56, 56, 56, 56, 56, 56, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57,
	57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57,
	57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57,
	58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58,
	58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58,
	58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58,
	58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 58, 59, 59, 59, 59, 59, 59, 59, 59, 59,
	59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59,
	59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59,
	59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59,
	59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59,
	59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 59,
	59, 59, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
	60, 60, 60, 60, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61,
	61, 61, 61, 61, 61, 61, 61, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
	62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62,
};

// Looks up the player's bit in the owner's Enemy mask: index 3 tests the value 8. The answer is
// one-sided, as the other player's mask is not consulted. The unit must have an owner, which holds
// for the other relation queries as well.
bool CUnit::IsEnemy(const CPlayer &player) const
{
	return (Player->Enemy & (1u << player.Index)) != 0;
}

bool CUnit::IsEnemy(const CUnit &unit) const
{
	return IsEnemy(*unit.Player);
}

bool CUnit::IsAllied(const CPlayer &player) const
{
	return Player->IsAllied(player);
}

bool CUnit::IsAllied(const CUnit &unit) const
{
	return IsAllied(*unit.Player);
}

// Reads the owner's mask alone, so it can be true while the reverse is false; IsBothSharedVision
// is the test for both directions.
bool CUnit::IsSharedVision(const CPlayer &player) const
{
	return (Player->SharedVision & (1u << player.Index)) != 0;
}

bool CUnit::IsSharedVision(const CUnit &unit) const
{
	return IsSharedVision(*unit.Player);
}

bool CUnit::IsBothSharedVision(const CPlayer &player) const
{
	return (Player->SharedVision & (1u << player.Index)) != 0 &&
	       (player.SharedVision & (1u << Player->Index)) != 0;
}

bool CUnit::IsBothSharedVision(const CUnit &unit) const
{
	return IsBothSharedVision(*unit.Player);
}

// Compares team numbers, so a player is always teamed with itself.
bool CUnit::IsTeamed(const CPlayer &player) const
{
	return Player->Team == player.Team;
}

bool CUnit::IsTeamed(const CUnit &unit) const
{
	return IsTeamed(*unit.Player);
}

void CUnit::ClearAction()
{
	// Changes the action of the current order in place. The order object, its goal and the orders
	// queued behind it stay, and there must be at least one order, which InitUnit provides.
	Orders[0]->Action = UnitActionStill;
	SubAction = 0;
	if (Selected) {
		SelectedUnitChanged();
	}
}

CUnit *AllocUnitSlot()
{
	// Looking at the front is enough: records join at the back with the same delay added to the
	// current cycle, so if the oldest has to wait, the others do too. In that case a fresh slot is
	// used instead.
	if (!ReleasedUnits.empty()) {
		CUnit *unit = ReleasedUnits.front();
		// Refs holds the cycle from which on the record may be reused.
		if (unit->Refs < GameCycle) {
			ReleasedUnits.pop_front();
			ResetUnitRecord(*unit);
			return unit;
		}
	}
	// With the slots used up and no released record ready, the caller gets null. This limit is
	// separate from the UnitMax limit on live units in MakeUnit.
	if (UnitSlotFree >= UnitSlotMax) {
		return nullptr;
	}
	CUnit *unit = new CUnit;
	unit->Slot = UnitSlotFree;
	UnitSlots[UnitSlotFree] = unit;
	++UnitSlotFree;
	return unit;
}

// Mixes slot and cycle with unsigned arithmetic, which wraps the same way on all machines, and
// takes the top eight bits as a heading from 0 to 255. Slot 0 in cycle 0 gives 198. Changing a
// constant would give units other headings than peers running the old value.
uint8_t InitialUnitDirection(int slot, uint32_t cycle)
{
	uint32_t h = static_cast<uint32_t>(slot) * 2654435761u;
	h ^= cycle * 40503u + 0x9E37u;
	h ^= h >> 15;
	h *= 2246822519u;
	return static_cast<uint8_t>(h >> 24);
}

void InitUnit(CUnit &unit, CUnitType &type)
{
	// This first reference stands for the unit being alive; ReleaseUnit gives it back when the
	// unit is destroyed.
	unit.Refs = 1;
	// There is no bounds check here, so the caller must have compared NumUnits with UnitMax, as
	// MakeUnit does.
	Units[NumUnits] = &unit;
	unit.UnitSlot = &Units[NumUnits];
	++NumUnits;

	unit.Type = &type;
	unit.Seen.Frame = 0x7FFFFFFF;
	// Has to be set before the heading is applied below, because UpdateUnitHeadingFrame takes the
	// animation row from the current Frame.
	unit.Frame = type.StillFrame;

	if (UnitTypeVariables.Count > 0) {
		const size_t count = static_cast<size_t>(UnitTypeVariables.Count);
		unit.Variable = new CUnitVariable[count];
		// Two limits apply, as the type may have been completed when fewer variables were defined.
		// Variables beyond the type's own keep their constructed values.
		for (size_t i = 0; i < count && i < type.Variable.size(); ++i) {
			unit.Variable[i] = type.Variable[i];
		}
	}

	// The heading comes from the slot and the cycle: every peer computes the same one
	// whether or not it loaded the sprite, and the synchronised generator is not drawn.
	if (type.NumDirections > 1 && !type.Building) {
		unit.Direction = InitialUnitDirection(unit.Slot, GameCycle);
		UpdateUnitHeadingFrame(unit);
	}

	if (!type.CanCastSpell.empty()) {
		const size_t count = type.CanCastSpell.size();
		// The parentheses zero the array, so spells beyond the end of AutoCastActive start
		// switched off.
		unit.AutoCastSpell = new unsigned char[count]();
		for (size_t i = 0; i < count && i < type.AutoCastActive.size(); ++i) {
			unit.AutoCastSpell[i] = type.AutoCastActive[i];
		}
	}

	// A new unit starts off the map, so IsUnitAliveOnMap is false for it until this mark is
	// cleared.
	unit.Removed = 1;
	unit.ResourcesHeld[EnergyCost] = type.Costs[EnergyCost];
	unit.ResourcesHeld[MagmaCost] = type.Costs[MagmaCost];

	COrder *order = new COrder;
	order->Action = UnitActionStill;
	// The list gets its first entry at once because ClearAction and others work on Orders[0]
	// without asking whether it exists.
	unit.Orders.push_back(order);
	unit.OrderCount = 1;
	unit.NewOrder.Reset(UnitActionStill);
	unit.SavedOrder.Reset(UnitActionStill);
}

// Enters the unit in the player's list and counts, and points it at that player's stats and
// colors. Type and the first order must be set before. Nothing is removed from a former owner's
// list or counts here.
void AssignUnitToPlayer(CUnit &unit, CPlayer &player)
{
	CUnitType &type = *unit.Type;
	const bool dying = unit.CurrentAction() == UnitActionDie;
	// Units that vanish or are already dying get an owner but no place in the player's list and no
	// share in these counts.
	if (!type.Vanishes && !dying) {
		unit.PlayerSlot = &player.Units[player.TotalNumUnits];
		player.Units[player.TotalNumUnits++] = &unit;
		// The running totals are left alone while a save game loads; the list, UnitTypesCount and
		// NumBuildings are still updated.
		if (!SaveGameLoading) {
			if (type.Building) {
				++player.TotalBuildings;
			} else {
				++player.TotalUnits;
			}
		}
		if (type.Slot >= 0 && type.Slot < UnitTypeMax) {
			++player.UnitTypesCount[type.Slot];
		}
	}
	if (type.Building && !dying) {
		++player.NumBuildings;
	}
	unit.Player = &player;
	unit.Stats = &type.Stats[player.Index];
	unit.Colors = &player.UnitColors;
	// The player's own stats replace the type values copied by InitUnit, so they hold from the
	// start. During loading the unit's variables are not overwritten.
	if (!SaveGameLoading && unit.Variable) {
		const std::vector<CUnitVariable> &vars = unit.Stats->Variables;
		for (size_t i = 0; i < vars.size() && i < static_cast<size_t>(UnitTypeVariables.Count); ++i) {
			unit.Variable[i] = vars[i];
		}
	}
}

CUnit *MakeUnit(CUnitType &type, CPlayer *player)
{
	// Tested before a slot is taken, so a refusal changes nothing. Callers must expect null from
	// either limit. Without a player the unit is left unowned, and the relation queries may not be
	// used on it.
	if (NumUnits >= UnitMax) {
		return nullptr;
	}
	CUnit *unit = AllocUnitSlot();
	if (!unit) {
		return nullptr;
	}
	InitUnit(*unit, type);
	if (player) {
		AssignUnitToPlayer(*unit, *player);
	}
	return unit;
}

CUnit *MakeUnitAndPlace(int x, int y, CUnitType &type, CPlayer *player)
{
	CUnit *unit = MakeUnit(type, player);
	if (unit) {
		PlaceUnit(*unit, x, y);
	}
	return unit;
}

void RemoveUnitFromContainer(CUnit &unit)
{
	CUnit *host = unit.Container;
	if (!host) {
		return;
	}
	// The contained units form a ring, so neither neighbour is ever null. A lone unit is its own
	// neighbour and the two writes below hit the unit itself, which is why the count decides
	// whether the host becomes empty. Removing the head A from the ring A, B, C leaves B as head
	// and a count of 2.
	--host->InsideCount;
	unit.PrevContained->NextContained = unit.NextContained;
	unit.NextContained->PrevContained = unit.PrevContained;
	if (host->InsideCount == 0) {
		host->UnitInside = nullptr;
	} else if (host->UnitInside == &unit) {
		host->UnitInside = unit.NextContained;
	}
	unit.NextContained = nullptr;
	unit.PrevContained = nullptr;
	unit.Container = nullptr;
}

void AddUnitPointerHook(void (*hook)(CUnit &unit))
{
	// A hook that is already known is not added again, so repeated initialisation does not
	// multiply the calls.
	if (std::find(UnitPointerHooks.begin(), UnitPointerHooks.end(), hook) == UnitPointerHooks.end()) {
		UnitPointerHooks.push_back(hook);
	}
}

// Makes the live units, the cursor, the selection and the hooked modules forget the unit. Goals
// kept inside order objects are not cleared here: they count as references and keep the record
// from being released.
void ClearUnitPointers(CUnit &unit)
{
	for (int i = 0; i < NumUnits; ++i) {
		CUnit *other = Units[i];
		if (other->Goal == &unit) {
			other->Goal = nullptr;
		}
		// Data.Built is looked at only while the unit is under construction, since with other
		// actions Data does not describe a building site.
		if (other->CurrentAction() == UnitActionBuilt && other->Data.Built.Worker == &unit) {
			other->Data.Built.Worker = nullptr;
		}
	}
	if (unit.Goal) {
		unit.Goal = nullptr;
	}
	if (UnitUnderCursor == &unit) {
		UnitUnderCursor = nullptr;
	}
	if (unit.Selected || unit.TeamSelected) {
		UnSelectUnit(unit);
	}
	for (void (*hook)(CUnit &) : UnitPointerHooks) {
		hook(unit);
	}
}

void ReleaseUnitSlot(CUnit &unit)
{
	ReleasedUnits.push_back(&unit);
	// From here on Refs is no count but a cycle number. With a delay of 50, a record released in
	// cycle 1000 gets 1050 and can be used again from cycle 1051. DropUnitReference leaves it
	// alone because Type is already null.
	unit.Refs = GameCycle + UnitReleaseDelay;
}

// Works in two stages. The first call marks the unit destroyed and gives back its own reference;
// if others remain, the record stays in Units. With Refs at 3 the call leaves 2, and the second
// DropUnitReference after that calls in again, skips the first stage and releases the record.
void ReleaseUnit(CUnit &unit)
{
	if (!unit.Type) {
		return; // already released
	}
	if (!unit.Destroyed) {
		unit.Destroyed = 1;
		if (unit.Container) {
			// Sight is unmarked while Container is still set; the next call clears it.
			MapUnmarkUnitSight(unit);
			RemoveUnitFromContainer(unit);
		}
		ClearUnitPointers(unit);
		if (unit.Refs > 0) {
			--unit.Refs;
		}
		if (unit.Refs > 0) {
			// Remembered under some person player's fog: let it go once the field is seen.
			if (unit.Seen.Held && unit.Type->VisibleUnderFog &&
			    std::find(FogGhosts.begin(), FogGhosts.end(), &unit) == FogGhosts.end()) {
				FogGhosts.push_back(&unit);
			}
			return;
		}
	}

	FogGhosts.erase(std::remove(FogGhosts.begin(), FogGhosts.end(), &unit), FogGhosts.end());
	// Repeated because the unit may have been pointed at again between its destruction and the
	// last dropped reference.
	ClearUnitPointers(unit);

	--NumUnits;
	// The last live unit moves into the gap: releasing place 1 of 5 puts Units[4] there and leaves
	// 4. If the unit is itself the last, it is written back to its own place, and the null stored
	// afterwards removes it. A loop over Units that releases the unit at i finds another one at i.
	CUnit *last = Units[NumUnits];
	*unit.UnitSlot = last;
	last->UnitSlot = unit.UnitSlot;
	Units[NumUnits] = nullptr;
	unit.UnitSlot = nullptr;

	// A null Type marks the record as released, and both ReleaseUnit and DropUnitReference test
	// it.
	unit.Type = nullptr;
	// Goals of orders still queued hold references on other units: give them back so
	// that those records are not kept forever.
	std::vector<CUnit *> goals;
	for (COrder *order : unit.Orders) {
		if (order->Goal) {
			goals.push_back(order->Goal);
			order->Goal = nullptr;
		}
	}
	// These two orders are members of the record, not heap objects in the list, so they are reset
	// instead of deleted.
	for (COrder *order : {&unit.SavedOrder, &unit.NewOrder}) {
		if (order->Goal) {
			goals.push_back(order->Goal);
		}
		order->Reset(UnitActionStill);
	}
	FreeUnitData(unit);
	ReleaseUnitSlot(unit);
	// Done last because dropping a reference can release another unit, whose orders may in turn
	// aim at this one. By now Type is null and the record is queued, so such a call returns
	// without effect.
	for (CUnit *goal : goals) {
		DropUnitReference(*goal);
	}
}

CUnit *AddUnitReference(CUnit &unit)
{
	// Neither this function nor DropUnitReference counts while a save game loads, so Refs is left
	// alone by both.
	if (!SaveGameLoading) {
		++unit.Refs;
	}
	return &unit;
}

CUnit *DropUnitReference(CUnit &unit)
{
	// A released record is skipped since its Refs holds a cycle, and a count of 0 must not wrap
	// around.
	if (SaveGameLoading || !unit.Type || unit.Refs == 0) {
		return &unit;
	}
	--unit.Refs;
	if (unit.Destroyed && unit.Refs == 0) {
		ReleaseUnit(unit);
	}
	// The pointer may be that of a unit just released. The memory is still there, as released
	// records are queued and not deleted, but Type may be null.
	return &unit;
}

void InitUnits()
{
	// While a save game loads, the units are left as they are. Otherwise the list is just emptied;
	// deleting live records is the work of CleanUnits.
	if (!SaveGameLoading) {
		for (int i = 0; i < NumUnits; ++i) {
			Units[i] = nullptr;
		}
		NumUnits = 0;
		FogGhosts.clear();
		CleanUnitSlots();
	}
}

void CleanUnits()
{
	// The cache's lists point at the records freed here; a unit taken off the map later
	// (in the next world on the same map) must not find them there.
	UnitCache.Clear();
	for (int i = 0; i < NumUnits; ++i) {
		CUnit *unit = Units[i];
		if (unit) {
			FreeUnitData(*unit);
			// The slot number is read from the record, so the entry must be cleared before the
			// delete.
			UnitSlots[unit->Slot] = nullptr;
			delete unit;
		}
		Units[i] = nullptr;
	}
	NumUnits = 0;
	FogGhosts.clear();
	// Takes care of the records waiting for reuse. ReleaseUnit removes a unit from Units before
	// queueing it, so no record is deleted by both functions.
	CleanUnitSlots();
}

void CleanUnitSlots()
{
	for (CUnit *unit : ReleasedUnits) {
		if (unit->Slot >= 0 && unit->Slot < UnitSlotMax && UnitSlots[unit->Slot] == unit) {
			UnitSlots[unit->Slot] = nullptr;
		}
		FreeUnitData(*unit);
		delete unit;
	}
	ReleasedUnits.clear();
	for (int i = 0; i < UnitSlotMax; ++i) {
		UnitSlots[i] = nullptr;
	}
	// Slot numbers start again at 0, so units made afterwards can carry the number of an earlier
	// one.
	UnitSlotFree = 0;
}

// A building under construction counts as alive here, whereas IsUnitUnusable also rules it out.
bool IsUnitAliveOnMap(const CUnit &unit)
{
	return !unit.Removed && !unit.Destroyed && unit.CurrentAction() != UnitActionDie;
}

bool IsUnitUnusable(const CUnit &unit)
{
	const uint8_t action = unit.CurrentAction();
	return unit.Removed || action == UnitActionDie || action == UnitActionBuilt || unit.Destroyed;
}

bool UnitHoldsResources(const CUnit &unit)
{
	return unit.ResourcesHeld[EnergyCost] != 0 || unit.ResourcesHeld[MagmaCost] != 0;
}

// Turns a delta into a heading of 256 steps, starting at negative y and going round by way of
// positive x. (0, -1) gives 0, (1, 0) gives 64, (0, 1) gives 128 and (-1, 0) gives 192. For (1,
// -1) the ratio is 64 and the table gives 32. A zero delta gives 0 as well.
int DirectionFromDelta(int dx, int dy)
{
	if (dx > 0 && dy < 0) {
		// Multiplying before dividing keeps the fraction: for (1, -3) it is -64 / -3 = 21, and the
		// table gives 12. The conditions make sure that the divisor is not zero and the ratio not
		// negative in the four cases.
		return HeadingLookup(-dx * 64 / dy);
	}
	if (dx > 0) {
		return 64 + HeadingLookup(dy * 64 / dx);
	}
	if (dy > 0) {
		return 128 + HeadingLookup(-dx * 64 / dy);
	}
	if (dx < 0) {
		return 192 + HeadingLookup(dy * 64 / dx);
	}
	return 0;
}

void UnitHeadingFromDeltaXY(CUnit &unit, int dx, int dy)
{
	unit.Direction = static_cast<uint8_t>(DirectionFromDelta(dx, dy));
	UpdateUnitHeadingFrame(unit);
}

void UpdateUnitHeadingFrame(CUnit &unit)
{
	const int n = unit.Type ? unit.Type->NumDirections : 0;
	// Keeps out a zero divisor: above 256 directions the step below would be 0.
	if (n < 1 || n > 256) {
		return; // no heading frames to choose from
	}
	// A row holds the frames for half a turn, both ends included, and the other half is drawn
	// mirrored. Eight directions need 8 / 2 + 1 = 5 frames.
	const int perRow = n / 2 + 1;
	bool mirrored = false;
	int frame = unit.Frame;
	if (frame < 0) {
		// A mirrored frame f is stored as -f - 1, so that frame 0 has a mirrored form too, -1.
		// This undoes it.
		frame = -frame - 1;
		mirrored = true;
	}
	const int rowStart = frame / perRow * perRow;
	const int step = 256 / n;
	// Half a step is added to round to the nearest direction, and the remainder wraps the end of
	// the circle. With 8 directions the step is 32: heading 250 gives 266 % 256 = 10 and so
	// direction 0.
	const int d = ((unit.Direction + step / 2) % 256) / step;
	if (d <= 128 / step) {
		unit.Frame = rowStart + d;
	} else {
		// Directions past the half turn use the frame of the opposite side. With 8 directions in
		// row 0, heading 192 gives d = 6, frame 8 - 6 = 2 and a stored value of -3.
		unit.Frame = -(rowStart + n - d) - 1;
	}
	// A mirrored building whose frame comes out as 0 would lose its mirroring here, so it is put
	// back to -1.
	if (mirrored && unit.Frame == 0 && unit.Type->Building) {
		unit.Frame = -1;
	}
}

void UnitCclRegister()
{
	// Binds the script names in the global Lua state, which must exist by now. Unit and SlotUsage
	// are the readers that save games call.
	lua_register(Lua, "SetBuildingCapture", CclSetBuildingCapture);
	lua_register(Lua, "Unit", CclUnit);
	lua_register(Lua, "MoveUnit", CclMoveUnit);
	lua_register(Lua, "CreateUnit", CclCreateUnit);
	lua_register(Lua, "SetResourcesHeld", CclSetResourcesHeld);
	lua_register(Lua, "OrderUnit", CclOrderUnit);
	lua_register(Lua, "KillUnit", CclKillUnit);
	lua_register(Lua, "KillUnitAt", CclKillUnitAt);
	lua_register(Lua, "GetUnits", CclGetUnits);
	lua_register(Lua, "GetUnitVariable", CclGetUnitVariable);
	lua_register(Lua, "SetUnitVariable", CclSetUnitVariable);
	lua_register(Lua, "SlotUsage", CclSlotUsage);
}
