// Menu screens as the menu scripts run them: nested loops with their results, dialogs
// stacked over a game, stopAll, the event table each leaves behind, the screens drawn under
// a dialog, and menus that Lua would collect while the engine still shows them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <guichan/widgets/label.hpp>

#include "game/game.h"
#include "support/lua_test.h"
#include "ui/engine_widgets.h"
#include "ui/gcn_ext.h"
#include "ui/gcn_text.h"
#include "ui/input.h"
#include "ui/widget_support.h"
#include "ui/widgets.h"
#include "video/graphic_test_screen.h"
#include "video/video.h"

namespace {

uint32_t FakeNow = 0;
uint32_t FakeTicks()
{
	return FakeNow;
}
void FakeDelay(uint32_t ms)
{
	FakeNow += ms;
}

// A table of the game's own, to see which table a menu leaves installed.
EventCallback SomeGameTable;

class Menus : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		static const TickSource fake = {FakeTicks, FakeDelay};
		SetTickSource(&fake);
		graphic_test::OpenScreen(320, 240, 32, false);
		if (!Gui) {
			InitGuichan();
		}
		Gui->setTop(nullptr);
		MenuStack.clear();
		SetCallbacks(&SomeGameTable);
		VideoSyncSpeed = 100;
		SetVideoSync();
	}
	void TearDown() override
	{
		Gui->setTop(nullptr);
		MenuStack.clear();
		GameRunning = false;
		GamePaused = false;
		SetCallbacks(nullptr);
		SetTickSource(nullptr);
		LuaTest::TearDown();
	}
};

