// What the setters of the binding layer refuse: a value of the wrong class for an object
// field, variable or array element, nil where the engine follows the pointer, and changes to
// the bookkeeping that the engine uses as indexes and counts. Each of these wrote through a
// null or foreign pointer, or past the end of an engine array.

#include <gtest/gtest.h>

#include <string>

#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "unit/unit_invariants.h"

namespace {

class SetterChecksTest : public UnitWorldTest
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

struct Refused {
	std::string code;
	const char *message;
};

TEST_F(SetterChecksTest, ObjectElementsTakeOnlyAnObjectOfTheirClass)
{
	const Refused cases[] = {
		{"Players[1] = nil", "invalid type in variable assignment"},
		{"Players[1] = 5", "invalid type in variable assignment"},
		{"Players[1] = Map.Info", "invalid type in variable assignment"},
		{"UI.Resources[0] = nil", "invalid type in variable assignment"},
		{"UI.Resources[1] = Players[0]", "invalid type in variable assignment"},
		{"GameSettings.Presets[0] = nil", "invalid type in variable assignment"},
		{"GameSettings.Presets[0] = UI", "invalid type in variable assignment"},
		{"Hosts[0] = nil", "invalid type in variable assignment"},
		{"Hosts[0] = GameSettings", "invalid type in variable assignment"},
		// Pointer elements take nil, never another class.
		{"Players[0].Units[0] = Map.Info", "invalid type in variable assignment"},
	};
	for (const Refused &c : cases) {
		EXPECT_NE(std::string::npos, Fail(c.code).find(c.message)) << c.code << ": " << Fail(c.code);
	}
	// An object of the element's class is still copied in.
	GameSettings.Presets[0].Team = 3;
	Eval("GameSettings.Presets[1] = GameSettings.Presets[0]");
	EXPECT_EQ(3, GameSettings.Presets[1].Team);
	GameSettings.Presets[0].Team = GameSettings.Presets[1].Team = 0;
}

TEST_F(SetterChecksTest, PointerFieldsTakeOnlyTheirClassAndNilWhereTheEngineFollowsThem)
{
	CUnitType &type = MakeType({});
	Place(type, 0, 3, 3);
	const Refused cases[] = {
		// Another class is never stored.
		{"ThisPlayer = Map.Info", "invalid type in variable assignment"},
		{"UI.MenuButton.Style = Players[0]", "invalid type in variable assignment"},
		{"UI.StatusLine.Font = Players[3]", "invalid type in variable assignment"},
		{"UI.MessageFont = Map.Info", "invalid type in variable assignment"},
		{"UI.Resources[0].G = UI", "invalid type in variable assignment"},
		{"UI.SingleSelectedButton = Map.Info", "invalid type in variable assignment"},
		{"Players[0].Units[0].Type = Players[1]", "invalid type in variable assignment"},
		// The engine follows these without a test: nil is refused.
		{"ThisPlayer = nil", "invalid type in variable assignment"},
		{"Players[0].Units[0].Type = nil", "invalid type in variable assignment"},
		{"Players[0].Units[0].Player = nil", "invalid type in variable assignment"},
	};
	for (const Refused &c : cases) {
		EXPECT_NE(std::string::npos, Fail(c.code).find(c.message)) << c.code << ": " << Fail(c.code);
	}
	EXPECT_EQ(&Players[0], ThisPlayer);
	EXPECT_EQ(nullptr, UI.MessageFont);

	// Nil stores none where the engine tests for it; the right class is stored.
	EXPECT_EQ("", Eval("UI.MenuButton.Style = nil UI.StatusLine.Font = nil"));
	EXPECT_EQ(nullptr, UI.MenuButton.Style);
	Eval("ThisPlayer = Players[2]");
	EXPECT_EQ(&Players[2], ThisPlayer);
}

TEST_F(SetterChecksTest, TheEngineBookkeepingCannotBeChanged)
{
	CUnitType &type = MakeType({});
	CUnitType &other = MakeType({});
	CUnit &unit = Place(type, 0, 3, 3);
	Place(type, 0, 5, 5);
	Place(other, 1, 9, 9);
	const Refused cases[] = {
		{"Players[0].Index = 100000", "value of 'Index' cannot be changed"},
		{"Players[0].Index = 1", "value of 'Index' cannot be changed"},
		{"Players[0].TotalNumUnits = 100000", "value of 'TotalNumUnits' cannot be changed"},
		{"Players[3].TotalNumUnits = 1", "value of 'TotalNumUnits' cannot be changed"},
		{"Players[0].Units[0] = nil", "value of 'Units' cannot be changed"},
		{"Players[0].Units[1] = Players[0].Units[0]", "value of 'Units' cannot be changed"},
		{"Players[1].Units[0] = Players[0].Units[0]", "value of 'Units' cannot be changed"},
		{"Players[0].Units[0].Type = Players[1].Units[0].Type", "value of 'Type' cannot be changed"},
		{"Players[0].Units[0].Player = Players[1]", "value of 'Player' cannot be changed"},
	};
	for (const Refused &c : cases) {
		EXPECT_NE(std::string::npos, Fail(c.code).find(c.message)) << c.code << ": " << Fail(c.code);
	}
	EXPECT_EQ(0, Players[0].Index);
	EXPECT_EQ(2, Players[0].TotalNumUnits);
	EXPECT_EQ(0, Players[3].TotalNumUnits);
	EXPECT_EQ(1, Players[1].TotalNumUnits);
	EXPECT_EQ(&unit, Players[0].Units[0]);
	EXPECT_EQ(&type, unit.Type);
	EXPECT_EQ(&Players[0], unit.Player);
	ExpectUnitInvariants("after the refused writes");

	// Writing back what the engine holds is harmless and allowed.
	EXPECT_EQ("", Eval("local p = Players[0] p.Index = p.Index p.TotalNumUnits = p.TotalNumUnits "
	                   "p.Units[1] = p.Units[1] p.Units[7] = nil "
	                   "local u = p.Units[0] u.Type = u.Type u.Player = u.Player"));
}

} // namespace
