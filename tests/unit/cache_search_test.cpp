// The unit cache (field lists, rectangle queries), map distances and the unit searches.

#include <vector>

#include "unit/cache_world_fixture.h"
#include "game/selection.h"
#include "unit/unit_find.h"

namespace {

using CacheTest = CacheWorldTest;

// Marks every field the first player has not seen as explored (and recounts what the
// players see of the units, as a map without fog shows explored fields).
void ExploreAll()
{
	for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
		if (Map.Fields[i].Visible[0] == 0) {
			Map.Fields[i].Visible[0] = 1;
		}
	}
	for (int i = 0; i < NumUnits; ++i) {
		UnitCountSeen(*Units[i]);
	}
}

std::vector<CUnit *> SelectRect(int x1, int y1, int x2, int y2, int max = UnitMax)
{
	std::vector<CUnit *> table(UnitMax);
	const int n = UnitCache.Select(x1, y1, x2, y2, table.data(), max);
	table.resize(n);
	return table;
}

TEST_F(CacheTest, FieldListsKeepInsertionOrderAndRemoveTakesTheFirstOccurrence)
{
	CUnitType &t = Type("unit-a");
	Ready();
	CUnit &a = Make(t, 0, 4, 4);
	CUnit &b = Make(t, 0, 4, 4);
	CUnit &c = Make(t, 1, 4, 4);
	Check();
	CUnit *table[4];
	ASSERT_EQ(3, UnitCache.Select(4, 4, table, 4));
	EXPECT_EQ(&a, table[0]);
	EXPECT_EQ(&b, table[1]);
	EXPECT_EQ(&c, table[2]);
	EXPECT_EQ(2, UnitCache.Select(4, 4, table, 2));  // bounded by the table

	RemoveUnit(b, nullptr);
	Check();
	ASSERT_EQ(2, UnitCache.Select(4, 4, table, 4));
	EXPECT_EQ(&a, table[0]);
	EXPECT_EQ(&c, table[1]);
	PlaceUnit(b, 4, 4);
	Check();
	ASSERT_EQ(3, UnitCache.Select(4, 4, table, 4));
	EXPECT_EQ(&b, table[2]);  // entered again at the end
}

TEST_F(CacheTest, RectangleQueries)
{
	CUnitType &t = Type("unit-a");
	Ready();
	CUnit &u55 = Make(t, 0, 5, 5);
	CUnit &u65 = Make(t, 0, 6, 5);
	CUnit &u75 = Make(t, 0, 7, 5);
	CUnit &u66 = Make(t, 0, 6, 6);
	CUnit &corner = Make(t, 0, 0, 0);
	CUnit &far = Make(t, 0, MapSide - 1, MapSide - 1);
	Check();

	struct Case {
		int x1, y1, x2, y2;
		std::vector<CUnit *> expected;
	};
	const Case cases[] = {
		{5, 5, 6, 6, {&u55}},                  // (x, y, x + 1, y + 1) is the single field
		{5, 5, 7, 5, {&u55, &u65, &u75}},      // inclusive bounds
		{5, 5, 7, 6, {&u55, &u65, &u66, &u75}}, // x in the outer loop
		{-5, -5, 0, 0, {&corner}},             // clamped below (shortcut on field (-5,-5) not taken)
		{-1, -1, 0, 0, {}},                    // single field off the map
		{MapSide, MapSide, MapSide + 1, MapSide + 1, {}},
		{-100000, 3, -99999, 4, {}},
		{MapSide - 1, MapSide - 1, MapSide + 40, MapSide + 40, {&far}},
		{7, 5, 5, 5, {}},                      // inverted rectangles hold nothing
		{6, 6, 6, 5, {}},
		{40, 40, 50, 50, {}},                  // wholly off the map
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.expected, SelectRect(c.x1, c.y1, c.x2, c.y2))
			<< c.x1 << "," << c.y1 << " .. " << c.x2 << "," << c.y2;
	}
	EXPECT_EQ(2u, SelectRect(5, 5, 7, 6, 2).size());
}

