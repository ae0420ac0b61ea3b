// Maps and menu scripts that try to break the engine from the inside, run by build/tarvenoth
// on the demo's data: each is refused with a clear error, and none crashes the program or
// corrupts the game that runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::RunResult;

namespace {

const char Presentation[] = R"(DefinePlayerTypes("person", "computer")
PresentMap("Hostile Flats", 2, 16, 16, 7)
DefineMapSetup(GetCurrentLuaPath().."/hostile.sms")
)";

// Two players with a few units each; a trigger runs the case's action at cycle 10, and the
// game is won at cycle 60.
const char MapSetup[] = R"(Players[0]:SetStartView(3, 3)
Players[1]:SetStartView(12, 12)
for y = 0, 12, 4 do
	for x = 0, 12, 4 do
		patch("ash-flats", x, y)
	end
end
CreateUnit("unit-kiln-hall", 0, {2, 2})
CreateUnit("unit-ashguard", 0, {5, 6})
CreateUnit("unit-kiln-hall", 1, {11, 11})
CreateUnit("unit-ashguard", 1, {9, 12})
-- SETUP

function SinglePlayerTriggers()
	AddTrigger(function() return GameCycle >= 10 end, function()
		print("cycle 10")
		-- ACTION
		return false
	end)
	AddTrigger(function() return GameCycle >= 60 end,
		function() print("won at " .. GameCycle); ActionVictory(); return false end)
end
)";

const char Menu[] = R"(SetGameSpeed(300)
StartMap("maps/hostile.smp")
print("result: " .. GameResult .. " running: " .. tostring(GameRunning))
-- MENU
)";

std::string Replace(std::string text, const std::string &mark, const std::string &with)
{
	const size_t at = text.find(mark);
	if (at != std::string::npos && !with.empty()) {
		text.replace(at, mark.size(), with);
	}
	return text;
}

struct HostileCase
{
	const char *name;
	std::string presentation; // empty: the plain one
	std::string setup;        // appended to the setup after the units
	std::string action;       // run by the trigger at cycle 10
	std::string menu;         // run by the menu script after the game
	int status;               // the program's exit status
	std::vector<std::string> out; // texts expected on the standard output, in order
	std::string err;              // a text expected on the standard error stream
};

// The game goes on after the refusal, to its victory at cycle 60.
const std::vector<std::string> WonAfterCycle10 = {"cycle 10\n", "won at 60\nresult: 1 running: false\n"};

std::string Refused(const std::string &code)
{
	return "local ok, message = pcall(function() " + code + " end) print('refused: ' .. tostring(message))";
}

// Runs each case as a program of its own and checks what it printed and how it ended.
void RunCases(const std::vector<HostileCase> &cases)
{
	for (const HostileCase &c : cases) {
		SCOPED_TRACE(c.name);
		GameFolders game;
		std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
		                      std::filesystem::copy_options::recursive);
		game.data("maps/hostile.smp", c.presentation.empty() ? std::string(Presentation)
		                                                     : Replace(Presentation, "PresentMap(\"Hostile Flats\", 2, 16, 16, 7)", c.presentation));
		game.data("maps/hostile.sms", Replace(Replace(MapSetup, "-- SETUP", c.setup), "-- ACTION", c.action));
		std::string up;
		for (int i = 0; i < 40; ++i) {
			up += "../";
		}
		std::string menu = Replace(Menu, "-- MENU", c.menu);
		for (size_t at; (at = menu.find("OUTSIDE")) != std::string::npos;) {
			menu.replace(at, 7, up + game.resources.path().substr(1) + "/outside");
		}
		game.data("scripts/guichan.lua", menu);
		// Files that would announce themselves if the engine ran them.
		testing_support::WriteFile(game.resources / "outside/evil.lua", "print('outside ran')\n");
		testing_support::WriteFile(game.resources / "outside/evil.log", "print('outside ran')\n");
		testing_support::WriteFile(game.resources / "outside/evil.sav", "print('outside ran')\n");
		const RunResult r = game.run({}, 60);
		EXPECT_EQ(c.status, r.status) << r.out << r.err;
		size_t at = 0;
		for (const std::string &text : c.out) {
			const size_t found = r.out.find(text, at);
			EXPECT_NE(std::string::npos, found) << "missing: " << text << "\n" << r.out << r.err;
			at = found == std::string::npos ? at : found + text.size();
		}
		if (!c.err.empty()) {
			EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
		}
		EXPECT_EQ(std::string::npos, r.out.find("outside ran")) << r.out;
	}
}

// Map sides outside 1 to 256 in the presentation.
TEST(HostileMapEndToEnd, MapSidesOutOfRangeAreRefused)
{
	RunCases({
		{"sides of 100000", R"(PresentMap("Bad", 2, 100000, 100000, 7))", "", "", "", 1, {},
		 "PresentMap: map sides must be from 1 to 256, not 100000 x 100000"},
		{"negative side", R"(PresentMap("Bad", 2, -5, 16, 7))", "", "", "", 1, {},
		 "PresentMap: map sides must be from 1 to 256, not -5 x 16"},
	});
}

