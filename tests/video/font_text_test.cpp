// Fonts: widths measured from the glyph sheet, text widths with markup and UTF-8, and text
// drawn in software mode, pixel by pixel.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "font_test_sheet.h"
#include "graphic_test_screen.h"
#include "support/test_support.h"
#include "video/font.h"
#include "video/video.h"

using namespace graphic_test;
using namespace font_test;

namespace {

// Cells of 4 x 3 pixels, 16 to a row, 14 rows: codes 32 to 255.
constexpr int CellW = 4;
constexpr int CellH = 3;

std::map<int, std::vector<std::string>> TestGlyphs()
{
	return {
		{'a' - 32, {"1", "1", "1"}},
		{'b' - 32, {"11", ".1", "11"}},
		{'c' - 32, {"111", "1..", "111"}},
		{'~' - 32, {"1..1", ".11.", "...."}},
		{'7' - 32, {"7...", "7..."}},         // only index 7: no width
		{'w' - 32, {"71", "1."}},             // index 7 inside the glyph
		{'x' - 32, {"09", "90"}},             // ink 0 and an entry past the inks
		{0xE9 - 32, {"..1", "111", "1.."}},   // e acute, two bytes in UTF-8
		{0xF0 - 32, {"1"}},                   // the first cell of the last row
		{0xF1 - 32, {"11"}},                  // the second cell of the last row
	};
}

class FontTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(OpenScreen(40, 8, 32), nullptr);
		Clear(0);
		ASSERT_TRUE(WriteSheet(dir / "font.png", CellW, CellH, 16, 14, TestGlyphs()));
		font = CFont::New("game", CGraphic::New(dir / "font.png", CellW, CellH));
		yellow = DefineColor("yellow", 250, 250, 0);
		white = DefineColor("white", 255, 255, 200);
		red = DefineColor("red", 255, 0, 0);
		LoadFonts();
		SetDefaultTextColors("yellow", "white");
		Y = Rgb(250, 250, 1);
		W = Rgb(255, 255, 201);
		R = Rgb(255, 0, 1);
		letters = {{0, '.'}, {Y, 'Y'}, {W, 'W'}, {R, 'R'}};
	}
	void TearDown() override { CleanFonts(); }

	testing_support::TempDir dir;
	CFont *font = nullptr;
	CFontColor *yellow = nullptr, *white = nullptr, *red = nullptr;
	uint32_t Y = 0, W = 0, R = 0; // the body ink (entry 1) of each colour on the screen
	std::map<uint32_t, char> letters;
};

TEST_F(FontTest, WidthsAreMeasuredFromThePixels)
{
	ASSERT_EQ(GameFont, font);
	ASSERT_EQ(font->CharWidth.size(), 16u * 14u);
	struct Case
	{
		int code;
		int width;
	} cases[] = {
		{' ', CellW / 2}, {'a', 1}, {'b', 2}, {'c', 3}, {'~', 4}, {0xE9, 3},
		{'7', 0},   // index 7 never widens a glyph
		{'w', 2},   // but does not hide the ink beside it
		{'x', 2},   // ink 0 is ink, only the colour key is not
		{'d', 0},   // an empty cell
		{0xF0, 1},  // the first cell of the last row is measured ...
		{0xF1, 0},  // ... the cells after it are not
	};
	for (const Case &c : cases) {
		EXPECT_EQ(font->CharWidth[c.code - 32], c.width) << "code " << c.code;
	}
	EXPECT_EQ(font->Height(), CellH);
}

TEST(FontMeasure, OnlyTheFirstCellOfTheLastRowIsMeasured)
{
	// 3 cells to a row, 4 rows, every cell full of ink.
	testing_support::TempDir dir;
	ASSERT_NE(OpenScreen(8, 8, 32), nullptr);
	std::map<int, std::vector<std::string>> glyphs;
	for (int k = 0; k < 12; ++k) {
		glyphs[k] = {"11111", "11111"};
	}
	ASSERT_TRUE(WriteSheet(dir / "full.png", 5, 2, 3, 4, glyphs));
	CFont *font = CFont::New("full", CGraphic::New(dir / "full.png", 5, 2));
	LoadFonts();
	const std::vector<int> expected = {2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0};
	EXPECT_EQ(std::vector<int>(font->CharWidth.begin(), font->CharWidth.end()), expected);
	CleanFonts();
}

