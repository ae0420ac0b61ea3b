#ifndef TESTS_ORDERS_ORDERS_FIXTURE_H
#define TESTS_ORDERS_ORDERS_FIXTURE_H

// A small world for the order tests: a 32x32 map, two players, unit types defined from
// Lua, units made and placed with the engine's own functions, and everything freed after.

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/actions.h"
#include "orders/order.h"
#include "pathfinder/pathfinder.h"
#include "tarvenoth/util.h"
#include "unit/lua_definitions_fixture.h"
#include "unit/unit.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"

class OrdersWorldTest : public LuaDefinitionsTest
{
protected:
	void SetUp() override
	{
		LuaDefinitionsTest::SetUp();
		CleanPlayers();
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerComputer);
		InitPlayers();
		Map.Info.MapWidth = 32;
		Map.Info.MapHeight = 32;
		Map.Create();
		for (int i = 0; i < 32 * 32; ++i) {
			Map.Fields[i].Flags = MapFieldLand | 3;
			Map.Fields[i].Cost = 8;
		}
		InitPathfinder();
		InitVisionTable();
		InitUnits();
		GameCycle = 1;
		SyncHash = 0;
		InitSyncRand();
	}

	void TearDown() override
	{
		CleanUnits();
		FreePathfinder();
		FreeVisionTable();
		Map.Clean();
		CleanPlayers();
		GameCycle = 0;
		SyncHash = 0;
		LuaDefinitionsTest::TearDown();
	}

	// Defines the types of the snippet (and any animations in it) and prepares them.
	void Define(const std::string &lua)
	{
		Eval(lua);
		InitUnitTypes(1);
	}

	CUnitType &Type(const char *ident)
	{
		CUnitType *type = UnitTypeByIdent(ident);
		EXPECT_NE(nullptr, type) << ident;
		return *type;
	}

	CUnit &Place(const char *ident, int x, int y, int player = 0)
	{
		CUnit *unit = MakeUnitAndPlace(x, y, Type(ident), &Players[player]);
		EXPECT_NE(nullptr, unit);
		return *unit;
	}

	// A made unit that stays off the map.
	CUnit &Make(const char *ident, int player = 0)
	{
		CUnit *unit = MakeUnit(Type(ident), &Players[player]);
		EXPECT_NE(nullptr, unit);
		return *unit;
	}

	// Runs the order step n times, one game cycle each.
	void RunCycles(int n)
	{
		for (int i = 0; i < n; ++i) {
			UnitActions();
			++GameCycle;
		}
	}
};

#endif
