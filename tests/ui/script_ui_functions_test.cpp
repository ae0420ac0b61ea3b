// The interface scripts' functions: their argument checks, what each one sets, and the
// settings that only the start script may choose.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/title.h"
#include "ui/button_action.h"
#include "ui/button_checks.h"
#include "ui/button_style.h"
#include "ui/interface.h"
#include "ui/script_ui.h"
#include "unit/unittype.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

namespace {

// Runs short Lua snippets in a fresh interpreter and checks what the interface functions changed
// in the engine's globals, such as Video, UI, TitleScreens, Cursors, ButtonDefinitions,
// ButtonStyleMap and Map. Run is for code that must succeed, Eval also hands back what the code
// returns, and Fail hands back the error message; each leaves the Lua stack empty for the next
// call. The tests then read the globals directly. Since those globals outlive a test, SetUp puts
// the video settings and the start-script flag at known values before it creates the interpreter,
// and TearDown closes it and empties what the scripts filled.
class ScriptUi : public ::testing::Test
{
protected:
	// SetVideoResolution takes effect only while no complete size is chosen, so the size starts at
	// zero. The start-script flag starts at 0, the state of an ordinary script; the video tests
	// raise it themselves.
	void SetUp() override
	{
		// Both folders lie in the test's own temporary directory, so a script that a test writes
		// there is found under a path relative to the data folder.
		DataPath = data.path();
		UserDirectory = data.path() + "/";
		CclInConfigFile = 0;
		Video.Width = Video.Height = 0;
		Video.FullScreen = false;
		GLMaxTextureSizeOverride = 0;
		InitCcl();
	}
	void TearDown() override
	{
		lua_close(Lua);
		// The pointer is global; null keeps a closed interpreter from being taken for a live one.
		Lua = nullptr;
		CclInConfigFile = 0;
		Video.Width = Video.Height = 0;
		Video.FullScreen = false;
		GLMaxTextureSizeOverride = 0;
		CleanButtons();
		CleanCursors();
		FreeTitleScreens();
		Map.Info.Clear();
		// Button styles live as long as the program: the next test looks up styles afresh.
		for (auto &entry : ButtonStyleMap) {
			// An entry can hold null, because looking up an undefined style adds its name without
			// a style. Deleting null does nothing.
			delete entry.second;
		}
		// Without this the map would keep pointers to the deleted styles, and a later definition
		// under the same name would write into freed memory.
		ButtonStyleMap.clear();
	}
	// Compiles and calls the code in one step. A syntax error and a runtime error both leave their
	// message on top of the stack, so one branch reports either. The failure does not stop the
	// test, hence the stack is cleared for the calls that follow.
	void Run(const std::string &code)
	{
		if (luaL_loadstring(Lua, code.c_str()) != 0 || lua_pcall(Lua, 0, 0, 0) != 0) {
			ADD_FAILURE() << code << ": " << lua_tostring(Lua, -1);
			lua_settop(Lua, 0);
		}
	}
	// The values that the code returns, as text.
	std::vector<std::string> Eval(const std::string &code)
	{
		std::vector<std::string> out;
		if (luaL_loadstring(Lua, code.c_str()) != 0 || lua_pcall(Lua, 0, LUA_MULTRET, 0) != 0) {
			ADD_FAILURE() << code << ": " << lua_tostring(Lua, -1);
		} else {
			// The stack was empty before the call, so the results are exactly the places from 1 to
			// the top.
			for (int i = 1; i <= lua_gettop(Lua); ++i) {
				// Booleans need their own branch because lua_tostring gives null for them. It does
				// the same for nil and tables, so the code may return only booleans, numbers and
				// strings. A returned 800 arrives as "800".
				out.push_back(lua_isboolean(Lua, i) ? (lua_toboolean(Lua, i) ? "true" : "false")
				                                    : lua_tostring(Lua, i));
			}
		}
		lua_settop(Lua, 0);
		return out;
	}
	// The error message that the code raises.
	std::string Fail(const std::string &code)
	{
		// The snippet has to compile: the message wanted is the one raised by the call, not a
		// syntax error.
		EXPECT_EQ(0, luaL_loadstring(Lua, code.c_str())) << code;
		// Stays in place when the call succeeds, so that a comparison with the wanted message
		// fails and shows why.
		std::string message = "<no error>";
		if (lua_pcall(Lua, 0, 0, 0) != 0) {
			// The text is copied before the stack is cleared, since Lua may free the string once
			// it is off the stack.
			message = lua_tostring(Lua, -1);
		}
		lua_settop(Lua, 0);
		return message;
	}
	// As a member it is created before SetUp runs and removed after TearDown, so the folder exists
	// for the whole test.
	testing_support::TempDir data;
};

// The names are compared as one list, so a function that is added, removed or moved in the table
// fails the test until this list follows.
TEST_F(ScriptUi, RegistersItsFunctionsInOrder)
{
	const std::vector<std::string> expected = {
		"AddMessage", "SetMouseScrollSpeedDefault", "SetMouseScrollSpeedControl", "SetClickMissile",
		"SetDamageMissile", "SetMaxOpenGLTexture", "SetVideoResolution", "GetVideoResolution",
		"SetVideoFullScreen", "GetVideoFullScreen", "SetTitleScreens", "DefineCursor",
		"SetGameCursor", "DefineViewports", "RightButtonAttacks", "RightButtonMoves",
		"DefineButton", "DefineButtonStyle", "PresentMap", "DefineMapSetup", "SetGroupKeys",
	};
	std::vector<std::string> names;
	for (const UserInterfaceCclFunction &f : UserInterfaceCclFunctions) {
		names.push_back(f.Name);
		// The interpreter's set-up registered each under its name.
		lua_getglobal(Lua, f.Name);
		// lua_tocfunction gives null for anything but a C function, so a name that is missing or
		// was overwritten by a Lua value fails here too.
		EXPECT_EQ(lua_tocfunction(Lua, -1), f.Function) << f.Name;
		lua_pop(Lua, 1);
	}
	EXPECT_EQ(names, expected);
}

// All cases run in one interpreter, one after the other, so a case meets whatever the calls before
// it left behind; the style 's', for example, is named by many of them.
TEST_F(ScriptUi, ArgumentErrors)
{
	const struct {
		const char *code;
		const char *message; // the whole message, or a part of a type error
	} cases[] = {
		{"AddMessage()", "incorrect argument"},
		{"AddMessage(1, 2)", "incorrect argument"},
		{"AddMessage({})", "string expected"},
		{"SetMouseScrollSpeedDefault('fast')", "number expected"},
		{"SetMouseScrollSpeedControl()", "incorrect argument"},
		{"SetClickMissile('a', 'b')", "incorrect argument"},
		{"SetClickMissile({})", "incorrect argument"},
		{"SetDamageMissile(true)", "incorrect argument"},
		{"SetMaxOpenGLTexture()", "incorrect argument"},
		{"SetVideoResolution(640)", "incorrect argument"},
		{"SetVideoResolution('640', 480)", "number expected"},
		{"GetVideoResolution(1)", "incorrect argument"},
		{"SetVideoFullScreen()", "incorrect argument"},
		{"GetVideoFullScreen(true)", "incorrect argument"},
		{"SetTitleScreens(5)", "incorrect argument"},
		{"SetTitleScreens({Image = 'a.png'}, 'b.png')", "incorrect argument"},
		{"SetTitleScreens({Sound = 'a.ogg'})", "Unsupported key: Sound"},
		{"SetTitleScreens({Labels = 5})", "incorrect argument"},
		{"SetTitleScreens({Labels = {5}})", "incorrect argument"},
		{"SetTitleScreens({Labels = {{Pos = {1}}}})", "incorrect argument"},
		{"SetTitleScreens({Labels = {{Pos = {1, 'y'}}}})", "incorrect argument"},
		{"SetTitleScreens({Labels = {{Flags = 'center'}}})", "incorrect argument"},
		{"SetTitleScreens({Labels = {{Flags = {'center', 'left'}}}})", "incorrect flag"},
		{"SetTitleScreens({Labels = {{Colour = 'red'}}})", "Unsupported key: Colour"},
		{"DefineCursor()", "incorrect argument"},
		{"DefineCursor('cursor-point')", "incorrect argument"},
		{"DefineCursor({Name = 'a'}, {})", "incorrect argument"},
		{"DefineCursor({HotSpot = {1}})", "incorrect argument"},
		{"DefineCursor({HotSpot = 3})", "incorrect argument"},
		{"DefineCursor({Size = {1, 2, 3}})", "incorrect argument"},
		{"DefineCursor({Race = 'any'})", "Unsupported tag: Race"},
		{"DefineCursor({Rate = 'slow'})", "number expected"},
		{"SetGameCursor()", "incorrect argument"},
		{"DefineViewports('mode', 1, 'zoom', 2)", "Unsupported tag: zoom"},
		{"DefineViewports('viewport', {1, 2})", "incorrect argument"},
		{"DefineViewports('viewport', 3)", "incorrect argument"},
		{"RightButtonAttacks(1)", "incorrect argument"},
		{"RightButtonMoves(1)", "incorrect argument"},
		{"DefineButton()", "incorrect argument"},
		{"DefineButton('stop')", "incorrect argument"},
		{"DefineButton({Action = 'fly'})", "Unsupported button action: fly"},
		{"DefineButton({Allowed = 'check-maybe'})", "Unsupported action: check-maybe"},
		{"DefineButton({Value = {}})", "incorrect argument"},
		{"DefineButton({AllowArg = 'unit-a'})", "incorrect argument"},
		{"DefineButton({ForUnit = 'unit-a'})", "incorrect argument"},
		{"DefineButton({Pos = '1'})", "number expected"},
		{"DefineButton({Icon = 7})", "string expected"},
		{"DefineButton({Colour = 1})", "Unsupported tag: Colour"},
		{"DefineButtonStyle('s')", "incorrect argument"},
		{"DefineButtonStyle('s', 1)", "incorrect argument"},
		{"DefineButtonStyle('s', {Size = {1}})", "incorrect argument"},
		{"DefineButtonStyle('s', {TextPos = {1, 2, 3}})", "incorrect argument"},
		{"DefineButtonStyle('s', {TextAlign = 'Middle'})", "Invalid text alignment: Middle"},
		{"DefineButtonStyle('s', {Glow = 1})", "Unsupported tag: Glow"},
		{"DefineButtonStyle('s', {Default = 1})", "incorrect argument"},
		{"DefineButtonStyle('s', {Hover = {Size = {4}}})", "incorrect argument"},
		{"DefineButtonStyle('s', {Clicked = {Border = 2}})", "incorrect argument"},
		{"DefineButtonStyle('s', {Default = {Border = {Color = {1, 2}}}})", "incorrect argument"},
		{"DefineButtonStyle('s', {Default = {Border = {Width = 1}}})", "Unsupported tag: Width"},
		{"DefineButtonStyle('s', {Default = {TextAlign = 'Up'}})", "Invalid text alignment: Up"},
		{"DefineButtonStyle('s', {Default = {Shine = 1}})", "Unsupported tag: Shine"},
		{"PresentMap('a', 1, 2, 3)", "incorrect argument"},
		{"PresentMap('a', 1, 2, 3, 4, 5)", "incorrect argument"},
		{"DefineMapSetup()", "incorrect argument"},
		{"SetGroupKeys('1', '2')", "incorrect argument"},
	};
	for (const auto &c : cases) {
		const std::string message = Fail(c.code);
		// The word "expected" in the wanted text selects the loose comparison. Type errors carry
		// further text around it, so "number expected" may stand anywhere in the message, while
		// "Unsupported key: Sound" has to be the whole message, with no file or line before it.
		if (std::string(c.message).find("expected") != std::string::npos) {
			EXPECT_NE(message.find(c.message), std::string::npos) << c.code << ": " << message;
		} else {
			EXPECT_EQ(message, c.message) << c.code;
		}
	}
}

// The message that reaches the script is only the bare text; the source place is printed
// separately, which is why the output is captured here.
TEST_F(ScriptUi, ArgumentErrorsNameTheirPlaceOnTheStandardOutput)
{
	testing::internal::CaptureStdout();
	Fail("DefineCursor({Race = 'any'})");
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("script_ui.cpp:"), std::string::npos) << out;
	EXPECT_NE(out.find("Unsupported tag: Race\n"), std::string::npos) << out;
}

