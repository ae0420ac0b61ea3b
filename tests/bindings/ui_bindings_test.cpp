// The user-interface section of the scripting interface as a layout script meets it: the
// UI object's members as references and copies, the lists of the interface, the pie menu,
// icons, button styles, the input settings and the cursor position.

#include <gtest/gtest.h>

#include <string>

#include "support/lua_test.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/widgets.h"
#include "video/cursor.h"

namespace {

// Runs short Lua chunks against the engine's interface objects and checks the outcome from both
// sides, as text returned to Lua and as the values left in C++. Eval hands back what a chunk
// returns and ErrorOf the message of one that should fail. Lua globals set by one chunk are used
// by later chunks of the same test, so the calls within a test depend on their order. The tests
// share the engine's global UI, cursor and icons, which the fixture resets around each of them.
// Buttons held through raw pointers are deleted by the tests that make them.
class UiBindingsTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		UI = CUserInterface();
	}
	void TearDown() override
	{
		UI = CUserInterface();
		// The cursor position lives outside UI, so assigning a fresh interface does not reset it.
		CursorX = CursorY = 0;
		CleanIcons();
		LuaTest::TearDown();
	}
};

// A chunk and the text its last expression gives.
struct LuaCase
{
	const char *Code;
	// Compared whole with the returned text in the defaults test, but searched for as a part of
	// the error message in the ownership test.
	const char *Result;
};

TEST_F(UiBindingsTest, TheInterfaceStartsWithItsDefaults)
{
	// Results are joined without separators in places: "02481632" is 0, 2, 4, 8, 16 and 32 in a
	// row, and "00[]nilnil" is X, Y, the empty text in brackets, then no style and no callback.
	const LuaCase cases[] = {
		{"return UI.Resources[0].TextX", "-1"},
		{"return UI.Resources[1].TextY", "-1"},
		{"return UI.NormalFontColor .. ' ' .. UI.ReverseFontColor", "light-blue yellow"},
		{"return UI.MessageScrollSpeed", "5"},
		{"return tostring(UI.ButtonPanel.ShowCommandKey)", "true"},
		{"return UI.ButtonPanel.Buttons:size()", "0"},
		{"return UI.PieMenu.MouseButton .. ' ' .. UI.PieMenu.X[7]", "0 0"},
		{"return tostring(UI.SingleSelectedButton)", "nil"},
		{"return UI.MenuButton.X .. ',' .. UI.MenuButton.Y .. tostring(UI.MenuButton.Style)", "0,0nil"},
		{"return tostring(GetMouseScroll()) .. tostring(GetKeyScroll())", "falsefalse"},
		{"local b = CUIButton() return b.X .. b.Y .. '[' .. b.Text .. ']' .. tostring(b.Style) .. tostring(b.Callback)",
		 "00[]nilnil"},
		{"return NoButton .. LeftButton .. MiddleButton .. RightButton .. UpButton .. DownButton", "02481632"},
	};
	for (const LuaCase &c : cases) {
		EXPECT_EQ(c.Result, Eval(c.Code)) << c.Code;
	}
}

TEST_F(UiBindingsTest, EmbeddedMembersAreReferencesAndAssignmentsCopy)
{
	Eval("local area = UI.MapArea area.X = 10 UI.MapArea.EndY = 300");
	EXPECT_EQ(10, UI.MapArea.X) << "a map area kept in a variable is the interface's own";
	EXPECT_EQ(300, UI.MapArea.EndY);

	// Changing f to 8 after the push tells a copy from a reference: the element must still be 7.
	Eval("local f = CFiller() f.X = 7 UI.Fillers:push_back(f) f.X = 8");
	ASSERT_EQ(1u, UI.Fillers.size());
	EXPECT_EQ(7, UI.Fillers[0].X) << "push_back appends a copy";
	Eval("UI.Fillers[0].X = 9");
	EXPECT_EQ(7, UI.Fillers[0].X) << "an index read gives a copy";
	Eval("UI.Fillers:at(0).X = 9");
	EXPECT_EQ(9, UI.Fillers[0].X) << "at gives the element itself";
	Eval("UI.Fillers:front().Y = 4");
	EXPECT_EQ(4, UI.Fillers[0].Y);

	// The second push goes to v alone, so v ends with two elements while the interface keeps one.
	Eval("v = vector_CFiller_() v:push_back(CFiller()) UI.Fillers = v v:push_back(CFiller())");
	EXPECT_EQ(1u, UI.Fillers.size()) << "assigning a list copies its elements";

	Eval("local b = CUIButton() b.X = 3 b.Text = 'menu' b.Text = nil UI.MenuButton = b b.X = 4");
	EXPECT_EQ(3, UI.MenuButton.X);
	EXPECT_EQ("", UI.MenuButton.Text) << "nil text stores the empty text";

	Eval("local b = CUIButton() b.X = 12 UI.ButtonPanel.Buttons:push_back(b)"
	     " UI.SelectedButtons:push_back(b) UI.TrainingButtons:push_back(b) UI.TransportingButtons:push_back(b)");
	ASSERT_EQ(1u, UI.ButtonPanel.Buttons.size());
	EXPECT_EQ(12, UI.ButtonPanel.Buttons[0].X);
	EXPECT_EQ(1u, UI.SelectedButtons.size());
	EXPECT_EQ(1u, UI.TrainingButtons.size());
	EXPECT_EQ(1u, UI.TransportingButtons.size());

	Eval("UI.SingleSelectedButton = CUIButton:new() UI.SingleSelectedButton.Y = 20");
	ASSERT_NE(nullptr, UI.SingleSelectedButton);
	EXPECT_EQ(20, UI.SingleSelectedButton->Y);
	// A button made with new is not Lua's to collect, so the test deletes it and then clears the
	// pointer, leaving nothing dangling in the global UI.
	delete UI.SingleSelectedButton;
	UI.SingleSelectedButton = nullptr;
}

