// The computer players' script functions: their argument errors, the AI types and the
// choice of a player's type, the wanted totals, sleeping, forces and their equivalences,
// and the helper tables made from the command buttons.

#include <gtest/gtest.h>

#include <string>

#include "ai/ai_fixture.h"
#include "game/game.h"
#include "unit/lua_definitions_fixture.h"

namespace {

// Calls the strategy functions from Lua, as a strategy would, and checks both their answers and
// what they leave in the computer player's state and in the tables of types, helpers and
// equivalences. The functions work on CurrentAi and refuse when it is null, so a computer player
// must be current before a test calls them. DefineAi and DefineAiHelper change tables shared by
// all players, and AiInit then picks a player's type from what has been defined. Answers come back
// from Eval as text, which is why booleans pass through tostring and are compared with "true" and
// "false".
class AiScriptTest : public AiWorldTest
{
};

class AiScriptErrors : public AiScriptTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(AiScriptErrors, RaiseTheirMessage)
{
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
}

// Force 10 is refused here although a save holds forces up to 29. An unknown unit type also has
// two wordings: DefineAiHelper names the type, while AiNeed, AiSet and AiWait give a fixed text.
INSTANTIATE_TEST_SUITE_P(Cases, AiScriptErrors, ::testing::Values(
	ErrorCase{"DefineAiHelper(5)", "incorrect argument"},
	ErrorCase{"DefineAiHelper({'unit-grunt'})", "unknown tag: unit-grunt"},
	ErrorCase{"DefineAiHelper({'unit-equiv', 'unit-grunt', 'unit-nothing'})", "unknown unittype: unit-nothing"},
	ErrorCase{"DefineAiHelper({'unit-equiv', 'unit-nothing', 'unit-grunt'})", "unknown unittype: unit-nothing"},
	ErrorCase{"DefineAi('a', 'b')", "incorrect argument"},
	ErrorCase{"DefineAi('a', 'b', 'c')", "incorrect argument"},
	ErrorCase{"AiDebug(1)", "incorrect argument"},
	ErrorCase{"AiNeed()", "incorrect argument"},
	ErrorCase{"AiNeed('unit-nothing')", "CclGetUnitType: not a unit-type"},
	ErrorCase{"AiSet('unit-grunt')", "incorrect argument"},
	ErrorCase{"AiSet('unit-nothing', 2)", "CclGetUnitType: not a unit-type"},
	ErrorCase{"AiSet('unit-grunt', 'two')", "incorrect argument"},
	ErrorCase{"AiWait('unit-nothing')", "CclGetUnitType: not a unit-type"},
	ErrorCase{"AiForce(0)", "incorrect argument"},
	ErrorCase{"AiForce(0, 'unit-grunt')", "incorrect argument"},
	ErrorCase{"AiForce(10, {})", "Force out of range: 10"},
	ErrorCase{"AiForce(-1, {})", "Force out of range: -1"},
	ErrorCase{"AiForceRole(0)", "incorrect argument"},
	ErrorCase{"AiForceRole(10, 'attack')", "Force 10 out of range"},
	ErrorCase{"AiForceRole(0, 'flee')", "Unknown force role 'flee'"},
	ErrorCase{"AiCheckForce(10)", "Force out of range: 10"},
	ErrorCase{"AiCheckForce('one')", "incorrect argument"},
	ErrorCase{"AiWaitForce(10)", "Force out of range: 10"},
	ErrorCase{"AiAttackWithForce(10)", "Force out of range: 10"},
	ErrorCase{"AiAttackWithForce()", "incorrect argument"},
	ErrorCase{"AiSleep()", "incorrect argument"},
	ErrorCase{"AiSleep('long')", "incorrect argument"},
	ErrorCase{"AiPlayer(1)", "incorrect argument"}));

TEST_F(AiScriptTest, AnArgumentErrorNamesTheScriptModuleFirst)
{
	// The place of the error is printed on standard output and is not part of what ErrorOf
	// returns, so the capture has to start before the call.
	testing::internal::CaptureStdout();
	ErrorOf("AiCheckForce(12)");
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, out.find("ai/script_ai.cpp:")) << out;
	EXPECT_NE(std::string::npos, out.find(": Force out of range: 12")) << out;
}

TEST_F(AiScriptTest, WithoutARunningComputerPlayerTheStrategyFunctionsRefuse)
{
	// The arguments below are valid ones, so the missing computer player is the only reason left
	// for an error.
	CurrentAi = nullptr;
	for (const char *call : {"AiNeed('unit-grunt')", "AiSleep(5)", "AiPlayer()", "AiForce(0, {})"}) {
		EXPECT_EQ("No computer player is running", ErrorOf(call)) << call;
	}
}

