// The game's keyboard driven by key events through the game's event table: the command
// keys with their status texts, the group keys, the chat line, the Lua hooks and the
// screenshot key.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "ui/play_screen.h"

namespace {

using Units = std::vector<CUnit *>;

// The keys change global game state, so SetUp saves the speed and the group keys and TearDown puts
// them back, along with the other globals the tests touch. Events are sent with the fixture's own
// clock, now, which the key handling compares to tell a double press from two single ones.
class KeyboardTest : public PlayScreenTest
{
protected:
	void SetUp() override
	{
		PlayScreenTest::SetUp();
		GameRunning = true;
		savedSpeed = VideoSyncSpeed;
		savedGroupKeys = GroupKeys;
		ChatInput.clear();
	}

	void TearDown() override
	{
		VideoSyncSpeed = savedSpeed;
		// Called after the assignment, so that it works with the restored speed.
		SetVideoSync();
		GroupKeys = savedGroupKeys;
		FastForwardCycle = 0;
		KeyScrollBits = 0;
		BigMapMode = false;
		UI.Minimap.WithTerrain = false;
		ChatInput.clear();
		// Setting the global to nil removes a hook that a test defined, so the next test does not
		// inherit it. This has to come before the base class's TearDown, while Lua is still
		// usable.
		lua_pushnil(Lua);
		lua_setglobal(Lua, "HandleCommandKey");
		PlayScreenTest::TearDown();
	}

	// A key pressed and released, with the modifiers given held around it.
	void Key(unsigned key, unsigned keychar = 0, int mods = 0)
	{
		// The modifiers are set directly, without events for the modifier keys themselves. Those
		// given are cleared again after the release, even if they were held before the call.
		KeyModifiers |= mods;
		InputKeyButtonPress(&GameCallbacks, now, key, keychar);
		now += 10;
		InputKeyButtonRelease(&GameCallbacks, now, key, keychar);
		// The long gap keeps two calls in a row from counting as a double press; a test that wants
		// one sends its events by hand.
		now += 1000;
		KeyModifiers &= ~mods;
	}
	// A character typed.
	void Type(const std::string &text)
	{
		// An unsigned char keeps bytes above 0x7F from turning into huge key codes. Text goes byte
		// by byte, so a character outside ASCII must be sent with Key(0, code) instead.
		for (unsigned char c : text) {
			Key(c, c);
		}
	}

