// Drawing primitives and the clip rectangle on software screens of 16 and 32 bits.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "video/video.h"
#include "graphic_test_screen.h"

using namespace graphic_test;

namespace {

using Points = std::set<std::pair<int, int>>;

// The pixels that differ from 0.
Points SetPixels()
{
	Points p;
	for (int y = 0; y < ScreenSurface->h; ++y) {
		for (int x = 0; x < ScreenSurface->w; ++x) {
			if (GetPixel(x, y) != 0) {
				p.insert({x, y});
			}
		}
	}
	return p;
}

class LineDrawTest : public ::testing::TestWithParam<int>
{
protected:
	void SetUp() override
	{
		// 33 pixels wide: at 16 bits each row has padding after its last pixel.
		ASSERT_NE(OpenScreen(33, 24, GetParam()), nullptr);
		ASSERT_EQ(ScreenSurface->format->BitsPerPixel, GetParam());
		Clear();
		white = Rgb(255, 255, 255);
	}
	void TearDown() override { EXPECT_TRUE(PaddingUntouched()); }

	uint32_t white = 0;
};

INSTANTIATE_TEST_SUITE_P(Depths, LineDrawTest, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int> &info) {
	                         return "Bits" + std::to_string(info.param);
                         });

TEST_P(LineDrawTest, PixelsAddressRowsThroughThePitch)
{
	Video.DrawVLine(white, 32, 0, 24);
	Video.DrawHLine(white, 0, 23, 33);
	Points expected;
	for (int y = 0; y < 24; ++y) {
		expected.insert({32, y});
	}
	for (int x = 0; x < 33; ++x) {
		expected.insert({x, 23});
	}
	EXPECT_EQ(SetPixels(), expected);
}

TEST_P(LineDrawTest, UnclippedShapesNeverWriteOffTheSurface)
{
	Video.DrawHLine(white, -5, 3, 100);
	Video.DrawVLine(white, 4, -10, 100);
	Video.FillTransRectangle(white, 30, 20, 10, 10, 255);
	Video.DrawCircle(white, 0, 0, 40);
	// The long row stays on its own row; nothing wrapped into the next one.
	for (int x = 0; x < 33; ++x) {
		EXPECT_EQ(GetPixel(x, 3), white) << x;
	}
	EXPECT_EQ(GetPixel(5, 4), 0u);
}

TEST_P(LineDrawTest, TranslucentBlendingMatchesTheFixedPointFormulas)
{
	if (GetParam() == 32) {
		const uint32_t cases[][4] = {
			// colour, old pixel, alpha, result
			{0x00FF0000u, 0x000000FFu, 128, 0x0080007Eu},
			{0x00FF0000u, 0x000000FFu, 0, 0x000000FEu},
			{0x00FF0000u, 0x000000FFu, 255, 0x00FF0000u},
			{0x12345678u, 0x12345678u, 77, 0x12345678u},
		};
		for (const auto &c : cases) {
			SetPixel(1, 1, c[1]);
			Video.DrawTransPixelClip(c[0], 1, 1, static_cast<unsigned char>(c[2]));
			EXPECT_EQ(GetPixel(1, 1), c[3]) << std::hex << c[0] << " over " << c[1];
		}
	} else {
		const uint32_t cases[][4] = {
			{0xF800u, 0x001Fu, 128, 0x800Eu},
			{0xF800u, 0x001Fu, 255, 0xF800u},
			{0xF800u, 0x001Fu, 0, 0x001Eu},
		};
		for (const auto &c : cases) {
			SetPixel(1, 1, c[1]);
			Video.DrawTransPixelClip(c[0], 1, 1, static_cast<unsigned char>(c[2]));
			EXPECT_EQ(GetPixel(1, 1), c[3]) << std::hex << c[0] << " over " << c[1];
		}
	}
}

