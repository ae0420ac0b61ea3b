// Creating a game on the demo map: the steps in their order, the presets of the settings
// and the state a new game starts from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/trigger.h"
#include "map/map.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "unit/cache_world_fixture.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/graphic_test_screen.h"

namespace {

std::vector<std::string> Steps;

class GameCreateTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		graphic_test::OpenScreen(640, 480, 32, false);
		DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
		for (const char *script : {"variables", "animations", "constructions", "units", "icons", "patches",
		                           "fonts", "ui", "ai"}) {
			ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
		}
		CleanUnits();
		InitUnits();
		Map.Clean();
		Map.Info.Clear();
		CleanPlayers();
		InitSettings();
		Steps.clear();
		GameStepObserver = [](const char *step) { Steps.push_back(step); };
	}
	void TearDown() override
	{
		GameStepObserver = nullptr;
		CleanGame();
		InitSettings();
		// Later tests of the program expect no screen (colours in their packed form).
		ScreenSurface = nullptr;
		CacheWorldTest::TearDown();
	}
};

TEST_F(GameCreateTest, StepsRunInTheirOrder)
{
	GameCycle = 77;
	SyncHash = 5;
	GameResult = GameVictory;
	CreateGame("maps/ember-basin.smp", &Map);
	const std::vector<std::string> expected = {
		"InitVisionTable", "InitPlayers", "LuaLoadFile", "CreatePlayer", "InitUnitTypes",
		"CMap::Create", "LoadTarvenothMap", "ApplyGameTypePresets", "SetPlayersPalette",
		"InitIcons", "LoadIcons", "LoadCursors", "InitMissileTypes", "LoadMissileSprites",
		"InitConstructions", "LoadConstructions", "LoadUnitTypes", "LoadDecorations",
		"InitSelections", "InitUserInterface", "CUserInterface::Load", "CMap::Init",
		"CMinimap::Create", "LoadUnitSounds", "MapUnitSounds", "InitSpells", "InitGroups",
		"PlayersInitAi", "InitButtons", "InitTriggers", "SetDefaultTextColors",
		"CViewport::Center", "InitPathfinder", "LogCommand", "ClearScreen",
	};
	EXPECT_EQ(expected, Steps);
	EXPECT_STREQ("maps/ember-basin.smp", CurrentMapPath);
	EXPECT_EQ(0u, GameCycle);
	EXPECT_EQ(0, SyncHash);
	EXPECT_EQ(GameNoResult, GameResult);
	EXPECT_EQ(32, Map.Info.MapWidth);
	EXPECT_EQ(31, NumUnits);
	// Every unit shows its owner's colours.
	for (int i = 0; i < NumUnits; ++i) {
		EXPECT_EQ(&Units[i]->Player->UnitColors, Units[i]->Colors) << i;
	}
}

TEST_F(GameCreateTest, ASaveGameBeingLoadedOnlyOpensTheCommandLog)
{
	SaveGameLoading = true;
	GameCycle = 300;
	CreateGame("maps/ember-basin.smp", &Map);
	EXPECT_EQ(std::vector<std::string>{"LogCommand"}, Steps);
	EXPECT_FALSE(SaveGameLoading);
	EXPECT_EQ(300u, GameCycle);
}

TEST_F(GameCreateTest, PresetTypesReplaceTheMapsAndTheGameTypeSetsDiplomacy)
{
	// The map leaves slot 2 empty; the settings make it a computer, and man against machine
	// then allies it with the map's computer player 1 against the person player 0.
	GameSettings.Presets[2].Type = PlayerComputer;
	GameSettings.GameType = SettingsGameTypeManVsMachine;
	CreateGame("maps/ember-basin.smp", &Map);
	EXPECT_EQ(PlayerNobody, Map.Info.PlayerType[2]);
	EXPECT_EQ(PlayerComputer, Players[2].Type);
	EXPECT_TRUE(Players[1].IsAllied(Players[2]));
	EXPECT_TRUE(Players[2].IsAllied(Players[1]));
	EXPECT_TRUE(Players[0].IsEnemy(Players[2]));
	EXPECT_TRUE(Players[2].IsEnemy(Players[0]));
	EXPECT_FALSE(Players[0].IsAllied(Players[1]));
}

} // namespace
