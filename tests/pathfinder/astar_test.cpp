// The path search: exact step sequences (ties, detours, goal rectangles, range bands, map
// edges), its failures, the costs of units and unexplored fields, the stored path and its
// re-planning, the reachability tests, the settings and the shared search matrix.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pathfinder/pathfinder_fixture.h"
#include "tarvenoth/util.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"

namespace {

class AStarTest : public PathWorldTest
{
};

struct PathCase {
	const char *Name;
	std::vector<std::string> Rows;
	const char *Type;
	int StartX, StartY;
	int GoalX, GoalY, GoalW, GoalH;
	int MinRange, MaxRange;
	int Result;
	const char *Steps;
};

std::ostream &operator<<(std::ostream &os, const PathCase &c)
{
	return os << c.Name;
}

// Paths are part of the game's state on every peer: the same search must walk the same
// fields everywhere, so the tie rules of the open set show in these sequences.
const PathCase PathCases[] = {
	{"TiesOnOpenGround", Drawn({}), "unit-walker", 1, 1, 5, 3, 1, 1, 0, 0, 4, "SE SE E E"},
	{"TiesTowardsSouth", Drawn({}), "unit-walker", 1, 1, 4, 6, 1, 1, 0, 0, 5, "SE SE SE S S"},
	{"TiesTowardsWest", Drawn({}), "unit-walker", 10, 10, 6, 13, 1, 1, 0, 0, 4, "SW SW SW W"},
	{"DetourAroundAWall",
	 Drawn({"........", "...#....", "...#....", "...#....", "...#....", "........"}),
	 "unit-walker", 1, 2, 6, 2, 1, 1, 0, 0, 5, "NE NE SE SE E"},
	{"NextToATwoByTwoGoal",
	 Drawn({"..........", "..........", "..........", "....##....", "....##...."}),
	 "unit-walker", 0, 7, 4, 3, 2, 2, 0, 1, 3, "NE NE NE"},
	{"TwoByTwoUnitNextToTwoByTwoGoal",
	 Drawn({"..........", "..........", "..........", "....##....", "....##...."}),
	 "unit-big", 0, 6, 4, 3, 2, 2, 0, 1, 3, "NE NE SE"},
	{"IntoARangeBand", Drawn({}), "unit-walker", 7, 0, 7, 9, 1, 1, 2, 4, 5, "S S S S S"},
	// Too near for the minimum range: the unit steps away rather than onto the goal.
	{"AwayFromANeighbourBelowMinimumRange", Drawn({}), "unit-walker", 8, 8, 7, 7, 1, 1, 2, 4, 1, "NE"},
	// The goal area of a goal in the top left corner reaches past the map's edges.
	{"RangeAroundTheTopLeftCorner", Drawn({}), "unit-walker", 6, 6, 0, 0, 1, 1, 0, 2, 4, "NW NW NW NW"},
	{"OntoTheTopLeftCorner", Drawn({}), "unit-walker", 5, 3, 0, 0, 1, 1, 0, 0, 5, "NW NW NW W W"},
	{"OntoTheLastColumn", Drawn({}), "unit-walker", 28, 5, 31, 5, 1, 1, 0, 0, 3, "E E E"},
	{"OntoAWalledIsland",
	 Drawn({"..........", "..........", "......#####", "......#...#", "......#...#", "......#####"}),
	 "unit-walker", 1, 1, 8, 3, 1, 1, 0, 0, PathUnreachable, ""},
	{"AlreadyInRange", Drawn({}), "unit-walker", 3, 3, 5, 5, 1, 1, 0, 2, PathAlreadyThere, ""},
	{"InsideAGoalRectangle", Drawn({}), "unit-walker", 5, 5, 4, 4, 3, 3, 0, 0, PathAlreadyThere, ""},
};

class AStarPathTest : public PathWorldTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(AStarPathTest, FindsExactlyThisPath)
{
	const PathCase &c = GetParam();
	Terrain(c.Rows);
	CUnit &unit = Place(c.Type, c.StartX, c.StartY);
	std::string steps;
	EXPECT_EQ(c.Result, Find(unit, c.GoalX, c.GoalY, c.GoalW, c.GoalH, c.MinRange, c.MaxRange, &steps));
	EXPECT_EQ(c.Steps, steps);
}

INSTANTIATE_TEST_SUITE_P(Maps, AStarPathTest, ::testing::ValuesIn(PathCases),
                         [](const ::testing::TestParamInfo<PathCase> &info) { return info.param.Name; });

TEST_F(AStarTest, AStepOntoANeighbourFieldNeedsNoSearch)
{
	CUnit &unit = Place("unit-walker", 5, 5);
	const uint64_t expanded = AStarStats.Expanded;
	std::string steps;
	EXPECT_EQ(1, Find(unit, 6, 4, 1, 1, 0, 0, &steps));
	EXPECT_EQ("NE", steps);
	EXPECT_EQ(expanded, AStarStats.Expanded);
	// A standing unit on the goal field makes it unreachable.
	Place("unit-walker", 6, 4);
	EXPECT_EQ(PathUnreachable, Find(unit, 6, 4, 1, 1, 0, 0));
}

TEST_F(AStarTest, TheNeighbourStepIsPricedForTheUnitThatAsks)
{
	// The boat's search prices the land field (6, 5) as impassable for it; the walker's
	// step there right after must not reuse that price.
	Terrain(Drawn({".......~~", ".......~~", ".......~~", ".......~~", ".......~~", ".......~~"}));
	CUnit &boat = Place("unit-boat", 7, 5);
	CUnit &walker = Place("unit-walker", 5, 5);
	EXPECT_EQ(PathUnreachable, Find(boat, 6, 5, 1, 1, 0, 0));
	std::string steps;
	EXPECT_EQ(1, Find(walker, 6, 5, 1, 1, 0, 0, &steps));
	EXPECT_EQ("E", steps);
}

TEST_F(AStarTest, RangesBeyondTheMapsWidthOnATallMap)
{
	// A 16 x 64 map: ranges up to the map's height and more reach far past its width.
	OpenTerrain(16, 64);
	CUnit &unit = Place("unit-walker", 14, 60);
	std::string steps;
	ASSERT_EQ(34, Find(unit, 15, 63, 1, 1, 40, 70, &steps));
	EXPECT_EQ("NE N N N N N N N N N N N N N N N N N N NW NW NW NW NW NW NW NW NW NW NW NW NW NW NW", steps);
	// It ends 39 away (the fill points of the inner outline belong to the goal area).
	EXPECT_EQ(PathAlreadyThere, AStarFindPath(0, 26, 15, 63, 1, 1, 1, 1, 40, 70, nullptr, 0, unit));
	EXPECT_EQ(PathUnreachable, Find(unit, 15, 63, 1, 1, 100, 200));
	EXPECT_EQ(PathAlreadyThere, Find(unit, 15, 63, 1, 1, 0, 268435455));
}

TEST_F(AStarTest, AFullOpenSetEndsTheSearchWithItsMessage)
{
	// A 16 x 16 map holds 31 open entries: too few for a search across its middle.
	OpenTerrain(16, 16);
	CUnit &unit = Place("unit-walker", 8, 8);
	testing::internal::CaptureStderr();
	EXPECT_EQ(PathOpenSetFull, Find(unit, 15, 15, 1, 1, 0, 0));
	EXPECT_EQ("A* internal error: raise Open Set Max Size (current value 32)\n",
	          testing::internal::GetCapturedStderr());
	// The walking order takes it for an unreachable goal.
	OrderMove(unit, 15, 15);
	testing::internal::CaptureStderr();
	EXPECT_EQ(PathUnreachable, NewPath(unit));
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(PathUnreachable, unit.Data.Move.Length);
}

// A wall with two doors: the near one at (4, 1), the far one at (4, 5).
const std::vector<std::string> TwoDoors =
	Drawn({"....#....", ".........", "....#....", "....#....", "....#....", "........."});

TEST_F(AStarTest, UnitsInTheWayBlockOrCostByWhetherTheyMove)
{
	Terrain(TwoDoors);
	CUnit &unit = Place("unit-walker", 2, 1);
	CUnit &other = Place("unit-walker", 4, 1);
	const std::string detour = "SE S S SE NE NE N N";
	std::string steps;
	// A standing unit closes the near door.
	EXPECT_EQ(8, Find(unit, 6, 1, 1, 1, 0, 0, &steps));
	EXPECT_EQ(detour, steps);
	// A moving one costs AStarMovingUnitCrossingCost: through it is cheaper than round.
	other.Moving = 1;
	EXPECT_EQ(4, Find(unit, 6, 1, 1, 1, 0, 0, &steps));
	EXPECT_EQ("E E E E", steps);
	SetAStarMovingUnitCrossingCost(40);
	EXPECT_EQ(8, Find(unit, 6, 1, 1, 1, 0, 0, &steps));
	EXPECT_EQ(detour, steps);
	// A goal field that a standing unit holds cannot be reached at all.
	other.Moving = 0;
	EXPECT_EQ(PathUnreachable, Find(unit, 4, 1, 1, 1, 0, 0));
}

TEST_F(AStarTest, UnexploredFieldsCostExtraAndHideTheirObstacles)
{
	Terrain(TwoDoors);
	CUnit &unit = Place("unit-walker", 2, 3);
	for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
		Map.Fields[i].Visible[0] = 0;
	}
	// Nothing of the wall is known: the plan goes straight through it.
	std::string steps;
	EXPECT_EQ(4, Find(unit, 6, 3, 1, 1, 0, 0, &steps));
	EXPECT_EQ("E E E E", steps);
	EXPECT_EQ(8 + GetAStarUnknownTerrainCost(), UnitMoveCost(4, 3, unit));
	SetAStarUnknownTerrainCost(0);
	EXPECT_EQ(8, UnitMoveCost(4, 3, unit));
	// Knowing unseen terrain shows the wall; so does exploring it.
	AStarKnowUnseenTerrain = true;
	EXPECT_EQ(-1, UnitMoveCost(4, 3, unit));
	EXPECT_EQ(4, Find(unit, 6, 3, 1, 1, 0, 0, &steps));
	EXPECT_EQ("NE NE SE SE", steps);  // through the near door
	AStarKnowUnseenTerrain = false;
	Map.Field(4, 3)->Visible[0] = 1;
	EXPECT_EQ(-1, UnitMoveCost(4, 3, unit));
}

