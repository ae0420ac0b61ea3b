// The game's own definition scripts load without errors, in the order the start script
// loads them, and every name they refer to is defined.

#include "support/test_support.h"
#include "unit/animation.h"
#include "unit/lua_definitions_fixture.h"

namespace {

using DemoDataTest = LuaDefinitionsTest;

const char *const DefinitionScripts[] = {
	"scripts/variables.lua",
	"scripts/animations.lua",
	"scripts/constructions.lua",
	"scripts/units.lua",
};

TEST_F(DemoDataTest, DefinitionScriptsLoadAndReferToDefinedNames)
{
	const std::string dataDir = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	DataPath = dataDir;
	for (const char *script : DefinitionScripts) {
		const std::string path = dataDir + "/" + script;
		const std::string code = testing_support::ReadFile(path);
		ASSERT_FALSE(code.empty()) << path;
		ASSERT_EQ(0, luaL_loadbuffer(Lua, code.data(), code.size(), script)) << lua_tostring(Lua, -1);
		ASSERT_EQ(0, lua_pcall(Lua, 0, 0, 0)) << script << ": " << lua_tostring(Lua, -1);
	}

	const char *const idents[] = {"unit-cinderhand", "unit-ashguard", "unit-emberlancer", "unit-shardseer",
	                              "unit-brine-skiff", "unit-kiln-hall", "unit-sun-vane", "unit-magma-tap",
	                              "unit-magma-vent"};
	ASSERT_EQ(9u, UnitTypes.size());
	for (const char *ident : idents) {
		SCOPED_TRACE(ident);
		const CUnitType *type = UnitTypeByIdent(ident);
		ASSERT_NE(nullptr, type);
		EXPECT_NE(nullptr, type->Animations) << "animations named but not defined";
		EXPECT_FALSE(type->File.empty());
		EXPECT_FALSE(type->Icon.Name.empty());
		if (type->Building && !type->Neutral) {
			EXPECT_NE(nullptr, type->Construction) << "construction named but not defined";
		}
	}
	EXPECT_EQ(3u, UnitTypeVariables.Decorations.size());
	EXPECT_EQ(1u, Constructions.size());

	InitUnitTypes(1);
	const CUnitType &tap = *UnitTypeByIdent("unit-magma-tap");
	ASSERT_EQ(1u, tap.BuildingRules.size());
	const auto *group = dynamic_cast<const CBuildRestrictionAnd *>(tap.BuildingRules[0]);
	ASSERT_TRUE(group && group->Rules.size() == 1);
	const auto *ontop = dynamic_cast<const CBuildRestrictionOnTop *>(group->Rules[0]);
	ASSERT_NE(nullptr, ontop);
	EXPECT_EQ(UnitTypeByIdent("unit-magma-vent"), ontop->Parent);

	// Each resource has a producer, the hall stores both, the vent holds magma.
	EXPECT_GT(UnitTypeByIdent("unit-sun-vane")->ProductionRate[EnergyCost], 0);
	EXPECT_GT(tap.ProductionRate[MagmaCost], 0);
	EXPECT_GT(UnitTypeByIdent("unit-kiln-hall")->StorageCapacity[MagmaCost], 0);
	EXPECT_TRUE(UnitTypeByIdent("unit-magma-vent")->CanHarvestFrom);
	EXPECT_TRUE(UnitTypeByIdent("unit-cinderhand")->Harvester);
	EXPECT_EQ(BuiltinVariableCount, UnitVariableIndex("Heat"));

	// The skiff carries land units across water; every player may have every kind.
	const CUnitType &skiff = *UnitTypeByIdent("unit-brine-skiff");
	EXPECT_TRUE(skiff.CanTransport);
	EXPECT_EQ(4, skiff.MaxOnBoard);
	EXPECT_EQ(UnitTypeNaval, skiff.UnitType);
	for (const char *ident : idents) {
		EXPECT_LT(0, Players[1].Allow[UnitTypeByIdent(ident)->Slot]) << ident;
	}
	EXPECT_EQ(200, Players[0].UnitLimit);
	EXPECT_EQ(200, Players[0].BuildingLimit);
	// The slots keep limits and allowances between games: the next test starts from none.
	for (CPlayer &player : Players) {
		player.UnitLimit = player.BuildingLimit = player.TotalUnitLimit = 0;
		for (int &allow : player.Allow) {
			allow = 0;
		}
	}
}

// The start script's lines that load the definitions, run by the game program itself.
TEST(DemoDataProgram, TheStartScriptLoadsTheDefinitions)
{
	testing_support::GameFolders game;
	const std::string dataDir = std::string(TARVENOTH_SOURCE_DIR) + "/Data/";
	std::string mainScript;
	for (const char *script : DefinitionScripts) {
		game.data(script, testing_support::ReadFile(dataDir + script));
		mainScript += std::string("Load(\"") + script + "\")\n";
	}
	mainScript += "print(UnitTypes['unit-ashguard'].Name, UnitTypes['unit-kiln-hall'].EnergyValue)\n";
	game.data("scripts/main.lua", mainScript);
	game.data("scripts/guichan.lua", "-- nothing to show\n");
	const testing_support::RunResult r = game.run();
	EXPECT_EQ(0, r.status) << r.err;
	EXPECT_EQ("Ashguard\t300\n", r.out) << r.err;
}

} // namespace
