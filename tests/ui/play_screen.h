#ifndef TESTS_UI_PLAY_SCREEN_H
#define TESTS_UI_PLAY_SCREEN_H

// The play world with a software screen of 640 x 480 on SDL's dummy driver and the "game"
// and "small" fonts of the tests' own, in which every character is 2 pixels wide.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/play_world.h"
#include "video/font.h"
#include "video/font_test_sheet.h"
#include "video/graphic_test_screen.h"

class PlayScreenTest : public PlayWorldTest
{
protected:
	void SetUp() override
	{
		PlayWorldTest::SetUp();
		ASSERT_NE(graphic_test::OpenScreen(640, 480, 32, false), nullptr);
		graphic_test::Clear(0);
		// Every glyph is one pixel of ink and one of spacing.
		std::map<int, std::vector<std::string>> glyphs;
		for (int cell = 0; cell < 16 * 14; ++cell) {
			glyphs[cell] = {"1", "1", "1"};
		}
		ASSERT_TRUE(font_test::WriteSheet(dir / "font.png", 2, 3, 16, 14, glyphs));
		CFont::New("game", CGraphic::New(dir / "font.png", 2, 3));
		CFont::New("small", CGraphic::New(dir / "font.png", 2, 3));
		for (const char *color : {"yellow", "white", "black", "red"}) {
			font_test::DefineColor(color, 250, 250, 0);
		}
		LoadFonts();
		ColorBlack = graphic_test::Rgb(0, 0, 0);
		ColorGreen = graphic_test::Rgb(0, 252, 0);
		ColorWhite = graphic_test::Rgb(252, 248, 240);
		UI.StatusLine.Font = GameFont;
		UI.StatusLine.Width = 400;
	}

	void TearDown() override
	{
		UI.StatusLine.Font = nullptr;
		CleanFonts();
		PlayWorldTest::TearDown();
	}

	testing_support::TempDir dir;
};

#endif