TEST_F(CacheTest, BigUnitIsTakenOnceEvenWithAHighSlotAndRevealersAreSkipped)
{
	CUnitType &big = Type("unit-big", 2, 2);
	CUnitType &eye = Type("unit-eye");
	eye.Revealer = true;
	Ready();
	// Burn slot numbers past 2047 so that the mark covers every slot, not just UnitMax.
	UnitSlotFree = 3000;
	CUnit &b = Make(big, 0, 10, 10);
	ASSERT_GE(b.Slot, 3000);
	CUnit &e = Make(eye, 0, 11, 11);
	Check();
	EXPECT_EQ(std::vector<CUnit *>{&b}, SelectRect(9, 9, 12, 12));
	EXPECT_EQ(std::vector<CUnit *>{&b}, SelectRect(10, 10, 11, 11));  // the shortcut: field (10, 10)
	// The shortcut takes the field unfiltered, revealers included.
	EXPECT_EQ((std::vector<CUnit *>{&b, &e}), SelectRect(11, 11, 12, 12));
	// Two queries in a row: the marks of the first do not hide units from the second.
	EXPECT_EQ(std::vector<CUnit *>{&b}, SelectRect(9, 9, 12, 12));
}

TEST(MapDistance, FieldsAndFootprints)
{
	EXPECT_EQ(5, MapDistance(0, 0, 3, 4));
	EXPECT_EQ(1, MapDistance(0, 0, 1, 1));  // truncated square root of 2
	EXPECT_EQ(0, MapDistance(7, 7, 7, 7));
	// Script coordinates far apart do not overflow.
	EXPECT_EQ(46340, MapDistance(-2000000000, 0, 2000000000, 0));

	CUnitType one;
	one.TileWidth = one.TileHeight = 1;
	CUnitType two;
	two.TileWidth = two.TileHeight = 2;
	EXPECT_EQ(1, MapDistanceBetweenTypes(one, 3, 3, one, 4, 3));  // neighbours
	EXPECT_EQ(0, MapDistanceBetweenTypes(one, 3, 3, one, 3, 3));  // same field
	EXPECT_EQ(5, MapDistanceBetweenTypes(one, 0, 0, one, 3, 4));
	EXPECT_EQ(0, MapDistanceBetweenTypes(two, 3, 3, one, 4, 4));  // overlapping
	EXPECT_EQ(1, MapDistanceBetweenTypes(two, 3, 3, one, 5, 3));  // touching the right edge
	EXPECT_EQ(1, MapDistanceBetweenTypes(one, 5, 3, two, 3, 3));  // and the other way round
	EXPECT_EQ(3, MapDistanceBetweenTypes(two, 3, 3, two, 7, 3));  // two fields between
	EXPECT_EQ(0, MapDistanceToType(4, 4, two, 3, 3));
	EXPECT_EQ(1, MapDistanceToType(5, 4, two, 3, 3));
	EXPECT_EQ(3, MapDistanceToType(0, 3, two, 3, 3));
}

TEST_F(CacheTest, CanTargetByKind)
{
	CUnitType &attacker = Type("unit-a");
	CUnitType &land = Type("unit-land");
	CUnitType &shore = Type("unit-shore");
	shore.ShoreBuilding = true;
	CUnitType &air = Type("unit-air");
	air.UnitType = UnitTypeFly;
	CUnitType &sea = Type("unit-sea");
	sea.UnitType = UnitTypeNaval;

	attacker.CanTarget = CanTargetSea;
	EXPECT_FALSE(CanTarget(attacker, land));
	EXPECT_TRUE(CanTarget(attacker, shore));  // a shore building is land and sea
	EXPECT_TRUE(CanTarget(attacker, sea));
	EXPECT_FALSE(CanTarget(attacker, air));
	attacker.CanTarget = CanTargetAir;
	EXPECT_TRUE(CanTarget(attacker, air));
	EXPECT_FALSE(CanTarget(attacker, sea));
}

