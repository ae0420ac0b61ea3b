// Rectangle queries of the unit cache on a 256 x 256 map holding 2048 units (1 x 1 and
// 2 x 2 footprints, spread with a fixed generator). One iteration is one query; the time
// per iteration is the time per query.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/player.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"

namespace {

constexpr int Side = 256;

struct World {
	CUnitType small;
	CUnitType big;
	std::vector<std::unique_ptr<CUnit>> units;

	World()
	{
		small.TileWidth = small.TileHeight = 1;
		big.TileWidth = big.TileHeight = 2;
		UnitCache.Init(Side, Side);
		unsigned seed = 12345;
		for (int i = 0; i < UnitMax; ++i) {
			seed = seed * 1103515245u + 12345u;
			auto unit = std::make_unique<CUnit>();
			unit->Slot = i;
			unit->Type = i % 8 == 0 ? &big : &small;
			unit->X = static_cast<int>((seed >> 8) % (Side - 1));
			unit->Y = static_cast<int>((seed >> 20) % (Side - 1));
			UnitCache.Insert(unit.get());
			units.push_back(std::move(unit));
		}
	}
	~World()
	{
		UnitCache.Init(0, 0);
		for (auto &unit : units) {
			unit->Type = nullptr;
		}
	}
};

// Queries a square of the given half-side around each unit in turn (the shape of an idle
// unit's reaction scan).
void BM_SelectRect(benchmark::State &state)
{
	World world;
	const int range = static_cast<int>(state.range(0));
	static CUnit *table[UnitMax];
	size_t next = 0;
	long found = 0;
	for (auto _ : state) {
		const CUnit &u = *world.units[next];
		next = (next + 1) % world.units.size();
		const int n = UnitCache.Select(u.X - range, u.Y - range, u.X + 1 + range, u.Y + 1 + range, table, UnitMax);
		found += n;
		benchmark::DoNotOptimize(n);
	}
	state.counters["units/query"] = benchmark::Counter(static_cast<double>(found) / state.iterations());
}
BENCHMARK(BM_SelectRect)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

// The single-field form.
void BM_SelectTile(benchmark::State &state)
{
	World world;
	static CUnit *table[UnitMax];
	size_t next = 0;
	for (auto _ : state) {
		const CUnit &u = *world.units[next];
		next = (next + 1) % world.units.size();
		benchmark::DoNotOptimize(UnitCache.Select(u.X, u.Y, u.X + 1, u.Y + 1, table, UnitMax));
	}
}
BENCHMARK(BM_SelectTile);

}  // namespace
