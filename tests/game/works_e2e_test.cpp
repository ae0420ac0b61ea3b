// The works of the Ember Basin's north base played by build/tarvenoth on the demo data: a
// Cinderhand raises a Sun Vane, another harvests the western vent, the Kiln Hall trains a
// Cinderhand and an Ashguard who gather at its rally point, a Brine Skiff ferries an Ashguard
// across the brine channel, and a Shardseer mends a wounded Ashguard by itself and calls
// Shard Fall by order. A trigger watches the units and prints what it saw.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::RunResult;

namespace {

const char WorksMenu[] = R"(SetGameSpeed(3000)
local seen = {vanes = 0, rally = 0, magma = 0, magmaAtStart = -1, ferried = 0, channel = 0,
	mended = 0, drop = 0}
local wounded, seer, ferry, mana
local function count(ident)
	return Players[0].UnitTypesCount[UnitTypeByIdent(ident).Slot]
end
function GameStarting()
	for i = 0, Players[0].TotalNumUnits - 1 do
		local u = Players[0].Units[i]
		if u.Type.Ident == "unit-ashguard" and u.X == 9 and u.Y == 12 then wounded = u.Slot end
		if u.Type.Ident == "unit-ashguard" and u.X == 4 and u.Y == 16 then ferry = u end
		if u.Type.Ident == "unit-shardseer" then seer = u.Slot end
	end
	print("wounded at start: " .. GetUnitVariable(wounded, "HitPoints"))
	local made = Players[0].TotalUnits
	AddTrigger(function()
		seen.vanes = math.max(seen.vanes, count("unit-sun-vane"))
		if seen.magmaAtStart < 0 then seen.magmaAtStart = Players[0].MagmaProductionRate end
		seen.magma = math.max(seen.magma, Players[0].MagmaProductionRate)
		seen.rally = math.max(seen.rally, GetNumUnitsAt(0, "any", {0, 7}, {4, 11}))
		seen.ferried = math.max(seen.ferried, GetNumUnitsAt(0, "unit-ashguard", {0, 22}, {9, 24}))
		seen.channel = math.max(seen.channel, GetNumUnitsAt(0, "unit-brine-skiff", {0, 18}, {9, 21}))
		seen.mended = math.max(seen.mended, GetUnitVariable(wounded, "HitPoints"))
		local now = GetUnitVariable(seer, "Mana")
		if mana then seen.drop = math.max(seen.drop, mana - now) end
		mana = now
		return GameCycle >= 900
	end, function()
		print("sun vanes: " .. seen.vanes)
		print("a vane in the corner: " .. GetNumUnitsAt(0, "unit-sun-vane", {1, 1}, {2, 2}))
		print("trained: " .. (Players[0].TotalUnits - made))
		print("at the rally point: " .. seen.rally)
		print("magma rate: " .. seen.magmaAtStart .. " then " .. seen.magma)
		print("ferried: " .. seen.ferried .. " skiff on the channel: " .. seen.channel)
		print("mended to: " .. seen.mended)
		print("largest mana drop: " .. seen.drop)
		ActionDraw()
		return false
	end)
end
StartMap("maps/ember-basin.smp")
print("result: " .. GameResult)
)";

int Number(const std::string &text, const std::string &label)
{
	const size_t at = text.find(label);
	return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

} // namespace

TEST(WorksEndToEnd, TheEmberBasinsWorkersTrainersFerryAndSeerDoTheirWork)
{
	GameFolders game;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
	                      std::filesystem::copy_options::recursive);
	game.data("scripts/guichan.lua", WorksMenu);
	const RunResult r = game.run({}, 240);
	ASSERT_EQ(0, r.status) << r.out << r.err;
	ASSERT_NE(std::string::npos, r.out.find("result: 3")) << r.out;
	// The Sun Vane raised in the corner is finished: the player has two.
	EXPECT_EQ(2, Number(r.out, "sun vanes: ")) << r.out;
	EXPECT_EQ(1, Number(r.out, "a vane in the corner: ")) << r.out;
	// The hall trained both and they walked to the rally point.
	EXPECT_EQ(2, Number(r.out, "trained: ")) << r.out;
	EXPECT_GE(Number(r.out, "at the rally point: "), 2) << r.out;
	// The harvester adds its magma rate (2 a cycle) to the tap's 6.
	EXPECT_NE(std::string::npos, r.out.find("magma rate: 6 then 8")) << r.out;
	// The skiff took its passenger across: on the southern shore, the skiff on the water.
	EXPECT_EQ(1, Number(r.out, "ferried: ")) << r.out;
	EXPECT_EQ(1, Number(r.out, "skiff on the channel: ")) << r.out;
	// Mending Glow on its own brought the wounded Ashguard back from 60 to 80.
	EXPECT_EQ(60, Number(r.out, "wounded at start: ")) << r.out;
	EXPECT_EQ(80, Number(r.out, "mended to: ")) << r.out;
	// Shard Fall took its 60 mana at once (a mending cast takes at most 20).
	EXPECT_GE(Number(r.out, "largest mana drop: "), 55) << r.out;
	EXPECT_EQ(std::string::npos, r.err.find("rror")) << r.err;
}
