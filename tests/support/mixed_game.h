#ifndef TESTS_SUPPORT_MIXED_GAME_H
#define TESTS_SUPPORT_MIXED_GAME_H

// A fixed game of mixed orders on a square map of open land crossed by two walls with
// gaps, for the determinism record and the simulation benchmark: two armies of a person
// player each attack-move into each other, patrols walk to and fro across the map,
// workers harvest and raise buildings, and two computer players build, train and send
// their forces. Everything is made from the engine's own definitions and commands; the
// interpreter must be running (InitCcl) before Build and is left running by Clean.
// No test framework here: the benchmarks include it too.

#include <algorithm>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "game/game.h"
#include "game/missile.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/commands.h"
#include "pathfinder/pathfinder.h"
#include "tarvenoth/script.h"
#include "tarvenoth/util.h"
#include "ui/button_action.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"

namespace mixed_game {

const char *const Definitions =
	"DefineMissileType('missile-blow', {Class = 'missile-class-none'})\n"
	"DefineMissileType('missile-arrow', {Class = 'missile-class-point-to-point', Sleep = 1, Speed = 12})\n"
	"DefineConstruction('construction-frame', {Constructions = {"
	"  {Percent = 0, File = 'construction', Frame = 0}, {Percent = 50, File = 'main', Frame = 1}}})\n"
	"DefineAnimations('anim-mixed', {Still = {'frame 0', 'wait 4'},"
	"  Move = {'unbreakable begin', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4',"
	"          'wait 1', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4', 'wait 1', 'move 4',"
	"          'unbreakable end', 'wait 1'},"
	"  Attack = {'unbreakable begin', 'frame 0', 'wait 3', 'attack', 'wait 6', 'unbreakable end', 'wait 1'},"
	"  Harvest = {'frame 0', 'wait 6'}, Repair = {'frame 0', 'wait 3'},"
	"  Death = {'unbreakable begin', 'frame 0', 'wait 3', 'unbreakable end', 'wait 1'}})\n"
	"DefineUnitType('unit-fighter', {Animations = 'anim-mixed', HitPoints = 60, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, LandUnit = true, MaxAttackRange = 1,"
	"  BasicDamage = 8, Armor = 2, Missile = 'missile-blow', Priority = 50, SightRange = 6,"
	"  PersonReactionRange = 5, ComputerReactionRange = 6, EnergyValue = 20})\n"
	"DefineUnitType('unit-archer', {Animations = 'anim-mixed', HitPoints = 40, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, LandUnit = true, MaxAttackRange = 4,"
	"  PiercingDamage = 6, Missile = 'missile-arrow', Priority = 40, SightRange = 7,"
	"  PersonReactionRange = 6, ComputerReactionRange = 7, EnergyValue = 25})\n"
	"DefineUnitType('unit-worker', {Animations = 'anim-mixed', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, LandUnit = true, Harvester = true, RepairRange = 1, RepairHp = 2, Priority = 5,"
	"  SightRange = 4, EnergyValue = 10, MaxEnergyUtilizationRate = 10, MaxMagmaUtilizationRate = 10})\n"
	"DefineUnitType('unit-hall', {HitPoints = 400, TileSize = {2, 2}, Building = true, SightRange = 4,"
	"  Priority = 40, EnergyValue = 100, RepairHp = 4, Construction = 'construction-frame',"
	"  MaxEnergyUtilizationRate = 20, MaxMagmaUtilizationRate = 20})\n"
	"DefineUnitType('unit-farm', {HitPoints = 200, TileSize = {2, 2}, Building = true, SightRange = 2,"
	"  Priority = 15, EnergyValue = 40, RepairHp = 2, EnergyProductionRate = 4,"
	"  Construction = 'construction-frame', MaxEnergyUtilizationRate = 10})\n"
	"DefineUnitType('unit-pit', {HitPoints = 100, TileSize = {2, 2}, Building = true, Neutral = true,"
	"  CanHarvestFrom = true, MagmaValue = 100000, Indestructible = 1})\n"
	"DefineButton({Pos = 1, Action = 'build', Value = 'unit-hall', ForUnit = {'unit-worker'}, Icon = 'x'})\n"
	"DefineButton({Pos = 2, Action = 'build', Value = 'unit-farm', ForUnit = {'unit-worker'}, Icon = 'x'})\n"
	"DefineButton({Pos = 3, Action = 'repair', ForUnit = {'unit-worker'}, Icon = 'x'})\n"
	"DefineButton({Pos = 1, Action = 'train-unit', Value = 'unit-fighter', ForUnit = {'unit-hall'}, Icon = 'x'})\n"
	"DefineButton({Pos = 2, Action = 'train-unit', Value = 'unit-archer', ForUnit = {'unit-hall'}, Icon = 'x'})\n"
	"DefineButton({Pos = 3, Action = 'train-unit', Value = 'unit-worker', ForUnit = {'unit-hall'}, Icon = 'x'})\n"
	"DefineAiHelper()\n"
	// Each second: workers and farms, and a band that attacks once it is complete.
	"DefineAi('mixed', 'ai-mixed', function()\n"
	"  AiSet('unit-worker', 8)\n"
	"  AiSet('unit-farm', 2)\n"
	"  AiForce(0, {'unit-fighter', 4, 'unit-archer', 2})\n"
	"  if AiCheckForce(0) then AiAttackWithForce(0) end\n"
	"end)";

// The player numbers: two person sides whose orders the game gives once, and two computer
// players.
constexpr int West = 0;
constexpr int East = 1;
constexpr int ComputerWest = 2;
constexpr int ComputerEast = 3;

inline bool Wall(int side, int x, int y)
{
	// Rows at a third and two thirds of the map, open every 16 fields and at both ends.
	if (y != side / 3 && y != side * 2 / 3) {
		return false;
	}
	return x >= side / 8 && x < side - side / 8 && x % 16 >= 3;
}

inline CUnit *Make(const char *ident, int x, int y, int player)
{
	return MakeUnitAndPlace(x, y, *UnitTypeByIdent(ident), &Players[player]);
}

// Makes the world and gives the orders: `units` units (buildings and resource sites
// included) on a side x side map, side at least 64. Returns the units made, none when the
// definitions failed.
inline std::vector<CUnit *> Build(int side, int units)
{
	if (LuaLoadBuffer(Definitions, false) != 0) {
		return {};
	}
	CleanPlayers();
	CreatePlayer(PlayerPerson);
	CreatePlayer(PlayerPerson);
	CreatePlayer(PlayerComputer);
	CreatePlayer(PlayerComputer);
	InitPlayers();
	Players[West].Enemy = 1u << East;
	Players[East].Enemy = 1u << West;
	Players[ComputerWest].Enemy = 1u << ComputerEast;
	Players[ComputerEast].Enemy = 1u << ComputerWest;
	for (CPlayer &player : Players) {
		player.UnitLimit = player.BuildingLimit = player.TotalUnitLimit = UnitMax;
		for (int &allow : player.Allow) {
			allow = UnitMax;
		}
		for (int r = 0; r < MaxCosts; ++r) {
			player.StorageCapacity[r] = 30 * 100000;
			player.StoredResources[r] = 30 * 50000;
		}
	}
	Players[ComputerWest].AiName = Players[ComputerEast].AiName = "ai-mixed";
	ThisPlayer = &Players[West];
	Map.Info.MapWidth = side;
	Map.Info.MapHeight = side;
	Map.Create();
	for (int y = 0; y < side; ++y) {
		for (int x = 0; x < side; ++x) {
			CMapField &field = *Map.Field(x, y);
			field.Flags = MapFieldLand | 3;
			if (Wall(side, x, y)) {
				field.Flags |= MapFieldBlock;
			}
			field.Cost = 8;
		}
	}
	UnitCache.Init(side, side);
	InitVisionTable();
	InitUnitTypes(1);
	InitMissileTypes();
	LoadUnitTypes();
	InitPathfinder();
	InitUnits();
	SpeedBuild = 5;
	SpeedTrain = 5;
	GameCycle = 0;
	SyncHash = 0;
	InitSyncRand();
	for (int p : {ComputerWest, ComputerEast}) {
		AiInit(Players[p]);
	}

	std::vector<CUnit *> made;
	auto add = [&made](CUnit *unit) {
		if (unit) {
			made.push_back(unit);
		}
		return unit;
	};
	// The shares: a tenth the computer players' bases, a quarter patrols, three tenths
	// the armies, four pits and the rest workers that harvest, some of them building first.
	const int bases = std::max(units / 10, 12);
	const int patrols = units / 4;
	const int army = units * 3 / 10;
	const int workers = std::max(units - bases - patrols - army - 4, 4);
	const int mid = side / 2;

	// The computer players' bases in the south-west and south-east corners: a hall, a pit
	// and their first workers and fighters.
	for (int k = 0; k < 2; ++k) {
		const int p = k == 0 ? ComputerWest : ComputerEast;
		const int hx = k == 0 ? 6 : side - 8;
		const int hy = side - 10;
		add(Make("unit-hall", hx, hy, p));
		add(Make("unit-pit", hx, hy - 5, PlayerNumNeutral));
		for (int i = 0; i < bases / 2 - 2; ++i) {
			const int x = (k == 0 ? 2 + i % 12 : side - 14 + i % 12);
			const int y = side - 3 - i / 12;
			add(Make(i % 3 == 0 ? "unit-worker" : i % 3 == 1 ? "unit-fighter" : "unit-archer", x, y, p));
		}
	}

	// Patrols in the north third, each between its field and one across the map, through
	// the gaps of the first wall for every fourth.
	for (int i = 0; i < patrols; ++i) {
		const int p = i % 2 == 0 ? West : East;
		const int row = i / 2;
		const int x = p == West ? 2 + row % 24 : side - 3 - row % 24;
		const int y = 2 + (row / 24) % (side / 3 - 4);
		CUnit *unit = add(Make("unit-worker", x, y, p));
		if (!unit) {
			continue;
		}
		const int tx = side - 1 - x;
		const int ty = i % 4 == 0 ? std::min(side - 1, y + side / 3) : y;
		CommandPatrol(*unit, tx, ty, true);
	}

	// The armies in the middle third, a few fields apart: three fighters to one archer,
	// attack-moving to the other edge.
	for (int i = 0; i < army; ++i) {
		const int p = i % 2 == 0 ? West : East;
		const int n = i / 2;
		const int column = n / (side / 3 - 4);
		const int y = side / 3 + 2 + n % (side / 3 - 4);
		const int x = p == West ? mid - 12 - column : mid + 11 + column;
		CUnit *unit = add(Make(n % 4 == 3 ? "unit-archer" : "unit-fighter", x, y, p));
		if (unit) {
			CommandAttack(*unit, p == West ? side - 2 : 1, y, nullptr, true);
		}
	}

	// The workers in the south third around two pits of each person side: every eighth
	// first raises a farm to the north of the pits, then all harvest.
	std::vector<CUnit *> pits;
	for (int k = 0; k < 4; ++k) {
		const int x = mid - 24 + k * 16;
		pits.push_back(add(Make("unit-pit", x, side * 2 / 3 + 12, PlayerNumNeutral)));
	}
	for (int i = 0; i < workers; ++i) {
		const int p = i % 2 == 0 ? West : East;
		const int n = i / 2;
		const int x = (p == West ? mid - 30 : mid + 2) + n % 28;
		const int y = side * 2 / 3 + 16 + (n / 28) % (side / 3 - 20);
		CUnit *unit = add(Make("unit-worker", x, y, p));
		if (!unit) {
			continue;
		}
		if (i % 8 == 0) {
			const int slot = i / 8;
			CommandBuild(*unit, (slot * 5) % (side - 8) + 2, side * 2 / 3 + 4 + (slot * 5) / (side - 8) * 3,
			             *UnitTypeByIdent("unit-farm"), true);
		}
		CUnit *pit = pits[(p == West ? 0 : 2) + n % 2];
		if (pit) {
			CommandResource(*unit, *pit, i % 8 != 0);
		}
	}
	return made;
}

// One game cycle of the simulation, as the game loop runs it (without drawing).
inline void Cycle()
{
	RunGameCycle();
}

// Frees everything Build made; the interpreter stays.
inline void Clean()
{
	CleanAi();
	CleanButtons();
	FreeMissiles();
	CleanUnits();
	FreePathfinder();
	CleanMissileTypes();
	CleanUnitTypes();
	FreeVisionTable();
	UnitCache.Init(0, 0);
	Map.Clean();
	CleanPlayers();
	ThisPlayer = nullptr;
	SpeedBuild = 1;
	SpeedTrain = 1;
	GameCycle = 0;
	SyncHash = 0;
}

} // namespace mixed_game

#endif
