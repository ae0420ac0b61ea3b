// The generated binding layer as scripts see it: the lookup tables and functions that its
// embedded chunks define, the core items, and C++ exceptions turned into Lua errors.

#include <gtest/gtest.h>

#include "support/lua_test.h"

#include <string>
#include <vector>

#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/translate.h"
#include "tarvenoth/util.h"

namespace {

class BindingFrameTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		InitLua();
		savedTexts = {CliMapName, TarvenothTranslation, GameTranslation};
	}
	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
		// The text variables scripts set live in the engine, past the interpreter.
		CliMapName = savedTexts[0];
		TarvenothTranslation = savedTexts[1];
		GameTranslation = savedTexts[2];
	}

	std::string Eval(const std::string &code) { return testing_support::EvalLua(code); }

	std::vector<std::string> savedTexts;
};

TEST_F(BindingFrameTest, RegistrationLeavesAnEmptyStackAndTheChunkDefinitions)
{
	EXPECT_EQ(0, lua_gettop(Lua));
	EXPECT_EQ("function", Eval("return type(GameStarting)"));
	EXPECT_EQ("0", Eval("return select('#', GameStarting())"));
	for (const char *table : {"Icons", "Fonts", "FontColors", "UnitTypes"}) {
		EXPECT_EQ("function", Eval(std::string("return type(getmetatable(") + table + ").__index)")) << table;
		EXPECT_EQ("nil", Eval(std::string("return next(") + table + ") or \"nil\""));
	}
	// The lookup metatables are built one after another in the global mt.
	EXPECT_EQ("true", Eval("return tostring(mt == getmetatable(UnitTypes))"));
	EXPECT_EQ("function", Eval("return type(PlaySoundFile)"));
	EXPECT_EQ("function", Eval("return type(MenuScreen)"));
	EXPECT_EQ("table", Eval("return type(_uiButtonCallbacks)"));
	// The tolua runtime's own utility table.
	EXPECT_EQ("table", Eval("return type(tolua)"));
}

TEST_F(BindingFrameTest, SyncRandChoosesItsFormByTheArguments)
{
	InitSyncRand();
	EXPECT_EQ("34661", Eval("return SyncRand()"));
	InitSyncRand();
	// Both forms advance the one generator by one step.
	EXPECT_EQ(std::to_string(34661 % 10), Eval("return SyncRand(10)"));
	const unsigned afterOne = SyncRandSeed;
	InitSyncRand();
	SyncRand();
	EXPECT_EQ(afterOne, SyncRandSeed);
	// A numeric string is a number; anything else, or a second argument, is the plain form.
	InitSyncRand();
	EXPECT_EQ(std::to_string(34661 % 12), Eval("return SyncRand('12')"));
	InitSyncRand();
	EXPECT_EQ("34661", Eval("return SyncRand(10, 20)"));
}

TEST_F(BindingFrameTest, AnEngineExceptionBecomesALuaError)
{
	InitSyncRand();
	EXPECT_EQ("false", Eval("local ok, message = pcall(SyncRand, 0) failure = message return tostring(ok)"));
	EXPECT_NE(std::string::npos, Eval("return failure").find("SyncRand")) << Eval("return failure");
	// The interpreter goes on working afterwards.
	EXPECT_EQ("34661", Eval("return SyncRand()"));
}

TEST_F(BindingFrameTest, TranslationsAndTextVariables)
{
	EXPECT_EQ("Forge", Eval("AddTranslation('Smithy', 'Forge') return _('Smithy')"));
	EXPECT_EQ("Forge", Eval("return Translate('Smithy')"));
	EXPECT_EQ("Anything", Eval("return _('Anything')"));
	EXPECT_EQ("", Eval("return CliMapName"));
	Eval("CliMapName = 'maps/ridge.smp' TarvenothTranslation = 'a.po' GameTranslation = 'b.po'");
	EXPECT_EQ("maps/ridge.smp", CliMapName);
	EXPECT_EQ("a.po", TarvenothTranslation);
	EXPECT_EQ("b.po", GameTranslation);
	EXPECT_EQ("maps/ridge.smp", Eval("return CliMapName"));
	// A missing text reads as the empty text.
	Eval("GameTranslation = nil");
	EXPECT_EQ("", GameTranslation);
}

TEST_F(BindingFrameTest, TheWrappersKeepTheChecksThatGuardMemory)
{
	// Assigning a non-object to a variable of a class type, an index out of range, and a
	// member called on something that is not an object are Lua errors.
	EXPECT_EQ("false", Eval("return tostring(pcall(function() Video = nil end))"));
	EXPECT_EQ("false", Eval("return tostring(pcall(function() Video = 5 end))"));
	EXPECT_NE(std::string::npos, Eval("return select(2, pcall(function() return Players[9] end))").find("array indexing out of range"));
	EXPECT_NE(std::string::npos, Eval("return select(2, pcall(function() return Players[-1] end))").find("array indexing out of range"));
	EXPECT_EQ("false", Eval("return tostring(pcall(function() return CVideo.ResizeScreen(nil, 10, 10) end))"));
	// An object that a function takes by reference must be given.
	EXPECT_NE(std::string::npos, Eval("return select(2, pcall(function() return Players[0]:IsEnemy(nil) end))").find("invalid 'player'"));
	// Numbers and texts still convert without type tests.
	EXPECT_EQ("true", Eval("return tostring(pcall(function() Video.Width = 'wide' end))"));
	EXPECT_EQ("0", Eval("return tostring(Video.Width)"));
}

} // namespace