TEST_F(Menus, NestedLoopsReturnTheirResultsAndRestoreWhatTheyFound)
{
	EXPECT_EQ("7 8 menus", Eval(R"(
		local log = {}
		local outer = MenuScreen()
		local frames = 0
		outer:addLogicCallback(LuaActionListener(function()
			frames = frames + 1
			if frames == 2 then
				local inner = MenuScreen()
				inner:addLogicCallback(LuaActionListener(function() inner:stop(7) end))
				local r = inner:run()
				table.insert(log, r)
				-- back in the outer loop's frame, with the menus' table still installed
				table.insert(log, r + 1)
				outer:stop(r + 1)
			end
		end))
		local r = outer:run()
		table.insert(log, "menus")
		return table.concat(log, " ")
	)"));
	EXPECT_EQ(&SomeGameTable, GetCallbacks()) << "the outer loop restores the table it found";
	EXPECT_EQ(nullptr, Gui->getTop()) << "the first menu had nothing under it";
}

TEST_F(Menus, AStopInAFrameEndsTheLoopAfterThatFrame)
{
	EXPECT_EQ("3 3", Eval(R"(
		local m = MenuScreen()
		local frames = 0
		m:addLogicCallback(LuaActionListener(function()
			frames = frames + 1
			if frames == 3 then m:stop(frames) end
		end))
		return m:run() .. " " .. frames
	)"));
}

TEST_F(Menus, ALogicCallbackOfNilIsRemoved)
{
	EXPECT_EQ("1", Eval(R"(
		local m = MenuScreen()
		local n = 0
		m:addLogicCallback(LuaActionListener(function() n = n + 1 m:addLogicCallback(nil) end))
		-- the widgets still get their logic: a scrolling area ends the menu
		local credits = ScrollingWidget(10, 10)
		credits:setActionCallback(function() m:stop(0) end)
		m:add(credits, 0, 0)
		m:run()
		return n
	)"));
}

TEST_F(Menus, DialogsStackOverAGameAndTheLastToGoBringsTheGameBack)
{
	GameRunning = true;
	GamePaused = true;
	KeyScrollBits = ScrollLeft;
	MouseScrollBits = ScrollUp;
	gcn::Container screen;
	Gui->setTop(&screen);

	EXPECT_EQ("0 0", Eval(R"(
		first = MenuScreen()
		local r = first:run(false)
		second = MenuScreen()
		return r .. " " .. second:run(false)
	)"));
	ASSERT_EQ(2u, MenuStack.size());
	EXPECT_EQ(&GuichanCallbacks, GetCallbacks());
	EXPECT_EQ(0, KeyScrollBits) << "a dialog stops the scrolling that began before it";
	EXPECT_EQ(0, MouseScrollBits);
	EXPECT_TRUE(GamePaused);

	Eval("second:stop(7)");
	ASSERT_EQ(1u, MenuStack.size());
	EXPECT_EQ(MenuStack.back(), Gui->getTop()) << "the first dialog shows again";
	EXPECT_EQ(&GuichanCallbacks, GetCallbacks());
	// Stopping it again takes nothing more off the stack.
	Eval("second:stop(8)");
	EXPECT_EQ(1u, MenuStack.size());

	Eval("first:stop()");
	EXPECT_TRUE(MenuStack.empty());
	EXPECT_EQ(&screen, Gui->getTop());
	EXPECT_EQ(&SomeGameTable, GetCallbacks()) << "the table the first dialog replaced";
	EXPECT_FALSE(GamePaused);
}

TEST_F(Menus, StopAllFromTheInnermostDialogEmptiesTheStack)
{
	GameRunning = true;
	gcn::Container screen;
	Gui->setTop(&screen);
	Eval(R"(
		a = MenuScreen() a:run(false)
		b = MenuScreen() b:run(false)
		c = MenuScreen() c:run(false)
		c:stopAll(3)
	)");
	EXPECT_TRUE(MenuStack.empty());
	EXPECT_EQ(&screen, Gui->getTop());
	EXPECT_EQ(&SomeGameTable, GetCallbacks());
}

int CclMenusTableInstalled(lua_State *l)
{
	lua_pushboolean(l, GetCallbacks() == &GuichanCallbacks);
	return 1;
}

TEST_F(Menus, ADialogOverTheMainMenusLeavesTheMenusTableInstalled)
{
	// The fault this guards against: the last dialog to go installed the game's table even
	// where no game ran, and the main menu's loop went on with the game's handlers.
	lua_register(Lua, "MenusTableInstalled", CclMenusTableInstalled);
	EXPECT_EQ("true", Eval(R"(
		local main = MenuScreen()
		local frames = 0
		local installed
		main:addLogicCallback(LuaActionListener(function()
			frames = frames + 1
			if frames == 1 then
				-- the dialog is on top until it stops itself
				local dialog = MenuScreen()
				dialog:addLogicCallback(LuaActionListener(function() dialog:stop() end))
				dialog:run(false)
			else
				installed = MenusTableInstalled()
				main:stop()
			end
		end))
		main:run()
		return tostring(installed)
	)"));
	EXPECT_EQ(&SomeGameTable, GetCallbacks());
}

TEST_F(Menus, AMenuStartsWithExitCodeZeroAndIsTopFromTheStart)
{
	MenuScreen menu;
	EXPECT_EQ(0, menu.exitCode);
	EXPECT_TRUE(menu.runLoop);
	EXPECT_EQ(&menu, Gui->getTop());
	EXPECT_EQ(Video.Width, menu.getWidth());
	EXPECT_EQ(Video.Height, menu.getHeight());
	EXPECT_FALSE(menu.isOpaque());
}

TEST_F(Menus, AStoppedMenuRunAgainIsWhatTheScreenShows)
{
	// Only the menu on top gets its logic: were the main menu still on top while the sub-menu
	// runs again, its callback would stop the sub-menu with -1.
	EXPECT_EQ("1 1", Eval(R"(
		local main = MenuScreen()
		local sub
		local inSub = false
		local results = {}
		main:addLogicCallback(LuaActionListener(function()
			if inSub then sub:stop(-1) return end
			if not sub then
				sub = MenuScreen()
				sub:addLogicCallback(LuaActionListener(function() sub:stop(1) end))
			end
			inSub = true
			table.insert(results, sub:run())
			inSub = false
			if #results == 2 then main:stop() end
		end))
		main:run()
		return table.concat(results, " ")
	)"));
}

TEST_F(Menus, StackedMenusAndTheirCallbacksAreNotCollected)
{
	GameRunning = true;
	gcn::Container screen;
	Gui->setTop(&screen);
	Eval(R"(
		alive = setmetatable({}, {__mode = 'v'})
		local function open()
			local d = MenuScreen()
			d:add(Label('inside'), 1, 1)
			d:addLogicCallback(LuaActionListener(function() end))
			alive.dialog = d
			d:run(false)
		end
		open()
		collectgarbage() collectgarbage()
	)");
	EXPECT_EQ("kept", Eval("return alive.dialog and 'kept' or 'collected'"));
	ASSERT_EQ(1u, MenuStack.size());
	// Its logic still runs: the callback was not collected either.
	HandleGuichanInput(nullptr);
	Eval("alive.dialog:stop() collectgarbage() collectgarbage()");
	EXPECT_EQ("collected", Eval("return alive.dialog and 'kept' or 'collected'"));
	EXPECT_EQ(&screen, Gui->getTop());
}

void ClickThroughTheFeed(int x, int y)
{
	// From elsewhere onto the point, so that the widget there sees the mouse come.
	for (int at : {x + 100, x}) {
		SDL_Event e{};
		e.type = SDL_MOUSEMOTION;
		e.motion.x = Uint16(at);
		e.motion.y = Uint16(y);
		HandleGuichanInput(&e);
		HandleGuichanInput(nullptr);
	}
	for (bool down : {true, false}) {
		SDL_Event b{};
		b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		b.button.button = SDL_BUTTON_LEFT;
		b.button.x = Uint16(x);
		b.button.y = Uint16(y);
		HandleGuichanInput(&b);
	}
	HandleGuichanInput(nullptr);
}

TEST_F(Menus, AClickCallsTheButtonsLuaFunctionAndAnErrorThereDoesNotStopTheMenus)
{
	Eval(R"(
		menu = MenuScreen()
		clicks = 0
		local button = ButtonWidget("Press")
		button:setActionCallback(function(id)
			clicks = clicks + 1
			lastId = id
			if clicks == 1 then error("thrown by the script") end
		end)
		menu:add(button, 10, 10)
	)");
	testing::internal::CaptureStderr();
	ClickThroughTheFeed(15, 15);
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("thrown by the script")) << err;
	ClickThroughTheFeed(15, 15);
	EXPECT_EQ("2", Eval("return clicks"));
	EXPECT_EQ("", Eval("return lastId")) << "the button's action event id";
	// A button the script dropped stays in the menu and keeps its function.
	Eval("collectgarbage() collectgarbage()");
	ClickThroughTheFeed(15, 15);
	EXPECT_EQ("3", Eval("return clicks"));
}

TEST_F(Menus, WhatAScriptDropsWhileItRunsStaysUntilItsCallReturns)
{
	GameRunning = true;
	gcn::Container screen;
	Gui->setTop(&screen);
	// A dialog that stops itself from its logic and lets go of everything, and a button that
	// takes itself out of its menu from its own action; each collection runs while the
	// engine is still inside the call.
	Eval(R"(
		local dialog = MenuScreen()
		dialog:addLogicCallback(LuaActionListener(function()
			dialog:stop()
			dialog:addLogicCallback(nil)
			dialog = nil
			collectgarbage() collectgarbage()
		end))
		dialog:run(false)
	)");
	HandleGuichanInput(nullptr);
	Eval("collectgarbage() collectgarbage()");
	EXPECT_TRUE(MenuStack.empty());
	EXPECT_EQ(&screen, Gui->getTop());

	Eval(R"(
		menu = MenuScreen()
		local button = ButtonWidget("Once")
		button:setActionCallback(function()
			menu:remove(button)
			menu._addedWidgets[button] = nil
			button = nil
			collectgarbage() collectgarbage()
			gone = true
		end)
		menu:add(button, 10, 10)
	)");
	ClickThroughTheFeed(15, 15);
	EXPECT_EQ("true", Eval("return tostring(gone)"));
	Eval("collectgarbage() collectgarbage()");
	ClickThroughTheFeed(15, 15);
}

TEST_F(Menus, AGameRunsInAContainerOfItsOwnOverTheMenu)
{
	MenuScreen menu;
	EnterGameContainer();
	ASSERT_EQ(1u, Containers.size());
	EXPECT_EQ(Containers.back(), Gui->getTop());
	EXPECT_EQ(Video.Width, Containers.back()->getWidth());
	EXPECT_FALSE(Containers.back()->isOpaque());
	LeaveGameContainer();
	EXPECT_TRUE(Containers.empty());
	EXPECT_EQ(&menu, Gui->getTop());
}

// The screens under dialogs, drawn through a recording graphics object.
class MenusUnder : public widget_test::WidgetTest
{
protected:
	void SetUp() override
	{
		WidgetTest::SetUp();
		saved = Gui;
		Gui = gui.get();
		gui->setTop(nullptr);
	}
	void TearDown() override
	{
		gui->setTop(nullptr);
		Gui = saved;
		WidgetTest::TearDown();
	}
	std::vector<std::string> Texts()
	{
		std::vector<std::string> texts;
		for (const widget_test::Drawn &d : Draw()) {
			if (d.kind == "text") {
				texts.push_back(d.text);
			}
		}
		return texts;
	}
	EngineGui *saved = nullptr;
};

TEST_F(MenusUnder, EachDialogDrawsTheScreensUnderItLowestFirst)
{
	MenuScreen bottom;
	gcn::Label one("one");
	bottom.add(&one);
	MenuScreen middle;
	middle.setDrawMenusUnder(true);
	gcn::Label two("two");
	middle.add(&two);
	MenuScreen dialog;
	dialog.setDrawMenusUnder(true);
	EngineTextField field("three");
	dialog.add(&field);
	field.requestFocus();

	gui->setUseDirtyDrawing(true);
	EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), Texts());
	EXPECT_TRUE(Texts().empty()) << "nothing changed: nothing drawn, not even the screens under";
	// The dialog's focus survives the drawing of the screens under it.
	EXPECT_TRUE(field.isFocused());
	Key(SDLK_x, 'x');
	EXPECT_EQ("xthree", field.getText()); // a new field has its caret at the start
	EXPECT_EQ((std::vector<std::string>{"one", "two", "xthree"}), Texts());
}

TEST_F(MenusUnder, TheFirstMenuHasNothingToDrawUnderIt)
{
	MenuScreen first;
	first.setDrawMenusUnder(true);
	gcn::Label label("alone");
	first.add(&label);
	EXPECT_EQ((std::vector<std::string>{"alone"}), Texts());
}

} // namespace