TEST_F(UiBindingsTest, ListsRefuseIndexesOutsideThemAndStringListsWork)
{
	// For a string list assign returns the value it was given, which r keeps; the filler list's
	// assign below returns nothing, hence the count of 0 from select.
	Eval("l = vector_string_() r = l:assign(3, 'ab')");
	EXPECT_EQ("ab 3 ab", Eval("return r .. ' ' .. l:size() .. ' ' .. l[2]"));
	EXPECT_EQ("0", Eval("return select('#', UI.Fillers:assign(2, CFiller()))"));
	EXPECT_EQ("2", Eval("return UI.Fillers:size()"));
	// The list is now ab, cd, ab, ef. Indexes start at 0, so 3 is the last valid one and 4 in the
	// refused cases below is just past the end.
	Eval("l[1] = 'cd' l:push_back('ef')");
	EXPECT_EQ("cd ef false", Eval("return l:at(1) .. ' ' .. l:back() .. ' ' .. tostring(l:empty())"));

	for (const char *code : {"return l:at(-1)", "return l:at(4)", "return l[4]", "l[-1] = 'x'",
	                         "return UI.Fillers[2]", "UI.Fillers[5] = CFiller()",
	                         "vector_CUIButton_():front()", "vector_CUIButton_():back()",
	                         "vector_CFiller_():pop_back()", "return UI.PieMenu.X[8]",
	                         "return UI.Resources[2]"}) {
		EXPECT_NE("<no error>", ErrorOf(code)) << code;
	}
	// Still two: the refused write to index 5 did not grow the list.
	EXPECT_EQ("2", Eval("return UI.Fillers:size()"));
	Eval("UI.Fillers:pop_back() UI.Fillers:clear()");
	EXPECT_TRUE(UI.Fillers.empty());
}

TEST_F(UiBindingsTest, ButtonCallbacksStayReferencedAndNeedAFunction)
{
	Eval("b = CUIButton() CUIButton.SetCallback(b, function() end) CUIButton.SetCallback(b, function() end)");
	EXPECT_EQ("2", Eval("return #_uiButtonCallbacks")) << "both listeners stay referenced";
	// The second SetCallback wins on the button, although the first listener keeps its place in
	// the table.
	EXPECT_EQ("true", Eval("return tostring(b.Callback == _uiButtonCallbacks[2])"));
	EXPECT_NE(std::string::npos, ErrorOf("LuaActionListener(3)").find("Argument isn't a function"));
}

TEST_F(UiBindingsTest, SetRadiusFillsTheRingFromScripts)
{
	Eval("UI.PieMenu:SetRadius(100) UI.PieMenu.MouseButton = RightButton");
	// Slot 0 is at (0, -100), slot 2 at (100, 0) and slot 4 at (0, 100). The diagonals are not
	// mirror images: the positive side gives 75 and the negative side -76.
	EXPECT_EQ("0 75 100 75 0 -76 -100 -76 | -100 -76 0 75 100 75 0 -76",
	          Eval("local t = {} for i = 0, 7 do t[#t + 1] = UI.PieMenu.X[i] end t[#t + 1] = '|'"
	               " for i = 0, 7 do t[#t + 1] = UI.PieMenu.Y[i] end return table.concat(t, ' ')"));
	EXPECT_EQ(RightButton, UI.PieMenu.MouseButton);
	Eval("UI.PieMenu:SetRadius(1.9) UI.PieMenu.Y[3] = 7");
	// Slot 2 holds the full radius in X, so 1.9 shows up there as 1.
	EXPECT_EQ(1, UI.PieMenu.X[2]) << "the radius is truncated";
	EXPECT_EQ(7, UI.PieMenu.Y[3]);
}

