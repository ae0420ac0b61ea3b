// Fonts and font colours as the scripts see them, and the demo's own fonts.

#include <gtest/gtest.h>

#include <string>

#include "font_test_sheet.h"
#include "graphic_test_screen.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "video/font.h"

using namespace graphic_test;
using namespace font_test;

namespace {

class FontBindingsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(OpenScreen(64, 16, 32, false), nullptr);
		InitLua();
	}
	void TearDown() override
	{
		CleanFonts();
		lua_close(Lua);
		Lua = nullptr;
	}

	// Runs the code; the first result as text ("nil" for nil), or the error message
	// prefixed with "error: ".
	std::string Eval(const std::string &code)
	{
		if (luaL_loadstring(Lua, code.c_str()) != 0 || lua_pcall(Lua, 0, 1, 0) != 0) {
			std::string message = lua_tostring(Lua, -1) ? lua_tostring(Lua, -1) : "?";
			lua_settop(Lua, 0);
			return "error: " + message;
		}
		std::string result = lua_isnil(Lua, -1) ? "nil" : lua_tostring(Lua, -1) ? lua_tostring(Lua, -1) : "?";
		lua_settop(Lua, 0);
		return result;
	}

	testing_support::TempDir dir;
};

TEST_F(FontBindingsTest, FontsAreMadeFoundAndMeasured)
{
	ASSERT_TRUE(WriteSheet(dir / "f.png", 4, 3, 16, 7, {{'a' - 32, {"1", "1"}}, {'b' - 32, {"11"}}}));
	EXPECT_EQ(Eval("g = CGraphic:New('" + dir / "f.png" + "', 4, 3) f = CFont:New('game', g) "
	               "return tostring(rawequal(f, CFont:Get('game')))"),
	          "true");
	ASSERT_NE(CFont::Get("game"), nullptr);
	EXPECT_EQ(CFont::Get("game")->G->File, dir / "f.png");
	LoadFonts();
	EXPECT_EQ(Eval("return f:Height()"), "3");
	EXPECT_EQ(Eval("return f:Width('ab')"), "5");
	EXPECT_EQ(Eval("return CFont:Get('game'):Width('a~red~b~!')"), "5");
	EXPECT_EQ(Eval("return CFont:Get('nosuch')"), "nil");
	EXPECT_EQ(Eval("return tostring(rawequal(Fonts.game, f))"), "true");
	EXPECT_EQ(Eval("return Fonts.other"), "nil");
	// Calling New again for the same name gives the same font.
	EXPECT_EQ(Eval("return tostring(rawequal(f, CFont:New('game', g)))"), "true");
	EXPECT_EQ(CFont::Get("game")->G->Refs, 1);
}

TEST_F(FontBindingsTest, FontColoursHoldNineColours)
{
	EXPECT_EQ(Eval("return MaxFontColors"), "9");
	EXPECT_EQ(Eval("fc = CFontColor:New('red') "
	               "fc.Colors[1] = CColor(300, 2, 3, 4) "
	               "fc.Colors[8].G = 77 "
	               "local c = fc.Colors[1] "
	               "return c.R .. ' ' .. c.G .. ' ' .. c.B .. ' ' .. c.A"),
	          "44 2 3 4");
	CFontColor *fc = CFontColor::Get("red");
	ASSERT_NE(fc, nullptr);
	EXPECT_EQ(fc->Colors[1].R, 44);
	EXPECT_EQ(fc->Colors[1].A, 4);
	EXPECT_EQ(fc->Colors[8].G, 77);   // a read element is the engine's own colour
	EXPECT_EQ(fc->Colors[0].R + fc->Colors[0].G + fc->Colors[0].B + fc->Colors[0].A, 0);
	EXPECT_EQ(Eval("return tostring(rawequal(CFontColor:New('red'), fc))"), "true");
	EXPECT_EQ(Eval("return tostring(rawequal(FontColors.red, fc))"), "true");
	EXPECT_EQ(Eval("return CFontColor:Get('nosuch')"), "nil");

	// Indexes past the nine colours and values that are no colour are Lua errors, and
	// change nothing.
	EXPECT_NE(Eval("return fc.Colors[9]").find("array indexing out of range"), std::string::npos);
	EXPECT_NE(Eval("fc.Colors[-1] = CColor(1, 1, 1, 1)").find("array indexing out of range"),
	          std::string::npos);
	EXPECT_EQ(Eval("fc.Colors[2] = nil").rfind("error: ", 0), 0u);
	EXPECT_EQ(Eval("fc.Colors[2] = 5").rfind("error: ", 0), 0u);
	EXPECT_EQ(fc->Colors[2].R + fc->Colors[2].G + fc->Colors[2].B + fc->Colors[2].A, 0);
}

class DemoFontsTest : public FontBindingsTest
{
protected:
	void SetUp() override
	{
		FontBindingsTest::SetUp();
		savedDataPath = DataPath;
		DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	}
	void TearDown() override
	{
		DataPath = savedDataPath;
		FontBindingsTest::TearDown();
	}
	std::string savedDataPath;
};

TEST_F(DemoFontsTest, TheDemoFontsLoadWithEveryAsciiGlyphMeasured)
{
	const std::string script = DataPath + "/scripts/fonts.lua";
	ASSERT_EQ(luaL_dofile(Lua, script.c_str()), 0) << lua_tostring(Lua, -1);
	LoadFonts();
	SetDefaultTextColors("yellow", "white");
	ASSERT_NE(DefaultTextColor, nullptr);
	ASSERT_NE(ReverseTextColor, nullptr);
	CFont *fonts[] = {SmallFont, GameFont, LargeFont};
	for (CFont *font : fonts) {
		ASSERT_NE(font, nullptr);
		ASSERT_TRUE(font->IsLoaded());
		EXPECT_EQ(font->G->getSurface()->format->BytesPerPixel, 1);
		EXPECT_GT(font->Height(), 0);
		// Every printable character has a glyph: the spare last row keeps them all
		// within reach of the measuring.
		for (int c = '!'; c <= '~'; ++c) {
			EXPECT_GT(font->CharWidth[c - 32], 0) << font->Ident << " '" << static_cast<char>(c) << "'";
		}
		EXPECT_LT(font->Width("il"), font->Width("mw")) << font->Ident;
	}
	EXPECT_LT(SmallFont->Height(), LargeFont->Height());

	// Drawn in the default colour: its body ink shows.
	Clear(0);
	const CColor body = DefaultTextColor->Colors[1];
	const int w = DrawText(1, 1, GameFont, "Hi!");
	EXPECT_EQ(w, GameFont->Width("Hi!"));
	int bodyPixels = 0;
	const uint32_t bodyValue = Rgb(body.R, body.G, body.B);
	for (int y = 0; y < 16; ++y) {
		for (int x = 0; x < 64; ++x) {
			bodyPixels += GetPixel(x, y) == bodyValue;
			if (x > w || y > GameFont->Height()) {
				EXPECT_EQ(GetPixel(x, y), 0u) << x << "," << y;
			}
		}
	}
	EXPECT_GT(bodyPixels, 10);
}

} // namespace
