// A battle on a 128x128 map: 200 units a side (three melee fighters to one archer)
// attack-move into each other from opposite edges, and every cycle runs the orders and the
// missiles. One run plays 900 cycles (half a minute of game time) and reports the time of
// a cycle (mean and worst) and the A* searches per cycle (mean and worst). The same 400
// units standing idle give the baseline of the same run: read "ratio_to_idle".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/missile.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/actions.h"
#include "orders/commands.h"
#include "pathfinder/pathfinder.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Each side stands in ten columns of twenty units: x 10 to 19 on the west, 108 to 117 on the east,
// rows 54 to 73.
constexpr int Side = 128;
constexpr int PerSide = 200;
constexpr int Cycles = 900;

// The adjacent literals join into one line of Lua with no separators, which Lua accepts between
// calls. The Move animation adds up to one field of 32 pixels (eight moves of 4) with eight
// one-cycle waits. An attack round waits 3 + 6 + 1 = 10 cycles.
const char *const Definitions =
	"DefineMissileType('missile-blow', {Class = 'missile-class-none'})"
	"DefineMissileType('missile-arrow', {Class = 'missile-class-point-to-point', Sleep = 1, Speed = 12})"
	"DefineAnimations('anim-fighter', {Still = {'frame 0', 'wait 4'},"
	"  Move = {'unbreakable begin', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4',"
	"          'wait 1', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4',"
	"          'unbreakable end', 'wait 1'},"
	"  Attack = {'unbreakable begin', 'frame 0', 'wait 3', 'attack', 'wait 6', 'unbreakable end', 'wait 1'}})"
	"DefineUnitType('unit-fighter', {Animations = 'anim-fighter', HitPoints = 60, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, LandUnit = true, MaxAttackRange = 1,"
	"  BasicDamage = 8, Armor = 2, Missile = 'missile-blow', Priority = 50, SightRange = 6,"
	"  PersonReactionRange = 5, ComputerReactionRange = 6})"
	"DefineUnitType('unit-archer', {Animations = 'anim-fighter', HitPoints = 40, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, LandUnit = true, MaxAttackRange = 4,"
	"  PiercingDamage = 6, Missile = 'missile-arrow', Priority = 40, SightRange = 7,"
	"  PersonReactionRange = 6, ComputerReactionRange = 7})";

// Times are wall-clock milliseconds per game cycle; Alive counts both sides together, so it is at
// most 400.
struct Figures
{
	double MeanMs = 0;
	double WorstMs = 0;
	double MeanSearches = 0;
	double WorstSearches = 0;
	int Alive = 0;
};