TEST_P(LineDrawTest, LinesFollowTheirEndPointRules)
{
	Video.DrawLine(white, 0, 0, 3, 3);
	EXPECT_EQ(SetPixels(), (Points{{0, 0}, {1, 1}, {2, 2}}));

	Clear();
	Video.DrawLine(white, 3, 5, 0, 5);
	EXPECT_EQ(SetPixels(), (Points{{0, 5}, {1, 5}, {2, 5}, {3, 5}}));

	Clear();
	Video.DrawLine(white, 7, 9, 7, 6);
	EXPECT_EQ(SetPixels(), (Points{{7, 6}, {7, 7}, {7, 8}, {7, 9}}));

	// Steep and shallow sloped lines, either direction: one pixel per step along the
	// major axis, unit steps along the minor one, from the first end up to one short of
	// the second.
	struct Case { int x1, y1, x2, y2; };
	for (const Case c : {Case{2, 1, 6, 15}, Case{6, 15, 2, 1}, Case{1, 2, 20, 9}, Case{20, 2, 1, 9}}) {
		Clear();
		Video.DrawLine(white, c.x1, c.y1, c.x2, c.y2);
		const Points p = SetPixels();
		const bool steep = std::abs(c.y2 - c.y1) > std::abs(c.x2 - c.x1);
		const int steps = steep ? std::abs(c.y2 - c.y1) : std::abs(c.x2 - c.x1);
		ASSERT_EQ(static_cast<int>(p.size()), steps) << c.x1 << "," << c.y1;
		const std::pair<int, int> top = c.y1 < c.y2 ? std::make_pair(c.x1, c.y1) : std::make_pair(c.x2, c.y2);
		const std::pair<int, int> left = c.x1 < c.x2 ? std::make_pair(c.x1, c.y1) : std::make_pair(c.x2, c.y2);
		EXPECT_TRUE(p.count(steep ? top : left));
		std::map<int, int> along;
		for (const auto &q : p) {
			along[steep ? q.second : q.first] = steep ? q.first : q.second;
		}
		EXPECT_EQ(static_cast<int>(along.size()), steps); // one pixel per step
		int prev = along.begin()->second;
		for (const auto &a : along) {
			EXPECT_LE(std::abs(a.second - prev), 1);
			prev = a.second;
		}
	}
}

TEST_P(LineDrawTest, RectanglesAndRuns)
{
	Video.DrawHLine(white, 3, 3, 0);
	Video.DrawVLineClip(white, 3, 3, 0);
	EXPECT_EQ(CountChanged(), 0);

	Video.DrawRectangle(white, 1, 1, 5, 4);
	EXPECT_EQ(Picture(0, 0, 7, 6, white), (std::vector<std::string>{
		".......",
		".#####.",
		".#...#.",
		".#...#.",
		".#####.",
		".......",
	}));

	// A translucent outline blends each pixel once, corners too ...
	Clear();
	const uint32_t bg = Rgb(0, 0, 0);
	Video.DrawTransRectangle(white, 1, 1, 5, 4, 128);
	SetPixel(20, 20, bg);
	Video.DrawTransPixelClip(white, 20, 20, 128);
	const uint32_t once = GetPixel(20, 20);
	EXPECT_EQ(Picture(0, 0, 7, 6, once), (std::vector<std::string>{
		".......",
		".#####.",
		".#...#.",
		".#...#.",
		".#####.",
		".......",
	}));
	// ... except a rectangle of height 1, whose top and bottom rows are the same row.
	Video.DrawTransRectangle(white, 10, 10, 3, 1, 128);
	Video.DrawTransPixelClip(white, 20, 20, 128);
	const uint32_t twice = GetPixel(20, 20);
	ASSERT_NE(once, twice);
	EXPECT_EQ(Picture(9, 10, 5, 1, twice), (std::vector<std::string>{".###."}));

	Clear();
	Video.FillRectangle(white, 2, 2, 3, 2);
	Video.FillTransRectangle(white, 10, 2, 3, 2, 128);
	EXPECT_EQ(Picture(1, 1, 5, 4, white), (std::vector<std::string>{
		".....", ".###.", ".###.", ".....",
	}));
	EXPECT_EQ(Picture(9, 1, 5, 4, once), (std::vector<std::string>{
		".....", ".###.", ".###.", ".....",
	}));
}

