// The demo's skirmish played by build/tarvenoth on the demo data: the Ember Basin sends a
// squad of Ashguards and Emberlancers across the basin from each side. After 1200 cycles
// units have died, and a unit made then takes over the slot of one that died.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::RunResult;

namespace {

const char SkirmishMenu[] = R"(SetGameSpeed(3000)
local startSlots = {}
local ember = {}
function GameStarting()
	for _, slot in ipairs(GetUnits("any")) do
		startSlots[slot] = true
	end
	print("units at start: " .. #GetUnits("any"))
	AddTrigger(function() return GameCycle >= 1200 end,
		function()
			local alive = {}
			for _, slot in ipairs(GetUnits("any")) do
				alive[slot] = true
			end
			print("units at 1200: " .. #GetUnits("any"))
			print("side 0: " .. Players[0].TotalNumUnits .. " side 1: " .. Players[1].TotalNumUnits)
			local slot = CreateUnit("unit-ashguard", 0, {1, 30})
			print("new unit takes a dead unit's slot: " .. tostring(startSlots[slot] == true and not alive[slot]))
			ActionDraw()
			return false
		end)
end
StartMap("maps/ember-basin.smp")
print("result: " .. GameResult .. " cycles: " .. GameCycle)
)";

int Number(const std::string &text, const std::string &label)
{
	const size_t at = text.find(label);
	return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

} // namespace

TEST(SkirmishEndToEnd, TheEmberBasinSquadsFightUnitsDieAndTheirSlotsAreReleased)
{
	GameFolders game;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
	                      std::filesystem::copy_options::recursive);
	game.data("scripts/guichan.lua", SkirmishMenu);
	const RunResult r = game.run({}, 240);
	ASSERT_EQ(0, r.status) << r.out << r.err;
	const int start = Number(r.out, "units at start: ");
	const int later = Number(r.out, "units at 1200: ");
	EXPECT_EQ(31, start) << r.out;
	EXPECT_GT(later, 0) << r.out;
	EXPECT_LT(later, start) << "nobody died:\n" << r.out;
	EXPECT_NE(std::string::npos, r.out.find("new unit takes a dead unit's slot: true")) << r.out;
	EXPECT_NE(std::string::npos, r.out.find("result: 3 cycles: ")) << r.out;
}
