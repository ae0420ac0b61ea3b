// The pathfinder, alone and in a running game.
//
// Micro: AStarFindPath on the Moving AI grid maps of bench/gridmaps (every problem of each
// map's .scen file; '.' and 'G' passable, everything else blocked, every open field of the
// cost of normal terrain), and corner to corner on open maps of 32, 64, 128 and 256 fields
// a side with the engine's own cost function. "per_search" is the time of one search,
// "expanded" the nodes it takes from the open set. Each runs twice: with the open set that
// moves the shorter side (the engine's) and as a plain sorted array that always moves the
// entries behind the insertion point (onesided:1), the baseline of the same run.
//
// Macro: 100, 500 and 2000 units with move orders to far fields on a 128 x 128 map, open
// or with three walls that have gaps (walls:1), 450 game cycles of the order step: the
// mean time of a cycle (the reported time), "first_ms" (the cycle in which every unit plans
// its first path), "worst_ms" (the worst cycle after it), and "astar_per_cycle". The same
// units standing idle (walk:0) are the baseline.
//
// Pathological: 50 units ordered into the middle of an island in a lake on a 128 x 128
// map: "cycles" until every order has ended, "searches", "worst_ms" of a cycle, and the
// total time of the run (the reported time).
//
// The grid maps are read at run time from the folder named by TARVENOTH_GRIDMAPS, else
// from bench/gridmaps of the source tree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/actions.h"
#include "orders/commands.h"
#include "pathfinder/pathfinder.h"
#include "tarvenoth/util.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// ---------------------------------------------------------------------------------------
// Grid maps

struct Problem {
	int StartX, StartY, GoalX, GoalY;
};

struct GridMap {
	int Width = 0;
	int Height = 0;
	std::vector<char> Passable;  // row-major
	std::vector<Problem> Problems;
};

std::string GridFolder()
{
	const char *env = std::getenv("TARVENOTH_GRIDMAPS");
	return env ? env : std::string(TARVENOTH_SOURCE_DIR) + "/bench/gridmaps";
}

// Reads name.map and name.map.scen; false with the reason in error on a malformed file.
bool ReadGridMap(const std::string &name, GridMap &grid, std::string &error)
{
	const std::string path = GridFolder() + "/" + name + ".map";
	std::ifstream in(path);
	std::string word;
	std::string type;
	if (!(in >> word >> type) || word != "type") {
		error = path + ": no type line";
		return false;
	}
	for (int i = 0; i < 2; ++i) {
		int value = 0;
		if (!(in >> word >> value) || value < 1 || value > 4096) {
			error = path + ": bad size line";
			return false;
		}
		(word == "height" ? grid.Height : grid.Width) = value;
	}
	if (!(in >> word) || word != "map" || !grid.Width || !grid.Height) {
		error = path + ": no map line";
		return false;
	}
	grid.Passable.assign(static_cast<size_t>(grid.Width) * grid.Height, 0);
	for (int y = 0; y < grid.Height; ++y) {
		std::string row;
		if (!(in >> row) || int(row.size()) != grid.Width) {
			error = path + ": short row " + std::to_string(y);
			return false;
		}
		for (int x = 0; x < grid.Width; ++x) {
			grid.Passable[x + y * grid.Width] = row[x] == '.' || row[x] == 'G';
		}
	}

	std::ifstream scen(path + ".scen");
	std::string line;
	if (!std::getline(scen, line) || line.compare(0, 7, "version") != 0) {
		error = path + ".scen: no version line";
		return false;
	}
	while (std::getline(scen, line)) {
		std::istringstream fields(line);
		int bucket;
		std::string map;
		int w;
		int h;
		Problem p;
		if (!(fields >> bucket >> map >> w >> h >> p.StartX >> p.StartY >> p.GoalX >> p.GoalY)) {
			continue;
		}
		auto inside = [&grid](int x, int y) { return x >= 0 && y >= 0 && x < grid.Width && y < grid.Height; };
		if (inside(p.StartX, p.StartY) && inside(p.GoalX, p.GoalY)) {
			grid.Problems.push_back(p);
		}
	}
	if (grid.Problems.empty()) {
		error = path + ".scen: no problems";
		return false;
	}
	return true;
}

const GridMap *CurrentGrid = nullptr;

// An open field costs as much as normal terrain (speed class 3).
int GridCost(int x, int y, const CUnit &)
{
	return CurrentGrid->Passable[x + y * CurrentGrid->Width] ? 8 : -1;
}