	unsigned now = 500000;
	int savedSpeed = 100;
	std::string savedGroupKeys;
};

// One command key and the status text it leaves.
struct StatusCase
{
	unsigned Key;
	int Mods;
	const char *Status;
};

TEST_F(KeyboardTest, CommandKeysShowTheirStatusTexts)
{
	// The order matters, because most of these keys toggle a state left by the cases before. An
	// empty text means the key did nothing: plain p leaves the game running, so Alt-p then pauses
	// it and the Pause key resumes it.
	const StatusCase cases[] = {
		{SDLK_TAB, 0, "Terrain displayed."},
		{SDLK_TAB, 0, "Terrain hidden."},
		{SDLK_TAB, ModifierAlt, ""},
		{SDLK_PAUSE, 0, "Game Paused"},
		{'p', ModifierControl, "Game Resumed"},
		{'p', 0, ""},
		{'p', ModifierAlt, "Game Paused"},
		{SDLK_PAUSE, 0, "Game Resumed"},
		{'b', ModifierControl, "Big map enabled"},
		{'b', 0, ""},
		{'b', ModifierAlt, "Returning to old map"},
		{SDLK_MINUS, 0, "Slower"},
		{SDLK_KP_PLUS, 0, "Faster"},
	};
	for (const StatusCase &c : cases) {
		// Without this, a key that writes nothing would still show the text of the case before.
		UI.StatusLine.Clear();
		Key(c.Key, 0, c.Mods);
		EXPECT_EQ(c.Status, UI.StatusLine.Get()) << c.Key << " with " << c.Mods;
	}
	EXPECT_FALSE(GamePaused);
	EXPECT_EQ(639, UI.MapArea.EndX) << "the big map gave the area back";
}

TEST_F(KeyboardTest, TheSpeedKeysStepAndStayWithinTheirBounds)
{
	VideoSyncSpeed = 15;
	std::vector<int> speeds;
	for (int i = 0; i < 6; ++i) {
		Key(SDLK_MINUS);
		speeds.push_back(VideoSyncSpeed);
	}
	// From 15 the first press takes off 10; the following ones take off 1 each until 1, where the
	// sixth press has no effect.
	EXPECT_EQ((std::vector<int>{5, 4, 3, 2, 1, 1}), speeds);

	// Only 5 below the maximum, so a full step of 10 would pass it and has to be cut.
	VideoSyncSpeed = MaxVideoSyncSpeed - 5;
	Key(SDLK_EQUALS);
	EXPECT_EQ(MaxVideoSyncSpeed, VideoSyncSpeed);
	Key(SDLK_EQUALS);
	EXPECT_EQ(MaxVideoSyncSpeed, VideoSyncSpeed);

	// A fast-forward cycle still ahead of GameCycle blocks the speed key: the speed stays and no
	// text appears.
	FastForwardCycle = GameCycle + 100;
	UI.StatusLine.Clear();
	Key(SDLK_MINUS);
	EXPECT_EQ(MaxVideoSyncSpeed, VideoSyncSpeed) << "not while a replay fast-forwards";
	EXPECT_EQ("", UI.StatusLine.Get());
}

TEST_F(KeyboardTest, ArrowKeysScrollWhileTheyAreHeld)
{
	// Press and release are sent apart because Key() would let go at once. Each arrow owns one
	// bit, so releasing Up must leave the bit of the keypad's 6 in place.
	InputKeyButtonPress(&GameCallbacks, now, SDLK_UP, 0);
	InputKeyButtonPress(&GameCallbacks, now, SDLK_KP6, 0);
	EXPECT_EQ(ScrollUp | ScrollRight, KeyScrollBits);
	InputKeyButtonRelease(&GameCallbacks, now, SDLK_UP, 0);
	EXPECT_EQ(ScrollRight, KeyScrollBits);
	InputKeyButtonRelease(&GameCallbacks, now, SDLK_KP6, 0);
	EXPECT_EQ(0, KeyScrollBits);
}

TEST_F(KeyboardTest, ViewKeysCentreFollowStoreAndCycle)
{
	CUnit &a = Place("unit-soldier", 20, 20);
	CUnit &b = Place("unit-soldier", 24, 28);
	CUnit &c = Place("unit-soldier", 28, 24);
	CUnit *abc[] = {&a, &b, &c};
	ChangeSelectedUnits(abc, 3);
	CViewport &vp = UI.Viewports[0];
	vp.Set(0, 0, 0, 0);

	// From c half the way to b, then half the way to a: (22, 23) is the middle.
	Key('c');
	// Centring a copy gives the expected position, with whatever clipping Center() applies, while
	// the real viewport stays as the key left it.
	CViewport expected = vp;
	expected.Center(22, 23, 16, 16);
	EXPECT_EQ(expected.MapX, vp.MapX);
	EXPECT_EQ(expected.MapY, vp.MapY);

	Key(SDLK_F3, 0, ModifierShift);
	// Moves the view away from the stored place, so that F3 has something to bring back.
	vp.Set(1, 1, 0, 0);
	Key(SDLK_F3);
	EXPECT_EQ(expected.MapX, vp.MapX);
	EXPECT_EQ(expected.MapY, vp.MapY);

	Key('t', 0, ModifierControl);
	EXPECT_EQ(&a, vp.Unit);
	// The second t ends the following that the first began; Ctrl and Alt serve alike here.
	Key('t', 0, ModifierAlt);
	EXPECT_EQ(nullptr, vp.Unit);

	// Alt steps the mode forwards and Ctrl backwards: 0 to 1, then 1 to 0 and around to 4. A plain
	// v changes nothing.
	Key('v', 0, ModifierAlt);
	EXPECT_EQ(1, UI.ViewportMode);
	Key('v', 0, ModifierControl);
	Key('v', 0, ModifierControl);
	EXPECT_EQ(4, UI.ViewportMode);
	Key('v');
	EXPECT_EQ(4, UI.ViewportMode);
	SetViewportMode(0);
}

TEST_F(KeyboardTest, ThePeriodSelectsTheNextIdleWorker)
{
	CUnit &soldier = Place("unit-soldier", 2, 2);
	CUnit &p1 = Place("unit-peon", 5, 5);
	CUnit &p2 = Place("unit-peon", 6, 5);
	SelectSingleUnit(soldier);
	// The soldier is no worker, so the search starts with p1 and goes on to p2. The later Ctrl-i
	// continues from p2 and wraps around to p1.
	Key('.', '.');
	EXPECT_EQ((Units{&p1}), Selection());
	Key('.', '.');
	EXPECT_EQ((Units{&p2}), Selection());
	Key('i');
	EXPECT_EQ((Units{&p2}), Selection()) << "i needs Ctrl or Alt";
	Key('i', 0, ModifierControl);
	EXPECT_EQ((Units{&p1}), Selection());
	Key('`', '`');
	EXPECT_TRUE(Selection().empty());
	SelectSingleUnit(p2);
	Key('^', '^');
	EXPECT_TRUE(Selection().empty());
}

TEST_F(KeyboardTest, GroupKeysStoreRecallAddAndCentre)
{
	CUnit &a = Place("unit-soldier", 20, 20);
	CUnit &b = Place("unit-soldier", 22, 20);
	CUnit &c = Place("unit-soldier", 2, 2);
	CUnit *ab[] = {&a, &b};
	ChangeSelectedUnits(ab, 2);
	Key('3', '3', ModifierControl);
	EXPECT_EQ(2, GroupUnitCount(3));

	// Selects a unit outside the group, so the recall is seen to replace the selection and not to
	// add to it.
	SelectSingleUnit(c);
	Key('3', '3');
	EXPECT_EQ((Units{&a, &b}), Selection());

	CViewport &vp = UI.Viewports[0];
	// The group stands around (20, 20), far enough from the corner that centring on it must move
	// MapX off 0.
	vp.Set(0, 0, 0, 0);
	Key('3', '3', ModifierAlt);
	EXPECT_NE(0, vp.MapX) << "Alt centres on the group";
	vp.Set(0, 0, 0, 0);
	Key('3', '3');
	Key('3', '3');
	EXPECT_EQ(0, vp.MapX) << "presses a second apart are no double press";
	// These presses are 50 apart, where two Key() calls are 1010 apart.
	InputKeyButtonPress(&GameCallbacks, now, '3', '3');
	InputKeyButtonRelease(&GameCallbacks, now + 10, '3', '3');
	InputKeyButtonPress(&GameCallbacks, now + 50, '3', '3');
	InputKeyButtonRelease(&GameCallbacks, now + 60, '3', '3');
	// The events above did not advance the clock. Without this step the next press of 3 would
	// follow them closely and could count as another double press.
	now += 1000;
	EXPECT_NE(0, vp.MapX) << "a double press centres";

	SelectSingleUnit(c);
	// Shift with Ctrl adds the selected c to the stored group, making 2 + 1 = 3 units.
	Key('3', '3', ModifierShift | ModifierControl);
	EXPECT_EQ(3, GroupUnitCount(3));
	SelectSingleUnit(c);
	Key('3', '3', ModifierShift);
	// c is already in the group, so the result is 3 and not 4: a unit is never selected twice.
	EXPECT_EQ(3, NumSelected) << "Shift adds the group to the selection";
	Key('6', '6');
	EXPECT_EQ(3, NumSelected) << "recalling an empty group changes nothing";
	Key('6', '6', ModifierShift);
	EXPECT_EQ(3, NumSelected);
}

TEST_F(KeyboardTest, GroupKeysOfTheScriptMapToTheGroupsAndOnlyCharactersAreGroupKeys)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit *ab[] = {&a, &b};
	ChangeSelectedUnits(ab, 2);
	Key('0', '0', ModifierControl);
	// A key's position in the string is its group number, so q at position 0 stands for group 0,
	// stored above with the digit.
	GroupKeys = "qwertyuiop`";
	UnSelectAll();
	Key('q', 'q');
	EXPECT_EQ(2, NumSelected) << "the first letter acts as 0";
	UnSelectAll();
	Key('0', '0');
	EXPECT_EQ(2, NumSelected) << "the digit keeps acting as 0";

