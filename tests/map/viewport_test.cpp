// Viewports: conversions, scrolling limits, keyboard/edge scrolling, and the map area
// drawn in software mode with patches and the fog of war.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/player.h"
#include "map/fog_draw.h"
#include "map/map.h"
#include "map/viewport.h"
#include "support/test_support.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/graphic.h"
#include "video/graphic_test_screen.h"
#include "video/video.h"

namespace {

// A map of w x h tiles without fields, a viewport at the given screen rectangle and the
// map area's scroll paddings.
class ViewportMath : public ::testing::Test
{
protected:
	void SetUp() override
	{
		savedArea = UI.MapArea;
		UI.MapArea = CMapArea();
	}
	void TearDown() override
	{
		UI.MapArea = savedArea;
		Map.Info.MapWidth = 0;
		Map.Info.MapHeight = 0;
	}
	CViewport Make(int mapW, int mapH, int x, int y, int endX, int endY)
	{
		Map.Info.MapWidth = mapW;
		Map.Info.MapHeight = mapH;
		CViewport vp;
		vp.X = x;
		vp.Y = y;
		vp.EndX = endX;
		vp.EndY = endY;
		return vp;
	}
	CMapArea savedArea;
};

struct SetCase
{
	const char *what;
	int mapW, mapH;
	int x, y, endX, endY;
	int padL, padR, padT, padB;
	int tx, ty, ox, oy;
	int mapX, offX, mapY, offY, tilesW, tilesH;
};

const SetCase SetCases[] = {
	{"origin, 640 x 480 spans 20 x 15", 64, 64, 0, 0, 639, 479, 0, 0, 0, 0, 0, 0, 0, 0,
	 0, 0, 0, 0, 20, 15},
	{"an offset of 5 spans 21 across", 64, 64, 0, 0, 639, 479, 0, 0, 0, 0, 0, 0, 5, 0,
	 0, 5, 0, 0, 21, 15},
	{"left of the map without padding", 64, 64, 0, 0, 639, 479, 0, 0, 0, 0, -5, -5, 0, 0,
	 0, 0, 0, 0, 20, 15},
	{"left padding 40: px -40", 64, 64, 0, 0, 639, 479, 40, 0, 0, 0, -5, -5, 0, 0,
	 -2, 24, 0, 0, 21, 15},
	{"offsets beyond a tile are normalised", 64, 64, 0, 0, 639, 479, 0, 0, 0, 0, 2, 3, 40, -10,
	 3, 8, 2, 22, 21, 16},
	{"right and bottom edge of the map", 64, 64, 0, 0, 639, 479, 0, 0, 0, 0, 100, 100, 0, 0,
	 44, 0, 49, 0, 20, 15},
	{"right padding 50 lets the view pass the edge", 64, 64, 0, 0, 639, 479, 0, 50, 0, 0,
	 100, 0, 0, 0, 45, 18, 0, 0, 21, 15},
	{"viewport away from the screen origin", 64, 64, 100, 50, 739, 529, 0, 0, 0, 0, 100, 100,
	 0, 0, 44, 0, 49, 0, 20, 15},
	// The upper limit wins: the right edge is at the map's right edge, the left part of
	// the view shows negative tiles.
	{"map narrower than the viewport", 10, 10, 0, 0, 639, 479, 0, 0, 0, 0, 0, 0, 0, 0,
	 -10, 0, -5, 0, 20, 15},
	{"narrow map with right padding", 10, 10, 0, 0, 639, 479, 0, 16, 0, 0, 3, 0, 0, 0,
	 -10, 16, -5, 0, 21, 15},
};

TEST_F(ViewportMath, SetKeepsTheViewWithinTheScrollLimits)
{
	for (const SetCase &c : SetCases) {
		CViewport vp = Make(c.mapW, c.mapH, c.x, c.y, c.endX, c.endY);
		UI.MapArea.ScrollPaddingLeft = c.padL;
		UI.MapArea.ScrollPaddingRight = c.padR;
		UI.MapArea.ScrollPaddingTop = c.padT;
		UI.MapArea.ScrollPaddingBottom = c.padB;
		vp.Set(c.tx, c.ty, c.ox, c.oy);
		EXPECT_EQ(c.mapX, vp.MapX) << c.what;
		EXPECT_EQ(c.offX, vp.OffsetX) << c.what;
		EXPECT_EQ(c.mapY, vp.MapY) << c.what;
		EXPECT_EQ(c.offY, vp.OffsetY) << c.what;
		EXPECT_EQ(c.tilesW, vp.MapWidth) << c.what;
		EXPECT_EQ(c.tilesH, vp.MapHeight) << c.what;
	}
}

TEST_F(ViewportMath, CenterPutsThePointInTheMiddle)
{
	CViewport vp = Make(64, 64, 0, 0, 639, 479);
	vp.Center(10, 10, 16, 16);
	// px = 336 - 319, py = 336 - 239
	EXPECT_EQ(0, vp.MapX);
	EXPECT_EQ(17, vp.OffsetX);
	EXPECT_EQ(3, vp.MapY);
	EXPECT_EQ(1, vp.OffsetY);
	// Near the corner the negative point is normalised and clamped.
	vp.Center(0, 0, 16, 16);
	EXPECT_EQ(0, vp.MapX);
	EXPECT_EQ(0, vp.OffsetX);
	UI.MapArea.ScrollPaddingLeft = 1000;
	vp.Center(0, 0, 16, 16);
	EXPECT_EQ(-303, vp.MapX * 32 + vp.OffsetX);
}

TEST_F(ViewportMath, ScreenToTileStaysOnTheMap)
{
	// A 20 x 15 map that the view may pass by two tiles on every side.
	CViewport vp = Make(20, 15, 0, 0, 639, 479);
	UI.MapArea.ScrollPaddingLeft = 64;
	UI.MapArea.ScrollPaddingRight = 64;
	UI.MapArea.ScrollPaddingTop = 64;
	UI.MapArea.ScrollPaddingBottom = 64;

	vp.Set(5, 5, 0, 0); // as far right and down as allowed: tile 2, 2
	ASSERT_EQ(2, vp.MapX);
	EXPECT_EQ(19, vp.Viewport2MapX(639));
	EXPECT_EQ(14, vp.Viewport2MapY(479));
	EXPECT_EQ(19, vp.Viewport2MapX(639 - 64)); // the last column itself
	EXPECT_FALSE(vp.IsInsideMapArea(639 - 63, 100));
	EXPECT_TRUE(vp.IsInsideMapArea(639 - 64, 100));

	vp.Set(-5, -5, 0, 0); // the view starts 64 pixels left of and above the map
	ASSERT_EQ(-2, vp.MapX);
	struct
	{
		int sx;
		int tile;
		bool inside;
	} points[] = {
		{0, 0, false},   // map pixel -64: no negative tile comes out
		{32, 0, false},  // map pixel -32
		{40, 0, false},  // -24: truncation alone would also give 0
		{63, 0, false},  // -1
		{64, 0, true},   // pixel 0
		{95, 0, true},
		{96, 1, true},
	};
	for (const auto &p : points) {
		EXPECT_EQ(p.tile, vp.Viewport2MapX(p.sx)) << p.sx;
		EXPECT_EQ(p.tile, vp.Viewport2MapY(p.sx)) << p.sx;
		EXPECT_EQ(p.inside, vp.IsInsideMapArea(p.sx, 100)) << p.sx;
		EXPECT_EQ(p.inside, vp.IsInsideMapArea(100, p.sx)) << p.sx;
	}
}

TEST_F(ViewportMath, TileToScreenAndVisibleArea)
{
	CViewport vp = Make(64, 64, 100, 50, 739, 529);
	vp.Set(3, 4, 8, 2);
	EXPECT_EQ(92, vp.Map2ViewportX(3));
	EXPECT_EQ(124, vp.Map2ViewportX(4));
	EXPECT_EQ(48, vp.Map2ViewportY(4));
	int px = 3 * 32 + 8;
	int py = 4 * 32 + 2;
	vp.MapPixel2Viewport(px, py);
	EXPECT_EQ(100, px);
	EXPECT_EQ(50, py);

	ASSERT_EQ(21, vp.MapWidth);
	EXPECT_FALSE(vp.AnyMapAreaVisible(0, 4, 2, 10));
	EXPECT_TRUE(vp.AnyMapAreaVisible(0, 4, 3, 10));
	EXPECT_TRUE(vp.AnyMapAreaVisible(23, 4, 30, 10));
	EXPECT_FALSE(vp.AnyMapAreaVisible(24, 4, 30, 10));
	EXPECT_FALSE(vp.AnyMapAreaVisible(5, 0, 6, 3));
}

// Scrolling the selected viewport by the scroll bits.
class ScrollArea : public ViewportMath
{
protected:
	void SetUp() override
	{
		ViewportMath::SetUp();
		savedSync = VideoSyncSpeed;
		savedSkip = SkipFrames;
		savedSelected = UI.SelectedViewport;
		VideoSyncSpeed = 100;
		SkipFrames = 0;
		vp = Make(256, 256, 0, 0, 639, 479);
		vp.Set(100, 100, 0, 0);
		UI.SelectedViewport = &vp;
	}
	void TearDown() override
	{
		VideoSyncSpeed = savedSync;
		SkipFrames = savedSkip;
		UI.SelectedViewport = savedSelected;
		ViewportMath::TearDown();
	}
	int PixelX() const { return vp.MapX * 32 + vp.OffsetX; }
	int PixelY() const { return vp.MapY * 32 + vp.OffsetY; }

