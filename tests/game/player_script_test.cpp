// The player functions of the scripts: diplomacy, shared vision, limits, the player colours,
// ownership changes and the reader of the players section of save games.

#include <gtest/gtest.h>

#include <string>

#include "game/player.h"
#include "game/script_player.h"
#include "support/lua_test.h"
#include "tarvenoth/script.h"
#include "unit/unit_invariants.h"
#include "video/playercolor.h"

namespace {

// Calls the player functions from Lua and checks their effect on the engine's players, along with
// the exact message of each refused call. Most tests use a fixture with three players, a person in
// slot 0 and computers in slots 1 and 2, with slot 0 as the local player. The functions without a
// leading slot argument, such as Diplomacy and SharedVision, act on that local player. Changes of
// ownership need real units on a map, so they run in a second fixture that builds on the unit
// world and opens its own Lua state. Limits, colours and resource names are globals, which the
// first fixture resets by hand.
class PlayerScriptTest : public LuaTest
{
protected:
	void SetUp() override
	{
		CleanPlayers();
		LuaTest::SetUp();
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerComputer);
		CreatePlayer(PlayerComputer);
		ThisPlayer = &Players[0];
		// Player() looks up the keys of its resource lists among these names; any other key, such
		// as 'wood', is an unsupported tag.
		DefaultResourceNames[0] = "energy";
		DefaultResourceNames[1] = "magma";
	}
	void TearDown() override
	{
		LuaTest::TearDown();
		CleanPlayers();
		// The limits survive CleanPlayers: leave none behind for later tests.
		for (CPlayer &p : Players) {
			p.UnitLimit = p.BuildingLimit = p.TotalUnitLimit = 0;
		}
		// The colour tables are global too: clear the sets, the names and the index range, so that
		// a later test does not start with these colours.
		for (int p = 0; p < PlayerMax; ++p) {
			PlayerColorsRGB[p].clear();
			PlayerColors[p].clear();
			PlayerColorNames[p].clear();
		}
		PlayerColorIndexStart = PlayerColorIndexCount = 0;
		DefaultResourceNames[0].clear();
		DefaultResourceNames[1].clear();
	}

	// Returns the error message of a failing snippet while keeping anything it prints out of the
	// test output. The capture has to be ended even though its text is dropped, since GoogleTest
	// allows only one stdout capture at a time.
	std::string Quiet(const std::string &code)
	{
		testing::internal::CaptureStdout();
		const std::string message = Fail(code);
		testing::internal::GetCapturedStdout();
		return message;
	}
};

TEST_F(PlayerScriptTest, DiplomacyWordsSetTheRelationMasks)
{
	const struct {
		const char *Word;
		bool Enemy;
		bool Allied;
	} cases[] = {{"allied", false, true}, {"enemy", true, false}, {"crazy", true, true}, {"neutral", false, false}};
	// The cases share the same two bits, so their order matters: "enemy" has to clear the allied
	// bit left by "allied", and "neutral" has to clear both bits set by "crazy".
	for (const auto &c : cases) {
		Eval(std::string("SetDiplomacy(1, '") + c.Word + "', 2)");
		EXPECT_EQ(c.Enemy, (Players[1].Enemy >> 2) & 1) << c.Word;
		EXPECT_EQ(c.Allied, (Players[1].Allied >> 2) & 1) << c.Word;
		Eval(std::string("Diplomacy('") + c.Word + "', 1)");
		EXPECT_EQ(c.Enemy, (Players[0].Enemy >> 1) & 1) << c.Word;
		EXPECT_EQ(c.Allied, (Players[0].Allied >> 1) & 1) << c.Word;
	}
	Eval("SetDiplomacy(1, 'enemy', 2)");
	const unsigned enemy = Players[1].Enemy;
	const unsigned allied = Players[1].Allied;
	// An unknown word is not an error; the call leaves both masks as they were. The bad slots and
	// the missing argument below do raise one.
	EXPECT_EQ("<no error>", Fail("SetDiplomacy(1, 'friendly', 2)"));
	EXPECT_EQ(enemy, Players[1].Enemy);
	EXPECT_EQ(allied, Players[1].Allied);

	EXPECT_EQ("bad player slot: 9", Quiet("SetDiplomacy(9, 'enemy', 2)"));
	EXPECT_EQ("bad player slot: -1", Quiet("SetDiplomacy(1, 'enemy', -1)"));
	EXPECT_EQ("incorrect argument", Quiet("SetDiplomacy(1, 'enemy')"));
	// The two-argument form has no slot to fall back on, so it must fail cleanly when there is no
	// local player.
	ThisPlayer = nullptr;
	EXPECT_EQ("no local player", Quiet("Diplomacy('enemy', 1)"));
}

