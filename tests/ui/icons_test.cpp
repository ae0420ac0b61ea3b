// Icons: the registry the scripts fill, the resolution of icon names, the loading of the
// sheets and the two ways of drawing an icon, pixel by pixel in software mode.

#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "support/lua_test.h"
#include "ui/button_style.h"
#include "ui/icons.h"
#include "unit/unittype.h"
#include "video/graphic.h"

using graphic_test::GetPixel;
using graphic_test::Rgb;
using panel_test::FramePixel;

namespace {

// Every test gets a Lua state, a cleared 200 x 120 software screen at 32 bits and a sheet of four
// 8 x 6 frames on disk, which the tests then name simply as sheet.png.
class IconsTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		ASSERT_NE(graphic_test::OpenScreen(200, 120, 32, false), nullptr);
		graphic_test::Clear(0);
		ASSERT_TRUE(panel_test::WriteFrames(data / "sheet.png", 8, 6, 4));
	}
	void TearDown() override
	{
		// IconList and IconMap are globals that outlive a test. Icons left behind would upset the
		// next test that counts entries, such as the one expecting exactly two.
		CleanIcons();
		// Drops what a test wrote into the global interface, for example the auto-cast border
		// colour of the button test.
		UI = CUserInterface();
		LuaTest::TearDown();
	}

	// An icon on the test sheet (4 frames of 8 x 6), loaded.
	CIcon *SheetIcon(const std::string &ident, int frame)
	{
		CIcon *icon = CIcon::New(ident);
		icon->G = CGraphic::New("sheet.png", 8, 6);
		// This path skips LoadIcons, so no frame is corrected here; callers pass an index the
		// sheet has, 0 to 3.
		icon->Frame = frame;
		icon->G->Load();
		return icon;
	}
};

TEST_F(IconsTest, ScriptsMakeAndFindIconsByName)
{
	EXPECT_EQ("nil", Eval("return tostring(CIcon:Get('icon-ash'))"));
	ASSERT_EQ(1u, IconMap.count("icon-ash")) << "the lookup leaves an empty entry";
	// The count has to be checked before this line, because operator[] would insert the missing
	// key itself.
	EXPECT_EQ(nullptr, IconMap["icon-ash"]);

	EXPECT_EQ("icon-ash 3", Eval("local i = CIcon:New('icon-ash') i.Frame = 3 "
	                             "i.G = CGraphic:New('sheet.png', 8, 6) return i.Ident .. ' ' .. i.Frame"));
	CIcon *ash = CIcon::Get("icon-ash");
	ASSERT_NE(nullptr, ash);
	EXPECT_EQ(3, ash->Frame);
	ASSERT_NE(nullptr, ash->G);
	// rawequal compares without metamethods, so true means that both calls hand Lua the very same
	// object for one icon.
	EXPECT_EQ("true", Eval("return tostring(rawequal(CIcon:New('icon-ash'), CIcon:Get('icon-ash')))"));
	Eval("CIcon:New('icon-bead')");
	// icon-ash went through New twice and Get several times and still has one entry; with
	// icon-bead that makes two, in the order they were made.
	ASSERT_EQ(2u, IconList.size()) << "a second New of a name makes nothing";
	EXPECT_EQ(ash, IconList[0]);
	EXPECT_EQ("icon-bead", IconList[1]->Ident);

	Eval("CIcon:Get('icon-ash').Ident = 'renamed'");
	EXPECT_EQ("icon-ash", ash->Ident) << "the ident is read-only";
}

TEST_F(IconsTest, LoadingKeepsFramesToTheSheet)
{
	// The sheet has frames 0 to 3. A number outside that range, 4 and 7 above or -1 below, falls
	// back to frame 0 and not to the nearest valid one.
	const struct
	{
		int frame;
		int loaded;
	} cases[] = {{7, 0}, {4, 0}, {3, 3}, {-1, 0}};
	for (const auto &c : cases) {
		CIcon *icon = CIcon::New("icon-" + std::to_string(c.frame));
		icon->G = CGraphic::New("sheet.png", 8, 6);
		icon->Frame = c.frame;
	}
	// This icon has no G, so there is nothing to load; LoadIcons has to name it on stderr and
	// return normally.
	CIcon::New("icon-without-sheet");
	testing::internal::CaptureStderr();
	LoadIcons();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("icon-without-sheet"), std::string::npos) << err;
	for (const auto &c : cases) {
		const CIcon *icon = CIcon::Get("icon-" + std::to_string(c.frame));
		EXPECT_EQ(c.loaded, icon->Frame) << "frame " << c.frame;
		EXPECT_NE(nullptr, icon->G->Surface);
	}
	// The four icons share one sheet; deleting them releases every reference.
	const std::string key = CIcon::Get("icon-7")->G->CacheKey;
	// CGraphic::New gave all four icons the same object for the same file, and each call added one
	// reference.
	EXPECT_EQ(4, CIcon::Get("icon-7")->G->Refs);
	// The cache key was copied into a string beforehand, since the graphic holding it is gone
	// after this call.
	CleanIcons();
	EXPECT_TRUE(IconList.empty());
	EXPECT_TRUE(IconMap.empty());
	EXPECT_EQ(0u, GraphicCache.count(key));
}