TEST_F(UiBindingsTest, LookupsOfUnknownNamesGiveNil)
{
	EXPECT_EQ("nil", Eval("return tostring(CIcon:Get('icon-nothing'))"));
	EXPECT_EQ("nil", Eval("return tostring(FindButtonStyle('style-nothing'))"));
	EXPECT_EQ("true", Eval("return tostring(CIcon:New('icon-a') == CIcon:New('icon-a'))"));
	// The pcall swallows the error of the refused write to Ident, so that the chunk goes on to set
	// Frame.
	Eval("local icon = CIcon:Get('icon-a') pcall(function() icon.Ident = 'icon-b' end) icon.Frame = 3");
	CIcon *icon = CIcon::Get("icon-a");
	ASSERT_NE(nullptr, icon);
	EXPECT_EQ("icon-a", icon->Ident) << "the ident is read-only";
	EXPECT_EQ(3, icon->Frame);
}

TEST_F(UiBindingsTest, InputSettingsAndTheCursorPositionReachTheEngine)
{
	Eval("SetMouseScroll(true) SetKeyScroll(true) SetDoubleClickDelay(250) SetHoldClickDelay(800)"
	     " CursorX = 33 CursorY = 44.7");
	EXPECT_TRUE(UI.MouseScroll);
	EXPECT_TRUE(UI.KeyScroll);
	EXPECT_EQ(250, DoubleClickDelay);
	EXPECT_EQ(800, HoldClickDelay);
	EXPECT_EQ(33, CursorX);
	// The fraction of 44.7 is dropped on the way to the integer position.
	EXPECT_EQ(44, CursorY);
	EXPECT_EQ("33 250 800 true", Eval("return CursorX .. ' ' .. GetDoubleClickDelay() .. ' ' .."
	                                  " GetHoldClickDelay() .. ' ' .. tostring(GetMouseScroll())"));
	// The two delays are globals outside UI that TearDown leaves alone, so they are put back here
	// for the tests that follow.
	SetDoubleClickDelay(300);
	SetHoldClickDelay(1000);
}

// The interface's objects are deleted once: by the interface for what it owns, by Lua's
// collector for what Lua owns, by delete only for what a script made with new. A listener
// that a button points at is never collected under it.
TEST_F(UiBindingsTest, EachObjectHasOneOwner)
{
	// Collecting more than once matters because Lua runs an object's finalizer in one cycle and
	// frees its memory in a later one.
	Eval("function collect() collectgarbage() collectgarbage() collectgarbage() end\n"
	     "UI.SingleSelectedButton = CUIButton() UI.SingleSelectedButton.X = 41\n"
	     "UI.SingleTrainingButton = CUIButton() UI.SingleTrainingButton.X = 42 collect()");
	ASSERT_NE(nullptr, UI.SingleSelectedButton);
	ASSERT_NE(nullptr, UI.SingleTrainingButton);
	EXPECT_EQ(41, UI.SingleSelectedButton->X) << "a Lua-owned button given to the interface is the interface's";
	EXPECT_EQ(42, UI.SingleTrainingButton->X);

	const LuaCase refused[] = {
		{"CUIButton():delete()", "belongs to Lua"},
		{"vector_string_():delete()", "belongs to Lua"},
		{"UI.MenuButton:delete()", "part of the engine's own"},
		{"UI.SingleSelectedButton:delete()", "part of the engine's own"},
		{"UI.Fillers:delete()", "part of the engine's own"},
		{"UI.Fillers:push_back(CFiller()) UI.Fillers:at(0).X = 1 UI.Fillers:clear()"
		 " UI.SelectedButtons:push_back(CUIButton()) UI.SelectedButtons:at(0):delete()",
		 "part of the engine's own"},
		{"Editor.UnitTypes:delete()", "part of the engine's own"},
		{"local b = CUIButton:new() b:delete() return b.X", "invalid 'self'"},
		{"local l = vector_CUIButton_:new() l:delete() l:push_back(CUIButton())", "invalid 'self'"},
		{"vector_CFiller_():push_back(nil)", "invalid 'val'"},
		{"UI.MenuButton.Callback = CUIButton()", "invalid type"},
	};
	for (const LuaCase &c : refused) {
		// The message is kept because calling ErrorOf again for the failure text would run the
		// chunk a second time.
		const std::string message = ErrorOf(c.Code);
		EXPECT_NE(std::string::npos, message.find(c.Result)) << c.Code << ": " << message;
	}
	// rawget looks in the class table itself, so no metatable can answer or raise an error in its
	// place.
	EXPECT_EQ("nil", Eval("return tostring(rawget(CNetworkHost, 'delete'))")) << "hosts live in the engine's array";

	// The script keeps no variable for the listener, so after the collection only the button's
	// hold on it can have kept it alive. Calling action from C++ then raises calls from 0 to 1.
	Eval("calls = 0 UI.MenuButton.Callback = LuaActionListener(function() calls = calls + 1 end) collect()");
	ASSERT_NE(nullptr, UI.MenuButton.Callback);
	UI.MenuButton.Callback->action("");
	EXPECT_EQ("1", Eval("return calls")) << "the button's listener outlives the collection";

	// The refused delete in the cases above left the selected button alive, so each button is
	// deleted exactly once, here.
	delete UI.SingleSelectedButton;
	delete UI.SingleTrainingButton;
	UI.SingleSelectedButton = UI.SingleTrainingButton = nullptr;
}

} // namespace