	CViewport vp;
	int savedSync = 0;
	int savedSkip = 0;
	CViewport *savedSelected = nullptr;
};

TEST_F(ScrollArea, DirectionsAndSpeeds)
{
	const int x0 = PixelX();
	const int y0 = PixelY();
	struct
	{
		int bits;
		bool fast;
		int dx;
		int dy;
	} cases[] = {
		{0, false, 0, 0},
		{ScrollRight, false, 32, 0}, // a tile a frame at normal speed
		{ScrollLeft, false, -32, 0},
		{ScrollDown, false, 0, 32},
		{ScrollUp, false, 0, -32},
		{ScrollLeftUp, false, -32, -32},
		{ScrollLeft | ScrollRight, false, 0, 0},
		{ScrollUp | ScrollDown | ScrollRight, false, 32, 0},
		// Control: times half the viewport in tiles (20 / 2 across, 15 / 2 down).
		{ScrollRightDown, true, 320, 224},
	};
	for (const auto &c : cases) {
		vp.Set(100, 100, 0, 0);
		DoScrollArea(c.bits, c.fast);
		EXPECT_EQ(x0 + c.dx, PixelX()) << c.bits << " " << c.fast;
		EXPECT_EQ(y0 + c.dy, PixelY()) << c.bits << " " << c.fast;
	}
}

TEST_F(ScrollArea, FractionsOfAPixelAreCarried)
{
	// At 300 % a frame moves 10.66 pixels: 1066 pixels over 100 frames, give or take the
	// carry left over from before.
	VideoSyncSpeed = 300;
	vp.Set(0, 0, 0, 0);
	for (int i = 0; i < 100; ++i) {
		DoScrollArea(ScrollRight, false);
	}
	EXPECT_GE(PixelX(), 1065);
	EXPECT_LE(PixelX(), 1067);
}

TEST_F(ScrollArea, SpeedZeroDoesNotDivideByZeroAndTheLimitsHold)
{
	// Taken as 1 %: a hundred times the normal step.
	VideoSyncSpeed = 0;
	DoScrollArea(ScrollRight, false);
	EXPECT_EQ(100 * 32 + 3200, PixelX());
	DoScrollArea(ScrollRight, false);
	EXPECT_EQ(256 * 32 - 640, PixelX());
	UI.SelectedViewport = nullptr;
	DoScrollArea(ScrollLeft, false); // no viewport yet: nothing happens
}

// The map area of a 4 x 3 map drawn on a 128 x 96 software screen: one patch covering the
// map, tile (x, y) in its own colour, and a fog sheet of 16 opaque frames of their own
// colours.
class MapAreaDrawing : public ::testing::Test
{
protected:
	static constexpr int W = 4;
	static constexpr int H = 3;

