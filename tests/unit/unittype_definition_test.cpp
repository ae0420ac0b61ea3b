// DefineUnitType and the unit-type registry: slots, lookups, defaults, the economy fields
// seen from Lua, variables, building rules, masks, still frames and frame mapping.

#include "map/map.h"
#include "unit/animation.h"
#include "unit/lua_definitions_fixture.h"

namespace {

using UnitTypeTest = LuaDefinitionsTest;

// Slots are handed out only by definitions. A failed lookup adds a null entry to UnitTypeMap, so
// finding a key there doesn't prove that the type exists.
TEST_F(UnitTypeTest, SlotsFollowDefinitionOrderAndUnknownIdentsAreEnteredWithNull)
{
	Eval("DefineUnitType('unit-a', {}) DefineUnitType('unit-b', {})");
	EXPECT_EQ(0, UnitTypeIdByIdent("unit-a"));
	EXPECT_EQ(1, UnitTypeIdByIdent("unit-b"));
	// This lookup must come before the two checks below it, because asking for the name is what
	// puts the null entry in the map.
	EXPECT_EQ(-1, UnitTypeIdByIdent("unit-x"));
	ASSERT_EQ(1u, UnitTypeMap.count("unit-x"));
	EXPECT_EQ(nullptr, UnitTypeMap["unit-x"]);
	// The null entry left by the lookup must not count as an existing type: the definition takes
	// the next slot, 2, after 0 and 1.
	Eval("DefineUnitType('unit-x', {})");
	EXPECT_EQ(2, UnitTypeIdByIdent("unit-x"));
	// A second definition changes the type in place.
	Eval("DefineUnitType('unit-a', {Name = 'Again'})");
	// Three types remain, unit-a, unit-b and unit-x, so redefining unit-a appended nothing and
	// kept it in slot 0.
	EXPECT_EQ(3u, UnitTypes.size());
	EXPECT_EQ("Again", UnitTypes[0]->Name);
}

TEST_F(UnitTypeTest, LuaLookupGivesNilForUnknownNames)
{
	Eval("DefineUnitType('unit-a', {Name = 'Alpha'})");
	// tostring turns the nil into text that can be compared. An unknown name has to give nil, not
	// a Lua error, both through the table and through the function.
	EXPECT_EQ("nil", Eval("return tostring(UnitTypes.anything)"));
	EXPECT_EQ("nil", Eval("return tostring(UnitTypeByIdent('unit-none'))"));
	EXPECT_EQ("Alpha", Eval("return UnitTypes['unit-a'].Name"));
	EXPECT_EQ("unit-a", Eval("return UnitTypeByIdent('unit-a').Ident"));
	// Nothing is cached in the lookup table: a type defined later is found at once.
	EXPECT_EQ("nil", Eval("return tostring(rawget(UnitTypes, 'unit-a'))"));
	Eval("DefineUnitType('unit-late', {})");
	// The slot is 1, so the failed lookups of other names before it used up no slot.
	EXPECT_EQ("1", Eval("return UnitTypes['unit-late'].Slot"));
}

TEST_F(UnitTypeTest, SlotIsReadOnlyFromLua)
{
	Eval("DefineUnitType('unit-a', {}) DefineUnitType('unit-b', {})");
	// The assignment raises no error and t reads 7 back, but it never reaches the C++ type. A
	// script can therefore see a value there that the engine doesn't use.
	EXPECT_EQ("7", Eval("local t = UnitTypes['unit-b'] t.Slot = 7 return t.Slot"));
	EXPECT_EQ(1, UnitTypes[1]->Slot);
}

// Lua shows costs and capacities in units of 30 stored points. Setting multiplies by 30 and
// reading divides by 30, while production and utilization rates pass through unchanged.
TEST_F(UnitTypeTest, ValuesAndCapacitiesAreShownDividedByThirty)
{
	Eval("DefineUnitType('unit-a', {EnergyValue = 100, MagmaValue = 3, EnergyStorageCapacity = 50, "
	     "MagmaStorageCapacity = 2, EnergyProductionRate = 7, MagmaProductionRate = 8, "
	     "MaxEnergyUtilizationRate = 9, MaxMagmaUtilizationRate = 10})");
	const CUnitType &type = *UnitTypes[0];
	// 100 * 30 = 3000 is stored, and the read further down gives 3000 / 30 = 100 again.
	EXPECT_EQ(3000, type.Costs[EnergyCost]);
	EXPECT_EQ(90, type.Costs[MagmaCost]);
	EXPECT_EQ(1500, type.StorageCapacity[EnergyCost]);
	EXPECT_EQ(60, type.StorageCapacity[MagmaCost]);
	// Rates are not scaled.
	EXPECT_EQ(7, type.ProductionRate[EnergyCost]);
	EXPECT_EQ(8, type.ProductionRate[MagmaCost]);
	EXPECT_EQ(9, type.MaxUtilizationRate[EnergyCost]);
	EXPECT_EQ(10, type.MaxUtilizationRate[MagmaCost]);

	EXPECT_EQ("100 3 50 2 7 8 9 10",
	          Eval("local t = UnitTypes['unit-a'] return table.concat({t.EnergyValue, t.MagmaValue, "
	               "t.EnergyStorageCapacity, t.MagmaStorageCapacity, t.EnergyProductionRate, "
	               "t.MagmaProductionRate, t.MaxEnergyUtilizationRate, t.MaxMagmaUtilizationRate}, ' ')"));

	// Assigning to a field of an existing type scales just as the definition does, for example 7 *
	// 30 = 210. The reference taken above sees the new numbers because the type is changed in
	// place.
	Eval("local t = UnitTypes['unit-a'] t.EnergyValue = 7 t.MagmaValue = 1 "
	     "t.EnergyStorageCapacity = 4 t.MagmaStorageCapacity = 5 t.MagmaProductionRate = 11 "
	     "t.MaxEnergyUtilizationRate = 12");
	EXPECT_EQ(210, type.Costs[EnergyCost]);
	EXPECT_EQ(30, type.Costs[MagmaCost]);
	EXPECT_EQ(120, type.StorageCapacity[EnergyCost]);
	EXPECT_EQ(150, type.StorageCapacity[MagmaCost]);
	EXPECT_EQ(11, type.ProductionRate[MagmaCost]);
	EXPECT_EQ(12, type.MaxUtilizationRate[EnergyCost]);

	// Reading truncates toward zero.
	UnitTypes[0]->Costs[EnergyCost] = 59;
	// The values are set from C++ because a whole number assigned in Lua is stored as a multiple
	// of 30. 59 / 30 gives 1, and -59 / 30 gives -1 where rounding down would give -2.
	UnitTypes[0]->StorageCapacity[MagmaCost] = -59;
	EXPECT_EQ("1 -1", Eval("local t = UnitTypes['unit-a'] return t.EnergyValue .. ' ' .. t.MagmaStorageCapacity"));
	// A shown value too large for the stored int is kept at the int bound.
	Eval("UnitTypes['unit-a'].EnergyValue = 100000000");
	// 100000000 * 30 is 3000000000, more than a 32-bit int holds, so the product has to be limited
	// before it is stored or it would overflow.
	EXPECT_EQ(2147483647, type.Costs[EnergyCost]);
}

// Unlike fields that keep their value when a later definition leaves them out, NumDirections is
// set afresh by each definition: 8 by default, 1 for a building.
TEST_F(UnitTypeTest, NumDirectionsDefaultsOnEveryDefinition)
{
	Eval("DefineUnitType('unit-walker', {NumDirections = 4}) DefineUnitType('unit-hut', {Building = true})");
	EXPECT_EQ(4, UnitTypeByIdent("unit-walker")->NumDirections);
	EXPECT_EQ(1, UnitTypeByIdent("unit-hut")->NumDirections);
	Eval("DefineUnitType('unit-walker', {Name = 'Walker'})");
	// The second definition names only Name, yet the 4 given earlier is lost. A script that
	// redefines such a type has to repeat NumDirections.
	EXPECT_EQ(8, UnitTypeByIdent("unit-walker")->NumDirections);
}

// A plain number sets both Value and Max and enables the variable, a table sets the parts it
// names, and some keys write to a variable with another name.
TEST_F(UnitTypeTest, VariableKeys)
{
	Eval("DefineUnitType('unit-a', {MaxMana = 100, Armor = 5, Kill = false, SightRange = {Max = 9, Value = 4}, "
	     "RegenerationRate = 2, MaxAttackRange = 6})");
	const CUnitType &type = *UnitTypes[0];
	const CUnitVariable &mana = type.Variable[VarMana];
	EXPECT_EQ(100, mana.Max);
	// MaxMana fills in more than Max: Value starts at 33, about a third of the 100, and Increase
	// becomes 1.
	EXPECT_EQ(33, mana.Value);
	EXPECT_EQ(1, mana.Increase);
	EXPECT_TRUE(mana.Enable);
	EXPECT_EQ(5, type.Variable[VarArmor].Value);
	EXPECT_EQ(5, type.Variable[VarArmor].Max);
	EXPECT_TRUE(type.Variable[VarArmor].Enable);
	EXPECT_FALSE(type.Variable[VarKill].Enable);
	EXPECT_EQ(0, type.Variable[VarKill].Max);
	EXPECT_EQ(9, type.Variable[VarSightRange].Max);
	EXPECT_EQ(4, type.Variable[VarSightRange].Value);
	// RegenerationRate has no variable of its own here; it becomes the Increase of the hit points.
	EXPECT_EQ(2, type.Variable[VarHitPoints].Increase);
	EXPECT_EQ(6, type.Variable[VarAttackRange].Value);
	EXPECT_EQ(6, type.Variable[VarAttackRange].Max);

	// false only disables: the values stay.
	Eval("DefineUnitType('unit-a', {Armor = false})");
	EXPECT_FALSE(type.Variable[VarArmor].Enable);
	EXPECT_EQ(5, type.Variable[VarArmor].Value);
}

// The second definition at the end of the script carries one key, so the checks also show that the
// other fields survive a redefinition.
TEST_F(UnitTypeTest, FieldKeys)
{
	Eval("DefineAnimations('animations-a', {Still = {'frame 0', 'wait 1'}})\n"
	     "DefineConstruction('construction-a', {Files = {File = 'c.png', Size = {64, 64}}})\n"
	     "DefineUnitType('unit-a', {Name = 'Alpha', Image = {'file', 'a.png', 'size', {72, 64}}, "
	     "Shadow = {'file', 's.png', 'size', {40, 30}, 'offset', {3, -2}}, Offset = {1, -1}, "
	     "Animations = 'animations-a', Icon = 'icon-a', Construction = 'construction-a', "
	     "TileSize = {2, 3}, BoxSize = {60, 90}, NeutralMinimapColor = {300, 20, 30}, "
	     "Type = 'naval', RightMouseAction = 'sail', CanTargetLand = true, CanTargetAir = true, "
	     "ProductionEfficiency = 260, Indestructible = 3, Corpse = 'unit-dead', "
	     "ExplodeWhenKilled = 'missile-burst', Missile = 'missile-spark', "
	     "Sounds = {'selected', 'snd-sel', 'dead', 'snd-dead'}, CanTransport = true, Flip = true, "
	     "DeathExplosion = function() end, RepairHp = 4, Points = 25})\n"
	     "DefineUnitType('unit-a', {CanTargetAir = false})");
	const CUnitType &type = *UnitTypes[0];
	EXPECT_EQ("a.png", type.File);
	EXPECT_EQ(72, type.Width);
	EXPECT_EQ(64, type.Height);
	EXPECT_EQ("s.png", type.ShadowFile);
	EXPECT_EQ(40, type.ShadowWidth);
	EXPECT_EQ(-2, type.ShadowOffsetY);
	EXPECT_EQ(-1, type.OffsetY);
	// The set is looked up by name when the type is defined, so DefineAnimations has to run before
	// DefineUnitType. The same holds for the construction below.
	EXPECT_EQ(UnitAnimationSets["animations-a"], type.Animations);
	EXPECT_EQ("icon-a", type.Icon.Name);
	EXPECT_EQ(ConstructionByIdent("construction-a"), type.Construction);
	EXPECT_EQ(3, type.TileHeight);
	EXPECT_EQ(90, type.BoxHeight);
	// The colour part wraps as a byte instead of being limited to 255: 300 - 256 = 44.
	EXPECT_EQ(44, type.NeutralMinimapColorRGB[0]);
	EXPECT_EQ(UnitTypeNaval, type.UnitType);
	EXPECT_EQ(MouseActionSail, type.MouseAction);
	// CanTargetAir = false in the second definition clears just its own bit, so the land bit from
	// the first one is left.
	EXPECT_EQ(CanTargetLand, type.CanTarget);
	// This wraps like the colour above: 260 - 256 = 4.
	EXPECT_EQ(4, type.ProductionEfficiency);
	EXPECT_TRUE(type.Indestructible);
	EXPECT_EQ("unit-dead", type.CorpseName);
	EXPECT_TRUE(type.ExplodeWhenKilled);
	EXPECT_EQ("missile-burst", type.Explosion.Name);
	EXPECT_EQ("missile-spark", type.Missile.Name);
	EXPECT_EQ("snd-sel", type.Sound.Selected.Name);
	EXPECT_EQ("snd-dead", type.Sound.Dead.Name);
	EXPECT_TRUE(type.CanTransport);
	EXPECT_TRUE(type.Flip);
	EXPECT_NE(nullptr, type.DeathExplosion);
	EXPECT_EQ(4, type.RepairHP);
	EXPECT_EQ(25, type.Points);
	// A new type's efficiency is 100.
	Eval("DefineUnitType('unit-b', {})");
	EXPECT_EQ(100, UnitTypes[1]->ProductionEfficiency);
	// Names of sets and constructions that do not exist give null.
	Eval("DefineUnitType('unit-b', {Animations = 'animations-none', Construction = 'construction-none'})");
	EXPECT_EQ(nullptr, UnitTypes[1]->Animations);
	EXPECT_EQ(nullptr, UnitTypes[1]->Construction);
}

TEST_F(UnitTypeTest, BuildingRulesAreAlternativeGroups)
{
	// Each inner list becomes one CBuildRestrictionAnd, and its entries are read in pairs of a
	// rule name and that rule's table. The second list holds two pairs, so its group has two
	// rules, in the order written.
	Eval("DefineUnitType('unit-x', {}) DefineUnitType('unit-y', {})\n"
	     "DefineUnitType('unit-tap', {BuildingRules = {"
	     "{'distance', {Distance = 3, DistanceType = '>', Type = 'unit-x'}},"
	     "{'ontop', {Type = 'unit-y', ReplaceOnDie = true, ReplaceOnBuild = true}, "
	     " 'addon', {OffsetX = 2, OffsetY = -1, Type = 'unit-x'}}}})");
	const CUnitType &type = *UnitTypeByIdent("unit-tap");
	ASSERT_EQ(2u, type.BuildingRules.size());
	const auto *first = dynamic_cast<const CBuildRestrictionAnd *>(type.BuildingRules[0]);
	const auto *second = dynamic_cast<const CBuildRestrictionAnd *>(type.BuildingRules[1]);
	// dynamic_cast gives null for a rule of another kind, so the test stops here before a null
	// pointer is used.
	ASSERT_TRUE(first && second);
	ASSERT_EQ(1u, first->Rules.size());
	ASSERT_EQ(2u, second->Rules.size());
	const auto *distance = dynamic_cast<const CBuildRestrictionDistance *>(first->Rules[0]);
	const auto *ontop = dynamic_cast<const CBuildRestrictionOnTop *>(second->Rules[0]);
	const auto *addon = dynamic_cast<const CBuildRestrictionAddOn *>(second->Rules[1]);
	ASSERT_TRUE(distance && ontop && addon);
	EXPECT_EQ(3, distance->Distance);
	EXPECT_EQ(DistanceTypeGreaterThan, distance->DistanceType);
	EXPECT_EQ(1, ontop->ReplaceOnDie);
	EXPECT_EQ(2, addon->OffsetX);
	EXPECT_EQ(-1, addon->OffsetY);
	// Type names are resolved by the per-game preparation.
	EXPECT_EQ(nullptr, distance->RestrictType);
	// The rule pointers taken above stay usable across this call, since it fills in their types
	// without rebuilding the rules.
	InitUnitTypes(1);
	EXPECT_EQ(UnitTypeByIdent("unit-x"), distance->RestrictType);
	EXPECT_EQ(UnitTypeByIdent("unit-y"), ontop->Parent);
	EXPECT_EQ(UnitTypeByIdent("unit-x"), addon->Parent);

	// "=" and "==" both compare for equality; a new list replaces the old rules.
	Eval("DefineUnitType('unit-tap', {BuildingRules = {{'distance', {DistanceType = '=='}, "
	     "'distance', {DistanceType = '='}}}})");
	ASSERT_EQ(1u, type.BuildingRules.size());
	// The group is fetched anew because the earlier pointers belong to the replaced rules.
	const auto *group = dynamic_cast<const CBuildRestrictionAnd *>(type.BuildingRules[0]);
	ASSERT_EQ(2u, group->Rules.size());
	for (const CBuildRestriction *rule : group->Rules) {
		EXPECT_EQ(DistanceTypeEqual, dynamic_cast<const CBuildRestrictionDistance *>(rule)->DistanceType);
	}
}

TEST_F(UnitTypeTest, EmptySpellListLeavesNoSpellArray)
{
	Eval("DefineUnitType('unit-a', {CanCastSpell = {}, AutoCastActive = {}})");
	EXPECT_TRUE(UnitTypes[0]->CanCastSpell.empty());
	EXPECT_TRUE(UnitTypes[0]->AutoCastActive.empty());
}

// One row: the table text passed to DefineUnitType and the two values expected once InitUnitTypes
// has run.
struct MaskCase
{
	const char *Definition;
	int MovementMask;
	int FieldFlags;
};

TEST_F(UnitTypeTest, MovementMasksAndFieldFlags)
{
	// The rows differ in what changes the result. CanTransport takes 0x0120 out of the naval mask,
	// HitPoints turns a building's field flag from 0x80 into 0x8000, and ShoreBuilding overrides
	// the naval field flag 0x4000.
	const MaskCase cases[] = {
		{"{Type = 'land'}", 0xD160, 0x1000},
		{"{Type = 'fly'}", 0x2000, 0x2000},
		{"{Type = 'naval', CanTransport = true}", 0xD010, 0x4000},
		{"{Type = 'naval'}", 0xD130, 0x4000},
		{"{Building = true, HitPoints = 400}", 0xD160 | 0x80, 0x8000},
		{"{Building = true}", 0xD160 | 0x80, 0x80},
		{"{Type = 'naval', ShoreBuilding = true, HitPoints = 10}", 0xD090, 0x8000},
	};
	// The types are named unit-0, unit-1 and so on and defined in row order, so UnitTypes[i]
	// belongs to cases[i] in the second loop.
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		Eval("DefineUnitType('unit-" + std::to_string(i) + "', " + cases[i].Definition + ")");
	}
	InitUnitTypes(0);
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		SCOPED_TRACE(cases[i].Definition);
		EXPECT_EQ(cases[i].MovementMask, UnitTypes[i]->MovementMask);
		EXPECT_EQ(cases[i].FieldFlags, UnitTypes[i]->FieldFlags);
	}
}

