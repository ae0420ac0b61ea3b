// The order queue and the per-cycle order step: flush, the queue limit, one advance per
// cycle, unbreakable animations, removed units, the handlers that still end at once, the
// still order and the once-per-second upkeep.

#include <gtest/gtest.h>

#include "orders/actions.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "orders/orders_fixture.h"
#include "unit/animation.h"
#include "unit/variables.h"

namespace {

// Places units on a small map, edits their order queues or fields directly, runs the order step
// and checks what the queue, flags and variables hold afterwards. A placed unit starts with one
// still order in slot 0, so orders queued by a test land behind it from slot 1 on. RunCycles
// raises GameCycle after each step, so the first step after an assignment sees exactly the
// assigned cycle. Once-per-second effects show on multiples of 30, which is why the upkeep tests
// set the cycle by hand.
const char *const Types =
	"DefineAnimations('anim-walker', {"
	"  Still = {'exact-frame 3', 'wait 5'},"
	"  Move = {'frame 0', 'wait 1'}})"
	"DefineAnimations('anim-guard', {"
	"  Still = {'unbreakable begin', 'exact-frame 1', 'wait 3', 'unbreakable end', 'wait 1'}})"
	"DefineUnitType('unit-walker', {Animations = 'anim-walker', HitPoints = 100, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, MaxAttackRange = 4, MinAttackRange = 1,"
	"  RepairRange = 2, Harvester = true})"
	"DefineUnitType('unit-guard', {Animations = 'anim-guard', HitPoints = 50, TileSize = {1, 1}})"
	"DefineUnitType('unit-hall', {HitPoints = 100, TileSize = {2, 2}, Building = true,"
	"  BurnPercent = 30, BurnDamageRate = 2, RegenerationRate = 1})";

class OrderStepTest : public OrdersWorldTest
{
protected:
	void SetUp() override
	{
		// The base set-up has to come first: it prepares the Lua state and the world that Define
		// works on.
		OrdersWorldTest::SetUp();
		Define(Types);
	}

	// Appends an order of the action without flushing.
	COrder &Queue(CUnit &unit, uint8_t action, bool flush = false)
	{
		// Without a flush the queue must have room, because a full one yields null and the EXPECT
		// below does not stop the function. The returned reference lets the caller fill in a goal
		// or type.
		COrder *order = GetNextOrder(unit, flush);
		EXPECT_NE(nullptr, order);
		order->Action = action;
		return *order;
	}
};

TEST_F(OrderStepTest, GetNextOrderAppendsAFreshOrderUpToTheLimit)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	COrder *order = GetNextOrder(unit, false);
	ASSERT_NE(nullptr, order);
	EXPECT_EQ(UnitActionNone, order->Action);
	EXPECT_EQ(-1, order->X);
	EXPECT_EQ(-1, order->Y);
	EXPECT_EQ(nullptr, order->Goal);
	// The initial still order plus the new one.
	EXPECT_EQ(2, unit.OrderCount);
	EXPECT_EQ(0, unit.OrderFlush);

	while (unit.OrderCount < MaxOrderCount) {
		Queue(unit, UnitActionStandGround);
	}
	// A refused request must leave the count, the vector and the flush flag as they were.
	EXPECT_EQ(nullptr, GetNextOrder(unit, false));
	EXPECT_EQ(MaxOrderCount, unit.OrderCount);
	EXPECT_EQ(size_t(MaxOrderCount), unit.Orders.size());
	EXPECT_EQ(0, unit.OrderFlush);
}

TEST_F(OrderStepTest, FlushOnAFullQueueKeepsTheCurrentOrderAndDropsTheGoals)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	CUnit &goal = Place("unit-guard", 8, 8);
	// Read after placement, so that references the goal already has are not mistaken for those of
	// the orders.
	const uint32_t refs = goal.Refs;
	while (unit.OrderCount < MaxOrderCount) {
		Queue(unit, UnitActionFollow).Goal = AddUnitReference(goal);
	}
	// Slot 0 holds the still order, which has no goal, so one reference fewer than the queue limit
	// is added.
	ASSERT_EQ(refs + MaxOrderCount - 1, goal.Refs);

	// The flush makes its own room: the queued orders go, and the current one and the new one
	// remain. Each dropped order has to give back its goal reference, or the count below stays
	// above the baseline.
	COrder *order = GetNextOrder(unit, true);
	ASSERT_NE(nullptr, order);
	EXPECT_EQ(2, unit.OrderCount);
	EXPECT_EQ(size_t(2), unit.Orders.size());
	EXPECT_EQ(1, unit.OrderFlush);
	EXPECT_EQ(UnitActionStill, unit.Orders[0]->Action);
	EXPECT_EQ(refs, goal.Refs);
}

