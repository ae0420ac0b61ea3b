// Building rules and the placement tests: the distance, add-on, on-top and "and" rules,
// alternatives between rule groups, shore buildings, the map edges and the field test with
// its fog filter for person-owned builders.

#include <gtest/gtest.h>

#include "map/fog.h"
#include "map/map.h"
#include "unit/build_rules.h"
#include "unit_invariants.h"

namespace {

class BuildRulesTest : public UnitWorldTest
{
protected:
	CUnitType &Building(int w = 1, int h = 1)
	{
		TypeSpec spec;
		spec.Width = w;
		spec.Height = h;
		spec.Building = true;
		return MakeType(spec);
	}
	CUnitType &Walker() { return MakeType(TypeSpec()); }

	// Gives the type one more alternative group holding the rules.
	static void AddGroup(CUnitType &type, std::initializer_list<CBuildRestriction *> rules)
	{
		auto *group = new CBuildRestrictionAnd;
		for (CBuildRestriction *rule : rules) {
			group->push_back(rule);
		}
		type.BuildingRules.push_back(group);
	}
	static CBuildRestriction *DistanceRule(int type, int distance, CUnitType &from)
	{
		auto *rule = new CBuildRestrictionDistance;
		rule->DistanceType = type;
		rule->Distance = distance;
		rule->RestrictType = &from;
		return rule;
	}
	static CBuildRestrictionOnTop *OnTopRule(CUnitType *parent)
	{
		auto *rule = new CBuildRestrictionOnTop;
		rule->Parent = parent;
		return rule;
	}
	static CBuildRestriction *AddOnRule(int dx, int dy, CUnitType &parent)
	{
		auto *rule = new CBuildRestrictionAddOn;
		rule->OffsetX = dx;
		rule->OffsetY = dy;
		rule->Parent = &parent;
		return rule;
	}
};

TEST_F(BuildRulesTest, MapEdgesAndNegativeFieldsAreRefusedBeforeAnyRule)
{
	CUnitType &hall = Building(2, 2);
	CUnitType &site = Building();
	// An on-top rule reads the field's unit list: off the map it must not be reached.
	AddGroup(hall, {OnTopRule(&site)});
	CUnitType &plain = Building(2, 2);
	const struct {
		int X, Y;
	} refused[] = {{31, 0}, {0, 31}, {-1, 0}, {0, -1}, {-5, -5}, {30, 31}};
	for (const auto &c : refused) {
		EXPECT_EQ(nullptr, CanBuildHere(nullptr, hall, c.X, c.Y)) << c.X << "," << c.Y;
		EXPECT_EQ(nullptr, CanBuildHere(nullptr, plain, c.X, c.Y)) << c.X << "," << c.Y;
		EXPECT_EQ(nullptr, CanBuildUnitType(nullptr, plain, c.X, c.Y, 1)) << c.X << "," << c.Y;
	}
	EXPECT_EQ(CanBuildNoBuilder(), CanBuildUnitType(nullptr, plain, 30, 30, 1));
	EXPECT_FALSE(CanBuildOn(-1, 0, 0));
	EXPECT_FALSE(CanBuildOn(0, 32, 0));
	EXPECT_TRUE(CanBuildOn(31, 31, MapFieldWater));
	EXPECT_FALSE(CanBuildOn(31, 31, MapFieldLand));
}

TEST_F(BuildRulesTest, ShoreBuildingNeedsACoastFieldWhateverItsRules)
{
	CUnitType &dock = Building(2, 2);
	dock.ShoreBuilding = true;
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, dock, 4, 4));
	Map.Field(5, 5)->Flags |= MapFieldCoast;
	EXPECT_EQ(CanBuildNoBuilder(), CanBuildHere(nullptr, dock, 4, 4));
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, dock, 6, 6));
}

struct DistanceCase {
	int Type;
	int Distance;
	int Gap; // fields between the placed building's field and the restricted unit, plus one
	bool Passes;
};

class DistanceRuleTest : public BuildRulesTest, public ::testing::WithParamInterface<DistanceCase>
{
};

TEST_P(DistanceRuleTest, ComparesTheFootprintDistance)
{
	const DistanceCase c = GetParam();
	CUnitType &mine = Building();
	CUnitType &tower = Building();
	AddGroup(tower, {DistanceRule(c.Type, c.Distance, mine)});
	if (c.Gap > 0) {
		Place(mine, 8, 10, 10);
	}
	const int x = 10 + (c.Gap > 0 ? c.Gap : 0);
	EXPECT_EQ(c.Passes, CanBuildHere(nullptr, tower, x, 10) != nullptr);
	// The same distance along the other axis.
	if (c.Gap > 0) {
		EXPECT_EQ(c.Passes, CanBuildHere(nullptr, tower, 10, 10 + c.Gap) != nullptr);
	}
}