// The two armies on an open map, built through the engine's own definitions.
class Battlefield
{
public:
	Battlefield()
	{
		DataPath = "/tmp";
		UserDirectory = "/tmp/";
		InitCcl();
		LuaLoadBuffer(Definitions, false);
		CleanPlayers();
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerComputer);
		InitPlayers();
		// Enemy is a bit mask with one bit per player number: 2 is bit 1 (player 1), 1 is bit 0
		// (player 0), so the hostility is mutual.
		Players[0].Enemy = 2;
		Players[1].Enemy = 1;
		for (CPlayer &player : Players) {
			// Well above the 200 units that each side gets.
			player.UnitLimit = player.TotalUnitLimit = 1000;
		}
		ThisPlayer = &Players[0];
		Map.Info.MapWidth = Side;
		Map.Info.MapHeight = Side;
		Map.Create();
		for (int i = 0; i < Side * Side; ++i) {
			// Every field is land of speed class 3 with the matching cost of 8, so terrain favours
			// neither side.
			Map.Fields[i].Flags = MapFieldLand | 3;
			Map.Fields[i].Cost = 8;
		}
		UnitCache.Init(Side, Side);
		InitVisionTable();
		InitUnitTypes(1);
		InitMissileTypes();
		LoadUnitTypes();
		InitPathfinder();
		InitUnits();
		InitSyncRand();
		// Cycle counter and sync hash begin at the same values for each battlefield, which keeps
		// the idle and the fighting run comparable.
		GameCycle = 1;
		SyncHash = 0;
		for (int i = 0; i < PerSide; ++i) {
			// Every fourth unit is an archer, 50 a side. As 20 is a multiple of 4, they fill whole
			// rows: 57, 61, 65, 69 and 73.
			const char *kind = i % 4 == 3 ? "unit-archer" : "unit-fighter";
			const int column = i / 20;
			const int row = 54 + i % 20;
			units[0].push_back(MakeUnitAndPlace(10 + column, row, *UnitTypeByIdent(kind), &Players[0]));
			units[1].push_back(MakeUnitAndPlace(117 - column, row, *UnitTypeByIdent(kind), &Players[1]));
		}
	}

	~Battlefield()
	{
		FreeMissiles();
		CleanUnits();
		FreePathfinder();
		CleanMissileTypes();
		CleanUnitTypes();
		FreeVisionTable();
		UnitCache.Init(0, 0);
		Map.Clean();
		CleanPlayers();
		ThisPlayer = nullptr;
		GameCycle = 0;
		// Lua goes last, after the types that were defined through it are cleaned up.
		lua_close(Lua);
		Lua = nullptr;
	}

	// Every unit attack-moves to the field across the map from where it stands.
	void Charge()
	{
		for (int side = 0; side < 2; ++side) {
			for (CUnit *unit : units[side]) {
				// The west side heads for x = 126, the east side for x = 1. The front columns
				// start 89 fields apart and close two fields in 8 cycles, so unhindered they meet
				// after about 356 of the 900 cycles.
				CommandAttack(*unit, side == 0 ? Side - 2 : 1, unit->Y, nullptr, true);
			}
		}
	}

	Figures Play()
	{
		Figures f;
		double total = 0;
		uint64_t searches = 0;
		for (int c = 0; c < Cycles; ++c) {
			// The search counter is a running total, so a cycle's share is the difference across
			// it.
			const uint64_t before = AStarStats.Searches;
			const auto start = std::chrono::steady_clock::now();
			UnitActions();
			MissileActions();
			++GameCycle;
			// The clock is read before the sums below, which keeps the bookkeeping out of the
			// measured time.
			const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
			const double n = double(AStarStats.Searches - before);
			total += ms;
			searches += AStarStats.Searches - before;
			f.WorstMs = std::max(f.WorstMs, ms);
			f.WorstSearches = std::max(f.WorstSearches, n);
		}
		f.MeanMs = total / Cycles;
		f.MeanSearches = double(searches) / Cycles;
		for (int side = 0; side < 2; ++side) {
			for (CUnit *unit : units[side]) {
				f.Alive += unit->Destroyed ? 0 : 1;
			}
		}
		return f;
	}

	// Indexed by side, which is also the player number.
	std::vector<CUnit *> units[2];
};

void Report(benchmark::State &state, const Figures &f)
{
	state.counters["ms_per_cycle_mean"] = f.MeanMs;
	state.counters["ms_per_cycle_worst"] = f.WorstMs;
	state.counters["astar_per_cycle_mean"] = f.MeanSearches;
	state.counters["astar_per_cycle_worst"] = f.WorstSearches;
	state.counters["units_alive"] = f.Alive;
}

// Stays 0 when the idle benchmark has not run; the ratio is then left out.
double IdleMeanMs = 0;

// Without orders the armies stay far beyond their reaction ranges of at most 7 fields, so no fight
// starts.
void BM_Battle400Idle(benchmark::State &state)
{
	for (auto _ : state) {
		Battlefield field;
		const Figures f = field.Play();
		IdleMeanMs = f.MeanMs;
		Report(state, f);
	}
}

void BM_Battle400AttackMoving(benchmark::State &state)
{
	for (auto _ : state) {
		Battlefield field;
		field.Charge();
		const Figures f = field.Play();
		Report(state, f);
		if (IdleMeanMs > 0) {
			state.counters["ratio_to_idle"] = f.MeanMs / IdleMeanMs;
		}
	}
}

// Idle is registered first because the other benchmark divides by its mean. The benchmark's own
// time includes building and clearing the field; the counters cover the cycles alone.
BENCHMARK(BM_Battle400Idle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Battle400AttackMoving)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