TEST_F(ScriptUi, MessagesScrollingMissilesButtonsAndGroupKeys)
{
	// The percent signs have to come through unchanged: a message used as a format would turn "%d"
	// into something else.
	Run("AddMessage('100% done %d')");
	ASSERT_FALSE(Messages.empty());
	EXPECT_EQ(Messages.back(), "100% done %d");

	Run("SetMouseScrollSpeedDefault(4) SetMouseScrollSpeedControl(15)");
	EXPECT_EQ(UI.MouseScrollSpeedDefault, 4);
	EXPECT_EQ(UI.MouseScrollSpeedControl, 15);

	// The same arguments go to both setters. No argument and nil both clear the name, and each of
	// these cases follows one that set a name, so the clearing shows. The number 5 is accepted as
	// the text "5", as Lua converts numbers to strings.
	const struct {
		const char *arguments;
		const char *name;
	} missiles[] = {{"'missile-ember'", "missile-ember"}, {"", ""}, {"5", "5"}, {"nil", ""}};
	for (const auto &m : missiles) {
		Run(std::string("SetClickMissile(") + m.arguments + ") SetDamageMissile(" + m.arguments + ")");
		EXPECT_EQ(ClickMissile, m.name) << m.arguments;
		EXPECT_EQ(DamageMissile, m.name) << m.arguments;
	}

	// Attack comes first so that the second call has a set flag to take back.
	Run("RightButtonAttacks()");
	EXPECT_TRUE(RightClickAttacks);
	Run("RightButtonMoves()");
	EXPECT_FALSE(RightClickAttacks);

	Run("SetGroupKeys('asdf')");
	EXPECT_EQ(GroupKeys, "asdf");
}

