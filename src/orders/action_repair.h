#ifndef ORDERS_ACTION_REPAIR_H
#define ORDERS_ACTION_REPAIR_H

// Repairing: a unit walks to a damaged friend or to a building whose builder stays outside,
// and turns the resources its owner grants it into hit points or construction progress.

class CUnit;

void HandleActionRepair(CUnit &unit);

#endif
