// One drawn frame of the units of a 1024 x 768 viewport in software mode: 500 units
// (selected, so their corners are drawn) collected, sorted and drawn. The whole map area
// (background and fog) is timed once the viewport drawing is wired to a game; this
// measures the unit drawing share of the frame. The units have no sprite sheets loaded.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <SDL.h>

#include "game/player.h"
#include "map/map.h"
#include "map/viewport.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_draw.h"
#include "unit/unittype.h"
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

} // namespace
