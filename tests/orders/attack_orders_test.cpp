// Attack orders: walking into range and fighting, the attack-move that engages what it
// meets, retargeting to a target worth more, the minimum range, buildings that shoot, the
// attack on the ground, a goal that vanishes, unreachable fields, and the same battle twice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/missile.h"
#include "orders/action_attack.h"
#include "orders/commands.h"
#include "pathfinder/pathfinder_fixture.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/variables.h"

namespace {

const char *const CombatTypes =
	"DefineMissileType('missile-blow', {Class = 'missile-class-none'})"
	"DefineMissileType('missile-bolt', {Class = 'missile-class-point-to-point', Sleep = 1, Speed = 16})"
	"DefineAnimations('anim-fight', {Still = {'frame 0', 'wait 5'},"
	"  Move = {'unbreakable begin', 'move 8', 'wait 1', 'move 8', 'wait 1', 'move 8', 'wait 1',"
	"          'move 8', 'unbreakable end', 'wait 1'},"
	"  Attack = {'unbreakable begin', 'frame 0', 'wait 2', 'attack', 'wait 3', 'unbreakable end', 'wait 1'}})"
	"DefineUnitType('unit-soldier', {Animations = 'anim-fight', HitPoints = 40, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 1, BasicDamage = 8,"
	"  Missile = 'missile-blow', Priority = 10, PersonReactionRange = 4, ComputerReactionRange = 4,"
	"  SightRange = 8})"
	"DefineUnitType('unit-captain', {Animations = 'anim-fight', HitPoints = 40, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 1, BasicDamage = 8,"
	"  Missile = 'missile-blow', Priority = 50, PersonReactionRange = 4, ComputerReactionRange = 4,"
	"  SightRange = 8})"
	"DefineUnitType('unit-archer', {Animations = 'anim-fight', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 4, PiercingDamage = 6,"
	"  Missile = 'missile-bolt', Priority = 20, PersonReactionRange = 6, ComputerReactionRange = 6,"
	"  SightRange = 8})"
	"DefineUnitType('unit-catapult', {Animations = 'anim-fight', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 6, MinAttackRange = 2,"
	"  PiercingDamage = 6, Missile = 'missile-bolt', PersonReactionRange = 6, ComputerReactionRange = 6,"
	"  SightRange = 8})"
	"DefineUnitType('unit-tower', {HitPoints = 100, TileSize = {2, 2}, Building = true, CanAttack = true,"
	"  CanTargetLand = true, MaxAttackRange = 4, PiercingDamage = 6, Missile = 'missile-bolt',"
	"  PersonReactionRange = 4, ComputerReactionRange = 4, SightRange = 5})"
	"DefineUnitType('unit-dummy', {Animations = 'anim-fight', HitPoints = 20, TileSize = {1, 1},"
	"  NumDirections = 8, Priority = 5, SightRange = 2})";

class AttackOrdersTest : public PathWorldTest
{
protected:
	void SetUp() override
	{
		PathWorldTest::SetUp();
		Define(CombatTypes);
		InitMissileTypes();
		LoadUnitTypes();
		Players[0].Enemy = 1u << 1;
		Players[1].Enemy = 1u << 0;
	}

	void TearDown() override
	{
		FreeMissiles();
		CleanMissileTypes();
		PathWorldTest::TearDown();
	}

	// One game cycle: the orders, then the missiles.
	void Fight(int n)
	{
		for (int i = 0; i < n; ++i) {
			UnitActions();
			MissileActions();
			++GameCycle;
		}
	}

	// Fights until the unit stands idle with nothing queued (at most limit cycles); the
	// cycles it took, -1 when it did not.
	int FightUntilStill(CUnit &unit, int limit)
	{
		for (int n = 1; n <= limit; ++n) {
			Fight(1);
			if (unit.CurrentAction() == UnitActionStill && unit.OrderCount == 1) {
				return n;
			}
		}
		return -1;
	}