TEST_F(UnitTypeTest, StatsAreCopiedPerPlayerOnReset)
{
	Eval("DefineUnitType('unit-a', {HitPoints = 30, Armor = {Value = 2, Max = 4, Increase = -1}})");
	// Without the reset the per-player stats stay empty, so code that indexes Variables needs an
	// InitUnitTypes(1) first.
	InitUnitTypes(0);
	EXPECT_TRUE(UnitTypes[0]->Stats[0].Variables.empty());
	InitUnitTypes(1);
	for (const CUnitStats &stats : UnitTypes[0]->Stats) {
		// The size is asserted before the entries are indexed, as an empty array would be read out
		// of bounds.
		ASSERT_EQ(static_cast<size_t>(UnitTypeVariables.Count), stats.Variables.size());
		EXPECT_EQ(30, stats.Variables[VarHitPoints].Max);
		EXPECT_TRUE(stats.Variables[VarHitPoints].Enable);
		EXPECT_EQ(2, stats.Variables[VarArmor].Value);
		EXPECT_EQ(-1, stats.Variables[VarArmor].Increase);
	}
}

TEST_F(UnitTypeTest, StillFrameComesFromTheStillScript)
{
	Eval("DefineAnimations('animations-wait-frame', {Still = {'wait 5', 'frame 3', 'frame 6'}})\n"
	     "DefineAnimations('animations-exact', {Still = {'exact-frame 11'}})\n"
	     "DefineAnimations('animations-no-frame', {Still = {'wait 5'}, Move = {'frame 2'}})\n"
	     "DefineUnitType('unit-a', {Animations = 'animations-wait-frame'})\n"
	     "DefineUnitType('unit-b', {Animations = 'animations-exact'})\n"
	     "DefineUnitType('unit-c', {Animations = 'animations-no-frame'})\n"
	     "DefineUnitType('unit-d', {Animations = 'animations-no-frame', Building = true})\n"
	     "DefineUnitType('unit-e', {})");
	InitUnitTypes(0);
	// The first frame op counts, even after a wait, and 4 is added, which matches half of the
	// default 8 directions: 3 + 4 = 7. The later frame 6 is ignored.
	EXPECT_EQ(7, UnitTypes[0]->StillFrame);
	// exact-frame is taken as it is, with no direction added.
	EXPECT_EQ(11, UnitTypes[1]->StillFrame);
	// No frame op in Still counts as frame 0, giving 0 + 4; the frame 2 of Move is not used. The
	// building below has one direction, and half of that truncates to 0.
	EXPECT_EQ(4, UnitTypes[2]->StillFrame);
	EXPECT_EQ(0, UnitTypes[3]->StillFrame);
	// A type without a set gets an empty one rather than none.
	EXPECT_EQ(4, UnitTypes[4]->StillFrame);
	ASSERT_NE(nullptr, UnitTypes[4]->Animations);
	// The set exists but its Still script is null, so a reader has to check the script as well as
	// the set.
	EXPECT_EQ(nullptr, UnitTypes[4]->Animations->Still);
}

