// The map's fields: their layout, the movement tests, revealing, cleaning and the
// presentation path.

#include <gtest/gtest.h>

#include "map/map.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"

namespace {

// Map is a global, so it is emptied before and after each test. The sides of 8 and 4 differ, so
// that a mix-up of x and y shows. They must be set before Create, which takes the size from
// Map.Info.
class MapFieldTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Map.Clean();
		Map.Info.MapWidth = 8;
		Map.Info.MapHeight = 4;
		Map.Create();
	}
	void TearDown() override { Map.Clean(); }
};

TEST(MapFieldLayout, FieldIsFortyBytes)
{
	// The size multiplies over the whole map: the largest one, 256 x 256, takes 65536 * 40 =
	// 2621440 bytes.
	EXPECT_EQ(40u, sizeof(CMapField));
}

TEST_F(MapFieldTest, CreateMakesZeroedFields)
{
	ASSERT_NE(nullptr, Map.Fields);
	for (int y = 0; y < 4; ++y) {
		for (int x = 0; x < 8; ++x) {
			const CMapField *f = Map.Field(x, y);
			EXPECT_EQ(0, f->Flags);
			EXPECT_EQ(0, f->Cost);
			EXPECT_EQ(0, f->Visible[8]);
		}
	}
}

TEST_F(MapFieldTest, MapSidesOutsideTheSupportedRangeGetNoFields)
{
	const int sides[][2] = {{0, 4}, {4, 0}, {257, 4}, {4, 257}, {-3, 4}};
	// The fixture has already made fields, so a null pointer also shows that a refused Create
	// drops the earlier ones. Both sides are set anew each time, since a refused size is reset to
	// 0.
	for (const auto &side : sides) {
		Map.Info.MapWidth = side[0];
		Map.Info.MapHeight = side[1];
		Map.Create();
		EXPECT_EQ(nullptr, Map.Fields) << side[0] << " x " << side[1];
	}
	// 256 itself is still allowed.
	Map.Info.MapWidth = 256;
	Map.Info.MapHeight = 256;
	Map.Create();
	EXPECT_NE(nullptr, Map.Fields);
}

TEST_F(MapFieldTest, CheckedCanMoveToMask)
{
	// The map bounds are tested whatever the mask is, so even mask 0 fails off the map. On the map
	// a field is refused only if it shares a bit with the mask, and mask 0 shares none.
	Map.Field(2, 1)->Flags = MapFieldWater;
	EXPECT_FALSE(CheckedCanMoveToMask(-1, 0, 0));
	EXPECT_FALSE(CheckedCanMoveToMask(8, 0, 0));
	EXPECT_FALSE(CheckedCanMoveToMask(0, 4, 0));
	EXPECT_TRUE(CheckedCanMoveToMask(7, 3, 0));
	EXPECT_TRUE(CheckedCanMoveToMask(2, 1, 0));
	EXPECT_FALSE(CheckedCanMoveToMask(2, 1, MapFieldWater));
	EXPECT_TRUE(CheckedCanMoveToMask(2, 1, MapFieldLand));
	EXPECT_TRUE(Map.WaterOnMap(2, 1));
	EXPECT_FALSE(Map.CoastOnMap(2, 1));
}

TEST_F(MapFieldTest, FootprintMustLieOnTheMapAndBeFree)
{
	CUnitType type;
	type.TileWidth = 2;
	type.TileHeight = 2;
	type.MovementMask = MovementMaskLand;
	EXPECT_TRUE(UnitTypeCanBeAt(type, 0, 0));
	// The footprint would end past the edge: 7 + 2 = 9 on a width of 8, and below 3 + 2 = 5 on a
	// height of 4.
	EXPECT_FALSE(UnitTypeCanBeAt(type, 7, 0));
	EXPECT_FALSE(UnitTypeCanBeAt(type, 0, 3));
	// This is the lower right field of a 2 x 2 footprint at 0,0, so a test of the corner field
	// alone would miss it. The footprint at 2,0 does not touch it.
	Map.Field(1, 1)->Flags = MapFieldCoast;
	EXPECT_FALSE(UnitTypeCanBeAt(type, 0, 0));
	EXPECT_TRUE(UnitTypeCanBeAt(type, 2, 0));

	// A land unit cannot enter a coast field, a naval transport can, another ship cannot.
	CUnitType ship;
	ship.TileWidth = 1;
	ship.TileHeight = 1;
	ship.MovementMask = MovementMaskNavalTransport;
	EXPECT_TRUE(UnitTypeCanBeAt(ship, 1, 1));
	ship.MovementMask = MovementMaskNaval;
	EXPECT_FALSE(UnitTypeCanBeAt(ship, 1, 1));

	CUnitType nothing; // a zero footprint always fits
	EXPECT_TRUE(UnitTypeCanBeAt(nothing, 100, 100));
}

TEST_F(MapFieldTest, RevealExploresEveryFieldAndKeepsWhatIsSeen)
{
	// Reveal may only raise counts that are 0. Setting every count to 1 would lose the 3 and with
	// it the sources that see the field.
	Map.Field(3, 2)->Visible[4] = 3;
	Map.Field(0, 0)->Visible[8] = 1;
	Map.Reveal();
	for (int i = 0; i < 8 * 4; ++i) {
		for (int p = 0; p < 9; ++p) {
			EXPECT_NE(0, Map.Fields[i].Visible[p]);
		}
	}
	EXPECT_EQ(3, Map.Field(3, 2)->Visible[4]);
	EXPECT_EQ(1, Map.Field(0, 0)->Visible[8]);
}

TEST_F(MapFieldTest, CleanLeavesNoMap)
{
	// Values other than the defaults are set first, so that each check below proves a reset. The
	// two reveal switches lie outside Map, yet Clean resets them as well.
	Map.Info.Description = "x";
	Map.Info.PlayerType[3] = 5;
	Map.Info.MapUID = 77;
	Map.NoFogOfWar = true;
	RevealMapPending = 1;
	ReplayRevealMap = 1;
	Map.Clean();
	EXPECT_EQ(nullptr, Map.Fields);
	EXPECT_EQ(0, Map.Info.MapWidth);
	EXPECT_EQ(0, Map.Info.MapHeight);
	EXPECT_EQ("", Map.Info.Description);
	EXPECT_EQ(0, Map.Info.PlayerType[3]);
	EXPECT_EQ(0u, Map.Info.MapUID);
	EXPECT_FALSE(Map.NoFogOfWar);
	EXPECT_EQ(0, RevealMapPending);
	EXPECT_EQ(0, ReplayRevealMap);
	Map.Reveal(); // nothing to reveal
	EXPECT_FALSE(CheckedCanMoveToMask(0, 0, 0));
}

// The unit cache takes the size of the map the game creates, so that the units the setup
// script places are found (and drawn) on their fields.
TEST(MapCreate, SizesTheUnitCacheToTheMap)
{
	Map.Clean();
	Map.Info.MapWidth = 24;
	Map.Info.MapHeight = 10;
	Map.Create();
	EXPECT_EQ(24, UnitCache.Width);
	EXPECT_EQ(10, UnitCache.Height);
	// 23,9 is the last field of a 24 x 10 map, and x 24 is the first column past it.
	EXPECT_TRUE(UnitCache.IsOnCache(23, 9));
	EXPECT_FALSE(UnitCache.IsOnCache(24, 0));
	Map.Clean();
	// The cache is a global that Map.Clean is not relied on to reset, so it is put back to no size
	// for the tests that follow.
	UnitCache.Init(0, 0);
}

} // namespace
