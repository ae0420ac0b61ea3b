// The game loop on the demo map, Ember Basin, fast-forwarding: no frame waits and a drawn
// frame only every 64 cycles (to a software screen on SDL's dummy driver). Each iteration
// runs 640 cycles; "cycles_per_second" is the rate of game cycles over the CPU time. The
// wall time also holds the frame wait the loop keeps at every 64th cycle (one frame of
// 33 ms at normal speed), so it is about ten frames per iteration.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <SDL.h>
#include <sys/stat.h>

#include "game/game.h"
#include "map/map.h"
#include "network/network.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "video/video.h"

namespace {

constexpr uint32_t CyclesPerIteration = 640;
uint32_t StopCycle = 0;

void StopAtCycle(const char *)
{
	if (GameCycle >= StopCycle) {
		GameRunning = false;
	}
}

// The demo's data folder, found from this file's place in the source tree.
std::string DemoData()
{
	const std::string file = __FILE__;
	const std::string bench = file.substr(0, file.rfind('/'));
	return bench.substr(0, bench.rfind('/')) + "/Data";
}

bool SetUpDemoGame()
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

	char user[] = "/tmp/tvn-game-loop-bench-XXXXXX";
	if (!mkdtemp(user)) {
		return false;
	}
	UserDirectory = std::string(user) + "/";
	mkdir((UserDirectory + "logs").c_str(), 0700);
	DataPath = DemoData();
	InitCcl();
	for (const char *script : {"variables", "animations", "constructions", "units", "icons", "patches",
	                           "fonts", "ui", "ai"}) {
		if (LuaLoadFile(DataPath + "/scripts/" + script + ".lua") != 0) {
			return false;
		}
	}
	InitSettings();
	CreateGame("maps/ember-basin.smp", &Map);
	NetworkInputReady = 1;
	// Start past the first cycles, which always draw.
	GameCycle = 64;
	return true;
}

void BM_DemoGameLoopFastForward(benchmark::State &state)
{
	static const bool ready = SetUpDemoGame();
	if (!ready) {
		state.SkipWithError("the demo game could not be set up");
		return;
	}
	GameStepObserver = StopAtCycle;
	uint64_t cycles = 0;
	for (auto _ : state) {
		StopCycle = GameCycle + CyclesPerIteration;
		FastForwardCycle = StopCycle + 1000;
		GameMainLoop();
		cycles += CyclesPerIteration;
	}
	GameStepObserver = nullptr;
	state.counters["cycles_per_second"] =
		benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoGameLoopFastForward)->Unit(benchmark::kMillisecond);

} // namespace
