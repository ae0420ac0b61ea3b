// Loading a replay file that comes from elsewhere: malformed or hostile files are refused
// with a clear message and leave no replay behind; a file reaches nothing of the engine
// but Log and ReplayLog; a good file sets up the next game.

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "map/map.h"
#include "network/command_world.h"
#include "network/lowlevel.h"

namespace {

// Each test writes a small Lua text to a file, loads it, and checks the status, the error text and
// the globals a replay sets. Two builders produce a valid header, so that a case can spoil exactly
// one thing in it. The failure path checks that nothing of the replay remains, and the success
// paths check where each header field ends up. Loading changes global settings, so some tests put
// values back by hand.
std::string Players(const std::string &first = "{ Name = \"Alice\", Team = 2, Type = 3 }")
{
	std::string s = "Players = { " + first;
	// The player table needs nine entries, the given one and eight unused; the "eight players"
	// case shows that a shorter table is refused.
	for (int i = 1; i < 9; ++i) {
		s += ", { Team = -1, Type = -1 }";
	}
	return s + " }";
}

// Extra fields are pasted directly behind the Players table, so they must start with a comma, as
// in ", MapId = 'x'". The map path is pasted as Lua source and must bring its own quotes.
std::string Header(const std::string &fields, const std::string &mapPath = "\"maps/demo.smp\"")
{
	return "ReplayLog( { MapPath = " + mapPath + ", Type = 1, " + Players() + fields + " } )\n";
}

class ReplayLoadTest : public CommandWorldTest
{
protected:
	// Loads the text as a replay file; returns what it printed on the error stream.
	std::string LoadFails(const std::string &text)
	{
		const std::string path = UserDirectory + "logs/hostile.log";
		WriteFile(path, text);
		testing::internal::CaptureStderr();
		// Standard output is captured only to keep it out of the test log. Both captures must end
		// before the checks below, or the report of a failed check would be swallowed with them.
		testing::internal::CaptureStdout();
		const int status = LoadReplay(path);
		testing::internal::GetCapturedStdout();
		const std::string err = testing::internal::GetCapturedStderr();
		// A refused file may have got through a valid header before it failed, so each global that
		// loading sets is checked to be back at its idle value.
		EXPECT_EQ(-1, status);
		EXPECT_EQ(nullptr, ActiveReplay);
		EXPECT_FALSE(IsReplayGame());
		EXPECT_FALSE(CommandLoggingDisabled);
		EXPECT_FALSE(GameObserve);
		EXPECT_STREQ("", CurrentMapPath);
		return err;
	}
};

struct HostileCase
{
	const char *Name;
	std::string Text;
	// Only a part of the expected error text, since the full message also names the file.
	const char *Message;
};

TEST_F(ReplayLoadTest, MalformedOrHostileFilesAreRefusedWithTheirReason)
{
	// The path lies under maps/ and ends in .smp, so its length is the only reason left to refuse
	// it.
	const std::string longPath = "\"maps/" + std::string(1100, 'a') + ".smp\"";
	// Cases starting with Header("") fail only after a good header has run, so they also test that
	// its effects are undone. LocalPlayer = 9 is one past the last slot index, 8. 0/0 is NaN, for
	// which every ordering comparison is false, so a plain "below minimum or above maximum" test
	// would let it through. 2^33 does not fit the 32-bit seed, while -1 does and is accepted
	// further down.
	const HostileCase cases[] = {
		{"not Lua", "ReplayLog( {", "unexpected symbol"},
		{"engine function", Header("") + "DefineUnitType('unit-x', {})\n", "attempt to call global 'DefineUnitType'"},
		{"standard library", Header("") + "os.exit(3)\n", "attempt to index global 'os'"},
		{"loader", "dofile('/etc/passwd')\n", "attempt to call global 'dofile'"},
		{"no header", "x = 1\n", "no ReplayLog header"},
		{"empty file", "", "cannot be read"},
		{"two arguments", "ReplayLog({}, {})\n", "incorrect argument"},
		{"not a table", "ReplayLog(5)\n", "incorrect argument"},
		{"unknown key", Header(", Foo = 1"), "Unsupported key: Foo"},
		{"numeric key", Header(", [1] = 1"), "Unsupported key: number"},
		{"string for number", Header(", MapId = 'x'"), "MapId must be a number"},
		{"number for string", Header(", Map = 3"), "Map must be a string"},
		{"table for boolean", Header(", NoFow = {}"), "NoFow must be a boolean"},
		{"local player out of range", Header(", LocalPlayer = 9"), "LocalPlayer is out of range"},
		{"fraction", Header(", Resource = 1.5"), "Resource is out of range"},
		{"huge number", Header(", Resource = 1e300"), "Resource is out of range"},
		{"not a number", Header(", Resource = 0/0"), "Resource is out of range"},
		{"eight players", "ReplayLog( { Players = { {}, {}, {}, {}, {}, {}, {}, {} } } )\n", "incorrect argument"},
		{"player not a table", "ReplayLog( { Players = { 1, {}, {}, {}, {}, {}, {}, {}, {} } } )\n", "incorrect argument"},
		{"player key", "ReplayLog( { " + Players("{ Colour = 1 }") + " } )\n", "Unsupported key: Colour"},
		{"short version", Header(", Engine = { 2, 5 }"), "incorrect argument"},
		{"version text", Header(", Network = { 2, 'x', 0 }"), "incorrect argument"},
		{"path outside", Header("", "\"../../etc/x.smp\""), "not a map in the data directory"},
		{"absolute path", Header("", "\"/etc/x.smp\""), "not a map in the data directory"},
		{"home path", Header("", "\"~/x.smp\""), "not a map in the data directory"},
		{"inner parent", Header("", "\"maps/../../x.smp\""), "not a map in the data directory"},
		{"script not map", Header("", "\"maps/evil.lua\""), "not a map in the data directory"},
		{"no map", Header("", "\"\""), "not a map in the data directory"},
		{"long map path", Header("", longPath), "Replay map path is too long"},
		{"log first", "Log( { GameCycle = 1, Action = 'move' } )\n" + Header(""), "no ReplayLog came before"},
		{"log unknown key", Header("") + "Log( { GameCycle = 1, Bad = 1 } )\n", "Unsupported key: Bad"},
		{"log not a table", Header("") + "Log( 'move' )\n", "incorrect argument"},
		{"log slot too big", Header("") + "Log( { UnitNumber = 70000 } )\n", "UnitNumber is out of range"},
		{"log slot negative", Header("") + "Log( { DestUnitNumber = -2 } )\n", "DestUnitNumber is out of range"},
		{"log cycle negative", Header("") + "Log( { GameCycle = -1 } )\n", "GameCycle is out of range"},
		{"log flush", Header("") + "Log( { Flush = 2 } )\n", "Flush is out of range"},
		{"log action type", Header("") + "Log( { Action = {} } )\n", "Action must be a string"},
		{"log seed", Header("") + "Log( { SyncRandSeed = 2^33 } )\n", "SyncRandSeed is out of range"},
		// A file that never ends would hold the program for good.
		{"endless loop", Header("") + "while true do end\n", "runs more than 100000000 instructions"},
		{"endless calls", Header("") + "local function f() return f() end f()\n", "runs more than 100000000 instructions"},
	};
	// The cases run one after another in the same world, so anything a refused file left behind
	// would also disturb the cases after it.
	for (const HostileCase &c : cases) {
		SCOPED_TRACE(c.Name);
		const std::string err = LoadFails(c.Text);
		EXPECT_NE(std::string::npos, err.find(c.Message)) << err;
		EXPECT_NE(std::string::npos, err.find("hostile.log")) << err;
	}
	// The engine's own functions stay where the engine's scripts find them.
	EXPECT_EQ("function", Eval("return type(DefineUnitType)"));
}

TEST_F(ReplayLoadTest, MissingFileIsRefused)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, LoadReplay(UserDirectory + "logs/none.log"));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("cannot be read"));
	EXPECT_FALSE(IsReplayGame());
}

