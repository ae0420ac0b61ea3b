// The players as the scripts see them: the slots, the shown resource fields and the
// relation tests.

#include <gtest/gtest.h>

#include <string>

#include "game/player.h"
#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"

using testing_support::TempDir;

namespace {

// Runs Lua snippets against the player table and compares what they read or write with the C++
// fields behind it. The fixture empties the table before LuaTest sets up and again after it has
// torn down, so each test begins with only the slots it creates. CreatePlayer fills slots from 0
// upwards. Both tests use ThisPlayer without setting it first, so they depend on the person player
// created in slot 0 becoming the local player.
class PlayerLuaTest : public LuaTest
{
protected:
	void SetUp() override
	{
		CleanPlayers();
		LuaTest::SetUp();
	}
	void TearDown() override
	{
		LuaTest::TearDown();
		CleanPlayers();
	}
};

TEST_F(PlayerLuaTest, ShownFieldsAreThirtiethsOfTheEngineValues)
{
	CreatePlayer(PlayerPerson);
	const struct {
		const char *field;
		int *engine;
	} fields[] = {
		{"EnergyStored", &Players[0].StoredResources[EnergyCost]},
		{"MagmaStored", &Players[0].StoredResources[MagmaCost]},
		{"EnergyStorageCapacity", &Players[0].StorageCapacity[EnergyCost]},
		{"MagmaStorageCapacity", &Players[0].StorageCapacity[MagmaCost]},
		{"TotalEnergy", &Players[0].TotalResources[EnergyCost]},
		{"TotalMagma", &Players[0].TotalResources[MagmaCost]},
	};
	for (const auto &f : fields) {
		SCOPED_TRACE(f.field);
		const std::string name = f.field;
		// Written through ThisPlayer here and read through Players[0] below, so both names have to
		// reach the same slot. 100 shown units * 30 = 3000 stored.
		Eval("ThisPlayer." + name + " = 100");
		EXPECT_EQ(3000, *f.engine);
		EXPECT_EQ("100", Eval("return ThisPlayer." + name));
		*f.engine = 59;
		// 59 / 30 is cut to 1, not rounded up to 2.
		EXPECT_EQ("1", Eval("return Players[0]." + name));
		// 1e9 * 30 = 3e10 does not fit an int, so the store ends at the largest int instead of
		// wrapping.
		Eval("Players[0]." + name + " = 1e9"); // held within the int range
		EXPECT_EQ(2147483647, *f.engine);
	}

	// The production rates are not scaled.
	Eval("ThisPlayer.EnergyProductionRate = 7; ThisPlayer.MagmaProductionRate = 8");
	EXPECT_EQ(7, Players[0].ProductionRate[EnergyCost]);
	EXPECT_EQ(8, Players[0].ProductionRate[MagmaCost]);
	EXPECT_EQ("8", Eval("return ThisPlayer.MagmaProductionRate"));
}

TEST_F(PlayerLuaTest, SlotsFieldsAndRelations)
{
	CreatePlayer(PlayerPerson);
	CreatePlayer(PlayerComputer);
	CreatePlayer(PlayerComputer);
	EXPECT_EQ("5 4 3", Eval("return PlayerPerson .. ' ' .. PlayerComputer .. ' ' .. PlayerNobody"));
	EXPECT_EQ("2 6 7", Eval("return PlayerNeutral .. ' ' .. PlayerRescuePassive .. ' ' .. PlayerRescueActive"));
	EXPECT_EQ("Computer 2", Eval("return Players[2].Name .. ' ' .. Players[2].Index"));
	EXPECT_EQ("true false true", Eval("return tostring(ThisPlayer:IsEnemy(Players[1])) .. ' ' .."
	                                  " tostring(Players[1]:IsEnemy(Players[2])) .. ' ' .."
	                                  " tostring(Players[1]:IsAllied(Players[2]))"));
	EXPECT_EQ("true", Eval("return tostring(Players[1]:IsTeamed(Players[2]))"));

	Eval("Players[1]:SetStartView(12, 34); Players[1].AiName = 'ai-rush'; Players[1].UnitLimit = 50");
	EXPECT_EQ(12, Players[1].StartX);
	EXPECT_EQ(34, Players[1].StartY);
	EXPECT_EQ("ai-rush", Players[1].AiName);
	EXPECT_EQ(50, Players[1].UnitLimit);

	// Set from C++ because scripts may read the counts but not write them. 256 is the last valid
	// index; 257 is refused below.
	Players[0].UnitTypesCount[256] = 4;
	EXPECT_EQ("4", Eval("return ThisPlayer.UnitTypesCount[256]"));
	EXPECT_NE(std::string::npos, Fail("ThisPlayer.UnitTypesCount[1] = 3").find("value of const array cannot be changed"));
	EXPECT_NE(std::string::npos, Fail("return ThisPlayer.UnitTypesCount[257]").find("array indexing out of range"));
	EXPECT_NE(std::string::npos, Fail("return Players[9]").find("array indexing out of range"));

	// Assigning a slot copies the whole player.
	Eval("Players[5] = Players[1]");
	EXPECT_EQ("Computer", Players[5].Name);
	EXPECT_EQ(50, Players[5].UnitLimit);

	// Unlike the slot assignment above, this moves the pointer. Comparing addresses tells it apart
	// from a copy of slot 2 into slot 0.
	Eval("ThisPlayer = Players[2]");
	EXPECT_EQ(&Players[2], ThisPlayer);
}

} // namespace