TEST_F(FontTest, TextWidthsSkipMarkupAndFollowUtf8)
{
	struct Case
	{
		const char *text;
		int width;
	} cases[] = {
		{"", 0},
		{"abc", 9},                     // glyph width + 1 each
		{"a b", 2 + 3 + 3},             // the space is half a cell
		{"~!abc", 9},
		{"~<ab~>c", 9},
		{"~red~ab~white~c", 9},
		{"~nosuch~abc", 9},
		{"a~~b", 2 + 5 + 3},            // one tilde glyph
		{"ab~", 5},                     // a last tilde ends the text
		{"ab~red", 5},                  // so does a colour name without its closing tilde
		{"a\xC3\xA9" "b", 2 + 4 + 3},   // two-byte character in the sheet
		{"\xE2\x82\xAC" "a", 3 + 2},    // three bytes, past the sheet: cell 0
		{"\xF0\x9F\x98\x80" "a", 3 + 2}, // four bytes, past the sheet
		{"\x01" "a", 3 + 2},            // control character: cell 0
		{"a\xC3", 2},                   // truncated sequence
		{"a\xC3(b", 2},                 // lead byte followed by no continuation byte
		{"a\x80" "b", 2},               // continuation byte without a lead byte
		{"a\xFF" "b", 2},               // no such lead byte
		{"a\xE2\x82", 2},               // three-byte sequence cut short
	};
	for (const Case &c : cases) {
		EXPECT_EQ(font->Width(c.text), c.width) << '"' << c.text << '"';
	}
}

TEST_F(FontTest, TextIsDrawnGlyphByGlyphInTheTextColour)
{
	EXPECT_EQ(DrawText(1, 1, font, "abc"), 9);
	const std::vector<std::string> expected = {
		"..........",
		".Y.YY.YYY.",
		".Y..Y.Y...",
		".Y.YY.YYY.",
		"..........",
	};
	EXPECT_EQ(Picture(0, 0, 10, 5, letters), expected);
	EXPECT_TRUE(PaddingUntouched());
}

TEST_F(FontTest, InksTakeTheColourAndOtherEntriesKeepTheSheets)
{
	// "x" holds ink 0 and palette entry 9; "w" shows its index 7 pixel in colour entry 7.
	DrawText(0, 0, font, "xw");
	const uint32_t ink0 = Rgb(250, 250, 0);
	const uint32_t own = Rgb(OwnColor.r, OwnColor.g, OwnColor.b);
	const uint32_t ink7 = Rgb(250, 250, 7);
	EXPECT_EQ(GetPixel(0, 0), ink0);
	EXPECT_EQ(GetPixel(1, 0), own);
	EXPECT_EQ(GetPixel(0, 1), own);
	EXPECT_EQ(GetPixel(1, 1), ink0);
	EXPECT_EQ(GetPixel(3, 0), ink7);
	EXPECT_EQ(GetPixel(4, 0), Y);
	EXPECT_EQ(GetPixel(3, 1), Y);
}

