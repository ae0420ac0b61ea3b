#ifndef TESTS_SUPPORT_LUA_TEST_H
#define TESTS_SUPPORT_LUA_TEST_H

// A fixture with a fresh interpreter holding every module's Lua functions, a data folder and
// a user folder of its own, and the helpers that run Lua snippets in it.

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"

namespace testing_support {

// Runs a chunk in the program's interpreter and returns its first result as text ("" for
// none); an error fails the test.
inline std::string EvalLua(const std::string &code)
{
	const int top = lua_gettop(Lua);
	if (luaL_loadstring(Lua, code.c_str()) != 0 || lua_pcall(Lua, 0, 1, 0) != 0) {
		ADD_FAILURE() << code << ": " << lua_tostring(Lua, -1);
		lua_settop(Lua, top);
		return "";
	}
	const char *s = lua_tostring(Lua, -1);
	std::string result = s ? s : "";
	lua_settop(Lua, top);
	return result;
}

// The message of the error a chunk raises; "<no error>" when it runs through.
inline std::string FailLua(const std::string &code)
{
	const int top = lua_gettop(Lua);
	EXPECT_EQ(0, luaL_loadstring(Lua, code.c_str())) << code;
	std::string message = "<no error>";
	if (lua_pcall(Lua, 0, 0, 0) != 0) {
		const char *s = lua_tostring(Lua, -1);
		message = s ? s : "(error with no message)";
	}
	lua_settop(Lua, top);
	return message;
}

} // namespace testing_support

class LuaTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		DataPath = data.path();
		UserDirectory = user.path() + "/";
		CurrentLuaFile.clear();
		InitCcl();
	}
	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
	}

	std::string Eval(const std::string &code) { return testing_support::EvalLua(code); }

	std::string Fail(const std::string &code) { return testing_support::FailLua(code); }

	// The same for statements run under pcall from Lua itself.
	std::string ErrorOf(const std::string &statements)
	{
		return Eval("local ok, message = pcall(function() " + statements + "\nend)\n"
		            "if ok then return '<no error>' end\n"
		            "return tostring(message)");
	}

	testing_support::TempDir data;
	testing_support::TempDir user;
};

#endif
