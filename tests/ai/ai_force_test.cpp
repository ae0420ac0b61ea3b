// Forces: recruiting by equivalence class, surplus and dead members leaving, the attack that
// moves a force into an attack slot with its references, the force manager that follows a
// leader and ends an attack, and the defence that an attacked unit calls for.

#include <gtest/gtest.h>

#include <string>

#include "ai/ai_fixture.h"
#include "game/game.h"
#include "orders/commands.h"
#include "unit/unit_damage.h"

namespace {

class AiForceTest : public AiWorldTest
{
protected:
	void SetUp() override
	{
		AiWorldTest::SetUp();
		Helpers("{'unit-equiv', 'unit-grunt', 'unit-veteran'}");
	}

	AiForceSlot &Force(int f) { return Ai().Force[f]; }

	// The action and target field of the unit's last queued order.
	static std::string LastOrder(const CUnit &unit)
	{
		const COrder &order = *unit.Orders.back();
		return std::string(UnitActionKeywords[order.Action]) + " " + std::to_string(order.X) + "," +
		       std::to_string(order.Y);
	}
};

TEST_F(AiForceTest, ForcesRecruitByClassReleaseTheirSurplusAndLetTheDeadGo)
{
	CUnit &grunt = Own("unit-grunt", 3, 3);
	CUnit &veteran = Own("unit-veteran", 4, 3);
	CUnit &second = Own("unit-grunt", 5, 3);
	Own("unit-grunt", 6, 3, 0); // the enemy's: never recruited
	const uint32_t refs = grunt.Refs;

	Eval("AiForce(0, {'unit-grunt', 2, 'unit-archer', 1}) AiForce(1, {'unit-veteran', 1})");
	EXPECT_EQ((std::vector<CUnit *>{&grunt, &veteran}), Force(0).Units); // a veteran counts as a grunt
	EXPECT_EQ((std::vector<CUnit *>{&second}), Force(1).Units);
	EXPECT_EQ(refs + 1, grunt.Refs);
	EXPECT_FALSE(Force(0).Completed);
	EXPECT_EQ("true", Eval("return tostring(AiWaitForce(0))"));

	// The unit that fills the last place completes the force at once.
	CUnit &hall = Own("unit-hall", 10, 10);
	CUnit &archer = Own("unit-archer", 7, 3);
	AiTrainingComplete(hall, archer);
	EXPECT_EQ(&archer, Force(0).Units.back());
	EXPECT_TRUE(Force(0).Completed);
	EXPECT_EQ("true", Eval("return tostring(AiCheckForce(0))"));

	// Fewer wanted: the first member beyond the want leaves and no other force takes it.
	Eval("AiForce(0, {'unit-grunt', 1})");
	EXPECT_EQ((std::vector<CUnit *>{&veteran, &archer}), Force(0).Units);
	EXPECT_EQ(refs, grunt.Refs);

	// A member that dies leaves at the next clean-up and gives back its reference.
	LetUnitDie(veteran);
	AiCleanForces();
	EXPECT_EQ((std::vector<CUnit *>{&archer}), Force(0).Units);
	EXPECT_FALSE(Force(0).Completed);
}

TEST_F(AiForceTest, AnAttackMovesTheForceWithItsReferencesAndEndsWithoutTargets)
{
	CUnit &a = Own("unit-grunt", 3, 3);
	CUnit &b = Own("unit-veteran", 4, 3);
	CUnit &enemy = Own("unit-grunt", 20, 20, 0);
	Eval("AiForce(0, {'unit-grunt', 2})");
	const uint32_t refsA = a.Refs;
	const uint32_t refsB = b.Refs;

	Eval("AiAttackWithForce(0)");
	EXPECT_TRUE(Force(0).Units.empty());
	EXPECT_TRUE(Force(0).UnitTypes.empty());
	EXPECT_FALSE(Force(0).Attacking);
	ASSERT_EQ((std::vector<CUnit *>{&a, &b}), Force(10).Units);
	EXPECT_TRUE(Force(10).Attacking);
	EXPECT_EQ(refsA, a.Refs);
	EXPECT_EQ(refsB, b.Refs);
	EXPECT_EQ("action-attack 20,20", LastOrder(a));
	EXPECT_EQ(0, a.Wait);
	EXPECT_EQ(1, b.Wait); // one cycle after the first

	// While they walk, the attack goes on; an idle member follows the leader's goal.
	CommandStop(b);
	RunCycles(2);
	ASSERT_TRUE(b.CurrentAction() == UnitActionStill && b.OrderCount == 1);
	AiForceManager();
	EXPECT_TRUE(Force(10).Attacking);
	EXPECT_EQ("action-attack 20,20", LastOrder(b));

	// Once the enemy is gone and everyone stands, the attack is over; the survivors stay
	// in the slot until a new attack takes it over and frees them.
	LetUnitDie(enemy);
	CommandStop(a);
	CommandStop(b);
	RunCycles(2);
	AiForceManager();
	EXPECT_FALSE(Force(10).Attacking);
	EXPECT_EQ(2u, Force(10).Units.size());

	CUnit &archer = Own("unit-archer", 6, 6);
	Eval("AiForce(0, {'unit-archer', 1}) AiAttackWithForce(0)");
	EXPECT_EQ((std::vector<CUnit *>{&archer}), Force(10).Units);
	EXPECT_EQ(refsA - 1, a.Refs);
	EXPECT_EQ(refsB - 1, b.Refs);
}

TEST_F(AiForceTest, WithEveryAttackSlotBusyTheScriptForceAttacksItself)
{
	Own("unit-grunt", 3, 3);
	Own("unit-grunt", 20, 20, 0);
	Eval("AiForce(2, {'unit-grunt', 1})");
	for (int f = 10; f < 30; ++f) {
		Force(f).Attacking = true;
	}
	Eval("AiAttackWithForce(2)");
	EXPECT_TRUE(Force(2).Attacking);
	EXPECT_EQ(1u, Force(2).Units.size());
	EXPECT_EQ(1u, Force(2).UnitTypes.size());
}

TEST_F(AiForceTest, AnAttackedUnitCallsForcesZeroAndOneToTheAttacker)
{
	CUnit &guard = Own("unit-grunt", 3, 3);
	CUnit &reserve = Own("unit-archer", 4, 3);
	CUnit &victim = Own("unit-peon", 8, 8);
	CUnit &raider = Own("unit-grunt", 9, 9, 0);
	Eval("AiForce(0, {'unit-grunt', 1}) AiForce(1, {'unit-archer', 1})");

	HitUnit(&raider, victim, 1);
	EXPECT_TRUE(Force(0).Defending && Force(0).Attacking);
	EXPECT_TRUE(Force(1).Defending && Force(1).Attacking);
	EXPECT_EQ("action-attack 9,9", LastOrder(guard));
	EXPECT_EQ("action-attack 9,9", LastOrder(reserve));

	// The raider leaves: no member sees a target within its reaction range any more.
	LetUnitDie(raider);
	AiForceManager();
	EXPECT_FALSE(Force(0).Defending || Force(0).Attacking);
	EXPECT_FALSE(Force(1).Defending || Force(1).Attacking);

	// Force 1 busy elsewhere: only force 0 answers; force 0 busy: nobody does.
	CUnit &second = Own("unit-grunt", 12, 12, 0);
	Force(1).Attacking = true;
	Force(1).Defending = false;
	GameCycle += 100; // a unit asks for help again only after a pause
	HitUnit(&second, victim, 1);
	EXPECT_TRUE(Force(0).Defending);
	EXPECT_FALSE(Force(1).Defending);
	EXPECT_EQ("action-attack 12,12", LastOrder(guard));

	Force(0).Defending = false;
	CommandStop(guard);
	GameCycle += 100;
	HitUnit(nullptr, victim, 1);
	EXPECT_FALSE(Force(0).Defending);
	EXPECT_NE("action-attack 8,8", LastOrder(guard));
}

TEST_F(AiForceTest, RequestsCoverWhatIsMissingBeyondWhatIsOwnedAndAsked)
{
	CUnitType &archer = Type("unit-archer");
	Own("unit-archer", 3, 3);
	Own("unit-archer", 4, 3);
	AiAddBuildRequest(archer, 1);
	Eval("AiSet('unit-archer', 5)");
	AiCheckUnits();
	ASSERT_EQ(2u, Ai().UnitTypeBuilt.size());
	EXPECT_EQ(2, Ai().UnitTypeBuilt[1].Want); // 5 - 2 owned - 1 asked already
	AiCheckUnits();
	EXPECT_EQ(2u, Ai().UnitTypeBuilt.size()); // nothing more

	// A force's wants, not counting its members away in an attack.
	CUnit &away = Own("unit-grunt", 5, 5);
	Force(12).Units.push_back(AddUnitReference(away));
	Force(12).Attacking = true;
	Force(3).UnitTypes.push_back({2, &Type("unit-grunt")});
	Force(3).Completed = true;
	AiCheckUnits();
	ASSERT_EQ(3u, Ai().UnitTypeBuilt.size());
	EXPECT_EQ(&Type("unit-grunt"), Ai().UnitTypeBuilt[2].Type);
	EXPECT_EQ(2, Ai().UnitTypeBuilt[2].Want);
	EXPECT_FALSE(Force(3).Completed);
}

TEST_F(AiForceTest, FinishedUnitsCompleteRequestsOfTheirOwnOrAnEquivalentType)
{
	CUnitType &grunt = Type("unit-grunt");
	CUnitType &veteran = Type("unit-veteran");
	Ai().UnitTypeBuilt.push_back({2, 1, &veteran, 0});
	Ai().UnitTypeBuilt.push_back({1, 0, &grunt, 0});

	// No grunt was ordered yet: the veterans' request takes the grunt.
	CUnit &hall = Own("unit-hall", 10, 10);
	AiTrainingComplete(hall, Own("unit-grunt", 3, 3));
	ASSERT_EQ(2u, Ai().UnitTypeBuilt.size());
	EXPECT_EQ(1, Ai().UnitTypeBuilt[0].Want);
	EXPECT_EQ(0, Ai().UnitTypeBuilt[0].Made);

	// A lost site or worker orders its building again; a lost finished unit changes nothing.
	Ai().UnitTypeBuilt.push_back({1, 1, &Type("unit-farm"), 0});
	CUnit &site = Own("unit-farm", 14, 14);
	site.Orders[0]->Action = UnitActionBuilt;
	AiUnitLost(site);
	EXPECT_EQ(0, Ai().UnitTypeBuilt[2].Made);
	Ai().UnitTypeBuilt[2].Made = 1;
	CUnit &worker = Own("unit-peon", 5, 5);
	worker.Orders[0]->Action = UnitActionBuild; // on its way to a site
	worker.Orders[0]->Type = &Type("unit-farm");
	AiUnitLost(worker);
	EXPECT_EQ(0, Ai().UnitTypeBuilt[2].Made);
	AiUnitLost(hall);
	AiCanNotBuild(worker, Type("unit-farm")); // nothing ordered: nothing to reopen
	EXPECT_EQ(0, Ai().UnitTypeBuilt[2].Made);

	AiWorkComplete(nullptr, site); // not ordered: no request matches
	EXPECT_EQ(3u, Ai().UnitTypeBuilt.size());
	Ai().UnitTypeBuilt[2].Made = 1;
	AiWorkComplete(&worker, site);
	EXPECT_EQ(2u, Ai().UnitTypeBuilt.size()); // delivered: the request is gone
}

TEST_F(AiForceTest, OnlyTheFirstBlockedUnitOfACycleGetsANeighbourMoved)
{
	CUnit &blocked = Own("unit-walker", 5, 5);
	CUnit &neighbour = Own("unit-walker", 6, 5);
	CUnit &other = Own("unit-walker", 20, 20);
	CUnit &otherNeighbour = Own("unit-walker", 20, 21);
	Own("unit-walker", 4, 4, 0); // an enemy is never asked
	GameCycle = 40;

	AiMoveUnitInTheWay(blocked);
	ASSERT_EQ(2u, neighbour.Orders.size());
	EXPECT_EQ(UnitActionMove, neighbour.Orders[1]->Action);
	const COrder &move = *neighbour.Orders[1];
	EXPECT_LE(std::abs(move.X - 6), 1);
	EXPECT_LE(std::abs(move.Y - 5), 1);
	EXPECT_FALSE(move.X == 5 && move.Y == 5); // not onto the blocked unit's field

	AiMoveUnitInTheWay(other);
	EXPECT_EQ(1u, otherNeighbour.Orders.size());
	GameCycle = 41;
	AiMoveUnitInTheWay(other);
	EXPECT_EQ(2u, otherNeighbour.Orders.size());
}

} // namespace
