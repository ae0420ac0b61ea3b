// One movement step of a unit with its sight re-marked (MoveUnitToTile), on a 256 x 256
// map with 200 other units, for sight ranges 4 and 8. The time reported is per move.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

struct World {
	explicit World(int sight)
	{
		InitBuiltinUnitVariables();
		InitVisionTable();
		for (int p = 0; p < PlayerMax; ++p) {
			Players[p].Clear();
			Players[p].Index = p;
			Players[p].Type = p < 2 ? PlayerPerson : PlayerNobody;
			Players[p].Team = p;
		}
		ThisPlayer = &Players[0];
		InitUnits();
		Map.Info.MapWidth = 256;
		Map.Info.MapHeight = 256;
		Map.Create();
		for (int i = 0; i < 256 * 256; ++i) {
			Map.Fields[i].Flags = MapFieldLand;
		}
		UnitCache.Init(256, 256);

		type.TileWidth = type.TileHeight = 1;
		type.FieldFlags = MapFieldGroundUnit;
		type.MovementMask = MovementMaskLand;
		type.Variable.assign(BuiltinVariableCount, CUnitVariable());
		type.Variable[VarSightRange].Max = type.Variable[VarSightRange].Value = sight;
		for (CUnitStats &stats : type.Stats) {
			stats.Variables = type.Variable;
		}
		for (int i = 0; i < 200; ++i) {
			MakeUnitAndPlace((i * 37) % 250, (i * 91) % 250, type, &Players[i % 2]);
		}
		mover = MakeUnitAndPlace(100, 100, type, &Players[0]);
	}

	~World()
	{
		CleanUnits();
		CleanFogOfWar();
		FreeVisionTable();
		Map.Clean();
		UnitCache.Init(0, 0);
		CleanUnitVariables();
		ThisPlayer = nullptr;
	}

	CUnitType type;
	CUnit *mover = nullptr;
};

void BM_MoveUnitToTile(benchmark::State &state)
{
	World world(static_cast<int>(state.range(0)));
	CUnit &unit = *world.mover;
	int step = 0;
	for (auto _ : state) {
		// Walk a square of 64 fields on a side so that the unit keeps entering new ground.
		const int side = (step / 64) % 4;
		const int dx = side == 0 ? 1 : side == 2 ? -1 : 0;
		const int dy = side == 1 ? 1 : side == 3 ? -1 : 0;
		MoveUnitToTile(unit, unit.X + dx, unit.Y + dy);
		++step;
	}
	state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_MoveUnitToTile)->Arg(4)->Arg(8);
