#ifndef TESTS_GAME_SAVEGAME_FIXTURE_H
#define TESTS_GAME_SAVEGAME_FIXTURE_H

// The demo game in the test's own process: the start script's definitions (but its sounds:
// the game runs silent here, and sounds decide nothing), the Ember Basin
// map created as a menu would create it, a user folder of the test's own for the save
// games and the command log, and the steps that save the game, end it and load it again.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/savegame.h"
#include "map/map.h"
#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/util.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/graphic_test_screen.h"

class DemoGameTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
		mkdir((UserDirectory + "save").c_str(), 0777);
		mkdir((UserDirectory + "logs").c_str(), 0777);
		graphic_test::OpenScreen(640, 480, 32, false);
		Eval("DefineDefaultResourceNames('energy', 'magma')");
		for (const char *script : {"variables", "animations", "constructions", "missiles", "units", "icons",
		                           "patches", "fonts", "spells", "ui", "buttons", "ai"}) {
			ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
		}
	}

	void TearDown() override
	{
		GameRunning = false;
		GamePaused = false;
		CleanGame();
		// The smoke of the debris is the missile scripts' own graphic.
		Eval("if EmberSmoke then CGraphic:Free(EmberSmoke) end");
		CleanModules();
		// The demo's layout keeps its button styles, whose pictures are in the demo's folder:
		// a later test drawing the screen would look for them in its own.
		UI = CUserInterface();
		InitSettings();
		// Later tests of the program expect no screen (colours in their packed form).
		ScreenSurface = nullptr;
		LuaTest::TearDown();
	}

	// A new game on a demo map, as the menus start one.
	void StartDemo(const char *map = "maps/ember-basin.smp")
	{
		CleanPlayers();
		InitSettings();
		CreateGame(map, &Map);
		GameRunning = true;
	}

	// Ends the running game as the game loop's end and StartMap do.
	void EndGame()
	{
		EndReplayLog();
		GameRunning = false;
		GamePaused = false;
		GodMode = false;
		CleanGame();
	}

	// Loads the save game as StartSavedGame does, without entering the game loop; false
	// when the load failed.
	bool Load(const std::string &name, std::string *error = nullptr)
	{
		SaveGameLoading = true;
		CleanPlayers();
		if (LoadGame(SavePath(name), error) != 0) {
			return false;
		}
		CreateGame("", &Map);
		GameRunning = true;
		return true;
	}

	void RunCycles(int n)
	{
		for (int i = 0; i < n; ++i) {
			RunGameCycle();
		}
	}

	std::string SavePath(const std::string &name) const { return UserDirectory + "save/" + name; }

	// The uncompressed text of a save game.
	std::string SaveText(const std::string &name) const
	{
		std::string text;
		ReadFileToString(SavePath(name) + ".gz", text);
		return text;
	}

	// The text without its date line (the one item that differs between two saves).
	static std::string WithoutDate(std::string text)
	{
		const size_t at = text.find("---  \"date\",");
		if (at != std::string::npos) {
			text.erase(at, text.find('\n', at) - at);
		}
		return text;
	}

	// The first live unit of the type owned by the player.
	static CUnit *UnitOf(const char *ident, int player, int skip = 0)
	{
		for (int i = 0; i < NumUnits; ++i) {
			CUnit *u = Units[i];
			if (u->Type->Ident == ident && u->Player->Index == player && !u->Destroyed &&
			    u->CurrentAction() != UnitActionDie && skip-- == 0) {
				return u;
			}
		}
		return nullptr;
	}
};

#endif