TEST_F(AStarTest, APartnersExploredFieldsCountOnlyWhenVisionIsSharedBothWays)
{
	Terrain(TwoDoors);
	CUnit &unit = Place("unit-walker", 2, 3);
	for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
		Map.Fields[i].Visible[0] = 0;
		Map.Fields[i].Visible[1] = 1;  // player 1 has explored the whole map
	}
	struct Case
	{
		bool OwnerShares;   // player 0 shares its vision with player 1
		bool PartnerShares; // and player 1 with player 0
		int WallCost;
		const char *Steps;
	};
	const Case cases[] = {
		{false, false, 8 + GetAStarUnknownTerrainCost(), "E E E E"},
		{true, false, 8 + GetAStarUnknownTerrainCost(), "E E E E"},
		{false, true, 8 + GetAStarUnknownTerrainCost(), "E E E E"},
		{true, true, -1, "NE NE SE SE"},
	};
	for (const Case &c : cases) {
		Players[0].SharedVision = c.OwnerShares ? 1u << 1 : 0;
		Players[1].SharedVision = c.PartnerShares ? 1u << 0 : 0;
		EXPECT_EQ(c.WallCost, UnitMoveCost(4, 3, unit)) << c.OwnerShares << c.PartnerShares;
		// The search reads the partners once and prices every field by them.
		std::string steps;
		EXPECT_EQ(4, Find(unit, 6, 3, 1, 1, 0, 0, &steps));
		EXPECT_EQ(c.Steps, steps) << c.OwnerShares << c.PartnerShares;
	}
	Players[0].SharedVision = Players[1].SharedVision = 0;
}

