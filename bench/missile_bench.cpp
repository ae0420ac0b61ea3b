// One cycle of 2000 live missiles on a 128x128 map: arrows flying between units and hitting
// them, shells that splash over a 3x3 square, and for comparison the same number of missiles
// that only wait (the cost of walking the list). Spent missiles are replaced every cycle, so
// the count stays at 2000. Read "us_per_cycle" against the waiting baseline of the same run.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/game.h"
#include "game/missile.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

constexpr int Side = 128;
constexpr int Live = 2000;

class MissileWorld
{
public:
	MissileWorld()
	{
		InitBuiltinUnitVariables();
		CleanPlayers();
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerComputer);
		InitPlayers();
		Players[0].Enemy = 2;
		Players[1].Enemy = 1;
		Map.Info.MapWidth = Side;
		Map.Info.MapHeight = Side;
		Map.Create();
		for (int i = 0; i < Side * Side; ++i) {
			Map.Fields[i].Flags = MapFieldLand | 3;
			Map.Fields[i].Cost = 8;
		}
		Map.NoFogOfWar = true;
		UnitCache.Init(Side, Side);
		InitVisionTable();
		InitUnits();
		GameCycle = 1;
		InitSyncRand();

		type = NewUnitTypeSlot("unit-bench-target");
		type->TileWidth = type->TileHeight = 1;
		type->CanTarget = CanTargetLand;
		auto set = [&](int index, int value) {
			type->Variable[index].Enable = true;
			type->Variable[index].Value = type->Variable[index].Max = value;
		};
		set(VarHitPoints, 1 << 30);  // nothing dies: the count of targets stays fixed
		set(VarSightRange, 1);
		set(VarBasicDamage, 6);
		InitUnitTypes(1);
		for (int y = 4; y < Side; y += 8) {
			for (int x = 4; x < Side; x += 8) {
				units.push_back(MakeUnitAndPlace(x, y, *type, &Players[(x / 8 + y / 8) % 2]));
			}
		}

		arrow = NewMissileTypeSlot("missile-bench-arrow");
		arrow->Class = MissileClassPointToPoint;
		arrow->Width = arrow->Height = 16;
		arrow->NumDirections = 8;
		arrow->SpriteFrames = 10;
		arrow->Sleep = 1;
		arrow->Speed = 12;
		shell = NewMissileTypeSlot("missile-bench-shell");
		shell->Class = MissileClassParabolic;
		shell->Width = shell->Height = 16;
		shell->SpriteFrames = 3;
		shell->Sleep = 1;
		shell->Speed = 8;
		shell->Range = 2;
		shell->SplashFactor = 2;
		idle = NewMissileTypeSlot("missile-bench-idle");
		idle->Class = MissileClassNone;
		idle->Sleep = 1;
		InitMissileTypes();
	}

	~MissileWorld()
	{
		FreeMissiles();
		CleanMissileTypes();
		CleanUnits();
		CleanUnitTypes();
		FreeVisionTable();
		UnitCache.Init(0, 0);
		Map.Clean();
		CleanPlayers();
		GameCycle = 0;
	}

	// Tops the global list up to Live missiles: arrows (one in eight a shell) from one unit
	// to another 4 to 20 fields away, or waiting missiles when idleOnly.
	void Fill(bool idleOnly)
	{
		while (GlobalMissiles.size() < static_cast<size_t>(Live)) {
			CUnit *from = units[next % units.size()];
			CUnit *to = units[(next * 7 + 3) % units.size()];
			++next;
			if (idleOnly) {
				MakeMissile(idle, 0, 0, 0, 0);
				continue;
			}
			MissileType *t = next % 8 == 0 ? shell : arrow;
			Missile *m = MakeMissile(t, from->X * 32 + 16, from->Y * 32 + 16, to->X * 32 + 16, to->Y * 32 + 16);
			m->SourceUnit = AddUnitReference(*from);
			m->TargetUnit = AddUnitReference(*to);
		}
	}

	std::vector<CUnit *> units;
	CUnitType *type = nullptr;
	MissileType *arrow = nullptr;
	MissileType *shell = nullptr;
	MissileType *idle = nullptr;
	size_t next = 0;
};

void RunCycles(benchmark::State &state, bool idleOnly)
{
	MissileWorld world;
	world.Fill(idleOnly);
	for (auto _ : state) {
		MissileActions();
		world.Fill(idleOnly);
		++GameCycle;
		benchmark::DoNotOptimize(GlobalMissiles.data());
	}
	state.counters["us_per_cycle"] = benchmark::Counter(double(state.iterations()) * 1e-6,
	                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["missiles"] = Live;
}

void BM_Missiles2000Flying(benchmark::State &state)
{
	RunCycles(state, false);
}

void BM_Missiles2000Waiting(benchmark::State &state)
{
	RunCycles(state, true);
}

BENCHMARK(BM_Missiles2000Waiting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Missiles2000Flying)->Unit(benchmark::kMicrosecond);

} // namespace
