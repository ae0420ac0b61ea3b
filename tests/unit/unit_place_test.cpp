// Units on the map: placing, removing and moving with the field flags, the cache and
// the sight kept consistent, containers, dropping out on a spiral, and the fog memory.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "map/fog.h"
#include "ui/ui_hooks.h"
#include "unit/unit.h"
#include "unit/unit_place.h"
#include "unit_invariants.h"

namespace {

// The tests place, move, lift and drop units and call ExpectUnitInvariants after the steps, with a
// label that tells which step broke the map, the cache or the sight. A unit is made and put on the
// map by Place, lifted or put into a container by RemoveUnit, and brought back by PlaceUnit or
// DropOutOnSide; ReleaseUnit then gives up its record. FogMemoryTest builds on this fixture and
// starts with a building that was seen and then lost from sight.
class UnitPlaceTest : public UnitWorldTest
{
};

TEST_F(UnitPlaceTest, PlaceMoveAndRemoveKeepTheMapConsistent)
{
	// The first three values are width, height and sight range, as the check of CurrentSightRange
	// against 4 shows; the sixth makes a type a building.
	CUnitType &soldier = MakeType({1, 1, 4});
	CUnitType &hall = MakeType({2, 2, 3, 0, 0, true});
	CUnit &a = Place(soldier, 0, 3, 3);
	ExpectUnitInvariants("placed a");
	CUnit &b = Place(hall, 1, 10, 10);
	ExpectUnitInvariants("placed hall");
	EXPECT_EQ(a.CurrentSightRange, 4);
	EXPECT_FALSE(a.Removed);
	// Eight diagonal steps lead from (3, 3) to (11, 11). The last two fields, (10, 10) and (11,
	// 11), are covered by the hall as well: MoveUnitToTile does not refuse an occupied field, and
	// the flags must still be right there.
	for (int step = 0; step < 8; ++step) {
		MoveUnitToTile(a, a.X + 1, a.Y + 1);
		ExpectUnitInvariants("step " + std::to_string(step));
	}
	EXPECT_EQ(a.X, 11);
	EXPECT_TRUE(IsUnitVisible(b, Players[0])) << "the soldier stands next to the hall";
	RemoveUnit(b, nullptr);
	ExpectUnitInvariants("removed hall");
	RemoveUnit(b, nullptr); // twice is harmless
	ExpectUnitInvariants("removed twice");
	// Removing did not release the record, so the same unit can be placed again elsewhere.
	PlaceUnit(b, 20, 20);
	ExpectUnitInvariants("placed again");
}

TEST_F(UnitPlaceTest, LiftingOneUnitKeepsTheFlagsOfAnotherOnTheField)
{
	CUnitType &soldier = MakeType({1, 1, 1});
	CUnit &a = Place(soldier, 0, 5, 5);
	CUnit &b = Place(soldier, 1, 5, 5);
	// Both soldiers share (5, 5), but the field has only one flag for ground units. Lifting one
	// must therefore check who is still there before it clears the flag.
	RemoveUnit(a, nullptr);
	EXPECT_TRUE(Map.Field(5, 5)->Flags & MapFieldGroundUnit);
	ExpectUnitInvariants();
	MoveUnitToTile(b, 6, 5);
	// The last ground unit has left the field, so now the flag has to go.
	EXPECT_FALSE(Map.Field(5, 5)->Flags & MapFieldGroundUnit);
	ExpectUnitInvariants();
}

TEST_F(UnitPlaceTest, PassengersSeeFromTheTransporterAndFollowIt)
{
	CUnitType &boat = MakeType({2, 2, 2, 0, 0, false, false, true});
	CUnitType &scout = MakeType({1, 1, 6, 3});
	CUnit &transporter = Place(boat, 0, 8, 8);
	CUnit &p1 = Place(scout, 0, 1, 1);
	CUnit &p2 = Place(scout, 0, 1, 2);
	ASSERT_TRUE(CanTransport(transporter, p1));
	// With a container as second argument, RemoveUnit takes the unit off the map and links it into
	// that container.
	RemoveUnit(p1, &transporter);
	ExpectUnitInvariants("first aboard");
	RemoveUnit(p2, &transporter);
	ExpectUnitInvariants("second aboard");
	EXPECT_EQ(transporter.UnitInside, &p2) << "the newest passenger heads the ring";
	EXPECT_EQ(p2.NextContained, &p1);
	// The scout's own sight range is 6, but aboard it sees only as far as the boat, 2.
	EXPECT_EQ(p1.CurrentSightRange, 2);
	// This was the field of p1, and p2 stood next to it with a radar of its own, so the count is
	// checked only after both are aboard.
	EXPECT_EQ(MapRadarCount(0, 1, 1), 0) << "no radar from inside a container";

	// Passengers have no place of their own on the map; their coordinates must move along with the
	// boat.
	MoveUnitToTile(transporter, 9, 8);
	EXPECT_EQ(p1.X, 9);
	EXPECT_EQ(p2.X, 9);
	ExpectUnitInvariants("moved with passengers");

	// PlaceUnit also takes the unit out of its container, so the count inside falls from 2 to 1
	// and the scout's own sight range of 6 applies again.
	PlaceUnit(p1, 15, 15);
	EXPECT_EQ(p1.CurrentSightRange, 6);
	EXPECT_GT(MapRadarCount(0, 15, 15), 0) << "its radar is back";
	EXPECT_EQ(transporter.InsideCount, 1);
	ExpectUnitInvariants("one placed again");
}

TEST_F(UnitPlaceTest, BoardingRules)
{
	CUnitType &boat = MakeType({2, 2, 2, 0, 0, false, false, true});
	CUnitType &robot = MakeType({1, 1, 1, 0, 0, false, false, false, false});
	CUnitType &man = MakeType({1, 1, 1});
	CUnit &transporter = Place(boat, 0, 8, 8);
	CUnit &own = Place(man, 0, 1, 1);
	CUnit &foreign = Place(man, 1, 2, 1);
	CUnit &machine = Place(robot, 0, 3, 1);
	// The accepted case comes first, so that each refusal below can be put down to the one thing
	// that differs from it.
	EXPECT_TRUE(CanTransport(transporter, own));
	EXPECT_FALSE(CanTransport(transporter, foreign)) << "another team";
	EXPECT_FALSE(CanTransport(transporter, machine)) << "not organic";
	EXPECT_FALSE(CanTransport(transporter, transporter));
	// The count is set by hand, without boarding anyone: the rule compares BoardCount with
	// MaxOnBoard.
	transporter.BoardCount = boat.MaxOnBoard;
	EXPECT_FALSE(CanTransport(transporter, own)) << "full";
}

// The spiral around a 2 x 2 container at (10, 10) for heading 0.
const std::pair<int, int> Spiral[] = {
	{11, 9}, {10, 9}, {9, 9}, {9, 10}, {9, 11}, {9, 12}, {10, 12}, {11, 12},
	{12, 12}, {12, 11}, {12, 10}, {12, 9}, {12, 8}, {11, 8}, {10, 8}, {9, 8},
};

// Try k blocks the first k fields of the spiral, so the unit must land on entry k: (11, 9) with
// nothing blocked, (9, 8) with fifteen fields blocked. The first twelve entries are the ring that
// touches the container; from (12, 8) on the walk is in the next ring.
TEST_F(UnitPlaceTest, DropOutWalksTheSpiralInOrder)
{
	CUnitType &hall = MakeType({2, 2, 1, 0, 0, true});
	CUnitType &man = MakeType({1, 1, 1});
	CUnit &building = Place(hall, 0, 10, 10);
	for (size_t k = 0; k < sizeof(Spiral) / sizeof(Spiral[0]); ++k) {
		for (size_t i = 0; i < k; ++i) {
			Map.Field(Spiral[i].first, Spiral[i].second)->Flags |= MapFieldBlock;
		}
		CUnit *unit = &Place(man, 0, 0, 0);
		RemoveUnit(*unit, &building);
		ExpectUnitInvariants("inside, try " + std::to_string(k));
		ASSERT_TRUE(DropOutOnSide(*unit, 0, 2, 2));
		EXPECT_EQ(std::make_pair(unit->X, unit->Y), Spiral[k]) << "try " << k;
		ExpectUnitInvariants("dropped, try " + std::to_string(k));
		// Unit and blocks are taken away again, so that the next try starts from the same map.
		RemoveUnit(*unit, nullptr);
		ReleaseUnit(*unit);
		for (size_t i = 0; i < k; ++i) {
			Map.Field(Spiral[i].first, Spiral[i].second)->Flags &= ~MapFieldBlock;
		}
	}
}

TEST_F(UnitPlaceTest, DropOutStartsOnTheHeadingsSide)
{
	CUnitType &man = MakeType({1, 1, 0});
	CUnitType &hall = MakeType({2, 2, 0, 0, 0, true});
	Place(hall, 0, 10, 10);
	struct Case {
		int Heading, X, Y;
	} cases[] = {{0, 11, 9}, {255, 11, 9}, {32, 12, 11}, {96, 10, 12}, {159, 10, 12}, {160, 9, 10}, {224, 9, 10}};
	for (const Case &c : cases) {
		CUnit *unit = MakeUnit(man, &Players[0]);
		// This unit is in no container. Its position is set by hand to the container's upper left
		// field, from which the spiral starts together with the size 2 x 2.
		unit->X = 10;
		unit->Y = 10;
		ASSERT_TRUE(DropOutOnSide(*unit, c.Heading, 2, 2));
		EXPECT_EQ(unit->X, c.X) << "heading " << c.Heading;
		EXPECT_EQ(unit->Y, c.Y) << "heading " << c.Heading;
		RemoveUnit(*unit, nullptr);
		ReleaseUnit(*unit);
	}
	ExpectUnitInvariants();
}

TEST_F(UnitPlaceTest, DropOutEndsOnAMapWithoutRoom)
{
	// A smaller map replaces the fixture's before anything stands on it.
	CreateWorld(6, 5);
	CUnitType &hall = MakeType({2, 2, 2, 0, 0, true, false, true});
	CUnitType &man = MakeType({1, 1, 1});
	CUnit &building = Place(hall, 0, 2, 2);
	CUnit &unit = Place(man, 0, 0, 0);
	RemoveUnit(unit, &building);
	// With every field blocked the search can only succeed by mistake or never end; it has to give
	// up and return false.
	for (int i = 0; i < 6 * 5; ++i) {
		Map.Fields[i].Flags |= MapFieldBlock;
	}
	EXPECT_FALSE(DropOutOnSide(unit, 0, 2, 2));
	EXPECT_EQ(unit.Container, &building) << "the unit stays inside";
	ExpectUnitInvariants("no room");
	// One corner is free again. The hall covers rows 2 and 3 of a map whose last row is 4, so the
	// second ring already runs off the map, and the search must go on past such fields to find the
	// corner.
	Map.Field(5, 4)->Flags &= ~MapFieldBlock;
	EXPECT_TRUE(DropOutOnSide(unit, 0, 2, 2));
	EXPECT_EQ(unit.X, 5);
	EXPECT_EQ(unit.Y, 4);
	ExpectUnitInvariants("the last corner");
}

TEST_F(UnitPlaceTest, RemovingClearsCursorAndSelection)
{
	CUnitType &man = MakeType({1, 1, 1});
	CUnit &unit = Place(man, 0, 4, 4);
	unit.Selected = 1;
	unit.TeamSelected = 1;
	// The pointer under the cursor is a plain global, so lifting the unit must clear it along with
	// both kinds of selection.
	UnitUnderCursor = &unit;
	RemoveUnit(unit, nullptr);
	EXPECT_FALSE(unit.Selected);
	EXPECT_EQ(unit.TeamSelected, 0u);
	EXPECT_EQ(UnitUnderCursor, nullptr);
}

TEST_F(UnitPlaceTest, MapAreaAndNearestTile)
{
	CUnitType &hall = MakeType({3, 2, 0, 0, 0, true});
	CUnit &unit = Place(hall, 0, 10, 10);
	int x, y, ex, ey;
	// Each coordinate is brought into the unit's area separately: 0 becomes the left column 10,
	// and 30 becomes the lower row 11.
	NearestTileOfUnit(unit, 0, 30, &x, &y);
	EXPECT_EQ(x, 10);
	EXPECT_EQ(y, 11);
	GetUnitMapArea(unit, &x, &y, &ex, &ey);
	// The end fields are inclusive: 10 + 3 - 1 = 12 and 10 + 2 - 1 = 11.
	EXPECT_EQ(std::vector<int>({x, y, ex, ey}), std::vector<int>({10, 10, 12, 11}));
	unit.IX = -3;
	unit.IY = 5;
	GetUnitMapArea(unit, &x, &y, &ex, &ey);
	// The negative IX adds a column on the left, 9, and the positive IY a row below, 12. The
	// opposite edges stay, so the area covers the old and the new fields.
	EXPECT_EQ(std::vector<int>({x, y, ex, ey}), std::vector<int>({9, 10, 12, 12}));
}

// Player 0 (a person, the local player) remembers an enemy building it saw; the
// building is destroyed and released while under the fog.
class FogMemoryTest : public UnitPlaceTest
{
protected:
	// The watcher sees 3 fields far and starts 2 columns from the tower, so the tower is seen
	// once. The move to (5, 5) then takes it out of sight, and each test begins in that state.
	void SetUp() override
	{
		UnitPlaceTest::SetUp();
		Players[1].Type = PlayerPerson;
		Players[1].Team = 1;
		tower = &MakeType({2, 2, 1, 0, 0, true, true});
		scout = &MakeType({1, 1, 3});
		building = &Place(*tower, 1, 20, 20);
		watcher = &Place(*scout, 0, 18, 20);
		ExpectUnitInvariants("seen");
		EXPECT_TRUE(IsUnitVisible(*building, Players[0]));
		MoveUnitToTile(*watcher, 5, 5);
		ExpectUnitInvariants("under fog");
	}