TEST_F(PlayerScriptTest, SharedVisionIsSetAndCleared)
{
	Eval("SetSharedVision(1, true, 2)");
	EXPECT_TRUE(Players[1].SharedVision & (1u << 2));
	Eval("SharedVision(true, 2)");
	EXPECT_TRUE(Players[0].SharedVision & (1u << 2));
	Eval("SharedVision(false, 2)");
	EXPECT_FALSE(Players[0].SharedVision & (1u << 2));
	EXPECT_EQ("bad player slot: 12", Quiet("SetSharedVision(1, true, 12)"));
}

TEST_F(PlayerScriptTest, LimitsAreSetForEverySlotAndReturned)
{
	EXPECT_EQ("7", Eval("return SetAllPlayersUnitLimit(7)"));
	EXPECT_EQ("8", Eval("return SetAllPlayersBuildingLimit(8)"));
	EXPECT_EQ("9", Eval("return SetAllPlayersTotalUnitLimit(9)"));
	// Covers the whole array, including the slots that no player was created in.
	for (const CPlayer &p : Players) {
		EXPECT_EQ(p.UnitLimit, 7);
		EXPECT_EQ(p.BuildingLimit, 8);
		EXPECT_EQ(p.TotalUnitLimit, 9);
	}
	EXPECT_EQ("50", Eval("return SetMaxSelectable(50)"));
	EXPECT_EQ(MaxSelectable, 50);
	EXPECT_EQ("incorrect argument", Quiet("SetAllPlayersUnitLimit(1, 2)"));
}

TEST_F(PlayerScriptTest, ColourSetsFollowTheColourIndex)
{
	Eval("DefinePlayerColorIndex(208, 2)");
	EXPECT_EQ(PlayerColorIndexStart, 208);
	EXPECT_EQ(PlayerColorIndexCount, 2);
	// Defining the range already sizes the lists of every slot; slot 8 is the last one.
	EXPECT_EQ(PlayerColorsRGB[8].size(), 2u);
	EXPECT_EQ(PlayerColors[8].size(), 2u);
	// The table is flat, a name followed by its colours, pair by pair. Each set must have exactly
	// as many colours as the index range, here 2.
	Eval("DefinePlayerColors({'red', {{200, 0, 1}, {100, 2, 3}}, 'blue', {{0, 0, 200}, {4, 5, 100}}})");
	EXPECT_EQ(PlayerColorNames[0], "red");
	EXPECT_EQ(PlayerColorNames[1], "blue");
	ASSERT_EQ(PlayerColorsRGB[1].size(), 2u);
	EXPECT_EQ(PlayerColorsRGB[1][1].r, 4);
	EXPECT_EQ(PlayerColorsRGB[1][1].g, 5);
	EXPECT_EQ(PlayerColorsRGB[1][1].b, 100);
	// Defining the sets fills the tables only; this call hands them to the players.
	Eval("NewColors()");
	ASSERT_EQ(Players[0].UnitColors.size(), 2u);
	EXPECT_EQ(Players[0].UnitColors[0].r, 200);

	// The Lua loop builds 10 name and colour pairs, one more than there are slots. Entry 250 plus
	// 7 colours would end at 257, past the 256 entries of the palette.
	const struct {
		const char *Code;
		const char *Message;
	} errors[] = {
		{"DefinePlayerColors({'red', {{1, 2, 3}}})", "You should use 2 colors (See DefinePlayerColorIndex())"},
		{"DefinePlayerColors({'red', 5})", "incorrect argument"},
		{"DefinePlayerColors({'red', {{1, 2, 3}, {1, 2}}})", "incorrect argument"},
		{"local t = {} for i = 1, 10 do t[2 * i - 1] = 'c' t[2 * i] = {{1, 2, 3}, {1, 2, 3}} end "
		 "DefinePlayerColors(t)",
		 "DefinePlayerColors: 10 colour sets given, at most 9 players"},
		{"DefinePlayerColorIndex(250, 7)", "DefinePlayerColorIndex: 7 colours from entry 250 do not fit a 256-entry palette"},
		{"DefinePlayerColorIndex(0, -1)", "DefinePlayerColorIndex: -1 colours from entry 0 do not fit a 256-entry palette"},
		{"NewColors(1)", "incorrect argument"},
	};
	for (const auto &e : errors) {
		EXPECT_EQ(e.Message, Quiet(e.Code)) << e.Code;
	}
	// The first error case gave too few colours; this one gives 5 where 4 are wanted. The number
	// in the message follows the current range.
	Eval("DefinePlayerColorIndex(208, 4)");
	EXPECT_EQ("You should use 4 colors (See DefinePlayerColorIndex())",
	          Quiet("DefinePlayerColors({'red', {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}})"));
}

