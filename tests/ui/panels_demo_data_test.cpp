// The demo's icons and panel layout load from its scripts, and the interface fields the
// layout scripts set reach the engine.

#include <gtest/gtest.h>

#include <iterator>

#include "support/lua_test.h"
#include "tarvenoth/script.h"
#include "ui/icons.h"
#include "ui/interface.h"
#include "video/font.h"
#include "video/graphic.h"

namespace {

// Runs the demo's Lua scripts and short Lua snippets, then reads the icons, fonts and UI fields
// they set from the C++ side. The tests share the global UI, the icon list and the fonts, so the
// fixture empties them after each test. It clears UI before the fonts and before the Lua base
// class, because UI can point at a font or at a button created by a script.
class PanelsScriptTest : public LuaTest
{
protected:
	void TearDown() override
	{
		CleanIcons();
		CleanUserInterface();
		UI = CUserInterface();
		CleanFonts();
		LuaTest::TearDown();
	}
};

TEST_F(PanelsScriptTest, TheDemoIconsLoadOneFrameEach)
{
	DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/icons.lua"));
	// The script only has to define the icons; their graphics are checked after this call.
	LoadIcons();
	const char *const idents[] = {"icon-cinderhand", "icon-ashguard", "icon-emberlancer", "icon-shardseer",
	                              "icon-brine-skiff", "icon-kiln-hall", "icon-sun-vane", "icon-magma-tap",
	                              "icon-magma-vent", "icon-move", "icon-stop", "icon-attack", "icon-patrol",
	                              "icon-stand-ground", "icon-attack-ground", "icon-harvest",
	                              "icon-repair", "icon-build", "icon-cancel", "icon-board", "icon-unload",
	                              "icon-shard-fall", "icon-mending-glow", "icon-editor-select",
	                              "icon-editor-units", "icon-editor-patch"};
	// Comparing the counts makes an icon that is in the scripts but not in this list fail as well.
	EXPECT_EQ(std::size(idents), IconList.size());
	for (const char *ident : idents) {
		SCOPED_TRACE(ident);
		const CIcon *icon = CIcon::Get(ident);
		ASSERT_NE(nullptr, icon);
		ASSERT_NE(nullptr, icon->G);
		ASSERT_NE(nullptr, icon->G->Surface);
		EXPECT_EQ(46, icon->G->GraphicWidth);
		EXPECT_EQ(38, icon->G->GraphicHeight);
		EXPECT_EQ(1, icon->G->NumFrames);
	}
}

TEST_F(PanelsScriptTest, TheDemoLayoutSetsThePanels)
{
	DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	// The fonts come first, since the layout's message, status line and timer fields end up
	// pointing at one of them.
	ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/fonts.lua"));
	ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/ui.lua"));
	CFont *game = CFont::Get("game");
	ASSERT_NE(nullptr, game);
	EXPECT_EQ(game, UI.MessageFont);
	EXPECT_EQ(game, UI.StatusLine.Font);
	EXPECT_EQ(game, UI.Timer.Font);
	EXPECT_GT(UI.StatusLine.Width, 0);
	EXPECT_LT(UI.StatusLine.TextY, 480);
}

TEST_F(PanelsScriptTest, InterfaceFieldsReachTheEngine)
{
	// The local is a reference to the engine's own area, not a copy, so writing through it changes
	// UI.MapArea.
	Eval("local area = UI.MapArea\n"
	     "area.X = 10 area.EndX = 300\n"
	     "UI.InfoPanel.Y = 160\n"
	     "UI.MessageScrollSpeed = 3.9\n"
	     "UI.StatusLine:Set('ready')\n"
	     "UI.Resources[1].IconFrame = 2\n"
	     "UI.ButtonPanel.AutoCastBorderColorRGB = CColor(1, 2, 3)");
	EXPECT_EQ(10, UI.MapArea.X);
	EXPECT_EQ(300, UI.MapArea.EndX);
	EXPECT_EQ(160, UI.InfoPanel.Y);
	// The field is an integer and the fraction is dropped: 3.9 becomes 3.
	EXPECT_EQ(3, UI.MessageScrollSpeed);
	EXPECT_EQ("ready", UI.StatusLine.StatusText);
	EXPECT_EQ("ready", Eval("return UI.StatusLine:Get()"));
	EXPECT_EQ(2, UI.Resources[1].IconFrame);
	EXPECT_EQ(3, UI.ButtonPanel.AutoCastBorderColorRGB.B);

	// Text is empty, which leaves two spaces in a row before the nil of the missing style.
	EXPECT_EQ("0 0  nil", Eval("local b = CUIButton() "
	                           "return b.X .. ' ' .. b.Y .. ' ' .. b.Text .. ' ' .. tostring(b.Style)"));
	// The engine field holds a pointer to the script's button; the Lua global keeps that button
	// reachable meanwhile.
	Eval("_keep = CUIButton:new() _keep.X = 12 _keep.Text = 'Menu' UI.SingleSelectedButton = _keep");
	ASSERT_NE(nullptr, UI.SingleSelectedButton);
	EXPECT_EQ(12, UI.SingleSelectedButton->X);
	EXPECT_EQ("Menu", UI.SingleSelectedButton->Text);
	Eval("UI.MenuButton = _keep");
	EXPECT_EQ("Menu", UI.MenuButton.Text) << "an embedded button is copied";
	// Assigning nil leaves an empty text, and only in the copy: the button behind the pointer
	// still says Menu.
	Eval("UI.MenuButton.Text = nil");
	EXPECT_EQ("", UI.MenuButton.Text);
	EXPECT_EQ("Menu", UI.SingleSelectedButton->Text);
	Eval("UI.StatusLine:Clear()");
	EXPECT_EQ("", UI.StatusLine.StatusText);
}

} // namespace
