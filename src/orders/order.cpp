/*
 * Keeps a unit's order queue: it appends, removes and empties orders, and gives back the goal
 * reference before a record is deleted or reset. OrderCount is kept in step with the Orders
 * vector.
 */
#include "orders/order.h"

#include "unit/unit.h"

// The position is the action code, so a new code needs its keyword at the same index.
const char *const UnitActionKeywords[UnitActionCount] = {
	"action-none", "action-still", "action-stand-ground", "action-follow", "action-move",
	"action-attack", "action-attack-ground", "action-die", "action-spell-cast", "action-train",
	"action-built", "action-board", "action-unload", "action-patrol", "action-build",
	"action-repair", "action-resource",
};

// Clearing Goal makes a second call on the same order harmless.
void ReleaseOrder(COrder &order)
{
	if (order.Goal) {
		DropUnitReference(*order.Goal);
		order.Goal = nullptr;
	}
}

COrder *GetNextOrder(CUnit &unit, bool flush)
{
	if (flush) {
		// Everything queued behind the current order goes, last first.
		while (unit.Orders.size() > 1) {
			COrder *order = unit.Orders.back();
			ReleaseOrder(*order);
			delete order;
			unit.Orders.pop_back();
		}
		if (unit.OrderCount > 1) {
			unit.OrderCount = 1;
		}
		unit.OrderFlush = 1;
	}
	// A flush leaves at most one order, so only appending can hit this limit.
	if (unit.OrderCount >= MaxOrderCount) {
		return nullptr;
	}
	COrder *order = new COrder;
	unit.Orders.push_back(order);
	++unit.OrderCount;
	return order;
}

void RemoveOrder(CUnit &unit, int index)
{
	if (index < 0 || index >= unit.OrderCount || index >= int(unit.Orders.size())) {
		return;
	}
	if (unit.OrderCount > 1) {
		COrder *order = unit.Orders[index];
		ReleaseOrder(*order);
		delete order;
		unit.Orders.erase(unit.Orders.begin() + index);
		--unit.OrderCount;
		// SubAction belongs to the current order; removing a later one must not disturb it.
		if (index == 0) {
			unit.SubAction = 0;
		}
	} else {
		// The last order stays as the unit's still order.
		ReleaseOrder(*unit.Orders[0]);
		// Reset overwrites Goal, so the release has to come first.
		unit.Orders[0]->Reset(UnitActionStill);
		unit.SubAction = 0;
	}
}

void ClearSavedAction(CUnit &unit)
{
	ReleaseOrder(unit.SavedOrder);
	unit.SavedOrder.Reset(UnitActionStill);
}