	static SDL_Color TileRgb(int x, int y) { return SDL_Color{Uint8(40 + 60 * x), Uint8(30 + 70 * y), 200, 255}; }
	static SDL_Color FogRgb(int k) { return SDL_Color{Uint8(10 + 15 * k), 250, Uint8(240 - 10 * k), 255}; }

	void SetUp() override
	{
		ASSERT_NE(nullptr, graphic_test::OpenScreen(W * 32, H * 32, 32));
		std::vector<uint8_t> rgba;
		for (int y = 0; y < H * 32; ++y) {
			for (int x = 0; x < W * 32; ++x) {
				const SDL_Color c = TileRgb(x / 32, y / 32);
				rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
			}
		}
		const std::string ground = dir.path() + "/ground.png";
		ASSERT_TRUE(graphic_test::WritePng(ground, W * 32, H * 32, rgba));
		rgba.clear();
		for (int y = 0; y < 32; ++y) {
			for (int x = 0; x < 16 * 32; ++x) {
				const SDL_Color c = FogRgb(x / 32);
				rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
			}
		}
		const std::string fog = dir.path() + "/fog.png";
		ASSERT_TRUE(graphic_test::WritePng(fog, 16 * 32, 32, rgba));

		Map.Clean();
		Map.Info.MapWidth = W;
		Map.Info.MapHeight = H;
		Map.Create();
		Map.NoFogOfWar = false;
		std::vector<int> flags(W * H, MapFieldLand);
		// Patch types outlive the map: each test names its own.
		static int counter = 0;
		const std::string name = "viewport-ground-" + std::to_string(++counter);
		ASSERT_NE(nullptr, Map.PatchManager.newPatchType(name, ground, W, H, flags.data()));
		ASSERT_NE(nullptr, Map.PatchManager.add(name, 0, 0));
		Map.PatchManager.load();
		SetFogOfWarGraphic(fog.c_str());
		InitFogOfWar();

		CleanPlayers();
		NumPlayers = 0;
		CreatePlayer(PlayerPerson);
		ThisPlayer = &Players[0];

		savedArea = UI.MapArea;
		UI.MapArea = CMapArea();
		UI.MapArea.EndX = W * 32 - 1;
		UI.MapArea.EndY = H * 32 - 1;
		InitUserInterface();
		ASSERT_EQ(1, UI.NumViewports);
	}
	void TearDown() override
	{
		SetFogOfWarGraphic("");
		Map.Clean();
		CleanPlayers();
		ThisPlayer = nullptr;
		UI.MapArea = savedArea;
		UI.NumViewports = 0;
		ReplayRevealMap = 0;
	}
	void SetLevels(const int (&levels)[H][W])
	{
		for (int y = 0; y < H; ++y) {
			for (int x = 0; x < W; ++x) {
				Map.Field(x, y)->Visible[0] = static_cast<uint16_t>(levels[y][x]);
			}
		}
	}
	// The pixel in the middle of a tile.
	static uint32_t At(int tx, int ty) { return graphic_test::GetPixel(tx * 32 + 16, ty * 32 + 16); }
	static uint32_t Pixel(SDL_Color c) { return graphic_test::Rgb(c.r, c.g, c.b); }
	// Expects the colour within the rounding of an alpha blit of an opaque pixel.
	static void ExpectColor(SDL_Color want, uint32_t pixel, const char *what)
	{
		ExpectMix(pixel, want, want, what);
	}
	// Expects the pixel to be the half-way mix of the two colours, within rounding.
	static void ExpectMix(uint32_t pixel, SDL_Color over, SDL_Color under, const char *what)
	{
		Uint8 r, g, b;
		SDL_GetRGB(pixel, ScreenSurface->format, &r, &g, &b);
		EXPECT_NEAR((over.r + under.r) / 2, r, 2) << what;
		EXPECT_NEAR((over.g + under.g) / 2, g, 2) << what;
		EXPECT_NEAR((over.b + under.b) / 2, b, 2) << what;
	}

