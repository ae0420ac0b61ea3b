// Triggers: their turn taking, the game timer, the end of a game and the triggers section of
// saved games.

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/trigger.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "unit/cache_world_fixture.h"

using testing_support::ReadFile;

namespace {

// Drives the trigger and timer functions directly, with script snippets run through Eval, and
// checks the results in script globals, engine variables and saved text. The tests share
// process-wide state: the _triggers_ table, CurrentTrigger, GameTimer, GameCycle and the running,
// paused and result flags. SetUp therefore puts these at a known start and TearDown clears the
// triggers and flags again. The table is flat, with a condition and its action side by side, so
// trigger positions advance in steps of two: 0, 2, 4.
class TriggerTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		CleanTriggers();
		GameCycle = 0;
		GamePaused = false;
		GameRunning = true;
		GameResult = GameNoResult;
	}
	void TearDown() override
	{
		// Cleanup mirrors SetUp: the triggers go while the base fixture is still up, and its
		// TearDown runs last.
		CleanTriggers();
		GameRunning = false;
		GamePaused = false;
		GameCycle = 0;
		CacheWorldTest::TearDown();
	}

	// Returns just the section that SaveTriggers writes, so a test can compare it as text or run
	// it as a script. The file is closed before it is read back.
	std::string Saved()
	{
		const std::string path = data / "triggers.lua";
		CFile file;
		EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
		SaveTriggers(file);
		file.close();
		return ReadFile(path);
	}
};

// Three triggers that record each test of their condition in the global "log".
const char *const ThreeTriggers =
	"log = ''\n"
	"for i = 1, 3 do\n"
	"  AddTrigger(function() log = log .. i; return fire == i end,\n"
	"             function() log = log .. '!'; return keep end)\n"
	"end\n";

TEST_F(TriggerTest, OneLiveTriggerIsTestedPerStepInTurn)
{
	// Neither fire nor keep is set by the snippet itself, so no condition holds until a test
	// assigns fire.
	Eval(ThreeTriggers);
	for (int i = 0; i < 4; ++i) {
		TriggersEachCycle();
	}
	// Each step tests one trigger and moves on; the fourth step wraps round to trigger 1 and
	// leaves trigger 2 next.
	EXPECT_EQ("1231", Eval("return log"));

	// Trigger 2 fires and, its last action returning nothing true, is spent: it is skipped.
	Eval("log = ''; fire = 2");
	for (int i = 0; i < 5; ++i) {
		TriggersEachCycle();
	}
	// Five steps give 2 with its action, then 3, 1, 3, 1: passing over the spent trigger costs no
	// step of its own.
	EXPECT_EQ("2!3131", Eval("return log"));
	// Trigger 2 occupies Lua entries 3 and 4. Both become -1 instead of being removed, which keeps
	// the positions of the later triggers unchanged.
	EXPECT_EQ("-1 -1", Eval("return _triggers_[3] .. ' ' .. _triggers_[4]"));
	// The last step tested trigger 1, so the saved position is 2, the zero-based place of trigger
	// 2's condition, even though that trigger is spent.
	EXPECT_EQ("SetActiveTriggers(true, false, true)\nSetTrigger(2)\n", Saved());
}

TEST_F(TriggerTest, TriggerWhoseLastActionAnswersTrueStaysLive)
{
	// The action is a list here. Its first function returns false and the second still runs; only
	// the last answer decides whether the trigger survives.
	Eval("log = ''; fire = 1; keep = true\n"
	     "AddTrigger(function() log = log .. 'c'; return fire == 1 end,\n"
	     "           {function() log = log .. 'a'; return false end, function() log = log .. 'b'; return keep end})");
	TriggersEachCycle();
	TriggersEachCycle();
	Eval("keep = false");
	TriggersEachCycle();
	TriggersEachCycle();
	// Three rounds from four steps: the third still runs the actions but gets false from the last
	// one, which spends the trigger, so the fourth step finds nothing to test.
	EXPECT_EQ("cabcabcab", Eval("return log"));
}

