// The command log file: its header and entry lines, quoting of outside text, reading a
// log back into the same record, and SaveReplay.

#include <gtest/gtest.h>

#include <string>

#include "network/command_world.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/tarvenoth.h"

namespace {

// Drives the command log through LogCommand and SendCommandMove, then compares the file's text or
// loads it again and compares the records. The first logged command writes the header from the
// current map path, settings and player names, so tests set these beforehand. A log must be ended
// with EndReplayLog before it is loaded. Single entries can also be written to a scratch file,
// without a header.
class ReplayLogTest : public CommandWorldTest
{
protected:
	void SetUp() override
	{
		CommandWorldTest::SetUp();
		// The header writes a Name only for slots that have one. Emptying slots 2 and up leaves
		// Alice and Bob as the only names in the expected text.
		for (int i = 2; i < PlayerMax; ++i) {
			Players[i].SetName("");
		}
	}

	// The text the entry writer gives for one entry.
	std::string EntryText(const ReplayLogEntry &entry)
	{
		const std::string path = UserDirectory + "entry.txt";
		CFile file;
		EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
		WriteReplayLogEntry(entry, file);
		// Closed before reading, so that nothing written is still waiting in a buffer.
		file.close();
		return ReadFile(path);
	}
};

TEST_F(ReplayLogTest, GameWithoutCommandsWritesTheExactHeader)
{
	Map.Info.Description = "Two\nlines";
	// Above 2147483647, so printing it as a signed 32-bit number would give a negative id.
	Map.Info.MapUID = 4000000000u;
	tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), "maps/demo.smp");
	GameSettings.Presets[0].Team = 2;
	GameSettings.Presets[0].Type = 3;
	GameSettings.Resources = 5;
	GameSettings.NoFogOfWar = true;
	GameSettings.RevealMap = 1;
	// Without an action the call writes the header and no entry.
	LogCommand(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0);

	std::string text = ReadFile(LogPath());
	// The date is the time of writing; everything else is fixed.
	const size_t date = text.find("  Date = \"");
	ASSERT_NE(std::string::npos, date);
	// Removes the whole line with its line break: with the line starting at 100 and the break at
	// 130, 130 + 1 - 100 = 31 characters go.
	text.erase(date, text.find('\n', date) + 1 - date);
	std::string expected = "ReplayLog( {\n"
	                       "  Comment1 = \"" + ApplicationName() + ", Version 2.5.0\",\n"
	                       "  Comment2 = " + QuoteLuaString(ActiveReplay->Comment2) + ",\n"
	                       "  Comment3 = " + QuoteLuaString(ActiveReplay->Comment3) + ",\n"
	                       "  Map = \"Two\\nlines\",\n"
	                       "  MapPath = \"maps/demo.smp\",\n"
	                       "  MapId = 4000000000,\n"
	                       "  Type = 1,\n"
	                       "  LocalPlayer = 0,\n"
	                       "  Players = {\n"
	                       "\t{ Name = \"Alice\", Team = 2, Type = 3 },\n"
	                       "\t{ Name = \"Bob\", Team = -1, Type = -1 },\n";
	// Two named slots, six from this loop and a last one without a trailing comma make nine.
	for (int i = 2; i < 8; ++i) {
		expected += "\t{ Team = -1, Type = -1 },\n";
	}
	expected += "\t{ Team = -1, Type = -1 }\n"
	            "  },\n"
	            "  Resource = 5,\n"
	            "  NumUnits = -1,\n"
	            "  Difficulty = -1,\n"
	            "  NoFow = true,\n"
	            "  RevealMap = 1,\n"
	            "  GameType = -1,\n"
	            "  Opponents = -1,\n"
	            "  MapRichness = -1,\n"
	            "  Engine = { 2, 5, 0 },\n"
	            "  Network = { 2, 5, 0 }\n"
	            "} )\n";
	EXPECT_EQ(expected, text);
	EXPECT_FALSE(ActiveReplay->Date.empty());
	// A bare line break would end the quoted Lua string too early.
	EXPECT_EQ(std::string::npos, ActiveReplay->Date.find('\n'));
}

TEST_F(ReplayLogTest, EntryLinesLeaveOutUnsetFields)
{
	ReplayLogEntry e;
	e.GameCycle = 4294967295u;
	e.Action = "move";
	// Setting one coordinate makes the writer print both, hence PosX = -1 in the expected line.
	// Flush is printed even when it is 0.
	e.PosY = 5;
	// Seeds are printed as signed 32-bit numbers: 2147483649 - 4294967296 = -2147483647.
	e.SyncRandSeed = 0x80000001u;
	EXPECT_EQ("Log( { GameCycle = 4294967295, Action = \"move\", Flush = 0, PosX = -1, PosY = 5, "
	          "SyncRandSeed = -2147483647 } )\n",
	          EntryText(e));

	ReplayLogEntry full;
	full.GameCycle = 12;
	full.UnitNumber = 3;
	full.UnitIdent = "unit-worker";
	full.Action = "cancel-train";
	full.Flush = 1;
	// Slot 0 is a real unit, so 0 must be printed and cannot mean "unset".
	full.DestUnitNumber = 0;
	full.Value = "unit-worker";
	full.Num = 2;
	full.SyncRandSeed = 77;
	EXPECT_EQ("Log( { GameCycle = 12, UnitNumber = 3, UnitIdent = \"unit-worker\", "
	          "Action = \"cancel-train\", Flush = 1, DestUnitNumber = 0, Value = [[unit-worker]], "
	          "Num = 2, SyncRandSeed = 77 } )\n",
	          EntryText(full));
}

