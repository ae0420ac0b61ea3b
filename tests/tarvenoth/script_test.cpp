// The Lua interpreter of the engine: the access functions, the core's Lua functions and the
// dump of tables as Lua source.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class ScriptTest : public LuaTest
{
protected:
	void SetUp() override
	{
		CompileFeatures = "VORBIS THEORA ";
		LuaTest::SetUp();
	}

	// The nested dump of a table made by a Lua expression; "<none>" when it gives no text.
	std::string Dump(const std::string &expression)
	{
		EXPECT_EQ(0, luaL_dostring(Lua, ("return " + expression).c_str()));
		std::string out;
		const int top = lua_gettop(Lua);
		const bool ok = SaveGlobal(Lua, false, out);
		EXPECT_EQ(top - 1, lua_gettop(Lua)) << "the table is consumed";
		return ok ? out : "<none>";
	}
};

TEST_F(ScriptTest, LuaToNumberTruncatesAndClampsToTheIntRange)
{
	const struct {
		double value;
		int expected;
	} cases[] = {
		{3.9, 3}, {-3.9, -3}, {0, 0}, {2147483647.0, INT_MAX}, {-2147483648.0, INT_MIN},
		{1e12, INT_MAX}, {-1e12, INT_MIN}, {HUGE_VAL, INT_MAX}, {-HUGE_VAL, INT_MIN}, {NAN, 0},
	};
	for (const auto &c : cases) {
		lua_pushnumber(Lua, c.value);
		EXPECT_EQ(c.expected, LuaToNumber(Lua, -1)) << c.value;
		lua_pop(Lua, 1);
	}
}

TEST_F(ScriptTest, AccessFunctionsRaiseTheStandardTypeErrorsWithoutPrinting)
{
	lua_register(Lua, "AsNumber", [](lua_State *l) { lua_pushnumber(l, LuaToNumber(l, 1)); return 1; });
	lua_register(Lua, "AsString", [](lua_State *l) { lua_pushstring(l, LuaToString(l, 1)); return 1; });
	lua_register(Lua, "AsBoolean", [](lua_State *l) { lua_pushboolean(l, LuaToBoolean(l, 1)); return 1; });
	testing::internal::CaptureStdout();
	EXPECT_NE(std::string::npos, Fail("AsNumber('x')").find("number expected"));
	// A number is not a string for the engine's string reader.
	EXPECT_NE(std::string::npos, Fail("AsString(12)").find("string expected"));
	EXPECT_NE(std::string::npos, Fail("AsBoolean(nil)").find("boolean expected"));
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	EXPECT_EQ("7", Eval("return AsNumber(7.5)"));
}

TEST_F(ScriptTest, ArgumentErrorsPrintTheirLocationAndRaiseTheBareMessage)
{
	testing::internal::CaptureStdout();
	const std::string message = Fail("SetGodMode()");
	const std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ("incorrect argument", message);
	EXPECT_NE(std::string::npos, printed.find(": incorrect argument\n")) << printed;
	EXPECT_NE(std::string::npos, printed.find(".cpp:")) << printed;
}

TEST_F(ScriptTest, ArgumentErrorsNameTheirFileAsAPathInsideTheProject)
{
	// Checks in different modules; each printed location is a file of the project tree,
	// given relative to its top, so that a modder can look it up.
	struct Case
	{
		const char *call;
		const char *folder;
	};
	const Case cases[] = {
		{"SetGodMode()", "src/tarvenoth/"},
		{"SetBuildingCapture()", "src/unit/"},
	};
	for (const Case &c : cases) {
		testing::internal::CaptureStdout();
		Fail(c.call);
		const std::string printed = testing::internal::GetCapturedStdout();
		ASSERT_EQ(0u, printed.find(c.folder)) << c.call << ": " << printed;
		const std::string file = printed.substr(0, printed.find(':'));
		EXPECT_TRUE(testing_support::FileExists(std::string(TARVENOTH_SOURCE_DIR) + "/" + file)) << file;
		EXPECT_EQ(std::string::npos, printed.find(TARVENOTH_SOURCE_DIR)) << printed;
	}
}