TEST_F(TriggerTest, PausedGameTestsNothingButStillWrapsThePosition)
{
	Eval(ThreeTriggers);
	// Three triggers fill positions 0 to 5, so 6 is just past the end, where a position rests
	// after the last trigger was tested.
	SetTrigger(6);
	GamePaused = true;
	TriggersEachCycle();
	EXPECT_EQ(0, CurrentTrigger);
	EXPECT_EQ("", Eval("return log"));
	GamePaused = false;
	Eval("SetTrigger(4)");
	TriggersEachCycle();
	EXPECT_EQ("3", Eval("return log"));
	// A position from a script that names no condition entry starts over.
	SetTrigger(3);
	TriggersEachCycle();
	EXPECT_EQ("31", Eval("return log"));
}

TEST_F(TriggerTest, AddTriggerChecksItsArgumentsAndCreatesTheTable)
{
	testing::internal::CaptureStdout();
	Eval("AddTrigger(function() end, function() end)");
	// The message appears because SetUp left no table; the first AddTrigger creates it and reports
	// so.
	EXPECT_EQ("Trigger not set, defining trigger\n", testing::internal::GetCapturedStdout());
	// The bad calls cover a missing action, a condition that is not a function, an action that is
	// neither function nor table, and a surplus third argument.
	for (const char *bad : {"AddTrigger(function() end)", "AddTrigger(1, function() end)",
	                        "AddTrigger(function() end, 'x')", "AddTrigger(function() end, {}, 1)"}) {
		EXPECT_EQ("incorrect argument", Fail(bad)) << bad;
	}
}

TEST_F(TriggerTest, SavedSpentTriggersComeBackSpentInTheirPlaces)
{
	// Trigger 1 fires on the first step and is spent, as keep is not set, which leaves position 2
	// to be saved.
	Eval(ThreeTriggers + std::string("fire = 1"));
	TriggersEachCycle();
	ActionSetTimer(900, true);
	ActionStartTimer();
	const std::string text = Saved();
	EXPECT_EQ("SetActiveTriggers(false, true, true)\nSetTrigger(2)\n"
	          "ActionSetTimer(900, true)\nActionStartTimer()\n",
	          text);

	CleanTriggers();
	// The saved text runs before the triggers are added again. The flags from SetActiveTriggers
	// must wait and be applied as AddTrigger is called, the first call meeting false and storing
	// -1.
	Eval(text);
	Eval(ThreeTriggers + std::string("fire = 0"));
	EXPECT_EQ("-1 function function", Eval("return _triggers_[1] .. ' ' .. type(_triggers_[3]) .. ' ' .. type(_triggers_[5])"));
	EXPECT_EQ(2, CurrentTrigger);
	EXPECT_TRUE(GameTimer.Running);
	EXPECT_EQ(900, GetTimer());
	TriggersEachCycle();
	TriggersEachCycle();
	// The restored position carries on at trigger 2, then 3; the snippet emptied the log, so only
	// these two tests show.
	EXPECT_EQ("23", Eval("return log"));
}

TEST_F(TriggerTest, InitTriggersAsksTheScriptsOnlyWhenNoTriggersExist)
{
	InitTriggers(); // no trigger function defined: nothing to add
	EXPECT_EQ("nil", Eval("return tostring(_triggers_)"));
	Eval("calls = 0; function SinglePlayerTriggers() calls = calls + 1; AddTrigger(function() end, function() end) end");
	// The first call finds no table and runs SinglePlayerTriggers, which creates one; the second
	// sees the table and leaves the scripts alone, so calls stays at 1.
	InitTriggers();
	InitTriggers();
	EXPECT_EQ("1", Eval("return calls"));
	CleanTriggers();
	EXPECT_EQ("nil", Eval("return tostring(_triggers_)"));
}

