// Walking and standing orders: move, follow and patrol along their paths, blocked steps,
// unreachable goals, the reactions of idle and ground-standing units, automatic repair,
// and the same game twice giving the same SyncHash.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "orders/action_move.h"
#include "orders/action_still.h"
#include "orders/commands.h"
#include "pathfinder/pathfinder_fixture.h"
#include "unit/unit_cache.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/variables.h"

namespace {

const char *const FightingTypes =
	"DefineUnitType('unit-soldier', {Animations = 'anim-walk', HitPoints = 40, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 1,"
	"  PersonReactionRange = 4, ComputerReactionRange = 4, SightRange = 8})"
	"DefineUnitType('unit-archer', {Animations = 'anim-walk', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 3,"
	"  PersonReactionRange = 6, ComputerReactionRange = 6, SightRange = 8})"
	"DefineUnitType('unit-coward', {Animations = 'anim-walk', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 3, Coward = true,"
	"  PersonReactionRange = 6, ComputerReactionRange = 6, SightRange = 8})"
	"DefineUnitType('unit-mender', {Animations = 'anim-walk', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, RepairRange = 1, RepairHp = 2, AutoRepairRange = 4, SightRange = 6})"
	"DefineUnitType('unit-hall', {HitPoints = 100, TileSize = {2, 2}, Building = true, RepairHp = 4,"
	"  SightRange = 3})"
	"DefineUnitType('unit-wagon', {Animations = 'anim-walk', HitPoints = 60, TileSize = {1, 1},"
	"  NumDirections = 8, CanTransport = true, MaxOnBoard = 2})";

class MoveOrdersTest : public PathWorldTest
{
protected:
	void SetUp() override
	{
		PathWorldTest::SetUp();
		Define(FightingTypes);
		Players[0].Enemy = 1u << 1;
		Players[1].Enemy = 1u << 0;
	}

	// Runs cycles until the unit's current order is still (at most limit); the cycles run.
	int RunUntilStill(CUnit &unit, int limit)
	{
		for (int n = 1; n <= limit; ++n) {
			RunCycles(1);
			if (unit.CurrentAction() == UnitActionStill && unit.OrderCount == 1) {
				return n;
			}
		}
		return -1;
	}

