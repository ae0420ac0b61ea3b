#ifndef ORDERS_ACTIONS_H
#define ORDERS_ACTIONS_H

// The per-cycle order step: every live unit runs the handler of its current order, queues
// advance, the once-per-second upkeep runs (blinking, time to live, regeneration,
// burning) and the order state of every unit folds into SyncHash.

#include <cstdint>

#include "orders/order.h"

class CUnit;

typedef void HandleActionFunc(CUnit &unit);

// The handler of each action code.
extern HandleActionFunc *const HandleActionTable[UnitActionCount];

// The order step of all units; the game loop calls it once per game cycle.
void UnitActions();

// The value a unit mixes into SyncHash after its handler ran (hash is the running value).
uint32_t SyncHashStep(uint32_t hash, const CUnit &unit);

void HandleActionNone(CUnit &unit);
void HandleActionDie(CUnit &unit);

// Handler of an action code that no order has (a damaged save game): the order ends.
void HandleActionInvalid(CUnit &unit);

#endif
