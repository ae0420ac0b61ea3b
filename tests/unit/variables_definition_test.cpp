// DefineVariables, DefineDecorations and DefineSprites: new and built-in variables, their
// defaults, decorations and every error.

#include "unit/lua_definitions_fixture.h"

namespace {

using VariablesTest = LuaDefinitionsTest;

// Put before statements that refer to sprite-bar, because a decoration's Method must name a sprite
// that is already defined.
const char *const DefineBar =
	"DefineSprites({Name = 'sprite-bar', File = 'graphics/ui/bar.png', Offset = {0, -4}, Size = {32, 4}})\n";

// Where a row spoils one part of a decoration, the rest is kept valid, so that the message can
// come only from that part. The sprites these rows name are either sprite-bar, which the test
// defines first, or sprite-none, which must stay undefined.
const ErrorCase DefinitionErrors[] = {
	{"DefineVariables('Heat', {Colour = 1})", "incorrect field 'Colour' for variable\n"},
	{"DefineVariables('HitPoints', {Max = 10, Regrowth = 2})", "incorrect field 'Regrowth' for variable\n"},
	{"DefineDecorations({Index = 'HitPoints', Method = {'gauge', {'sprite-bar'}}})",
	 "invalid method 'gauge' for Method in DefineDecorations"},
	{"DefineDecorations({Index = 'HitPoints', Method = {'sprite', {'sprite-none'}}})",
	 "invalid sprite-name 'sprite-none' for Method in DefineDecorations"},
	{"DefineDecorations({Index = 'HitPoints', Colour = 'red'})", "invalid key 'Colour' for DefineDecorations"},
	{"DefineDecorations(5)", "incorrect argument"},
	{"DefineDecorations({Offset = 3, Method = {'sprite', {'sprite-bar'}}})", "incorrect argument"},
	{"DefineDecorations({OffsetPercent = {50}, Method = {'sprite', {'sprite-bar'}}})", "incorrect argument"},
	// A decoration that could not be drawn is refused.
	{"DefineDecorations({Index = 'Nothing', Method = {'sprite', {'sprite-bar'}}})",
	 "invalid variable 'Nothing' for Index in DefineDecorations"},
	{"DefineDecorations({Index = 'HitPoints'})", "missing Method for DefineDecorations"},
	{"DefineSprites({Name = 'sprite-x', File = 'x.png', Hue = 3})", "incorrect field 'Hue' for the DefineSprite."},
	{"DefineSprites({File = 'x.png'})", "CclDefineSprites requires the Name flag for sprite."},
	{"DefineSprites({Name = 'sprite-x'})", "CclDefineSprites requires the File flag for sprite."},
	{"DefineSprites({Name = 'sprite-x', File = 'x.png', Size = {1, 2, 3}})", "incorrect argument"},
	// Unit types copy the variable list when they are made.
	{"DefineUnitType('unit-a', {}) DefineVariables('Heat')",
	 "variable 'Heat' must be defined before the first unit type"},
};

// As each row gets its own fixture, the unit type made by the last row does not block variable
// definitions in the others.
class DefinitionErrorTest : public LuaDefinitionsTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(DefinitionErrorTest, RaisesTheMessage)
{
	// Without this sprite, the rows that use sprite-bar could fail over the sprite name and hide
	// the error they are meant to show.
	Eval(DefineBar);
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
	// A refused decoration must leave nothing behind in the list, not even a partly filled entry.
	EXPECT_TRUE(UnitTypeVariables.Decorations.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DefinitionErrorTest, ::testing::ValuesIn(DefinitionErrors));

TEST_F(VariablesTest, TheBuiltinsComeFirst)
{
	ASSERT_EQ(BuiltinVariableCount, UnitTypeVariables.Count);
	EXPECT_EQ(0, UnitVariableIndex("HitPoints"));
	EXPECT_EQ(VarGiveResource, UnitVariableIndex("GiveResource"));
	EXPECT_EQ(VarAutoRepairRange, UnitVariableIndex("AutoRepairRange"));
	// Slot is the last built-in: index 17 of 18, so the first new name gets 18.
	EXPECT_EQ(17, UnitVariableIndex("Slot"));
	// Names are matched by case, and an unknown one gives -1, which must not be used as an index.
	EXPECT_EQ(-1, UnitVariableIndex("hitpoints"));
	for (const CUnitVariable &var : UnitTypeVariables.Defaults) {
		EXPECT_EQ(0, var.Max);
		EXPECT_FALSE(var.Enable);
	}
}

TEST_F(VariablesTest, NewNamesAreAppendedWithTheirDefaults)
{
	// The table after a name is optional: Heat has one, while Cold stands alone and gets zeros and
	// false.
	Eval("DefineVariables('Heat', {Max = 50, Value = 50, Increase = 1, Enable = true}, 'Cold')");
	ASSERT_EQ(20, UnitTypeVariables.Count);
	EXPECT_EQ(18, UnitVariableIndex("Heat"));
	EXPECT_EQ(19, UnitVariableIndex("Cold"));
	// This is a reference, not a copy, so the checks after the next DefineVariables see the
	// changed default through it.
	const CUnitVariable &heat = UnitTypeVariables.Defaults[18];
	EXPECT_EQ(50, heat.Max);
	EXPECT_EQ(50, heat.Value);
	EXPECT_EQ(1, heat.Increase);
	EXPECT_TRUE(heat.Enable);
	const CUnitVariable &cold = UnitTypeVariables.Defaults[19];
	EXPECT_EQ(0, cold.Max);
	EXPECT_EQ(0, cold.Value);
	EXPECT_FALSE(cold.Enable);

	// A built-in name changes that default and adds nothing; keys not given stay.
	Eval("DefineVariables('HitPoints', {Max = 10}) DefineVariables('Heat', {Value = 5})");
	EXPECT_EQ(20, UnitTypeVariables.Count);
	EXPECT_EQ(10, UnitTypeVariables.Defaults[VarHitPoints].Max);
	EXPECT_EQ(5, heat.Value);
	// Only Value was given the second time, so Max keeps the 50 from the first call.
	EXPECT_EQ(50, heat.Max);

	// New unit types copy the defaults; the type's variable keys work for new names too.
	Eval("DefineUnitType('unit-a', {Cold = 3})");
	// The type's list is as long as the variable list was when the type was made: 18 built-in and
	// 2 new. That is why a new name is refused once a type exists.
	ASSERT_EQ(20u, UnitTypes[0]->Variable.size());
	EXPECT_EQ(10, UnitTypes[0]->Variable[VarHitPoints].Max);
	// The copy holds 5, the default in force when the type was made, not the original 50.
	EXPECT_EQ(5, UnitTypes[0]->Variable[18].Value);
	// A plain number for a variable sets its Max, here 3, and switches it on, though the default
	// for Cold was off.
	EXPECT_EQ(3, UnitTypes[0]->Variable[19].Max);
	EXPECT_TRUE(UnitTypes[0]->Variable[19].Enable);
	// A known name may still be given new defaults once types exist.
	EXPECT_EQ("<no error>", ErrorOf("DefineVariables('Cold', {Max = 4})"));
}

TEST_F(VariablesTest, DecorationFieldsInAnyOrder)
{
	// Method comes before Index in both tables, so the fields must be gathered first and the
	// decoration completed once the whole table is read.
	Eval(std::string(DefineBar) +
	     "DefineSprites({Name = 'sprite-gauge', File = 'graphics/ui/gauge.png', Size = {8, 8}})\n"
	     "DefineDecorations({Method = {'sprite', {'sprite-gauge'}}, Index = 'Mana', Offset = {2, -3}, "
	     "OffsetPercent = {50, 100}, CenterX = true, CenterY = true, ShowIfNotEnable = true, "
	     "ShowWhenMax = true, ShowOnlySelected = true, HideNeutral = true, HideAllied = true, "
	     "ShowOpponent = true},\n"
	     "{Method = {'sprite', {'sprite-bar'}}})");
	ASSERT_EQ(2u, UnitTypeVariables.Decorations.size());
	// The cast gives null if the method built another kind of decoration, and the assertion below
	// then stops the test before the pointer is used.
	const auto *gauge = dynamic_cast<const CDecoVarSpriteBar *>(UnitTypeVariables.Decorations[0]);
	ASSERT_NE(nullptr, gauge);
	EXPECT_EQ(VarMana, gauge->Index);
	// Sprites are numbered in the order they are defined: sprite-bar is 0 and sprite-gauge 1,
	// whatever order the decorations use them in.
	EXPECT_EQ(1, gauge->SpriteIndex);
	EXPECT_EQ(2, gauge->OffsetX);
	EXPECT_EQ(-3, gauge->OffsetY);
	EXPECT_EQ(50, gauge->OffsetXPercent);
	EXPECT_EQ(100, gauge->OffsetYPercent);
	EXPECT_TRUE(gauge->CenterX && gauge->CenterY && gauge->ShowIfNotEnable && gauge->ShowWhenMax
	            && gauge->ShowOnlySelected && gauge->HideNeutral && gauge->HideAllied && gauge->ShowOpponent);
	// Without "Index" the decoration shows HitPoints.
	const auto *bar = dynamic_cast<const CDecoVarSpriteBar *>(UnitTypeVariables.Decorations[1]);
	ASSERT_NE(nullptr, bar);
	EXPECT_EQ(VarHitPoints, bar->Index);
	EXPECT_EQ(0, bar->SpriteIndex);
	// The second decoration sets no flags, and those of the first must not carry over to it.
	EXPECT_FALSE(bar->CenterX);
}

TEST_F(VariablesTest, RedefinedSpritesKeepTheirIndex)
{
	Eval(std::string(DefineBar) +
	     "DefineSprites({Name = 'sprite-gauge', File = 'gauge.png'})\n"
	     "DefineSprites({Name = 'sprite-bar', File = 'graphics/ui/bar2.png'})");
	ASSERT_EQ(2u, DecorationSprites.size());
	// Decorations store a sprite's index and not its name, so redefining sprite-bar has to reuse
	// entry 0; a new entry would leave them pointing at the old picture.
	EXPECT_EQ(0, DecorationSpriteIndex("sprite-bar"));
	EXPECT_EQ("graphics/ui/bar2.png", DecorationSprites[0].File);
	// The record is replaced as a whole.
	EXPECT_EQ(0, DecorationSprites[0].HotY);
	// The first definition gave a width of 32 and a vertical offset of -4. The second names
	// neither, so both go back to 0.
	EXPECT_EQ(0, DecorationSprites[0].Width);
	EXPECT_EQ(-1, DecorationSpriteIndex("sprite-none"));
}

} // namespace