	GroupKeys = "0123456789`";
	CUnit *other[] = {&Place("unit-soldier", 9, 9)};
	// Group 9 holds a single unit, so a key wrongly taken for 9 would show as NumSelected 1 in
	// place of 2.
	SetGroup(other, 1, 9);
	ChangeSelectedUnits(ab, 2);
	Key(SDLK_MODE); // AltGr: its code's low byte is '9'
	EXPECT_EQ(2, NumSelected);
	Key(SDLK_KP0); // keypad 0: its low byte is the string's end
	EXPECT_EQ(2, NumSelected) << "neither is a group key nor clears the selection";
}

TEST_F(KeyboardTest, OtherKeysGoToTheScriptWithTheirNameAndModifiers)
{
	// The hook appends the key's name and the three flags in the order ctrl, alt, shift. Alt-k
	// therefore gives "kfalsetruefalse", and the list must end with two entries, as b never
	// reaches the hook.
	Eval("keys = {} function HandleCommandKey(key, ctrl, alt, shift) "
	     "keys[#keys + 1] = key .. tostring(ctrl) .. tostring(alt) .. tostring(shift) return true end");
	Key('k', 'k', ModifierAlt);
	Key(SDLK_F9, 0, ModifierShift);
	Key('b', 'b'); // a letter of the table without its modifier does nothing
	EXPECT_EQ("kfalsetruefalse f9falsefalsetrue", Eval("return table.concat(keys, ' ')"));
}

