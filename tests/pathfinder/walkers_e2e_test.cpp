// The demo's walkers played by build/tarvenoth on the demo data: in the Ember Basin the
// guards of each base patrol past the basalt ridge on their side and a worker walks round
// the magma tap and the brine pool. The fields they pass are recorded from a trigger: no
// walker ever stands on an obstacle or skips a field, and a second game walks the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::RunResult;

namespace {

// Records the fields of the units that start on the watched fields until cycle 700, then
// prints them, one line per unit, and ends the game.
const char WalkersMenu[] = R"(SetGameSpeed(3000)
local watch = {["6,8"] = "guard-north-a", ["7,8"] = "guard-north-b", ["25,22"] = "guard-south-a",
	["24,22"] = "guard-south-b", ["8,4"] = "worker"}
local tracked = {}
local function each(f)
	for p = 0, 1 do
		for i = 0, Players[p].TotalNumUnits - 1 do
			f(Players[p].Units[i])
		end
	end
end
function GameStarting()
	each(function(u)
		local name = watch[u.X .. "," .. u.Y]
		if name and u.Type.Ident ~= "unit-kiln-hall" then
			tracked[u.Slot] = {name = name, fields = {}}
		end
	end)
	AddTrigger(function()
		each(function(u)
			local t = tracked[u.Slot]
			if t then
				local f = u.X .. "," .. u.Y
				if t.fields[#t.fields] ~= f then
					table.insert(t.fields, f)
				end
			end
		end)
		return GameCycle >= 700
	end, function()
		for _, t in pairs(tracked) do
			print(t.name .. ": " .. table.concat(t.fields, " "))
		end
		print("hash: " .. SyncHash)
		ActionDraw()
		return false
	end)
end
StartMap("maps/ember-basin.smp")
print("result: " .. GameResult)
)";

using Field = std::pair<int, int>;

std::vector<Field> Fields(const std::string &out, const std::string &name)
{
	std::vector<Field> fields;
	const size_t at = out.find(name + ": ");
	if (at == std::string::npos) {
		return fields;
	}
	std::istringstream line(out.substr(at + name.size() + 2, out.find('\n', at) - at - name.size() - 2));
	std::string word;
	while (line >> word) {
		const size_t comma = word.find(',');
		fields.emplace_back(std::stoi(word.substr(0, comma)), std::stoi(word.substr(comma + 1)));
	}
	return fields;
}

// The walkers' lines and the hash, in name order.
std::string Summary(const std::string &out)
{
	std::string summary;
	for (const char *name : {"guard-north-a", "guard-north-b", "guard-south-a", "guard-south-b", "worker", "hash"}) {
		const size_t at = out.find(std::string(name) + ": ");
		summary += at == std::string::npos ? std::string(name) + " missing" : out.substr(at, out.find('\n', at) - at);
		summary += "\n";
	}
	return summary;
}

std::string PlayTheDemo()
{
	GameFolders game;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
	                      std::filesystem::copy_options::recursive);
	game.data("scripts/guichan.lua", WalkersMenu);
	const RunResult r = game.run({}, 240);
	EXPECT_EQ(0, r.status) << r.out << r.err;
	EXPECT_NE(std::string::npos, r.out.find("result: 3")) << r.out;
	return r.out;
}

// The fields of the map the demo's obstacles cover: the basalt ridges (their two upper
// corners are open), the molten heart of the lava field, the brine pools and the brine
// channel, and the magma tap and the sun vane of the north base.
std::set<Field> Obstacles()
{
	std::set<Field> blocked;
	for (int ridge : {8, 22}) {
		blocked.insert({15, ridge});
		blocked.insert({16, ridge});
		for (int x = 14; x < 18; ++x) {
			blocked.insert({x, ridge + 1});
		}
	}
	blocked.insert({16, 16});
	for (int x = 0; x < 3; ++x) {
		for (int y = 0; y < 3; ++y) {
			blocked.insert({26 + x, 3 + y});
			blocked.insert({3 + x, 25 + y});
		}
	}
	for (int x = 0; x < 10; ++x) {
		for (int y = 18; y < 22; ++y) {
			blocked.insert({x, y});
		}
	}
	for (int x = 0; x < 2; ++x) {
		for (int y = 0; y < 2; ++y) {
			blocked.insert({10 + x, 3 + y});
			blocked.insert({8 + x, 6 + y});
		}
	}
	return blocked;
}

} // namespace

TEST(WalkersEndToEnd, TheEmberBasinWalkersGoRoundTheObstaclesTheSameWayEveryTime)
{
	const std::string out = PlayTheDemo();
	const std::set<Field> blocked = Obstacles();
	for (const char *name : {"guard-north-a", "guard-north-b", "guard-south-a", "guard-south-b", "worker"}) {
		const std::vector<Field> fields = Fields(out, name);
		ASSERT_GE(fields.size(), 10u) << name << "\n" << out;
		for (size_t i = 0; i < fields.size(); ++i) {
			EXPECT_EQ(0u, blocked.count(fields[i])) << name << " stood on an obstacle at " << fields[i].first
			                                        << "," << fields[i].second;
			if (i > 0) {
				// One field at a time.
				EXPECT_LE(std::abs(fields[i].first - fields[i - 1].first), 1) << name << " " << i;
				EXPECT_LE(std::abs(fields[i].second - fields[i - 1].second), 1) << name << " " << i;
			}
		}
	}
	// The first northern guard is out of the skirmish's way: it gets past its ridge, turns
	// back at its post and goes again. (The others take on the enemies they meet.)
	const std::vector<Field> guard = Fields(out, "guard-north-a");
	size_t leg = 0;
	std::vector<size_t> turns;
	for (size_t i = 0; i < guard.size(); ++i) {
		if ((leg % 2 == 0 && guard[i].first == 21) || (leg % 2 == 1 && guard[i] == Field(6, 8))) {
			turns.push_back(i);
			++leg;
		}
	}
	EXPECT_GE(turns.size(), 3u) << out;
	EXPECT_EQ(Field(30, 4), Fields(out, "worker").back()) << out;

	// The same game again walks the same fields.
	EXPECT_EQ(Summary(out), Summary(PlayTheDemo()));
}