void BM_GridMap(benchmark::State &state, const char *name)
{
	static GridMap grid;
	static std::string loaded;
	std::string error;
	if (loaded != name) {
		grid = GridMap();
		if (!ReadGridMap(name, grid, error)) {
			state.SkipWithError(error.c_str());
			return;
		}
		loaded = name;
	}
	CurrentGrid = &grid;
	InitAStar(grid.Width, grid.Height, GridCost);
	AStarOpenSetOneSided = state.range(0) != 0;
	CUnit unit;
	int8_t path[MaxPathLength];
	int unreachable = 0;
	int full = 0;
	for (auto _ : state) {
		unreachable = 0;
		full = 0;
		for (const Problem &p : grid.Problems) {
			unit.X = p.StartX;
			unit.Y = p.StartY;
			const int result = AStarFindPath(p.StartX, p.StartY, p.GoalX, p.GoalY, 1, 1, 1, 1, 0, 0, path,
			                                 MaxPathLength, unit);
			unreachable += result == PathUnreachable;
			full += result == PathOpenSetFull;
			benchmark::DoNotOptimize(result);
		}
	}
	const double searches = double(state.iterations()) * grid.Problems.size();
	state.counters["per_search"] = benchmark::Counter(searches, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["expanded"] = double(AStarStats.Expanded) / searches;
	state.counters["problems"] = double(grid.Problems.size());
	state.counters["unreachable"] = unreachable;
	state.counters["open_set_full"] = full;
	state.counters["open_peak"] = AStarOpenSetPeak();
	AStarOpenSetOneSided = false;
	FreeAStar();
}

BENCHMARK_CAPTURE(BM_GridMap, arena, "arena")->ArgName("onesided")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridMap, lak304d, "lak304d")->ArgName("onesided")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridMap, 64room_000, "64room_000")->ArgName("onesided")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// A world of the engine: map, players, one walking unit type

class World
{
public:
	World(int width, int height)
	{
		InitBuiltinUnitVariables();
		CleanPlayers();
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerComputer);
		InitPlayers();
		Map.Info.MapWidth = width;
		Map.Info.MapHeight = height;
		Map.Create();
		for (int i = 0; i < width * height; ++i) {
			Map.Fields[i].Flags = MapFieldLand | 3;
			Map.Fields[i].Cost = 8;
			Map.Fields[i].Visible[0] = Map.Fields[i].Visible[1] = 1;
		}
		InitVisionTable();
		InitUnits();
		GameCycle = 1;
		InitSyncRand();

		// A step of one field: eight moves of four pixels, a cycle each, unbreakable.
		ops.resize(18);
		ops[0].Kind = AnimationUnbreakable;
		ops[0].Begin = 1;
		for (int i = 0; i < 8; ++i) {
			ops[1 + 2 * i].Kind = AnimationMove;
			ops[1 + 2 * i].Move = 4;
			ops[2 + 2 * i].Kind = AnimationWait;
			ops[2 + 2 * i].Wait = 1;
		}
		ops[16].Kind = AnimationUnbreakable;
		ops[16].Begin = 0;
		ops[17].Kind = AnimationWait;
		ops[17].Wait = 1;
		for (size_t i = 0; i + 1 < ops.size(); ++i) {
			ops[i].Next = &ops[i + 1];
		}
		still.resize(1);
		still[0].Kind = AnimationWait;
		still[0].Wait = 6;
		anims.Move = ops.data();
		anims.Still = still.data();

		type = NewUnitTypeSlot("unit-bench-walker");
		type->Animations = &anims;
		type->TileWidth = type->TileHeight = 1;
		type->NumDirections = 8;
		type->Variable[VarHitPoints].Enable = true;
		type->Variable[VarHitPoints].Value = type->Variable[VarHitPoints].Max = 60;
		type->Variable[VarSightRange].Value = type->Variable[VarSightRange].Max = 3;
		InitUnitTypes(1);
	}

	~World()
	{
		FreePathfinder();
		CleanUnits();
		CleanUnitTypes();
		FreeVisionTable();
		Map.Clean();
		CleanPlayers();
		GameCycle = 0;
	}

	void Block(int x, int y, unsigned flags = MapFieldBlock)
	{
		Map.Field(x, y)->Flags |= flags;
	}

	CUnitType *type = nullptr;

private:
	std::vector<CUnitAnimationOp> ops;
	std::vector<CUnitAnimationOp> still;
	CUnitAnimationSet anims;
};

void BM_OpenMapCornerToCorner(benchmark::State &state)
{
	const int side = static_cast<int>(state.range(0));
	World world(side, side);
	InitPathfinder();
	AStarOpenSetOneSided = state.range(1) != 0;
	CUnit *unit = MakeUnitAndPlace(0, 0, *world.type, &Players[0]);
	int8_t path[MaxPathLength];
	int result = 0;
	for (auto _ : state) {
		result = AStarFindPath(0, 0, side - 1, side - 1, 1, 1, 1, 1, 0, 0, path, MaxPathLength, *unit);
		benchmark::DoNotOptimize(result);
	}
	state.counters["steps"] = result;
	state.counters["expanded"] = double(AStarStats.Expanded) / double(state.iterations());
	state.counters["open_peak"] = AStarOpenSetPeak();
	AStarOpenSetOneSided = false;
}