// The timer advances in UpdateGameTimer, once per cycle, as the game loop calls it.
TEST_F(TriggerTest, TimerCountsOnlyTheCyclesWhileItRuns)
{
	// SetAt, StartAt and ReadAt are game cycles; Cycles is the value given to the timer and
	// Expected its reading after the update at ReadAt.
	struct Case
	{
		int SetAt, StartAt, Cycles;
		bool Increasing;
		int ReadAt, Expected;
	};
	const Case cases[] = {
		{0, 0, 100, false, 99, 1},
		{0, 0, 100, false, 100, 0},
		{0, 0, 100, false, 250, 0},    // stays at 0
		{0, 50, 0, true, 80, 30},      // the 50 cycles before the start do not count
		{0, 50, 100, false, 120, 30},
		{10, 10, 5, true, 40, 35},
	};
	for (const Case &c : cases) {
		CleanTriggers();
		// CleanTriggers resets the timer too; without that, a case would begin with the reading of
		// the one before.
		EXPECT_EQ(0, GetTimer());
		for (GameCycle = 0; GameCycle <= static_cast<uint32_t>(c.ReadAt); ++GameCycle) {
			// Within a cycle the order is set, start, update. In the last case the timer is set to
			// 5 and started at cycle 10, and the update at cycle 40 gives 5 + 30 = 35.
			if (GameCycle == static_cast<uint32_t>(c.SetAt)) {
				ActionSetTimer(c.Cycles, c.Increasing);
			}
			if (GameCycle == static_cast<uint32_t>(c.StartAt)) {
				ActionStartTimer();
			}
			UpdateGameTimer();
		}
		EXPECT_EQ(c.Expected, GetTimer()) << c.SetAt << " " << c.StartAt << " " << c.ReadAt;
	}

	// Stopped and started again: the pause is not counted.
	CleanTriggers();
	GameCycle = 0;
	ActionSetTimer(0, true);
	ActionStartTimer();
	GameCycle = 10;
	UpdateGameTimer();
	// The update at cycle 10 has already counted 10. The restart at 100 must count from there, not
	// from the last update before the stop, so 105 adds 5 and the total is 15.
	ActionStopTimer();
	GameCycle = 100;
	UpdateGameTimer();
	ActionStartTimer();
	GameCycle = 105;
	UpdateGameTimer();
	EXPECT_EQ(15, GetTimer());
	EXPECT_EQ("15", Eval("return GetTimer()"));
	Eval("ActionSetTimer(50)");
	EXPECT_FALSE(GameTimer.Increasing) << "counts down unless told otherwise";
	EXPECT_EQ(50, GetTimer());
}

TEST_F(TriggerTest, GameEndActionsSetTheResultAndStopTheLoop)
{
	EXPECT_EQ("0 1 2 3 4 5", Eval("return GameNoResult .. ' ' .. GameVictory .. ' ' .. GameDefeat .. ' ' .. "
	                              "GameDraw .. ' ' .. GameQuitToMenu .. ' ' .. GameRestart"));
	const std::pair<const char *, int> cases[] = {
		{"ActionVictory()", GameVictory}, {"ActionDefeat()", GameDefeat},
		{"ActionDraw()", GameDraw}, {"StopGame(GameRestart)", GameRestart},
	};
	for (const auto &c : cases) {
		// Each ending clears GameRunning and sets GamePaused, so all three values are put back
		// before the next case; otherwise a case could pass on what the previous one left.
		GameRunning = true;
		GamePaused = false;
		GameResult = GameNoResult;
		Eval(c.first);
		EXPECT_EQ(c.second, GameResult) << c.first;
		EXPECT_FALSE(GameRunning) << c.first;
		EXPECT_TRUE(GamePaused) << c.first;
		// The script variable GameResult must follow the engine's value, since scripts read it
		// after the game.
		EXPECT_EQ(std::to_string(c.second), Eval("return GameResult"));
	}

	// Ended from a trigger step.
	GameRunning = true;
	GamePaused = false;
	Eval("tests = 0; AddTrigger(function() tests = tests + 1; return tests >= 4 end, ActionDefeat)");
	int steps = 0;
	// The only trigger is tested in cycles 0 to 3 and its fourth test fires ActionDefeat, which
	// ends the loop after 4 steps. The limit of 10 cycles keeps a failure from looping forever.
	for (GameCycle = 0; GameRunning && GameCycle < 10; ++GameCycle) {
		UpdateGameTimer();
		TriggersEachCycle();
		++steps;
	}
	EXPECT_EQ(GameDefeat, GameResult);
	EXPECT_EQ(4, steps);
}