TEST_F(AStarTest, MoveCostOfFieldsAndFootprints)
{
	Terrain(Drawn({"........", "...#....", "........"}));
	CUnit &walker = Place("unit-walker", 0, 0);
	CUnit &big = Place("unit-big", 5, 0);
	EXPECT_EQ(0, UnitMoveCost(0, 0, walker));   // its own field
	EXPECT_EQ(8, UnitMoveCost(1, 0, walker));
	EXPECT_EQ(-1, UnitMoveCost(3, 1, walker));  // blocked terrain
	EXPECT_EQ(-1, UnitMoveCost(5, 0, walker));  // the big unit stands there
	// A footprint sums its fields; its own footprint does not stand in its way.
	EXPECT_EQ(32, UnitMoveCost(6, 1, big));
	EXPECT_EQ(-1, UnitMoveCost(2, 0, big));     // over the block at (3, 1)
	EXPECT_EQ(-1, UnitMoveCost(31, 0, big));    // sticking out of the map
}

TEST_F(AStarTest, ReachabilityTests)
{
	Terrain(Drawn({"..........", "..........", "......#####", "......#...#", "......#...#", "......#####"}));
	CUnit &unit = Place("unit-walker", 1, 1);
	CUnit &castaway = Place("unit-walker", 8, 3, 1);
	CUnit &near = Place("unit-walker", 3, 1, 1);
	EXPECT_EQ(1, PlaceReachable(unit, 2, 2, 1, 1, 0, 1));   // in range already
	EXPECT_EQ(5, PlaceReachable(unit, 6, 1, 1, 1, 0, 0));
	EXPECT_EQ(0, PlaceReachable(unit, 8, 4, 1, 1, 0, 0));
	EXPECT_EQ(0, UnitReachable(unit, castaway, 1));
	EXPECT_EQ(1, UnitReachable(unit, near, 2));
	EXPECT_NE(0, UnitReachable(unit, near, 1));
	// A big unit standing where it is can be asked too: its own footprint is no obstacle.
	CUnit &big = Place("unit-big", 20, 20);
	EXPECT_EQ(5, PlaceReachable(big, 26, 20, 1, 1, 0, 1));
}