TEST_F(ScriptTest, CoreSettersAndGetters)
{
	Eval("SetGodMode(true) SetSpeedBuild(4) SetSpeedTrain(6) SetLocalPlayerName('Orrin')");
	EXPECT_TRUE(GodMode);
	EXPECT_EQ(4, SpeedBuild);
	EXPECT_EQ(6, SpeedTrain);
	EXPECT_EQ("true 4 6 Orrin",
	          Eval("return tostring(GetGodMode()) .. ' ' .. GetSpeedBuild() .. ' ' .. GetSpeedTrain() .. ' ' .. GetLocalPlayerName()"));
	Eval("SetSpeeds(9)");
	EXPECT_EQ(9, SpeedBuild);
	EXPECT_EQ(9, SpeedTrain);
	Eval("NoRandomPlacementMultiplayer()");
	EXPECT_EQ(1, NoRandomPlacement);
	EXPECT_EQ(DataPath, Eval("return LibraryPath(1, 2, 3)"));
	GodMode = false;
	SpeedBuild = SpeedTrain = 1;
	NoRandomPlacement = 0;
}

TEST_F(ScriptTest, CompileFeatureFindsAnyPartOfTheFeatureText)
{
	const struct {
		const char *text;
		const char *expected;
	} cases[] = {{"VORBIS", "true"}, {"THEORA", "true"}, {"RBIS TH", "true"}, {"THEORA ", "true"}, {"MP3", "false"}};
	for (const auto &c : cases) {
		EXPECT_EQ(c.expected, Eval(std::string("return tostring(CompileFeature('") + c.text + "'))")) << c.text;
	}
}

TEST_F(ScriptTest, DefaultResourceNamesByArgumentCount)
{
	Eval("DefineDefaultResourceNames('energy', 'magma')");
	EXPECT_EQ("energy", DefaultResourceNames[0]);
	EXPECT_EQ("magma", DefaultResourceNames[1]);
	Eval("DefineDefaultResourceNames('spark')");
	EXPECT_EQ("spark", DefaultResourceNames[0]);
	EXPECT_EQ("", DefaultResourceNames[1]);
	Eval("DefineDefaultResourceNames()");
	EXPECT_EQ("", DefaultResourceNames[0]);
	EXPECT_EQ("", DefaultResourceNames[1]);
}

TEST_F(ScriptTest, ListVideoModesWithoutAVideoLayerGivesTheFixedSortedList)
{
	EXPECT_EQ("640x480 720x480 800x600 896x600 1024x768 1152x768 1280x1024 1536x1024 1600x1200 1920x1200",
	          Eval("local t = {} for _, m in ipairs(ListVideoModes()) do t[#t + 1] = m[1] .. 'x' .. m[2] end "
	               "return table.concat(t, ' ')"));
}

TEST_F(ScriptTest, LoadRunsScriptsAndTracksTheCurrentPath)
{
	WriteFile(data / "scripts/inner/b.lua", "innerPath = GetCurrentLuaPath()");
	WriteFile(data / "scripts/a.lua", "Load('scripts/inner/b.lua') outerPath = GetCurrentLuaPath()");
	Eval("Load('scripts/a.lua')");
	EXPECT_EQ(data.path() + "/scripts/inner", Eval("return innerPath"));
	// Back in the outer file after the inner one ended.
	EXPECT_EQ(data.path() + "/scripts", Eval("return outerPath"));
	EXPECT_EQ("", CurrentLuaFile);

	CurrentLuaFile = "plain.lua";
	EXPECT_EQ("", Eval("return GetCurrentLuaPath()"));
	CurrentLuaFile.clear();
}