TEST_F(CacheTest, PlainTargetChoiceFollowsTheCostOrder)
{
	CUnitType &soldier = Type("unit-soldier");
	soldier.MinAttackRange = 2;
	CUnitType &foe = Type("unit-foe");
	foe.CanTarget = 0;  // cannot strike back
	CUnitType &vip = Type("unit-vip");
	vip.CanTarget = 0;
	vip.Priority = 2;
	Ready();
	CUnit &me = Make(soldier, 0, 10, 10);
	ASSERT_EQ(5, me.Variable[VarAttackRange].Max);

	// Within the minimum range a unit is costed as out of range: the one at 4 wins.
	CUnit &near = Make(foe, 1, 11, 10);
	CUnit &inrange = Make(foe, 1, 14, 10);
	Check();
	EXPECT_EQ(&inrange, AttackTargetInDistance(me, 6));

	// Equal costs: the candidate found first (field order, x outer) wins.
	CUnit &twin = Make(foe, 1, 14, 11);
	EXPECT_EQ(&inrange, AttackTargetInDistance(me, 6));
	RemoveUnit(inrange, nullptr);
	EXPECT_EQ(&twin, AttackTargetInDistance(me, 6));
	PlaceUnit(inrange, 14, 10);

	// A higher priority outweighs the distance; own units are never chosen.
	Make(soldier, 0, 13, 10);
	CUnit &important = Make(vip, 1, 15, 12);
	EXPECT_EQ(&important, AttackTargetInDistance(me, 6));
	// Beyond the range nothing is found.
	EXPECT_EQ(nullptr, AttackTargetInDistance(me, 0));
	(void)near;

	// Huge priorities from scripts do not overflow the cost.
	vip.Priority = 100000;
	EXPECT_EQ(&important, AttackTargetInDistance(me, 6));
}

TEST_F(CacheTest, TargetThatStrikesBackAndReactRange)
{
	CUnitType &soldier = Type("unit-soldier");
	soldier.ReactRangePerson = 3;
	soldier.ReactRangeComputer = 7;
	CUnitType &harmless = Type("unit-harmless");
	harmless.CanTarget = 0;
	Ready();
	CUnit &me = Make(soldier, 0, 10, 10);
	CUnit &h = Make(harmless, 1, 12, 10);
	CUnit &fighter = Make(soldier, 1, 13, 10);
	// The one that can target the attacker costs 1048576 less.
	EXPECT_EQ(&fighter, AttackTargetInDistance(me, 6));
	EXPECT_EQ(&fighter, AttackTargetInReactRange(me));  // person range 3
	soldier.ReactRangePerson = 2;
	EXPECT_EQ(&h, AttackTargetInReactRange(me));

	CUnit &computer = Make(soldier, 1, 20, 10);
	CUnit &far = Make(harmless, 0, 26, 10);
	EXPECT_EQ(nullptr, AttackTargetInDistance(computer, 3));
	EXPECT_EQ(&far, AttackTargetInReactRange(computer));  // computer range 7
}

TEST_F(CacheTest, FindResourceSearchesExploredPassableFields)
{
	CUnitType &worker = Type("unit-worker");
	worker.Harvester = true;
	CUnitType &mine = Type("unit-mine", 2, 2);
	mine.CanHarvestFrom = true;
	mine.Building = true;
	Ready();
	CUnit &w = Make(worker, 0, 5, 5);
	CUnit &m = Make(mine, PlayerNumNeutral, 10, 5);
	m.ResourcesHeld[1] = 3000;
	ExploreAll();
	Check();

	EXPECT_EQ(&m, FindResource(w, 5, 5, 10, 1));
	EXPECT_EQ(&m, FindResource(w, 5, 5, 10, -1));
	EXPECT_EQ(nullptr, FindResource(w, 5, 5, 10, 0));  // holds no energy
	EXPECT_EQ(nullptr, FindResource(w, 5, 5, 4, 1));   // too few rings
	EXPECT_EQ(&m, FindResource(w, 5, 5, 5, 1));
	// Unexplored fields are not searched.
	for (int y = 0; y < MapSide; ++y) {
		Map.Field(9, y)->Visible[0] = 0;
	}
	EXPECT_EQ(nullptr, FindResource(w, 5, 5, 5, 1));
	ExploreAll();

	// A wall of blocked fields in between: no way round within the range.
	for (int y = 0; y < MapSide; ++y) {
		Map.Field(7, y)->Flags |= MapFieldBlock;
	}
	EXPECT_EQ(nullptr, FindResource(w, 5, 5, 20, 1));
	for (int y = 0; y < MapSide; ++y) {
		Map.Field(7, y)->Flags &= ~MapFieldBlock;
	}
	// Other units do not block the search.
	Make(worker, 0, 6, 5);
	Make(worker, 0, 6, 4);
	Make(worker, 0, 6, 6);
	EXPECT_EQ(&m, FindResource(w, 5, 5, 10, 1));

	// A site owned by a player is not a free site.
	CUnit &owned = Make(mine, 1, 2, 5);
	owned.ResourcesHeld[1] = 100;
	EXPECT_EQ(&m, FindResource(w, 5, 5, 10, 1));
	// Range 0 and a start off the map find nothing and touch no memory.
	EXPECT_EQ(nullptr, FindResource(w, 5, 5, 0, 1));
	EXPECT_EQ(nullptr, FindResource(w, -3, 400, 5, 1));
}

