// Text through OpenGL: one texture set per font and colour. Needs an X display (the tests
// run under xvfb-run); without one they skip.

#include <gtest/gtest.h>

#include <cstdlib>

#include "font_test_sheet.h"
#include "platform/sdl_qt.h"
#include "support/qt_app.h"
#include "support/test_support.h"
#include "video/font.h"
#include "video/video.h"

using namespace font_test;

namespace {

// Draws text into the back buffer of a real OpenGL window and reads single pixels back to see
// which colour each glyph got. Every test starts from a 64 x 32 screen, a sheet holding only "a"
// and "b", and two colours defined before the fonts are loaded, so both should have their textures
// by the time the test body runs.
class FontOpenGL : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!getenv("DISPLAY")) {
			GTEST_SKIP() << "OpenGL needs an X display (run under xvfb-run)";
		}
		TestQtApp();
		window = new SDL_QMainWindow;
		window->setCentralWidget(new SDL_QWidget);
		UseOpenGL = true;
		Video = CVideo();
		Video.Width = 64;
		Video.Height = 32;
		Video.Depth = 32;
		InitVideo();
		ASSERT_NE(ScreenSurface, nullptr);

		ASSERT_TRUE(WriteSheet(dir / "font.png", 4, 3, 16, 7,
		                       {{'a' - 32, {"1", "1", "1"}}, {'b' - 32, {"11", "11", "11"}}}));
		font = CFont::New("game", CGraphic::New(dir / "font.png", 4, 3));
		yellow = DefineColor("yellow", 250, 250, 0);
		white = DefineColor("white", 0, 255, 200);
		LoadFonts();
		SetDefaultTextColors("yellow", "white");
	}
	// This also runs when SetUp skipped; window is then still null, and deleting it does nothing.
	void TearDown() override
	{
		CleanFonts();
		UseOpenGL = false;
		delete window; // quits SDL
		ScreenSurface = nullptr;
	}
	// OpenGL counts rows from the bottom, so y is flipped: on a screen 32 high, y 3 reads row 28.
	// The result is packed as 0xRRGGBB, without alpha.
	static uint32_t ReadPixel(int x, int y)
	{
		unsigned char p[4] = {};
		glReadBuffer(GL_BACK);
		glReadPixels(x, Video.Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
		return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
	}

	testing_support::TempDir dir;
	SDL_QMainWindow *window = nullptr;
	CFont *font = nullptr;
	CFontColor *yellow = nullptr, *white = nullptr;
};

TEST_F(FontOpenGL, EachColourDrawsFromItsOwnTextures)
{
	ASSERT_EQ(FontColorGraphics[font].size(), 2u);
	CGraphic *y = FontColorGraphics[font][yellow];
	ASSERT_NE(y, nullptr);
	EXPECT_NE(y->Textures, nullptr);
	EXPECT_EQ(y->Surface, font->G->Surface); // shared, not owned

	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	EXPECT_EQ(DrawText(2, 2, font, "a~!ab"), 2 + 2 + 3);
	// Ink 1 takes colour entry 1, whose blue is one higher than the value defined: yellow gives FA
	// FA 01, white 00 FF C9 (200 + 1). An "a" advances 2 pixels, so the glyphs start at x 2, 4 and
	// 6.
	EXPECT_EQ(ReadPixel(2, 3), 0xFAFA01u);
	EXPECT_EQ(ReadPixel(4, 3), 0x00FFC9u);
	EXPECT_EQ(ReadPixel(6, 3), 0xFAFA01u);
	EXPECT_EQ(ReadPixel(3, 3), 0x000000u);

	// A colour defined after loading gets its textures when it is first drawn.
	DefineColor("red", 255, 0, 0);
	DrawText(2, 10, font, "~red~a");
	EXPECT_EQ(ReadPixel(2, 11), 0xFF0001u);
	EXPECT_NE(FontColorGraphics[font][CFontColor::Get("red")], nullptr);
}

TEST_F(FontOpenGL, ANewContextRemakesTheColourTextures)
{
	ASSERT_TRUE(Video.ResizeScreen(80, 40)); // a new context: graphics and fonts reloaded
	ASSERT_EQ(FontColorGraphics[font].size(), 2u);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	DrawText(1, 1, font, "~white~b");
	EXPECT_EQ(ReadPixel(1, 1), 0x00FFC9u);
	// The far corner of "b", which covers x 1 to 2 and y 1 to 3.
	EXPECT_EQ(ReadPixel(2, 3), 0x00FFC9u);
}

} // namespace