TEST_F(FontTest, MarkupSwitchesColours)
{
	// Texts of "a" glyphs (1 pixel wide, 2 apart): the colour of each glyph in order, and
	// the colour current afterwards.
	struct Case
	{
		const char *text;
		const char *colours;
		char after;
	} cases[] = {
		{"a~!aa", "YWY", 'Y'},          // one glyph highlighted
		{"~!a~!aa", "WWY", 'Y'},        // two highlighted glyphs in a row
		{"~!aa~!aa", "WYWY", 'Y'},
		{"a~<aa~>a", "YWWY", 'Y'},      // reverse and back
		{"~red~a~white~a", "RW", 'W'},  // two named colours; the last one stays
		{"~nosuch~aa", "YY", 'Y'},      // an unknown name keeps the colour
		{"~red~a~>a", "RY", 'Y'},       // back to the colour before the name
		{"~<a~>~red~aa", "WRY", 'Y'},   // a change right after "~>" lasts one glyph
		{"aa~", "YY", 'Y'},
		{"aa~red", "YY", 'Y'},
	};
	const std::map<CFontColor *, char> colourLetter = {{yellow, 'Y'}, {white, 'W'}, {red, 'R'}};
	for (const Case &c : cases) {
		SetDefaultTextColors("yellow", "white");
		Clear(0);
		const int n = static_cast<int>(strlen(c.colours));
		EXPECT_EQ(DrawText(0, 0, font, c.text), 2 * n) << c.text;
		std::string drawn;
		for (int i = 0; i < n + 1; ++i) {
			auto it = letters.find(GetPixel(2 * i, 0));
			drawn += it != letters.end() ? it->second : '?';
		}
		EXPECT_EQ(drawn, std::string(c.colours) + ".") << c.text;
		auto it = colourLetter.find(TextColor);
		EXPECT_EQ(it != colourLetter.end() ? it->second : '?', c.after) << c.text;
	}
	EXPECT_TRUE(FontColorMap.count("nosuch"));
	EXPECT_EQ(FontColorMap["nosuch"], nullptr);
}

TEST_F(FontTest, TheColourIsKeptFromOneCallToTheNext)
{
	DrawText(0, 0, font, "~red~a");
	DrawText(2, 0, font, "a");
	EXPECT_EQ(GetPixel(2, 0), R);
	DrawText(4, 0, font, "~<a");
	DrawText(6, 0, font, "a~>a");
	EXPECT_EQ(GetPixel(4, 0), W);
	EXPECT_EQ(GetPixel(6, 0), W);
	EXPECT_EQ(GetPixel(8, 0), R);
	SetDefaultTextColors("yellow", "white");
	DrawText(10, 0, font, "a");
	EXPECT_EQ(GetPixel(10, 0), Y);
}

TEST_F(FontTest, ReverseTextLeavesTheDefaultColour)
{
	DrawText(0, 0, font, "~red~a");
	EXPECT_EQ(DrawReverseText(2, 0, font, "aa"), 4);
	EXPECT_EQ(GetPixel(2, 0), W);
	EXPECT_EQ(GetPixel(4, 0), W);
	EXPECT_EQ(TextColor, yellow);
	DrawText(0, 4, font, "~red~a");
	EXPECT_EQ(DrawReverseNumberClip(2, 4, font, 7), 1); // the glyph of "7" has no width
	EXPECT_EQ(TextColor, yellow);
}

TEST_F(FontTest, DoubledTildeAndUtf8CharactersArePixelExact)
{
	const std::string text = "a~~b\xC3\xA9\xE2\x82\xAC" "a";
	const int w = DrawText(0, 0, font, text);
	EXPECT_EQ(w, font->Width(text));
	EXPECT_EQ(w, 2 + 5 + 3 + 4 + 3 + 2);
	const std::vector<std::string> expected = {
		// a  ~     b   e-acute  euro(cell 0)  a
		"Y.Y..Y.YY...Y....Y.",
		"Y..YY...Y.YYY....Y.",
		"Y......YY.Y......Y.",
		"...................",
	};
	EXPECT_EQ(Picture(0, 0, 19, 4, letters), expected);
}

TEST_F(FontTest, DrawingEndsAtMalformedUtf8)
{
	struct Case
	{
		const char *text;
		int width;
	} cases[] = {
		{"a\xC3(a", 2},
		{"a\x80" "a", 2},
		{"a\xE2\x82", 2},
		{"a\xFE" "a", 2},
		{"ab~", 5},
		{"ab~red", 5},
	};
	for (const Case &c : cases) {
		Clear(0);
		EXPECT_EQ(DrawText(0, 0, font, c.text), c.width) << c.text;
		EXPECT_EQ(CountChanged(0), c.width == 2 ? 3 : 3 + 5) << c.text;
	}
}

