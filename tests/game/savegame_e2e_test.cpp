// Save games through build/tarvenoth and the demo data: one run plays the Ember Basin and
// saves it from a trigger half way; a second run starts that save from its menu script and
// plays on. From the save on, both runs see the same game cycle for cycle, and end alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::RunResult;

namespace {

// Both runs add the same trigger, which notes the cycle and the synchronisation value
// whenever it is tested, saves once from cycle 400 on and ends the game at cycle 900.
const char Common[] = R"(SetGameSpeed(3000)
function GameStarting()
	AddTrigger(function() return true end, function()
		print("cycle " .. GameCycle .. " hash " .. SyncHash)
		if GameCycle >= 400 and not SavedOnce then
			SavedOnce = true
			print("saved at " .. GameCycle .. ": " .. SaveGame("half way"))
		end
		if GameCycle >= 900 then
			ActionDraw()
		end
		return true
	end)
end
)";

std::vector<std::string> CyclesAfter(const std::string &out, int after)
{
	std::vector<std::string> lines;
	std::istringstream in(out);
	std::string line;
	while (std::getline(in, line)) {
		if (line.compare(0, 6, "cycle ") == 0 && std::stoi(line.substr(6)) > after) {
			lines.push_back(line);
		}
	}
	return lines;
}

// The first line that starts with the prefix.
std::string LineOf(const std::string &out, const std::string &prefix)
{
	std::istringstream in(out);
	std::string line;
	while (std::getline(in, line)) {
		if (line.compare(0, prefix.size(), prefix) == 0) {
			return line;
		}
	}
	return "<none>";
}

} // namespace

TEST(SaveGameEndToEnd, AGameStartedFromItsSaveGoesOnAsTheSavedOne)
{
	GameFolders game;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
	                      std::filesystem::copy_options::recursive);
	game.data("scripts/guichan.lua", std::string(Common) + R"(
StartMap("maps/ember-basin.smp")
print("result " .. GameResult .. " at " .. GameCycle)
)");
	const RunResult first = game.run({}, 240);
	ASSERT_EQ(0, first.status) << first.out << first.err;
	const size_t saved = first.out.find("saved at ");
	ASSERT_NE(std::string::npos, saved) << first.out;
	const int at = std::stoi(first.out.substr(saved + 9));
	EXPECT_NE(std::string::npos, first.out.find(": 0", saved)) << first.out.substr(saved, 40);
	ASSERT_TRUE(std::filesystem::exists(game.user() + "save/half way.gz"));

	game.data("scripts/guichan.lua", std::string(Common) + R"(
print("loaded: " .. StartSavedGame("~save/half way"))
print("result " .. GameResult .. " at " .. GameCycle)
print("missing: " .. StartSavedGame("~save/no such game"))
)");
	const RunResult second = game.run({}, 240);
	ASSERT_EQ(0, second.status) << second.out << second.err;
	EXPECT_EQ(std::string::npos, second.out.find("saved at ")) << "the save's own state says it was saved";
	const std::vector<std::string> expected = CyclesAfter(first.out, at);
	ASSERT_GT(expected.size(), 50u);
	EXPECT_EQ(expected, CyclesAfter(second.out, 0));
	EXPECT_NE(std::string::npos, second.out.find("loaded: 0")) << second.out;
	EXPECT_EQ(LineOf(first.out, "result "), LineOf(second.out, "result "));
	EXPECT_EQ(0u, LineOf(second.out, "result ").find("result 3 at 9")) << second.out;
	EXPECT_NE(std::string::npos, second.out.find("missing: -1")) << second.out;
	// The loaded game's command log starts with the history of the saved one.
	const std::string log = testing_support::ReadFile(game.user() + "logs/log_of_tarvenoth_0.log");
	EXPECT_EQ(0u, log.find("ReplayLog( {\n")) << log.substr(0, 200);
}