TEST_F(AiScriptTest, APlayerGetsTheNewestTypeOfItsClassOrTheNewestOfAll)
{
	Eval("DefineAi('old', 'ai-war', function() end)"
	     "DefineAi('new', 'ai-war', function() end)"
	     "DefineAi('last', 'ai-peace', function() end)");
	// The fixture's own type and the three defined here. A new type goes to the front of the list,
	// so index 0 is the last one defined.
	ASSERT_EQ(4u, AiTypes.size());
	EXPECT_EQ("last", AiTypes[0]->Name);
	// The script key is the type's name followed directly by its class, "last" + "ai-peace", and
	// the strategy function is stored in _ai_scripts_ under such a key.
	EXPECT_EQ("lastai-peace", AiTypes[0]->Script);
	EXPECT_EQ("function", Eval("return type(_ai_scripts_['newai-war'])"));

	CreatePlayer(PlayerComputer);
	CPlayer &war = Players[2];
	war.AiName = "ai-war";
	AiInit(war);
	// Both "old" and "new" have the class ai-war. The newer one wins, although "last" is newer
	// still but of another class.
	EXPECT_EQ("new", war.Ai->AiType->Name);
	EXPECT_EQ("newai-war", war.Ai->Script);

	CreatePlayer(PlayerComputer);
	CPlayer &any = Players[3];
	// An empty class name matches any type, so the newest of all is taken.
	any.AiName = "";
	AiInit(any);
	EXPECT_EQ("last", any.Ai->AiType->Name);
}

TEST_F(AiScriptTest, TheStrategyRunsOnceASecondForItsOwnPlayerOnly)
{
	// The strategy notes its player and the cycle of each run in a Lua table, so a run for the
	// wrong player or one run too many changes the joined text.
	Eval("ran = {} DefineAi('recorder', 'ai-recorder', function()"
	     "  table.insert(ran, AiPlayer() .. '@' .. GameCycle) AiNeed('unit-grunt') end)");
	CreatePlayer(PlayerComputer);
	Players[2].AiName = "ai-recorder";
	AiInit(Players[2]);
	GameCycle = 37;
	PlayersEachSecond(0); // a person
	PlayersEachSecond(1); // the strategy that does nothing
	PlayersEachSecond(2);
	// With the computer player switched off the second call must not run the strategy. Otherwise
	// the text would read "2@37 2@37".
	Players[2].AiEnabled = 0;
	PlayersEachSecond(2);
	EXPECT_EQ("2@37", Eval("return table.concat(ran, ' ')"));
	// After the strategy the wanted grunt became a request.
	ASSERT_EQ(1u, Players[2].Ai->UnitTypeBuilt.size());
	EXPECT_EQ(&Type("unit-grunt"), Players[2].Ai->UnitTypeBuilt[0].Type);

	// Every cycle makes the player's computer player current.
	CurrentAi = nullptr;
	Players[2].AiEnabled = 1;
	PlayersEachCycle();
	EXPECT_EQ(Players[2].Ai, CurrentAi);
}

using AiScriptDeathTest = AiScriptTest;

// EXPECT_EXIT runs its statement in a child process, so the exit does not end the test program.
// The script names are therefore set beforehand, outside the statement. GoogleTest runs suites
// whose names end in DeathTest before the others.
TEST_F(AiScriptDeathTest, AStrategyThatFailsOrIsMissingEndsTheProgram)
{
	Eval("DefineAi('broken', 'ai-broken', function() error('out of ideas') end)");
	Players[1].Ai->Script = "brokenai-broken";
	EXPECT_EXIT(AiEachSecond(Players[1]), ::testing::ExitedWithCode(1), "out of ideas");
	Players[1].Ai->Script = "nothing";
	EXPECT_EXIT(AiEachSecond(Players[1]), ::testing::ExitedWithCode(1), "No strategy function \"nothing\"");
}

TEST_F(AiScriptTest, AClassThatNoTypeHasLeavesThePlayerPassiveAndSaysSo)
{
	Players[1].AiName = "ai-missing";
	// The fixture has already given player 1 a computer player. It is deleted and the pointer
	// cleared so that AiInit starts from a player without one.
	delete Players[1].Ai;
	Players[1].Ai = nullptr;
	testing::internal::CaptureStderr();
	AiInit(Players[1]);
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("class \"ai-missing\""));
	ASSERT_NE(nullptr, Players[1].Ai);
	EXPECT_EQ(nullptr, Players[1].Ai->AiType);
	// An empty script name means that there is no strategy to run, whereas a name without a
	// function ends the program, as the test above shows.
	EXPECT_EQ("", Players[1].Ai->Script);
	AiEachSecond(Players[1]); // runs the economy and the forces, no strategy
}