TEST_F(CacheTest, FindResourceOnATinyMapHasAQueue)
{
	// A 1 x 3 map: a quarter of the map is no field at all, and range 1 gives 5 entries.
	CUnitType &worker = Type("unit-worker");
	CUnitType &mine = Type("unit-mine");
	mine.CanHarvestFrom = true;
	Ready();
	Map.Clean();
	Map.Info.MapWidth = 1;
	Map.Info.MapHeight = 3;
	Map.Create();
	for (int i = 0; i < 3; ++i) {
		Map.Fields[i].Flags = MapFieldLand;
	}
	Map.NoFogOfWar = true;
	UnitCache.Init(1, 3);
	CUnit &w = Make(worker, 0, 0, 0);
	CUnit &m = Make(mine, PlayerNumNeutral, 0, 2);
	m.ResourcesHeld[0] = 10;
	ExploreAll();
	EXPECT_EQ(&m, FindResource(w, 0, 0, 5, 0));
	EXPECT_EQ(nullptr, FindResource(w, 0, 0, 1, 0));
}

TEST_F(CacheTest, UnitsOfTypeAndUnitOnTile)
{
	CUnitType &a = Type("unit-a");
	CUnitType &b = Type("unit-b");
	CUnitType &ghost = Type("unit-ghost");
	ghost.Vanishes = true;
	CUnitType &air = Type("unit-air");
	air.UnitType = UnitTypeFly;
	Ready();
	CUnit &a1 = Make(a, 0, 1, 1);
	Make(b, 0, 2, 1);
	CUnit &a2 = Make(a, 0, 3, 1);
	CUnit &a3 = Make(a, 1, 4, 1);
	CUnit *table[8];
	ASSERT_EQ(2, FindPlayerUnitsOfType(Players[0], a, table, 8));
	EXPECT_EQ(&a1, table[0]);
	EXPECT_EQ(&a2, table[1]);
	EXPECT_EQ(1, FindPlayerUnitsOfType(Players[0], a, table, 1));
	ASSERT_EQ(3, FindUnitsOfType(a, table, 8));
	EXPECT_EQ(&a3, table[2]);

	Make(ghost, 0, 6, 6);
	CUnit &flyer = Make(air, 0, 6, 6);
	CUnit &walker = Make(a, 0, 6, 6);
	EXPECT_EQ(&flyer, UnitOnTile(6, 6, -1));  // the vanishing one is skipped
	EXPECT_EQ(&walker, UnitOnTile(6, 6, UnitTypeLand));
	EXPECT_EQ(nullptr, UnitOnTile(6, 6, UnitTypeNaval));
	EXPECT_EQ(nullptr, UnitOnTile(-1, 6, -1));
}

TEST_F(CacheTest, IdleWorkerAfterTheSelectedOne)
{
	CUnitType &worker = Type("unit-worker");
	worker.Harvester = true;
	Ready();
	CUnit &w1 = Make(worker, 0, 1, 1);
	NumSelected = 1;
	Selected[0] = &w1;
	EXPECT_EQ(nullptr, FindIdleWorker(Players[0]));  // the only idle worker is selected
	CUnit &w2 = Make(worker, 0, 2, 1);
	EXPECT_EQ(&w2, FindIdleWorker(Players[0]));
	Selected[0] = &w2;
	EXPECT_EQ(&w1, FindIdleWorker(Players[0]));  // wraps to the first
	NumSelected = 0;
	Selected[0] = nullptr;
	EXPECT_EQ(&w1, FindIdleWorker(Players[0]));
}

}  // namespace