TEST_F(ScriptTest, LoadOfAFileThatCannotBeReadIsAnErrorOfTheScript)
{
	WriteFile(data / "scripts/empty.lua", "");
	WriteFile(data / "scripts/packed.lua.gz", "");
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	// The script that wants it does not go on without it.
	EXPECT_EQ("Load: cannot read scripts/missing.lua",
	          ErrorOf("Load('scripts/missing.lua') error('went on')"));
	// An empty file has nothing to run, compressed or not.
	EXPECT_EQ("<no error>", ErrorOf("Load('scripts/empty.lua') Load('scripts/packed.lua')"));
	testing::internal::GetCapturedStderr();
	testing::internal::GetCapturedStdout();
	EXPECT_EQ("", CurrentLuaFile);
}

TEST_F(ScriptTest, LuaLoadFileOfAnEmptyFileLeavesTheCurrentFile)
{
	WriteFile(data / "empty.lua", "");
	CurrentLuaFile = "outer/x.lua";
	EXPECT_EQ(-1, LuaLoadFile(data / "empty.lua"));
	EXPECT_EQ("outer/x.lua", CurrentLuaFile);
	CurrentLuaFile.clear();
}

TEST_F(ScriptTest, LoadBufferReturnsTheContentOrNothing)
{
	WriteFile(data / "text.txt", "line one\nline two\n");
	WriteFile(data / "empty.txt", "");
	EXPECT_EQ("line one\nline two\n", Eval("return LoadBuffer('text.txt')"));
	EXPECT_EQ("0", Eval("return tostring(select('#', LoadBuffer('empty.txt')))"));
}

TEST_F(ScriptTest, LuaLoadBufferReportsRunTimeErrorsAsFailures)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(0, LuaLoadBuffer("x = 5", false));
	EXPECT_NE(0, LuaLoadBuffer("error('run-time failure')", false));
	EXPECT_NE(0, LuaLoadBuffer("this is not lua", false));
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("run-time failure")) << err;
	EXPECT_NE(std::string::npos, err.find("stack traceback")) << err;
	EXPECT_EQ(0, lua_gettop(Lua));
}

TEST_F(ScriptTest, LuaCallKeepsOrClearsResults)
{
	luaL_dostring(Lua, "function pair(a) return a, a * 2 end");
	lua_getglobal(Lua, "pair");
	lua_pushnumber(Lua, 21);
	EXPECT_EQ(0, LuaCall(1, 0, false));
	ASSERT_EQ(2, lua_gettop(Lua));
	EXPECT_EQ(42, lua_tonumber(Lua, -1));
	lua_settop(Lua, 0);
	lua_getglobal(Lua, "pair");
	lua_pushnumber(Lua, 1);
	EXPECT_EQ(0, LuaCall(1, 1, false));
	EXPECT_EQ(0, lua_gettop(Lua));
}

TEST_F(ScriptTest, SaveGlobalWritesValuesAsLuaSource)
{
	const struct {
		const char *table;
		const char *text;
	} cases[] = {
		{"{}", ""},
		{"{1, 2, 3}", "1\n, 2\n, 3\n"},
		{"{name = 'Ash'}", "name=\"Ash\"\n"},
		{"{flag = true}", "flag=true\n"},
		{"{n = 2.5}", "n=2.5\n"},
		{"{s = 'a\\nb\"c\\\\'}", "s=\"a\\010b\\\"c\\\\\"\n"},
		{"{inner = {a = 1}}", "inner={a=1\n}\n"},
		{"{{}}", "{}\n"},
		// A nested function, or a table holding one, leaves its whole table without text.
		{"{f = print}", "<none>"},
		{"{deep = {f = print}}", "<none>"},
		// Keys that do not read back as names.
		{"{['a b'] = 1}", "<none>"},
		{"{['end'] = 1}", "<none>"},
		{"{['1st'] = 1}", "<none>"},
		// Integers that are not the next position keep their key.
		{"{[2] = 'b'}", "[2]=\"b\"\n"},
		{"{[-1] = 'm'}", "[-1]=\"m\"\n"},
		{"{[true] = 1}", "[true]=1\n"},
		// Numbers that would read back as undefined names.
		{"{x = 1/0}", "<none>"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.text, Dump(c.table)) << c.table;
	}
}