// A frame number counts rows of 5 drawn directions, 8 / 2 + 1, and ~frame stands for the mirrored
// view. Without Flip the sheet has all 8 per row, so the number is converted; with Flip it is kept
// and the mirroring is reported.
TEST_F(UnitTypeTest, SpriteFramesOfTheMirroredScheme)
{
	Eval("DefineUnitType('unit-a', {}) DefineUnitType('unit-f', {Flip = true})");
	const CUnitType &plain = *UnitTypes[0];
	const CUnitType &flip = *UnitTypes[1];
	// It starts as true so that the first check for false proves that the function writes the
	// flag.
	bool mirrored = true;
	// 6 is row 1, column 1 in rows of 5, which is 1 * 8 + 1 = 9 in rows of 8. Its mirror image is
	// direction 8 - 1 = 7, so ~6 gives 8 + 7 = 15.
	EXPECT_EQ(9, UnitTypeSpriteFrame(plain, 6, mirrored));
	EXPECT_FALSE(mirrored);
	EXPECT_EQ(15, UnitTypeSpriteFrame(plain, ~6, mirrored));
	EXPECT_FALSE(mirrored);
	EXPECT_EQ(4, UnitTypeSpriteFrame(plain, 4, mirrored));
	EXPECT_EQ(6, UnitTypeSpriteFrame(flip, 6, mirrored));
	EXPECT_FALSE(mirrored);
	EXPECT_EQ(6, UnitTypeSpriteFrame(flip, ~6, mirrored));
	EXPECT_TRUE(mirrored);
}