TEST_F(KeyboardTest, AHandleCommandKeyWithoutAResultEndsTheProgram)
{
	Eval("function HandleCommandKey() end");
	// EXPECT_EXIT runs the key press in a child process, so the exit with code 1 does not end the
	// test program.
	EXPECT_EXIT(Key('k', 'k'), testing::ExitedWithCode(1), "HandleCommandKey must return a boolean");
}

TEST_F(KeyboardTest, CheatsCountOnlyWhenTheHookReturnsTrue)
{
	Eval("seen = '' function HandleCheats(text) seen = seen .. '[' .. text .. ']' "
	     "if text == 'yes' then return true end if text == 'boom' then error('bad') end "
	     "if text == 'number' then return 1 end if text == 'two' then return true, true end "
	     "return false end");
	EXPECT_TRUE(HandleCheats("yes"));
	EXPECT_FALSE(HandleCheats("no"));
	EXPECT_FALSE(HandleCheats("boom")) << "an error is reported and the game goes on";
	EXPECT_FALSE(HandleCheats("number")) << "a number is no boolean";
	EXPECT_FALSE(HandleCheats("two"));
	EXPECT_EQ("[yes][no][boom][number][two]", Eval("return seen"));
	// Each call, including the one that raised an error, must take its values off the Lua stack,
	// or they would pile up over a game.
	EXPECT_EQ(0, lua_gettop(Lua));
}