TEST_F(ScriptUi, VideoSettingsOnlyFromTheStartScript)
{
	// A size counts as chosen only when both sides are set: 640 x 0 is still replaced by 800 x
	// 600, but 640 x 480 stays.
	const struct {
		int inConfig;
		int width, height; // before the call
		int wantWidth, wantHeight;
	} cases[] = {
		{1, 0, 0, 800, 600},
		{1, 640, 0, 800, 600},
		{1, 640, 480, 640, 480}, // a size was chosen already
		{0, 0, 0, 0, 0},         // outside the start script
	};
	for (const auto &c : cases) {
		CclInConfigFile = c.inConfig;
		Video.Width = c.width;
		Video.Height = c.height;
		Run("SetVideoResolution(800, 600)");
		EXPECT_EQ(Video.Width, c.wantWidth) << c.inConfig << " " << c.width << "x" << c.height;
		EXPECT_EQ(Video.Height, c.wantHeight) << c.inConfig << " " << c.width << "x" << c.height;
		// The getter is asked in both states of the flag, since only the setters depend on it.
		EXPECT_EQ(Eval("return GetVideoResolution()"),
		          (std::vector<std::string>{std::to_string(c.wantWidth), std::to_string(c.wantHeight)}));
	}

	CclInConfigFile = 0;
	// Outside the start script these calls are ignored without an error; Run would report one.
	Run("SetVideoFullScreen(true) SetMaxOpenGLTexture(256)");
	EXPECT_FALSE(Video.FullScreen);
	EXPECT_EQ(GLMaxTextureSizeOverride, 0);
	EXPECT_EQ(Eval("return GetVideoFullScreen()"), std::vector<std::string>{"false"});

	CclInConfigFile = 1;
	Run("SetVideoFullScreen(true) SetMaxOpenGLTexture(256)");
	EXPECT_TRUE(Video.FullScreen);
	EXPECT_EQ(GLMaxTextureSizeOverride, 256);
	EXPECT_EQ(Eval("return GetVideoFullScreen()"), std::vector<std::string>{"true"});
}

