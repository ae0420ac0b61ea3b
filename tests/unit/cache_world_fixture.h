#ifndef TESTS_UNIT_CACHE_WORLD_FIXTURE_H
#define TESTS_UNIT_CACHE_WORLD_FIXTURE_H

// A small world for the cache, search and damage tests: a land map without fog of war,
// the person player 0, the computer player 1 (enemies of each other) and the neutral
// player, and unit types made in code with the fields the tests need.

#include <gtest/gtest.h>

#include <string>

#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/order.h"
#include "pathfinder/pathfinder.h"
#include "unit/lua_definitions_fixture.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

#if __has_include("unit/unit_invariants.h")
#include "unit/unit_invariants.h"
#define CACHE_WORLD_HAS_INVARIANTS 1
#endif

class CacheWorldTest : public LuaDefinitionsTest
{
protected:
	static constexpr int MapSide = 32;

	void SetUp() override
	{
		LuaDefinitionsTest::SetUp();
		CleanPlayers();
		Map.Clean();
		Map.Info.MapWidth = MapSide;
		Map.Info.MapHeight = MapSide;
		Map.Create();
		for (int i = 0; i < MapSide * MapSide; ++i) {
			Map.Fields[i].Flags = MapFieldLand;
		}
		Map.NoFogOfWar = true;
		UnitCache.Init(MapSide, MapSide);
		InitPathfinder();
		InitVisionTable();
		GameCycle = 100;
		NumPlayers = 0;
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerComputer);
		Players[PlayerNumNeutral].Type = PlayerNeutral;
		InitPlayers();
		NumPlayers = 2;
		ThisPlayer = &Players[0];
		Players[0].Enemy = 1u << 1;
		Players[1].Enemy = 1u << 0;
		Players[0].Allied = 0;
		Players[1].Allied = 0;
		InitUnits();
		CleanUnitDamage();
		BuildingCapture = false;
		NoRescueCheck = 0;
	}

	void TearDown() override
	{
		CleanUnits();
		FreePathfinder();
		Map.Clean();
		CleanPlayers();
		FreeVisionTable();
		UnitCache.Init(0, 0);
		LuaDefinitionsTest::TearDown();
	}

	// A type with hit points, sight range 8, attack range 5, aiming at land and air.
	CUnitType &Type(const std::string &ident, int w = 1, int h = 1, int hp = 50)
	{
		Eval("DefineUnitType('" + ident + "', {})");
		CUnitType &type = *UnitTypeByIdent(ident);
		type.TileWidth = w;
		type.TileHeight = h;
		type.CanTarget = CanTargetLand | CanTargetAir;
		type.CanAttack = true;
		type.Variable.resize(UnitTypeVariables.Count);
		SetVar(type, VarHitPoints, hp);
		SetVar(type, VarSightRange, 8);
		SetVar(type, VarAttackRange, 5);
		return type;
	}

	static void SetVar(CUnitType &type, int index, int value)
	{
		type.Variable[index].Max = value;
		type.Variable[index].Value = value;
		type.Variable[index].Enable = true;
	}

	// Copies the types' variables into the players' stats (after changing them).
	void Ready() { InitUnitTypes(1); }

	CUnit &Make(CUnitType &type, int player, int x, int y)
	{
		CUnit *unit = MakeUnitAndPlace(x, y, type, &Players[player]);
		EXPECT_NE(nullptr, unit);
		return *unit;
	}

	void Check()
	{
#ifdef CACHE_WORLD_HAS_INVARIANTS
		ExpectUnitInvariants();
#endif
	}
};

#endif