	static int HitPoints(const CUnit &unit) { return unit.Variable[VarHitPoints].Value; }
};

} // namespace

TEST_F(AttackOrdersTest, ACommandedAttackWalksIntoRangeFightsToTheEndAndStandsIdle)
{
	CUnit &soldier = Place("unit-soldier", 3, 3);
	CUnit &dummy = Place("unit-dummy", 9, 3, 1);
	CommandStandGround(dummy, true);
	CommandAttack(soldier, dummy.X, dummy.Y, &dummy, true);
	Fight(2);
	EXPECT_EQ(UnitActionAttack, soldier.CurrentAction());
	EXPECT_EQ(4, soldier.SubAction) << "walking, to a target it was given";
	ASSERT_GT(FightUntilStill(soldier, 300), 0);
	EXPECT_TRUE(dummy.Destroyed);
	// With nothing saved, the attack went on to the field where the target fell.
	EXPECT_EQ(0, MapDistanceToUnit(dummy.X, dummy.Y, soldier));
	EXPECT_EQ(UnitActionStill, soldier.SavedOrder.Action);
	// Nothing refers to the dead unit any more: its record is released.
	Fight(5);
	EXPECT_EQ(nullptr, dummy.Type);
}

TEST_F(AttackOrdersTest, ARangedUnitFiresMissilesFromItsRangeWithoutClosingIn)
{
	CUnit &archer = Place("unit-archer", 3, 10);
	CUnit &dummy = Place("unit-dummy", 12, 10, 1);
	CommandAttack(archer, dummy.X, dummy.Y, &dummy, true);
	bool sawMissile = false;
	int closest = 100;
	for (int i = 0; i < 400 && !dummy.Destroyed; ++i) {
		Fight(1);
		sawMissile = sawMissile || !GlobalMissiles.empty();
		closest = std::min(closest, MapDistanceBetweenUnits(archer, dummy));
	}
	EXPECT_TRUE(dummy.Destroyed);
	EXPECT_TRUE(sawMissile);
	EXPECT_EQ(4, closest) << "it stopped at its attack range";
}

TEST_F(AttackOrdersTest, AnAttackMoveEngagesWhatItMeetsThenGoesOnToItsField)
{
	CUnit &soldier = Place("unit-soldier", 2, 10);
	CUnit &dummy = Place("unit-dummy", 8, 11, 1);
	CommandAttack(soldier, 20, 10, nullptr, true);
	bool engaged = false;
	for (int i = 0; i < 600 && !dummy.Destroyed; ++i) {
		Fight(1);
		if (soldier.Orders[0]->Goal == &dummy) {
			engaged = true;
			EXPECT_TRUE(soldier.SubAction & 2) << "a target it chose itself";
			EXPECT_EQ(20, soldier.SavedOrder.X) << "the attack-move waits in the saved order";
		}
	}
	EXPECT_TRUE(engaged);
	EXPECT_TRUE(dummy.Destroyed);
	ASSERT_GT(FightUntilStill(soldier, 300), 0);
	EXPECT_EQ(20, soldier.X);
	EXPECT_EQ(10, soldier.Y);
	EXPECT_EQ(UnitActionStill, soldier.SavedOrder.Action);
}