TEST_F(PlayerScriptTest, PlayerReadsASavedSlot)
{
	// Bits 4 to 8 are set beforehand to show that a string shorter than nine characters leaves the
	// bits beyond its end alone.
	Players[4].Enemy = 0x1F0;
	Eval("Player(4, 'enemy', 'X')");
	EXPECT_EQ(Players[4].Enemy, 0x1F1u) << "bit 0 set, bits 1..8 unchanged";
	// Character n stands for bit n. In '-X X' the marks are at positions 1 and 3, which gives 2 +
	// 8 = 0xA.
	Eval("Player(4, 'enemy', 'X_', 'allied', '-X X', 'shared-vision', '_________')");
	EXPECT_EQ(Players[4].Enemy, 0x1F1u);
	Eval("Player(4, 'enemy', 'XX')");
	EXPECT_EQ(Players[4].Enemy, 0x1F3u);
	EXPECT_EQ(Players[4].Allied, 0xAu);
	// Writing slot 4 raises the player count from 3 to 5, one past the highest slot written.
	EXPECT_EQ(NumPlayers, 5);

	// All tags in one call. 'ai-enabled' takes no value, a resource list may name just some
	// resources, and 'total-resources' goes by position instead of by name.
	Eval("Player(3, 'name', 'Rhea', 'type', 'rescue-active', 'ai-name', 'ai-rush', 'team', 6, "
	     "'start', {12, 14}, 'production-rate', {'energy', 3, 'magma', 4}, "
	     "'stored-resources', {'magma', 90}, 'storage-capacity', {'energy', 300, 'magma', 600}, "
	     "'ai-enabled', 'unit-limit', 50, 'building-limit', 20, 'total-unit-limit', 70, 'score', 11, "
	     "'total-units', 12, 'total-buildings', 13, 'total-resources', {14, 15}, 'total-razings', 16, "
	     "'total-kills', 17, 'color', {10, 20, 30})");
	const CPlayer &p = Players[3];
	EXPECT_EQ(p.Index, 3);
	EXPECT_EQ(p.Name, "Rhea");
	EXPECT_EQ(p.Type, PlayerRescueActive);
	EXPECT_EQ(p.AiName, "ai-rush");
	EXPECT_EQ(p.Team, 6);
	EXPECT_EQ(p.StartX, 12);
	EXPECT_EQ(p.StartY, 14);
	EXPECT_EQ(p.ProductionRate[1], 4);
	EXPECT_EQ(p.StoredResources[1], 90);
	EXPECT_EQ(p.StorageCapacity[0], 300);
	EXPECT_EQ(p.AiEnabled, 1);
	EXPECT_EQ(p.TotalUnitLimit, 70);
	EXPECT_EQ(p.TotalResources[1], 15);
	EXPECT_EQ(p.TotalKills, 17);
	// {10, 20, 30} is 0x0A, 0x14, 0x1E with red in the lowest byte; the top byte is filled with
	// 0xFF.
	EXPECT_EQ(p.Color, 0xFF1E140Au);
	Eval("Player(3, 'ai-disabled')");
	EXPECT_EQ(Players[3].AiEnabled, 0);
}