BENCHMARK(BM_OpenMapCornerToCorner)
	->ArgNames({"side", "onesided"})
	->ArgsProduct({{32, 64, 128, 256}, {0, 1}})
	->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// Many units walking

constexpr int Side = 128;
constexpr int MacroCycles = 450;

// Three walls across the map, each with three gaps.
void Walls(World &world)
{
	for (int wall = 1; wall <= 3; ++wall) {
		const int x = wall * 32;
		for (int y = 0; y < Side; ++y) {
			const bool gap = (y >= 18 + wall * 3 && y < 24 + wall * 3) || (y >= 60 && y < 68)
				|| (y >= 100 - wall * 4 && y < 106 - wall * 4);
			if (!gap) {
				world.Block(x, y);
				world.Block(x + 1, y);
			}
		}
	}
}

void BM_UnitsWalkingToFarFields(benchmark::State &state)
{
	const int n = static_cast<int>(state.range(0));
	const bool walk = state.range(1) != 0;
	World world(Side, Side);
	if (state.range(2)) {
		Walls(world);
	}
	InitPathfinder();
	std::vector<CUnit *> units;
	for (int i = 0; i < n && int(units.size()) < n; ++i) {
		// Spread over the western quarter, the targets over the eastern one.
		const int x = 1 + (i % 15) * 2;
		const int y = (i / 15) % Side;
		const int dx = x + (i / (15 * Side)) % 2;
		if (CUnit *unit = MakeUnitAndPlace(dx, y, *world.type, &Players[i % 2])) {
			units.push_back(unit);
		}
	}
	if (int(units.size()) != n) {
		state.SkipWithError("could not place the units");
		return;
	}
	if (walk) {
		for (int i = 0; i < n; ++i) {
			CommandMove(*units[i], 100 + (i * 7) % 27, (i * 37) % Side, true);
		}
	}
	const uint64_t searches = AStarStats.Searches;
	double first = -1;
	double worst = 0;
	for (auto _ : state) {
		const auto start = std::chrono::steady_clock::now();
		UnitActions();
		++GameCycle;
		const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		if (first < 0) {
			first = ms;
		} else {
			worst = std::max(worst, ms);
		}
		benchmark::DoNotOptimize(SyncHash);
	}
	state.counters["first_ms"] = first;
	state.counters["worst_ms"] = worst;
	state.counters["astar_per_cycle"] = double(AStarStats.Searches - searches) / double(state.iterations());
	state.counters["expanded_per_cycle"] = double(AStarStats.Expanded) / double(state.iterations());
}

BENCHMARK(BM_UnitsWalkingToFarFields)
	->ArgNames({"units", "walk", "walls"})
	->ArgsProduct({{100, 500, 2000}, {0, 1}, {0, 1}})
	->Iterations(MacroCycles)
	->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Orders onto an island nobody can reach

void BM_UnitsOrderedOntoAnUnreachableIsland(benchmark::State &state)
{
	constexpr int Units = 50;
	int cycles = 0;
	uint64_t searches = 0;
	uint64_t expanded = 0;
	double worst = 0;
	for (auto _ : state) {
		state.PauseTiming();
		{
			World world(Side, Side);
			// A lake of radius 30 round an island of radius 6 in the middle of the map.
			for (int y = 0; y < Side; ++y) {
				for (int x = 0; x < Side; ++x) {
					const int d = isqrt((x - 64) * (x - 64) + (y - 64) * (y - 64));
					if (d > 6 && d <= 30) {
						Map.Field(x, y)->Flags = MapFieldWater | 3;
					}
				}
			}
			InitPathfinder();
			std::vector<CUnit *> units;
			for (int i = 0; i < Units; ++i) {
				units.push_back(MakeUnitAndPlace(4 + (i % 10) * 2, 40 + (i / 10) * 10, *world.type, &Players[0]));
			}
			for (CUnit *unit : units) {
				CommandMove(*unit, 64, 64, true);
			}
			const AStarCounters before = AStarStats;
			state.ResumeTiming();
			cycles = 0;
			for (bool busy = true; busy && cycles < 2000; ++cycles) {
				const auto start = std::chrono::steady_clock::now();
				UnitActions();
				++GameCycle;
				worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
				busy = false;
				for (CUnit *unit : units) {
					busy = busy || unit->CurrentAction() != UnitActionStill || unit->OrderCount > 1;
				}
			}
			state.PauseTiming();
			searches = AStarStats.Searches - before.Searches;
			expanded = AStarStats.Expanded - before.Expanded;
		}
		state.ResumeTiming();
	}
	state.counters["cycles"] = cycles;
	state.counters["worst_ms"] = worst;
	state.counters["searches"] = double(searches);
	state.counters["expanded_per_search"] = searches ? double(expanded) / double(searches) : 0;
}

BENCHMARK(BM_UnitsOrderedOntoAnUnreachableIsland)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