// The size of a map whose fields exist changes.
TEST(HostileMapEndToEnd, TheSizeOfALoadedMapKeepsItsValue)
{
	RunCases({
		{"presentation again in the setup", "", R"(PresentMap("x", 2, 200, 200, 1))", "", "", 1, {},
		 "PresentMap: the map's size cannot change while the map is loaded"},
		{"map sides set in a game", "", "", Refused("Map.Info.MapWidth = 256; Map.Info.MapHeight = 256"), "", 0,
		 {"cycle 10\n", "refused: Map width: the map's size cannot change while the map is loaded\n",
		  "won at 60\nresult: 1 running: false\n"}, ""},
		{"map size read in a game", "", "", Refused(R"(TarvenothMap("the-map", {"size", {1, 1}}))"), "", 0,
		 {"cycle 10\n", "refused: TarvenothMap: the map's size cannot change while the map is loaded\n",
		  "won at 60\nresult: 1 running: false\n"}, ""},
		{"same sides set in a game", "", "", "Map.Info.MapWidth = 16 print('kept ' .. Map.Info.MapWidth)", "", 0,
		 {"cycle 10\nkept 16\n", "won at 60\n"}, ""},
	});
}

// A death callback that replaces itself while it runs.
TEST(HostileMapEndToEnd, ACallbackMayRedefineItselfWhileItRuns)
{
	RunCases({
		{"death callback redefines itself", "",
		 R"(DefineUnitType("unit-ashguard", {DeathExplosion = function(x, y)
			DefineUnitType("unit-ashguard", {DeathExplosion = function() print("second") end})
			collectgarbage("collect")
			print("first at " .. x .. " " .. y)
		end}))",
		 "KillUnit('unit-ashguard', 0) KillUnit('unit-ashguard', 1)", "", 0,
		 {"cycle 10\nfirst at ", "second\n", "won at 60\n"}, ""},
	});
}

// Starting a game while one runs.
TEST(HostileMapEndToEnd, NoGameStartsWhileOneRuns)
{
	RunCases({
		{"StartMap from a death callback", "",
		 R"(DefineUnitType("unit-ashguard", {DeathExplosion = function() StartMap("maps/hostile.smp") print("still here") end}))",
		 "KillUnit('unit-ashguard', 0)", "", 0, {"cycle 10\nstill here\n", "won at 60\nresult: 1 running: false\n"},
		 "StartMap: a game is running"},
		{"StartReplay from a trigger", "", "", "StartReplay('~logs/log_of_tarvenoth_0.log') print('still here')", "", 0,
		 {"cycle 10\nstill here\n", "won at 60\nresult: 1 running: false\n"}, "StartReplay: a game is running"},
		{"StartSavedGame from a trigger", "", "", "print('loaded: ' .. StartSavedGame('~save/none'))", "", 0,
		 {"cycle 10\nloaded: -1\n", "won at 60\nresult: 1 running: false\n"}, "StartSavedGame: a game is running"},
		{"StartMap after the game stopped in the same trigger", "", "",
		 "StopGame(GameQuitToMenu) StartMap('maps/hostile.smp') print('still here')", "", 0,
		 {"cycle 10\nstill here\nresult: ", " running: false\n"}, "StartMap: a game is running"},
	});
}

// The replay log's own functions in a script of the map.
TEST(HostileMapEndToEnd, TheReplayLogFunctionsServeOnlyReplaysAndSaveGames)
{
	RunCases({
		{"ReplayLog from a trigger", "", "",
		 Refused("ReplayLog({MapPath = 'maps/hostile.smp', Type = 1})") + " " + Refused("Log({GameCycle = 1})"), "",
		 0,
		 {"cycle 10\n", "refused: ReplayLog: only a replay or a save game may call it\n",
		  "refused: Log: only a replay or a save game may call it\n", "won at 60\n"},
		 ""},
	});
}

// Files outside the data and user folders.
TEST(HostileMapEndToEnd, FilesOutsideTheDataAndUserFoldersAreRefused)
{
	// OUTSIDE stands for a way from either folder up to the root and down to the files.
	const std::string outside = "OUTSIDE";
	RunCases({
		{"replay outside the folders", "", "", "", "StartReplay('~" + outside + "/evil.log') print('back')", 0,
		 {"result: 1", "back\n"}, "StartReplay: invalid file name"},
		{"save game outside the folders", "", "", "",
		 Refused("SavedGameInfo({SaveFile = '" + outside + "/evil.lua'})") + " " +
		     "print('loaded: ' .. StartSavedGame('~" + outside + "/evil.sav'))",
		 0, {"result: 1", "refused: ", "SaveFile: not a map of the data folder", "loaded: -1\n"},
		 "StartSavedGame: invalid file name"},
	});
}

} // namespace
