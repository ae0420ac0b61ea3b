// Whole games run by build/tarvenoth on the demo's data with a small map of the test's
// own, whose trigger ends the game after a fixed number of cycles.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::RunResult;

namespace {

const char TrialPresentation[] = R"(DefinePlayerTypes("person", "computer")
PresentMap("Trial Flats", 2, 16, 16, 7)
DefineMapSetup(GetCurrentLuaPath().."/trial.sms")
)";

// Two players with a few units each, one neutral vent, and a trigger that wins the game
// once 90 cycles have run.
const char TrialSetup[] = R"(Players[0]:SetStartView(3, 3)
Players[0].EnergyStored = 500
Players[0].MagmaStored = 200
Players[1]:SetStartView(12, 12)
Players[1].EnergyStored = 500
Players[1].MagmaStored = 200
for y = 0, 12, 4 do
	for x = 0, 12, 4 do
		patch("ash-flats", x, y)
	end
end
CreateUnit("unit-kiln-hall", 0, {2, 2})
CreateUnit("unit-cinderhand", 0, {6, 3})
CreateUnit("unit-ashguard", 0, {5, 6})
CreateUnit("unit-kiln-hall", 1, {11, 11})
CreateUnit("unit-cinderhand", 1, {10, 9})
CreateUnit("unit-ashguard", 1, {9, 12})
CreateUnit("unit-magma-vent", PlayerNumNeutral, {2, 12})

function SinglePlayerTriggers()
	AddTrigger(function() return GameCycle >= 90 end,
		function() print("trigger at " .. GameCycle); ActionVictory(); return false end)
end
)";

const char TrialMenu[] = R"(print("running: " .. tostring(GameRunning))
SetGameSpeed(300)
StartMap("maps/trial.smp")
print("result: " .. GameResult .. " victory: " .. tostring(GameResult == GameVictory))
print("cycles: " .. GameCycle .. " running: " .. tostring(GameRunning))
print("hash: " .. SyncHash)
)";

// A game folder with the demo's data and the trial map.
void PrepareTrial(const GameFolders &game, const std::string &menu)
{
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
	                      std::filesystem::copy_options::recursive);
	game.data("maps/trial.smp", TrialPresentation);
	game.data("maps/trial.sms", TrialSetup);
	game.data("scripts/guichan.lua", menu);
}

std::string Line(const std::string &text, const std::string &start)
{
	const size_t at = text.find(start);
	if (at == std::string::npos) {
		return "";
	}
	return text.substr(at, text.find('\n', at) - at);
}

TEST(GameEndToEnd, TheTrialMapsTriggerEndsTheGameInVictoryAfterNinetyCycles)
{
	GameFolders game;
	PrepareTrial(game, TrialMenu);
	const RunResult r = game.run({}, 60);
	ASSERT_EQ(0, r.status) << r.out << r.err;
	EXPECT_NE(std::string::npos, r.out.find("running: false\n")) << r.out;
	EXPECT_NE(std::string::npos, r.out.find("\ntrigger at 90\nresult: 1 victory: true\n"
	                                        "cycles: 90 running: false\nhash: ")) << r.out;
}

// Creating the game resolves every unit type's icon; a type naming an icon that nobody
// defined ends the program.
TEST(GameEndToEnd, AUnitTypeWithAnUnknownIconEndsTheProgram)
{
	GameFolders game;
	PrepareTrial(game, "StartMap('maps/trial.smp')\nprint('must not come back')\n");
	const std::string units = testing_support::ReadFile(game.data() + "/scripts/units.lua");
	game.data("scripts/units.lua", units + "\nDefineUnitType(\"unit-stray\", {Name = \"Stray\", Icon = \"icon-nowhere\"})\n");
	const RunResult r = game.run({}, 60);
	EXPECT_EQ(255, r.status) << r.out << r.err;
	EXPECT_NE(std::string::npos, r.err.find("Can't find icon icon-nowhere\n")) << r.err;
	EXPECT_EQ(std::string::npos, r.out.find("must not come back"));
}

TEST(GameEndToEnd, TheSameGameTwiceGivesTheSameSyncHash)
{
	std::string hashes[2];
	for (std::string &hash : hashes) {
		GameFolders game;
		PrepareTrial(game, TrialMenu);
		const RunResult r = game.run({}, 60);
		ASSERT_EQ(0, r.status) << r.out << r.err;
		hash = Line(r.out, "hash: ");
	}
	EXPECT_NE("", hashes[0]);
	EXPECT_NE("hash: 0", hashes[0]); // the units went into the hash
	EXPECT_EQ(hashes[0], hashes[1]);
}

TEST(GameEndToEnd, AMapOfAnotherFormatEndsTheProgram)
{
	GameFolders game;
	PrepareTrial(game, "StartMap('maps/trial.pud')\nprint('must not come back')\n");
	game.data("maps/trial.pud", TrialPresentation);
	const RunResult r = game.run({}, 60);
	EXPECT_EQ(255, r.status);
	EXPECT_NE(std::string::npos, r.err.find("Unrecognized map format\n")) << r.err;
	EXPECT_EQ(std::string::npos, r.out.find("must not come back"));
}

TEST(GameEndToEnd, AMapNameLeadingOutOfTheDataFolderIsRefused)
{
	GameFolders game;
	PrepareTrial(game, "StartMap('../outside.smp')\nprint('back: ' .. tostring(GameRunning) .. ' ' .. GameCycle)\n");
	// A presentation script outside the data folder that would announce itself.
	testing_support::WriteFile(game.resources / "outside.smp", "print('outside ran')\n");
	const RunResult r = game.run({}, 60);
	EXPECT_EQ(0, r.status) << r.err;
	EXPECT_NE(std::string::npos, r.err.find("StartMap: invalid map file name `../outside.smp'\n")) << r.err;
	EXPECT_EQ(std::string::npos, r.out.find("outside ran"));
	EXPECT_NE(std::string::npos, r.out.find("back: false 0\n")) << r.out;
}

} // namespace