TEST_F(AStarTest, AStoredPathOfTwentyEightStepsIsPlannedAgainWhenUsedUp)
{
	CUnit &unit = Place("unit-walker", 0, 15);
	OrderMove(unit, 31, 15);
	const uint64_t searches = AStarStats.Searches;
	std::vector<int> plannedAt;
	int dx;
	int dy;
	for (int step = 0; step < 40; ++step) {
		const uint64_t before = AStarStats.Searches;
		const int result = NextPathElement(unit, &dx, &dy);
		if (AStarStats.Searches != before) {
			plannedAt.push_back(step);
		}
		if (result == PathAlreadyThere) {
			break;
		}
		ASSERT_GT(result, 0) << step;
		EXPECT_EQ(1, dx);
		EXPECT_EQ(0, dy);
		MoveUnitToTile(unit, unit.X + dx, unit.Y + dy);
	}
	EXPECT_EQ(31, unit.X);
	// 31 steps: 28 stored, then the last 3 from a second plan; the third search finds the
	// unit there.
	EXPECT_EQ((std::vector<int>{0, 28, 31}), plannedAt);
	EXPECT_EQ(searches + 3, AStarStats.Searches);
}

TEST_F(AStarTest, ARefusedStepIsTriedAgainThenPlannedAnew)
{
	CUnit &unit = Place("unit-walker", 2, 5);
	OrderMove(unit, 8, 5);
	int dx;
	int dy;
	ASSERT_EQ(6, NextPathElement(unit, &dx, &dy));
	MoveUnitToTile(unit, 3, 5);
	// Someone stops on the next field of the path.
	Place("unit-walker", 4, 5, 1);
	const uint64_t searches = AStarStats.Searches;
	EXPECT_EQ(0, NextPathElement(unit, &dx, &dy));
	EXPECT_EQ(3, unit.X);
	EXPECT_EQ(10, unit.Data.Move.Fast);
	EXPECT_EQ(5, unit.Data.Move.Length);  // the step is kept for another try
	// Refused again: the rest of the path is dropped, and planned anew from where the
	// unit stands, round the one in the way.
	EXPECT_EQ(0, NextPathElement(unit, &dx, &dy));
	EXPECT_EQ(9, unit.Data.Move.Fast);
	EXPECT_EQ(0, unit.Data.Move.Length);
	EXPECT_EQ(searches, AStarStats.Searches);
	int steps = 0;
	for (int result; (result = NextPathElement(unit, &dx, &dy)) != PathAlreadyThere; ++steps) {
		ASSERT_GT(result, 0);
		MoveUnitToTile(unit, unit.X + dx, unit.Y + dy);
		ASSERT_LT(steps, 10);
	}
	EXPECT_EQ(8, unit.X);
	EXPECT_EQ(5, unit.Y);
	EXPECT_EQ(5, steps);
	EXPECT_EQ(0, unit.Data.Move.Fast);
}

