// A game recorded in its command log, saved as a replay and played back by build/tarvenoth:
// the replay runs the recorded commands on their cycles and ends as the game ended, and a
// replay edited by hand is caught out of step and stops playing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::WriteFile;

namespace {

const char Presentation[] = R"(DefinePlayerTypes("person", "computer")
PresentMap("Replay Flats", 2, 16, 16, 9)
DefineMapSetup(GetCurrentLuaPath().."/replay.sms")
)";

// The players' one command comes at cycle 40, after a unit made at cycle 20 has moved the
// random generator on; playing back, the commands come from the log instead.
const char Setup[] = R"(for y = 0, 12, 4 do
	for x = 0, 12, 4 do
		patch("ash-flats", x, y)
	end
end
CreateUnit("unit-kiln-hall", 0, {2, 2})
CreateUnit("unit-kiln-hall", 1, {11, 11})
function SinglePlayerTriggers()
	AddTrigger(function() return GameCycle >= 20 end,
		function() CreateUnit("unit-cinderhand", 0, {6, 6}); return false end)
	AddTrigger(function() return GameCycle >= 40 end,
		function() if not IsReplayGame() then SetDiplomacy(0, "allied", 1) end; return false end)
	AddTrigger(function() return GameCycle >= 90 end, function() ActionVictory(); return false end)
end
)";

const char Record[] = R"(SetGameSpeed(300)
StartMap("maps/replay.smp")
print("allied: " .. tostring(Players[0]:IsAllied(Players[1])))
print("hash: " .. SyncHash)
print("saved: " .. SaveReplay("recorded.log"))
)";

const char Play[] = R"(SetGameSpeed(300)
StartReplay("~logs/recorded.log")
print("allied: " .. tostring(Players[0]:IsAllied(Players[1])))
print("hash: " .. SyncHash)
)";

void Prepare(const GameFolders &game, const char *menu)
{
	if (!std::filesystem::exists(game.data() + "/scripts")) {
		std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
		                      std::filesystem::copy_options::recursive);
	}
	game.data("maps/replay.smp", Presentation);
	game.data("maps/replay.sms", Setup);
	game.data("scripts/guichan.lua", menu);
}

TEST(ReplayEndToEnd, APlayedBackGameEndsAsTheRecordedOne)
{
	GameFolders game;
	Prepare(game, Record);
	const RunResult recorded = game.run({}, 60);
	ASSERT_EQ(0, recorded.status) << recorded.out << recorded.err;
	ASSERT_NE(std::string::npos, recorded.out.find("allied: true\n")) << recorded.out;
	ASSERT_NE(std::string::npos, recorded.out.find("saved: 0\n")) << recorded.out;
	const std::string log = ReadFile(game.user() + "logs/recorded.log");
	ASSERT_NE(std::string::npos, log.find("\"diplomacy\"")) << log;

	Prepare(game, Play);
	const RunResult played = game.run({}, 60);
	ASSERT_EQ(0, played.status) << played.out << played.err;
	EXPECT_NE(std::string::npos, played.out.find("allied: true\n")) << played.out;
	const auto hashOf = [](const std::string &out) {
		const size_t at = out.find("hash: ");
		return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
	};
	EXPECT_EQ(hashOf(recorded.out), hashOf(played.out));

	// The same replay with the recorded random state of its command changed: the playback
	// finds the game out of step before that command and stops, so the players never ally.
	std::string edited = log;
	const size_t seed = edited.find("SyncRandSeed = ", edited.find("\"diplomacy\""));
	ASSERT_NE(std::string::npos, seed) << log;
	edited.insert(seed + std::string("SyncRandSeed = ").size(), "1");
	WriteFile(game.user() + "logs/recorded.log", edited);
	const RunResult tampered = game.run({}, 60);
	ASSERT_EQ(0, tampered.status) << tampered.out << tampered.err;
	EXPECT_NE(std::string::npos, tampered.out.find("allied: false\n")) << tampered.out;
}

} // namespace