TEST_F(AttackOrdersTest, ASelfChosenTargetGivesWayToOneWorthMoreButACommandedOneNever)
{
	// One soldier attack-moves past a dummy, the other is told to attack one.
	CUnit &chooser = Place("unit-soldier", 5, 5);
	CUnit &told = Place("unit-soldier", 5, 15);
	CUnit &dummy1 = Place("unit-dummy", 6, 5, 1);
	CUnit &dummy2 = Place("unit-dummy", 6, 15, 1);
	dummy1.Variable[VarHitPoints].Value = dummy2.Variable[VarHitPoints].Value = 10000;
	CommandStandGround(dummy1, true);
	CommandStandGround(dummy2, true);
	CommandAttack(chooser, 9, 5, nullptr, true);
	CommandAttack(told, dummy2.X, dummy2.Y, &dummy2, true);
	Fight(20);
	ASSERT_EQ(&dummy1, chooser.Orders[0]->Goal);
	ASSERT_EQ(&dummy2, told.Orders[0]->Goal);
	// A captain steps up next to each: worth more, and just as near.
	chooser.Variable[VarHitPoints].Value = told.Variable[VarHitPoints].Value = 10000;
	CUnit &captain1 = Place("unit-captain", 5, 6, 1);
	CUnit &captain2 = Place("unit-captain", 5, 16, 1);
	CommandStandGround(captain1, true);
	CommandStandGround(captain2, true);
	Fight(20);
	EXPECT_EQ(&captain1, chooser.Orders[0]->Goal);
	EXPECT_EQ(&dummy2, told.Orders[0]->Goal);
	// The new goal is not replaced again: it counts as given from now on.
	EXPECT_FALSE(chooser.SubAction & 2);
}

TEST_F(AttackOrdersTest, BelowItsMinimumRangeAUnitBacksOffBeforeItFires)
{
	CUnit &catapult = Place("unit-catapult", 10, 10);
	CUnit &dummy = Place("unit-dummy", 11, 10, 1);
	dummy.Variable[VarHitPoints].Value = 10000;
	CommandStandGround(dummy, true);
	CommandAttack(catapult, dummy.X, dummy.Y, &dummy, true);
	int firedAt = -1;
	for (int i = 0; i < 200 && firedAt < 0; ++i) {
		Fight(1);
		if (!GlobalMissiles.empty()) {
			firedAt = MapDistanceBetweenUnits(catapult, dummy);
		}
	}
	EXPECT_GE(firedAt, 2) << "it walked away first";
	EXPECT_EQ(&dummy, catapult.Orders[0]->Goal);
	EXPECT_EQ(UnitActionAttack, catapult.CurrentAction());
}

TEST_F(AttackOrdersTest, ABuildingShootsWhatIsInRangeAndGivesUpOnWhatIsBeyond)
{
	CUnit &tower = Place("unit-tower", 10, 10);
	// Five fields off: in sight, out of range (and out of the tower's reach when idle).
	CUnit &far = Place("unit-dummy", 16, 10, 1);
	CommandStandGround(far, true);
	CommandAttack(tower, far.X, far.Y, &far, true);
	Fight(3);
	EXPECT_EQ(UnitActionStill, tower.CurrentAction()) << "it cannot walk to a goal beyond its range";
	EXPECT_EQ(20, HitPoints(far));
	CUnit &near = Place("unit-dummy", 14, 10, 1);
	CommandStandGround(near, true);
	CommandAttack(tower, near.X, near.Y, &near, true);
	ASSERT_GT(FightUntilStill(tower, 300), 0);
	EXPECT_TRUE(near.Destroyed);
	EXPECT_EQ(20, HitPoints(far)) << "nothing else in its reach";
	EXPECT_EQ(10, tower.X);
}

TEST_F(AttackOrdersTest, AnAttackOnTheGroundKeepsFiringAtItsField)
{
	CUnit &archer = Place("unit-archer", 3, 3);
	CommandAttackGround(archer, 12, 3, true);
	int shots = 0;
	size_t before = 0;
	for (int i = 0; i < 300; ++i) {
		Fight(1);
		if (GlobalMissiles.size() > before) {
			++shots;
		}
		before = GlobalMissiles.size();
	}
	EXPECT_GE(shots, 10);
	EXPECT_EQ(UnitActionAttackGround, archer.CurrentAction());
	EXPECT_EQ(8, archer.X) << "it walked into range of the field and stopped";
	for (const Missile *m : GlobalMissiles) {
		EXPECT_EQ(12 * 32 + 16, m->DX + m->Type->Width / 2);
	}
}