TEST_F(UnitTypeTest, CleanUpFreesEverythingAndTheBuiltinsCanBeMadeAgain)
{
	Eval("DefineVariables('Heat') DefineAnimations('a', {Still = {'frame 0'}}) DefineUnitType('unit-a', {})");
	CleanUnitTypes();
	EXPECT_TRUE(UnitTypes.empty());
	EXPECT_TRUE(UnitTypeMap.empty());
	EXPECT_TRUE(AnimationScripts.empty());
	EXPECT_TRUE(UnitAnimationSets.empty());
	// The builtin variables are gone too, so InitBuiltinUnitVariables comes before the next type
	// definition.
	EXPECT_EQ(0, UnitTypeVariables.Count);
	InitBuiltinUnitVariables();
	EXPECT_EQ(BuiltinVariableCount, UnitTypeVariables.Count);
	EXPECT_EQ(-1, UnitVariableIndex("Heat"));
	Eval("DefineUnitType('unit-a', {HitPoints = 5})");
	EXPECT_EQ(0, UnitTypes[0]->Slot);
	// A new type's array has one entry per registered variable, so the removed Heat must not leave
	// an extra one.
	EXPECT_EQ(static_cast<size_t>(BuiltinVariableCount), UnitTypes[0]->Variable.size());
}

} // namespace