TEST_F(PlayerScriptTest, PlayerRefusesBadSlotsAndTags)
{
	const struct {
		const char *Code;
		const char *Message;
	} errors[] = {
		{"Player(9, 'name', 'x')", "bad player slot: 9"},
		{"Player(-1, 'name', 'x')", "bad player slot: -1"},
		{"Player(1, 'colour', 1)", "Unsupported tag: colour"},
		{"Player(1, 'type', 'human')", "Unsupported tag: human"},
		{"Player(1, 'stored-resources', {'wood', 5})", "Unsupported tag: wood"},
		{"Player(1, 'total-resources', {1, 2, 3})", "Wrong number of total-resources: 3"},
		{"Player(1, 'start', {1})", "incorrect argument"},
		{"Player(1, 'color', 5)", "incorrect argument"},
		{"Player(1, 'name')", "incorrect argument"},
	};
	for (const auto &e : errors) {
		EXPECT_EQ(e.Message, Quiet(e.Code)) << e.Code;
	}
	// The refused slot 9 must not have raised the player count.
	EXPECT_EQ(NumPlayers, 3);
}

// Adds a Lua state to the unit world. It is opened after the world is set up and closed before the
// world is torn down, and the global pointer is cleared so that nothing can reach the closed
// state.
class ChangeOwnerTest : public UnitWorldTest
{
protected:
	void SetUp() override
	{
		UnitWorldTest::SetUp();
		CurrentLuaFile.clear();
		InitCcl();
	}
	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
		UnitWorldTest::TearDown();
	}
	void Run(const std::string &code)
	{
		// A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
		// checks.
		ASSERT_EQ(0, luaL_dostring(Lua, code.c_str())) << lua_tostring(Lua, -1);
	}
};

TEST_F(ChangeOwnerTest, UnitsInTheRectangleChangeFromTheOldOwnerOnly)
{
	CUnitType &soldier = MakeType(TypeSpec());
	TypeSpec big;
	big.Width = big.Height = 2;
	big.Building = true;
	CUnitType &hall = MakeType(big);
	CUnit &onField = Place(soldier, 1, 2, 2);
	CUnit &beside = Place(soldier, 1, 3, 3);
	CUnit &reaching = Place(hall, 1, 3, 4); // its top row only reaches into the rectangle
	CUnit &stranger = Place(soldier, 2, 4, 4);
	CUnit &outside = Place(soldier, 1, 5, 5);
	(void)outside;

	// Equal corners still hold one field, so the second corner is inclusive. The unit at 3,3 lies
	// just outside and keeps its owner.
	Run("ChangeUnitsOwner({2, 2}, {2, 2}, 1, 0)");
	EXPECT_EQ(onField.Player, &Players[0]);
	EXPECT_EQ(beside.Player, &Players[1]);

	Run("ChangeUnitsOwner({2, 2}, {3, 3}, 1, 0)");
	EXPECT_EQ(beside.Player, &Players[0]);
	EXPECT_EQ(reaching.Player, &Players[0]);
	EXPECT_EQ(stranger.Player, &Players[2]);
	EXPECT_EQ(outside.Player, &Players[1]);
	// Player 0 now has onField, beside and reaching; player 1 is left with outside. The counts
	// must move along with the Player pointers.
	EXPECT_EQ(Players[0].TotalNumUnits, 3);
	EXPECT_EQ(Players[1].TotalNumUnits, 1);
	ExpectUnitInvariants();

	// A rectangle to the largest coordinates holds the rest of the map.
	Run("ChangeUnitsOwner({5, 5}, {2147483647, 2147483647}, 1, 0)");
	EXPECT_EQ(outside.Player, &Players[0]);
	// Corners far beyond the map, even beyond the int range, are accepted. The owners are swapped
	// here, so the three units from before and outside all go back to player 1, which makes 4.
	Run("ChangeUnitsOwner({-2147483648, -2147483648}, {1e300, 1e300}, 0, 1)");
	EXPECT_EQ(Players[1].TotalNumUnits, 4);
	ExpectUnitInvariants();

	testing::internal::CaptureStdout();
	// Run() asserts success, so the failing calls go to Lua directly. The message is compared
	// before the pop, because the string is only guaranteed to live while it is on the Lua stack.
	EXPECT_NE(0, luaL_dostring(Lua, "ChangeUnitsOwner({2, 2}, {3, 3}, 1, 9)"));
	EXPECT_STREQ("bad player slot: 9", lua_tostring(Lua, -1));
	lua_pop(Lua, 1);
	EXPECT_NE(0, luaL_dostring(Lua, "ChangeUnitsOwner({2, 2}, {3}, 1, 0)"));
	EXPECT_STREQ("incorrect argument", lua_tostring(Lua, -1));
	lua_pop(Lua, 1);
	testing::internal::GetCapturedStdout();
}

} // namespace
