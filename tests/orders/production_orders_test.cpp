// The production orders: a worker places a building and raises it (inside it, or from
// outside by repairing), a hall trains units that take its rally order, workers repair, and
// harvesters draw from resource sites into their owner's production. The figures are the
// economy's: 30 internal units to one shown, rates per cycle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/spells.h"
#include "orders/action_build.h"
#include "orders/action_resource.h"
#include "orders/commands.h"
#include "orders/production_fixture.h"
#include "unit/unit_cache.h"

namespace {

// Places the worker's building on the site it stands next to and returns it.
CUnit *BuildingAt(int x, int y)
{
	// At most eight units are read from the field. Other units may share it with the building, so
	// the loop picks by type, not by position in the table, and reads no entry at or past n.
	CUnit *table[8];
	const int n = UnitCache.Select(x, y, table, 8);
	for (int i = 0; i < n; ++i) {
		if (table[i]->Type->Building) {
			return table[i];
		}
	}
	// Null means that nothing has been placed yet. The tests poll for a building with RunUntil and
	// dereference the result after an ASSERT has stopped the run that timed out.
	return nullptr;
}

struct BuiltCase
{
	int HitPoints;        // maximum of the building type
	// The cost of 600 at rate 10 takes 60 cycles. The lower maximum of the second case cuts that
	// to 59.
	int FinishCycle;      // the cycle of work in which it is done
	// For 600 hit points this is 1 + 10 * 10 = 101, for 60 it is 1 + 10 = 11.
	int HitPointsAfter10; // after ten cycles at rate 10
};

class BuiltFiguresTest : public ProductionTest, public ::testing::WithParamInterface<BuiltCase>
{
};

TEST_P(BuiltFiguresTest, ACost600BuildingAtRate10GrowsAndFinishesOnTime)
{
	const BuiltCase c = GetParam();
	// The new maximum has to be defined before the worker places the forge, because the hit points
	// checked below grow towards it.
	Define("DefineUnitType('unit-forge', {Name = 'Forge', HitPoints = " + std::to_string(c.HitPoints) + "})");
	CUnit &worker = Place("unit-worker", 5, 5);
	CommandBuild(worker, 7, 5, Type("unit-forge"), true);
	ASSERT_NE(-1, RunUntil(200, [&] { return BuildingAt(7, 5) != nullptr; }));
	CUnit &forge = *BuildingAt(7, 5);
	EXPECT_EQ(UnitActionBuilt, forge.CurrentAction());
	EXPECT_EQ(1, HitPoints(forge));
	EXPECT_TRUE(worker.Removed) << "the worker went inside";
	EXPECT_EQ(&forge, worker.Container);
	EXPECT_TRUE(Consumes(forge));
	EXPECT_EQ(0, Players[0].UnitTypesCount[Type("unit-forge").Slot]) << "a site is not a forge yet";

	int cycles = 0;
	// The cap of 100 cycles turns a building that is never finished into a failed count instead of
	// an endless loop. The rate is granted ahead of each cycle, so every counted cycle has 10 to
	// work with.
	while (forge.CurrentAction() == UnitActionBuilt && cycles < 100) {
		Grant(forge, 10);
		RunCycles(1);
		++cycles;
		if (cycles == 10) {
			EXPECT_EQ(c.HitPointsAfter10, HitPoints(forge));
		}
	}
	EXPECT_EQ(c.FinishCycle, cycles);
	EXPECT_EQ(c.HitPoints, HitPoints(forge));
	EXPECT_EQ(UnitActionStill, forge.CurrentAction());
	EXPECT_FALSE(forge.Constructed);
	EXPECT_FALSE(Consumes(forge));
	EXPECT_EQ(1, Players[0].UnitTypesCount[Type("unit-forge").Slot]);
	// The type's shown capacity of 100 is held as 100 * 30 = 3000 internal units, and it counts
	// for the player from the moment the building is finished.
	EXPECT_EQ(100 * 30, Players[0].StorageCapacity[EnergyCost]) << "the finished forge stores";
	// The worker comes out on the west side.
	EXPECT_FALSE(worker.Removed);
	EXPECT_EQ(6, worker.X);
	EXPECT_EQ(5, worker.Y);
	EXPECT_EQ(nullptr, worker.Container);
	ASSERT_FALSE(Notices.empty());
	EXPECT_EQ("New Forge done", Notices.back());
}

// With 600 hit points it finishes with its progress in the 60th cycle (1 + 10n hit points);
// with 60 its hit points (1 + n) reach the maximum one cycle earlier, which finishes it.
INSTANTIATE_TEST_SUITE_P(Production, BuiltFiguresTest,
                         ::testing::Values(BuiltCase{600, 60, 101}, BuiltCase{60, 59, 11}));

TEST_F(ProductionTest, ConstructionFramesFollowTheProgressAndAFreeBuildingIsDoneAtOnce)
{
	CUnit &worker = Place("unit-worker", 5, 5);
	CommandBuild(worker, 7, 5, Type("unit-forge"), true);
	ASSERT_NE(-1, RunUntil(200, [&] { return BuildingAt(7, 5) != nullptr; }));
	CUnit &forge = *BuildingAt(7, 5);
	EXPECT_EQ(0, forge.Frame);
	struct Step { int Progress; int Frame; };
	// With a cost of 600 the frame changes at a quarter (150) and at half (300). The steps sit on
	// both sides of each threshold, and 599 is the last progress before the building is done.
	for (const Step s : {Step{149, 0}, Step{150, 1}, Step{299, 1}, Step{300, 2}, Step{599, 2}}) {
		// The progress is written straight into the site, so the frames are checked without
		// running a cycle or granting anything.
		forge.Data.Built.Progress = s.Progress;
		UpdateConstructionFrame(forge);
		EXPECT_EQ(s.Frame, forge.Frame) << s.Progress;
	}

	// Nothing to pay for: no division by a cost of 0, and no cycle of waiting.
	CUnit &builder = Place("unit-worker", 12, 5);
	CommandBuild(builder, 13, 5, Type("unit-shrine"), true);
	// The shrine is looked up anew at every check because it does not exist until the builder
	// arrives. Asking for the still action as well keeps a site that is placed but unfinished from
	// ending the wait.
	const int n = RunUntil(200, [&] {
		CUnit *shrine = UnitAt("unit-shrine", 13, 5);
		return shrine && shrine->CurrentAction() == UnitActionStill;
	});
	ASSERT_NE(-1, n);
	CUnit *shrine = UnitAt("unit-shrine", 13, 5);
	EXPECT_EQ(50, HitPoints(*shrine));
	EXPECT_FALSE(builder.Removed);
}

TEST_F(ProductionTest, ACancelledConstructionLetsTheWorkerOutAndIsLostWithoutRefund)
{
	// A stock other than zero shows a refund as a rise and a charge as a fall. The five cycles
	// granted below do not come out of it either.
	Players[0].StoredResources[EnergyCost] = 1000;
	CUnit &worker = Place("unit-worker", 5, 5);
	CommandBuild(worker, 7, 5, Type("unit-forge"), true);
	ASSERT_NE(-1, RunUntil(200, [&] { return BuildingAt(7, 5) != nullptr; }));
	CUnit &forge = *BuildingAt(7, 5);
	// Five cycles at 10 bring the progress to 50 of 600, so the site is cancelled with something
	// already paid into it.
	for (int i = 0; i < 5; ++i) {
		Grant(forge, 10);
		RunCycles(1);
	}
	CommandDismiss(forge);
	EXPECT_EQ(UnitActionBuilt, forge.CurrentAction()) << "the dismissal only marks the site";
	RunCycles(1);
	EXPECT_FALSE(worker.Removed);
	EXPECT_EQ(6, worker.X);
	// Both outcomes count as lost: a unit without a death script or corpse can be gone in the
	// cycle it dies, while another is still going through its dying action.
	EXPECT_TRUE(forge.Destroyed || forge.CurrentAction() == UnitActionDie);
	EXPECT_FALSE(Consumes(forge));
	// The site's request has to go together with its place among the consumers, or the player
	// would still be asked for energy on behalf of a building that is gone.
	EXPECT_EQ(0, Players[0].RequestedUtilizationRate[EnergyCost]);
	EXPECT_EQ(1000, Players[0].StoredResources[EnergyCost]) << "no refund, and nothing else taken";
	EXPECT_EQ(0, Players[0].UnitTypesCount[Type("unit-forge").Slot]);
}

TEST_F(ProductionTest, ASiteLostToAnAttackLeavesTheConsumers)
{
	CUnit &worker = Place("unit-worker", 5, 5);
	CommandBuild(worker, 7, 5, Type("unit-forge"), true);
	ASSERT_NE(-1, RunUntil(200, [&] { return BuildingAt(7, 5) != nullptr; }));
	CUnit &forge = *BuildingAt(7, 5);
	// The site is killed directly, with no dismissal and no further cycle of its own action, so
	// the death itself has to withdraw the consumer and its request.
	LetUnitDie(forge);
	EXPECT_FALSE(Consumes(forge));
	EXPECT_EQ(0, Players[0].RequestedUtilizationRate[EnergyCost]);
}

TEST_F(ProductionTest, ABuilderOutsideRaisesTheBuildingByRepairingIt)
{
	CUnit &worker = Place("unit-worker", 5, 5);
	// Unlike the forge, the yard is raised from outside: the worker stays on the map and its build
	// order turns into a repair order with the new site as goal.
	CommandBuild(worker, 7, 5, Type("unit-yard"), true);
	ASSERT_NE(-1, RunUntil(200, [&] { return BuildingAt(7, 5) != nullptr; }));
	CUnit &yard = *BuildingAt(7, 5);
	EXPECT_FALSE(worker.Removed);
	EXPECT_FALSE(Consumes(yard)) << "the builder pays, not the site";
	EXPECT_EQ(UnitActionRepair, worker.CurrentAction());
	EXPECT_EQ(&yard, worker.Orders[0]->Goal);

	// At the site the worker consumes for it; its rate raises the site.
	ASSERT_NE(-1, RunUntil(50, [&] { return worker.SubAction == 20; }));
	EXPECT_TRUE(Consumes(worker));
	int cycles = 0;
	while (yard.CurrentAction() == UnitActionBuilt && cycles < 100) {
		Grant(worker, 10);
		RunCycles(1);
		++cycles;
	}
	// The whole cost of 600 at rate 10 again takes 60 cycles, the same time as for a worker
	// inside.
	EXPECT_EQ(60, cycles);
	EXPECT_EQ(600, HitPoints(yard));
	// The worker finds out in its own turn that the yard is finished, so it gets two more cycles
	// to drop the goal and leave the consumers.
	RunCycles(2);
	EXPECT_EQ(UnitActionStill, worker.CurrentAction());
	EXPECT_FALSE(Consumes(worker));
	EXPECT_EQ(nullptr, worker.Orders[0]->Goal);
}

TEST_F(ProductionTest, ASecondWorkerAtAPlacedSiteHelpsToRaiseIt)
{
	CUnit &first = Place("unit-worker", 5, 5);
	CUnit &second = Place("unit-worker", 5, 7);
	CommandBuild(first, 7, 5, Type("unit-yard"), true);
	CommandBuild(second, 7, 5, Type("unit-yard"), true);
	ASSERT_NE(-1, RunUntil(200, [&] { return second.CurrentAction() == UnitActionRepair; }));
	EXPECT_EQ(BuildingAt(7, 5), second.Orders[0]->Goal);
	// The two workers are taken off the count, which leaves the buildings. A second site placed by
	// the other worker would make this 2.
	EXPECT_EQ(1, NumUnits - 2) << "one site only";
}

TEST_F(ProductionTest, AnUnreachableOrBlockedSiteIsGivenUpWithItsNotice)
{
	// The field (5, 2) is open ground inside a ring of rock, so the building would fit there but
	// no path leads to it.
	Terrain(Drawn({"..........", "....###...", "....#.#...", "....###...", ".........."}));
	CUnit &worker = Place("unit-worker", 1, 1);
	Define("DefineUnitType('unit-shrine', {Name = 'Shrine'})");
	// Walled in: ten tries ten cycles apart, then the notice.
	CommandBuild(worker, 5, 2, Type("unit-shrine"), true);
	const int unreachable = RunUntil(400, [&] { return worker.CurrentAction() == UnitActionStill; });
	// Ten tries have nine waits of ten cycles between them, 90 in all. The upper bound leaves 30
	// cycles to spare.
	EXPECT_GE(unreachable, 90);
	EXPECT_LE(unreachable, 120);
	ASSERT_FALSE(Notices.empty());
	EXPECT_EQ("You cannot reach building place", Notices.back());

	// Open ground that a unit stands on: thirty tries eleven cycles apart, then the notice.
	Place("unit-soldier", 2, 4);
	// Emptied so that the count below covers the notices of the second order alone.
	Notices.clear();
	CommandBuild(worker, 2, 4, Type("unit-shrine"), true);
	worker.Orders.back()->Range = 1;  // stand next to it
	const int blocked = RunUntil(600, [&] { return worker.CurrentAction() == UnitActionStill; });
	// Thirty tries have 29 waits between them, so 29 * 11 = 319 cycles at the least. The 60 on top
	// allow for the walk to the site.
	EXPECT_GE(blocked, 29 * 11);
	EXPECT_LE(blocked, 29 * 11 + 60);
	ASSERT_EQ(1u, Notices.size());
	EXPECT_EQ("You cannot build Shrine here", Notices.back());
	EXPECT_EQ(nullptr, UnitAt("unit-shrine", 2, 4));
}

TEST_F(ProductionTest, ABuildingBeyondTheLimitIsNotPlaced)
{
	Define("DefineUnitType('unit-shrine', {Name = 'Shrine'})");
	// With a limit of 0 the very first building is already one too many.
	Players[0].BuildingLimit = 0;
	CUnit &worker = Place("unit-worker", 5, 5);
	CommandBuild(worker, 6, 5, Type("unit-shrine"), true);
	ASSERT_NE(-1, RunUntil(100, [&] { return worker.CurrentAction() == UnitActionStill; }));
	EXPECT_EQ(nullptr, UnitAt("unit-shrine", 6, 5));
	// The order of the two matters: the limit is reported first, then the building that was given
	// up because of it.
	ASSERT_EQ(2u, Notices.size());
	EXPECT_EQ("Building Limit Reached", Notices[0]);
	EXPECT_EQ("Can't build more units Shrine", Notices[1]);
}

// Training: the hall at (10, 10) trains soldiers (cost 2 energy, 60 internal units).
class TrainingTest : public ProductionTest
{
protected:
	// This returns the first soldier in the unit list, whoever owns it and wherever it stands. A
	// test that uses it must not place a soldier of its own beforehand, or the wait would end at
	// once.
	CUnit *Trained()
	{
		for (int i = 0; i < NumUnits; ++i) {
			if (Units[i]->Type == &Type("unit-soldier")) {
				return Units[i];
			}
		}
		return nullptr;
	}