	testing_support::TempDir dir;
	CMapArea savedArea;
};

TEST_F(MapAreaDrawing, PatchesUnderTheFog)
{
	const int levels[H][W] = {
		{2, 2, 2, 2},
		{2, 2, 1, 1},
		{0, 2, 1, 1},
	};
	SetLevels(levels);
	graphic_test::Clear(graphic_test::Rgb(1, 2, 3));
	DrawMapArea();

	// Seen with seen neighbours: the patch itself, every pixel of the tile.
	ExpectColor(TileRgb(0, 0), At(0, 0), "tile 0, 0 at 0, 0");
	ExpectColor(TileRgb(0, 0), graphic_test::GetPixel(0, 0), "tile 0, 0 at 0, 0");
	ExpectColor(TileRgb(0, 0), graphic_test::GetPixel(31, 31), "tile 0, 0 at 31, 31");
	// Unexplored: black.
	EXPECT_EQ(ColorBlack, At(0, 2));
	EXPECT_EQ(ColorBlack, graphic_test::GetPixel(0, 95));
	// Explored, no unexplored neighbour: the patch at half darkness.
	ExpectMix(At(2, 2), SDL_Color{0, 0, 0, 255}, TileRgb(2, 2), "explored");
	// Seen next to explored fields below and left: frame FogTileTable[12] = 8 half-transparent.
	ExpectMix(At(3, 0), FogRgb(8), TileRgb(3, 0), "fog edge");
	// Explored bottom-right only: frame 13 half-transparent.
	ExpectMix(At(1, 0), FogRgb(13), TileRgb(1, 0), "fog corner");
	// Unexplored bottom-left and explored right: the opaque frame 12 covers frame 9.
	ExpectColor(FogRgb(12), At(1, 1), "fog frame 12 at 1, 1");
	// Unexplored left, explored right: the fog frame equals none of the masks' frames but the
	// fog mask covers every corner (frame 0), so only the opaque frame 4 is drawn.
	ExpectColor(FogRgb(4), At(1, 2), "fog frame 4 at 1, 2");

	// Revealing the map for a replay skips the fog.
	ReplayRevealMap = 1;
	DrawMapArea();
	ExpectColor(TileRgb(0, 2), At(0, 2), "tile 0, 2 at 0, 2");
	ExpectColor(TileRgb(1, 1), At(1, 1), "tile 1, 1 at 1, 1");
}

TEST_F(MapAreaDrawing, ScrolledViewClipsToItsRectangle)
{
	const int levels[H][W] = {
		{2, 2, 2, 2},
		{2, 2, 2, 2},
		{2, 2, 2, 2},
	};
	SetLevels(levels);
	// A viewport over the right half, scrolled by 8 pixels.
	UI.MapArea.ScrollPaddingRight = 64;
	CViewport &vp = UI.Viewports[0];
	vp.X = 64;
	vp.EndX = 127;
	vp.Set(0, 0, 8, 0);
	const uint32_t background = graphic_test::Rgb(1, 2, 3);
	graphic_test::Clear(background);
	DrawMapArea();
	EXPECT_EQ(background, graphic_test::GetPixel(63, 10));
	ExpectColor(TileRgb(0, 0), graphic_test::GetPixel(64, 10), "tile 0, 0 at 64, 10");  // map pixel 8
	ExpectColor(TileRgb(1, 0), graphic_test::GetPixel(88, 10), "tile 1, 0 at 88, 10");  // map pixel 32
	ExpectColor(TileRgb(2, 2), graphic_test::GetPixel(127, 95), "tile 2, 2 at 127, 95"); // map pixel 71
}

TEST_F(MapAreaDrawing, FrameOfTheSelectedViewport)
{
	const int levels[H][W] = {
		{2, 2, 2, 2},
		{2, 2, 2, 2},
		{2, 2, 2, 2},
	};
	SetLevels(levels);
	SetViewportMode(3); // side by side
	ASSERT_EQ(2, UI.NumViewports);
	UI.SelectedViewport = &UI.Viewports[1];
	DrawMapArea();
	EXPECT_EQ(ColorBlack, graphic_test::GetPixel(0, 40));
	EXPECT_EQ(ColorBlack, graphic_test::GetPixel(UI.Viewports[0].EndX, 40));
	EXPECT_EQ(ColorOrange, graphic_test::GetPixel(UI.Viewports[1].X, 40));
	EXPECT_EQ(ColorOrange, graphic_test::GetPixel(127, 95));
	ExpectColor(TileRgb(0, 1), graphic_test::GetPixel(16, 40), "tile 0, 1 at 16, 40");

	// One viewport: no frame.
	SetViewportMode(0);
	DrawMapArea();
	ExpectColor(TileRgb(0, 1), graphic_test::GetPixel(0, 40), "tile 0, 1 at 0, 40");
}

TEST_F(MapAreaDrawing, FollowedUnitIsCentredUntilItIsGone)
{
	UI.MapArea.ScrollPaddingLeft = UI.MapArea.ScrollPaddingRight = 1000;
	UI.MapArea.ScrollPaddingTop = UI.MapArea.ScrollPaddingBottom = 1000;
	CUnitType type;
	CUnit unit;
	unit.Type = &type;
	unit.X = 3;
	unit.Y = 2;
	unit.IX = 4;
	CViewport &vp = UI.Viewports[0];
	vp.Unit = &unit;
	DrawMapArea();
	// px = 3 * 32 + 16 + 4 - 127 / 2, py = 2 * 32 + 16 - 95 / 2
	EXPECT_EQ(53, vp.MapX * 32 + vp.OffsetX);
	EXPECT_EQ(33, vp.MapY * 32 + vp.OffsetY);
	EXPECT_EQ(&unit, vp.Unit);

	unit.X = 0;
	unit.Destroyed = 1;
	DrawMapArea();
	EXPECT_EQ(nullptr, vp.Unit);
	EXPECT_EQ(53, vp.MapX * 32 + vp.OffsetX);

	// A released record is not followed either.
	unit.Destroyed = 0;
	unit.Type = nullptr;
	vp.Unit = &unit;
	DrawMapArea();
	EXPECT_EQ(nullptr, vp.Unit);
	EXPECT_EQ(53, vp.MapX * 32 + vp.OffsetX);
}

TEST(FogCorners, UnexploredAboveGivesTheOpaqueFrameOnly)
{
	Map.Clean();
	Map.Info.MapWidth = 3;
	Map.Info.MapHeight = 3;
	Map.Create();
	VisibleTable.assign(9, 2);
	VisibleTable[1] = 0; // above the middle
	int fog = -1;
	int black = -1;
	FogCornerMasks(1, 1, &fog, &black);
	EXPECT_EQ(3, fog);
	EXPECT_EQ(3, black);
	EXPECT_EQ(2, FogTileTable[fog]);
	// Neighbours off the map do not count: a corner field with every neighbour seen.
	VisibleTable.assign(9, 2);
	FogCornerMasks(0, 0, &fog, &black);
	EXPECT_EQ(0, fog);
	VisibleTable[4] = 1;
	FogCornerMasks(0, 0, &fog, &black);
	EXPECT_EQ(4, fog);
	EXPECT_EQ(0, black);
	Map.Clean();
}

} // namespace
