// A recorded game: the mixed game (armies, patrols, harvesters, builders and two computer
// players) on a 128 x 128 map goes through the same SyncHash, random seed and units'
// places and health after every cycle as when it was recorded. Any change to the rules,
// the pathfinder's search order or the order of the units' turns shows here as the first
// cycle that parts from the record. A change meant to alter the game is recorded anew with
// TVN_RECORD_SYNCHASH=1 (the file beside this test is rewritten).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/construct.h"
#include "support/mixed_game.h"
#include "unit/lua_definitions_fixture.h"
#include "unit/variables.h"

namespace {

constexpr int Side = 128;
constexpr int UnitCount = 600;
constexpr int Cycles = 300;

const std::string RecordFile = std::string(TARVENOTH_SOURCE_DIR) + "/tests/orders/synchash_record.txt";

struct CycleState
{
	uint32_t Hash = 0;
	uint32_t Seed = 0;
	uint32_t World = 0;
	bool operator==(const CycleState &o) const { return Hash == o.Hash && Seed == o.Seed && World == o.World; }
};

// The units' places, health and orders and the players' stocks, folded.
uint32_t WorldFold()
{
	uint32_t h = 2166136261u;
	auto mix = [&h](int64_t v) {
		h = (h ^ static_cast<uint32_t>(v)) * 16777619u;
	};
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit &u = *Units[i];
		mix(u.Slot);
		mix(u.X);
		mix(u.Y);
		mix(u.IX);
		mix(u.IY);
		mix(u.Variable ? u.Variable[VarHitPoints].Value : -1);
		mix(u.CurrentAction());
		mix(u.Player ? u.Player->Index : -1);
	}
	for (int p = 0; p < NumPlayers; ++p) {
		for (int r = 0; r < MaxCosts; ++r) {
			mix(Players[p].StoredResources[r]);
		}
		mix(Players[p].TotalNumUnits);
	}
	return h;
}

class SyncHashRecordTest : public LuaDefinitionsTest
{
protected:
	void TearDown() override
	{
		mixed_game::Clean();
		LuaDefinitionsTest::TearDown();
	}
};

std::vector<CycleState> ReadRecord()
{
	std::vector<CycleState> record;
	std::ifstream in(RecordFile);
	std::string line;
	while (std::getline(in, line)) {
		if (line.empty() || line[0] == '#') {
			continue;
		}
		std::istringstream s(line);
		int cycle;
		CycleState state;
		s >> cycle >> std::hex >> state.Hash >> state.Seed >> state.World;
		if (s) {
			record.push_back(state);
		}
	}
	return record;
}

void WriteRecord(const std::vector<CycleState> &states)
{
	std::ofstream out(RecordFile);
	out << "# The mixed game on a " << Side << " x " << Side << " map with " << UnitCount
	    << " units: cycle, SyncHash, SyncRandSeed and the fold of the units and stocks after it.\n";
	char line[64];
	for (size_t i = 0; i < states.size(); ++i) {
		std::snprintf(line, sizeof(line), "%zu %08x %08x %08x\n", i + 1, states[i].Hash, states[i].Seed,
		              states[i].World);
		out << line;
	}
}

TEST_F(SyncHashRecordTest, TheMixedGameGoesThroughTheRecordedStatesCycleByCycle)
{
	const std::vector<CUnit *> made = mixed_game::Build(Side, UnitCount);
	ASSERT_EQ(UnitCount, int(made.size()));
	const int computerStart = Players[mixed_game::ComputerWest].TotalNumUnits;
	std::vector<CycleState> states;
	int dying = 0;
	for (int c = 0; c < Cycles; ++c) {
		mixed_game::Cycle();
		states.push_back({static_cast<uint32_t>(SyncHash), SyncRandSeed, WorldFold()});
		for (int i = 0; i < NumUnits; ++i) {
			dying += Units[i]->CurrentAction() == UnitActionDie;
		}
	}

	// The game holds what the record is meant to cover: fighting, harvesting, raising
	// buildings and the computer players' training.
	int farms = 0;
	int harvesting = 0;
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit &u = *Units[i];
		farms += u.Type->Ident == "unit-farm" && u.Player->Index < 2;
		harvesting += u.CurrentAction() == UnitActionResource;
	}
	EXPECT_GT(dying, 0);
	EXPECT_GT(farms, 0);
	EXPECT_GT(harvesting, 0);
	EXPECT_GT(Players[mixed_game::ComputerWest].TotalNumUnits, computerStart);
	EXPECT_GT(Players[mixed_game::West].ProductionRate[MagmaCost], 0);

	if (std::getenv("TVN_RECORD_SYNCHASH")) {
		WriteRecord(states);
		GTEST_SKIP() << "recorded " << RecordFile;
	}
	const std::vector<CycleState> record = ReadRecord();
	ASSERT_EQ(size_t(Cycles), record.size()) << RecordFile;
	for (size_t i = 0; i < states.size(); ++i) {
		ASSERT_TRUE(states[i] == record[i])
			<< "cycle " << i + 1 << " parts from the record: hash " << std::hex << states[i].Hash << " seed "
			<< states[i].Seed << " world " << states[i].World << ", recorded " << record[i].Hash << " "
			<< record[i].Seed << " " << record[i].World;
	}
}

} // namespace