TEST_F(KeyboardTest, TheChatLineKeepsUtf8AndDoubledTildes)
{
	Key(SDLK_RETURN, '\r');
	EXPECT_EQ(KeyStateInput, KeyState);
	EXPECT_EQ("MESSAGE:~!_", UI.StatusLine.Get());
	// A tilde starts markup in the status line, so the input holds a typed one doubled.
	Type("a~b");
	EXPECT_EQ("a~~b", ChatInput);
	EXPECT_EQ("MESSAGE:a~~b~!_", UI.StatusLine.Get());
	Key(SDLK_BACKSPACE, '\b');
	Key(SDLK_BACKSPACE, '\b');
	EXPECT_EQ("a", ChatInput) << "the doubled tilde goes as one";
	// The second argument is a code point: 0xE9 becomes two bytes of UTF-8 and 0x20AC three, while
	// 0x1F600 would need four and is refused.
	Key(0, 0xE9);
	Key(0, 0x20AC);
	Key(0, 0x1F600);
	EXPECT_EQ("a\xC3\xA9\xE2\x82\xAC", ChatInput) << "one to three bytes, nothing above 0xFFFF";
	Key(SDLK_BACKSPACE, '\b');
	EXPECT_EQ("a\xC3\xA9", ChatInput);
	Key(SDLK_KP5);
	// The literal is split because "\xA95" would read the 5 as another hex digit.
	EXPECT_EQ("a\xC3\xA9" "5", ChatInput) << "keypad keys type their character";
	UI.StatusLine.Set("ignored");
	EXPECT_EQ("MESSAGE:a\xC3\xA9" "5~!_", UI.StatusLine.Get()) << "the open line keeps the status line";

	Eval("said = nil function HandleCheats(text) said = text return true end");
	Key('~', '~');
	Key(SDLK_RETURN, '\r');
	EXPECT_EQ(KeyStateCommand, KeyState);
	EXPECT_EQ("a\xC3\xA9" "5~", Eval("return said")) << "the hook sees one tilde";
	const std::vector<std::string> lines = TakeCommands();
	ASSERT_EQ(1u, lines.size());
	// The line is recorded as a command although the hook returned true, with the tilde single
	// again.
	EXPECT_EQ("input -1 1 -1,-1 -1 a\xC3\xA9" "5~", lines[0]);

	Key(SDLK_RETURN, '\r');
	Key('x', 'x');
	Key(SDLK_ESCAPE, 27);
	EXPECT_EQ(KeyStateCommand, KeyState);
	EXPECT_EQ("", UI.StatusLine.Get());
	// Escape drops the text. The call above already took the first line's command, so nothing may
	// be left.
	EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(KeyboardTest, TheChatLineHoldsSeventyNineBytes)
{
	Key(SDLK_RETURN, '\r');
	Type(std::string(77, 'x'));
	Type("~");
	// 77 letters and the two bytes of one doubled tilde make 79.
	EXPECT_EQ(79u, ChatInput.size());
	Type("y~");
	EXPECT_EQ(79u, ChatInput.size()) << "further characters are ignored";
	Key(SDLK_BACKSPACE, '\b');
	Type("y~");
	// Backspace removes the pair, leaving 77. The y makes 78, and a pair would then need 80.
	EXPECT_EQ(std::string(77, 'x') + "y", ChatInput) << "a tilde needs two bytes of room";
	Key(0, 0xE9);
	EXPECT_EQ(78u, ChatInput.size()) << "a character that does not fit is dropped whole";
	Type("z");
	EXPECT_EQ(79u, ChatInput.size());
	Key(SDLK_ESCAPE, 27);
}

// The status line's width in characters of the test font and what it shows of "a~é".
struct WidthCase
{
	int Chars;
	const char *Shown;
};

TEST_F(KeyboardTest, TheChatLineShowsItsEndWithoutSplittingACharacterOrATildePair)
{
	const WidthCase cases[] = {
		{3, "~~\xC3\xA9~!_"},
		{2, "\xC3\xA9~!_"},
		{1, "~!_"},
	};
	for (const WidthCase &c : cases) {
		// A character of the test font is 2 pixels wide. A tilde pair draws as one character and
		// so does the cursor "~!_", so 3 characters hold the tilde, the é and the cursor.
		UI.StatusLine.Width = 2 * c.Chars;
		Key(SDLK_RETURN, '\r');
		Type("a~");
		Key(0, 0xE9);
		EXPECT_EQ(c.Shown, UI.StatusLine.Get()) << c.Chars;
		Key(SDLK_ESCAPE, 27);
	}
}

TEST_F(KeyboardTest, ASentChatLineIsCutToFitAtAWholeCharacter)
{
	ThisPlayer = &Players[0];
	PlayerColorNames[0] = "red";
	Players[0].SetName("Alice");
	EXPECT_EQ("~red~<Alice~> hi ~~ there", ChatMessageText("hi ~~ there"));

	Players[0].SetName(std::string(32, 'n'));
	// The head has 6 + 32 + 3 = 41 bytes, which leaves 78 of the 119 for the text.
	const std::string head = "~red~<" + std::string(32, 'n') + "~> ";
	struct Case
	{
		std::string Text, Sent;
	} cases[] = {
		// 79 bytes of text after a head of 41 bytes: one byte too many.
		{std::string(79, 'x'), std::string(78, 'x')},
		{std::string(77, 'x') + "\xC3\xA9", std::string(77, 'x')},
		{std::string(77, 'x') + "~~", std::string(77, 'x')},
		{std::string(76, 'x') + "~~~", std::string(76, 'x') + "~~"},
	};
	for (const Case &c : cases) {
		const std::string sent = ChatMessageText(c.Text);
		EXPECT_EQ(head + c.Sent, sent) << c.Text;
		EXPECT_LE(sent.size(), 119u);
	}
	// The completion test below expects a player called Alice.
	Players[0].SetName("Alice");
}

TEST_F(KeyboardTest, TabCompletesTheNameOfAPersonPlayer)
{
	Players[1].Type = PlayerPerson;
	Players[1].SetName("Bartholomew");
	Key(SDLK_RETURN, '\r');
	Type("bar");
	Key(SDLK_TAB, '\t');
	// The match ignores case, and a name at the start of the line gets a colon and a space.
	EXPECT_EQ("Bartholomew: ", ChatInput);
	Type("hi al");
	Key(SDLK_TAB, '\t');
	EXPECT_EQ("Bartholomew: hi Alice", ChatInput) << "inside the line without the colon";

	// Replacing "bar" would give 71 + 11 = 82 bytes, over the limit of 79, so the line must stay
	// as it is.
	ChatInput = std::string(70, 'x') + " bar";
	Key(SDLK_TAB, '\t');
	EXPECT_EQ(std::string(70, 'x') + " bar", ChatInput) << "a completion past the line's end is not made";
	Key(SDLK_ESCAPE, 27);
}

TEST_F(KeyboardTest, ThePrintKeyWritesTheFirstFreeScreenshot)
{
	const std::string previous = std::filesystem::current_path();
	// The screenshot goes to the working directory, which is therefore moved to the test's own
	// directory and back at the end.
	ASSERT_EQ(0, chdir((dir / "").c_str()));
	std::ofstream(dir / "screen01.png") << "taken";
	Key(SDLK_PRINT);
	EXPECT_TRUE(std::filesystem::exists(dir / "screen02.png"));
	EXPECT_EQ("Screenshot made.", std::string(ScreenMessages.LineCount ? ScreenMessages.Lines[0] : ""));
	// The key itself wrote number 02, so filling 03 to 99 leaves no free number.
	for (int i = 3; i <= 99; ++i) {
		char name[16];
		snprintf(name, sizeof(name), "screen%02d.png", i);
		std::ofstream(dir / name) << "taken";
	}
	Key(SDLK_SYSREQ);
	// "taken" is 5 bytes long, so a larger file shows that a picture replaced it.
	EXPECT_GT(std::filesystem::file_size(dir / "screen99.png"), 5u) << "the last one is written again";
	ASSERT_EQ(0, chdir(previous.c_str()));
	CleanMessages();
}

} // namespace