TEST_F(TriggerTest, OpponentsAreAtWarEitherWayAndStillOwnUnits)
{
	CUnitType &soldier = Type("unit-soldier");
	Ready();
	EXPECT_EQ(0, GetNumOpponents(0));
	Make(soldier, 1, 3, 3);
	EXPECT_EQ(1, GetNumOpponents(0));
	// War declared by one side only counts for both.
	Players[0].Enemy = 0;
	EXPECT_EQ(1, GetNumOpponents(0));
	EXPECT_EQ(0, GetNumOpponents(1)) << "player 0 has no units";
	Make(soldier, 0, 5, 5);
	EXPECT_EQ(1, GetNumOpponents(1));
	Players[1].Enemy = 0;
	EXPECT_EQ("0", Eval("return GetNumOpponents(0)"));
	// Indices on either side of the player range give 0 instead of an error.
	EXPECT_EQ(0, GetNumOpponents(-1));
	EXPECT_EQ(0, GetNumOpponents(PlayerMax));
}

TEST_F(TriggerTest, PlayerAndFilterArgumentsOfTheCountingFunctions)
{
	Type("unit-soldier");
	Ready();
	// The range ends at 9, which is accepted below, while 10 is refused. Numbers are converted
	// before the message is built: NaN is refused but reported as 0, and 1e300 is reported as the
	// largest int. An unknown filter word is taken for a unit type name, hence the CclGetUnitType
	// message.
	const ErrorCase cases[] = {
		{"IfNearUnit(10, '>=', 1, 'any', 'unit-soldier')", "bad player: 10"},
		{"IfNearUnit(-2, '>=', 1, 'any', 'unit-soldier')", "bad player: -2"},
		{"IfNearUnit(0/0, '>=', 1, 'any', 'unit-soldier')", "bad player: 0"},
		{"IfNearUnit(1e300, '>=', 1, 'any', 'unit-soldier')", "bad player: 2147483647"},
		{"IfNearUnit('me', '>=', 1, 'any', 'unit-soldier')", "bad player: me"},
		{"IfNearUnit(9, '>>', 1, 'any', 'unit-soldier')", "Illegal comparison operation in if-near-unit: >>"},
		{"IfRescuedNearUnit(9, '=<', 1, 'any', 'unit-soldier')",
		 "Illegal comparison operation in if-rescued-near-unit: =<"},
		{"IfNearUnit(9, '>=', 1, 'nothing', 'unit-soldier')", "CclGetUnitType: not a unit-type"},
		{"IfNearUnit(9, '>=', 1, 'any')", "incorrect argument"},
		{"GetNumUnitsAt(-1, 'any', {0, 0})", "incorrect argument"},
		{"GetNumUnitsAt(-1, 'any', {0, 0}, {1, 2, 3})", "incorrect argument"},
		{"GetNumUnitsAt(-1, 'any', {0, 0}, {1, 'x'})", "incorrect argument"},
	};
	for (const ErrorCase &c : cases) {
		EXPECT_EQ(c.Message, Fail(c.Statements)) << c;
	}
	for (const char *good : {"IfNearUnit(9, '>=', 1, 'any', 'unit-soldier')",
	                         "IfNearUnit('any', '=', 1, 'all', 'unit-soldier')",
	                         "IfNearUnit('this', '==', 1, 'units', 'unit-soldier')"}) {
		EXPECT_EQ("<no error>", Fail(good)) << good;
	}
}