TEST_F(ScriptUi, TheStartScriptChoosesTheVideoSize)
{
	// Through the engine's own start-up: the start script runs with CclInConfigFile set,
	// later scripts without.
	testing_support::WriteFile(data / "scripts/main.lua", "SetVideoResolution(1024, 768)\n");
	// The path is relative to the data folder, where the script was just written.
	CclStartFile = "scripts/main.lua";
	LoadCcl();
	EXPECT_EQ(Video.Width, 1024);
	EXPECT_EQ(Video.Height, 768);
	// With the size back at zero, the next call can only be ignored because the start script is
	// over, not because a size was already chosen.
	Video.Width = Video.Height = 0;
	Run("SetVideoResolution(320, 200)");
	EXPECT_EQ(Video.Width, 0);
}

TEST_F(ScriptUi, TitleScreensAreReplacedAsAWhole)
{
	// The font has no graphic. The label only has to find it by name and keep the pointer.
	CFont *font = CFont::New("title-font", nullptr);
	Run("SetTitleScreens("
	    "{Image = 'graphics/title/ember.png', Music = 'music/wind.ogg', Timeout = 5, Iterations = 2,"
	    " StretchImage = false, Labels = {"
	    "  {Text = 'Korrindel', Font = 'title-font', Pos = {320, 400}, Flags = {'center'}},"
	    "  {Text = 'v1', Font = 'no-such-font'}}},"
	    "{Image = 'b.png'})");
	ASSERT_NE(TitleScreens, nullptr);
	ASSERT_NE(TitleScreens[0], nullptr);
	ASSERT_NE(TitleScreens[1], nullptr);
	// The list has no count; the null after the last screen ends it. The label lists end in the
	// same way.
	EXPECT_EQ(TitleScreens[2], nullptr);
	const TitleScreen &a = *TitleScreens[0];
	EXPECT_EQ(a.Image, "graphics/title/ember.png");
	EXPECT_EQ(a.Music, "music/wind.ogg");
	EXPECT_EQ(a.Timeout, 5);
	EXPECT_EQ(a.Iterations, 2);
	EXPECT_FALSE(a.StretchImage);
	ASSERT_NE(a.Labels, nullptr);
	ASSERT_NE(a.Labels[0], nullptr);
	ASSERT_NE(a.Labels[1], nullptr);
	EXPECT_EQ(a.Labels[2], nullptr);
	EXPECT_EQ(a.Labels[0]->Text, "Korrindel");
	EXPECT_EQ(a.Labels[0]->Font, font);
	EXPECT_EQ(a.Labels[0]->Xofs, 320);
	EXPECT_EQ(a.Labels[0]->Yofs, 400);
	// Flags are given as a list of words and stored as one number; a label without any has 0.
	EXPECT_EQ(a.Labels[0]->Flags, TitleScreenLabelCenter);
	// A font name that is not known leaves the label without a font and raises no error.
	EXPECT_EQ(a.Labels[1]->Font, nullptr);
	EXPECT_EQ(a.Labels[1]->Flags, 0);
	// A new screen's values.
	const TitleScreen &b = *TitleScreens[1];
	EXPECT_TRUE(b.StretchImage);
	EXPECT_EQ(b.Timeout, 0);
	EXPECT_EQ(b.Iterations, 1);
	EXPECT_EQ(b.Music, "");
	EXPECT_EQ(b.Labels, nullptr);

	// No arguments give an empty list, not a null one. The references a and b belong to the list
	// replaced here, so they are not read after this point.
	Run("SetTitleScreens()");
	ASSERT_NE(TitleScreens, nullptr);
	EXPECT_EQ(TitleScreens[0], nullptr);

	// An error half-way leaves complete, null-terminated lists of what was read so far.
	EXPECT_EQ(Fail("SetTitleScreens({Image = 'a.png', Labels = {{Text = 'x'}, {Size = 3}, {}}}, 7)"),
	          "Unsupported key: Size");
	ASSERT_NE(TitleScreens, nullptr);
	ASSERT_NE(TitleScreens[0], nullptr);
	// The arguments are read in order, so the error in the first screen comes before the bad 7 is
	// looked at, and no second screen is added.
	EXPECT_EQ(TitleScreens[1], nullptr);
	ASSERT_NE(TitleScreens[0]->Labels, nullptr);
	EXPECT_EQ(TitleScreens[0]->Labels[0]->Text, "x");
	// The second label was already in the list when its key "Size" was refused, so it stays there;
	// the third was never reached.
	ASSERT_NE(TitleScreens[0]->Labels[1], nullptr);
	EXPECT_EQ(TitleScreens[0]->Labels[2], nullptr);
}

