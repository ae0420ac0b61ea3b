// Unit drawing: draw order, the units a viewport draws, the decoration frame rule and the
// pixels of a drawn unit with its selection corners and a decoration.

#include <gtest/gtest.h>

#include <climits>

#include "game/selection.h"
#include "map/viewport.h"
#include "unit/cache_world_fixture.h"
#include "unit/unit_draw.h"
#include "video/graphic.h"
#include "video/graphic_test_screen.h"

namespace {

// One row of the frame table: a sheet of `frames` frames showing `value` out of `max`, and the
// frame index that must come back.
struct FrameCase
{
	int frames, value, max, expected;
};

TEST(DecorationFrame, FullIsFirstEmptyIsLastAndOutOfRangeValuesAreClamped)
{
	const FrameCase cases[] = {
		{5, 100, 100, 0},
		{5, 0, 100, 4},
		{5, 50, 100, 2},
		{5, 99, 100, 1},
		{5, 1, 100, 4},
		{5, 150, 100, 0},   // above Max: the full frame, not frame -2
		{5, -10, 100, 4},   // below 0: the empty frame, not frame 5
		{5, 1000000000, INT_MAX, 3},  // no overflow in (n - 1) x Value
		{1, 7, 10, 0},
		{5, 3, 0, 0},       // no Max: the first frame
	};
	// Worked row: 5 frames at 99 of 100 give 5 - 4 * 99 / 100 - 1 = 1, since the integer division
	// yields 3. So only a full value shows frame 0, and 1 of 100 already shows the last frame, 4.
	for (const FrameCase &c : cases) {
		EXPECT_EQ(c.expected, DecorationFrame(c.frames, c.value, c.max))
			<< c.frames << " frames, " << c.value << "/" << c.max;
	}
}

// Adds a viewport and drawable unit types to the cached world. The tests here set up their types
// first, then call Ready(), and only then make units.
class UnitDrawTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		// The end coordinates are inclusive: 0 to 319 is 320 pixels, which is 10 fields of 32
		// pixels each way.
		vp.X = 0;
		vp.Y = 0;
		vp.EndX = 319;
		vp.EndY = 319;
		vp.MapWidth = 10;
		vp.MapHeight = 10;
		CurrentViewport = &vp;
	}

	void TearDown() override
	{
		// The viewport is a member of this fixture and dies with it, so the global pointer must be
		// cleared first.
		CurrentViewport = nullptr;
		NumSelected = 0;
		for (CDecoVar *d : UnitTypeVariables.Decorations) {
			delete d;
		}
		UnitTypeVariables.Decorations.clear();
		// The pointer is nulled as well as deleted, so that CleanDecorations() below cannot reach
		// a graphic that is already gone. Entries without a graphic pass through unharmed, as
		// deleting null does nothing.
		for (CDecorationSprite &s : DecorationSprites) {
			delete s.Sprite;  // made by the test, outside the graphics cache
			s.Sprite = nullptr;
		}
		CleanDecorations();
		CacheWorldTest::TearDown();
	}

	// Gives a type the fields that drawing and sorting depend on. Only level and height vary
	// between tests; the 32 pixel width and the 20 x 20 box are fixed, and the pixel positions
	// checked further down are worked out from them.
	CUnitType &Drawable(const std::string &ident, int level, int height)
	{
		CUnitType &t = Type(ident);
		t.DrawLevel = level;
		t.Width = 32;
		t.Height = height;
		t.BoxWidth = 20;
		t.BoxHeight = 20;
		return t;
	}

	CViewport vp;
};

// Two units, a and b, described by draw level, sprite height, field row, pixel offset within the
// row and field column.
struct OrderCase
{
	const char *what;
	int levelA, heightA, yA, iyA, xA;
	int levelB, heightB, yB, iyB, xB;
	int expected;  // sign of DrawLevelCompare(a, b)
};