TEST_F(AStarTest, AStepRefusedByAWalkingUnitKeepsThePath)
{
	CUnit &unit = Place("unit-walker", 2, 5);
	OrderMove(unit, 8, 5);
	int dx;
	int dy;
	ASSERT_EQ(6, NextPathElement(unit, &dx, &dy));
	MoveUnitToTile(unit, 3, 5);
	CUnit &walker = Place("unit-walker", 4, 5, 1);
	walker.Moving = 1;  // in the middle of a step through the field
	const uint64_t searches = AStarStats.Searches;
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(0, NextPathElement(unit, &dx, &dy));
		EXPECT_EQ(5, unit.Data.Move.Length);
	}
	MoveUnitToTile(walker, 4, 9);
	EXPECT_EQ(5, NextPathElement(unit, &dx, &dy));
	EXPECT_EQ(1, dx);
	EXPECT_EQ(0, dy);
	EXPECT_EQ(searches, AStarStats.Searches);
}

TEST_F(AStarTest, AnOrderToAFieldTooFarRightOrDownIsMovedOntoTheMap)
{
	CUnit &big = Place("unit-big", 10, 10);
	OrderMove(big, 31, 40);
	ASSERT_GT(NewPath(big), 0);
	EXPECT_EQ(30, big.Orders[0]->X);
	EXPECT_EQ(30, big.Orders[0]->Y);
}

// Generation stamps instead of cleared tables, an open set that moves the shorter side and
// the look at the goal's side: none may change a single step. Every search on warm tables
// must give what the same search gives on fresh ones, with either way of moving the open
// set, and what it gives without the look.
TEST_F(AStarTest, WarmTablesBothOpenSetLayoutsAndTheGoalSideLookGiveTheSamePaths)
{
	std::mt19937 random(20240611);
	for (int round = 0; round < 6; ++round) {
		std::vector<std::string> rows(32, std::string(32, '.'));
		for (std::string &row : rows) {
			for (char &c : row) {
				if (random() % 100 < 22) {
					c = '#';
				}
			}
		}
		Terrain(rows);
		std::vector<CUnit *> units;
		for (int i = 0; i < 6; ++i) {
			int x;
			int y;
			do {
				x = int(random() % 31);
				y = int(random() % 31);
			} while (rows[y][x] == '#' || rows[y][x + 1] == '#' || rows[y + 1][x] == '#'
			         || rows[y + 1][x + 1] == '#' || UnitOnTile(x, y, -1) || UnitOnTile(x + 1, y, -1)
			         || UnitOnTile(x, y + 1, -1) || UnitOnTile(x + 1, y + 1, -1));
			units.push_back(&Place(i % 3 == 2 ? "unit-big" : "unit-walker", x, y));
		}
		for (int query = 0; query < 40; ++query) {
			CUnit &unit = *units[random() % units.size()];
			const int gx = int(random() % 32) - 1;
			const int gy = int(random() % 32) - 1;
			const int gw = int(random() % 3);
			const int gh = int(random() % 3);
			const int minrange = random() % 4 == 0 ? int(random() % 4) : 0;
			const int maxrange = minrange + int(random() % 5);
			std::string warm;
			std::string onesided;
			std::string fresh;
			std::string unlooked;
			testing::internal::CaptureStderr();
			const int a = Find(unit, gx, gy, gw, gh, minrange, maxrange, &warm);
			AStarOpenSetOneSided = true;
			const int b = Find(unit, gx, gy, gw, gh, minrange, maxrange, &onesided);
			AStarOpenSetOneSided = false;
			InitPathfinder();
			const int c = Find(unit, gx, gy, gw, gh, minrange, maxrange, &fresh);
			AStarGoalSideCheck = false;
			const int d = Find(unit, gx, gy, gw, gh, minrange, maxrange, &unlooked);
			AStarGoalSideCheck = true;
			testing::internal::GetCapturedStderr();
			ASSERT_EQ(a, c) << round << "/" << query;
			ASSERT_EQ(b, c) << round << "/" << query;
			// A full open set without the look may be an unreachable goal with it.
			ASSERT_EQ(d == PathOpenSetFull ? PathUnreachable : d, c == PathOpenSetFull ? PathUnreachable : c)
				<< round << "/" << query;
			ASSERT_EQ(fresh, warm) << round << "/" << query;
			ASSERT_EQ(fresh, onesided) << round << "/" << query;
			ASSERT_EQ(fresh, unlooked) << round << "/" << query;
			// Leave the tables dirty for the next query.
			Find(*units[random() % units.size()], int(random() % 32), int(random() % 32), 1, 1, 0, 0);
		}
	}
}