TEST_F(FontTest, CharactersOutsideTheSheetShowCellZero)
{
	// Control characters and a code past the last cell take cell 0's width and show it
	// (the space: nothing drawn).
	EXPECT_EQ(DrawText(0, 0, font, "\x01" "a\xF0\x90\x80\x80" "a"), 3 + 2 + 3 + 2);
	EXPECT_EQ(GetPixel(3, 0), Y);
	EXPECT_EQ(GetPixel(8, 0), Y);
	EXPECT_EQ(CountChanged(0), 6);
	EXPECT_TRUE(PaddingUntouched());
}

TEST_F(FontTest, ClippedTextKeepsToTheClipRectangle)
{
	SetClipping(2, 1, 5, 1);
	EXPECT_EQ(DrawTextClip(0, 0, font, "ccc"), 12);
	// Row 1 of "c" is "1..": only the second glyph's first column is inside.
	EXPECT_EQ(CountChanged(0), 1);
	EXPECT_EQ(GetPixel(4, 1), Y);

	// A glyph cut at the top and the left shows the rest of its cell at the corner.
	Clear(0);
	SetClipping(0, 0, 39, 7);
	DrawTextClip(-1, -1, font, "c");
	const std::vector<std::string> expected = {"..", "YY", ".."};
	EXPECT_EQ(Picture(0, 0, 2, 3, letters), expected);

	// Unclipped text partly off the screen draws only what is on it.
	Clear(0);
	DrawText(38, 6, font, "cc");
	DrawText(-2, -2, font, "c");
	EXPECT_EQ(GetPixel(38, 6), Y);
	EXPECT_EQ(GetPixel(0, 0), Y);
	EXPECT_TRUE(PaddingUntouched());
}

TEST_F(FontTest, CentredTextAndTheWidgetArea)
{
	EXPECT_EQ(DrawTextCentered(10, 0, font, "abc"), 4);
	EXPECT_EQ(GetPixel(6, 0), Y);
	EXPECT_EQ(GetPixel(5, 0), 0u);

	// The widget library's drawing: clipped to its area and the screen, the clip rectangle
	// restored afterwards.
	Clear(0);
	SetClipping(1, 1, 30, 6);
	font->DrawStringInArea("ccc", 0, 0, 4, 0, 6, 100, 2, 0);
	EXPECT_EQ(GetPixel(3, 0), 0u);
	EXPECT_EQ(GetPixel(4, 0), Y); // first glyph at x 2, its third column
	EXPECT_EQ(GetPixel(8, 0), Y);
	EXPECT_EQ(GetPixel(10, 0), 0u); // the third glyph is past the area's right edge
	EXPECT_EQ(ClipX1, 1);
	EXPECT_EQ(ClipY2, 6);
}

