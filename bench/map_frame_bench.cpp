// One drawn frame of the map area at 1024 x 768 in software mode with 500 units:
// - the whole map area of a game of the demo (patches, units with their sprites, fog), the
//   demo's map with its own units and 500 more workers, through the game's own creation;
// - the unit drawing share alone: 500 sprite-less units collected, sorted and drawn with
//   their selection corners.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <SDL.h>

#include "game/game.h"
#include "game/player.h"
#include "map/map.h"
#include "map/viewport.h"
#include "map/viewport.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_draw.h"
#include "unit/unittype.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "video/video.h"

namespace {

void BM_DrawUnitsOfOneFrame(benchmark::State &state)
{
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	SDL_InitSubSystem(SDL_INIT_VIDEO);
	ScreenSurface = SDL_SetVideoMode(1024, 768, 32, SDL_SWSURFACE);
	UseOpenGL = false;
	Video.Width = 1024;
	Video.Height = 768;
	Video.Depth = 32;
	InitLineDraw();
	SetClipping(0, 0, 1023, 767);
	ColorGreen = SDL_MapRGB(ScreenSurface->format, 0, 252, 0);

	CUnitType type;
	type.TileWidth = type.TileHeight = 1;
	type.Width = type.Height = 32;
	type.BoxWidth = type.BoxHeight = 28;
	UnitCache.Init(64, 64);
	ThisPlayer = &Players[0];
	ReplayRevealMap = 1;
	std::vector<std::unique_ptr<CUnit>> units;
	unsigned seed = 777;
	for (int i = 0; i < 500; ++i) {
		seed = seed * 1103515245u + 12345u;
		auto unit = std::make_unique<CUnit>();
		unit->Slot = i;
		unit->Type = &type;
		unit->Player = &Players[i % 2];
		unit->X = static_cast<int>((seed >> 8) % 32);
		unit->Y = static_cast<int>((seed >> 20) % 24);
		unit->Selected = 1;
		UnitCache.Insert(unit.get());
		units.push_back(std::move(unit));
	}
	CViewport vp;
	vp.EndX = 1023;
	vp.EndY = 767;
	vp.MapWidth = 32;
	vp.MapHeight = 24;
	CurrentViewport = &vp;
	std::vector<CUnit *> table(2048);
	for (auto _ : state) {
		const int n = SortedUnitsInViewport(vp, table.data(), static_cast<int>(table.size()));
		for (int i = 0; i < n; ++i) {
			DrawUnit(*table[i]);
		}
		benchmark::DoNotOptimize(n);
	}
	CurrentViewport = nullptr;
	ReplayRevealMap = 0;
	ThisPlayer = nullptr;
	UnitCache.Init(0, 0);
}
BENCHMARK(BM_DrawUnitsOfOneFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawMapAreaOfTheDemo(benchmark::State &state)
{
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	UserDirectory = "/tmp/";
	InitCcl();
	// The demo's own start: the definitions, the fonts and the interface layout; then a
	// screen of the benchmark's size.
	for (const char *script : {"variables", "animations", "constructions", "units", "icons", "patches",
	                           "fonts"}) {
		LuaLoadFile(DataPath + "/scripts/" + script + ".lua");
	}
	Video.Width = 1024;
	Video.Height = 768;
	Video.Depth = 32;
	InitVideo();
	LuaLoadFile(DataPath + "/scripts/ui.lua");
	LuaLoadFile(DataPath + "/scripts/ai.lua");
	UI.MapArea.X = 0;
	UI.MapArea.Y = 0;
	UI.MapArea.EndX = 1023;
	UI.MapArea.EndY = 767;
	CreateGame(DataPath + "/maps/ember-basin.smp", &Map);

	CUnitType *worker = UnitTypeByIdent("unit-cinderhand");
	int placed = 0;
	for (int y = 0; y < Map.Info.MapHeight && placed < 500; ++y) {
		for (int x = 0; x < Map.Info.MapWidth && placed < 500; ++x) {
			if (worker && UnitTypeCanBeAt(*worker, x, y) && MakeUnitAndPlace(x, y, *worker, &Players[placed % 2])) {
				++placed;
			}
		}
	}
	for (auto _ : state) {
		DrawMapArea();
		benchmark::DoNotOptimize(ScreenSurface->pixels);
	}
	state.counters["units"] = static_cast<double>(NumUnits);
	CleanGame();
}
// The set-up creates a whole game: run it once, with a fixed number of frames.
BENCHMARK(BM_DrawMapAreaOfTheDemo)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