TEST_F(UnitDrawTest, DrawOrderByLevelThenSpriteBottomThenXThenSlot)
{
	const OrderCase cases[] = {
		{"lower level first", 10, 32, 5, 0, 5, 20, 32, 1, 0, 1, -1},
		{"higher level later", 30, 32, 1, 0, 1, 20, 32, 5, 0, 5, 1},
		{"lower bottom first", 10, 32, 2, 0, 9, 10, 32, 3, 0, 1, -1},
		{"taller sprite reaches lower", 10, 96, 2, 0, 5, 10, 32, 3, 0, 5, 1},
		{"pixel offset counts", 10, 32, 3, 8, 1, 10, 32, 3, 0, 9, 1},
		{"equal bottom: west first", 10, 32, 3, 0, 2, 10, 32, 3, 0, 4, -1},
		{"equal bottom: east later", 10, 32, 3, 0, 6, 10, 32, 3, 0, 4, 1},
	};
	for (const OrderCase &c : cases) {
		// The case text is part of the ident, so each row gets its own pair of types and does not
		// alter those of units made for earlier rows.
		CUnitType &ta = Drawable(std::string("a-") + c.what, c.levelA, c.heightA);
		CUnitType &tb = Drawable(std::string("b-") + c.what, c.levelB, c.heightB);
		Ready();
		CUnit &a = Make(ta, 0, c.xA, c.yA);
		CUnit &b = Make(tb, 0, c.xB, c.yB);
		a.IY = static_cast<int8_t>(c.iyA);
		b.IY = static_cast<int8_t>(c.iyB);
		// Sprite bottoms decide within a level. For the taller sprite, row 2 * 32 + 96 = 160 lies
		// below 3 * 32 + 32 = 128, so a is drawn later although its field is further north.
		const int r = DrawLevelCompare(a, b);
		// Only the sign counts, so the result is reduced to -1, 0 or 1. The swapped call must give
		// the opposite sign, or sorting with this comparison would be inconsistent.
		EXPECT_EQ(c.expected, (r > 0) - (r < 0)) << c.what;
		EXPECT_EQ(-c.expected, (DrawLevelCompare(b, a) > 0) - (DrawLevelCompare(b, a) < 0)) << c.what;
	}
}

TEST_F(UnitDrawTest, EqualPlacesAreOrderedBySlotAndDyingUnitsByTheirCorpse)
{
	CUnitType &t = Drawable("soldier", 20, 32);
	CUnitType &corpse = Drawable("corpse", 5, 32);
	CUnitType &dying = Drawable("dying", 20, 32);
	dying.CorpseType = &corpse;
	Ready();
	CUnit &a = Make(t, 0, 4, 4);
	CUnit &b = Make(t, 1, 4, 4);
	ASSERT_LT(a.Slot, b.Slot);
	EXPECT_LT(DrawLevelCompare(a, b), 0);
	EXPECT_GT(DrawLevelCompare(b, a), 0);

	CUnit &d = Make(dying, 1, 6, 9);
	EXPECT_GT(DrawLevelCompare(d, a), 0);  // its own level, lower on the map
	// Only the action changes. The unit still stands at row 9, south of a, so the reversed order
	// can come only from the draw level.
	d.Orders[0]->Action = UnitActionDie;
	EXPECT_LT(DrawLevelCompare(d, a), 0);  // the corpse's level 5 now
}

