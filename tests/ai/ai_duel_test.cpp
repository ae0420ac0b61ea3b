// The demo's two strategies play the Cinder Duel against each other, fast-forwarding
// without a player: the game ends in a victory within twenty minutes of game time, every
// strategy runs in its player's cycle of each second, a second game from the same start
// goes through the same SyncHash after every cycle, and the game's command log played back
// as a replay ends in the same cycle with the same hash. The demo's single-player maps
// follow the strategy that the game settings' Difficulty names.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/trigger.h"
#include "map/map.h"
#include "game/missile.h"
#include "game/spells.h"
#include "ui/button_action.h"
#include "unit/lua_definitions_fixture.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/graphic_test_screen.h"

namespace {

// The longest game the test waits for: twenty minutes of game time.
constexpr uint32_t CycleLimit = 36000;

std::vector<int> Hashes;

// At the start of each cycle the hash of the cycle before; no frame waits.
void Observe(const char *step)
{
	if (FastForwardCycle < CycleLimit + 10) {
		FastForwardCycle = CycleLimit + 10;
	}
	if (!strcmp(step, "GameCycle")) {
		Hashes.push_back(SyncHash);
		if (GameCycle > CycleLimit) {
			GameRunning = false;
		}
	}
}

struct Ending
{
	int Result = -1;
	uint32_t Cycle = 0;
	int Hash = 0;
	std::string Winner;
	std::vector<int> Hashes;
};

class AiDuelTest : public LuaDefinitionsTest
{
protected:
	void SetUp() override
	{
		LuaDefinitionsTest::SetUp();
		ASSERT_NE(nullptr, graphic_test::OpenScreen(640, 480, 32, false));
		DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
		mkdir((UserDirectory + "logs").c_str(), 0700);
		Eval("DefineDefaultResourceNames('energy', 'magma')");
		for (const char *script : {"variables", "animations", "constructions", "missiles", "units", "icons",
		                           "patches", "fonts", "spells", "ui", "buttons", "ai"}) {
			ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
		}
		// Every strategy call is checked against its player's cycle of the second.
		Eval("StrategyCalls, StrategyOutOfTurn = {}, 0\n"
		     "for _, key in ipairs({'steadyai-steady', 'raiderai-raider', 'opponentai-opponent'}) do\n"
		     "  local strategy = _ai_scripts_[key]\n"
		     "  _ai_scripts_[key] = function()\n"
		     "    local p = AiPlayer()\n"
		     "    if GameCycle % 30 ~= 7 + p then StrategyOutOfTurn = StrategyOutOfTurn + 1 end\n"
		     "    StrategyCalls[p] = (StrategyCalls[p] or 0) + 1\n"
		     "    return strategy()\n"
		     "  end\n"
		     "end");
		Eval("SetGameSpeed(3000)");
		InitSettings();
		GameStepObserver = Observe;
	}

	void TearDown() override
	{
		GameStepObserver = nullptr;
		FastForwardCycle = 0;
		InitSettings();
		// Everything the demo's scripts made, as leaving the editor frees it.
		CleanModules();
		LuaDefinitionsTest::TearDown();
	}

	Ending Finish()
	{
		Ending ending;
		ending.Result = GameResult;
		ending.Cycle = GameCycle;
		ending.Hash = SyncHash;
		ending.Winner = Eval("return tostring(CinderDuelWinner)");
		ending.Hashes.swap(Hashes);
		return ending;
	}

	Ending Duel()
	{
		Hashes.clear();
		StartMap("maps/cinder-duel.smp");
		return Finish();
	}
};

TEST_F(AiDuelTest, TheStrategiesPlayToAVictoryAndTheSameGameComesAgainAndInItsReplay)
{
	const Ending first = Duel();
	ASSERT_EQ(GameVictory, first.Result);
	EXPECT_LT(first.Cycle, CycleLimit);
	EXPECT_TRUE(first.Winner == "0" || first.Winner == "1") << first.Winner;
	EXPECT_EQ("0", Eval("return tostring(StrategyOutOfTurn)"));
	// Once a second each, from the player's cycle of the first second on.
	const int seconds = int(first.Cycle / 30);
	for (int p = 0; p < 2; ++p) {
		const int calls = std::stoi(Eval("return StrategyCalls[" + std::to_string(p) + "]"));
		EXPECT_GE(calls, seconds - 1) << p;
		EXPECT_LE(calls, seconds + 1) << p;
	}
	ASSERT_EQ(first.Cycle, first.Hashes.size());

	const Ending second = Duel();
	EXPECT_EQ(first.Result, second.Result);
	EXPECT_EQ(first.Cycle, second.Cycle);
	EXPECT_EQ(first.Winner, second.Winner);
	ASSERT_EQ(first.Hashes.size(), second.Hashes.size());
	for (size_t i = 0; i < first.Hashes.size(); ++i) {
		ASSERT_EQ(first.Hashes[i], second.Hashes[i]) << "cycle " << i;
	}

	ASSERT_EQ(0, SaveReplay("duel.log"));
	Hashes.clear();
	StartReplay("~logs/duel.log", false);
	const Ending replayed = Finish();
	EXPECT_EQ(first.Result, replayed.Result);
	EXPECT_EQ(first.Cycle, replayed.Cycle);
	EXPECT_EQ(first.Hash, replayed.Hash);
	EXPECT_EQ(first.Winner, replayed.Winner);
	EXPECT_EQ(first.Hashes, replayed.Hashes);
}

TEST_F(AiDuelTest, TheSinglePlayerOpponentFollowsTheStrategyTheDifficultyNames)
{
	struct Case
	{
		int Difficulty;
		const char *Plan;
	};
	const Case cases[] = {
		{-1, "nil"}, // no choice: passive, also after the setting changed
		{std::stoi(Eval("return AiStrategyNumber('ai-raider')")), "raider"},
		{std::stoi(Eval("return AiStrategyNumber('ai-steady')")), "steady"},
	};
	// A change of the setting during a game does not change the opponent of that game.
	Eval("function GameStarting() AddTrigger(function() return GameCycle >= 300 end,"
	     "  function() GameSettings.Difficulty = AiStrategyNumber('ai-steady'); return false end) end");
	for (const Case &c : cases) {
		// The Ember Basin's opponent is player 1; its timer ends the game after a minute.
		Eval("AiPlans = {}");
		GameSettings.Difficulty = c.Difficulty;
		StartMap("maps/ember-basin.smp");
		EXPECT_EQ(GameDraw, GameResult) << c.Plan;
		EXPECT_EQ(c.Plan, Eval("return tostring(AiPlans[1] and AiPlans[1].plan)")) << c.Difficulty;
		Hashes.clear();
	}
}

} // namespace