TEST_F(OrderStepTest, FlushOnASingleOrderStillSetsTheFlag)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	// Nothing is queued to be dropped here, but the flag is still needed, as it tells the next
	// step to abandon the current order.
	Queue(unit, UnitActionMove, true);
	EXPECT_EQ(1, unit.OrderFlush);
	EXPECT_EQ(2, unit.OrderCount);
}

TEST_F(OrderStepTest, RemoveOrderShiftsTheQueueAndKeepsAStillOrderLast)
{
	CUnit &unit = Place("unit-hall", 5, 5);
	unit.Orders[0]->Action = UnitActionTrain;
	Queue(unit, UnitActionTrain).Type = &Type("unit-walker");
	Queue(unit, UnitActionTrain).Type = &Type("unit-guard");
	unit.SubAction = 3;

	// The guard order moves from slot 2 to slot 1. SubAction is the progress of slot 0, so it must
	// survive.
	RemoveOrder(unit, 1);
	ASSERT_EQ(2, unit.OrderCount);
	EXPECT_EQ(&Type("unit-guard"), unit.Orders[1]->Type);
	EXPECT_EQ(3, unit.SubAction);  // the current order stayed

	// Now the current order goes, and its progress must not carry over to the guard order that
	// takes its place.
	RemoveOrder(unit, 0);
	ASSERT_EQ(1, unit.OrderCount);
	EXPECT_EQ(&Type("unit-guard"), unit.Orders[0]->Type);
	EXPECT_EQ(0, unit.SubAction);

	unit.SubAction = 2;
	// Removing the last order puts a still order in its place, so Orders[0] is valid at all times.
	RemoveOrder(unit, 0);
	ASSERT_EQ(1, unit.OrderCount);
	EXPECT_EQ(UnitActionStill, unit.Orders[0]->Action);
	EXPECT_EQ(nullptr, unit.Orders[0]->Type);
	EXPECT_EQ(0, unit.SubAction);
}

TEST_F(OrderStepTest, ClearSavedActionReleasesTheGoalAndLeavesAStillOrder)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	CUnit &goal = Place("unit-guard", 8, 8);
	const uint32_t refs = goal.Refs;
	unit.SavedOrder.Action = UnitActionAttack;
	unit.SavedOrder.Goal = AddUnitReference(goal);
	unit.SavedOrder.X = 4;
	unit.SavedOrder.Range = 3;
	ClearSavedAction(unit);
	EXPECT_EQ(refs, goal.Refs);
	EXPECT_EQ(UnitActionStill, unit.SavedOrder.Action);
	EXPECT_EQ(nullptr, unit.SavedOrder.Goal);
	EXPECT_EQ(-1, unit.SavedOrder.X);
	EXPECT_EQ(-1, unit.SavedOrder.Y);
	EXPECT_EQ(0, unit.SavedOrder.Range);
}

TEST_F(OrderStepTest, QueueAdvancesOneOrderPerCycle)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	Queue(unit, UnitActionStill);
	Queue(unit, UnitActionStandGround);
	// Nonzero values make the reset visible. The pending wait does not hold the advance back: the
	// count drops from 3 to 2 in the first cycle.
	unit.SubAction = 5;
	unit.State = 4;
	unit.Wait = 9;

	RunCycles(1);
	EXPECT_EQ(2, unit.OrderCount);
	EXPECT_EQ(UnitActionStill, unit.Orders[0]->Action);
	EXPECT_EQ(0, unit.State);  // reset by the advance, then the still handler ran
	RunCycles(1);
	EXPECT_EQ(1, unit.OrderCount);
	EXPECT_EQ(UnitActionStandGround, unit.Orders[0]->Action);
	RunCycles(3);
	EXPECT_EQ(1, unit.OrderCount);
	EXPECT_EQ(UnitActionStandGround, unit.Orders[0]->Action);  // a running order stays
}