	// Runs the hall at rate 10 until a soldier appears; the cycles, or -1.
	int TrainOne(CUnit &hall)
	{
		// The grant sits inside the condition, so it is renewed at each check, but not while the
		// hall is no consumer: before it has registered and while it waits for a place under the
		// limit.
		return RunUntil(200, [&] {
			if (Consumes(hall)) {
				Grant(hall, 10);
			}
			return Trained() != nullptr;
		});
	}
};

TEST_F(TrainingTest, ATrainedUnitComesOutWestAndTakesTheRallyOrder)
{
	Define("DefineUnitType('unit-soldier', {Name = 'Soldier'})");
	CUnit &hall = Place("unit-hall", 10, 10);
	// A hall cannot walk, so the move is kept in NewOrder as the order for the units it will
	// train.
	CommandMove(hall, 3, 12, false);
	EXPECT_EQ(UnitActionMove, hall.NewOrder.Action);
	CommandTrain(hall, Type("unit-soldier"));
	const int cycles = TrainOne(hall);
	// One cycle to register, six of progress at 10 (the first grant comes with the
	// registration's cycle), then the five-cycle waits between looks.
	EXPECT_GE(cycles, 7);
	EXPECT_LE(cycles, 12);
	CUnit &soldier = *Trained();
	EXPECT_EQ(9, soldier.X) << "west of the hall";
	EXPECT_EQ(10, soldier.Y);
	EXPECT_EQ(UnitActionMove, soldier.CurrentAction());
	EXPECT_EQ(3, soldier.Orders[0]->X);
	EXPECT_EQ(12, soldier.Orders[0]->Y);
	EXPECT_EQ(UnitActionStill, hall.CurrentAction());
	EXPECT_FALSE(Consumes(hall));
	ASSERT_FALSE(Notices.empty());
	EXPECT_EQ("New Soldier ready", Notices.back());
}

// Rally is the order left with the hall, Given the one the trained unit is expected to start with.
// They differ where the trainee is unable to do what the rally asks.
struct RallyCase
{
	const char *Trainee;
	UnitAction Rally;
	UnitAction Given;
};

class RallyTest : public TrainingTest, public ::testing::WithParamInterface<RallyCase>
{
};

// A rally order the new unit cannot carry out becomes a walk to the rally goal.
TEST_P(RallyTest, TheRallyOrderFitsTheNewUnit)
{
	const RallyCase c = GetParam();
	Define("DefineUnitType('unit-bird', {Animations = 'anim-walk', HitPoints = 10, TileSize = {1, 1},"
	       "  NumDirections = 8, Type = 'fly'})");
	CUnit &hall = Place("unit-hall", 10, 10);
	// The goal has to suit the rally order: a neutral vent to harvest, an own wagon to board, or a
	// soldier of player 1 to attack.
	CUnit &goal = Place(c.Rally == UnitActionResource ? "unit-vent" : c.Rally == UnitActionBoard ? "unit-wagon" : "unit-soldier",
	                    20, 20, c.Rally == UnitActionAttack ? 1 : c.Rally == UnitActionResource ? PlayerNumNeutral : 0);
	// The old rally order gives back what it holds before it is overwritten. The new goal is then
	// stored with a reference of its own, as the order will release one later.
	ReleaseOrder(hall.NewOrder);
	hall.NewOrder.Reset(c.Rally);
	hall.NewOrder.Goal = AddUnitReference(goal);
	hall.NewOrder.Range = 1;
	// Counted after the hall's order has taken its reference, so the one more expected at the end
	// belongs to the trained unit.
	const uint32_t refs = goal.Refs;
	// Without a cost the training is finished in a single cycle and needs no grant.
	Type(c.Trainee).Costs[EnergyCost] = 0;
	CommandTrain(hall, Type(c.Trainee));
	RunCycles(1);
	// The unit is looked up by type and field, because in the attack case the goal is a soldier
	// too.
	CUnit *unit = UnitAt(c.Trainee, 9, 10);
	ASSERT_NE(nullptr, unit);
	EXPECT_EQ(c.Given, unit->CurrentAction());
	EXPECT_EQ(&goal, unit->Orders[0]->Goal);
	EXPECT_EQ(refs + 1, goal.Refs) << "the copy holds a reference of its own";
}

// The worker harvests but does not attack, the soldier attacks but does not harvest, and the
// flying bird cannot board the wagon. Each of these gaps has a row that ends in a move.
INSTANTIATE_TEST_SUITE_P(Production, RallyTest, ::testing::Values(
	RallyCase{"unit-worker", UnitActionResource, UnitActionResource},
	RallyCase{"unit-soldier", UnitActionResource, UnitActionMove},
	RallyCase{"unit-soldier", UnitActionAttack, UnitActionAttack},
	RallyCase{"unit-worker", UnitActionAttack, UnitActionMove},
	RallyCase{"unit-soldier", UnitActionBoard, UnitActionBoard},
	RallyCase{"unit-bird", UnitActionBoard, UnitActionMove}));

TEST_F(TrainingTest, AtTheUnitLimitTrainingKeepsItsProgressRetriesAndStopsPaying)
{
	CUnit &hall = Place("unit-hall", 10, 10);
	Players[0].StoredResources[EnergyCost] = 3000;
	CommandTrain(hall, Type("unit-soldier"));
	// The limit is lowered after the order is given, so it is met when the finished soldier should
	// come out.
	Players[0].UnitLimit = 0;
	for (int i = 0; i < 20; ++i) {
		if (Consumes(hall)) {
			Grant(hall, 10);
		}
		RunCycles(1);
		// The players take their turn as well, so a hall that still consumed could draw on the
		// stock and the comparison below would show it.
		PlayersEachCycle();
	}
	EXPECT_EQ(nullptr, Trained());
	// The progress stays at the full cost of 2 * 30 = 60. It neither runs on nor starts again, so
	// the soldier is not paid for twice.
	EXPECT_EQ(60, hall.Data.Train.Ticks) << "finished and waiting";
	EXPECT_FALSE(Consumes(hall)) << "no consumption while it waits";
	const int stock = Players[0].StoredResources[EnergyCost];
	Notices.clear();
	for (int i = 0; i < 12; ++i) {
		RunCycles(1);
		PlayersEachCycle();
	}
	EXPECT_EQ(stock, Players[0].StoredResources[EnergyCost]) << "the stock does not drain";
	EXPECT_EQ(2u, Notices.size()) << "a look after each wait of five cycles";

	Players[0].UnitLimit = 10;
	// Six cycles cover a wait of five and the look after it. Nothing is granted here, since the
	// soldier is already paid for.
	ASSERT_NE(-1, RunUntil(6, [&] { return Trained() != nullptr; }));
	EXPECT_EQ(UnitActionStill, hall.CurrentAction());
}

TEST_F(TrainingTest, QueuedTrainingGoesOnWithTheNextOrder)
{
	CUnit &hall = Place("unit-hall", 10, 10);
	CommandTrain(hall, Type("unit-soldier"));
	CommandTrain(hall, Type("unit-worker"));
	ASSERT_NE(-1, TrainOne(hall));
	// The finished order is still at the front at this point. The flag lets the hall go on to the
	// queued one in its next turn, hence the single cycle run below.
	EXPECT_EQ(1, hall.OrderFlush);
	RunCycles(1);
	EXPECT_EQ(UnitActionTrain, hall.CurrentAction());
	EXPECT_EQ(&Type("unit-worker"), hall.Orders[0]->Type);
	EXPECT_TRUE(Consumes(hall));
}

struct RepairCase
{
	int Cost;       // shown energy of the goal's type
	int HitPoints;  // its maximum
	int Gained;     // in the first cycle at rate 10
	int Kept;       // progress carried over
};

class RepairFiguresTest : public ProductionTest, public ::testing::WithParamInterface<RepairCase>
{
};

// Cost 3000 internal (100 shown) for 1000 hit points is 3 a point: rate 10 gives 3 points
// and keeps 1. A goal cheaper than its hit points still costs 1 a point.
TEST_P(RepairFiguresTest, RepairTurnsTheRateIntoHitPoints)
{
	const RepairCase c = GetParam();
	Define("DefineUnitType('unit-forge', {EnergyValue = " + std::to_string(c.Cost) + ", HitPoints = "
	       + std::to_string(c.HitPoints) + "})");
	CUnit &forge = Place("unit-forge", 7, 5);
	// Far enough below the maximum that the gain of one cycle is not cut short by it.
	forge.Variable[VarHitPoints].Value = 10;
	CUnit &worker = Place("unit-worker", 6, 5);
	CommandRepair(worker, -1, -1, &forge, true);
	ASSERT_NE(-1, RunUntil(5, [&] { return worker.SubAction == 20; }));
	EXPECT_TRUE(Consumes(worker));
	Grant(worker, 10);
	RunCycles(1);
	EXPECT_EQ(10 + c.Gained, HitPoints(forge));
	EXPECT_EQ(c.Kept, worker.Data.Repair.Progress);
}

// A point is gained while the progress is greater than its price, so a remainder stays. At a price
// of 3, 10 gives 3 points and keeps 1; at 1 it gives 9 and keeps 1. The last row costs 20 * 30 /
// 60 = 10 a point, and a progress of exactly 10 buys nothing yet.
INSTANTIATE_TEST_SUITE_P(Production, RepairFiguresTest, ::testing::Values(
	RepairCase{100, 1000, 3, 1}, RepairCase{10, 1000, 9, 1}, RepairCase{20, 60, 0, 10}));

TEST_F(ProductionTest, ARepairEndsAtFullHealthAndGoesBackToTheSavedOrder)
{
	CUnit &forge = Place("unit-forge", 7, 5);
	// Five points are missing, and one cycle at rate 30 pays for more than that, so the result
	// also shows that the health stops at the maximum.
	forge.Variable[VarHitPoints].Value = 595;
	CUnit &worker = Place("unit-worker", 6, 5);
	CommandRepair(worker, -1, -1, &forge, true);
	worker.SavedOrder.Reset(UnitActionMove);
	worker.SavedOrder.X = 1;
	worker.SavedOrder.Y = 1;
	// Taken while the repair order still holds its reference to the forge, which explains the one
	// less at the end.
	const uint32_t refs = forge.Refs;
	ASSERT_NE(-1, RunUntil(50, [&] {
		if (Consumes(worker)) {
			Grant(worker, 30);
		}
		return worker.CurrentAction() != UnitActionRepair;
	}));
	EXPECT_EQ(600, HitPoints(forge));
	EXPECT_EQ(UnitActionMove, worker.CurrentAction());
	EXPECT_EQ(1, worker.Orders[0]->X);
	// The saved order is cleared once it has been taken over, or the worker would go back to it a
	// second time.
	EXPECT_EQ(UnitActionStill, worker.SavedOrder.Action);
	EXPECT_FALSE(Consumes(worker));
	EXPECT_EQ(refs - 1, forge.Refs);
}

struct YieldCase
{
	const char *Owner;   // of the source: "own", "ally", "enemy", "neutral"
	// The harvester's player gets half the rate from an own or allied source, 4 from an enemy's
	// and all 10 from a neutral one.
	int Magma;           // production per cycle of a harvester with a magma rate of 10
};

class HarvestYieldTest : public ProductionTest, public ::testing::WithParamInterface<YieldCase>
{
};

TEST_P(HarvestYieldTest, ASourceYieldsByWhoOwnsIt)
{
	const YieldCase c = GetParam();
	const std::string owner = c.Owner;
	// The neutral case matches none of the branches below and keeps this value.
	int player = PlayerNumNeutral;
	if (owner == "own") {
		player = 0;
	} else if (owner == "ally") {
		player = 1;
		// Enemy and Allied are bit masks with one bit for each player, so 1u << 1 stands for
		// player 1. Players 0 and 1 start as enemies, which is why the enemy case changes nothing
		// here.
		Players[0].Enemy = 0;
		Players[0].Allied = 1u << 1;
	} else if (owner == "enemy") {
		player = 1;
	}
	CUnit &source = Place("unit-store", 7, 5, player);
	CUnit &worker = Place("unit-worker", 6, 5);
	CommandResource(worker, source, true);
	RunCycles(1);
	EXPECT_EQ(c.Magma, Players[0].ProductionRate[MagmaCost]);
	EXPECT_EQ(0, Players[0].ProductionRate[EnergyCost]);
	EXPECT_EQ(100 * 30 - 10, source.ResourcesHeld[MagmaCost]) << "the source loses the whole rate";
	if (player != PlayerNumNeutral) {
		// A player's source wears down with what it loses: 2990 of 3000 is 99 of 100.
		EXPECT_EQ(99, HitPoints(source));
	}

	// Stopping takes the share back.
	CommandStop(worker);
	RunCycles(1);
	EXPECT_EQ(0, Players[0].ProductionRate[MagmaCost]);
}

INSTANTIATE_TEST_SUITE_P(Production, HarvestYieldTest, ::testing::Values(
	YieldCase{"own", 5}, YieldCase{"ally", 5}, YieldCase{"enemy", 4}, YieldCase{"neutral", 10}));

TEST_F(ProductionTest, AnExhaustedSourceDiesAndTheHarvesterMovesOnToTheNearestOne)
{
	CUnit &first = Place("unit-vent", 7, 5, PlayerNumNeutral);
	CUnit &second = Place("unit-vent", 12, 5, PlayerNumNeutral);
	first.ResourcesHeld[MagmaCost] = 25;  // two full draws and a last partial one
	CUnit &worker = Place("unit-worker", 6, 5);
	CommandResource(worker, first, true);
	// Three draws of 10, 10 and 5 empty the vent, and the fourth cycle shows that it does not fall
	// below 0.
	RunCycles(4);
	EXPECT_EQ(0, first.ResourcesHeld[MagmaCost]) << "the last draw takes what is left, not more";
	ASSERT_NE(-1, RunUntil(5, [&] { return first.Destroyed || first.CurrentAction() == UnitActionDie; }));
	EXPECT_EQ(UnitActionResource, worker.CurrentAction());
	// No new command was given: the worker keeps its resource order and finds the other vent by
	// itself.
	EXPECT_EQ(&second, worker.Orders[0]->Goal);
	// SubAction 60 is the state in which the worker harvests, after the walk to the second vent.
	// The rate is back at 10 from then on.
	ASSERT_NE(-1, RunUntil(200, [&] { return worker.SubAction == 60; }));
	EXPECT_EQ(10, Players[0].ProductionRate[MagmaCost]);
}

TEST_F(ProductionTest, AHarvesterGivesUpOnWhatCannotBeHarvested)
{
	CUnit &hall = Place("unit-hall", 7, 5);
	CUnit &worker = Place("unit-worker", 6, 5);
	CommandResource(worker, hall, true);
	// Read after the command, so it includes the order's reference to the hall. Giving up has to
	// return it even though nothing was harvested.
	const uint32_t refs = hall.Refs;
	RunCycles(2);
	EXPECT_EQ(UnitActionStill, worker.CurrentAction());
	EXPECT_EQ(refs - 1, hall.Refs);
}

TEST_F(ProductionTest, OrderUnitGivesTheWorkOrdersFromAScript)
{
	CUnit &worker = Place("unit-worker", 5, 5);
	CUnit &vent = Place("unit-vent", 8, 5, PlayerNumNeutral);
	CUnit &wagon = Place("unit-wagon", 5, 9);
	CUnit &soldier = Place("unit-soldier", 6, 9);
	CUnit &hall = Place("unit-hall", 12, 12);
	// The first rectangle picks the units and the second the target; here the vent lies in the
	// target's area. No cycle runs between the calls, so each new order is found at the back of
	// its unit's queue.
	Eval("OrderUnit(0, 'unit-worker', {5, 5}, {8, 5, 9, 6}, 'harvest')");
	EXPECT_EQ(UnitActionResource, worker.Orders.back()->Action);
	EXPECT_EQ(&vent, worker.Orders.back()->Goal);
	Eval("OrderUnit(0, 'unit-soldier', {6, 9}, {5, 9}, 'board')");
	EXPECT_EQ(UnitActionBoard, soldier.Orders.back()->Action);
	EXPECT_EQ(&wagon, soldier.Orders.back()->Goal);
	Eval("OrderUnit(0, 'unit-wagon', {5, 9}, {1, 9, 3, 9}, 'unload')");
	EXPECT_EQ(UnitActionUnload, wagon.Orders.back()->Action);
	// Unloading aims at the middle of the target, (1 + 3) / 2 = 2, while the build order below
	// takes its top left corner.
	EXPECT_EQ(2, wagon.Orders.back()->X);
	Eval("OrderUnit(0, 'unit-worker', {5, 5}, {1, 1, 3, 3}, 'build', 'unit-forge')");
	EXPECT_EQ(UnitActionBuild, worker.Orders.back()->Action);
	EXPECT_EQ(&Type("unit-forge"), worker.Orders.back()->Type);
	EXPECT_EQ(1, worker.Orders.back()->X) << "the building's top left at the target's";
	Eval("OrderUnit(0, 'unit-hall', {12, 12}, {12, 12}, 'train', 'unit-soldier')");
	EXPECT_EQ(UnitActionTrain, hall.Orders.back()->Action);
	EXPECT_EQ(&Type("unit-soldier"), hall.Orders.back()->Type);
	// The spell has to exist before an order can name it, and its range of 4 ends up in the order.
	Eval("DefineSpell('spell-a', 'target', 'position', 'range', 4)");
	Eval("OrderUnit(0, 'unit-worker', {5, 5}, {10, 10}, 'cast-spell', 'spell-a')");
	EXPECT_EQ(UnitActionSpellCast, worker.Orders.back()->Action);
	EXPECT_EQ(10, worker.Orders.back()->X);
	EXPECT_EQ(4, worker.Orders.back()->Range);

	// Training needs a unit type as a further argument, and a name that is not defined is reported
	// with the name in the message.
	EXPECT_EQ("incorrect argument", Fail("OrderUnit(0, 'unit-hall', {12, 12}, {12, 12}, 'train')"));
	EXPECT_EQ("Unknown unit type: unit-none", Fail("OrderUnit(0, 'unit-hall', {12, 12}, {12, 12}, 'train', 'unit-none')"));
	EXPECT_EQ("Unknown spell type: spell-b", Fail("OrderUnit(0, 'unit-worker', {5, 5}, {9, 9}, 'cast-spell', 'spell-b')"));
	// Spells are kept outside the fixture's units, so the one defined here is removed to keep it
	// from the tests that follow.
	CleanSpells();
}

} // namespace
