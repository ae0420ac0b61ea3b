#ifndef TESTS_GAME_MISSILE_FIXTURE_H
#define TESTS_GAME_MISSILE_FIXTURE_H

// The world of the cache tests (a 32x32 land map without fog, two enemy players) with
// missile types defined from Lua, and the missiles and their types freed after each test.
// Impacts are recorded by an impact callback into the Lua table "impacts".

#include <string>

#include "game/missile.h"
#include "tarvenoth/util.h"
#include "unit/cache_world_fixture.h"

class MissileWorldTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		InitSyncRand();
		Eval("impacts = {}\n"
		     "function RecordImpact(x, y) table.insert(impacts, x .. ',' .. y) end");
	}

	void TearDown() override
	{
		FreeMissiles();
		CleanMissileTypes();
		CacheWorldTest::TearDown();
	}

	// Defines one missile type from the keys (a Lua table body) and resolves the names.
	MissileType &DefineMissile(const std::string &ident, const std::string &keys)
	{
		Eval("DefineMissileType('" + ident + "', {" + keys + "})");
		InitMissileTypes();
		MissileType *type = MissileTypeByIdent(ident);
		EXPECT_NE(nullptr, type) << ident;
		return *type;
	}

	// The impacts recorded so far, "x,y" each, joined by spaces.
	std::string Impacts()
	{
		return Eval("return table.concat(impacts, ' ')");
	}

	// Runs the missiles for n cycles.
	static void Cycles(int n)
	{
		for (int i = 0; i < n; ++i) {
			MissileActions();
		}
	}

	// Cycles until the list is empty (at most limit); the number of cycles it took.
	static int CyclesUntilGone(int limit = 1000)
	{
		int n = 0;
		while (!GlobalMissiles.empty() && n < limit) {
			MissileActions();
			++n;
		}
		return n;
	}

	static int HitPoints(const CUnit &unit) { return unit.Variable[VarHitPoints].Value; }
};

#endif
