#ifndef TESTS_UNIT_LUA_DEFINITIONS_FIXTURE_H
#define TESTS_UNIT_LUA_DEFINITIONS_FIXTURE_H

// A fresh interpreter with every module's Lua functions for each test, and the definitions
// (unit types, animations, variables, decorations, constructions) freed after it.

#include <gtest/gtest.h>

#include <string>

#include "game/construct.h"
#include "support/lua_test.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/unit_draw.h"
#include "unit/script_unittype.h"
#include "unit/unittype.h"

class LuaDefinitionsTest : public LuaTest
{
protected:
	void TearDown() override
	{
		CleanUnitTypes();
		CleanConstructions();
		CleanDecorations();
		LuaTest::TearDown();
	}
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