TEST_F(ReplayLogTest, OutsideTextCannotBreakOutOfItsString)
{
	// A player name from a peer and a typed text that would end their strings early.
	Players[1].SetName("Bob\" } } ) os.exit(3) --");
	tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), "maps/demo.smp");
	Map.Info.Description = "back\\slash \"quoted\"\r\n";
	CUnit &unit = Place("unit-worker", 3, 3);
	// Inside [[...]] the leading ]] would close the string and the rest would run as code.
	LogCommand("input", nullptr, 1, -1, -1, nullptr, "]] os.exit(4) --[[", -1);
	// Lua drops a line break that directly follows [[, and a final ] would join the closing
	// brackets and end the string one character early. Plain brackets would therefore lose text
	// here.
	LogCommand("input", nullptr, 1, -1, -1, nullptr, "\nends with ]", -1);
	SendCommandMove(unit, 4, 4, 1);
	// The log is still open at this point, so what was written must already be in the file.
	EXPECT_NE(std::string::npos, ReadFile(LogPath()).find("Name = \"Bob\\\" } } ) os.exit(3) --\""));
	EndReplayLog();

	// Read back, every text is what was written and nothing ran.
	ASSERT_EQ(0, LoadReplay(LogPath()));
	ASSERT_TRUE(ActiveReplay);
	EXPECT_EQ("Bob\" } } ) os.exit(3) --", ActiveReplay->Players[1].Name);
	EXPECT_EQ("back\\slash \"quoted\"\r\n", ActiveReplay->Map);
	const ReplayLogEntry *e = ActiveReplay->Commands;
	// Checked before the entries are used: the two inputs and the move must form a chain of three,
	// in the order they were given.
	ASSERT_TRUE(e && e->Next && e->Next->Next);
	EXPECT_EQ("]] os.exit(4) --[[", e->Value);
	EXPECT_EQ("\nends with ]", e->Next->Value);
	const ReplayLogEntry &move = *e->Next->Next;
	EXPECT_EQ("move", move.Action);
	EXPECT_EQ(unit.Slot, move.UnitNumber);
	EXPECT_EQ(4, move.PosX);
	EXPECT_EQ(1, move.Flush);
	EXPECT_EQ(nullptr, move.Next);
}

TEST_F(ReplayLogTest, SeedsAboveTheSignedRangeReadBackUnchanged)
{
	tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), "maps/demo.smp");
	// 4294967280 - 4294967296 = -16 in the file; reading it must wrap back to the same unsigned
	// value.
	SyncRandSeed = 0xFFFFFFF0u;
	LogCommand("quit", nullptr, 0, 1, -1, nullptr, nullptr, -1);
	EXPECT_NE(std::string::npos, ReadFile(LogPath()).find("SyncRandSeed = -16 } )"));
	EndReplayLog();
	ASSERT_EQ(0, LoadReplay(LogPath()));
	ASSERT_TRUE(ActiveReplay->Commands);
	EXPECT_EQ(0xFFFFFFF0u, ActiveReplay->Commands->SyncRandSeed);
}

TEST_F(ReplayLogTest, LogThatCannotBeOpenedLeavesCommandsRunning)
{
	// The folder does not exist, so opening the log fails. The move must still reach the unit's
	// orders.
	UserDirectory += "missing/";
	CUnit &unit = Place("unit-worker", 3, 3);
	SendCommandMove(unit, 6, 6, 1);
	EXPECT_FALSE(CommandLogFile);
	EXPECT_EQ(UnitActionMove, unit.Orders.back()->Action);
}

TEST_F(ReplayLogTest, SaveReplayCopiesTheLogAndRefusesSeparators)
{
	// Giving an order is what creates the log that SaveReplay copies.
	CUnit &unit = Place("unit-worker", 3, 3);
	SendCommandMove(unit, 6, 6, 1);
	EXPECT_EQ(0, SaveReplay("mine.log"));
	EXPECT_EQ(ReadFile(LogPath()), ReadFile(UserDirectory + "logs/mine.log"));

	for (const char *name : {"../escape.log", "sub/x.log", "..\\escape.log"}) {
		testing::internal::CaptureStderr();
		EXPECT_EQ(-1, SaveReplay(name)) << name;
		EXPECT_EQ("\\ or / not allowed in SaveReplay filename\n", testing::internal::GetCapturedStderr());
	}
	// From logs/, "../escape.log" would land here; ReadFile's empty result stands for no such
	// file.
	EXPECT_EQ("", ReadFile(UserDirectory + "escape.log"));

	// From Lua, with the number result.
	EXPECT_EQ("0", Eval("return SaveReplay('again.log')"));
	EXPECT_EQ("-1", Eval("return SaveReplay('a/b.log')"));

	// Without a log of this game there is nothing to copy.
	EndReplayLog();
	remove(LogPath().c_str());
	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, SaveReplay("none.log"));
	EXPECT_EQ("stat failed\n", testing::internal::GetCapturedStderr());
}

} // namespace
