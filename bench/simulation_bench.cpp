// The simulation in fast-forward without drawing: the mixed game (two armies attack-moving
// into each other, patrols across the map, harvesters, builders and two computer players)
// on a 256 x 256 map with 100 to 2048 units (the cap), 600 game cycles each (20 seconds of
// game time). Each cycle is the game loop's own (RunGameCycle), timed by the thread's CPU
// clock. Reported per unit count:
//
//   ms_mean, ms_worst      CPU time of a cycle, mean and the costliest one (worst_at: its cycle)
//   ms_worst_later         the costliest cycle after the first second, in which every unit
//                          plans its first path
//   cycles_per_second      cycles the mean allows in one second of one core
//   times_real_time        that against the game's 30 cycles a second
//   mean_to_copy           the mean cycle against one copy of the map's fields, timed in the
//                          same run (the memory floor of touching the map once)
//   astar_mean, astar_worst  path searches per cycle
//   expanded_mean          nodes the searches took from their open sets, per cycle
//
// BM_MixedGameWithoutGoalSideLook plays the same games with the path search's glance at its
// goal's side turned off (the same paths, and so the same game): the gain of that glance,
// measured in the same run.
//
// Reproduce with `build/simulation_bench`; a single count with
// `build/simulation_bench --benchmark_filter=/2048`.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "support/mixed_game.h"
#include "tarvenoth/tarvenoth.h"

namespace {

constexpr int Side = 256;
constexpr int Cycles = 600;

double CpuMs()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The least time of many copies of the map's fields (their bytes to a buffer of their size).
double CopyMs()
{
	const size_t bytes = sizeof(CMapField) * size_t(Map.Info.MapWidth) * Map.Info.MapHeight;
	std::vector<unsigned char> to(bytes);
	double best = 1e9;
	for (int i = 0; i < 200; ++i) {
		const double start = CpuMs();
		std::memcpy(to.data(), Map.Fields, bytes);
		benchmark::DoNotOptimize(to.data());
		benchmark::ClobberMemory();
		best = std::min(best, CpuMs() - start);
	}
	return best;
}

void PlayMixedGame(benchmark::State &state)
{
	const int units = static_cast<int>(state.range(0));
	DataPath = "/tmp";
	UserDirectory = "/tmp/";
	for (auto _ : state) {
		InitCcl();
		mixed_game::Build(Side, units);
		const double copy = CopyMs();
		double total = 0;
		double worst = 0;
		double worstLater = 0;
		int worstAt = 0;
		uint64_t worstSearches = 0;
		const uint64_t searchesBefore = AStarStats.Searches;
		const uint64_t expandedBefore = AStarStats.Expanded;
		for (int c = 0; c < Cycles; ++c) {
			const uint64_t before = AStarStats.Searches;
			const double start = CpuMs();
			mixed_game::Cycle();
			const double ms = CpuMs() - start;
			total += ms;
			if (c >= 30) {
				worstLater = std::max(worstLater, ms);
			}
			worstSearches = std::max(worstSearches, AStarStats.Searches - before);
			if (ms > worst) {
				worst = ms;
				worstAt = int(GameCycle);
			}
		}
		const double mean = total / Cycles;
		state.counters["units_at_end"] = NumUnits;
		state.counters["ms_mean"] = mean;
		state.counters["ms_worst"] = worst;
		state.counters["worst_at"] = worstAt;
		state.counters["ms_worst_later"] = worstLater;
		state.counters["cycles_per_second"] = 1000.0 / mean;
		state.counters["times_real_time"] = (1000.0 / 30.0) / mean;
		state.counters["mean_to_copy"] = mean / copy;
		state.counters["astar_mean"] = double(AStarStats.Searches - searchesBefore) / Cycles;
		state.counters["astar_worst"] = double(worstSearches);
		state.counters["expanded_mean"] = double(AStarStats.Expanded - expandedBefore) / Cycles;
		mixed_game::Clean();
		lua_close(Lua);
		Lua = nullptr;
	}
}

void BM_MixedGame(benchmark::State &state)
{
	PlayMixedGame(state);
}

void BM_MixedGameWithoutGoalSideLook(benchmark::State &state)
{
	AStarGoalSideCheck = false;
	PlayMixedGame(state);
	AStarGoalSideCheck = true;
}

BENCHMARK(BM_MixedGame)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2048)->Iterations(1)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedGameWithoutGoalSideLook)->Arg(500)->Arg(2048)->Iterations(1)
	->Unit(benchmark::kMillisecond);

} // namespace
