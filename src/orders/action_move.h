#ifndef ORDERS_ACTION_MOVE_H
#define ORDERS_ACTION_MOVE_H

// Walking: the step from field to field along the path that every walking order uses,
// and the handlers of the move, follow and patrol orders.

class CUnit;

// Results of DoActionMove besides a positive number (walking: steps left, or a step in
// progress).
constexpr int MoveBlocked = 0;       // the next field is taken: the unit waits 10 cycles
constexpr int MoveArrived = -1;      // within the order's range of its goal
constexpr int MoveUnreachable = -2;  // no path to the goal

// One cycle of walking towards the current order's goal.
int DoActionMove(CUnit &unit);

// Forgets the unit's path, so that the next step plans a new one.
void ResetPath(CUnit &unit);

void HandleActionMove(CUnit &unit);
void HandleActionFollow(CUnit &unit);
void HandleActionPatrol(CUnit &unit);

#endif
