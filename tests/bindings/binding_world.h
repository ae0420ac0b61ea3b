#ifndef TESTS_BINDINGS_BINDING_WORLD_H
#define TESTS_BINDINGS_BINDING_WORLD_H

// The small unit world of the unit tests with the program's interpreter on top, for
// scripts that reach players, units and their types.

#include <gtest/gtest.h>

#include <string>

#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/unit_invariants.h"

class BindingWorldTest : public UnitWorldTest
{
protected:
	void SetUp() override
	{
		UnitWorldTest::SetUp();
		DataPath = data.path();
		UserDirectory = user.path() + "/";
		CurrentLuaFile.clear();
		InitCcl();
	}

	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
		UnitWorldTest::TearDown();
	}

	std::string Eval(const std::string &code) { return testing_support::EvalLua(code); }
	std::string Fail(const std::string &code) { return testing_support::FailLua(code); }

	testing_support::TempDir data;
	testing_support::TempDir user;
};

#endif
