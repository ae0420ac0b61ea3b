// The players section of a save game: its exact text, and reading it back.

#include <gtest/gtest.h>

#include <string>

#include "game/player.h"
#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "video/video.h"

using testing_support::ReadFile;

namespace {

// Fills player slots by hand, writes them with SavePlayers and checks the result both as text and
// as a Lua script that rebuilds the same players. Save() is the shared step: it writes to a file
// in the test's data directory and returns the contents. One test pins every character, one clears
// the players and runs the text to restore them, and one covers a missing local player. The
// resource names have to be set before saving or loading, because they are the keys inside the
// resource lists.
class PlayerSaveTest : public LuaTest
{
protected:
	void SetUp() override
	{
		CleanPlayers();
		LuaTest::SetUp();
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
		DefaultResourceNames[0].clear();
		DefaultResourceNames[1].clear();
	}

	std::string Save()
	{
		// The file is closed before it is read back, so that buffered output has reached it. A
		// failed open is reported with EXPECT because ASSERT macros need a function that returns
		// void.
		const std::string path = data / "players.lua";
		{
			CFile file;
			EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
			SavePlayers(file);
			file.close();
		}
		return ReadFile(path);
	}
};

TEST_F(PlayerSaveTest, SectionTextIsExact)
{
	ASSERT_TRUE(UseOpenGL || !ScreenSurface) << "colours are written from the packed form";
	NumPlayers = 2;
	Players[1].Index = 1;
	CPlayer &a = Players[0];
	a.Name = "Ann";
	a.Type = PlayerPerson;
	a.AiName = "ai-passive";
	a.Team = 2;
	// Masks are written with bit 0 leftmost: bits 1 and 2 give "_XX______", and bit 8, used for
	// the second player's allies, gives "________X".
	a.Enemy = (1u << 1) | (1u << 2);
	a.SharedVision = 1u << 0;
	a.SetStartView(5, 7);
	a.ProductionRate[0] = 3;
	a.ProductionRate[1] = 4;
	a.StoredResources[0] = 300;
	a.StoredResources[1] = 600;
	a.StorageCapacity[0] = 3000;
	a.StorageCapacity[1] = 6000;
	a.UnitLimit = 200;
	a.BuildingLimit = 100;
	a.TotalUnitLimit = 300;
	a.Score = 12;
	a.TotalUnits = 3;
	a.TotalBuildings = 4;
	a.TotalResources[0] = 90;
	a.TotalResources[1] = 120;
	a.TotalRazings = 5;
	a.TotalKills = 6;
	// Red is the lowest byte: 0x10, 0x20, 0x30 come out as { 16, 32, 48 }. The top byte is not
	// written.
	a.Color = 0xFF302010u;
	CPlayer &b = Players[1];
	b.Name = "Bo";
	// Type 0 has no word of its own, so the section holds the bare number where the first player
	// has "person".
	b.Type = 0;
	b.AiEnabled = 1;
	b.Allied = 1u << 8;
	b.UnitLimit = b.BuildingLimit = b.TotalUnitLimit = 0;
	ThisPlayer = &Players[1];

	// The comparison includes whitespace, down to the single space before "unit-limit". The comma
	// before a closing brace is valid in a Lua table.
	EXPECT_EQ("\n--------------------------------------------\n"
	          "--- MODULE: players\n\n"
	          "Player(0,\n"
	          "  \"name\", \"Ann\",\n"
	          "  \"type\", \"person\", \"ai-name\", \"ai-passive\",\n"
	          "  \"team\", 2, \"enemy\", \"_XX______\", \"allied\", \"_________\", \"shared-vision\", \"X________\",\n"
	          "  \"start\", {5, 7},\n"
	          "  \"production-rate\", {\"energy\", 3, \"magma\", 4,},\n"
	          "  \"stored-resources\", {\"energy\", 300, \"magma\", 600,},\n"
	          "  \"storage-capacity\", {\"energy\", 3000, \"magma\", 6000,},\n"
	          "  \"ai-disabled\",\n"
	          " \"unit-limit\", 200, \"building-limit\", 100, \"total-unit-limit\", 300,\n"
	          "  \"score\", 12,\n"
	          "  \"total-units\", 3,\n"
	          "  \"total-buildings\", 4,\n"
	          "  \"total-resources\", {90, 120,},\n"
	          "  \"total-razings\", 5,\n"
	          "  \"total-kills\", 6,\n"
	          "  \"color\", { 16, 32, 48 })\n\n"
	          "Player(1,\n"
	          "  \"name\", \"Bo\",\n"
	          "  \"type\", 0, \"ai-name\", \"\",\n"
	          "  \"team\", 0, \"enemy\", \"_________\", \"allied\", \"________X\", \"shared-vision\", \"_________\",\n"
	          "  \"start\", {0, 0},\n"
	          "  \"production-rate\", {\"energy\", 0, \"magma\", 0,},\n"
	          "  \"stored-resources\", {\"energy\", 0, \"magma\", 0,},\n"
	          "  \"storage-capacity\", {\"energy\", 0, \"magma\", 0,},\n"
	          "  \"ai-enabled\",\n"
	          " \"unit-limit\", 0, \"building-limit\", 0, \"total-unit-limit\", 0,\n"
	          "  \"score\", 0,\n"
	          "  \"total-units\", 0,\n"
	          "  \"total-buildings\", 0,\n"
	          "  \"total-resources\", {0, 0,},\n"
	          "  \"total-razings\", 0,\n"
	          "  \"total-kills\", 0,\n"
	          "  \"color\", { 0, 0, 0 })\n\n"
	          "ThisPlayer = Players[1]\n\n",
	          Save());
}

TEST_F(PlayerSaveTest, SavedSectionReadsBackWithAnyName)
{
	NumPlayers = 3;
	for (int i = 0; i < 3; ++i) {
		Players[i].Type = i == 2 ? PlayerRescuePassive : PlayerComputer;
		Players[i].Index = i;
	}
	// Quotes, a backslash and a line break need escaping in a quoted Lua string, and "]]--" would
	// end a long-bracket string early.
	Players[1].Name = "Say \"hi\"\\\n]]--";
	Players[1].AiName = "ai\"name";
	Players[1].Enemy = 0x155;
	// Not a multiple of 30 on purpose: the section holds engine values, and a trip through the
	// scripts' thirtieths would bring back 30.
	Players[1].StoredResources[1] = 59;
	Players[1].TotalResources[0] = 7;
	Players[1].Color = 0xFF030201u;
	Players[1].AiEnabled = 1;
	Players[2].TotalKills = 9;
	ThisPlayer = &Players[2];
	const std::string text = Save();

	// Emptied first, so that the values checked below can only come from the saved text.
	CleanPlayers();
	ASSERT_EQ(0, luaL_dostring(Lua, text.c_str())) << lua_tostring(Lua, -1);
	EXPECT_EQ(NumPlayers, 3);
	EXPECT_EQ(Players[1].Name, "Say \"hi\"\\\n]]--");
	EXPECT_EQ(Players[1].AiName, "ai\"name");
	EXPECT_EQ(Players[1].Type, PlayerComputer);
	EXPECT_EQ(Players[2].Type, PlayerRescuePassive);
	EXPECT_EQ(Players[1].Enemy, 0x155u);
	EXPECT_EQ(Players[1].StoredResources[1], 59);
	EXPECT_EQ(Players[1].TotalResources[0], 7);
	EXPECT_EQ(Players[1].Color, 0xFF030201u);
	EXPECT_EQ(Players[1].AiEnabled, 1);
	EXPECT_EQ(Players[2].TotalKills, 9);
	EXPECT_EQ(ThisPlayer, &Players[2]);
	// Saving again also covers the written fields that have no check of their own above.
	EXPECT_EQ(text, Save());
}

TEST_F(PlayerSaveTest, NoLocalPlayerLeavesTheLineOut)
{
	NumPlayers = 1;
	Players[0].Type = PlayerPerson;
	ThisPlayer = nullptr;
	const std::string text = Save();
	EXPECT_EQ(std::string::npos, text.find("ThisPlayer"));
	// Without the ThisPlayer line the section must still run as Lua.
	EXPECT_EQ(0, luaL_dostring(Lua, text.c_str())) << lua_tostring(Lua, -1);
}

} // namespace
