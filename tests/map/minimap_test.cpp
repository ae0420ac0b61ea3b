// The minimap: scale and margins per map size, screen to map conversion, event markers
// and the pixels of a small map's image.

#include <gtest/gtest.h>

#include "map/minimap.h"
#include "unit/cache_world_fixture.h"
#include "video/graphic_test_screen.h"

namespace {

struct ScaleCase
{
	int mapW, mapH, w, h;
	int scaleX, scaleY, xOffset, yOffset;
};

class MinimapTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		graphic_test::OpenScreen(200, 200, 32, false);
		ColorBlack = graphic_test::Rgb(0, 0, 0);
		ColorGreen = graphic_test::Rgb(0, 252, 0);
		ColorRed = graphic_test::Rgb(252, 0, 0);
		ColorWhite = graphic_test::Rgb(252, 248, 240);
		Players[1].Color = graphic_test::Rgb(10, 20, 200);
	}

	void TearDown() override
	{
		minimap.Destroy();
		FrameCounter = 0;
		CacheWorldTest::TearDown();
	}

	void Sized(int mapW, int mapH, int w, int h)
	{
		Map.Info.MapWidth = mapW;
		Map.Info.MapHeight = mapH;
		minimap.W = w;
		minimap.H = h;
		minimap.Create();
	}

	static uint32_t ImagePixel(int c, int r)
	{
		const Uint8 *row = static_cast<const Uint8 *>(MinimapSurface->pixels) + r * MinimapSurface->pitch;
		return reinterpret_cast<const Uint32 *>(row)[c];
	}

	CMinimap minimap;
};

TEST_F(MinimapTest, ScaleAndMarginsFollowTheLargerMapSide)
{
	const ScaleCase cases[] = {
		{64, 32, 128, 128, 96, 96, 0, 32},
		{32, 64, 128, 128, 96, 96, 32, 0},
		{32, 32, 128, 128, 192, 192, 0, 0},
		{256, 256, 128, 128, 24, 24, 0, 0},
		{100, 50, 128, 100, 62, 48, 0, 25},
		{1, 1, 64, 64, 3072, 3072, 0, 0},
		{200, 1, 100, 100, 24, 24, 0, 50},
	};
	for (const ScaleCase &c : cases) {
		Sized(c.mapW, c.mapH, c.w, c.h);
		const std::string what = std::to_string(c.mapW) + "x" + std::to_string(c.mapH);
		EXPECT_EQ(c.scaleX, MinimapScaleX) << what;
		EXPECT_EQ(c.scaleY, MinimapScaleY) << what;
		EXPECT_EQ(c.xOffset, minimap.XOffset) << what;
		EXPECT_EQ(c.yOffset, minimap.YOffset) << what;
		for (int col = 0; col < c.w; ++col) {
			ASSERT_GE(Minimap2MapX[col], 0) << what;
			ASSERT_LT(Minimap2MapX[col], c.mapW) << what;
		}
		for (int row = 0; row < c.h; ++row) {
			ASSERT_GE(Minimap2MapY[row], 0) << what;
			ASSERT_LT(Minimap2MapY[row], c.mapH) << what;
		}
		EXPECT_EQ(c.scaleX / 48, Map2MinimapX[1]) << what;
	}
	Sized(64, 32, 128, 128);
	EXPECT_EQ(0, Minimap2MapY[31]);  // margin
	EXPECT_EQ(0, Minimap2MapY[33]);
	EXPECT_EQ(1, Minimap2MapY[34]);
	EXPECT_EQ(31, Minimap2MapY[95]);
	EXPECT_EQ(63, Minimap2MapX[127]);
	EXPECT_EQ(126, Map2MinimapX[63]);
}

TEST_F(MinimapTest, ScreenToMapIsClampedToTheMap)
{
	Sized(64, 32, 128, 128);
	minimap.X = 10;
	minimap.Y = 20;
	const int xs[][2] = {{0, 0}, {10, 0}, {11, 0}, {12, 1}, {137, 63}, {500, 63}, {-300, 0}};
	for (const auto &x : xs) {
		EXPECT_EQ(x[1], minimap.Screen2MapX(x[0])) << x[0];
	}
	const int ys[][2] = {{20, 0}, {51, 0}, {53, 0}, {54, 1}, {115, 31}, {147, 31}, {400, 31}};
	for (const auto &y : ys) {
		EXPECT_EQ(y[1], minimap.Screen2MapY(y[0])) << y[0];
	}
}

