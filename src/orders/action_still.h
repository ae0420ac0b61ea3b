#ifndef ORDERS_ACTION_STILL_H
#define ORDERS_ACTION_STILL_H

// Standing: the still and stand-ground handlers, in which idle units cast spells on
// their own, repair damaged friends nearby and attack enemies that come near (a unit
// standing its ground only shoots at what is in range), and the automatic repair.

class CUnit;

void HandleActionStill(CUnit &unit);
void HandleActionStandGround(CUnit &unit);

// The body of the still handler (ground false) and the stand-ground handler (true).
void ActionStillGeneric(CUnit &unit, bool ground);

// Gives the unit an automatic repair order when its auto-repair is on and a damaged
// friend lies within its type's auto-repair range; the current order is saved to resume
// afterwards. True when it gave the order.
bool TryAutoRepair(CUnit &unit);

// The first damaged, repairable unit of the unit's team (other than the unit itself)
// within range fields of its footprint that its owner can see, or null.
CUnit *FindRepairTarget(const CUnit &unit, int range);

#endif
