// The unit fields that scripts see: slot, position, type and owner.

#include <gtest/gtest.h>

#include <string>

#include "bindings/binding_world.h"
#include "unit/unit_invariants.h"

namespace {

using UnitLuaTest = BindingWorldTest;

TEST_F(UnitLuaTest, ScriptsReadAndStoreTheBoundFields)
{
	CUnitType &type = MakeType({});
	CUnitType &other = MakeType({});
	MakeUnit(other, &Players[1]);
	CUnit &unit = Place(type, 1, 4, 9);
	EXPECT_EQ(Eval("local u = Players[1].Units[1] return u.Slot .. ' ' .. u.X .. ' ' .. u.Y .. ' ' .. "
	               "u.Type.Ident .. ' ' .. u.Player.Index"),
	          "1 4 9 " + type.Ident + " 1");

	// The slot cannot be changed and the type is tied to the owner's counts: changing either
	// is refused. A position moves the unit on the map, an owner goes through the change of
	// owner, so that the map, the cache and the owners' lists stay right.
	Eval("local u = Players[1].Units[1] u.X = 7 u.Slot = 3");
	EXPECT_EQ(unit.X, 7);
	EXPECT_EQ(unit.Slot, 1);
	EXPECT_EQ("false", Eval("return tostring(pcall(function() Players[1].Units[1].Type = Players[1].Units[0].Type end))"));
	EXPECT_EQ(unit.Type, &type);
	Eval("Players[1].Units[1].Player = Players[2]");
	EXPECT_EQ(unit.Player, &Players[2]);
	EXPECT_EQ(Players[1].TotalNumUnits, 1);
	EXPECT_EQ(Players[2].TotalNumUnits, 1);
	ExpectUnitInvariants("after the script's changes");
}

} // namespace
