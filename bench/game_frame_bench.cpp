// One whole frame of the game screen at 1024 x 768 (UpdateDisplay: the map area with its
// patches, units, fog of war and orders, then the panels, the minimap and the cursor), in
// software mode and in OpenGL mode, against the floor of copying the frame's bytes once.
//
// The scene is a game of the demo on Ember Basin with its own units and 500 more workers,
// nine of them selected; the map area fills the screen right of the left-hand panels. The
// player has explored the map's lower half without seeing all of it, so the fog draws
// every kind of tile.
//
// Each drawing mode runs in a child process of its own, so that the two video modes and
// their graphics never meet in one process; the child times every frame and hands the
// times back through a pipe. Run it under an X server for the OpenGL frame, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/game_frame_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "game/game.h"
#include "game/player.h"
#include "game/selection.h"
#include "map/map.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "video/png.h"
#include "video/video.h"

namespace {

constexpr int ScreenW = 1024;
constexpr int ScreenH = 768;
constexpr int Frames = 300;
constexpr int ExtraUnits = 500;

// Sets up the demo game in the child process; false when the video mode is not there.
bool SetUpDemoGame(bool opengl)
{
	setenv("SDL_VIDEODRIVER", opengl ? "x11" : "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	UserDirectory = "/tmp/";
	InitCcl();
	for (const char *script : {"variables", "animations", "constructions", "units", "icons", "patches",
	                           "fonts"}) {
		LuaLoadFile(DataPath + "/scripts/" + script + ".lua");
	}
	UseOpenGL = opengl;
	Video.Width = ScreenW;
	Video.Height = ScreenH;
	Video.Depth = 32;
	InitVideo();
	if (!ScreenSurface) {
		return false;
	}
	LuaLoadFile(DataPath + "/scripts/ui.lua");
	// The demo lays its panels out for 640 x 480; on the larger screen the map area takes
	// the rest of it.
	UI.MapArea.EndX = ScreenW - 1;
	UI.MapArea.EndY = ScreenH - 9;
	CreateGame(DataPath + "/maps/ember-basin.smp", &Map);

	CUnitType *worker = UnitTypeByIdent("unit-cinderhand");
	int placed = 0;
	for (int y = 0; y < Map.Info.MapHeight && placed < ExtraUnits; ++y) {
		for (int x = 0; x < Map.Info.MapWidth && placed < ExtraUnits; ++x) {
			if (worker && UnitTypeCanBeAt(*worker, x, y) &&
			    MakeUnitAndPlace(x, y, *worker, &Players[placed % 2])) {
				++placed;
			}
		}
	}
	// Explored but not all seen: the lower half of the map.
	for (int y = Map.Info.MapHeight / 2; y < Map.Info.MapHeight; ++y) {
		for (int x = 0; x < Map.Info.MapWidth; ++x) {
			uint16_t &v = Map.Field(x, y)->Visible[ThisPlayer->Index];
			v = std::max<uint16_t>(v, 1);
		}
	}
	for (int i = 0, selected = 0; i < NumUnits && selected < 9; ++i) {
		if (Units[i]->Player == ThisPlayer && Units[i]->Type == worker && SelectUnit(*Units[i])) {
			++selected;
		}
	}
	UI.Minimap.Update();
	GameRunning = true;
	return true;
}

// Child: draws the frames and writes their times in seconds; nothing written means that
// the mode could not be set up.
[[noreturn]] void RunFrames(bool opengl, int fd)
{
	if (SetUpDemoGame(opengl)) {
		std::vector<double> times;
		times.reserve(Frames);
		for (int i = 0; i < Frames + 10; ++i) {
			const auto start = std::chrono::steady_clock::now();
			UpdateDisplay();
			if (UseOpenGL) {
				glFinish(); // the frame is done only when the driver has drawn it
			}
			const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
			if (i >= 10) { // the first frames make textures and fill caches
				times.push_back(took.count());
			}
		}
		if (const char *shot = getenv("TARVENOTH_FRAME_SHOT")) {
			SaveScreenshotPNG(std::string(shot) + (opengl ? "-opengl.png" : "-software.png"));
			TakePendingScreenshot();
		}
		const ssize_t bytes = static_cast<ssize_t>(times.size() * sizeof(double));
		if (write(fd, times.data(), static_cast<size_t>(bytes)) != bytes) {
			_exit(1);
		}
	}
	close(fd);
	_exit(0);
}

std::vector<double> FrameTimesInChild(bool opengl)
{
	int fds[2];
	if (pipe(fds) != 0) {
		return {};
	}
	const pid_t pid = fork();
	if (pid == 0) {
		close(fds[0]);
		RunFrames(opengl, fds[1]);
	}
	close(fds[1]);
	std::vector<double> times(Frames);
	size_t got = 0;
	char *to = reinterpret_cast<char *>(times.data());
	const size_t want = times.size() * sizeof(double);
	while (pid > 0 && got < want) {
		const ssize_t n = read(fds[0], to + got, want - got);
		if (n <= 0) {
			break;
		}
		got += static_cast<size_t>(n);
	}
	close(fds[0]);
	if (pid > 0) {
		waitpid(pid, nullptr, 0);
	}
	times.resize(got / sizeof(double));
	return times;
}

// The floor: the median time of copying the bytes of one 32-bit frame.
double FrameCopySeconds()
{
	const size_t bytes = static_cast<size_t>(ScreenW) * ScreenH * 4;
	std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
	std::vector<double> times;
	for (int i = 0; i < 200; ++i) {
		const auto start = std::chrono::steady_clock::now();
		memcpy(to.data(), from.data(), bytes);
		benchmark::DoNotOptimize(to.data());
		benchmark::ClobberMemory();
		const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
		times.push_back(took.count());
	}
	std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
	return times[times.size() / 2];
}

void ReportFrames(benchmark::State &state, bool opengl)
{
	if (opengl && !getenv("DISPLAY")) {
		state.SkipWithError("no X display (DISPLAY is unset): OpenGL frame not measured");
		return;
	}
	const std::vector<double> times = FrameTimesInChild(opengl);
	if (times.size() != Frames) {
		state.SkipWithError(opengl ? "no OpenGL video mode" : "no software video mode");
		return;
	}
	size_t i = 0;
	for (auto _ : state) {
		state.SetIterationTime(times[i++ % times.size()]);
	}
	std::vector<double> sorted = times;
	std::sort(sorted.begin(), sorted.end());
	const double copy = FrameCopySeconds();
	state.counters["median_ms"] = sorted[sorted.size() / 2] * 1e3;
	state.counters["worst_ms"] = sorted.back() * 1e3;
	state.counters["copy_ms"] = copy * 1e3;
	state.counters["x_copy"] = sorted[sorted.size() / 2] / copy;
}

void BM_GameFrame1024x768_Software(benchmark::State &state)
{
	ReportFrames(state, false);
}
BENCHMARK(BM_GameFrame1024x768_Software)->UseManualTime()->Iterations(Frames)->Unit(benchmark::kMicrosecond);

void BM_GameFrame1024x768_OpenGL(benchmark::State &state)
{
	ReportFrames(state, true);
}
BENCHMARK(BM_GameFrame1024x768_OpenGL)->UseManualTime()->Iterations(Frames)->Unit(benchmark::kMicrosecond);

// The same floor as a benchmark of its own, for the table.
void BM_CopyFrameBytes1024x768x4(benchmark::State &state)
{
	const size_t bytes = static_cast<size_t>(ScreenW) * ScreenH * 4;
	std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
	for (auto _ : state) {
		memcpy(to.data(), from.data(), bytes);
		benchmark::DoNotOptimize(to.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyFrameBytes1024x768x4)->Unit(benchmark::kMicrosecond);

} // namespace