TEST_F(MinimapTest, EventMarkersShrinkOncePerDrawAndAtMostEightExist)
{
	Sized(32, 32, 120, 120);
	for (int i = 0; i < 9; ++i) {
		minimap.AddEvent(i, 2 * i);
	}
	ASSERT_EQ(8, NumMinimapEvents);
	EXPECT_EQ(40, MinimapEvents[0].Size);
	// 32 fields on 120 pixels: scale 180.
	EXPECT_EQ(7 * 180 / 48, MinimapEvents[7].X);
	EXPECT_EQ(14 * 180 / 48, MinimapEvents[7].Y);
	for (int i = 0; i < 38; ++i) {
		minimap.Draw();
	}
	EXPECT_EQ(8, NumMinimapEvents);
	EXPECT_EQ(2, MinimapEvents[0].Size);
	minimap.Draw();  // the 39th drawing, at radius 2
	EXPECT_EQ(0, NumMinimapEvents);
}

TEST_F(MinimapTest, ImageShowsFogCheckerboardAndUnitColours)
{
	Map.NoFogOfWar = true;
	CUnitType &t = Type("soldier");
	Ready();
	// 32 x 32 fields on 64 x 64 pixels: two pixels a field.
	Sized(MapSide, MapSide, 64, 64);
	CUnit &own = Make(t, 0, 3, 4);
	CUnit &enemy = Make(t, 1, 10, 10);
	Make(t, 0, 31, 31);  // at the bottom-right corner, clipped to the image

	minimap.Update();
	// Own unit: field (3, 4) -> pixels 6..8 x 8..10 (one more than its two pixels).
	for (int r = 8; r <= 10; ++r) {
		for (int c = 6; c <= 8; ++c) {
			EXPECT_EQ(ColorGreen, ImagePixel(c, r)) << c << "," << r;
		}
	}
	EXPECT_EQ(ColorBlack, ImagePixel(5, 8));
	EXPECT_EQ(ColorBlack, ImagePixel(9, 8));
	EXPECT_EQ(ColorBlack, ImagePixel(6, 11));
	// The enemy unit is out of the local player's sight: not on the minimap.
	EXPECT_EQ(ColorBlack, ImagePixel(20, 20));
	EXPECT_EQ(ColorGreen, ImagePixel(63, 63));

	// Hit 20 cycles ago: red at every update; 100 cycles ago only while blinking.
	GameCycle = 1000;
	own.Attacked = GameCycle - 20;
	minimap.Update();
	EXPECT_EQ(ColorRed, ImagePixel(7, 9));
	own.Attacked = GameCycle - 100;
	FrameCounter = 0;
	minimap.Update();
	EXPECT_EQ(ColorGreen, ImagePixel(7, 9));
	FrameCounter = 30;
	minimap.Update();
	EXPECT_EQ(ColorRed, ImagePixel(7, 9));
	own.Attacked = 0;
	own.Selected = 1;
	minimap.ShowSelected = true;
	minimap.Update();
	EXPECT_EQ(ColorWhite, ImagePixel(7, 9));

	// Drawing puts the image on the screen at (X, Y).
	minimap.X = 100;
	minimap.Y = 50;
	graphic_test::Clear();
	minimap.Draw();
	EXPECT_EQ(ColorWhite, graphic_test::GetPixel(107, 59));
	EXPECT_EQ(ColorBlack, graphic_test::GetPixel(120, 70));
	(void)enemy;
}

TEST_F(MinimapTest, UnexploredFieldsAreBlackAndExploredOnesCheckered)
{
	CUnitType &t = Type("soldier");
	Ready();
	Map.NoFogOfWar = false;
	Sized(MapSide, MapSide, 64, 64);
	// Explored, not seen: field (20, 20) -> pixels 40..41 x 40..41.
	Map.Field(20, 20)->Visible[0] = 1;
	Make(t, 1, 5, 25);  // not visible to the local player: not drawn
	minimap.Transparent = true;
	SDL_FillRect(MinimapSurface, nullptr, ColorWhite);
	minimap.Update();
	EXPECT_EQ(ColorWhite, ImagePixel(40, 40));
	EXPECT_EQ(ColorBlack, ImagePixel(41, 40));
	EXPECT_EQ(ColorBlack, ImagePixel(40, 41));
	EXPECT_EQ(ColorWhite, ImagePixel(41, 41));
	EXPECT_EQ(ColorBlack, ImagePixel(0, 0));
	EXPECT_EQ(ColorBlack, ImagePixel(11, 51));
}

} // namespace
