// Drawing graphics on software screens of 16 and 32 bits: frames, image rectangles,
// clipping, mirroring, translucency and player colours, checked pixel by pixel.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "support/test_support.h"
#include "video/graphic.h"
#include "video/playercolor.h"
#include "video/video.h"
#include "graphic_test_screen.h"

using namespace graphic_test;
using testing_support::TempDir;

namespace {

// A palette whose colours stay distinct at 16 bits; index 0 is the transparent one.
SDL_Color PaletteColor(int i)
{
	// No other index yields this magenta, as the rest have 0x80 in blue; if it shows up on the
	// screen, a transparent pixel was drawn.
	if (i == 0) {
		return {255, 0, 255, 0};
	}
	// The low four bits of the index go to red and the high four to green, in steps of 16 that
	// survive the cut to 5 or 6 bits a channel. Index 35 (0x23) gives red 0x30 and green 0x20.
	return {static_cast<Uint8>((i & 0x0F) << 4), static_cast<Uint8>((i >> 4) << 4), 0x80, 0};
}

// A sheet of cols x rows frames of W x H: pixel column c of frame f has the index
// 1 + f * W + c, except the top left pixel of every frame, which is transparent.
struct Sheet
{
	// Frame size in pixels, then frames per row and per column. W * cols * rows must stay below
	// 256, because Write stores each index in one byte; the widest sheet here reaches 128.
	int W, H, cols, rows;

	// Takes sheet coordinates, not frame coordinates. With 8 x 4 frames in 3 columns, (17, 5) is
	// column 1 of frame 5, so the index is 1 + 5 * 8 + 1 = 42. Rows of a frame look alike apart
	// from the transparent corner, which is what reveals a vertical shift.
	int Index(int gx, int gy) const
	{
		const int c = gx % W, r = gy % H;
		if (c == 0 && r == 0) {
			return 0;
		}
		return 1 + ((gy / H) * cols + gx / W) * W + c;
	}

	std::string Write(const TempDir &dir, const std::string &name) const
	{
		const int w = W * cols, h = H * rows;
		std::vector<uint8_t> data(static_cast<size_t>(w) * h);
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) {
				data[y * w + x] = static_cast<uint8_t>(Index(x, y));
			}
		}
		std::vector<SDL_Color> pal;
		for (int i = 0; i < 256; ++i) {
			pal.push_back(PaletteColor(i));
		}
		// EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
		// a value.
		EXPECT_TRUE(WritePng(dir / name, w, h, data, &pal, 0));
		return dir / name;
	}
};

struct Clip
{
	// Both corners are inclusive, so x2 = x1 - 1 describes an empty rectangle.
	int x1, y1, x2, y2;
};

// What a draw of the image rectangle (gx, gy, w, h) at (x, y) must leave on the screen:
// the screen's own pixels where nothing is drawn.
void ExpectDrawn(std::vector<uint32_t> &screen, const Sheet &sheet, int gx, int gy, int w, int h,
                 int x, int y, bool mirrored, const Clip *clip)
{
	for (int j = 0; j < h; ++j) {
		for (int i = 0; i < w; ++i) {
			const int X = x + i, Y = y + j;
			// Must come before the write below, which would otherwise leave the vector or wrap
			// into the next row. The clip test cannot replace it: some cases pass clip rectangles
			// larger than the screen, and unclipped draws pass null.
			if (X < 0 || Y < 0 || X >= ScreenSurface->w || Y >= ScreenSurface->h) {
				continue;
			}
			if (clip && (X < clip->x1 || X > clip->x2 || Y < clip->y1 || Y > clip->y2)) {
				continue;
			}
			// Mirroring reverses the columns within the drawn rectangle, not within the sheet: for
			// w = 8, screen column 0 reads source column 7. Rows keep their order.
			const int index = sheet.Index(gx + (mirrored ? w - 1 - i : i), gy + j);
			if (index != 0) {
				const SDL_Color c = PaletteColor(index);
				screen[Y * ScreenSurface->w + X] = Rgb(c.r, c.g, c.b);
			}
		}
	}
}