TEST_F(ScriptTest, SaveGlobalOfTablesThatContainThemselvesEnds)
{
	EXPECT_EQ("<none>", Dump("(function() local t = {} t.me = t return t end)()"));
	EXPECT_EQ("<none>", Dump("(function() local a, b = {}, {} a.b = b b.a = a return a end)()"));
	// The same table twice, without a cycle, is written twice.
	EXPECT_EQ("{1\n}\n, {1\n}\n", Dump("(function() local x = {1} return {x, x} end)()"));
}

TEST_F(ScriptTest, SaveGlobalWritesTheSameTextHoweverTheEntriesCameIn)
{
	// Save games are compared and saved again: the named entries come in name order after the
	// bare values, whatever order the table was filled in.
	EXPECT_EQ("\"x\"\n, a=2\n, b=1\n, c={y=2\n, z=1\n}\n",
	          Dump("(function() local t = {} t.b = 1 t.c = {z = 1} t.a = 2 t[1] = 'x' t.c.y = 2 return t end)()"));
	const std::string forward =
		Dump("(function() local t = {} for i = 1, 40 do t['k' .. i] = i end t.k7 = nil t.k7 = 7 return t end)()");
	const std::string backward = Dump("(function() local t = {} for i = 40, 1, -1 do t['k' .. i] = i end return t end)()");
	EXPECT_EQ(forward, backward);
	EXPECT_EQ(0u, forward.find("k1=1\n, k10=10\n, k11=11\n"));
}