TEST_F(OrderStepTest, FlushAbandonsARunningOrderAtTheNextStep)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	unit.Orders[0]->Action = UnitActionStandGround;
	RunCycles(2);
	ASSERT_EQ(UnitActionStandGround, unit.Orders[0]->Action);

	Queue(unit, UnitActionStill, true);
	RunCycles(1);
	EXPECT_EQ(1, unit.OrderCount);
	EXPECT_EQ(0, unit.OrderFlush);
	EXPECT_EQ(UnitActionStill, unit.Orders[0]->Action);
}

TEST_F(OrderStepTest, UnbreakableAnimationDelaysTheFlushUntilTheSectionEnds)
{
	// The guard's still script: begin, frame, wait 3, end, wait 1.
	CUnit &unit = Place("unit-guard", 5, 5);
	unit.Orders[0]->Action = UnitActionStandGround;
	// This is cycle 1, which enters the unbreakable section; the loop below therefore starts at 2.
	RunCycles(1);
	ASSERT_EQ(1, unit.Anim.Unbreakable);
	Queue(unit, UnitActionStill, true);

	int advancedIn = 0;
	for (int cycle = 2; cycle <= 8 && !advancedIn; ++cycle) {
		// Sampled before the step, because the step itself may run the end of the section.
		const bool unbreakable = unit.Anim.Unbreakable != 0;
		RunCycles(1);
		if (unit.OrderCount == 1) {
			advancedIn = cycle;
			EXPECT_FALSE(unbreakable) << "advanced inside the section";
		}
	}
	// Cycles 2 and 3 count the wait down, cycle 4 runs "unbreakable end": cycle 5 is the
	// first one after the section.
	EXPECT_EQ(5, advancedIn);
}

TEST_F(OrderStepTest, RemovedUnitNeitherAdvancesNorActsButEntersTheHash)
{
	CUnit &unit = Make("unit-walker");
	ASSERT_TRUE(unit.Removed);
	Queue(unit, UnitActionStandGround);
	unit.SubAction = 7;  // a handler run would not keep it (the advance would clear it)
	RunCycles(3);
	EXPECT_EQ(2, unit.OrderCount);
	EXPECT_EQ(7, unit.SubAction);
	// No animation was ever started, so the still handler did not run either.
	EXPECT_EQ(nullptr, unit.Anim.CurrAnim);

	const int before = SyncHash;
	RunCycles(1);
	EXPECT_NE(before, SyncHash);
}

TEST_F(OrderStepTest, EveryActionHasAHandler)
{
	for (int action = 0; action < UnitActionCount; ++action) {
		EXPECT_NE(nullptr, HandleActionTable[action]) << action;
	}
	// Spot checks at several places catch a keyword list that has shifted against the action
	// codes.
	EXPECT_STREQ("action-none", UnitActionKeywords[UnitActionNone]);
	EXPECT_STREQ("action-attack-ground", UnitActionKeywords[UnitActionAttackGround]);
	EXPECT_STREQ("action-resource", UnitActionKeywords[UnitActionResource]);
}

TEST_F(OrderStepTest, StillOrderRunsTheStillScriptAndKeepsItsOrder)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	// Cleared so that the 3 below can only come from the still script.
	unit.Frame = 0;
	RunCycles(1);
	EXPECT_EQ(3, unit.Frame);
	EXPECT_EQ(Type("unit-walker").Animations->Still, unit.Anim.CurrAnim);
	EXPECT_EQ(15, unit.Wait);  // nothing to react to: it looks again in half a second
	RunCycles(20);
	EXPECT_EQ(UnitActionStill, unit.Orders[0]->Action);
	EXPECT_EQ(1, unit.OrderCount);
	EXPECT_EQ(0, unit.SubAction);
}

TEST_F(OrderStepTest, DyingUnitWithoutCorpseIsReleased)
{
	CUnit &unit = Place("unit-guard", 5, 5);
	const int live = NumUnits;
	unit.Orders[0]->Action = UnitActionDie;
	RunCycles(1);
	EXPECT_TRUE(unit.Destroyed);
	EXPECT_EQ(live - 1, NumUnits);
	// A second release would lower the unit count again.
	RunCycles(2);  // the released record is skipped from now on
	EXPECT_EQ(live - 1, NumUnits);
}