TEST_F(ScriptUi, CursorsAreDefinedAndChangedInPlace)
{
	Run("DefineCursor({Name = 'cursor-point', File = 'ui/cursor-point.png', HotSpot = {3, 4},"
	    " Size = {28, 30}, Rate = 50})");
	// Kept to compare addresses later: GameCursor holds a plain pointer to a cursor, so a
	// definition must not move it.
	CCursor *point = CursorByIdent("cursor-point");
	ASSERT_NE(point, nullptr);
	EXPECT_EQ(point->HotX, 3);
	EXPECT_EQ(point->HotY, 4);
	EXPECT_EQ(point->FrameRate, 50);
	EXPECT_EQ(point->SpriteFrame, 0);
	ASSERT_NE(point->G, nullptr);
	EXPECT_EQ(point->G->File, "ui/cursor-point.png");
	EXPECT_EQ(point->G->Width, 28);
	EXPECT_EQ(point->G->Height, 30);

	Run("SetGameCursor('cursor-point')");
	EXPECT_EQ(GameCursor, point);

	// Later definitions neither move the first cursor nor keep what they do not give.
	for (int i = 0; i < 40; ++i) {
		// Forty more cursors make the container grow, which would move the first one if the
		// cursors were stored in a single reallocated block.
		Run("DefineCursor({Name = 'cursor-" + std::to_string(i) + "', File = 'ui/c.png'})");
	}
	Run("DefineCursor({Name = 'cursor-point', File = 'ui/cursor-glass.png'})");
	EXPECT_EQ(CursorByIdent("cursor-point"), point);
	EXPECT_EQ(point->G->File, "ui/cursor-glass.png");
	// The new definition gives no hot spot and no rate, so the earlier 3 and 50 fall back to 0.
	EXPECT_EQ(point->HotX, 0);
	EXPECT_EQ(point->FrameRate, 0);
	// The forty numbered cursors and the point cursor; defining the latter twice adds nothing.
	EXPECT_EQ(Cursors.size(), 41u);

	// A name that is not known clears the game cursor instead of raising an error.
	Run("SetGameCursor('cursor-none')");
	EXPECT_EQ(GameCursor, nullptr);
}

