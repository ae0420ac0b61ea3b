// The demo's computer players against each other: the Cinder Duel, the steady builder
// against the early raider, fast-forwarding on SDL's dummy driver until one side has won.
// The time of each game cycle is taken from its start to the frame drawing (the loop draws
// every 64th cycle while fast-forwarding), so that the figures hold the simulation only:
//
//   cycles_per_cpu_second  simulated game cycles per second of CPU time
//   seconds_for_36000      CPU seconds that a 20-minute game (36,000 cycles) takes at that rate
//   worst_second_ms        CPU time of the costliest game second (30 cycles): the once-a-second
//                          work of the computer players makes some seconds spiky
//   worst_to_mean          the worst second against the mean second
//   to_passive             CPU time per cycle against the same map with both players passive
//                          for as many cycles (the baseline of the same run)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <SDL.h>
#include <sys/stat.h>

#include "game/game.h"
#include "map/map.h"
#include "network/network.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "video/video.h"

namespace {

double CpuNow()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

uint32_t StopCycle = 0;
double CycleStart = 0;
bool InCycle = false;
std::vector<double> CycleTimes; // CPU seconds of each cycle's simulation

void Observe(const char *step)
{
	if (FastForwardCycle < 1000000) {
		FastForwardCycle = 1000000;
	}
	const bool cycle = !strcmp(step, "GameCycle");
	if (InCycle && (cycle || !strcmp(step, "UpdateDisplay"))) {
		CycleTimes.push_back(CpuNow() - CycleStart);
		InCycle = false;
	}
	if (cycle) {
		if (StopCycle && GameCycle > StopCycle) {
			GameRunning = false;
		}
		CycleStart = CpuNow();
		InCycle = true;
	}
}

// The demo's data folder, found from this file's place in the source tree.
std::string DemoData()
{
	const std::string file = __FILE__;
	const std::string bench = file.substr(0, file.rfind('/'));
	return bench.substr(0, bench.rfind('/')) + "/Data";
}

bool SetUpDemo()
{
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
		return false;
	}
	SDL_Surface *screen = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
	if (!screen) {
		return false;
	}
	ScreenSurface = screen;
	UseOpenGL = false;
	Video.Width = 640;
	Video.Height = 480;
	Video.Depth = 32;
	InitLineDraw();
	SetClipping(0, 0, 639, 479);

	char user[] = "/tmp/tvn-ai-duel-bench-XXXXXX";
	if (!mkdtemp(user)) {
		return false;
	}
	UserDirectory = std::string(user) + "/";
	mkdir((UserDirectory + "logs").c_str(), 0700);
	DataPath = DemoData();
	InitCcl();
	LuaLoadBuffer("DefineDefaultResourceNames('energy', 'magma')", false);
	for (const char *script : {"variables", "animations", "constructions", "missiles", "units", "icons", "patches",
	                           "fonts", "spells", "ui", "buttons", "ai"}) {
		if (LuaLoadFile(DataPath + "/scripts/" + script + ".lua") != 0) {
			return false;
		}
	}
	LuaLoadBuffer("SetGameSpeed(3000)", false);
	InitSettings();
	return true;
}

// Plays the duel until it ends or the stop cycle; the cycle times are in CycleTimes.
void PlayDuel(uint32_t stop)
{
	CycleTimes.clear();
	StopCycle = stop;
	InCycle = false;
	GameStepObserver = Observe;
	StartMap("maps/cinder-duel.smp");
	GameStepObserver = nullptr;
	StopCycle = 0;
}

double Sum(const std::vector<double> &times)
{
	double total = 0;
	for (double t : times) {
		total += t;
	}
	return total;
}

void BM_CinderDuelFastForward(benchmark::State &state)
{
	static const bool ready = SetUpDemo();
	if (!ready) {
		state.SkipWithError("the demo could not be set up");
		return;
	}
	double duelCpu = 0;
	double passiveCpu = 0;
	double worst = 0;
	size_t cycles = 0;
	size_t seconds = 0;
	for (auto _ : state) {
		PlayDuel(0);
		const std::vector<double> duel = CycleTimes;
		cycles += duel.size();
		duelCpu += Sum(duel);
		for (size_t s = 0; s * 30 < duel.size(); ++s) {
			const size_t end = std::min(duel.size(), s * 30 + 30);
			double second = 0;
			for (size_t i = s * 30; i < end; ++i) {
				second += duel[i];
			}
			worst = std::max(worst, second);
			++seconds;
		}

		// The baseline: both strategies do nothing for as many cycles.
		LuaLoadBuffer("SavedStrategies = {_ai_scripts_['steadyai-steady'], _ai_scripts_['raiderai-raider']}\n"
		              "_ai_scripts_['steadyai-steady'] = function() end\n"
		              "_ai_scripts_['raiderai-raider'] = function() end", false);
		PlayDuel(static_cast<uint32_t>(duel.size()));
		LuaLoadBuffer("_ai_scripts_['steadyai-steady'] = SavedStrategies[1]\n"
		              "_ai_scripts_['raiderai-raider'] = SavedStrategies[2]", false);
		passiveCpu += Sum(CycleTimes) * double(duel.size()) / double(std::max<size_t>(CycleTimes.size(), 1));
	}
	const double rate = duelCpu > 0 ? double(cycles) / duelCpu : 0;
	state.counters["cycles"] = double(cycles) / double(state.iterations());
	state.counters["cycles_per_cpu_second"] = rate;
	state.counters["seconds_for_36000"] = rate > 0 ? 36000.0 / rate : 0;
	state.counters["worst_second_ms"] = worst * 1000;
	state.counters["worst_to_mean"] = duelCpu > 0 ? worst / (duelCpu / double(seconds)) : 0;
	state.counters["to_passive"] = passiveCpu > 0 ? duelCpu / passiveCpu : 0;
}
BENCHMARK(BM_CinderDuelFastForward)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
