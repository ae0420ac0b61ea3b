// Software video modes on SDL's dummy driver (no window, no Qt application): depths, the
// standard colours, full-screen toggling, resizing and the update list.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "editor/editor.h"
#include "video/video.h"

namespace {

class SoftwareVideo : public ::testing::Test
{
protected:
	void SetUp() override
	{
		UseOpenGL = false;
		Video = CVideo();
		NumInvalidatedRects = 0;
	}
	void TearDown() override
	{
		SDL_Quit();
		ScreenSurface = nullptr;
		Editor.Running = EditorNotRunning;
		PatchEditorRunning = false;
	}
	void Open(int w, int h, int depth, bool fullScreen = false)
	{
		Video.Width = w;
		Video.Height = h;
		Video.Depth = depth;
		Video.FullScreen = fullScreen;
		InitVideo();
		ASSERT_NE(ScreenSurface, nullptr);
	}
	static uint32_t PixelAt(int x, int y)
	{
		const Uint8 *row = static_cast<const Uint8 *>(ScreenSurface->pixels) + y * ScreenSurface->pitch;
		if (ScreenSurface->format->BytesPerPixel == 2) {
			Uint16 v;
			memcpy(&v, row + 2 * x, 2);
			return v;
		}
		Uint32 v;
		memcpy(&v, row + 4 * x, 4);
		return v;
	}
};

// Only 16 and 32 bits are kept; any other depth falls back to 16.
TEST_F(SoftwareVideo, DepthIsSixteenOrThirtyTwo)
{
	const struct {
		int requested;
		int result;
	} cases[] = {{32, 32}, {16, 16}, {24, 16}, {15, 16}, {12, 16}, {8, 16}, {1, 16}, {99, 32}};
	for (const auto &c : cases) {
		Open(64, 48, c.requested);
		EXPECT_EQ(Video.Depth, c.result) << "requested " << c.requested;
		EXPECT_EQ(ScreenSurface->format->BitsPerPixel, c.result);
		EXPECT_EQ(ScreenSurface->w, 64);
		EXPECT_EQ(ScreenSurface->h, 48);
	}
}

// A size no display offers is a clear error, not a crash in the driver.
TEST_F(SoftwareVideo, ImpossibleModeEndsWithAMessage)
{
	const struct {
		int w, h;
		const char *message;
	} cases[] = {
		{100000, 100000, "Couldn't set 100000x100000x32 video mode: "},
		{0, 0, "Couldn't set 0x0x32 video mode: "},
		{640, -480, "Couldn't set 640x-480x32 video mode: "},
	};
	// The exit runs in a fresh start of the program: a forked copy of this one would also
	// run the exit handlers of what earlier tests left (their threads do not come along).
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	for (const auto &c : cases) {
		EXPECT_EXIT(Open(c.w, c.h, 32), ::testing::ExitedWithCode(1), c.message);
	}
}

TEST_F(SoftwareVideo, StandardColoursAreScreenPixels)
{
	Open(32, 32, 32);
	EXPECT_EQ(ColorBlack, 0x000000u);
	EXPECT_EQ(ColorWhite, 0xFCF8F0u);
	EXPECT_EQ(ColorRed, 0xFC0000u);
	EXPECT_EQ(ColorDarkGreen, 0x306404u);
	EXPECT_EQ(ColorOrange, 0xF88C14u);
	EXPECT_EQ(ColorGray, 0x808080u);
	SDL_Quit();

	// 5-6-5 bits: the low bits of each component are dropped.
	Open(32, 32, 16);
	EXPECT_EQ(ColorBlack, 0x0000u);
	EXPECT_EQ(ColorWhite, 0xFFDEu);  // 31, 62, 30
	EXPECT_EQ(ColorRed, 0xF800u);
	EXPECT_EQ(ColorGreen, 0x07E0u);
	EXPECT_EQ(ColorBlue, 0x001Fu);
	EXPECT_EQ(ColorYellow, 0xFFE0u);
}

TEST_F(SoftwareVideo, HostSizeWithoutAWindowIsThePreferredSize)
{
	Open(-1, -1, 32);
	EXPECT_EQ(Video.Width, 1024);
	EXPECT_EQ(Video.Height, 820);
}

// Toggling keeps the picture, also when the rows are padded (an odd width at 16 bits).
TEST_F(SoftwareVideo, ToggleFullScreenKeepsThePicture)
{
	for (int depth : {16, 32}) {
		Open(161, 37, depth);
		ASSERT_FALSE(Video.FullScreen);
		for (int y = 0; y < 37; ++y) {
			for (int x = 0; x < 161; ++x) {
				Video.FillRectangle((x * 7 + y * 13) & (depth == 16 ? 0xFFFF : 0xFFFFFF), x, y, 1, 1);
			}
		}
		EXPECT_EQ(ToggleFullScreen(), 1);
		EXPECT_TRUE(Video.FullScreen);
		EXPECT_TRUE(ScreenSurface->flags & SDL_FULLSCREEN);
		EXPECT_EQ(ToggleFullScreen(), 0);
		EXPECT_FALSE(Video.FullScreen);
		int wrong = 0;
		for (int y = 0; y < 37; ++y) {
			for (int x = 0; x < 161; ++x) {
				wrong += PixelAt(x, y) != uint32_t((x * 7 + y * 13) & (depth == 16 ? 0xFFFF : 0xFFFFFF));
			}
		}
		EXPECT_EQ(wrong, 0) << "depth " << depth;
		// The whole screen is to be shown again.
		ASSERT_EQ(NumInvalidatedRects, 1);
		EXPECT_EQ(InvalidatedRects[0].w, 161);
		EXPECT_EQ(InvalidatedRects[0].h, 37);
		SDL_Quit();
	}
}

TEST_F(SoftwareVideo, ToggleWithoutAScreenDoesNothing)
{
	EXPECT_EQ(ToggleFullScreen(), 0);
	EXPECT_FALSE(Video.FullScreen);
}

TEST_F(SoftwareVideo, FullScreenModeIsReported)
{
	Open(64, 48, 32, true);
	EXPECT_TRUE(Video.FullScreen);
}

TEST_F(SoftwareVideo, ResizeScreen)
{
	Open(64, 48, 16);
	EXPECT_TRUE(Video.ResizeScreen(100, 80));
	EXPECT_EQ(Video.Width, 100);
	EXPECT_EQ(Video.Height, 80);
	EXPECT_EQ(ScreenSurface->w, 100);
	EXPECT_EQ(ScreenSurface->format->BitsPerPixel, 16);
	EXPECT_EQ(ClipX1, 0);
	EXPECT_EQ(ClipY1, 0);
	EXPECT_EQ(ClipX2, 99);
	EXPECT_EQ(ClipY2, 79);

	for (auto size : {std::make_pair(0, 80), std::make_pair(100, -1), std::make_pair(-5, -5)}) {
		EXPECT_FALSE(Video.ResizeScreen(size.first, size.second));
		EXPECT_EQ(Video.Width, 100);
		EXPECT_EQ(Video.Height, 80);
	}
}

TEST_F(SoftwareVideo, UpdateListKeepsToTheScreenAndItsSize)
{
	Open(64, 48, 32);
	NumInvalidatedRects = 0;
	InvalidateArea(10, 10, 5, 5);
	InvalidateArea(-10, -10, 15, 20); // partly off the screen: cut to it
	InvalidateArea(60, 40, 100, 100);
	InvalidateArea(100, 100, 5, 5);   // wholly off the screen: dropped
	InvalidateArea(3, 3, 0, 4);       // empty: dropped
	ASSERT_EQ(NumInvalidatedRects, 3);
	EXPECT_EQ(InvalidatedRects[1].x, 0);
	EXPECT_EQ(InvalidatedRects[1].y, 0);
	EXPECT_EQ(InvalidatedRects[1].w, 5);
	EXPECT_EQ(InvalidatedRects[1].h, 10);
	EXPECT_EQ(InvalidatedRects[2].w, 4);
	EXPECT_EQ(InvalidatedRects[2].h, 8);

	// A full list turns into the whole screen instead of running past its end.
	while (NumInvalidatedRects < MaxInvalidatedRects) {
		InvalidateArea(1, 2, 3, 4);
	}
	InvalidateArea(5, 5, 2, 2);
	ASSERT_EQ(NumInvalidatedRects, 1);
	EXPECT_EQ(InvalidatedRects[0].x, 0);
	EXPECT_EQ(InvalidatedRects[0].y, 0);
	EXPECT_EQ(InvalidatedRects[0].w, 64);
	EXPECT_EQ(InvalidatedRects[0].h, 48);
	PresentFrame();
	EXPECT_EQ(NumInvalidatedRects, 0);
}

// The screen holds only what the engine draws: SDL draws no pointer of its own into it,
// neither when the mode is set, nor when the pointer is shown, nor when a frame is shown.
TEST_F(SoftwareVideo, NoPointerIsDrawnIntoThePicture)
{
	for (int depth : {16, 32}) {
		Open(40, 30, depth);
		auto count = [](uint32_t colour) {
			int n = 0;
			for (int y = 0; y < 30; ++y) {
				for (int x = 0; x < 40; ++x) {
					n += PixelAt(x, y) == colour;
				}
			}
			return n;
		};
		EXPECT_EQ(count(0), 40 * 30) << depth;
		ShowSystemCursor(0);
		ShowSystemCursor(1);
		EXPECT_EQ(ShowSystemCursor(-1), 1);
		EXPECT_EQ(count(0), 40 * 30) << depth;
		Video.FillRectangle(ColorWhite, 0, 0, 40, 30);
		Invalidate();
		PresentFrame();
		EXPECT_EQ(count(ColorWhite), 40 * 30) << depth;
		SDL_Quit();
	}
}

// Nothing may touch a screen that does not exist yet.
TEST_F(SoftwareVideo, NoScreenNoCrash)
{
	ScreenSurface = nullptr;
	Video.ClearScreen();
	Invalidate();
	InvalidateArea(0, 0, 10, 10);
	PresentFrame();
	EXPECT_EQ(NumInvalidatedRects, 0);
	EXPECT_FALSE(Video.ResizeScreen(100, 100));
	EXPECT_EQ(ToggleFullScreen(), 0);
}

// In the editors the frame wait starts every frame on black.
TEST_F(SoftwareVideo, FrameWaitClearsWhileAnEditorRuns)
{
	Open(16, 16, 32);
	VideoSyncSpeed = 100000; // frames without waiting
	SetVideoSync();
	for (int which = 0; which < 3; ++which) {
		Video.FillRectangle(ColorWhite, 0, 0, 16, 16);
		Editor.Running = which == 1 ? EditorEditing : EditorNotRunning;
		PatchEditorRunning = which == 2;
		WaitForNextFrame();
		EXPECT_EQ(PixelAt(5, 5), which == 0 ? ColorWhite : ColorBlack) << which;
	}
}

} // namespace
