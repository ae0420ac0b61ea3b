// The per-cycle order step with every unit standing and running its still animation on a
// 256x256 map. The "per_unit" counter is the time of one cycle divided by the units.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/actions.h"
#include "tarvenoth/util.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// A world of n standing units of one type, built without scripts and freed afterwards.
class StillWorld
{
public:
	explicit StillWorld(int n)
	{
		InitBuiltinUnitVariables();
		CleanPlayers();
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerComputer);
		InitPlayers();
		Map.Info.MapWidth = 256;
		Map.Info.MapHeight = 256;
		Map.Create();
		for (int i = 0; i < 256 * 256; ++i) {
			Map.Fields[i].Flags = MapFieldLand | 3;
			Map.Fields[i].Cost = 8;
		}
		InitVisionTable();
		InitUnits();
		GameCycle = 1;
		InitSyncRand();

		// Still: a random frame, a random wait, sometimes a jump back; like a guard that
		// looks around.
		ops.resize(6);
		ops[0].Kind = AnimationLabel;
		ops[1].Kind = AnimationRandomFrame;
		ops[1].MinFrame = 0;
		ops[1].MaxFrame = 3;
		ops[2].Kind = AnimationRandomWait;
		ops[2].MinWait = 2;
		ops[2].MaxWait = 12;
		ops[3].Kind = AnimationRandomGoto;
		ops[3].Random = 30;
		ops[3].Goto = &ops[0];
		ops[4].Kind = AnimationFrame;
		ops[4].Frame = 5;
		ops[5].Kind = AnimationWait;
		ops[5].Wait = 6;
		for (size_t i = 0; i + 1 < ops.size(); ++i) {
			ops[i].Next = &ops[i + 1];
		}
		anims.Still = ops.data();

		type = NewUnitTypeSlot("unit-bench-guard");
		type->Animations = &anims;
		type->TileWidth = type->TileHeight = 1;
		type->NumDirections = 8;
		type->Variable[VarHitPoints].Enable = true;
		type->Variable[VarHitPoints].Value = type->Variable[VarHitPoints].Max = 60;
		type->Variable[VarSightRange].Value = type->Variable[VarSightRange].Max = 4;
		InitUnitTypes(1);

		for (int i = 0; i < n; ++i) {
			// Spread over the map, one unit every fourth field of every fourth row.
			const int x = (i * 4) % 256;
			const int y = (i * 4) / 256 * 4 % 256;
			MakeUnitAndPlace(x, y, *type, &Players[i % 2]);
		}
	}

	~StillWorld()
	{
		CleanUnits();
		CleanUnitTypes();
		FreeVisionTable();
		Map.Clean();
		CleanPlayers();
		GameCycle = 0;
	}

private:
	std::vector<CUnitAnimationOp> ops;
	CUnitAnimationSet anims;
	CUnitType *type = nullptr;
};

void BM_UnitActionsStill(benchmark::State &state)
{
	const int n = static_cast<int>(state.range(0));
	StillWorld world(n);
	if (NumUnits != n) {
		state.SkipWithError("could not make the units");
		return;
	}
	for (auto _ : state) {
		UnitActions();
		++GameCycle;
		benchmark::DoNotOptimize(SyncHash);
	}
	state.counters["per_unit"] = benchmark::Counter(double(state.iterations()) * n,
													benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["units"] = n;
}

BENCHMARK(BM_UnitActionsStill)->Arg(100)->Arg(500)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace
