#ifndef ORDERS_ORDER_H
#define ORDERS_ORDER_H

// Orders: the order record, the action codes and the per-order data a unit carries,
// plus the queue primitives that order issuing and the order handlers share.

#include <cstdint>

class CUnit;
class CUnitType;
class SpellType;
class CConstructionFrame;

// The action codes (the type of COrder::Action). They index HandleActionTable and, in
// this order, name the orders in save games (see UnitActionKeywords).
typedef uint8_t UnitAction;

constexpr UnitAction UnitActionNone = 0;
constexpr UnitAction UnitActionStill = 1;
constexpr UnitAction UnitActionStandGround = 2;
constexpr UnitAction UnitActionFollow = 3;
constexpr UnitAction UnitActionMove = 4;
constexpr UnitAction UnitActionAttack = 5;
constexpr UnitAction UnitActionAttackGround = 6;
constexpr UnitAction UnitActionDie = 7;
constexpr UnitAction UnitActionSpellCast = 8;
constexpr UnitAction UnitActionTrain = 9;
constexpr UnitAction UnitActionBuilt = 10;
constexpr UnitAction UnitActionBoard = 11;
constexpr UnitAction UnitActionUnload = 12;
constexpr UnitAction UnitActionPatrol = 13;
constexpr UnitAction UnitActionBuild = 14;
constexpr UnitAction UnitActionRepair = 15;
constexpr UnitAction UnitActionResource = 16;

constexpr int UnitActionCount = 17;

// At most this many orders in a unit's queue (the current one included).
constexpr int MaxOrderCount = 127;

// Save-file keyword of each action code ("action-none" ... "action-resource").
extern const char *const UnitActionKeywords[UnitActionCount];

// One order. A fresh order has every field zero except X and Y, which are -1.
class COrder
{
public:
	uint8_t Action = UnitActionNone;  // a UnitAction code
	int32_t Range = 0;                // distance in fields at which the goal is reached
	int32_t MinRange = 0;             // minimum distance in fields
	uint8_t Width = 0;                // goal rectangle without a goal unit, in fields
	uint8_t Height = 0;
	CUnit *Goal = nullptr;            // goal unit; holds one unit reference
	int32_t X = -1;                   // target field, -1 when none
	int32_t Y = -1;
	CUnitType *Type = nullptr;        // type to train or build
	union {
		SpellType *Spell = nullptr;   // spell-cast orders
		int32_t PatrolX;              // patrol orders: field x where the patrol started
	};
	int32_t PatrolY = 0;              // patrol orders: field y where the patrol started

	// Makes this a fresh order of the given action (does not touch a goal reference:
	// release it first).
	void Reset(uint8_t action = UnitActionNone)
	{
		*this = COrder();
		Action = action;
	}
};

// Path steps a walking order keeps.
constexpr int MaxPathLength = 28;

// Per-order data of the current order, interpreted by its handler (CUnit::Data).
union UnitOrderData {
	struct {
		uint8_t Fast;               // path step bookkeeping (only save games read it)
		int8_t Length;              // steps left in Path; <= 0: no usable path
		int8_t Path[MaxPathLength]; // heading indexes 0..7, next step stored last
	} Move;
	struct {
		CUnit *Worker;              // builder inside, or null
		int32_t Progress;
		int32_t Cancel;             // non-zero once the construction is cancelled
		CConstructionFrame *Frame;  // current construction frame
	} Built;
	struct {
		int32_t Ticks;              // training progress
	} Train;
	struct {
		int32_t CurrentProduction[2];  // energy and magma rates added to the owner
	} Harvest;
	struct {
		int32_t Progress;           // repair points carried between cycles
	} Repair;
};

// Queue primitives (order.cpp).

// Makes room for one more order at the end of the unit's queue and returns it (a fresh
// order of UnitActionNone), or null when the queue is full. With flush every order
// after the current one is deleted first and OrderFlush is set.
COrder *GetNextOrder(CUnit &unit, bool flush);

// Removes the order at queue position index; the last order left becomes a still order.
void RemoveOrder(CUnit &unit, int index);

// Drops the order's goal reference and clears Goal.
void ReleaseOrder(COrder &order);

// Cancels the saved order: releases its goal and makes it a still order.
void ClearSavedAction(CUnit &unit);

#endif
