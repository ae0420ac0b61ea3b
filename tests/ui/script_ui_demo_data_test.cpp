// The demo's interface script: its cursors, layout and title screens load from the demo's
// own data.

#include <gtest/gtest.h>

#include <string>

#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/title.h"
#include "ui/interface.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/graphic_test_screen.h"

namespace {

TEST(DemoInterface, CursorsAndTitleScreenLoadFromTheDemoData)
{
	ASSERT_NE(graphic_test::OpenScreen(640, 480, 32, false), nullptr);
	DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	InitCcl();
	ASSERT_EQ(LuaLoadFile(DataPath + "/scripts/fonts.lua"), 0);
	ASSERT_EQ(LuaLoadFile(DataPath + "/scripts/ui.lua"), 0);
	LoadFonts();
	LoadCursors();

	// Every cursor the interface shows is defined, loads and has its hot spot inside it.
	UI.Load();
	const struct {
		const CCursorConfig *config;
		int frames;
	} cursors[] = {
		{&UI.PointCursor, 1}, {&UI.GlassCursor, 1}, {&UI.CrossCursor, 1}, {&UI.YellowHairCursor, 4},
		{&UI.GreenHairCursor, 4}, {&UI.RedHairCursor, 4}, {&UI.ScrollCursor, 1}, {&UI.ArrowECursor, 1},
		{&UI.ArrowNECursor, 1}, {&UI.ArrowNCursor, 1}, {&UI.ArrowNWCursor, 1}, {&UI.ArrowWCursor, 1},
		{&UI.ArrowSWCursor, 1}, {&UI.ArrowSCursor, 1}, {&UI.ArrowSECursor, 1},
	};
	for (const auto &c : cursors) {
		SCOPED_TRACE(c.config->Name);
		const CCursor *cursor = c.config->Cursor;
		ASSERT_NE(cursor, nullptr);
		ASSERT_NE(cursor->G, nullptr);
		EXPECT_NE(cursor->G->Surface, nullptr);
		EXPECT_EQ(cursor->G->NumFrames, c.frames);
		EXPECT_LT(cursor->HotX, cursor->G->Width);
		EXPECT_LT(cursor->HotY, cursor->G->Height);
	}
	EXPECT_EQ(GameCursor, CursorByIdent("cursor-point"));

	// The intro movie, then the picture.
	ASSERT_NE(TitleScreens, nullptr);
	ASSERT_NE(TitleScreens[0], nullptr);
	EXPECT_EQ("videos/intro.ogv", TitleScreens[0]->Image);
	ASSERT_NE(TitleScreens[1], nullptr);
	EXPECT_EQ(TitleScreens[2], nullptr);
	EXPECT_EQ("music/title.ogg", TitleScreens[1]->Music);
	CGraphic *picture = CGraphic::New(TitleScreens[1]->Image);
	picture->Load();
	EXPECT_EQ(picture->getWidth(), 640);
	EXPECT_EQ(picture->getHeight(), 480);
	CGraphic::Free(picture);
	ASSERT_NE(TitleScreens[1]->Labels, nullptr);
	for (TitleScreenLabel **label = TitleScreens[1]->Labels; *label; ++label) {
		ASSERT_NE((*label)->Font, nullptr) << (*label)->Text;
		EXPECT_TRUE((*label)->Font->IsLoaded()) << (*label)->Text;
	}

	FreeTitleScreens();
	CleanCursors();
	// The layout is the program's: the other tests start from a fresh one.
	CleanUserInterface();
	UI = CUserInterface();
	lua_close(Lua);
	Lua = nullptr;
}

} // namespace