TEST_F(AiScriptTest, TheWantedTotalsAreKeptAndAwaitedWithTheirEquivalents)
{
	Helpers("{'unit-equiv', 'unit-grunt', 'unit-veteran'}");
	EXPECT_EQ("false", Eval("return tostring(AiNeed('unit-grunt'))"));
	// AiNeed appends an entry of count 1 on each call, so there are now two for the grunt. AiSet
	// adds an entry for the archer, which has none, but for the grunt it overwrites the first: 2,
	// 1 and 3 are the counts in order.
	Eval("AiNeed('unit-grunt') AiSet('unit-archer', 3) AiSet('unit-grunt', 2)");
	ASSERT_EQ(3u, Ai().UnitTypeRequests.size());
	EXPECT_EQ(2, Ai().UnitTypeRequests[0].Count); // the first entry of the type
	EXPECT_EQ(1, Ai().UnitTypeRequests[1].Count);
	EXPECT_EQ(&Type("unit-archer"), Ai().UnitTypeRequests[2].Type);

	// AiWait answers true while units are still lacking. The goal is the 2 of the first grunt
	// entry, not the sum of 3: one veteran leaves it waiting, and one veteran with one grunt ends
	// it.
	EXPECT_EQ("true", Eval("return tostring(AiWait('unit-grunt'))"));
	Own("unit-veteran", 5, 5); // counts for the grunts
	EXPECT_EQ("true", Eval("return tostring(AiWait('unit-grunt'))"));
	Own("unit-grunt", 6, 5);
	EXPECT_EQ("false", Eval("return tostring(AiWait('unit-grunt'))"));
	EXPECT_EQ("false", Eval("return tostring(AiWait('unit-peon'))")); // nothing wanted
	EXPECT_EQ("1", Eval("return AiPlayer()"));
}

TEST_F(AiScriptTest, SleepingLastsThroughItsLastCycle)
{
	struct Step
	{
		uint32_t Cycle;
		int Cycles;
		bool Sleeping;
	};
	// The steps share one state and must run in this order. The sleep asked for at 500 ends at 500
	// + 100 = 600, and that cycle still counts as asleep. At 601 the call only wakes the player
	// and its 100 starts no new sleep, or the step at 602 would be true.
	const Step steps[] = {
		{400, 0, false},  // not sleeping and no pause asked
		{500, 100, true}, // sleeps until cycle 600
		{550, 7, true},   // a new length does not matter while asleep
		{600, 100, true},
		{601, 100, false}, // awake again
		{602, 0, false},
	};
	for (const Step &step : steps) {
		GameCycle = step.Cycle;
		EXPECT_EQ(step.Sleeping ? "true" : "false",
		          Eval("return tostring(AiSleep(" + std::to_string(step.Cycles) + "))"))
			<< "cycle " << step.Cycle;
	}
	EXPECT_EQ(0u, Ai().SleepCycles);
}

TEST_F(AiScriptTest, ForceWantsAreKeptPerEquivalenceClass)
{
	Helpers("{'unit-equiv', 'unit-grunt', 'unit-veteran'}");
	AiForceSlot &force = Ai().Force[0];
	// A force list passes over an unknown unit type without an error, unlike AiNeed and AiSet.
	Eval("AiForce(0, {'unit-grunt', 4, 'unit-nothing', 9})");
	// The veteran stands for the same class as the grunt, so its 2 replaces the 4 instead of
	// adding to it or making a second entry.
	Eval("AiForce(0, {'unit-veteran', 2, 'unit-archer', 1})");
	ASSERT_EQ(2u, force.UnitTypes.size());
	EXPECT_EQ(&Type("unit-grunt"), force.UnitTypes[0].Type); // the class's representative
	EXPECT_EQ(2, force.UnitTypes[0].Count);
	EXPECT_EQ(&Type("unit-archer"), force.UnitTypes[1].Type);

	// A count of 0 removes the entry, which leaves only the archer.
	Eval("AiForce(0, {'unit-grunt', 0})");
	ASSERT_EQ(1u, force.UnitTypes.size());
	Eval("AiForce(0, {'unit-archer', 0})"); // also the last entry
	EXPECT_TRUE(force.UnitTypes.empty());

	Eval("AiForceRole(3, 'defend')");
	EXPECT_EQ(AiForceRoleDefend, Ai().Force[3].Role);
}