TEST_F(ScriptUi, ViewportLayoutOfASavedGame)
{
	Run("DefineViewports('mode', 2, 'viewport', {1, 2, -1}, 'viewport', {3, 4, 5},"
	    " 'viewport', {0, 0, -1})");
	EXPECT_EQ(UI.ViewportMode, 2);
	// The count comes from the number of viewport records; it is not given by the script.
	EXPECT_EQ(UI.NumViewports, 3);

	// More records than the layout holds are not counted beyond it.
	std::string code = "DefineViewports('mode', 1";
	// Twelve has to stay above MaxViewports, or the loop no longer reaches the limit it tests.
	for (int i = 0; i < 12; ++i) {
		code += ", 'viewport', {0, 0, -1}";
	}
	Run(code + ")");
	EXPECT_EQ(UI.NumViewports, MaxViewports);
}

TEST_F(ScriptUi, ButtonDefinitions)
{
	Run("DefineButton({Pos = 2, Level = 1, Icon = 'icon-attack', Action = 'attack', Value = 3.7,"
	    " Allowed = 'check-units-and', AllowArg = {'unit-a', 'unit-b'}, Hint = '~!Attack',"
	    " ForUnit = {'unit-a', '*'}})");
	Run("DefineButton({ForUnit = {'*', 'unit-a'}, Value = 'rally', Hint = 'Sto~!P'})");
	Run("DefineButton({Action = 'cancel', Value = -2.9, Hint = 'Back'})");
	ASSERT_EQ(ButtonDefinitions.size(), 3u);
	const ButtonAction &a = *ButtonDefinitions[0];
	EXPECT_EQ(a.Pos, 2);
	EXPECT_EQ(a.Level, 1);
	EXPECT_EQ(a.Icon.Name, "icon-attack");
	EXPECT_EQ(a.Action, ButtonAttack);
	EXPECT_EQ(a.ValueStr, "3");
	// Fractions are cut towards zero in both the text and the number: 3.7 gives 3, and the cancel
	// button's -2.9 gives -2, not -3.
	EXPECT_EQ(a.Value, 3);
	EXPECT_TRUE(a.Allowed == &ButtonCheckUnitsAnd);
	// The names are joined with commas between them only, whereas the unit mask also has one at
	// each end, so that a whole name can be found as ",unit-a,".
	EXPECT_EQ(a.AllowStr, "unit-a,unit-b");
	EXPECT_EQ(a.Hint, "~!Attack");
	// The key is the character after "~!" in the hint, in lower case: "~!Attack" gives 'a' and
	// "Sto~!P" gives 'p'. A hint without the mark gives 0.
	EXPECT_EQ(a.Key, 'a');
	EXPECT_EQ(a.UnitMask, ",unit-a,*,") << "a star after the first type is not a wildcard";

	const ButtonAction &b = *ButtonDefinitions[1];
	// A star in first place stands for the whole list, and the names after it are dropped.
	EXPECT_EQ(b.UnitMask, "*");
	// This button names no action, so it has the one a new button starts with.
	EXPECT_EQ(b.Action, ButtonMove);
	EXPECT_EQ(b.ValueStr, "rally");
	// Text that is not a number is kept as the string, while the number stays 0.
	EXPECT_EQ(b.Value, 0);
	EXPECT_EQ(b.Key, 'p');
	EXPECT_TRUE(b.Allowed == nullptr);
	EXPECT_EQ(b.Pos, 0);

	const ButtonAction &c = *ButtonDefinitions[2];
	EXPECT_EQ(c.ValueStr, "-2");
	EXPECT_EQ(c.Value, -2);
	EXPECT_EQ(c.Key, 0);
	EXPECT_EQ(c.UnitMask, "");
}