TEST_F(UnitDrawTest, ViewportUnitsAreTheVisibleOnesSortedForDrawing)
{
	CUnitType &ground = Drawable("ground", 10, 32);
	CUnitType &air = Drawable("air", 40, 32);
	Ready();
	CUnit &flyer = Make(air, 0, 1, 1);
	CUnit &south = Make(ground, 1, 3, 6);
	CUnit &north = Make(ground, 0, 3, 2);
	Make(ground, 0, 25, 25);  // far outside the viewport
	CUnit *table[16];
	// The flyer is the northernmost unit but comes last, because level 40 outranks position; the
	// two ground units follow their rows, 2 before 6.
	const int n = SortedUnitsInViewport(vp, table, 16);
	ASSERT_EQ(3, n);
	EXPECT_EQ(&north, table[0]);
	EXPECT_EQ(&south, table[1]);
	EXPECT_EQ(&flyer, table[2]);

	// A unit destroyed under the local player's eyes is gone from the view.
	south.Destroyed = 1;
	EXPECT_FALSE(IsUnitVisibleInViewport(south, vp));
	EXPECT_EQ(2, SortedUnitsInViewport(vp, table, 16));
	// The last argument is the capacity of the table: two units are still visible, but only one is
	// stored and counted.
	EXPECT_EQ(1, SortedUnitsInViewport(vp, table, 1));
}

TEST_F(UnitDrawTest, DrawnUnitShowsSelectionCornersAndItsDecorationFromTheFirstDamageOn)
{
	graphic_test::OpenScreen(320, 320, 32, false);
	ColorGreen = graphic_test::Rgb(0, 252, 0);
	ColorRed = graphic_test::Rgb(252, 0, 0);
	ColorYellow = graphic_test::Rgb(252, 252, 0);
	Eval("DefineSprites({Name = 'bar', File = 'bar.png', Offset = {2, -6}, Size = {4, 4}})");
	Eval("DefineDecorations({Index = 'HitPoints', Method = {'sprite', {'bar'}}})");
	// Two 4x4 frames, red over blue.
	CGraphic *bar = new CGraphic();
	// The surface takes the screen's channel masks, so its pixels have the same 32-bit layout as
	// the screen pixels compared below.
	bar->Surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 8, 32, ScreenSurface->format->Rmask,
	                                    ScreenSurface->format->Gmask, ScreenSurface->format->Bmask, 0);
	SDL_Rect top = {0, 0, 4, 4};
	SDL_Rect bottom = {0, 4, 4, 4};
	SDL_FillRect(bar->Surface, &top, SDL_MapRGB(bar->Surface->format, 255, 0, 0));
	SDL_FillRect(bar->Surface, &bottom, SDL_MapRGB(bar->Surface->format, 0, 0, 255));
	// No file is loaded here, so the frame size, sheet size and frame count must be filled in by
	// hand to match the 4 x 8 surface.
	bar->Width = bar->Height = 4;
	bar->GraphicWidth = 4;
	bar->GraphicHeight = 8;
	bar->NumFrames = 2;
	DecorationSprites[0].Sprite = bar;

	CUnitType &t = Drawable("soldier", 20, 32);
	Ready();
	CUnit &u = Make(t, 0, 2, 3);
	u.Selected = 1;
	// The bar's red is 255 and the corner red is 252, so a pixel of one cannot pass for the other.
	const uint32_t red = graphic_test::Rgb(255, 0, 0);
	const uint32_t blue = graphic_test::Rgb(0, 0, 255);

	graphic_test::Clear();
	DrawUnit(u);
	// Footprint at (64, 96); a 20 x 20 box centred on it: corners (70, 102) - (90, 122).
	EXPECT_EQ(ColorGreen, graphic_test::GetPixel(70, 102));
	// A corner arm is six pixels long, counting the corner: 102 to 107 downwards and 70 to 75
	// across. At the opposite corner the arms run back from (90, 122) to 85 and 117.
	EXPECT_EQ(ColorGreen, graphic_test::GetPixel(70, 107));
	EXPECT_EQ(0u, graphic_test::GetPixel(70, 108));
	EXPECT_EQ(ColorGreen, graphic_test::GetPixel(75, 102));
	EXPECT_EQ(0u, graphic_test::GetPixel(76, 102));
	EXPECT_EQ(ColorGreen, graphic_test::GetPixel(90, 122));
	EXPECT_EQ(ColorGreen, graphic_test::GetPixel(85, 122));
	EXPECT_EQ(ColorGreen, graphic_test::GetPixel(90, 117));
	EXPECT_EQ(0u, graphic_test::GetPixel(80, 112));
	// Full health with ShowWhenMax off: no bar at (66, 90).
	EXPECT_EQ(0u, graphic_test::GetPixel(66, 90));

	u.Variable[VarHitPoints].Value = 30;
	graphic_test::Clear();
	DrawUnit(u);
	EXPECT_EQ(blue, graphic_test::GetPixel(66, 90));  // 2 - 1 x 30 / 50 - 1 = frame 1
	// The bar starts at the footprint plus its offset, (64 + 2, 96 - 6), and is 4 x 4, so (69, 93)
	// is its last pixel and (70, 94) the first one past it.
	EXPECT_EQ(blue, graphic_test::GetPixel(69, 93));
	EXPECT_EQ(0u, graphic_test::GetPixel(70, 94));

	// A value a script left above Max draws the full frame.
	u.Variable[VarHitPoints].Value = 80;
	graphic_test::Clear();
	DrawUnit(u);
	EXPECT_EQ(red, graphic_test::GetPixel(66, 90));

	// Not selected: no corners; an enemy's selected unit gets red corners.
	u.Selected = 0;
	graphic_test::Clear();
	DrawUnit(u);
	EXPECT_EQ(0u, graphic_test::GetPixel(70, 102));
	CUnit &e = Make(t, 1, 5, 3);
	e.Selected = 1;
	graphic_test::Clear();
	DrawUnit(e);
	// Column 5 is three fields east of the first unit's column 2, which shifts the corner by 3 *
	// 32 = 96 pixels.
	EXPECT_EQ(ColorRed, graphic_test::GetPixel(70 + 96, 102));
}

