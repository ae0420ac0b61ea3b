// Fog of war: the fields a sight range covers, the sight, radar and jammer counters,
// shared vision and what a player sees of the units on a field.

#include <gtest/gtest.h>

#include <vector>

#include "../unit/unit_invariants.h"
#include "map/fog.h"
#include "map/map.h"
#include "unit/unit.h"
#include "unit/unit_place.h"

namespace {

// MapSight hands its callback only a player and a field, so the counts travel through this shared
// vector. It has one entry per map field, indexed x + y * width.
std::vector<int> Marks;

void CountMark(const CPlayer &, int x, int y)
{
	++Marks[x + y * Map.Info.MapWidth];
}

class FogSightTest : public UnitWorldTest
{
protected:
	// Clears the counts for the current map size, lets MapSight call CountMark, and returns the
	// sum. A field marked twice adds two to the sum. Marks stays filled afterwards, so a test can
	// also check field by field.
	int CountSight(int x, int y, int w, int h, int range)
	{
		Marks.assign(static_cast<size_t>(Map.Info.MapWidth * Map.Info.MapHeight), 0);
		MapSight(Players[0], x, y, w, h, range, CountMark);
		int total = 0;
		for (int m : Marks) {
			total += m;
		}
		return total;
	}
};

TEST_F(FogSightTest, FieldCountsOfASingleFieldSource)
{
	// Range 0 covers nothing, not even the source's own field. Ranges 1 and 2 cover the full
	// squares of 3 x 3 and 5 x 5. From 3 on the corners go: 49 - 4 = 45, 81 - 12 = 69, 121 - 12 =
	// 109. This fits a straight-line distance rounded down: 3,3 away is 4.2, which counts as 4 and
	// is out of range 3.
	const int expected[] = {0, 9, 25, 45, 69, 109};
	for (int range = 0; range <= 5; ++range) {
		EXPECT_EQ(CountSight(15, 15, 1, 1, range), expected[range]) << "range " << range;
	}
}

// Every field within the range of the rectangle is marked exactly once, and no other.
TEST_F(FogSightTest, SightMarksEachFieldInRangeOnce)
{
	CreateWorld(256, 256);
	// The last three rectangles touch the map's edges, so their sight has to be clipped. A mark at
	// x 256, y 5 would get index 1536, which is field 0,6, and show up there as a wrong count.
	struct Case {
		int X, Y, W, H;
	} rects[] = {{100, 100, 1, 1}, {100, 100, 2, 2}, {90, 120, 3, 1}, {0, 0, 1, 1}, {254, 1, 2, 3}, {120, 255, 4, 1}};
	const int ranges[] = {1, 2, 3, 4, 7, 8, 12, 25, 60, 127};
	for (const Case &r : rects) {
		for (int range : ranges) {
			CountSight(r.X, r.Y, r.W, r.H, range);
			for (int y = 0; y < 256; ++y) {
				for (int x = 0; x < 256; ++x) {
					const int want = unit_invariants::RectDistance(x, y, r.X, r.Y, r.W, r.H) <= range ? 1 : 0;
					ASSERT_EQ(Marks[x + y * 256], want) << "field " << x << "," << y << " rect " << r.X << ","
					                                    << r.Y << " " << r.W << "x" << r.H << " range " << range;
				}
			}
		}
	}
}

TEST_F(FogSightTest, MarkThenUnmarkLeavesTheFieldsExplored)
{
	// A count of 0 is unexplored, 1 is explored, and each source that sees the field now adds one
	// more. So a first mark takes a field from 0 to 2, while this one goes from 4 to 5.
	Map.Field(14, 15)->Visible[0] = 4; // seen by three other sources
	MapSight(Players[0], 15, 15, 1, 1, 3, MapMarkTileSight);
	EXPECT_EQ(Map.Field(15, 15)->Visible[0], 2);
	EXPECT_EQ(Map.Field(14, 15)->Visible[0], 5);
	MapSight(Players[0], 15, 15, 1, 1, 3, MapUnmarkTileSight);
	for (int y = 0; y < 32; ++y) {
		for (int x = 0; x < 32; ++x) {
			// The preset field is back at 4, the other fields in range keep the 1 of an explored
			// field, and the rest were never touched.
			const int want = x == 14 && y == 15 ? 4 : unit_invariants::RectDistance(x, y, 15, 15, 1, 1) <= 3 ? 1 : 0;
			ASSERT_EQ(Map.Field(x, y)->Visible[0], want) << x << "," << y;
		}
	}
	// One unmark more than there were marks: a field already at 1 must not drop back to
	// unexplored.
	MapSight(Players[0], 15, 15, 1, 1, 3, MapUnmarkTileSight);
	EXPECT_EQ(Map.Field(15, 15)->Visible[0], 1) << "never below explored";
}

TEST_F(FogSightTest, WithoutFogAnExploredFieldShowsItsUnitsWithoutRecounting)
{
	Map.NoFogOfWar = true;
	CUnitType &man = MakeType({1, 1, 0});
	// The field has to be explored before the unit is placed, because the unit's VisCount is
	// expected to be right from the placement on.
	Map.Field(7, 7)->Visible[0] = 1;
	CUnit &unit = Place(man, 1, 7, 7);
	EXPECT_EQ(unit.VisCount[0], 1) << "an explored field counts as seen";
	// The field goes from 1 to 2 and back, but the unit was already counted as seen. Counting it
	// again on either step would move VisCount away from 1.
	MapMarkTileSight(Players[0], 7, 7);
	EXPECT_EQ(Map.Field(7, 7)->Visible[0], 2);
	EXPECT_EQ(unit.VisCount[0], 1);
	MapUnmarkTileSight(Players[0], 7, 7);
	EXPECT_EQ(Map.Field(7, 7)->Visible[0], 1);
	EXPECT_EQ(unit.VisCount[0], 1);
	// Without fog an explored field with a count of 1 reads as 2, seen now. A field that was never
	// explored still reads as 0.
	EXPECT_EQ(IsFieldVisible(Players[0], 7, 7), 2);
	EXPECT_EQ(IsFieldVisible(Players[0], 8, 8), 0);
}

TEST_F(FogSightTest, SharedVisionCountsOnlyBothWays)
{
	CUnitType &scout = MakeType({1, 1, 2});
	CUnitType &man = MakeType({1, 1, 0});
	Place(scout, 2, 20, 20);
	CUnit &enemy = Place(man, 1, 21, 20);
	Map.Field(5, 5)->Visible[2] = 1;
	// SharedVision is a bit mask with one bit per player number. Here player 2 names player 0, but
	// player 0 does not yet name player 2.
	Players[2].SharedVision = 1u << 0;
	EXPECT_EQ(IsFieldVisible(Players[0], 20, 20), 0) << "shared one way only";
	EXPECT_FALSE(IsUnitVisible(enemy, Players[0]));
	Players[0].SharedVision = 1u << 2;
	EXPECT_EQ(IsFieldVisible(Players[0], 20, 20), 2);
	EXPECT_EQ(IsFieldVisible(Players[0], 5, 5), 1) << "explored by the partner";
	EXPECT_TRUE(IsUnitVisible(enemy, Players[0]));
	ExpectUnitInvariants();
}

TEST_F(FogSightTest, JammedUnitsAreHiddenFromRadar)
{
	CUnitType &radarStation = MakeType({1, 1, 1, 10});
	CUnitType &jammerType = MakeType({1, 1, 1, 0, 2});
	CUnitType &man = MakeType({1, 1, 0});
	// The target is 7 fields from the station, inside its radar range of 10 but outside its sight
	// of 1. Radar alone therefore makes it visible as a goal.
	Place(radarStation, 0, 5, 5);
	CUnit &target = Place(man, 1, 12, 5);
	ExpectUnitInvariants("radar up");
	EXPECT_TRUE(IsUnitVisibleOnRadar(Players[0], target));
	EXPECT_TRUE(IsUnitVisibleAsGoal(target, Players[0]));
	CUnit &jammer = Place(jammerType, 1, 13, 5);
	ExpectUnitInvariants("jammer up");
	EXPECT_FALSE(IsUnitVisibleOnRadar(Players[0], target)) << "its own owner's jammer covers it";
	EXPECT_FALSE(IsUnitVisibleAsGoal(target, Players[0]));

	// A jammer of a partner that shares vision both ways with the owner hides it too.
	RemoveUnit(jammer, nullptr);
	ExpectUnitInvariants("jammer down");
	CUnit &partnerJammer = Place(jammerType, 2, 13, 5);
	// The jammer stands where the first one stood, but players 1 and 2 do not share vision yet, so
	// it does not cover player 1's unit.
	EXPECT_TRUE(IsUnitVisibleOnRadar(Players[0], target));
	Players[1].SharedVision = 1u << 2;
	Players[2].SharedVision = 1u << 1;
	Players[0].SharedVision = 1u << 3; // the observer shares with someone: the full test runs
	EXPECT_FALSE(IsUnitVisibleOnRadar(Players[0], target));
	RemoveUnit(partnerJammer, nullptr);
	ExpectUnitInvariants("partner jammer down");
}

TEST_F(FogSightTest, RadarAndJammerCountsDoNotWrap)
{
	// 300 is more than a byte holds: a count kept in 8 bits would wrap to 44.
	for (int i = 0; i < 300; ++i) {
		MapMarkTileRadar(Players[0], 3, 3);
		MapMarkTileRadarJammer(Players[1], 3, 3);
	}
	EXPECT_EQ(MapRadarCount(0, 3, 3), 300);
	EXPECT_EQ(MapRadarJammerCount(1, 3, 3), 300);
	for (int i = 0; i < 299; ++i) {
		MapUnmarkTileRadar(Players[0], 3, 3);
		MapUnmarkTileRadarJammer(Players[1], 3, 3);
	}
	EXPECT_EQ(MapRadarCount(0, 3, 3), 1);
	// Player 2 has no jammer on the field, so the one radar source left is enough. Player 1 still
	// has a jammer there, which hides the field's owner from the same radar.
	EXPECT_NE(IsTileRadarVisible(Players[0], Players[2], 3, 3), 0) << "one source is left";
	EXPECT_EQ(IsTileRadarVisible(Players[0], Players[1], 3, 3), 0) << "one jammer is left";
	MapUnmarkTileRadar(Players[0], 3, 3);
	MapUnmarkTileRadarJammer(Players[1], 3, 3);
	// An unmark with no source left has to leave the count at 0.
	MapUnmarkTileRadar(Players[0], 3, 3);
	EXPECT_EQ(MapRadarCount(0, 3, 3), 0);
	EXPECT_EQ(MapRadarJammerCount(1, 3, 3), 0);
}

TEST_F(FogSightTest, HiddenUnitsDoNotBlockAPlacement)
{
	CUnitType &hall = MakeType({2, 2, 0, 0, 0, true});
	CUnitType &scout = MakeType({1, 1, 3});
	Place(hall, 1, 20, 20);
	// Player 0 has not seen the hall, so the building bit is taken out of the mask and the land
	// bit stays. Otherwise a refused placement would give the hidden hall away.
	EXPECT_EQ(FogFilterFieldMask(Players[0], 20, 20, MapFieldBuilding | MapFieldLand), static_cast<int>(MapFieldLand));
	EXPECT_EQ(FogFilterFieldMask(Players[1], 20, 20, MapFieldBuilding), static_cast<int>(MapFieldBuilding))
		<< "a computer player sees every unit";
	Place(scout, 0, 18, 20);
	// The scout now sees the hall from two fields away, so the building bit is kept for player 0
	// too.
	EXPECT_EQ(FogFilterFieldMask(Players[0], 20, 20, MapFieldBuilding), static_cast<int>(MapFieldBuilding));
	EXPECT_EQ(FogFilterFieldMask(Players[0], -1, 40, 0x77), 0x77) << "off the map the mask is kept";
}

} // namespace