TEST_F(ScriptUi, BuildButtonsNeedAKnownUnitType)
{
	// Unit types are not removed by TearDown, so the type may still be there when the test is
	// repeated in one process.
	CUnitType *hut = UnitTypeByIdent("unit-test-hut");
	if (!hut) {
		hut = NewUnitTypeSlot("unit-test-hut");
	}
	ASSERT_NE(hut, nullptr);
	Run("DefineButton({Action = 'build', Value = 'unit-test-hut', ForUnit = {'unit-a'}})");
	ASSERT_EQ(ButtonDefinitions.size(), 1u);
	// For a build button the value is the type's slot number, looked up from the name, and the
	// name is kept as the string.
	EXPECT_EQ(ButtonDefinitions[0]->Value, UnitTypeIdByIdent("unit-test-hut"));
	EXPECT_EQ(ButtonDefinitions[0]->ValueStr, "unit-test-hut");

	// The panel would index the unit types with -1: such a button is not kept.
	testing::internal::CaptureStderr();
	// Dropping the button is not a script error: Run passes, and only the error output names the
	// missing type.
	Run("DefineButton({Action = 'train-unit', Value = 'unit-no-such-type'})");
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(ButtonDefinitions.size(), 1u);
	EXPECT_NE(err.find("unit-no-such-type"), std::string::npos);
}

TEST_F(ScriptUi, ButtonStylesTakeTheStylesTextPositionOnce)
{
	Run("DefineButtonStyle('style-a', {Size = {128, 20}, Font = 'no-such-font', TextPos = {64, 4},"
	    " TextAlign = 'Center', TextNormalColor = 'yellow', TextReverseColor = 'white',"
	    " Default = {File = 'ui/button.png', Size = {128, 20}, Frame = 2},"
	    " Hover = {TextPos = {10, 2}, TextAlign = 'Left', Border = {Color = {300, 20, 30}, Size = 2}},"
	    " Clicked = {TextAlign = 'Right', TextNormalColor = 'red'}})");
	ButtonStyle *s = FindButtonStyle("style-a");
	ASSERT_NE(s, nullptr);
	EXPECT_EQ(s->Width, 128);
	EXPECT_EQ(s->Height, 20);
	EXPECT_EQ(s->Font, nullptr);
	EXPECT_EQ(s->TextAlign, TextAlignCenter);
	EXPECT_EQ(s->TextNormalColor, "yellow");
	EXPECT_EQ(s->TextReverseColor, "white");
	// States without a position of their own take the style's; the others keep theirs.
	EXPECT_EQ(s->Default.TextX, 64);
	EXPECT_EQ(s->Default.TextY, 4);
	EXPECT_EQ(s->Default.TextAlign, TextAlignCenter);
	EXPECT_EQ(s->Hover.TextX, 10);
	EXPECT_EQ(s->Hover.TextY, 2);
	EXPECT_EQ(s->Hover.TextAlign, TextAlignLeft);
	// Position and alignment are taken over separately: this state gives an alignment but no
	// position, so it has the style's 64 with its own Right.
	EXPECT_EQ(s->Clicked.TextX, 64);
	EXPECT_EQ(s->Clicked.TextAlign, TextAlignRight);
	EXPECT_EQ(s->Clicked.TextNormalColor, "red");
	// Only the low byte of a colour part is kept, so 300 becomes 44.
	EXPECT_EQ(s->Hover.BorderColorRGB.R, 300 & 0xFF);
	EXPECT_EQ(s->Hover.BorderColorRGB.G, 20);
	EXPECT_EQ(s->Hover.BorderColorRGB.B, 30);
	EXPECT_EQ(s->Hover.BorderSize, 2);
	// The definition stores the red, green and blue parts only; the screen's colour value is still
	// unset.
	EXPECT_EQ(s->Hover.BorderColor, 0u);
	EXPECT_EQ(s->Default.Frame, 2);
	ASSERT_NE(s->Default.Sprite, nullptr);
	EXPECT_EQ(s->Default.Sprite->File, "ui/button.png");
	EXPECT_EQ(s->Default.Sprite->Width, 128);
	EXPECT_EQ(s->Hover.Sprite, nullptr);
	// Kept to check that a later definition without a file leaves this same sprite in place.
	CGraphic *sprite = s->Default.Sprite;

	// Defined again: the states keep the old position and, without "File", their sprite.
	Run("DefineButtonStyle('style-a', {TextPos = {1, 1}, Default = {Frame = 3}})");
	EXPECT_EQ(FindButtonStyle("style-a"), s);
	// The style itself moves to 1, but its states took 64 at the first definition and now count as
	// having a position of their own.
	EXPECT_EQ(s->TextX, 1);
	EXPECT_EQ(s->Default.TextX, 64);
	EXPECT_EQ(s->Clicked.TextX, 64);
	EXPECT_EQ(s->Default.Sprite, sprite);
	EXPECT_EQ(s->Default.Frame, 3);
}