// Reads the screen row by row, the order in which ExpectDrawn indexes its vector, so the two can
// be compared directly.
std::vector<uint32_t> Screen()
{
	std::vector<uint32_t> s;
	for (int y = 0; y < ScreenSurface->h; ++y) {
		for (int x = 0; x < ScreenSurface->w; ++x) {
			s.push_back(GetPixel(x, y));
		}
	}
	return s;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
	// Expects two vectors of equal length, the actual screen first. The position is recovered from
	// the screen width: on 41 columns, element 85 is (3,2).
	for (size_t i = 0; i < a.size(); ++i) {
		if (a[i] != b[i]) {
			return "(" + std::to_string(i % ScreenSurface->w) + "," + std::to_string(i / ScreenSurface->w) +
			       "): " + std::to_string(a[i]) + " instead of " + std::to_string(b[i]);
		}
	}
	return "none";
}

// The parameter is the screen depth, so each test body runs once at 16 and once at 32 bits.
class GraphicDrawTest : public ::testing::TestWithParam<int>
{
protected:
	void SetUp() override
	{
		// At 16 bits a row of 41 pixels takes 82 bytes, no multiple of four, so rows aligned to
		// four bytes end in padding that no draw may write to.
		ASSERT_NE(OpenScreen(41, 30, GetParam()), nullptr);
		Clear();
	}
	void TearDown() override
	{
		EXPECT_TRUE(PaddingUntouched());
		// Releases one reference per entry, so a test that puts a graphic into made must not free
		// it as well.
		for (CGraphic *g : made) {
			CGraphic::Free(g);
		}
	}

	// Returns a graphic ready for both plain and mirrored draws. Flip has to follow Load because
	// it mirrors the loaded surface. TearDown releases the result.
	CGraphic *Load(const Sheet &sheet, const std::string &name)
	{
		CGraphic *g = CGraphic::ForceNew(sheet.Write(dir, name), sheet.W, sheet.H);
		g->Load();
		g->Flip();
		made.push_back(g);
		return g;
	}

	TempDir dir;
	std::vector<CGraphic *> made;
};

INSTANTIATE_TEST_SUITE_P(Depths, GraphicDrawTest, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int> &info) {
	                         // GoogleTest accepts only letters, digits and underscores in these
	                         // names, so the bare depth gets a word in front.
	                         return "Bits" + std::to_string(info.param);
                         });