TEST_F(IconsTest, ResolvingAnIconName)
{
	CIcon *icon = CIcon::New("icon-known");
	IconConfig config;
	config.Name = "icon-known";
	config.Load();
	EXPECT_EQ(icon, config.Icon);

	// In this style the death test starts the test program anew for its child process, which runs
	// this test from the top up to the statement.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	IconConfig missing;
	missing.Name = "icon-nope";
	// The anchors make the message the whole of the child's stderr, so no further output may come
	// before or after it.
	EXPECT_EXIT(missing.Load(), testing::ExitedWithCode(255), "^Can't find icon icon-nope\n$");
}

TEST_F(IconsTest, LoadingTheUnitTypesResolvesTheirIcons)
{
	// Defining a type with an icon that does not exist succeeds; icon-stray is never made, and
	// that only matters once the types are loaded.
	Eval("CIcon:New('icon-walker')\n"
	     "DefineUnitType('unit-walker', {Icon = 'icon-walker'})\n"
	     "DefineUnitType('unit-stray', {Icon = 'icon-stray'})");
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(LoadUnitTypes(), testing::ExitedWithCode(255), "Can't find icon icon-stray\n");
	// The failed load ran in a child process, so the types here are untouched. Pointing the stray
	// type at an existing icon lets the next load finish.
	UnitTypeByIdent("unit-stray")->Icon.Name = "icon-walker";
	LoadUnitTypes();
	EXPECT_EQ(CIcon::Get("icon-walker"), UnitTypeByIdent("unit-walker")->Icon.Icon);
	// The fixture cleans up icons but not unit types, and these would keep pointers to icons that
	// TearDown deletes.
	CleanUnitTypes();
}

TEST_F(IconsTest, PlainIconsShowTheirFrame)
{
	const CIcon *icon = SheetIcon("icon-plain", 2);
	// An 8 x 6 frame drawn at (10, 20) covers x 10 to 17 and y 20 to 25. The checks take both
	// outer corners, then the first pixel to the right and the first one below.
	icon->DrawIcon(Players[0], 10, 20);
	EXPECT_EQ(FramePixel(2), GetPixel(10, 20));
	EXPECT_EQ(FramePixel(2), GetPixel(17, 25));
	EXPECT_EQ(0u, GetPixel(18, 25));
	EXPECT_EQ(0u, GetPixel(17, 26));
}

TEST_F(IconsTest, ButtonIconsTakeTheStylesBorderOrTheAutoCastColour)
{
	const CIcon *icon = SheetIcon("icon-button", 1);
	ButtonStyle style;
	style.Width = 8;
	style.Height = 6;
	style.Default.BorderSize = 2;
	style.Default.BorderColorRGB = CColor(0, 0, 250);
	style.Clicked.BorderSize = 2;
	style.Clicked.BorderColorRGB = CColor(250, 0, 0);
	UI.ButtonPanel.AutoCastBorderColorRGB = CColor(0, 250, 0);

	// Auto-cast swaps in the interface's colour only while the button is not active; with both
	// flags the style's own colour returns. Pressed selects the Clicked properties.
	const struct
	{
		unsigned flags;
		uint32_t border;
	} cases[] = {
		{0, Rgb(0, 0, 250)},
		{ButtonDrawAutoCast, Rgb(0, 250, 0)},
		{ButtonDrawAutoCast | ButtonDrawActive, Rgb(0, 0, 250)},
		{ButtonDrawPressed, Rgb(250, 0, 0)},
		{ButtonDrawHover, 0}, // the hover state has no border
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.flags);
		// Without this the border of the case before would still be on the screen, and the hover
		// case could not find an empty pixel.
		graphic_test::Clear(0);
		icon->DrawUnitIcon(Players[0], style, c.flags, 30, 30, "");
		EXPECT_EQ(FramePixel(1), GetPixel(31, 31)) << "the icon's frame in every state";
		// The icon covers (30, 30) to (37, 35), so these two points lie one pixel outside opposite
		// corners, within the border of 2.
		EXPECT_EQ(c.border, GetPixel(29, 29));
		EXPECT_EQ(c.border, GetPixel(38, 36));
	}
	// One style serves all five draws, so drawing must not store the icon's sprite or a converted
	// border colour in it.
	EXPECT_EQ(nullptr, style.Default.Sprite) << "the style itself is left alone";
	EXPECT_EQ(0u, style.Default.BorderColor);
}

} // namespace
