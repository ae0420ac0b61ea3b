#ifndef ORDERS_ACTION_TRAIN_H
#define ORDERS_ACTION_TRAIN_H

// Training: a building turns the resources its owner grants it into a new unit, which
// leaves on the building's west side and takes the building's rally order.

class CUnit;

void HandleActionTrain(CUnit &building);

#endif