TEST_F(ScriptTest, SaveGlobalRoundTripsWhatItWrites)
{
	Eval("original = { name = 'Keld', list = {10, 20, nil, 40}, sparse = {[1] = 'a', [3] = 'c', [7] = 'g'},"
	     "            mixed = {'p', 'q', key = 'v', [5] = 'e'}, nested = {deeper = {ok = true}}, neg = -3 }");
	Eval("return original");
	lua_getglobal(Lua, "original");
	std::string text;
	ASSERT_TRUE(SaveGlobal(Lua, false, text));
	Eval("copy = {" + text + "}");
	EXPECT_EQ("true", Eval(R"(
		local function same(a, b)
			for k, v in pairs(a) do
				if type(v) == 'table' then
					if type(b[k]) ~= 'table' or not same(v, b[k]) then return false end
				elseif b[k] ~= v then return false end
			end
			for k in pairs(b) do if a[k] == nil then return false end end
			return true
		end
		return tostring(same(original, copy)))"));
}

TEST_F(ScriptTest, SaveGlobalAtTheRootDropsWhatCannotBeWritten)
{
	Eval("Kept = 7 Loop = {} Loop.me = Loop Fn = {f = print} _G['not a name'] = 1 _G[5] = 'x'");
	std::string text;
	ASSERT_TRUE(SaveGlobal(Lua, true, text));
	EXPECT_NE(std::string::npos, text.find("Kept=7\n"));
	EXPECT_EQ(std::string::npos, text.find("Loop"));
	EXPECT_EQ(std::string::npos, text.find("Fn="));
	EXPECT_EQ(std::string::npos, text.find("not a name"));
	// The standard library and the skipped names never appear.
	EXPECT_EQ(std::string::npos, text.find("string="));
	EXPECT_EQ(std::string::npos, text.find("_G"));
	// Everything written is one statement per line, so it runs as a script again.
	EXPECT_EQ(0, luaL_loadstring(Lua, text.c_str())) << text;
	lua_pop(Lua, 1);
}

TEST_F(ScriptTest, SavePreferencesWritesThePreferencesTable)
{
	Eval("preferences = { PlayerName = 'Ash\\nRiver', Volume = 128, Keys = {'a', 'b'} }");
	Eval("SavePreferences()");
	const std::string text = ReadFile(UserDirectory + "preferences.lua");
	EXPECT_EQ(0u, text.find("preferences = {\n"));
	EXPECT_EQ(text.size() - 2, text.rfind("}\n"));
	EXPECT_NE(std::string::npos, text.find("PlayerName=\"Ash\\010River\"\n"));
	EXPECT_NE(std::string::npos, text.find("Volume=128\n"));
	EXPECT_NE(std::string::npos, text.find("Keys={\"a\"\n, \"b\"\n}\n"));

	Eval("preferences = { Name = 'one' }");
	Eval("SavePreferences()");
	EXPECT_EQ("preferences = {\nName=\"one\"\n}\n", ReadFile(UserDirectory + "preferences.lua"));

	// A table that cannot be written whole leaves the saved file as it was.
	Eval("preferences = { Name = 'two', Hook = print }");
	Eval("preferences.Nested = { print }");
	testing::internal::CaptureStderr();
	Eval("SavePreferences()");
	testing::internal::GetCapturedStderr();
	EXPECT_EQ("preferences = {\nName=\"one\"\n}\n", ReadFile(UserDirectory + "preferences.lua"));
	EXPECT_EQ(0, lua_gettop(Lua));
}

TEST_F(ScriptTest, SavePreferencesLeavesOutTablesNestedTooDeep)
{
	// A preferences file is read at start and written at exit: one nested a hundred deep
	// must not overflow the Lua stack. The deep part is left out; the rest is written and
	// reads back, also where the deep table was one of a list.
	Eval("local deep, chain = {}, {} local t, c = deep, chain "
	     "for i = 1, 100 do t.inner = {} t = t.inner c[1] = {} c[2] = i c = c[1] end "
	     "preferences = { Name = 'kept', Deep = deep, Chain = chain }");
	testing::internal::CaptureStderr();
	Eval("SavePreferences()");
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("A table nested more than 32 deep is not saved: inner\n")) << err;
	EXPECT_NE(std::string::npos, err.find("is not saved: (a list entry)\n")) << err;
	EXPECT_EQ(0, lua_gettop(Lua));
	const std::string text = ReadFile(UserDirectory + "preferences.lua");
	ASSERT_EQ(0u, text.find("preferences = {\n")) << text;
	Eval("preferences = nil");
	ASSERT_EQ(0, luaL_dostring(Lua, text.c_str())) << lua_tostring(Lua, -1);
	EXPECT_EQ("kept", Eval("return preferences.Name"));
	EXPECT_EQ("31", Eval("local n, t = 0, preferences.Deep while t.inner do n = n + 1 t = t.inner end return n"));
	// The list entry left out keeps the place of the one after it.
	EXPECT_EQ("31 32", Eval("local n, c = 0, preferences.Chain while c[1] do n = n + 1 c = c[1] end "
	                        "return n .. ' ' .. c[2]"));
}

TEST_F(ScriptTest, ScriptsGetNoFileLoadersAndOnlyTheTracebackOfTheDebugLibrary)
{
	EXPECT_EQ("nil nil", Eval("return tostring(dofile) .. ' ' .. tostring(loadfile)"));
	EXPECT_EQ("traceback", Eval("local names = {} for k in pairs(debug) do names[#names + 1] = k end "
	                            "return table.concat(names, ' ')"));
	// Error messages still come with their traceback.
	EXPECT_NE(std::string::npos, Eval("return debug.traceback('x')").find("stack traceback"));
	// What the scripts do use is there.
	EXPECT_EQ("function function function function", Eval("return type(pcall) .. ' ' .. type(loadstring) .. ' ' .. "
	                                                       "type(string.format) .. ' ' .. type(table.insert)"));
}

} // namespace