// On open ground fields mirrored about the goal share their whole key, so nearly every
// entry meets equal ones: the place each takes decides the path.
TEST_F(AStarTest, OnOpenGroundWithManyEqualKeysBothOpenSetLayoutsGiveTheSamePaths)
{
	OpenTerrain(64, 64);
	std::vector<CUnit *> units;
	for (int i = 0; i < 12; ++i) {
		units.push_back(&Place(i % 4 == 3 ? "unit-big" : "unit-walker", (i * 23) % 60, (i * 37) % 60));
	}
	struct Goal
	{
		int X, Y, W, H, MinRange, MaxRange;
	};
	const Goal goals[] = {
		{32, 32, 1, 1, 0, 0}, {32, 32, 2, 2, 0, 3}, {10, 50, 1, 1, 2, 4},
		{63, 0, 1, 1, 0, 1},  {0, 63, 3, 1, 0, 0},  {40, 20, 1, 1, 0, 12},
	};
	for (const Goal &g : goals) {
		for (CUnit *unit : units) {
			std::string searched;
			std::string plain;
			const int a = Find(*unit, g.X, g.Y, g.W, g.H, g.MinRange, g.MaxRange, &searched);
			AStarOpenSetOneSided = true;
			const int b = Find(*unit, g.X, g.Y, g.W, g.H, g.MinRange, g.MaxRange, &plain);
			AStarOpenSetOneSided = false;
			ASSERT_EQ(b, a) << g.X << "," << g.Y << " from " << unit->X << "," << unit->Y;
			ASSERT_EQ(plain, searched) << g.X << "," << g.Y << " from " << unit->X << "," << unit->Y;
		}
	}
}

// A goal walled in by terrain and a standing unit: the search gives up after a glance at
// the goal's side instead of visiting the whole map, and a way in through a walking unit,
// a gap between two corners or a door too narrow for a large unit is judged as the full
// search judges it.
TEST_F(AStarTest, AGoalClosedOffFromTheStartIsFoundUnreachableWithoutVisitingTheMap)
{
	// Two rooms of 5 x 5 inner fields: at (60..64, 60..64) with a door at (62, 59), and at
	// (20..24, 60..64) entered only diagonally through its open top left corner (19, 59).
	std::vector<std::string> rows(96, std::string(96, '.'));
	for (const int left : {59, 19}) {
		for (int i = 0; i <= 6; ++i) {
			rows[59][left + i] = rows[65][left + i] = rows[59 + i][left] = rows[59 + i][left + 6] = '#';
		}
	}
	rows[59][62] = '.';
	rows[59][19] = '.';
	Terrain(rows);
	CUnit &walker = Place("unit-walker", 5, 5);
	CUnit &big = Place("unit-big", 5, 20);
	CUnit &guard = Place("unit-walker", 62, 59);
	struct Case {
		const char *Name;
		CUnit *Unit;
		int GoalX;
		int GuardMoving;
		int Result;  // PathUnreachable, or a path is found
	};
	const Case cases[] = {
		{"the door held by a standing unit", &walker, 62, 0, PathUnreachable},
		{"the door held by a walking unit", &walker, 62, 1, 0},
		{"a door too narrow for a large unit", &big, 62, 1, PathUnreachable},
		{"a way in between two corners", &walker, 22, 0, 0},
	};
	for (const Case &c : cases) {
		guard.Moving = c.GuardMoving;
		std::string looked;
		std::string full;
		const uint64_t before = AStarStats.Expanded;
		const int result = Find(*c.Unit, c.GoalX, 62, 1, 1, 0, 0, &looked);
		const uint64_t withLook = AStarStats.Expanded - before;
		AStarGoalSideCheck = false;
		const int fullResult = Find(*c.Unit, c.GoalX, 62, 1, 1, 0, 0, &full);
		const uint64_t withoutLook = AStarStats.Expanded - before - withLook;
		AStarGoalSideCheck = true;
		EXPECT_EQ(fullResult, result) << c.Name;
		EXPECT_EQ(full, looked) << c.Name;
		if (c.Result == PathUnreachable) {
			EXPECT_EQ(PathUnreachable, result) << c.Name;
			// The full search visits nearly all of the map's 9,000 fields.
			EXPECT_GT(withoutLook, 8000u) << c.Name;
			EXPECT_LT(withLook * 4, withoutLook) << c.Name;
		} else {
			EXPECT_GT(result, 50) << c.Name;
		}
	}
}

