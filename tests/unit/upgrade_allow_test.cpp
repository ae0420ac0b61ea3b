// Unit availability: the allowances set from Lua and their section of saved games.

#include <gtest/gtest.h>

#include <string>

#include "game/player.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/unittype.h"
#include "unit/upgrade.h"

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// Gives each test a new Lua state and two unit types. Players is global and outlives a test, so
// the allowances are cleared both before and after.
class AllowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		DataPath = data.path();
		UserDirectory = user.path() + "/";
		CurrentLuaFile.clear();
		ResetAllowances();
		InitCcl();
		// If this fails, googletest skips the test body but still runs TearDown.
		ASSERT_NE(nullptr, NewUnitTypeSlot("unit-worker"));
		ASSERT_NE(nullptr, NewUnitTypeSlot("unit-hall"));
		worker = UnitTypeIdByIdent("unit-worker");
		hall = UnitTypeIdByIdent("unit-hall");
	}
	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
		CleanUnitTypes();
		ResetAllowances();
	}
	static void ResetAllowances()
	{
		for (CPlayer &p : Players) {
			std::fill(std::begin(p.Allow), std::end(p.Allow), 0);
		}
	}

	void Run(const std::string &code)
	{
		// A failing chunk leaves its message on the stack, hence the pop. The failure is not
		// fatal, so the test carries on with its later checks.
		if (luaL_dostring(Lua, code.c_str()) != 0) {
			ADD_FAILURE() << code << ": " << lua_tostring(Lua, -1);
			lua_pop(Lua, 1);
		}
	}
	// Lists the count for each player in order, with a space after every number, including the
	// last; the expected strings end in a space for that reason.
	std::string Allowances(int slot)
	{
		std::string out;
		for (const CPlayer &p : Players) {
			out += std::to_string(UnitAllowCount(p, slot)) + " ";
		}
		return out;
	}

	TempDir data;
	TempDir user;
	int worker = -1;
	int hall = -1;
};

TEST_F(AllowTest, LettersAllowAndForbidPerPlayer)
{
	Run("DefineAllow('unit-worker', 'AAFFAAAAA')");
	// An A stores 2048 and an F stores 0, by position in the string.
	EXPECT_EQ("2048 2048 0 0 2048 2048 2048 2048 2048 ", Allowances(worker));

	Players[1].Allow[worker] = 7;
	Run("DefineAllow('unit-worker', 'FXA')"); // other letters leave a player unchanged
	// Player 0 is forbidden, player 1 keeps the 7, and player 2 goes from 0 to 2048. The string
	// ends there, so the remaining players keep their earlier values.
	EXPECT_EQ("0 7 2048 0 2048 2048 2048 2048 2048 ", Allowances(worker));

	testing::internal::CaptureStderr();
	// Twelve letters for nine players give a warning, not a Lua error: the first nine still apply,
	// and so does the pair that follows.
	Run("DefineAllow('unit-hall', 'AAAAAAAAAFFF', 'unit-worker', 'FFFFFFFFF')");
	EXPECT_EQ("unit-hall: Allow string too long 12\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ("2048 2048 2048 2048 2048 2048 2048 2048 2048 ", Allowances(hall));
	EXPECT_EQ("0 0 0 0 0 0 0 0 0 ", Allowances(worker));
}

TEST_F(AllowTest, NumbersSetTheFirstPlayers)
{
	Run("DefineUnitAllow('unit-hall', 1, 2, 3)");
	EXPECT_EQ("1 2 3 0 0 0 0 0 0 ", Allowances(hall));
	Run("DefineUnitAllow('unit-hall', 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9)"); // at most nine
	EXPECT_EQ("9 9 9 9 9 9 9 9 9 ", Allowances(hall));
}

TEST_F(AllowTest, IdentsThatNameNoAllowableTypeChangeNothing)
{
	// Run reports Lua errors as failures, so these calls must also pass without raising one.
	Run("DefineAllow('worker', 'AAAAAAAAA', 'unit-none', 'AAAAAAAAA')\n"
	    "DefineUnitAllow('building-hall', 5)\n"
	    "DefineUnitAllow('unit-missing', 5, 5)");
	// Checks every slot, so a value written under a wrong index is noticed too.
	for (int slot = 0; slot < UnitTypeMax; ++slot) {
		for (const CPlayer &p : Players) {
			ASSERT_EQ(0, p.Allow[slot]) << slot;
		}
	}
	// The slots just outside the valid range, -1 and UnitTypeMax, count as nothing allowed.
	EXPECT_EQ(0, UnitAllowCount(Players[0], -1));
	EXPECT_EQ(0, UnitAllowCount(Players[0], UnitTypeMax));
}

TEST_F(AllowTest, SavedSectionRestoresEveryAllowance)
{
	Run("DefineUnitAllow('unit-worker', 1, 2, 3, 4, 5, 6, 7, 8, 9)\n"
	    "DefineAllow('unit-hall', 'FAFAFAFAF')");
	const std::string path = data / "save.lua";
	{
		CFile file;
		ASSERT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
		SaveUpgrades(file);
		// Closed before the text is read back, so that everything written has reached the file.
		file.close();
	}
	const std::string text = ReadFile(path);
	EXPECT_EQ("\n-- -----------------------------------------\n"
	          "-- MODULE: upgrades\n\n"
	          "DefineUnitAllow(\"unit-worker\", 1, 2, 3, 4, 5, 6, 7, 8, 9)\n"
	          "DefineUnitAllow(\"unit-hall\", 0, 2048, 0, 2048, 0, 2048, 0, 2048, 0)\n"
	          "\n",
	          text);

	// Cleared first, so the values checked below can come only from the saved text.
	ResetAllowances();
	Run(text);
	EXPECT_EQ("1 2 3 4 5 6 7 8 9 ", Allowances(worker));
	EXPECT_EQ("0 2048 0 2048 0 2048 0 2048 0 ", Allowances(hall));
}

} // namespace
