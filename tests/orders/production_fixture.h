#ifndef TESTS_ORDERS_PRODUCTION_FIXTURE_H
#define TESTS_ORDERS_PRODUCTION_FIXTURE_H

// The walking world with the types of the economy: a worker that harvests and repairs,
// buildings raised with the worker inside or from outside, a hall that trains, resource
// sites, a ship and a wagon that carry land units, and the notices the players get.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player.h"
#include "orders/action_build.h"
#include "orders/commands.h"
#include "pathfinder/pathfinder_fixture.h"
#include "tarvenoth/script.h"
#include "unit/unit.h"
#include "unit/unit_damage.h"
#include "unit/variables.h"

// Costs are shown amounts (30 internal units each): 20 energy is 600.
const char *const ProductionTypes =
	"DefineConstruction('construction-frame', {Constructions = {"
	"  {Percent = 0, File = 'construction', Frame = 0}, {Percent = 25, File = 'construction', Frame = 1},"
	"  {Percent = 50, File = 'main', Frame = 2}}})"
	"DefineUnitType('unit-worker', {Animations = 'anim-walk', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, Harvester = true, RepairRange = 1, RepairHp = 2, Organic = true,"
	"  MaxEnergyUtilizationRate = 10, MaxMagmaUtilizationRate = 10, EnergyValue = 2, SightRange = 3})"
	"DefineUnitType('unit-forge', {HitPoints = 600, TileSize = {2, 2}, Building = true,"
	"  Construction = 'construction-frame', EnergyValue = 20, MaxEnergyUtilizationRate = 10,"
	"  EnergyStorageCapacity = 100, SightRange = 4, RepairHp = 4})"
	"DefineUnitType('unit-yard', {HitPoints = 600, TileSize = {2, 2}, Building = true, BuilderOutside = true,"
	"  Construction = 'construction-frame', EnergyValue = 20, SightRange = 4})"
	"DefineUnitType('unit-shrine', {HitPoints = 50, TileSize = {1, 1}, Building = true,"
	"  Construction = 'construction-frame', SightRange = 2})"
	"DefineUnitType('unit-hall', {HitPoints = 800, TileSize = {2, 2}, Building = true,"
	"  MaxEnergyUtilizationRate = 10, MaxMagmaUtilizationRate = 10, SightRange = 4})"
	"DefineUnitType('unit-soldier', {Animations = 'anim-walk', HitPoints = 40, TileSize = {1, 1},"
	"  NumDirections = 8, CanAttack = true, CanTargetLand = true, MaxAttackRange = 1, Organic = true,"
	"  EnergyValue = 2, SightRange = 3})"
	"DefineUnitType('unit-vent', {TileSize = {2, 2}, Building = true, CanHarvestFrom = true,"
	"  MagmaValue = 100, Indestructible = 1})"
	"DefineUnitType('unit-store', {HitPoints = 100, TileSize = {1, 1}, Building = true,"
	"  CanHarvestFrom = true, MagmaValue = 100})"
	"DefineUnitType('unit-ship', {Animations = 'anim-walk', HitPoints = 80, TileSize = {1, 1},"
	"  NumDirections = 8, Type = 'naval', CanTransport = true, MaxOnBoard = 2, SightRange = 4})"
	"DefineUnitType('unit-wagon', {Animations = 'anim-walk', HitPoints = 60, TileSize = {1, 1},"
	"  NumDirections = 8, CanTransport = true, MaxOnBoard = 2, SightRange = 4})"
	"DefineUnitType('unit-tower', {HitPoints = 100, TileSize = {1, 1}, Building = true,"
	"  CanTransport = true, MaxOnBoard = 8})";

class ProductionTest : public PathWorldTest
{
protected:
	void SetUp() override
	{
		PathWorldTest::SetUp();
		Define(ProductionTypes);
		for (int p = 0; p < PlayerMax; ++p) {
			CPlayer &player = Players[p];
			player.UnitLimit = player.BuildingLimit = player.TotalUnitLimit = 200;
			for (int &allow : player.Allow) {
				allow = 200;
			}
		}
		Players[PlayerNumNeutral].Type = PlayerNeutral;
		ThisPlayer = &Players[0];
		Notices.clear();
		PlayerMessageHandler = CollectNotice;
		SpeedBuild = 1;
		SpeedTrain = 1;
	}

	void TearDown() override
	{
		PlayerMessageHandler = nullptr;
		ThisPlayer = nullptr;
		PathWorldTest::TearDown();
	}

	static void CollectNotice(int, int, const std::string &text) { Notices.push_back(text); }

	// Grants the consumer the rate (energy, or magma when energy is 0) for the next cycle,
	// as the economy step would.
	static void Grant(CUnit &unit, int energy, int magma = 0)
	{
		const int rates[MaxCosts] = {energy, magma};
		unit.Player->UpdateActualConsumption(&unit, rates);
	}

	static bool Consumes(const CUnit &unit)
	{
		return unit.Player->UnitsConsumingResourcesRequested.count(const_cast<CUnit *>(&unit)) != 0;
	}

	// Runs single cycles until the test holds, at most limit; the number of cycles run, or -1.
	template <class Test>
	int RunUntil(int limit, Test test)
	{
		for (int n = 1; n <= limit; ++n) {
			RunCycles(1);
			if (test()) {
				return n;
			}
		}
		return -1;
	}

	// The unit of the type on the field, or null.
	CUnit *UnitAt(const char *ident, int x, int y)
	{
		for (int i = 0; i < NumUnits; ++i) {
			CUnit *unit = Units[i];
			if (!unit->Destroyed && unit->Type == &Type(ident) && unit->X == x && unit->Y == y) {
				return unit;
			}
		}
		return nullptr;
	}

	static int HitPoints(const CUnit &unit) { return unit.Variable[VarHitPoints].Value; }

	static std::vector<std::string> Notices;
};

inline std::vector<std::string> ProductionTest::Notices;

#endif