INSTANTIATE_TEST_SUITE_P(Comparisons, DistanceRuleTest,
	::testing::Values(
		DistanceCase{DistanceTypeLessThan, 4, 3, true},
		DistanceCase{DistanceTypeLessThan, 4, 4, false},
		DistanceCase{DistanceTypeLessThanEqual, 4, 4, true},
		DistanceCase{DistanceTypeLessThanEqual, 4, 5, false},
		DistanceCase{DistanceTypeGreaterThan, 3, 5, true},
		DistanceCase{DistanceTypeGreaterThan, 3, 3, false},
		DistanceCase{DistanceTypeGreaterThanEqual, 3, 3, true},
		DistanceCase{DistanceTypeGreaterThanEqual, 3, 2, false},
		DistanceCase{DistanceTypeEqual, 2, 2, true},
		DistanceCase{DistanceTypeEqual, 2, 3, false},
		DistanceCase{DistanceTypeNotEqual, 2, 2, false},
		DistanceCase{DistanceTypeNotEqual, 2, 3, true},
		// No unit of the restricted type anywhere near.
		DistanceCase{DistanceTypeNotEqual, 2, 0, true},
		DistanceCase{DistanceTypeEqual, 2, 0, false},
		DistanceCase{DistanceTypeGreaterThan, 3, 0, true},
		DistanceCase{DistanceTypeLessThanEqual, 3, 0, false},
		// A comparison the rule syntax does not know passes nowhere.
		DistanceCase{17, 3, 0, false}));

TEST_F(BuildRulesTest, DistanceRuleIgnoresUnitsOfOtherTypes)
{
	CUnitType &mine = Building();
	CUnitType &other = Building();
	CUnitType &tower = Building();
	AddGroup(tower, {DistanceRule(DistanceTypeGreaterThan, 3, mine)});
	Place(other, 8, 11, 10);
	EXPECT_NE(nullptr, CanBuildHere(nullptr, tower, 10, 10));
	Place(mine, 8, 12, 10);
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, tower, 10, 10));
}

TEST_F(BuildRulesTest, GroupsAreAlternativesAndOnTopNamesTheTarget)
{
	CUnitType &x = Building();
	CUnitType &y = Building();
	CUnitType &refinery = Building();
	AddGroup(refinery, {DistanceRule(DistanceTypeGreaterThan, 3, x)});
	AddGroup(refinery, {OnTopRule(&y)});
	Place(x, 8, 10, 10);
	CUnit &site = Place(y, 8, 12, 10);

	EXPECT_EQ(CanBuildNoBuilder(), CanBuildHere(nullptr, refinery, 15, 10)); // 5 away
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, refinery, 11, 11));             // near x, no site
	EXPECT_EQ(&site, CanBuildHere(nullptr, refinery, 12, 10));
	// On top of a unit the fields are not tested (the site itself occupies them).
	EXPECT_EQ(&site, CanBuildUnitType(nullptr, refinery, 12, 10, 1));
	CUnit &worker = Place(Walker(), 0, 1, 1);
	EXPECT_EQ(&worker, CanBuildHere(&worker, refinery, 15, 10));
	EXPECT_EQ(&site, CanBuildHere(&worker, refinery, 12, 10));
	ExpectUnitInvariants();
}

TEST_F(BuildRulesTest, AndGroupNeedsEveryRule)
{
	CUnitType &x = Building();
	CUnitType &y = Building();
	CUnitType &tower = Building();
	AddGroup(tower, {DistanceRule(DistanceTypeGreaterThan, 3, x), OnTopRule(&y)});
	Place(x, 8, 10, 10);
	CUnit &nearSite = Place(y, 8, 12, 10);
	CUnit &farSite = Place(y, 8, 20, 10);
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, tower, nearSite.X, nearSite.Y));
	EXPECT_EQ(&farSite, CanBuildHere(nullptr, tower, farSite.X, farSite.Y));
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, tower, 25, 10)); // far, but nothing to stand on
	// An empty group passes everywhere.
	CUnitType &free = Building();
	AddGroup(free, {});
	EXPECT_EQ(CanBuildNoBuilder(), CanBuildHere(nullptr, free, 3, 3));
}

