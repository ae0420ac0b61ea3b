// Every error that DefineUnitType raises, caught with pcall, and what stays of a type
// after an error.

#include "unit/lua_definitions_fixture.h"

namespace {

// Each row pairs Lua statements with the full message they must raise. Messages are compared as
// whole strings, so the line break that ends some of them counts. Several rows spoil one detail of
// a valid table: a size of 32 fails where the pair {32, 32} is needed, and an unknown tag is
// quoted back in the message.
const ErrorCase DefineUnitTypeErrors[] = {
	{"DefineUnitType('unit-a')", "incorrect argument"},
	{"DefineUnitType('unit-a', {}, 1)", "incorrect argument"},
	{"DefineUnitType('unit-a', 'big')", "incorrect argument"},
	{"DefineUnitType('unit-a', {Image = 'a.png'})", "incorrect argument"},
	{"DefineUnitType('unit-a', {Image = {'file', 'a.png', 'size', 32}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {Image = {'colour', 'red'}})", "Unsupported image tag: colour"},
	{"DefineUnitType('unit-a', {Shadow = 3})", "incorrect argument"},
	{"DefineUnitType('unit-a', {Shadow = {'offset', 'far'}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {Shadow = {'blur', 2}})", "Unsupported shadow tag: blur"},
	{"DefineUnitType('unit-a', {Offset = {1}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {Offset = 4})", "incorrect argument"},
	{"DefineUnitType('unit-a', {TileSize = {1, 2, 3}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {BoxSize = 31})", "incorrect argument"},
	{"DefineUnitType('unit-a', {NeutralMinimapColor = {1, 2}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {Type = 'hover'})", "Unsupported Type: hover"},
	{"DefineUnitType('unit-a', {RightMouseAction = 'dance'})", "Unsupported RightMouseAction: dance"},
	{"DefineUnitType('unit-a', {Sounds = 'loud'})", "incorrect argument"},
	{"DefineUnitType('unit-a', {Sounds = {'cheer', 'hooray'}})", "Unsupported sound tag: cheer"},
	{"DefineUnitType('unit-a', {CanCastSpell = 'spell-a'})", "incorrect argument"},
	{"DefineUnitType('unit-a', {CanCastSpell = {'spell-flare'}})", "Unknown spell type: spell-flare"},
	{"DefineUnitType('unit-a', {AutoCastActive = {'spell-flare'}})",
	 "AutoCastActive : Unknown spell type: spell-flare"},
	{"DefineUnitType('unit-a', {BuildingRules = 1})", "incorrect argument"},
	{"DefineUnitType('unit-a', {BuildingRules = {'distance'}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {BuildingRules = {{'distance', 3}}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {BuildingRules = {{'distance', {Colour = 1}}}})",
	 "Unsupported BuildingRules distance tag: Colour"},
	{"DefineUnitType('unit-a', {BuildingRules = {{'addon', {Flavour = 1}}}})",
	 "Unsupported BuildingRules addon tag: Flavour"},
	{"DefineUnitType('unit-a', {BuildingRules = {{'ontop', {Depth = 1}}}})",
	 "Unsupported BuildingRules ontop tag: Depth"},
	{"DefineUnitType('unit-a', {BuildingRules = {{'near', {}}}})", "Unsupported BuildingRules tag: near"},
	{"DefineUnitType('unit-a', {HitPoints = 'plenty'})", "incorrect argument for the variable in unittype"},
	{"DefineUnitType('unit-a', {HitPoints = {Colour = 1}})", "incorrect field 'Colour' for variable\n"},
	{"DefineUnitType('unit-a', {Name = 'Ember', Sparkle = true})", "Unsupported tag: Sparkle"},
	{"DefineUnitType('unit-a', {Name = 'Raider', RightMouseAction = 'attack'})",
	 "Unit-type `Raider': right-attack is set, but can-attack is not\n"},
	{"DefineUnitType('unit-a', {EnergyValue = 'ten'})", "incorrect argument"},
	{"DefineUnitType('unit-a', {MagmaStorageCapacity = '7'})", "incorrect argument"},
	{"DefineUnitType('unit-a', {MaxMagmaUtilizationRate = true})", "incorrect argument"},
	// Values that later code would divide by or loop over are bounded.
	{"DefineUnitType('unit-a', {NumDirections = 512})", "incorrect argument"},
	{"DefineUnitType('unit-a', {NumDirections = -8})", "incorrect argument"},
	{"DefineUnitType('unit-a', {TileSize = {0, 1}})", "incorrect argument"},
	{"DefineUnitType('unit-a', {TileSize = {1, 257}})", "incorrect argument"},
	// A distance rule needs a known comparison.
	{"DefineUnitType('unit-a', {BuildingRules = {{'distance', {Distance = 3, DistanceType = '~'}}}})",
	 "Unsupported BuildingRules DistanceType: ~"},
	{"DefineUnitType('unit-a', {BuildingRules = {{'distance', {Distance = 3}}}})",
	 "BuildingRules distance needs a DistanceType"},
};

// Joins the Lua fixture with a table row as parameter. Googletest builds a new fixture object and
// runs its set-up for each row, which is how the rows can reuse the ident unit-a.
class DefineUnitTypeErrorTest : public LuaDefinitionsTest,
                                public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(DefineUnitTypeErrorTest, RaisesTheMessage)
{
	// ErrorOf gives "<no error>" when the statements succeed, so a row that stops failing shows up
	// here as a mismatch instead of passing unnoticed.
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
}

// A row added to the table becomes a test without further code. The tests are numbered by
// position, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, DefineUnitTypeErrorTest, ::testing::ValuesIn(DefineUnitTypeErrors));

using UnitTypeErrorTest = LuaDefinitionsTest;

TEST_F(UnitTypeErrorTest, KeysBeforeTheRightAttackErrorHaveTakenEffect)
{
	// Building and EnergyValue follow RightMouseAction in the table and are still expected to be
	// stored. The attack check therefore has to wait until the keys are read; raising the error at
	// RightMouseAction itself could lose them.
	EXPECT_EQ("Unit-type `Raider': right-attack is set, but can-attack is not\n",
	          ErrorOf("DefineUnitType('unit-raider', {Name = 'Raider', RightMouseAction = 'attack', "
	                  "Building = true, EnergyValue = 4})"));
	// The failed definition leaves its type registered under the ident, partly or wholly filled
	// in; nothing is rolled back.
	const CUnitType *type = UnitTypeByIdent("unit-raider");
	ASSERT_NE(nullptr, type);
	EXPECT_EQ(MouseActionAttack, type->MouseAction);
	EXPECT_TRUE(type->Building);
	// The statements give no NumDirections, so this 1 was not read from the table.
	EXPECT_EQ(1, type->NumDirections);
	// The script's EnergyValue of 4 is expected as 120 in Costs, thirty times as much, so the
	// stored cost is not the number written in the script.
	EXPECT_EQ(120, type->Costs[EnergyCost]);
}

TEST_F(UnitTypeErrorTest, TheTwoHundredFiftyEighthTypeIsRefused)
{
	// Fills the list exactly, with unit-1 to unit-257. Running the loop as one chunk means an
	// early refusal would be reported here and not at the later check.
	EXPECT_EQ("<no error>", ErrorOf("for i = 1, 257 do DefineUnitType('unit-' .. i, {}) end"));
	// Ties UnitTypeMax to the 257 written in the loop and in the message below; changing the
	// constant means changing those texts too.
	ASSERT_EQ(static_cast<size_t>(UnitTypeMax), UnitTypes.size());
	EXPECT_EQ("too many unit types: at most 257 can be defined",
	          ErrorOf("DefineUnitType('unit-one-too-many', {})"));
	// The refusal must come before anything is added: neither the list nor the lookup by ident may
	// know the new name.
	EXPECT_EQ(static_cast<size_t>(UnitTypeMax), UnitTypes.size());
	EXPECT_EQ(nullptr, UnitTypeByIdent("unit-one-too-many"));
	// Changing a type that exists still works at the limit.
	EXPECT_EQ("<no error>", ErrorOf("DefineUnitType('unit-257', {Name = 'Last'})"));
	// Types take slots in the order they are defined, so unit-257 sits at index 256.
	EXPECT_EQ("Last", UnitTypes[256]->Name);
}

TEST_F(UnitTypeErrorTest, GetUnitTypeTakesIdentsAndBoundTypesOnly)
{
	ASSERT_EQ("<no error>", ErrorOf("DefineUnitType('unit-a', {})"));
	lua_pushstring(Lua, "unit-a");
	// CclGetUnitType leaves its argument on the stack, so the caller pops it.
	EXPECT_EQ(UnitTypeByIdent("unit-a"), CclGetUnitType(Lua));
	lua_pop(Lua, 1);
	lua_getglobal(Lua, "UnitTypeByIdent");
	lua_pushstring(Lua, "unit-a");
	// lua_call takes the function and its argument off the stack and leaves one result, the bound
	// object. It is unprotected: a Lua error here would end the test program, so calls that are
	// expected to fail go through ErrorOf.
	lua_call(Lua, 1, 1);
	EXPECT_EQ(UnitTypeByIdent("unit-a"), CclGetUnitType(Lua));
	lua_pop(Lua, 1);

	// A function that hands its argument to CclGetUnitType, run under pcall.
	lua_register(Lua, "TakeUnitType", [](lua_State *l) -> int {
		// Reads Ident without a null check. That works because an unknown ident raises an error,
		// as the checks below expect, so control does not come back here with a null pointer.
		lua_pushstring(l, CclGetUnitType(l)->Ident.c_str());
		return 1;
	});
	EXPECT_EQ("unit-a", Eval("return TakeUnitType(UnitTypes['unit-a'])"));
	EXPECT_EQ("CclGetUnitType: not a unit-type", ErrorOf("TakeUnitType('unit-none')"));
	// Lua readily converts numbers to strings, so 5 could be looked up as the ident "5"; it has to
	// end in the same message either way.
	EXPECT_EQ("CclGetUnitType: not a unit-type", ErrorOf("TakeUnitType(5)"));
	// Another bound object is not taken for a unit type.
	EXPECT_EQ("CclGetUnitType: not a unit-type", ErrorOf("TakeUnitType(CColor(1, 2, 3, 4))"));
}

} // namespace