	// The fields the unit enters over the cycles, in order.
	std::vector<std::pair<int, int>> Walk(CUnit &unit, int cycles)
	{
		std::vector<std::pair<int, int>> fields;
		for (int i = 0; i < cycles; ++i) {
			RunCycles(1);
			if (fields.empty() || fields.back() != std::make_pair(unit.X, unit.Y)) {
				fields.emplace_back(unit.X, unit.Y);
			}
		}
		return fields;
	}
};

using Fields = std::vector<std::pair<int, int>>;

TEST_F(MoveOrdersTest, AMoveWalksItsPathFieldByFieldAndEndsThere)
{
	Terrain(Drawn({"........", "...#....", "...#....", "...#....", "...#....", "........"}));
	CUnit &unit = Place("unit-walker", 1, 2);
	CommandMove(unit, 6, 2, true);
	const Fields fields = Walk(unit, 30);
	EXPECT_EQ((Fields{{2, 1}, {3, 0}, {4, 1}, {5, 2}, {6, 2}}), fields);
	EXPECT_EQ(UnitActionStill, unit.CurrentAction());
	EXPECT_EQ(0, unit.IX);
	EXPECT_EQ(0, unit.IY);
	EXPECT_EQ(0u, unit.Moving);
	// It stands on its field alone: flags and cache agree.
	EXPECT_TRUE(Map.Field(6, 2)->Flags & MapFieldGroundUnit);
	EXPECT_FALSE(Map.Field(1, 2)->Flags & MapFieldGroundUnit);
	EXPECT_EQ(&unit, UnitOnTile(6, 2, -1));
}

TEST_F(MoveOrdersTest, EachFieldStepTakesTheMoveScriptAndDrawsTheUnitBetweenFields)
{
	CUnit &unit = Place("unit-walker", 4, 4);
	CommandMove(unit, 6, 4, true);
	RunCycles(1);
	// On the new field at once, drawn a quarter of the way from the old one.
	EXPECT_EQ(5, unit.X);
	EXPECT_EQ(-24, unit.IX);
	EXPECT_EQ(1u, unit.Moving);
	EXPECT_EQ(64, unit.Direction);  // east
	RunCycles(3);
	EXPECT_EQ(5, unit.X);
	EXPECT_EQ(0, unit.IX);
	EXPECT_EQ(0u, unit.Moving);
	RunCycles(1);
	EXPECT_EQ(6, unit.X);
	EXPECT_EQ(4, RunUntilStill(unit, 10));
}

TEST_F(MoveOrdersTest, AMoveOntoABuildingWidensItsRangeUntilItStandsNextToIt)
{
	CUnit &hall = Place("unit-hall", 10, 10);
	CUnit &unit = Place("unit-walker", 10, 3);
	CommandMove(unit, 10, 10, true);
	RunCycles(1);
	EXPECT_EQ(1, unit.Orders[0]->Range);  // the building's field itself cannot be reached
	EXPECT_EQ(10, unit.X);
	EXPECT_EQ(3, unit.Y);
	ASSERT_GT(RunUntilStill(unit, 60), 0);
	EXPECT_EQ(1, MapDistanceToUnit(unit.X, unit.Y, hall));
}

TEST_F(MoveOrdersTest, AGoalThatCannotBeReachedAtAllEndsTheMoveOnceTheRangeOutgrowsTheMap)
{
	// The walker stands walled in.
	Terrain(Drawn({"###", "#.#", "###"}));
	CUnit &unit = Place("unit-walker", 1, 1);
	CommandMove(unit, 31, 31, true);
	// One widening per cycle: ranges 0 to 32, then the order ends.
	RunCycles(33);
	EXPECT_EQ(UnitActionMove, unit.CurrentAction());
	EXPECT_EQ(33, unit.Orders[0]->Range);
	RunCycles(1);
	EXPECT_EQ(UnitActionStill, unit.CurrentAction());
	EXPECT_EQ(1, unit.X);
}

TEST_F(MoveOrdersTest, AStepIntoAStandingUnitWaitsTriesAgainThenGoesRound)
{
	CUnit &unit = Place("unit-walker", 2, 5);
	CommandMove(unit, 9, 5, true);
	RunCycles(4);
	ASSERT_EQ(3, unit.X);
	// Someone stops right in front of it.
	Place("unit-walker", 4, 5, 1);
	for (int attempt = 0; attempt < 2; ++attempt) {
		RunCycles(1);
		EXPECT_EQ(3, unit.X);
		EXPECT_EQ(10, unit.Wait);
		RunCycles(10);
		EXPECT_EQ(3, unit.X);
		EXPECT_EQ(0, unit.Wait);
	}
	RunCycles(1);
	EXPECT_EQ(4, unit.X);
	EXPECT_NE(5, unit.Y);  // round the other unit
	ASSERT_GT(RunUntilStill(unit, 40), 0);
	EXPECT_EQ(9, unit.X);
	EXPECT_EQ(5, unit.Y);
}

TEST_F(MoveOrdersTest, ADestroyedGoalOfAMoveBecomesItsCentreField)
{
	CUnit &hall = Place("unit-hall", 20, 20);
	CUnit &unit = Place("unit-walker", 2, 2);
	CommandMove(unit, 8, 8, true);
	RunCycles(1);
	COrder &order = *unit.Orders[0];
	order.Goal = AddUnitReference(hall);
	ReleaseUnit(hall);
	ASSERT_TRUE(hall.Destroyed);
	RunCycles(1);
	EXPECT_EQ(nullptr, unit.Orders[0]->Goal);
	EXPECT_EQ(21, unit.Orders[0]->X);
	EXPECT_EQ(21, unit.Orders[0]->Y);
}

TEST_F(MoveOrdersTest, AFollowerKeepsUpWaitsNextToItsGoalAndLeavesForTheNextOrder)
{
	CUnit &leader = Place("unit-walker", 5, 10);
	CUnit &follower = Place("unit-walker", 2, 10);
	const uint32_t refs = leader.Refs;
	CommandFollow(follower, leader, true);
	CommandMove(leader, 15, 10, true);
	EXPECT_EQ(refs + 1, leader.Refs);
	ASSERT_GT(RunUntilStill(leader, 80), 0);
	RunCycles(12);
	// Next to the leader, checking every ten cycles whether it moved on.
	EXPECT_EQ(UnitActionFollow, follower.CurrentAction());
	EXPECT_EQ(128, follower.SubAction);
	EXPECT_EQ(1, MapDistanceBetweenUnits(follower, leader));
	EXPECT_EQ(refs + 1, leader.Refs);
	// The leader walks on: the follower too.
	CommandMove(leader, 15, 20, true);
	ASSERT_GT(RunUntilStill(leader, 80), 0);
	RunCycles(30);
	EXPECT_EQ(1, MapDistanceBetweenUnits(follower, leader));
	// A queued order ends the follow at the next check; the goal's reference goes with it.
	CommandMove(follower, 2, 2, false);
	RunCycles(12);
	EXPECT_EQ(UnitActionMove, follower.CurrentAction());
	EXPECT_EQ(refs, leader.Refs);
}

TEST_F(MoveOrdersTest, AFollowerBreaksOffForAnEnemyAndKeepsItsGoalForLater)
{
	CUnit &leader = Place("unit-walker", 12, 10);
	CUnit &follower = Place("unit-soldier", 3, 10);
	Place("unit-soldier", 6, 13, 1);  // within reaction range of the follower's way
	const uint32_t refs = leader.Refs;
	CommandFollow(follower, leader, true);
	// At the end of a field step the follower looks round and takes on the enemy.
	int n = 0;
	while (follower.SavedOrder.Action != UnitActionFollow && n < 20) {
		RunCycles(1);
		++n;
		if (n == 1) {
			EXPECT_EQ(refs + 1, leader.Refs);
		}
	}
	ASSERT_LT(n, 20);
	// The attack is queued behind the still order the follow became; the follow waits in
	// SavedOrder with its reference.
	ASSERT_EQ(2, follower.OrderCount);
	EXPECT_EQ(UnitActionStill, follower.Orders[0]->Action);
	EXPECT_EQ(nullptr, follower.Orders[0]->Goal);
	EXPECT_EQ(UnitActionAttack, follower.Orders[1]->Action);
	EXPECT_EQ(&leader, follower.SavedOrder.Goal);
	EXPECT_EQ(refs + 1, leader.Refs);
	// Over the next cycles (the attack ends at once until attacks are built, and the
	// idle soldier's own reaction replaces the saved follow) every reference the leader
	// counts is held by an order.
	for (int i = 0; i < 20; ++i) {
		RunCycles(1);
		uint32_t held = follower.SavedOrder.Goal == &leader;
		for (const COrder *order : follower.Orders) {
			held += order->Goal == &leader;
		}
		ASSERT_EQ(refs + held, leader.Refs) << i;
	}
	CommandStop(follower);
	EXPECT_EQ(refs, leader.Refs);
}

TEST_F(MoveOrdersTest, APatrolWalksToAndFro)
{
	CUnit &unit = Place("unit-walker", 3, 3);
	CommandPatrol(unit, 7, 3, true);
	const Fields fields = Walk(unit, 60);
	// 3 -> 7 -> 3 -> 7 ...: the turning fields come round again.
	ASSERT_GE(fields.size(), 10u);
	EXPECT_EQ((Fields{{4, 3}, {5, 3}, {6, 3}, {7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}, {4, 3}, {5, 3}}),
	          Fields(fields.begin(), fields.begin() + 10));
	EXPECT_EQ(UnitActionPatrol, unit.CurrentAction());
}

TEST_F(MoveOrdersTest, APatrolBlockedFourTimesInARowTurnsRound)
{
	// A corridor with a unit that counts as moving but stays: the planner goes through
	// it, the step into it is refused each time.
	Terrain(Drawn({"##########", "..........", "##########"}));
	CUnit &unit = Place("unit-walker", 2, 1);
	CUnit &stuck = Place("unit-walker", 4, 1, 1);
	stuck.Moving = 1;
	CommandPatrol(unit, 8, 1, true);
	RunCycles(5);
	ASSERT_EQ(3, unit.X);
	EXPECT_EQ(2, unit.SubAction);  // blocked once
	for (int blocked = 2; blocked <= 3; ++blocked) {
		RunCycles(11);
		EXPECT_EQ(3, unit.X);
		EXPECT_EQ(1 + blocked, unit.SubAction) << blocked;
		EXPECT_EQ(8, unit.Orders[0]->X);
	}
	RunCycles(11);
	// The fourth: back towards where the patrol started.
	EXPECT_EQ(1, unit.SubAction);
	EXPECT_EQ(2, unit.Orders[0]->X);
	EXPECT_EQ(8, unit.Orders[0]->PatrolX);
	RunCycles(20);
	EXPECT_LE(unit.X, 3);
}

TEST_F(MoveOrdersTest, AnIdleUnitAttacksAnEnemyInReactionRangeAndWillReturnToItsPost)
{
	CUnit &unit = Place("unit-soldier", 10, 10);
	RunCycles(1);
	// The enemy stands its ground, so that it is still where it was placed when the unit
	// looks.
	CUnit &enemy = Place("unit-soldier", 13, 10, 1);
	CommandStandGround(enemy, true);
	RunCycles(16);  // the next look comes within half a second
	ASSERT_EQ(2, unit.OrderCount);
	const COrder &attack = *unit.Orders[1];
	EXPECT_EQ(UnitActionAttack, attack.Action);
	EXPECT_EQ(13, attack.X);
	EXPECT_EQ(10, attack.Y);
	EXPECT_EQ(nullptr, attack.Goal);
	EXPECT_EQ(UnitActionAttack, unit.SavedOrder.Action);
	EXPECT_EQ(10, unit.SavedOrder.X);
	EXPECT_EQ(10, unit.SavedOrder.Y);
	EXPECT_EQ(0, unit.SavedOrder.Range);
}

TEST_F(MoveOrdersTest, StandingGroundAUnitAimsAtWhatIsInRangeAndNeverWalks)
{
	CUnit &archer = Place("unit-archer", 10, 10);
	CommandStandGround(archer, true);
	RunCycles(1);
	// In reaction range, out of attack range: nothing happens.
	CUnit &far = Place("unit-soldier", 15, 10, 1);
	RunCycles(20);
	EXPECT_EQ(UnitActionStandGround, archer.CurrentAction());
	EXPECT_EQ(1, archer.OrderCount);
	EXPECT_EQ(0, archer.SubAction);
	// In attack range: it takes the target as its goal and stays where it is.
	const uint32_t refs = far.Refs;
	MoveUnitToTile(far, 12, 12);
	RunCycles(16);
	EXPECT_EQ(1, archer.SubAction);
	EXPECT_EQ(&far, archer.Orders[0]->Goal);
	EXPECT_EQ(refs + 1, far.Refs);
	EXPECT_EQ(96, archer.Direction);  // facing it, south-east
	EXPECT_EQ(1, archer.OrderCount);
	EXPECT_EQ(10, archer.X);
	// Out of range again: it lets go of the target.
	MoveUnitToTile(far, 20, 20);
	RunCycles(2);
	EXPECT_EQ(0, archer.SubAction);
	EXPECT_EQ(nullptr, archer.Orders[0]->Goal);
	EXPECT_EQ(refs, far.Refs);
}

TEST_F(MoveOrdersTest, ACowardNeverAttacksOnItsOwn)
{
	CUnit &coward = Place("unit-coward", 10, 10);
	Place("unit-soldier", 11, 10, 1);
	RunCycles(40);
	EXPECT_EQ(1, coward.OrderCount);
	EXPECT_EQ(0, coward.SubAction);
	EXPECT_EQ(UnitActionStill, coward.SavedOrder.Action);
}

TEST_F(MoveOrdersTest, AUnitInsideATransporterThatCannotShootOutDoesNothing)
{
	CUnit &wagon = Place("unit-wagon", 10, 10);
	CUnit &archer = Make("unit-archer");
	AddUnitInContainer(archer, wagon);
	Place("unit-soldier", 11, 10, 1);
	const auto anim = archer.Anim;
	RunCycles(40);
	EXPECT_EQ(anim.CurrAnim, archer.Anim.CurrAnim);
	EXPECT_EQ(anim.Anim, archer.Anim.Anim);
	EXPECT_EQ(1, archer.OrderCount);
	EXPECT_EQ(0, archer.Wait);
}

TEST_F(MoveOrdersTest, AnIdleMenderRepairsADamagedHallNearbyButNeverItself)
{
	CUnit &mender = Place("unit-mender", 10, 10);
	CommandAutoRepair(mender, true);
	mender.Variable[VarHitPoints].Value = 10;  // damaged itself
	RunCycles(3);
	EXPECT_EQ(1, mender.OrderCount);
	EXPECT_EQ(nullptr, FindRepairTarget(mender, 4));

	CUnit &hall = Place("unit-hall", 13, 10);
	CUnit &farhall = Place("unit-hall", 20, 20);
	farhall.Variable[VarHitPoints].Value = 50;
	Place("unit-hall", 7, 7, 1).Variable[VarHitPoints].Value = 50;  // not on its team
	RunCycles(3);
	EXPECT_EQ(1, mender.OrderCount);  // nothing within reach is damaged
	hall.Variable[VarHitPoints].Value = 60;
	EXPECT_EQ(&hall, FindRepairTarget(mender, 4));
	RunCycles(1);
	ASSERT_EQ(2, mender.OrderCount);
	EXPECT_EQ(UnitActionRepair, mender.Orders[1]->Action);
	EXPECT_EQ(&hall, mender.Orders[1]->Goal);
	EXPECT_EQ(UnitActionStill, mender.SavedOrder.Action);
}

// Every peer and every replay must walk the same fields: a game of walking, following
// and patrolling units, played twice, gives the same SyncHash after every cycle.
TEST_F(MoveOrdersTest, TheSameWalkingGameTwiceGivesTheSameSyncHash)
{
	auto play = [this]() {
		CleanUnits();
		Terrain(Drawn({"..........", "....###...", "....#.....", "....#..~~.", "........~.", "..##......"}));
		InitUnits();
		InitSyncRand();
		GameCycle = 1;
		SyncHash = 0;
		std::vector<CUnit *> units;
		for (int i = 0; i < 12; ++i) {
			units.push_back(&Place(i % 3 ? "unit-walker" : "unit-soldier", i % 4, 8 + i / 4, i % 5 == 4 ? 1 : 0));
		}
		CUnit &big = Place("unit-big", 20, 2);
		CommandMove(*units[0], 9, 1, true);
		CommandMove(*units[1], 6, 2, true);
		CommandFollow(*units[2], *units[0], true);
		CommandPatrol(*units[3], 12, 12, true);
		CommandMove(big, 2, 2, true);
		for (int i = 4; i < 12; ++i) {
			CommandMove(*units[i], 5 + i, 4 + (i % 3), true);
		}
		std::vector<int> hashes;
		for (int cycle = 0; cycle < 240; ++cycle) {
			RunCycles(1);
			hashes.push_back(SyncHash);
			if (cycle == 100) {
				CommandMove(*units[5], 1, 1, true);
			}
		}
		std::vector<int> positions;
		for (CUnit *unit : units) {
			positions.push_back(unit->X * 100 + unit->Y);
		}
		positions.push_back(big.X * 100 + big.Y);
		return std::make_pair(hashes, positions);
	};
	const auto first = play();
	const auto second = play();
	EXPECT_EQ(first.first, second.first);
	EXPECT_EQ(first.second, second.second);
	// The big unit crossed the map round the walls.
	EXPECT_EQ(202, first.second.back());
}

} // namespace