TEST_F(UnitDrawTest, ShownVariablesAreComputedWithoutChangingTheUnit)
{
	CUnitType &t = Drawable("soldier", 20, 32);
	Ready();
	CUnit &u = Make(t, 0, 7, 9);
	// This is a copy, not a reference, so a write to the unit during the update would show up in
	// the comparisons at the end.
	const CUnitVariable before = u.Variable[VarPosX];
	std::vector<CUnitVariable> vars;
	UpdateUnitVariables(u, vars);
	ASSERT_EQ(static_cast<size_t>(UnitTypeVariables.Count), vars.size());
	EXPECT_EQ(7, vars[VarPosX].Value);
	EXPECT_EQ(MapSide, vars[VarPosX].Max);
	EXPECT_TRUE(vars[VarPosX].Enable);
	EXPECT_EQ(9, vars[VarPosY].Value);
	EXPECT_EQ(u.Slot, vars[VarSlot].Value);
	EXPECT_FALSE(vars[VarAutoRepairRange].Enable);
	EXPECT_EQ(50, vars[VarHitPoints].Value);
	EXPECT_EQ(before.Value, u.Variable[VarPosX].Value);
	EXPECT_EQ(before.Enable, u.Variable[VarPosX].Enable);
}

TEST_F(UnitDrawTest, RedefiningALoadedDecorationSpriteReleasesItsGraphic)
{
	Eval("DefineSprites({Name = 'bar', File = 'a.png', Size = {4, 4}})");
	CGraphic *g = CGraphic::New("unit-draw-test-bar.png", 4, 4);
	DecorationSprites[0].Sprite = g;
	// Counted after the graphic has entered the cache, so releasing it must leave exactly one
	// entry fewer.
	const size_t cached = GraphicCache.size();
	// The same name reuses entry 0 instead of adding a second one, so the index of 'bar' stays
	// valid. From here on g may be dangling and must not be used.
	Eval("DefineSprites({Name = 'bar', File = 'b.png', Size = {8, 8}})");
	EXPECT_EQ(nullptr, DecorationSprites[0].Sprite);
	EXPECT_EQ(cached - 1, GraphicCache.size());
	EXPECT_EQ("b.png", DecorationSprites[0].File);
	EXPECT_EQ(0, DecorationSpriteIndex("bar"));
}

} // namespace