TEST_F(OrderStepTest, TimeToLiveDoesNotWrapEarlyInTheGame)
{
	CUnit &young = Place("unit-walker", 5, 5);  // 100 hit points
	CUnit &old = Place("unit-walker", 7, 5);
	young.TTL = 1000;
	old.TTL = 5;
	// For the young unit the test is 1000 < 30 - 100, that is 1000 < -70, which is false. As
	// unsigned 32-bit the difference would be 4294967226 and the unit would expire.
	GameCycle = 30;  // below the hit points: an unsigned difference would wrap
	RunCycles(1);
	EXPECT_EQ(100, young.Variable[VarHitPoints].Value);
	EXPECT_EQ(UnitActionStill, young.CurrentAction());
	// 5 < 30 - 100 does not hold either; at cycle 120 it does.
	EXPECT_EQ(100, old.Variable[VarHitPoints].Value);
	// 120 - 100 = 20: 5 < 20 holds for the old unit, which loses 30 hit points, while 1000 < 20
	// does not.
	GameCycle = 120;
	RunCycles(1);
	EXPECT_EQ(70, old.Variable[VarHitPoints].Value);
	EXPECT_EQ(100, young.Variable[VarHitPoints].Value);
}

TEST_F(OrderStepTest, RegenerationIsClampedAtZeroAndMax)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	CUnitVariable &mana = unit.Variable[VarMana];
	mana = CUnitVariable();
	mana.Enable = true;
	mana.Max = 10;
	mana.Value = 3;
	mana.Increase = -5;
	GameCycle = 29;
	RunCycles(1);  // not a second boundary
	EXPECT_EQ(3, mana.Value);
	// 3 - 5 = -2 is clamped to 0.
	RunCycles(1);  // cycle 30
	EXPECT_EQ(0, mana.Value);

	// 8 + 5 = 13 is clamped to the maximum of 10.
	mana.Value = 8;
	mana.Increase = 5;
	GameCycle = 60;
	RunCycles(1);
	EXPECT_EQ(10, mana.Value);
}

TEST_F(OrderStepTest, LowBuildingBurnsAndStopsRegenerating)
{
	CUnit &hall = Place("unit-hall", 5, 5);
	CUnitVariable &hp = hall.Variable[VarHitPoints];
	ASSERT_EQ(100, hp.Max);
	ASSERT_EQ(1, hp.Increase);
	// 30 of 100 is exactly BurnPercent and still counts as burning, so 30 - 2 leaves 28.
	hp.Value = 29;  // regenerates to 30 first, then burns
	GameCycle = 30;
	RunCycles(1);
	EXPECT_EQ(28, hp.Value);
	EXPECT_EQ(0, hp.Increase);
	GameCycle = 60;
	RunCycles(1);
	EXPECT_EQ(26, hp.Value);  // no regeneration while burning

	// Regeneration is applied before the burn check, and Increase is still 0 at that point. This
	// cycle therefore only restores the rate, and the first point is gained a second later.
	hp.Value = 31;
	GameCycle = 90;
	RunCycles(1);
	EXPECT_EQ(31, hp.Value);
	EXPECT_EQ(1, hp.Increase);  // above the limit: regeneration is back
	GameCycle = 120;
	RunCycles(1);
	EXPECT_EQ(32, hp.Value);
}

TEST_F(OrderStepTest, BlinkCountsDownOncePerSecond)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	unit.Blink = 2;
	GameCycle = 30;
	RunCycles(30);  // cycles 30 .. 59
	EXPECT_EQ(1u, unit.Blink);
	RunCycles(1);  // cycle 60
	EXPECT_EQ(0u, unit.Blink);
	// Blink is unsigned, so a further decrement at zero would wrap to a huge count.
	GameCycle = 90;
	RunCycles(1);
	EXPECT_EQ(0u, unit.Blink);
}

TEST_F(OrderStepTest, ActionCodeBeyondTheTableEndsTheOrder)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	// Fits the 8-bit action field but lies past the handler table, so it must not be used as an
	// index; the unit falls back to a still order.
	unit.Orders[0]->Action = 200;
	RunCycles(1);
	EXPECT_EQ(UnitActionStill, unit.CurrentAction());
}

} // namespace
