#ifndef TESTS_UI_PANEL_FIXTURE_H
#define TESTS_UI_PANEL_FIXTURE_H

// A software screen on SDL's dummy driver with fonts of the tests' own, a clock the test
// moves by hand, and the interface object, messages and costs reset around each test.

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mainscr.h"
#include "ui/messages.h"
#include "video/font.h"
#include "video/font_test_sheet.h"
#include "video/graphic_test_screen.h"
#include "video/video.h"

namespace panel_test {

inline uint32_t Now = 0;
inline uint32_t FakeTicks()
{
	return Now;
}
inline void FakeDelay(uint32_t ms)
{
	Now += ms;
}
inline const TickSource FakeClock = {FakeTicks, FakeDelay};

// Every cell of the glyph sheets is one ink pixel wide, so every character of a text is
// 2 pixels wide (the glyph and one pixel of spacing).
constexpr int GlyphHeight = 3;

// The solid colour of frame k of the sheets of WriteFrames.
inline SDL_Color FrameRgb(int k)
{
	return SDL_Color{static_cast<Uint8>(40 + 50 * k), 10, 20, 255};
}
inline uint32_t FramePixel(int k)
{
	const SDL_Color c = FrameRgb(k);
	return graphic_test::Rgb(c.r, c.g, c.b);
}

// A sheet of n frames of w x h side by side, frame k filled with FrameRgb(k).
inline bool WriteFrames(const std::string &path, int w, int h, int n)
{
	std::vector<uint8_t> data;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w * n; ++x) {
			const SDL_Color c = FrameRgb(x / w);
			data.insert(data.end(), {c.r, c.g, c.b, 255});
		}
	}
	return graphic_test::WritePng(path, w * n, h, data);
}

// The standard colours of the screen, as the video set-up maps them.
inline void MapStandardColors()
{
	using graphic_test::Rgb;
	ColorBlack = Rgb(0, 0, 0);
	ColorDarkGreen = Rgb(48, 100, 4);
	ColorBlue = Rgb(0, 0, 252);
	ColorOrange = Rgb(248, 140, 20);
	ColorWhite = Rgb(252, 248, 240);
	ColorRed = Rgb(252, 0, 0);
	ColorYellow = Rgb(252, 252, 0);
}

class PanelTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(graphic_test::OpenScreen(640, 480, 32, false), nullptr);
		graphic_test::Clear(0);
		MapStandardColors();
		std::map<int, std::vector<std::string>> glyphs;
		for (int cell = 0; cell < 16 * 14; ++cell) {
			glyphs[cell] = {"1", "1", "1"};
		}
		ASSERT_TRUE(font_test::WriteSheet(dir / "font.png", 2, GlyphHeight, 16, 14, glyphs));
		CFont::New("game", CGraphic::New(dir / "font.png", 2, GlyphHeight));
		CFont::New("small", CGraphic::New(dir / "font.png", 2, GlyphHeight));
		font_test::DefineColor("yellow", 250, 250, 0);
		font_test::DefineColor("white", 255, 255, 200);
		font_test::DefineColor("green", 0, 200, 0);
		font_test::DefineColor("red", 200, 0, 0);
		LoadFonts();
		SetDefaultTextColors("yellow", "white");
		Now = 1000;
		SetTickSource(&FakeClock);
		UI = CUserInterface();
		UI.MessageFont = GameFont;
		CleanMessages();
		ClearCosts();
		KeyState = KeyStateCommand;
	}

	void TearDown() override
	{
		CleanMessages();
		SetTickSource(nullptr);
		UI = CUserInterface();
		CleanFonts();
	}

	// The map area is laid out so that lines of up to `chars` characters fit.
	static void MapAreaFor(int chars)
	{
		UI.MapArea.X = 0;
		UI.MapArea.Y = 0;
		UI.MapArea.EndX = 2 * chars + 9; // width 2n + 8 must stay below EndX - X
		UI.MapArea.EndY = 300;
	}

	static std::vector<std::string> Lines()
	{
		std::vector<std::string> lines;
		for (int i = 0; i < ScreenMessages.LineCount; ++i) {
			lines.push_back(ScreenMessages.Lines[i]);
		}
		return lines;
	}

	testing_support::TempDir dir;
};

} // namespace panel_test

#endif