TEST_F(AStarTest, TheSearchMatrixFramesTheMap)
{
	OpenTerrain(5, 3);
	unsigned char *matrix = ResetSearchMatrix();
	ASSERT_NE(nullptr, matrix);
	const int size = (3 + 3) * (5 + 2) + 2;
	int fields = 0;
	for (int i = 0; i < size; ++i) {
		fields += matrix[i] == 0;
		EXPECT_TRUE(matrix[i] == 0 || matrix[i] == 98) << i;
	}
	EXPECT_EQ(15, fields);
	for (int y = 0; y < 3; ++y) {
		for (int x = 0; x < 5; ++x) {
			EXPECT_EQ(0, matrix[SearchMatrixIndex(x, y, 5)]);
			matrix[SearchMatrixIndex(x, y, 5)] = 1;  // a search marks it
		}
	}
	EXPECT_EQ(98, matrix[SearchMatrixIndex(-1, 0, 5)]);
	EXPECT_EQ(98, matrix[SearchMatrixIndex(5, 2, 5)]);
	EXPECT_EQ(98, matrix[SearchMatrixIndex(0, -1, 5)]);
	EXPECT_EQ(98, matrix[SearchMatrixIndex(4, 3, 5)]);
	// Handing it out again clears the marks.
	matrix = ResetSearchMatrix();
	EXPECT_EQ(0, matrix[SearchMatrixIndex(2, 1, 5)]);
}

struct SettingCase {
	const char *Statement;
	const char *Message;
	const char *Variable;
	const char *Value;  // null: the value from before the statement stays
};

std::ostream &operator<<(std::ostream &os, const SettingCase &c)
{
	return os << c.Statement;
}

class AStarSettingsTest : public PathWorldTest, public ::testing::WithParamInterface<SettingCase>
{
};

TEST_P(AStarSettingsTest, ScriptsSetThemWithinTheirLimits)
{
	const SettingCase &c = GetParam();
	const std::string read = std::string("return tostring(") + c.Variable + ")";
	const std::string before = Eval(read);
	testing::internal::CaptureStderr();
	Eval(c.Statement);
	EXPECT_EQ(c.Message, testing::internal::GetCapturedStderr());
	EXPECT_EQ(c.Value ? c.Value : before, Eval(read));
}

INSTANTIATE_TEST_SUITE_P(
	Settings, AStarSettingsTest,
	::testing::Values(
		SettingCase{"AStarMovingUnitCrossingCost = 3", "AStarMovingUnitCrossingCost must be greater than 3\n",
		            "AStarMovingUnitCrossingCost", nullptr},
		SettingCase{"AStarMovingUnitCrossingCost = 8", "", "AStarMovingUnitCrossingCost", "8"},
		SettingCase{"AStarFixedUnitCrossingCost = 2", "AStarFixedUnitCrossingCost must be greater than 3\n",
		            "AStarFixedUnitCrossingCost", nullptr},
		SettingCase{"AStarFixedUnitCrossingCost = 4", "", "AStarFixedUnitCrossingCost", "4"},
		SettingCase{"AStarUnknownTerrainCost = -5", "AStarUnknownTerrainCost must be non-negative\n",
		            "AStarUnknownTerrainCost", nullptr},
		SettingCase{"AStarUnknownTerrainCost = 0", "", "AStarUnknownTerrainCost", "0"},
		SettingCase{"AStarKnowUnseenTerrain = true", "", "AStarKnowUnseenTerrain", "true"}));

} // namespace