// Each case draws one frame on a cleared screen and compares every pixel with the picture that
// ExpectDrawn computes from the sheet alone, so stray pixels outside the frame fail too.
TEST_P(GraphicDrawTest, FramesClippedAndMirroredShowTheRightSourcePixels)
{
	const Sheet small{8, 4, 3, 2};
	// Frames of 64 columns are wider than the 41 of the screen, so a single draw can be cut on
	// both sides.
	const Sheet wide{64, 3, 2, 1};
	CGraphic *gs = Load(small, "small.png");
	CGraphic *gw = Load(wide, "wide.png");
	ASSERT_EQ(gs->NumFrames, 6);

	enum Kind { Frame, FrameClip, Flipped, FlippedClip };
	struct Case
	{
		const char *name;
		bool wideSheet;
		Kind kind;
		unsigned frame;
		int x, y;
		Clip clip;
	};
	// The whole 41 x 30 screen, given by its last column and row.
	const Clip all{0, 0, 40, 29};
	const Case cases[] = {
		{"frame 5 is the third of the second row", false, Frame, 5, 3, 2, all},
		{"frame 1 unclipped, partly off the screen", false, Frame, 1, 36, 27, all},
		{"clipped on the left shows the right part", false, FrameClip, 4, 7, 5, {10, 0, 40, 29}},
		{"clipped on all sides", false, FrameClip, 2, 8, 8, {10, 9, 13, 10}},
		{"outside the clip rectangle draws nothing", false, FrameClip, 3, 2, 2, {20, 20, 30, 25}},
		{"mirrored frame order is reversed in a row", false, Flipped, 4, 5, 5, all},
		{"mirrored and clipped", false, FlippedClip, 0, 4, 4, {6, 5, 9, 40}},
		{"mirrored, 10 columns cut at the left", true, FlippedClip, 1, -10, 1, all},
		{"mirrored, 10 columns cut at the right", true, FlippedClip, 0, 0, 1, {0, 0, 53, 29}},
		{"mirrored, 10 cut on both sides", true, FlippedClip, 1, -10, 1, {0, 0, 43, 29}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Clear();
		SetClipping(c.clip.x1, c.clip.y1, c.clip.x2, c.clip.y2);
		const Sheet &sheet = c.wideSheet ? wide : small;
		CGraphic *g = c.wideSheet ? gw : gs;
		switch (c.kind) {
		case Frame: g->DrawFrame(c.frame, c.x, c.y); break;
		case FrameClip: g->DrawFrameClip(c.frame, c.x, c.y); break;
		case Flipped: g->DrawFrameFlipped(c.frame, c.x, c.y); break;
		case FlippedClip: g->DrawFrameClipFlipped(c.frame, c.x, c.y); break;
		}
		std::vector<uint32_t> expected(static_cast<size_t>(ScreenSurface->w) * ScreenSurface->h, 0);
		// The frame's top left corner on the unmirrored sheet: frame 5 of 3 columns is at (2 * 8,
		// 1 * 4) = (16, 4). Mirrored draws start from the same corner, since ExpectDrawn does the
		// reversal.
		const int gx = static_cast<int>(c.frame % sheet.cols) * sheet.W;
		const int gy = static_cast<int>(c.frame / sheet.cols) * sheet.H;
		// The unclipped calls are held to the screen edges alone: frame 1 at (36, 27) keeps 5 of
		// its 8 columns and 3 of its 4 rows.
		const bool clipped = c.kind == FrameClip || c.kind == FlippedClip;
		ExpectDrawn(expected, sheet, gx, gy, sheet.W, sheet.H, c.x, c.y,
		            c.kind == Flipped || c.kind == FlippedClip, clipped ? &c.clip : nullptr);
		const std::vector<uint32_t> actual = Screen();
		// Compared inside EXPECT_TRUE so that a failure names one pixel instead of printing two
		// whole screens.
		EXPECT_TRUE(actual == expected) << FirstDifference(actual, expected);
	}

	// In numbers: cut by 10 at the left, screen columns 0..53 show
	// source columns 53..0 of frame 1.
	Clear();
	SetClipping(0, 0, 40, 29);
	gw->DrawFrameClipFlipped(1, -10, 0);
	for (int X = 0; X <= 40; ++X) {
		// Screen column X is frame column X + 10, which mirrored is 63 - (X + 10) = 53 - X; the 64
		// skips frame 0. Row 1 avoids the transparent corner.
		const SDL_Color c = PaletteColor(wide.Index(64 + 53 - X, 1));
		EXPECT_EQ(GetPixel(X, 1), Rgb(c.r, c.g, c.b)) << X;
	}
}

// Here the source is any rectangle in sheet pixels, free of the frame grid. The first case takes
// columns 5 to 13 and rows 2 to 6, so it crosses a frame border both ways and covers the
// transparent corner of frame 4.
TEST_P(GraphicDrawTest, ImageRectangles)
{
	const Sheet small{8, 4, 3, 2};
	CGraphic *g = Load(small, "small.png");
	struct Case
	{
		const char *name;
		int gx, gy, w, h, x, y;
		bool clipped;
		Clip clip;
	};
	const Case cases[] = {
		{"across frame borders", 5, 2, 9, 5, 1, 1, false, {0, 0, 40, 29}},
		{"clipped at the top left", 4, 0, 12, 8, 3, 2, true, {6, 4, 40, 29}},
		{"clipped to nothing", 0, 0, 8, 4, 0, 0, true, {20, 20, 19, 25}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Clear();
		SetClipping(c.clip.x1, c.clip.y1, c.clip.x2, c.clip.y2);
		if (c.clipped) {
			g->DrawSubClip(c.gx, c.gy, c.w, c.h, c.x, c.y);
		} else {
			g->DrawSub(c.gx, c.gy, c.w, c.h, c.x, c.y);
		}
		std::vector<uint32_t> expected(static_cast<size_t>(ScreenSurface->w) * ScreenSurface->h, 0);
		// An empty clip rectangle, such as x from 20 to 19, lets no pixel through, so the expected
		// screen stays blank.
		ExpectDrawn(expected, small, c.gx, c.gy, c.w, c.h, c.x, c.y, false, c.clipped ? &c.clip : nullptr);
		const std::vector<uint32_t> actual = Screen();
		EXPECT_TRUE(actual == expected) << FirstDifference(actual, expected);
	}

	// DrawClip draws the frame-size area at the top left of the sheet.
	Clear();
	SetClipping(0, 0, 40, 29);
	g->DrawClip(2, 3);
	std::vector<uint32_t> expected(static_cast<size_t>(ScreenSurface->w) * ScreenSurface->h, 0);
	ExpectDrawn(expected, small, 0, 0, 8, 4, 2, 3, false, nullptr);
	EXPECT_TRUE(Screen() == expected);
}

TEST_P(GraphicDrawTest, TranslucentFramesBlendAndRestoreTheSurfaceAlpha)
{
	// A uniform 4 x 2 sheet of two frames in (200, 100, 0) over black: at alpha 128 every
	// channel becomes half of it.
	std::vector<uint8_t> data(8, 1);
	std::vector<SDL_Color> pal = {{0, 0, 0, 0}, {200, 100, 0, 0}};
	ASSERT_TRUE(WritePng(dir / "u.png", 4, 2, data, &pal, 0));
	CGraphic *g = CGraphic::ForceNew(dir / "u.png", 2, 2);
	g->Load();
	g->Flip();
	made.push_back(g);

	// 200 * 128 / 255 is about 100 and 100 * 128 / 255 about 50; over black nothing is added from
	// the screen.
	const uint32_t half = Rgb(100, 50, 0);
	SetClipping(0, 0, 40, 29);
	// Six translucent variants side by side: four 2 x 2 frames with a blank column after each,
	// then two 4 x 1 strips stacked at x = 12. A variant that fails shows as a gap in its own
	// place in the picture.
	g->DrawFrameTrans(1, 0, 0, 128);
	g->DrawFrameClipTrans(0, 3, 0, 128);
	g->DrawFrameTransFlipped(1, 6, 0, 128);
	g->DrawFrameClipTransFlipped(0, 9, 0, 128);
	g->DrawSubTrans(0, 0, 4, 1, 12, 0, 128);
	g->DrawSubClipTrans(0, 0, 4, 1, 12, 1, 128);
	EXPECT_EQ(Picture(0, 0, 17, 3, half), (std::vector<std::string>{
		"##.##.##.##.####.",
		"##.##.##.##.####.",
		".................",
	}));
	// The alpha belongs to the surface that later draws share, so a value left at 128 would make
	// the next plain draw translucent.
	EXPECT_EQ(g->Surface->format->alpha, 255);
	EXPECT_EQ(g->FlippedSurface->format->alpha, 255);

	// Only the low 8 bits of the alpha count: 256 is transparent, 384 is 128.
	Clear();
	g->DrawFrameClipTrans(0, 0, 0, 256);
	EXPECT_EQ(CountChanged(), 0);
	g->DrawFrameClipTrans(0, 0, 0, 384);
	EXPECT_EQ(Picture(0, 0, 3, 2, half), (std::vector<std::string>{"##.", "##."}));

	// A plain draw after a translucent one is opaque again.
	Clear();
	g->DrawFrameClip(0, 0, 0);
	EXPECT_EQ(GetPixel(1, 1), Rgb(200, 100, 0));
}

// One graphic is drawn for two players in turn, which shows that the colours are chosen per draw
// and that those of player 2 do not stick when player 3 follows.
TEST_P(GraphicDrawTest, PlayerColoursRecolourTheirPaletteRange)
{
	// Index 1 is a fixed colour, 16..19 the player colour range.
	const int w = 6, h = 2;
	std::vector<uint8_t> data = {1, 16, 17, 18, 19, 0,
	                             0, 19, 18, 17, 16, 1};
	// The range 16..19 is filled with a near-black that no expectation contains, so an index left
	// without its player colour fails the comparison.
	std::vector<SDL_Color> pal(20, SDL_Color{9, 9, 9, 0});
	pal[1] = {200, 200, 200, 0};
	ASSERT_TRUE(WritePng(dir / "pc.png", w, h, data, &pal, 0));
	CPlayerColorGraphic *g = CPlayerColorGraphic::ForceNew(dir / "pc.png", 3, 2);
	g->Load();
	g->Flip();
	made.push_back(g);

	// These globals outlive the test and are put back at its end. The checks in between are
	// EXPECTs, which do not return early, so the restoring lines are reached even after a failed
	// comparison.
	const int savedStart = PlayerColorIndexStart, savedCount = PlayerColorIndexCount;
	const std::vector<SDL_Color> saved2 = PlayerUnitColors[2], saved3 = PlayerUnitColors[3];
	PlayerColorIndexStart = 16;
	PlayerColorIndexCount = 4;
	// One shade per index of the range, in order: index 16 takes the first, 19 the last.
	PlayerUnitColors[2] = {{255, 0, 0, 0}, {192, 0, 0, 0}, {128, 0, 0, 0}, {64, 0, 0, 0}};
	PlayerUnitColors[3] = {{0, 0, 255, 0}, {0, 0, 192, 0}, {0, 0, 128, 0}, {0, 0, 64, 0}};

	auto row = [&](int y) {
		std::vector<uint32_t> r;
		for (int x = 0; x < 6; ++x) {
			r.push_back(GetPixel(x, y));
		}
		return r;
	};
	const uint32_t bg = 0, grey = Rgb(200, 200, 200);
	// The arguments are player, frame, x and y. Frames 0 and 1 side by side rebuild the sheet's
	// first row; its last pixel has index 0 and leaves the background.
	g->DrawPlayerColorFrameClip(2, 0, 0, 0);
	g->DrawPlayerColorFrameClip(2, 1, 3, 0);
	EXPECT_EQ(row(0), (std::vector<uint32_t>{grey, Rgb(255, 0, 0), Rgb(192, 0, 0), Rgb(128, 0, 0),
	                                         Rgb(64, 0, 0), bg}));
	Clear();
	g->DrawPlayerColorFrameClip(3, 0, 0, 0);
	// The second row of frame 1 holds 17, 16, 1 and appears mirrored as 1, 16, 17: grey, then the
	// first and second shades.
	g->DrawPlayerColorFrameClipFlipped(3, 1, 3, 0);
	EXPECT_EQ(row(1), (std::vector<uint32_t>{bg, Rgb(0, 0, 64), Rgb(0, 0, 128), grey, Rgb(0, 0, 255),
	                                         Rgb(0, 0, 192)}));

	PlayerColorIndexStart = savedStart;
	PlayerColorIndexCount = savedCount;
	PlayerUnitColors[2] = saved2;
	PlayerUnitColors[3] = saved3;
}

// Drawing before Load, or mirrored without Flip, has to be a harmless no-op that leaves the screen
// as it was.
TEST_P(GraphicDrawTest, UnloadedOrUnflippedGraphicsDrawNothing)
{
	// The file is never written, which does not matter as long as Load is not called.
	CGraphic *g = CGraphic::ForceNew(dir / "never.png", 8, 8);
	made.push_back(g);
	g->DrawFrameClip(0, 0, 0);
	g->DrawFrameClipFlipped(0, 0, 0);
	g->DrawSubClip(0, 0, 4, 4, 0, 0);

	const Sheet small{8, 4, 3, 2};
	CGraphic *plain = CGraphic::ForceNew(small.Write(dir, "s.png"), 8, 4);
	plain->Load(); // no Flip
	made.push_back(plain);
	plain->DrawFrameClipFlipped(0, 0, 0);
	plain->DrawFrameTransFlipped(0, 0, 0, 100);
	EXPECT_EQ(CountChanged(), 0);
}

} // namespace