TEST_F(AiScriptTest, MergedEquivalencesTakeTheSmallestSlotAndOrderByPriority)
{
	// Grunt, veteran and archer in slot order: veteran-grunt, then archer-veteran.
	Eval("DefineAiHelper({'unit-equiv', 'unit-veteran', 'unit-grunt'}, {'unit-equiv', 'unit-archer', 'unit-veteran'})");
	const int grunt = Type("unit-grunt").Slot;
	// The archer was declared equivalent only to the veteran, which already belonged to the
	// grunt's class. Joining the two moves all three to the grunt's slot, the smallest.
	EXPECT_EQ(grunt, UnitTypeEquivs[Type("unit-veteran").Slot]);
	EXPECT_EQ(grunt, UnitTypeEquivs[Type("unit-archer").Slot]);
	EXPECT_EQ(Type("unit-peon").Slot, UnitTypeEquivs[Type("unit-peon").Slot]);

	// This list is ordered by priority and AiFindUnitTypeEquiv below by slot. The two orders
	// differ for these types, so a mix-up would be noticed. Either function may be asked with any
	// member of the class.
	const std::vector<CUnitType *> byPriority = AiFindAvailableUnitTypeEquiv(Type("unit-grunt"));
	ASSERT_EQ(3u, byPriority.size());
	EXPECT_EQ("unit-veteran", byPriority[0]->Ident);
	EXPECT_EQ("unit-archer", byPriority[1]->Ident);
	EXPECT_EQ("unit-grunt", byPriority[2]->Ident);
	const std::vector<int> slots = AiFindUnitTypeEquiv(Type("unit-archer"));
	EXPECT_EQ((std::vector<int>{grunt, Type("unit-veteran").Slot, Type("unit-archer").Slot}), slots);

	// The declared equivalents of a base type are listed at the base.
	const auto &equiv = AiHelperList(AiHelpers.Equiv, Type("unit-veteran").Slot);
	// Only the pair as it was declared is kept here. The archer, which joined the class through
	// the second declaration, is not listed at the veteran.
	ASSERT_EQ(1u, equiv.size());
	EXPECT_EQ("unit-grunt", equiv[0]->Ident);

	// Starting the module again undoes the merging, and each type stands for itself once more.
	InitAiModule();
	EXPECT_EQ(Type("unit-archer").Slot, UnitTypeEquivs[Type("unit-archer").Slot]);
}

TEST_F(AiScriptTest, TheButtonsTellWhoTrainsBuildsAndRepairsOnceEach)
{
	// The buttons have to be defined before DefineAiHelper runs, since it makes its tables from
	// them.
	Eval(AiWorldButtons);
	Eval("DefineButton({Pos = 5, Action = 'train-unit', Value = 'unit-grunt', ForUnit = {'*'}, Icon = 'x'})");
	// The helper tables are made twice, and no entry may appear twice because of it. The tags
	// "build" and "unit-limit" are accepted without an error and do not change the lists.
	Eval("DefineAiHelper() DefineAiHelper({'build', 'ignored'}, {'unit-limit'})");
	const auto names = [](const std::vector<CUnitType *> &list) {
		std::string text;
		for (const CUnitType *type : list) {
			text += type->Ident + " ";
		}
		return text;
	};
	EXPECT_EQ("", names(AiHelperList(AiHelpers.Build, Type("unit-peon").Slot)));
	EXPECT_EQ("unit-peon ", names(AiHelperList(AiHelpers.Build, Type("unit-hall").Slot)));
	EXPECT_EQ("unit-peon ", names(AiHelperList(AiHelpers.Build, Type("unit-farm").Slot)));
	EXPECT_EQ("unit-hall ", names(AiHelperList(AiHelpers.Train, Type("unit-archer").Slot)));
	// "*": every type, in type order, after the hall that was listed first.
	const std::string grunt = names(AiHelperList(AiHelpers.Train, Type("unit-grunt").Slot));
	EXPECT_EQ(0u, grunt.find("unit-hall ")) << grunt;
	// The search starts past the first match at position 0, so the hall, named by its own button
	// and again by "*", must be listed only once.
	EXPECT_EQ(std::string::npos, grunt.find("unit-hall ", 1)) << grunt;
	EXPECT_NE(std::string::npos, grunt.find("unit-walker ")) << grunt;
	// Only types with repair points are repaired.
	EXPECT_EQ("unit-peon ", names(AiHelperList(AiHelpers.Repair, Type("unit-hall").Slot)));
	EXPECT_EQ("unit-peon ", names(AiHelperList(AiHelpers.Repair, Type("unit-peon").Slot)));
	EXPECT_EQ("", names(AiHelperList(AiHelpers.Repair, Type("unit-grunt").Slot)));
	// The hall is built by the peon but trained by nobody, so the two tables must not be mixed.
	EXPECT_EQ("", names(AiHelperList(AiHelpers.Train, Type("unit-hall").Slot)));
}

} // namespace