TEST_F(BuildRulesTest, OnTopSkipsDyingUnitsAndRefusesUnfinishedOrForeignOnes)
{
	CUnitType &y = Building();
	CUnitType &other = Walker();
	CUnitType &refinery = Building();
	AddGroup(refinery, {OnTopRule(&y)});

	CUnit &corpse = Place(other, 1, 5, 5);
	corpse.Orders[0]->Action = UnitActionDie;
	CUnit &site = Place(y, 8, 5, 5);
	EXPECT_EQ(&site, CanBuildHere(nullptr, refinery, 5, 5));

	Place(other, 1, 7, 7);
	Place(y, 8, 7, 7);
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, refinery, 7, 7));

	CUnit &unfinished = Place(y, 8, 9, 9);
	unfinished.Orders[0]->Action = UnitActionBuilt;
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, refinery, 9, 9));

	// A unit that only reaches into the field with its footprint is not stood on.
	CUnitType &big = Building(2, 2);
	Place(big, 8, 11, 11);
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, refinery, 12, 12));

	// A rule whose parent names no type refuses a field holding a unit and passes none.
	CUnitType &orphan = Building();
	AddGroup(orphan, {OnTopRule(nullptr)});
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, orphan, 5, 5));
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, orphan, 20, 20));
	corpse.Orders[0]->Action = UnitActionStill;
	unfinished.Orders[0]->Action = UnitActionStill;
}

TEST_F(BuildRulesTest, AddOnNeedsTheParentExactlyAtTheOffset)
{
	CUnitType &hall = Building(2, 2);
	CUnitType &lab = Building();
	AddGroup(lab, {AddOnRule(2, 0, hall)});
	Place(hall, 0, 4, 4);
	EXPECT_EQ(CanBuildNoBuilder(), CanBuildHere(nullptr, lab, 6, 4));
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, lab, 7, 4)); // (5, 4) is covered, not the corner
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, lab, 6, 5));
	// A parent position off the map is refused.
	CUnitType &edge = Building();
	AddGroup(edge, {AddOnRule(3, 0, hall)});
	EXPECT_EQ(nullptr, CanBuildHere(nullptr, edge, 1, 4));
}

TEST_F(BuildRulesTest, FieldTestLiftsTheBuilderAndFiltersFogForPersonBuilders)
{
	CUnitType &hut = Building(2, 2);
	CUnitType &walker = Walker();
	// A computer-owned builder may build over its own field, not over another unit.
	CUnit &worker = Place(walker, 1, 10, 10);
	Place(walker, 1, 14, 14);
	EXPECT_EQ(&worker, CanBuildUnitType(&worker, hut, 9, 9, 1));
	EXPECT_EQ(nullptr, CanBuildUnitType(&worker, hut, 13, 13, 1));
	EXPECT_EQ(nullptr, CanBuildUnitType(nullptr, hut, 9, 9, 1));
	ExpectUnitInvariants("after lifting the builder's flags");

	// Player 0 (a person) sees nothing: its builder has no sight.
	CUnit &mason = Place(walker, 0, 1, 1);
	Place(walker, 1, 20, 20); // under player 0's fog
	for (int y = 19; y <= 21; ++y) {
		for (int x = 19; x <= 21; ++x) {
			Map.Field(x, y)->Visible[0] = 1; // explored, not seen
		}
	}
	EXPECT_EQ(&mason, CanBuildUnitType(&mason, hut, 19, 19, 0));
	EXPECT_EQ(nullptr, CanBuildUnitType(&mason, hut, 19, 19, 1));
	EXPECT_EQ(nullptr, CanBuildUnitType(&mason, hut, 20, 21, 0)); // row 22 unexplored
	EXPECT_EQ(nullptr, CanBuildUnitType(&mason, hut, 5, 5, 0));
	// Without a builder nothing depends on what a player has explored.
	EXPECT_EQ(CanBuildNoBuilder(), CanBuildUnitType(nullptr, hut, 5, 5, 0));
	ExpectUnitInvariants();
}

TEST_F(BuildRulesTest, FindOnTopRestrictionSearchesGroupsInOrder)
{
	CUnitType &a = Building();
	CUnitType &b = Building();
	CUnitType &refinery = Building();
	CBuildRestrictionOnTop *top = OnTopRule(&a);
	refinery.BuildingRules.push_back(top);
	CBuildRestrictionOnTop *inner = OnTopRule(&b);
	AddGroup(refinery, {DistanceRule(DistanceTypeGreaterThan, 1, a), inner});
	CUnit &unit = Place(refinery, 0, 3, 3);
	EXPECT_EQ(top, FindOnTopRestriction(unit, nullptr));
	EXPECT_EQ(top, FindOnTopRestriction(unit, &a));
	EXPECT_EQ(inner, FindOnTopRestriction(unit, &b));
	EXPECT_EQ(nullptr, FindOnTopRestriction(unit, &refinery));
	EXPECT_EQ(nullptr, FindOnTopRestriction(Place(a, 0, 6, 6), nullptr));
}

} // namespace