TEST_F(ScriptUi, LookingUpAStyleBeforeItIsDefined)
{
	EXPECT_EQ(FindButtonStyle("style-later"), nullptr);
	// The failed lookup leaves an entry with a null style under the name. The definition has to
	// fill that entry and not take it for an existing style.
	EXPECT_EQ(ButtonStyleMap.count("style-later"), 1u);
	Run("DefineButtonStyle('style-later', {})");
	ButtonStyle *s = FindButtonStyle("style-later");
	ASSERT_NE(s, nullptr);
	// A new style's values.
	EXPECT_EQ(s->Width, 0);
	EXPECT_EQ(s->TextAlign, TextAlignUndefined);
	EXPECT_EQ(s->Default.TextX, 0) << "the style's position (0) is taken";
	EXPECT_EQ(s->Default.Sprite, nullptr);
}

TEST_F(ScriptUi, MapPresentation)
{
	Run("PresentMap('Ember Wastes', 4, 64, 48, 1234567) DefineMapSetup('maps/ember.sms')");
	EXPECT_EQ(Map.Info.Description, "Ember Wastes");
	EXPECT_EQ(Map.Info.MapWidth, 64);
	EXPECT_EQ(Map.Info.MapHeight, 48);
	EXPECT_EQ(Map.Info.MapUID, 1234567u);
	EXPECT_EQ(Map.Info.Filename, "maps/ember.sms");

	// Sides the engine has no room for are refused, and so is a new size once the map's
	// fields exist; the map keeps what it had.
	const struct {
		const char *code;
		const char *message;
	} refused[] = {
		{"PresentMap('Bad', 2, 100000, 100000, 7)", "PresentMap: map sides must be from 1 to 256, not 100000 x 100000"},
		{"PresentMap('Bad', 2, -5, 16, 7)", "PresentMap: map sides must be from 1 to 256, not -5 x 16"},
		{"PresentMap('Bad', 2, 0, 16, 7)", "PresentMap: map sides must be from 1 to 256, not 0 x 16"},
		{"PresentMap('Bad', 2, 64, 257, 7)", "PresentMap: map sides must be from 1 to 256, not 64 x 257"},
		{"PresentMap('Bad', 2, 64, 0/0, 7)", "PresentMap: map sides must be from 1 to 256, not 64 x 0"},
	};
	// Refused calls also print to the standard output; capturing it keeps those lines out of the
	// test's report.
	testing::internal::CaptureStdout();
	for (const auto &c : refused) {
		EXPECT_EQ(Fail(c.code), c.message) << c.code;
	}
	// The refused calls all carried the name 'Bad', so the old description shows that the sides
	// are checked before anything is stored.
	EXPECT_EQ(Map.Info.Description, "Ember Wastes");
	// Creates the fields for 64 x 48. From here on a different size would no longer match them.
	Map.Create();
	ASSERT_NE(Map.Fields, nullptr);
	EXPECT_EQ(Fail("PresentMap('Other', 2, 200, 200, 1)"), "PresentMap: the map's size cannot change while the map is loaded");
	// Assigning to the map's properties is a second way to change the size and has to be refused
	// as well.
	EXPECT_EQ(Fail("Map.Info.MapHeight = 49"), "Map height: the map's size cannot change while the map is loaded");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(Map.Info.MapWidth, 64);
	EXPECT_EQ(Map.Info.MapHeight, 48);
	// The same size is no change.
	Run("PresentMap('Ember Wastes again', 4, 64, 48, 7) Map.Info.MapWidth = 64");
	// Only the size is fixed while the map is loaded; the description can still change.
	EXPECT_EQ(Map.Info.Description, "Ember Wastes again");
	// TearDown clears only the map's information, so the fields created here are released by the
	// test itself.
	Map.Clean();
}

} // namespace