TEST_F(FontTest, NumbersHaveThousandsSeparators)
{
	struct Case
	{
		int n;
		const char *text;
	} cases[] = {
		{0, "0"},           {999, "999"},         {1000, "1,000"},
		{-123, "-123"},     {-1234, "-1,234"},    {1234567, "1,234,567"},
		{-1234567, "-1,234,567"},                 {INT_MAX, "2,147,483,647"},
		{INT_MIN, "-2,147,483,648"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(FormatNumber(c.n), c.text);
	}
}

TEST(FontHotKey, CaptionsMarkTheirHotKey)
{
	struct Case
	{
		const char *caption;
		int key;
	} cases[] = {
		{"Save ~!game", 'g'},   // not upper-cased
		{"~!Quit", 'Q'},
		{"~!\xC3\xA9t\xC3\xA9", 0xE9},
		{"Menu~", 0},
		{"Menu~!", 0},
		{"~red~Plain", 0},
		{"Plain", 0},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(GetHotKey(c.caption), c.key) << c.caption;
	}
}

TEST_F(FontTest, RegistriesTreatEntriesOfUnknownNamesAsAbsent)
{
	EXPECT_EQ(CFont::Get("later"), nullptr);
	EXPECT_EQ(CFontColor::Get("later"), nullptr);
	ASSERT_TRUE(FontMap.count("later"));
	CFont *later = CFont::New("later", nullptr);
	ASSERT_NE(later, nullptr);
	EXPECT_EQ(CFont::Get("later"), later);
	EXPECT_EQ(CFont::New("later", nullptr), later);
	CFontColor *fc = CFontColor::New("later");
	ASSERT_NE(fc, nullptr);
	EXPECT_EQ(CFontColor::New("later"), fc);
	for (const CColor &c : fc->Colors) {
		EXPECT_EQ(c.R + c.G + c.B + c.A, 0);
	}
	EXPECT_EQ(AllFontColors.back(), fc);
	// A font without a sheet has no width and draws nothing.
	EXPECT_EQ(later->Width("abc"), 0);
	EXPECT_EQ(DrawText(0, 0, later, "abc"), 0);
	EXPECT_EQ(DrawText(0, 0, nullptr, "abc"), 0);
	EXPECT_EQ(CountChanged(0), 0);
}

TEST_F(FontTest, ANewSheetReleasesTheOldOneAndOldWidthsStayInBounds)
{
	const std::string oldFile = font->G->File;
	ASSERT_TRUE(GraphicCache.count(oldFile));
	// A sheet of a single row: fewer cells than the widths measured before.
	ASSERT_TRUE(WriteSheet(dir / "small.png", CellW, CellH, 16, 1, {{1, {"1111"}}}));
	CGraphic *small = CGraphic::New(dir / "small.png", CellW, CellH);
	small->Load();
	EXPECT_EQ(CFont::New("game", small), font);
	EXPECT_EQ(font->G, small);
	EXPECT_FALSE(GraphicCache.count(oldFile));
	// The old widths stay until the next load, read only for cells of the new sheet.
	EXPECT_EQ(font->Width("a\xC3\xA9"), 3 + 3);
	EXPECT_EQ(DrawText(0, 0, font, "!a"), 1 + 3);
	EXPECT_TRUE(PaddingUntouched());
	// Measured again: a sheet of one row is all last row, so only cell 0 has a width.
	LoadFonts();
	EXPECT_EQ(font->CharWidth.size(), 16u);
	EXPECT_EQ(font->Width("!"), 1);
}

TEST_F(FontTest, CleaningUpForgetsEveryFontAndColour)
{
	std::string normal, reverse;
	GetDefaultTextColors(normal, reverse);
	EXPECT_EQ(normal, "yellow");
	EXPECT_EQ(reverse, "white");
	EXPECT_EQ(TextColor, yellow);
	EXPECT_EQ(ReverseTextColor, white);
	const std::string file = font->G->File;
	CleanFonts();
	EXPECT_TRUE(AllFonts.empty());
	EXPECT_TRUE(FontMap.empty());
	EXPECT_TRUE(AllFontColors.empty());
	EXPECT_TRUE(FontColorMap.empty());
	EXPECT_EQ(GameFont, nullptr);
	EXPECT_FALSE(GraphicCache.count(file));
	// Nothing points at the freed colours.
	EXPECT_EQ(TextColor, nullptr);
	EXPECT_EQ(LastTextColor, nullptr);
	EXPECT_EQ(DefaultTextColor, nullptr);
	EXPECT_EQ(ReverseTextColor, nullptr);
}

TEST_F(FontTest, TextWithoutAColourDrawsTheSheetsOwnInks)
{
	SetDefaultTextColors("undefined", "undefined-too");
	EXPECT_EQ(TextColor, nullptr);
	EXPECT_EQ(DrawText(0, 0, font, "a"), 2);
	EXPECT_EQ(CountChanged(0), 3);
}

} // namespace