TEST_F(TriggerTest, NearUnitCountsNeverIncludeTheUnitItself)
{
	CUnitType &soldier = Type("unit-soldier");
	CUnitType &hall = Type("unit-hall", 2, 2);
	hall.Building = true;
	Ready();
	Make(soldier, 0, 10, 10);
	Make(hall, 1, 20, 20);
	const char *alone[] = {
		"return IfNearUnit('any', '>=', 1, 'any', 'unit-soldier')",
		"return IfNearUnit('any', '>=', 1, 'unit-soldier', 'unit-soldier')",
		"return IfNearUnit('any', '>=', 1, 'units', 'unit-soldier')",
		"return IfNearUnit(1, '>=', 1, 'buildings', 'unit-hall')",
	};
	for (const char *code : alone) {
		// The snippets start with return, so each is wrapped in a function whose boolean result
		// tostring can turn into text.
		EXPECT_EQ("false", Eval(std::string("return tostring((function() ") + code + " end)())")) << code;
	}
	EXPECT_EQ("true", Eval("return tostring(IfNearUnit('any', '=', 0, 'any', 'unit-soldier'))"));

	Make(soldier, 1, 11, 11);
	// The hall covers columns and rows 20 to 21, so a soldier at 22,21 stands directly beside its
	// right edge.
	Make(soldier, 0, 22, 21);
	EXPECT_EQ("true", Eval("return tostring(IfNearUnit(1, '>=', 1, 'unit-soldier', 'unit-soldier'))"));
	EXPECT_EQ("true", Eval("return tostring(IfNearUnit(0, '=', 1, 'units', 'unit-hall'))"));
	// Just one unit, the soldier, is near the hall; counting the hall as its own neighbour would
	// make two and the answer true.
	EXPECT_EQ("false", Eval("return tostring(IfNearUnit('any', '>', 1, 'any', 'unit-hall'))"));
	EXPECT_EQ("false", Eval("return tostring(IfRescuedNearUnit('any', '>=', 1, 'any', 'unit-hall'))"));
	EXPECT_EQ("false", Eval("return tostring(IfNearUnit('any', '>=', 1, 'all', 'unit-hall'))"));
}

TEST_F(TriggerTest, UnitsAtCountsTheRectangleByOwnerAndFilter)
{
	CUnitType &soldier = Type("unit-soldier");
	CUnitType &hall = Type("unit-hall", 2, 2);
	hall.Building = true;
	Ready();
	Make(soldier, 0, 2, 2);
	Make(soldier, 1, 4, 4);
	CUnit &site = Make(hall, 0, 6, 2);
	// Both corners belong to the rectangle: the soldiers at 2,2 and 4,4 lie on its border, and the
	// hall is counted through its column 6 although it reaches to column 7.
	EXPECT_EQ("3", Eval("return GetNumUnitsAt(-1, 'any', {2, 2}, {6, 4})"));
	EXPECT_EQ("2", Eval("return GetNumUnitsAt(0, 'any', {0, 0}, {10, 10})"));
	EXPECT_EQ("1", Eval("return GetNumUnitsAt(-1, 'buildings', {0, 0}, {10, 10})"));
	EXPECT_EQ("2", Eval("return GetNumUnitsAt(-1, 'units', {0, 0}, {10, 10})"));
	// The filter word all is no synonym for any: it counts none of the three units here.
	EXPECT_EQ("0", Eval("return GetNumUnitsAt(-1, 'all', {0, 0}, {10, 10})"));
	EXPECT_EQ("1", Eval("return GetNumUnitsAt(-1, 'unit-soldier', {0, 0}, {2, 2})"));
	// A building under construction is not yet one of its type, but still a building.
	site.Constructed = 1;
	EXPECT_EQ("0", Eval("return GetNumUnitsAt(-1, 'unit-hall', {0, 0}, {10, 10})"));
	EXPECT_EQ("1", Eval("return GetNumUnitsAt(-1, 'buildings', {0, 0}, {10, 10})"));
	site.Constructed = 0;
}

} // namespace