TEST_F(ReplayLoadTest, GoodHeaderSetsUpTheNextGame)
{
	const std::string path = UserDirectory + "logs/good.log";
	// Nearly every field has its own value, so a field stored in the wrong setting shows up below.
	WriteFile(path, Header(", Resource = 3, NumUnits = 1, Difficulty = 2, GameType = 4, Opponents = 5,"
	                       " MapRichness = 6, NoFow = true, RevealMap = 1, Engine = { 2, 5, 0 }") +
	                    "Log( { GameCycle = 9, UnitNumber = 0, Action = \"stop\", Flush = 1, SyncRandSeed = -1 } )\n");
	ASSERT_EQ(0, LoadReplay(path));
	EXPECT_TRUE(IsReplayGame());
	EXPECT_EQ(ReplaySinglePlayer, ReplayMode);
	EXPECT_TRUE(CommandLoggingDisabled);
	EXPECT_TRUE(GameObserve);
	EXPECT_TRUE(ReplayNeedsInit);
	EXPECT_STREQ("maps/demo.smp", CurrentMapPath);
	EXPECT_EQ(1, GameSettings.NetGameType);
	// Team 2 and type 3 come from the first entry of the Players table.
	EXPECT_EQ(2, GameSettings.Presets[0].Team);
	EXPECT_EQ(3, GameSettings.Presets[0].Type);
	EXPECT_EQ(3, GameSettings.Resources);
	EXPECT_EQ(6, GameSettings.MapRichness);
	// NoFow has to reach two places, the settings of the next game and the map itself.
	EXPECT_TRUE(GameSettings.NoFogOfWar);
	EXPECT_TRUE(Map.NoFogOfWar);
	EXPECT_EQ(1, RevealMapPending);
	ASSERT_TRUE(ActiveReplay->Commands);
	// The log holds the seed as a signed number; -1 wraps to 2^32 - 1, which is 0xFFFFFFFF.
	EXPECT_EQ(0xFFFFFFFFu, ActiveReplay->Commands->SyncRandSeed);
	EXPECT_EQ("true", Eval("return tostring(IsReplayGame())"));

	// Nothing is logged while a replay plays.
	CUnit &unit = Place("unit-worker", 3, 3);
	// In a recorded game this order would open the command log, so a log file that is still closed
	// shows that logging is off.
	SendCommandMove(unit, 6, 6, 1);
	EXPECT_FALSE(CommandLogFile);
	// These globals are put back by hand so that the next test starts with fog and no pending
	// reveal.
	RevealMapPending = 0;
	Map.NoFogOfWar = false;
}