TEST_F(AttackOrdersTest, AGoalThatVanishesIsAttackedWhereItWasOrTheSavedOrderResumes)
{
	CUnit &soldier = Place("unit-soldier", 3, 3);
	CUnit &dummy = Place("unit-dummy", 10, 3, 1);
	CommandAttack(soldier, dummy.X, dummy.Y, &dummy, true);
	Fight(10);
	const int x = dummy.X;
	RemoveUnit(dummy, nullptr);
	Fight(5);
	EXPECT_EQ(nullptr, soldier.Orders[0]->Goal);
	EXPECT_EQ(x, soldier.Orders[0]->X);
	EXPECT_EQ(UnitActionAttack, soldier.CurrentAction()) << "nothing was saved: it goes on to that field";
	ASSERT_GT(FightUntilStill(soldier, 300), 0);
	EXPECT_LE(MapDistanceToUnit(x, 3, soldier), 1);

	// An idle unit that reacted to an enemy walks back to its post when the enemy goes.
	CUnit &guard = Place("unit-soldier", 3, 20);
	Fight(2);
	CUnit &intruder = Place("unit-dummy", 6, 20, 1);
	CommandStandGround(intruder, true);
	for (int i = 0; i < 40 && guard.Orders[0]->Goal != &intruder; ++i) {
		Fight(1);
	}
	ASSERT_EQ(&intruder, guard.Orders[0]->Goal);
	RemoveUnit(intruder, nullptr);
	ASSERT_GT(FightUntilStill(guard, 300), 0);
	EXPECT_EQ(3, guard.X);
	EXPECT_EQ(20, guard.Y);
}

TEST_F(AttackOrdersTest, AnUnreachableFieldWidensTheRangeEveryFiveCycles)
{
	Terrain(Drawn({"..........", "..........", ".....###..", ".....#.#..", ".....###.."}));
	CUnit &soldier = Place("unit-soldier", 1, 3);
	CommandAttack(soldier, 6, 3, nullptr, true);
	Fight(1);
	EXPECT_EQ(1, soldier.Orders[0]->Range);
	EXPECT_EQ(5, soldier.Wait);
	Fight(6);
	EXPECT_EQ(2, soldier.Orders[0]->Range) << "one more field after five cycles";
	// Two fields off, outside the ring, it arrives, and the order ends there.
	ASSERT_GT(FightUntilStill(soldier, 400), 0);
	EXPECT_EQ(2, MapDistance(soldier.X, soldier.Y, 6, 3));
}

// Every peer and every replay must fight the same battle: two squads attack-moving into
// each other, played twice, give the same SyncHash after every cycle and the same losses.
TEST_F(AttackOrdersTest, TheSameBattleTwiceGivesTheSameSyncHash)
{
	auto play = [this]() {
		FreeMissiles();
		CleanUnits();
		OpenTerrain(32, 32);
		InitUnits();
		InitSyncRand();
		GameCycle = 1;
		SyncHash = 0;
		std::vector<CUnit *> units;
		const char *kinds[] = {"unit-soldier", "unit-archer", "unit-soldier", "unit-captain"};
		for (int i = 0; i < 8; ++i) {
			units.push_back(&Place(kinds[i % 4], 2 + i % 2, 8 + i, 0));
			units.push_back(&Place(kinds[(i + 1) % 4], 28 - i % 2, 8 + i, 1));
		}
		for (CUnit *unit : units) {
			CommandAttack(*unit, unit->Player->Index ? 3 : 28, unit->Y, nullptr, true);
		}
		std::vector<int> hashes;
		for (int cycle = 0; cycle < 600; ++cycle) {
			Fight(1);
			hashes.push_back(SyncHash);
		}
		int alive = 0;
		for (CUnit *unit : units) {
			alive += unit->Destroyed ? 0 : 1;
		}
		return std::make_pair(hashes, alive);
	};
	const auto first = play();
	const auto second = play();
	EXPECT_EQ(first.first, second.first);
	EXPECT_EQ(first.second, second.second);
	EXPECT_LT(first.second, 16) << "units died";
}
