// The computer players' section of save games: its exact text, the round trip through the
// reader DefineAiPlayer, and the reader's refusal of what a save cannot hold.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ai/ai_fixture.h"
#include "game/game.h"
#include "tarvenoth/iolib.h"
#include "unit/lua_definitions_fixture.h"

namespace {

// Writes a computer player's state with SaveAi, compares the text character by character, and runs
// it as a script again to see the same state and the same text come back. Saved turns the present
// state into a string by way of a file, and FillState gives the fixture's computer player values
// for the optional parts of the text. A round trip keeps a fixed order: save, free the computer
// players, run the text, because the reader refuses a player that already has one. The error cases
// run one bad statement each and compare the message.
class AiSaveTest : public AiWorldTest
{
protected:
	void SetUp() override
	{
		AiWorldTest::SetUp();
		// The save names resources by these names, in index order: energy is resource 0 and magma
		// resource 1. Another order would change the expected "needed" and "need-mask" lines.
		Eval("DefineDefaultResourceNames('energy', 'magma')");
	}

	std::string Saved()
	{
		const std::string path = UserDirectory + "ai.lua";
		{
			CFile file;
			EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
			SaveAi(file);
			// The file is closed before the stream below opens the same path, so that no buffered
			// text is missing from the result.
			file.close();
		}
		std::ifstream in(path);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	// A computer player with something in every field of its state.
	void FillState(CUnit &member)
	{
		PlayerAi &ai = Ai();
		ai.ScriptDebug = true;
		// Above 2147483647 but within 32 unsigned bits, so a signed conversion in the writer or
		// the reader would show up in the text.
		ai.SleepCycles = 4000000000u;
		AiForceSlot &f0 = ai.Force[0];
		f0.Completed = true;
		f0.Attacking = true;
		f0.Defending = true;
		f0.Role = AiForceRoleDefend;
		f0.UnitTypes.push_back({2, &Type("unit-grunt")});
		f0.UnitTypes.push_back({1, &Type("unit-archer")});
		// The force's list holds a counted reference, which the round trip test compares before
		// and after loading.
		f0.Units.push_back(AddUnitReference(member));
		f0.State = 3;
		f0.GoalX = 4;
		f0.GoalY = 5;
		// A role with no name of its own: the writer turns it into "unknown-7".
		ai.Force[12].Role = 7;
		ai.Needed[0] = 10;
		ai.Needed[1] = 20;
		ai.NeedMask = 3;
		ai.NeedSupply = true;
		ai.LastCanNotMoveGameCycle = 77;
		ai.UnitTypeRequests.push_back({3, &Type("unit-archer")});
		// The text puts the second number before the first ("unit-hall", 1, 2), and the 900 goes
		// to the separate "retry-cycles" list.
		ai.UnitTypeBuilt.push_back({2, 1, &Type("unit-hall"), 900});
		ai.LastRepairBuilding = 9;
		// The higher slot is inserted first, yet the text lists 12 before 3000: the order follows
		// the slot, not the insertion.
		ai.TriedRepairWorkers[3000] = 2;
		ai.TriedRepairWorkers[12] = 1;
	}
};

// The force line of a force with nothing in it.
std::string EmptyForce(int f, const char *role = "\"attack\",")
{
	return "  \"force\", {" + std::to_string(f) + ", \"recruit\", \"role\", " + role +
	       "\n    \"types\", { },\n    \"units\", {},\n    \"state\", 0, \"goalx\", 0, \"goaly\", 0,},\n";
}

TEST_F(AiSaveTest, ASaveWithoutComputerPlayersHasOnlyTheSeparator)
{
	FreeAi();
	EXPECT_EQ("\n--- -----------------------------------------\n", Saved());
}

TEST_F(AiSaveTest, TheSectionWritesEveryFieldInItsOrder)
{
	CUnit &member = Own("unit-grunt", 3, 3);
	FillState(member);
	// The order inside the lists differs: a force's "types" put the count before the name, while
	// "unit-type" puts the name before the count.
	std::string expected = "\n--- -----------------------------------------\n"
	                       "DefineAiPlayer(1,\n"
	                       "  \"ai-type\", \"test\",\n"
	                       "  \"script\", \"testai-test\",\n"
	                       "  \"script-debug\", true,\n"
	                       "  \"sleep-cycles\", 4000000000,\n"
	                       "  \"force\", {0, \"complete\", \"attack\", \"defend\", \"role\", \"defend\",\n"
	                       "    \"types\", { 2, \"unit-grunt\", 1, \"unit-archer\", },\n"
	                       "    \"units\", { " + std::to_string(member.Slot) + ", \"unit-grunt\",},\n"
	                       "    \"state\", 3, \"goalx\", 4, \"goaly\", 5,},\n";
	// Force 0 is the filled one above. The other 29 are written even when they are empty, so the
	// section has 30 force lines in all.
	for (int f = 1; f < 30; ++f) {
		expected += EmptyForce(f, f == 12 ? "\"unknown-7\"," : "\"attack\",");
	}
	expected += "  \"needed\", {\"energy\", 10, \"magma\", 20, },\n"
	            "  \"need-mask\", {\"energy\", \"magma\", },\n"
	            "  \"need-supply\",\n"
	            "  \"last-can-not-move-cycle\", 77,\n"
	            "  \"unit-type\", {\"unit-archer\", 3, },\n"
	            "  \"building\", {\"unit-hall\", 1, 2, },\n"
	            "  \"retry-cycles\", {900, },\n"
	            "  \"repair-building\", 9,\n"
	            "  \"repair-workers\", {12, 1, 3000, 2, })\n\n";
	EXPECT_EQ(expected, Saved());
}

TEST_F(AiSaveTest, TheReaderRebuildsTheStateWithoutTakingReferences)
{
	CUnit &member = Own("unit-grunt", 3, 3);
	FillState(member);
	Ai().Force[12].Role = AiForceRoleDefend; // the reader knows only the two roles
	const std::string text = Saved();
	// Counted while the force still holds its reference. Freeing and reading together must leave
	// this number as it is.
	const uint32_t refs = member.Refs;

	// Without this the text would fail with "Computer player 1 is defined twice".
	FreeAi();
	ASSERT_EQ(0, luaL_dostring(Lua, text.c_str())) << lua_tostring(Lua, -1);
	ASSERT_NE(nullptr, Players[1].Ai);
	EXPECT_EQ(refs, member.Refs); // the units section holds the counts
	// FreeAi has ended the old state, so the rebuilt one is made current before the checks that go
	// through Ai().
	CurrentAi = Players[1].Ai;
	EXPECT_EQ(AiTypes[0], Ai().AiType);
	EXPECT_EQ(&Players[1], Ai().Player);
	ASSERT_EQ(1u, Ai().Force[0].Units.size());
	EXPECT_EQ(&member, Ai().Force[0].Units[0]);
	// A key of our own keeps it, so that a loaded game does not retry the building earlier.
	EXPECT_EQ(900u, Ai().UnitTypeBuilt[0].RetryCycle);
	// Saving once more compares all the written fields at once, including those not checked singly
	// above.
	EXPECT_EQ(text, Saved());
}

TEST_F(AiSaveTest, AStrategyScriptOfItsOwnIsKeptApartFromItsType)
{
	Eval("DefineAi('other', 'ai-other', function() end)");
	FreeAi();
	// No resource is named "water" here, and the reader passes over it without an error: the mask
	// keeps only magma's bit, 1 << 1 = 2, and Needed[0] stays 0.
	ASSERT_EQ(0, luaL_dostring(Lua, "DefineAiPlayer(3, 'ai-type', 'test', 'script', 'otherai-other',"
	                                " 'need-mask', {'magma', 'water'}, 'needed', {'magma', 6, 'water', 1})"))
		<< lua_tostring(Lua, -1);
	const PlayerAi &ai = *Players[3].Ai;
	EXPECT_EQ("test", ai.AiType->Name);
	EXPECT_EQ("otherai-other", ai.Script);
	EXPECT_EQ(2u, ai.NeedMask);
	EXPECT_EQ(6, ai.Needed[1]);
	EXPECT_EQ(0, ai.Needed[0]);
}

TEST_F(AiSaveTest, AComputerPlayerWithoutATypeIsSavedWithoutOne)
{
	Ai().AiType = nullptr;
	Ai().Script.clear();
	const std::string text = Saved();
	// The tag is left out altogether, and the reader must accept a player without it.
	EXPECT_EQ(std::string::npos, text.find("ai-type"));
	FreeAi();
	ASSERT_EQ(0, luaL_dostring(Lua, text.c_str())) << lua_tostring(Lua, -1);
	EXPECT_EQ(nullptr, Players[1].Ai->AiType);
	EXPECT_EQ(text, Saved());
}

class AiReaderErrors : public AiSaveTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(AiReaderErrors, RefuseWhatASaveCannotHold)
{
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
}

// Player 1 already has a computer player from the fixture, so the later cases use player 2. A slot
// named in a force must hold a unit, so 4000 is refused as well as 70000. For the repair workers
// the message is about the range alone.
INSTANTIATE_TEST_SUITE_P(Cases, AiReaderErrors, ::testing::Values(
	ErrorCase{"DefineAiPlayer()", "incorrect argument"},
	ErrorCase{"DefineAiPlayer(9)", "Player out of range: 9"},
	ErrorCase{"DefineAiPlayer(-1)", "Player out of range: -1"},
	ErrorCase{"DefineAiPlayer(1)", "Computer player 1 is defined twice"},
	ErrorCase{"DefineAiPlayer(2, 'ai-type', 'nothing')", "ai-type not found: nothing"},
	ErrorCase{"DefineAiPlayer(2, 'speed', 3)", "Unsupported tag: speed"},
	ErrorCase{"DefineAiPlayer(2, 'script')", "incorrect argument"},
	ErrorCase{"DefineAiPlayer(2, 'sleep-cycles', -1)", "incorrect argument"},
	ErrorCase{"DefineAiPlayer(2, 'force', 5)", "incorrect argument"},
	ErrorCase{"DefineAiPlayer(2, 'force', {30})", "Force out of range: 30"},
	ErrorCase{"DefineAiPlayer(2, 'force', {0, 'role', 'flee'})", "Unsupported force tag: flee"},
	ErrorCase{"DefineAiPlayer(2, 'force', {0, 'hurry'})", "Unsupported tag: hurry"},
	ErrorCase{"DefineAiPlayer(2, 'force', {0, 'types', 5})", "incorrect argument"},
	ErrorCase{"DefineAiPlayer(2, 'force', {0, 'types', {1, 'unit-nothing'}})", "unknown unittype: unit-nothing"},
	ErrorCase{"DefineAiPlayer(2, 'force', {0, 'units', {70000, 'unit-grunt'}})", "No unit in slot 70000"},
	ErrorCase{"DefineAiPlayer(2, 'force', {0, 'units', {4000, 'unit-grunt'}})", "No unit in slot 4000"},
	ErrorCase{"DefineAiPlayer(2, 'unit-type', {'unit-nothing', 1})", "unknown unittype: unit-nothing"},
	ErrorCase{"DefineAiPlayer(2, 'building', {'unit-nothing', 0, 1})", "unknown unittype: unit-nothing"},
	ErrorCase{"DefineAiPlayer(2, 'repair-workers', {65535, 1})", "Unit slot out of range: 65535"},
	ErrorCase{"DefineAiPlayer(2, 'repair-workers', {-1, 1})", "Unit slot out of range: -1"}));

// The check reaches across the forces of one statement: forces 0 and 11 name the same slot, and
// the second mention raises the error.
TEST_F(AiSaveTest, AUnitNamedInTwoForcesIsRefused)
{
	const CUnit &member = Own("unit-grunt", 3, 3);
	const std::string slot = std::to_string(member.Slot);
	EXPECT_EQ("Unit in slot " + slot + " is named twice in the forces",
	          ErrorOf("DefineAiPlayer(2, 'force', {0, 'units', {" + slot + ", 'unit-grunt'}},"
	                  " 'force', {11, 'units', {" + slot + ", 'unit-grunt'}})"));
}

} // namespace
