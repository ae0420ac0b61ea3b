// Boarding, unloading and dying: units walk to a transporter and board it, a transporter
// takes them to a coast or puts them out where it stands, and a dying unit goes through its
// corpse types before it is released.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "orders/action_transport.h"
#include "orders/commands.h"
#include "orders/production_fixture.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"

namespace {

using Field = std::pair<int, int>;

class TransportTest : public ProductionTest
{
protected:
	// Terrain as rows: '.' land, '~' water, 'c' coast (no land: ships go there, land units
	// do not), '#' rock.
	void Shore(const std::vector<std::string> &rows)
	{
		std::vector<std::string> drawn = Drawn(rows);
		Terrain(drawn);
		for (int y = 0; y < int(drawn.size()); ++y) {
			for (int x = 0; x < int(drawn[y].size()); ++x) {
				if (drawn[y][x] == 'c') {
					Map.Field(x, y)->Flags = MapFieldCoast | 3;
				}
			}
		}
	}

	// Puts the unit on board without walking (from a free corner of the map).
	void Board(CUnit &unit, CUnit &transporter)
	{
		if (unit.Removed) {
			PlaceUnit(unit, 31, 31);
		}
		RemoveUnit(unit, &transporter);
		++transporter.BoardCount;
		unit.Boarded = 1;
	}
};

TEST_F(TransportTest, FreeFieldsAroundAPointAreTakenRingByRingInTheirOrder)
{
	// Each field found is blocked in turn, which gives the whole order of the two rings.
	const std::vector<Field> expected = {
		{9, 10}, {9, 11}, {10, 11}, {11, 11}, {11, 10}, {11, 9}, {10, 9}, {9, 9},
		{8, 9}, {8, 10}, {8, 11}, {8, 12}, {9, 12}, {10, 12}, {11, 12}, {12, 12},
		{12, 11}, {12, 10}, {12, 9}, {12, 8}, {11, 8}, {10, 8}, {9, 8}, {8, 8}};
	std::vector<Field> found;
	int x;
	int y;
	while (FindFreeFieldAround(10, 10, LandDropMask, &x, &y) && found.size() < 30) {
		found.emplace_back(x, y);
		Map.Field(x, y)->Flags |= MapFieldBlock;
	}
	EXPECT_EQ(expected, found);
	EXPECT_EQ(0u, Map.Field(10, 10)->Flags & MapFieldBlock) << "the centre is never taken";

	// Off the map's corner only the fields on the map count.
	ASSERT_TRUE(FindFreeFieldAround(0, 0, LandDropMask, &x, &y));
	EXPECT_EQ(Field(0, 1), Field(x, y));
}

TEST_F(TransportTest, ACoastDropFieldIsTheNearestCoastWithLandBesideIt)
{
	Shore({"..cc~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
	       "..cc~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
	       "~ccc~~~~~~~~~~~~~~~~~~~~~~~~~~~~"});
	int x;
	int y;
	ASSERT_TRUE(FindCoastDropField(3, 1, &x, &y));
	EXPECT_EQ(Field(3, 1), Field(x, y)) << "a coast with land around it is taken itself";
	ASSERT_TRUE(FindCoastDropField(12, 1, &x, &y));
	EXPECT_EQ(3, x) << "nine rings out";
	EXPECT_FALSE(FindCoastDropField(30, 1, &x, &y)) << "beyond twenty rings";
	Place("unit-soldier", 3, 1);
	ASSERT_TRUE(FindCoastDropField(3, 1, &x, &y));
	EXPECT_NE(Field(3, 1), Field(x, y)) << "a coast with a unit on it is not free";
}

TEST_F(TransportTest, ABoardingUnitWalksToTheTransporterAndForgetsItsQueue)
{
	CUnit &wagon = Place("unit-wagon", 10, 5);
	CUnit &worker = Place("unit-worker", 4, 5);
	CommandBoard(worker, wagon, true);
	CommandMove(worker, 20, 20, false);
	const uint32_t refs = wagon.Refs;
	ASSERT_NE(-1, RunUntil(200, [&] { return worker.Removed; }));
	EXPECT_EQ(&wagon, worker.Container);
	EXPECT_TRUE(worker.Boarded);
	EXPECT_EQ(1, wagon.BoardCount);
	EXPECT_EQ(1, worker.OrderCount) << "a person's unit on board keeps no further orders";
	EXPECT_EQ(UnitActionStill, worker.CurrentAction());
	EXPECT_EQ(refs - 1, wagon.Refs);
}

TEST_F(TransportTest, AFullTransporterLeavesTheBoarderWaitingBesideIt)
{
	CUnit &wagon = Place("unit-wagon", 10, 5);
	CUnit &a = Make("unit-worker");
	CUnit &b = Make("unit-worker");
	Board(a, wagon);
	Board(b, wagon);
	CUnit &third = Place("unit-worker", 11, 5);
	CommandBoard(third, wagon, true);
	RunCycles(40);
	EXPECT_FALSE(third.Removed);
	EXPECT_EQ(UnitActionBoard, third.CurrentAction());
	EXPECT_EQ(201, third.SubAction) << "waiting next to it";

	// Room again: it goes aboard at its next look (every six cycles).
	CommandUnload(wagon, wagon.X, wagon.Y, &a, true);
	RunCycles(1);
	EXPECT_FALSE(a.Removed);
	EXPECT_NE(-1, RunUntil(12, [&] { return third.Removed; }));
	EXPECT_EQ(2, wagon.BoardCount);
}

TEST_F(TransportTest, AShipFarFromTheShoreSailsToACoastAndPutsItsPassengersAshore)
{
	Shore({"....c~~~~~~~~~~~~",
	       "....c~~~~~~~~~~~~",
	       "....c~~~~~~~~~~~~",
	       "....c~~~~~~~~~~~~",
	       "....c~~~~~~~~~~~~"});
	CUnit &ship = Place("unit-ship", 12, 2);
	CUnit &a = Make("unit-soldier");
	CUnit &b = Make("unit-worker");
	Board(a, ship);
	Board(b, ship);
	CommandUnload(ship, 12, 2, nullptr, true);
	ASSERT_NE(-1, RunUntil(300, [&] { return ship.CurrentAction() == UnitActionStill && ship.OrderCount == 1; }));
	EXPECT_EQ(4, ship.X) << "at the coast";
	EXPECT_EQ(0, ship.BoardCount);
	for (CUnit *unit : {&a, &b}) {
		EXPECT_FALSE(unit->Removed);
		EXPECT_FALSE(unit->Boarded);
		EXPECT_NE(0u, Map.Field(unit->X, unit->Y)->Flags & MapFieldLand) << "ashore";
	}
}

TEST_F(TransportTest, ABuildingPutsOutWhoFitsAndKeepsTryingForTheRest)
{
	// Room for two around the tower: the other fields of both rings are rock.
	std::vector<std::string> rows(32, std::string(32, '.'));
	for (int y = 8; y <= 12; ++y) {
		for (int x = 8; x <= 12; ++x) {
			rows[y][x] = '#';
		}
	}
	rows[10][10] = '.';
	rows[10][9] = '.';
	rows[12][12] = '.';
	Terrain(rows);
	CUnit &tower = Place("unit-tower", 10, 10);
	std::vector<CUnit *> passengers;
	for (int i = 0; i < 3; ++i) {
		passengers.push_back(&Make("unit-worker"));
		Board(*passengers.back(), tower);
	}
	CommandUnload(tower, -1, -1, nullptr, true);
	RunCycles(1);
	EXPECT_EQ(1, tower.BoardCount);
	EXPECT_EQ(UnitActionUnload, tower.CurrentAction()) << "the one left waits for room";
	EXPECT_EQ(10, tower.Orders[0]->X);

	// Room for it: out at the next try.
	Map.Field(11, 10)->Flags &= ~MapFieldBlock;
	RunCycles(12);
	EXPECT_EQ(0, tower.BoardCount);
	EXPECT_EQ(UnitActionStill, tower.CurrentAction());
}

// Unloading where the transporter stands, with no room around it: one more try in the
// same cycle, then a wait, never a try after try in one cycle.
TEST_F(TransportTest, ATransporterWithoutRoomAroundItTriesOnceMoreAndThenWaits)
{
	std::vector<std::string> rows(32, std::string(32, '.'));
	for (int y = 8; y <= 12; ++y) {
		for (int x = 8; x <= 12; ++x) {
			rows[y][x] = '#';
		}
	}
	rows[10][10] = '.';
	Terrain(rows);
	CUnit &wagon = Place("unit-wagon", 10, 10);
	CUnit &a = Make("unit-soldier");
	Board(a, wagon);
	CommandUnload(wagon, 10, 10, nullptr, true);
	RunCycles(1);
	EXPECT_TRUE(a.Removed);
	EXPECT_EQ(UnitActionUnload, wagon.CurrentAction());
	EXPECT_EQ(10, wagon.Wait);
	RunCycles(5);
	EXPECT_EQ(5, wagon.Wait);

	Map.Field(9, 9)->Flags &= ~MapFieldBlock;
	ASSERT_NE(-1, RunUntil(12, [&] { return !a.Removed; }));
	EXPECT_EQ(Field(9, 9), Field(a.X, a.Y));
	EXPECT_EQ(UnitActionStill, wagon.CurrentAction());
}

TEST_F(TransportTest, ADyingUnitGoesThroughItsCorpsesAndIsReleased)
{
	Define("DefineAnimations('anim-fall', {Death = {'unbreakable begin', 'frame 1', 'wait 3', 'unbreakable end', 'wait 1'}})"
	       "DefineUnitType('unit-bones', {Animations = 'anim-fall', TileSize = {2, 2}})"
	       "DefineUnitType('unit-ash', {TileSize = {1, 1}, Corpse = 'unit-bones'})"
	       "DefineUnitType('unit-victim', {Animations = 'anim-fall', HitPoints = 10, TileSize = {1, 1},"
	       "  Corpse = 'unit-ash'})");
	Type("unit-victim").CorpseType = &Type("unit-ash");
	Type("unit-ash").CorpseType = &Type("unit-bones");
	CUnit &victim = Place("unit-victim", 6, 6);
	LetUnitDie(victim);
	std::vector<std::string> stages;
	for (int i = 0; i < 30 && !victim.Destroyed; ++i) {
		RunCycles(1);
		if (!victim.Destroyed && (stages.empty() || stages.back() != victim.Type->Ident)) {
			stages.push_back(victim.Type->Ident);
		}
	}
	EXPECT_TRUE(victim.Destroyed);
	EXPECT_EQ((std::vector<std::string>{"unit-victim", "unit-ash", "unit-bones"}), stages);
	// The bones were two fields by two: none of those fields keeps the released unit.
	for (int y = 5; y < 9; ++y) {
		for (int x = 5; x < 9; ++x) {
			for (const CUnit *unit : UnitCache.FieldList(x, y)) {
				EXPECT_NE(&victim, unit) << x << "," << y;
			}
		}
	}

	// Without a death script or a corpse a unit is gone in the cycle it dies.
	CUnit &plain = Place("unit-worker", 3, 3);
	LetUnitDie(plain);
	RunCycles(1);
	EXPECT_TRUE(plain.Destroyed);
}

TEST_F(TransportTest, ACorpseChainThatComesRoundIsCut)
{
	Define("DefineUnitType('unit-ash', {TileSize = {1, 1}, HitPoints = 5})"
	       "DefineUnitType('unit-dust', {TileSize = {1, 1}, HitPoints = 5})");
	Type("unit-ash").CorpseType = &Type("unit-dust");
	Type("unit-dust").CorpseType = &Type("unit-ash");
	BreakCorpseCycles();
	EXPECT_EQ(&Type("unit-dust"), Type("unit-ash").CorpseType);
	EXPECT_EQ(nullptr, Type("unit-dust").CorpseType);

	CUnit &unit = Place("unit-ash", 4, 4);
	LetUnitDie(unit);
	RunCycles(3);
	EXPECT_TRUE(unit.Destroyed);
}

} // namespace