TEST_P(LineDrawTest, ClippedFormsKeepToTheClipRectangle)
{
	SetClipping(5, 5, 9, 8);
	Video.DrawLineClip(white, 0, 0, 30, 2); // wholly above
	Video.DrawHLineClip(white, 0, 4, 33);   // row above
	Video.DrawVLineClip(white, 10, 0, 24);  // column right of it
	EXPECT_EQ(CountChanged(), 0);

	Video.DrawHLineClip(white, 0, 5, 33);
	Video.DrawTransVLineClip(white, 7, 0, 24, 255);
	Video.FillRectangleClip(white, 8, 7, 10, 10);
	Video.DrawLineClip(white, 0, 0, 23, 23);
	Video.DrawPixelClip(white, 4, 6);
	Video.DrawTransPixelClip(white, 9, 9, 255);
	EXPECT_EQ(Picture(4, 4, 7, 6, white), (std::vector<std::string>{
		".......",
		".#####.",
		"..##...",
		"...###.",
		"...###.",
		".......",
	}));

	// SDL's own clip rectangle is put back after the clipped fill.
	SDL_Rect clip;
	SDL_GetClipRect(ScreenSurface, &clip);
	EXPECT_EQ(clip.x, 0);
	EXPECT_EQ(clip.w, 33);
	EXPECT_EQ(clip.h, 24);

	Clear();
	Video.FillTransRectangleClip(white, 0, 0, 33, 24, 255);
	Video.DrawRectangleClip(white, 7, 6, 10, 10);
	EXPECT_EQ(CountChanged(), 5 * 4);
}

TEST_P(LineDrawTest, ClipStackRestoresTheSavedRectangle)
{
	SetClipping(1, 2, 30, 20);
	PushClipping();
	SetClipping(5, 5, 6, 6);
	PushClipping();
	SetClipping(0, 0, 0, 0);
	PopClipping();
	EXPECT_EQ(std::make_tuple(ClipX1, ClipY1, ClipX2, ClipY2), std::make_tuple(5, 5, 6, 6));
	PopClipping();
	EXPECT_EQ(std::make_tuple(ClipX1, ClipY1, ClipX2, ClipY2), std::make_tuple(1, 2, 30, 20));
	// An empty stack leaves the rectangle as it is.
	PopClipping();
	EXPECT_EQ(std::make_tuple(ClipX1, ClipY1, ClipX2, ClipY2), std::make_tuple(1, 2, 30, 20));
}

TEST_P(LineDrawTest, CirclesAndDiscs)
{
	const std::vector<std::string> outline = {
		"..###..",
		".#...#.",
		"#.....#",
		"#.....#",
		"#.....#",
		".#...#.",
		"..###..",
	};
	const std::vector<std::string> disc = {
		"..###..",
		".#####.",
		"#######",
		"#######",
		"#######",
		".#####.",
		"..###..",
	};
	Video.DrawCircle(white, 10, 10, 3);
	EXPECT_EQ(Picture(7, 7, 7, 7, white), outline);

	Clear();
	Video.FillCircle(white, 10, 10, 3);
	EXPECT_EQ(Picture(7, 7, 7, 7, white), disc);

	// Translucent discs blend each pixel once.
	Clear();
	Video.DrawTransPixelClip(white, 30, 20, 100);
	const uint32_t once = GetPixel(30, 20);
	SetPixel(30, 20, 0);
	Video.FillTransCircle(white, 10, 10, 3, 100);
	EXPECT_EQ(Picture(7, 7, 7, 7, once), disc);

	Clear();
	Video.FillTransCircleClip(white, 10, 10, 0, 100);
	EXPECT_EQ(SetPixels(), (Points{{10, 10}}));
	EXPECT_EQ(GetPixel(10, 10), once);

	// The translucent outline plots all eight points of each step, so the points on the
	// axes and diagonals are blended more than once.
	Clear();
	Video.DrawTransCircle(white, 10, 10, 3, 100);
	EXPECT_NE(GetPixel(10, 7), once);
	EXPECT_EQ(GetPixel(11, 7), once);

	// Clipped circles.
	Clear();
	SetClipping(10, 0, 32, 23);
	Video.DrawCircleClip(white, 10, 10, 3);
	Video.FillCircleClip(white, 20, 10, 3);
	EXPECT_EQ(Picture(7, 7, 7, 7, white), (std::vector<std::string>{
		"...##..", ".....#.", "......#", "......#", "......#", ".....#.", "...##..",
	}));
	EXPECT_EQ(Picture(17, 7, 7, 7, white), disc);

	Clear();
	Video.DrawCircle(white, 10, 10, -2);
	Video.FillCircle(white, 10, 10, -1);
	EXPECT_EQ(CountChanged(), 0);
}

TEST(LineDrawWithoutScreen, DrawingBeforeAVideoModeDoesNothing)
{
	SDL_Surface *saved = ScreenSurface;
	ScreenSurface = nullptr;
	UseOpenGL = false;
	Video.DrawHLine(1, 0, 0, 10);
	Video.FillRectangleClip(1, 0, 0, 10, 10);
	Video.FillTransCircle(1, 5, 5, 3, 10);
	ScreenSurface = saved;
}

} // namespace