	CUnitType *tower = nullptr;
	CUnitType *scout = nullptr;
	CUnit *building = nullptr;
	CUnit *watcher = nullptr;
};

TEST_F(FogMemoryTest, RememberedBuildingIsKeptAndCopiedForTheLocalPlayer)
{
	EXPECT_FALSE(IsUnitVisible(*building, Players[0]));
	// The other reference is the unit's own, which it holds from the start.
	EXPECT_EQ(building->Refs, 2u) << "one reference for the person player that remembers it";
	EXPECT_EQ(building->Seen.X, 20);
	EXPECT_EQ(building->Seen.Type, tower);
	EXPECT_TRUE(IsUnitVisibleAsGoal(*building, Players[0]));
	EXPECT_TRUE(IsUnitVisibleOnMinimap(*building));
	// From (18, 21) the tower is in sight again, so there is nothing left to remember.
	MoveUnitToTile(*watcher, 18, 21);
	EXPECT_EQ(building->Refs, 1u) << "seen again: the reference is given back";
	ExpectUnitInvariants();
}

TEST_F(FogMemoryTest, BuildingDestroyedUnderFogIsLetGoWhenItsFieldIsSeen)
{
	RemoveUnit(*building, nullptr);
	// A reference is still held by the player who remembers the tower. The release therefore only
	// marks it as destroyed, and its type stays readable.
	ReleaseUnit(*building);
	EXPECT_TRUE(building->Destroyed);
	EXPECT_EQ(building->Type, tower) << "kept while remembered";
	EXPECT_TRUE(IsUnitVisibleAsGoal(*building, Players[0])) << "the player does not know yet";
	ExpectUnitInvariants("destroyed under fog");

	// The watcher returns along row 20. At x = 17 the tower's left column, 20, is 3 fields away,
	// the watcher's sight range; the invariants are checked after every step around that moment.
	for (int x = 6; x <= 18; ++x) {
		MoveUnitToTile(*watcher, x, 20);
		ExpectUnitInvariants("walking back " + std::to_string(x));
	}
	EXPECT_EQ(building->Type, nullptr) << "released once the field was seen";
	// Only the watcher is left, and the copy kept for the local player is gone as well.
	EXPECT_EQ(NumUnits, 1);
	EXPECT_TRUE(FogGhosts.empty());
}

TEST_F(UnitPlaceTest, TwoIdenticalRunsGiveIdenticalState)
{
	CUnitType &man = MakeType({1, 1, 4, 2, 1});
	CUnitType &boat = MakeType({2, 2, 3, 0, 0, false, false, true});
	// Plays a fixed scenario of walking, boarding and dropping out, and returns its outcome as a
	// flat list of numbers. It contains nothing random, so any difference between two runs comes
	// from state left behind or from an order that is not fixed.
	auto run = [&]() {
		std::vector<int> state;
		CUnit &transporter = Place(boat, 0, 12, 12);
		std::vector<CUnit *> men;
		for (int i = 0; i < 12; ++i) {
			// Owner and place follow from the index alone: man 5 belongs to player 2 and stands at
			// (35 % 30, 55 % 30) = (5, 25).
			men.push_back(&Place(man, i % 3, (i * 7) % 30, (i * 11) % 30));
		}
		for (int cycle = 0; cycle < 40; ++cycle) {
			GameCycle = static_cast<uint32_t>(cycle);
			CUnit &u = *men[cycle % men.size()];
			// Nothing else in this scenario removes a man, so a removed one is inside the
			// transporter.
			if (u.Removed) {
				DropOutOnSide(u, cycle * 37, 2, 2);
			} else if (cycle % 5 == 0 && CanTransport(transporter, u)) {
				RemoveUnit(u, &transporter);
			} else {
				// The remainder keeps the walk on the map: from column 29 in cycle 2 it goes to 32
				// % 30 = 2.
				const int nx = (u.X + 1 + cycle % 3) % 30;
				MoveUnitToTile(u, nx, u.Y);
			}
		}
		for (int i = 0; i < NumUnits; ++i) {
			const CUnit &u = *Units[i];
			state.insert(state.end(), {u.Slot, u.X, u.Y, static_cast<int>(u.Removed), u.Direction, u.VisCount[0],
			                           u.VisCount[1], u.VisCount[2], static_cast<int>(u.Refs)});
		}
		for (int i = 0; i < 32 * 32; ++i) {
			for (int p = 0; p < 3; ++p) {
				state.push_back(Map.Fields[i].Visible[p]);
				state.push_back(Map.Fields[i].Radar[p]);
				state.push_back(Map.Fields[i].RadarJammer[p]);
			}
			state.push_back(Map.Fields[i].Flags);
		}
		ExpectUnitInvariants("end of run");
		// Units, their slots and the map are set up anew, so the second run starts from the same
		// empty world.
		CleanUnits();
		InitUnits();
		CreateWorld(32, 32);
		return state;
	};
	const std::vector<int> first = run();
	EXPECT_EQ(first, run());
}

} // namespace