TEST_F(ReplayLoadTest, MultiPlayerLogPlaysAsTheRecordedLocalPlayer)
{
	const std::string path = UserDirectory + "logs/multi.log";
	// The header has no Players table, so that field may be left out.
	WriteFile(path, "ReplayLog( { MapPath = \"maps/demo.smp\", Type = 2, LocalPlayer = 3 } )\n");
	NetworkSocket = UdpOpen(0); // a socket of the test's own, unbound: the replay closes it
	ASSERT_NE(-1, NetworkSocket);
	ASSERT_EQ(0, LoadReplay(path));
	EXPECT_EQ(ReplayMultiPlayer, ReplayMode);
	EXPECT_EQ(-1, NetworkSocket);
	// The count is 2 although the local player is 3, so it must not be used as a bound for slot
	// numbers.
	EXPECT_EQ(2, NetworkPlayerCount);
	EXPECT_EQ(3, NetworkLocalPlayer);
	EXPECT_EQ(2, GameSettings.NetGameType);
	// Cleaning up must also zero the player count, or the next game would be set up as a network
	// game.
	CleanReplayLog();
	EXPECT_EQ(0, NetworkPlayerCount);
	EXPECT_FALSE(IsReplayGame());
}

TEST_F(ReplayLoadTest, ReplaysAreReadFromTheDataDirectory)
{
	WriteFile(DataPath + "/demo.log", Header(""));
	// PrepareReplay takes a name relative to the data directory, where LoadReplay takes a full
	// path. The second argument ends up in ReplayRevealMap.
	EXPECT_EQ(0, PrepareReplay("demo.log", true));
	EXPECT_EQ(1, ReplayRevealMap);
	EXPECT_STREQ("maps/demo.smp", CurrentMapPath);
	ReplayRevealMap = 0;

	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, PrepareReplay("missing.log", false));
	testing::internal::GetCapturedStderr();
	// A failed load also drops the replay that was loaded just before it.
	EXPECT_FALSE(IsReplayGame());

	// A name that leads out of the data and user folders is refused before anything is read.
	WriteFile(DataPath + "/../outside.log", Header(""));
	// The names climb out directly, from inside a folder, and from the user folder, which a
	// leading ~ selects.
	for (const char *name : {"../outside.log", "maps/../../outside.log", "~../outside.log"}) {
		testing::internal::CaptureStderr();
		EXPECT_EQ(-1, PrepareReplay(name, false)) << name;
		EXPECT_EQ("StartReplay: invalid file name `" + std::string(name) + "'\n",
		          testing::internal::GetCapturedStderr());
		EXPECT_FALSE(IsReplayGame()) << name;
	}
}

} // namespace
