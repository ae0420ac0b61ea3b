#ifndef TESTS_UNIT_LUA_DEFINITIONS_FIXTURE_H
#define TESTS_UNIT_LUA_DEFINITIONS_FIXTURE_H

// A fresh interpreter with every module's Lua functions for each test, and the definitions
// (unit types, animations, variables, decorations, constructions) freed after it.

#include <gtest/gtest.h>

#include <string>

#include "game/construct.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/unit_draw.h"
#include "unit/script_unittype.h"
#include "unit/unittype.h"

class LuaDefinitionsTest : public ::testing::Test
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
		CleanUnitTypes();
		CleanConstructions();
		CleanDecorations();
		lua_close(Lua);
		Lua = nullptr;
	}

	// Runs a chunk and returns its first result as text ("" for none), failing on errors.
	std::string Eval(const std::string &code)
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

	// The message of the error that the statements raise under pcall, "<no error>" when
	// they run through.
	std::string ErrorOf(const std::string &statements)
	{
		return Eval("local ok, message = pcall(function() " + statements + "\nend)\n"
		            "if ok then return '<no error>' end\n"
		            "return tostring(message)");
	}

	testing_support::TempDir data;
	testing_support::TempDir user;
};

// One case of a table of error cases: the statements and the message they must raise.
struct ErrorCase
{
	const char *Statements;
	const char *Message;
};

inline std::ostream &operator<<(std::ostream &os, const ErrorCase &c)
{
	return os << c.Statements;
}

#endif
