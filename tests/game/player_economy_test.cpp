// The economy of a player: stock, efficiency, the consumers' actual rates and the rates
// that a job asks for.

#include <gtest/gtest.h>

#include "game/player.h"
#include "unit/unit.h"
#include "unit/unittype.h"

namespace {

// Units as the economy sees them: records with a slot number and nothing else.
CUnit *FakeUnit(int n)
{
	static CUnit units[16];
	units[n].Slot = n;
	return &units[n];
}

class EconomyTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CleanPlayers();
		CreatePlayer(PlayerComputer);
	}
	void TearDown() override { CleanPlayers(); }

	CPlayer &player = Players[0];

	void Consume(int n, int energy, int magma)
	{
		const int rates[MaxCosts] = {energy, magma};
		player.AddToUnitsConsumingResources(FakeUnit(n), rates);
	}
	ResourceRates Actual(int n) { return player.UnitsConsumingResourcesActual.at(FakeUnit(n)); }
};

TEST_F(EconomyTest, ProductionFillsTheStockUpToTheCapacity)
{
	player.ProductionRate[EnergyCost] = 10;
	player.StorageCapacity[EnergyCost] = 20;
	const int expected[] = {10, 20, 20};
	for (int stock : expected) {
		PlayersEachCycle();
		EXPECT_EQ(stock, player.StoredResources[EnergyCost]);
	}
	EXPECT_EQ(30, player.TotalResources[EnergyCost]);
	EXPECT_EQ(0, player.StoredResources[MagmaCost]);
}

TEST_F(EconomyTest, StockAboveTheCapacityIsNeitherRaisedNorCut)
{
	player.ProductionRate[MagmaCost] = 10;
	player.StorageCapacity[MagmaCost] = 20;
	player.StoredResources[MagmaCost] = 50;
	PlayersEachCycle();
	EXPECT_EQ(50, player.StoredResources[MagmaCost]);
	EXPECT_EQ(10, player.TotalResources[MagmaCost]);
}

TEST_F(EconomyTest, ConsumptionDrainsTheStockFromTheNextCycleAndStopsAtZero)
{
	player.StoredResources[EnergyCost] = 1000;
	player.StorageCapacity[EnergyCost] = 3000;
	Consume(0, 40, 0);
	EXPECT_EQ(100, player.GetResourceEfficiency(EnergyCost));

	PlayersEachCycle(); // the actual rate is set now; the stock follows next cycle
	EXPECT_EQ(40, Actual(0)[EnergyCost]);
	EXPECT_EQ(40, player.ActualUtilizationRate[EnergyCost]);
	EXPECT_EQ(1000, player.StoredResources[EnergyCost]);
	PlayersEachCycle();
	EXPECT_EQ(960, player.StoredResources[EnergyCost]);

	player.StoredResources[EnergyCost] = 10;
	PlayersEachCycle();
	EXPECT_EQ(0, player.StoredResources[EnergyCost]);
}

TEST_F(EconomyTest, ShortStockServesASingleResourceConsumerInPart)
{
	player.StoredResources[EnergyCost] = 20;
	Consume(0, 40, 0);
	EXPECT_EQ(50, player.GetResourceEfficiency(EnergyCost));
	EXPECT_EQ(50, player.GetEfficiency()); // magma has no requests
	PlayersEachCycle();
	EXPECT_EQ(20, Actual(0)[EnergyCost]);
	EXPECT_EQ(0, Actual(0)[MagmaCost]);
}

TEST_F(EconomyTest, ConsumerOfBothResourcesGetsTheCommonEfficiency)
{
	player.StoredResources[EnergyCost] = 1000;
	player.StoredResources[MagmaCost] = 10; // (10 * 100 + 10) / 20 = 50
	Consume(0, 30, 20);
	PlayersEachCycle();
	EXPECT_EQ(50, player.GetEfficiency());
	EXPECT_EQ(15, Actual(0)[EnergyCost]);
	EXPECT_EQ(10, Actual(0)[MagmaCost]);
}

TEST_F(EconomyTest, ShareOfASingleResourceNeverGoesBelowZero)
{
	// Energy serves 1 % of the requests; the one energy-only consumer would get a share of
	// 1 + (500 - 1000) / 1 = -499 % and run its job backwards.
	player.ProductionRate[EnergyCost] = 5;
	player.StoredResources[MagmaCost] = 1000;
	Consume(0, 999, 10);
	Consume(1, 1, 0);
	EXPECT_EQ(1, player.GetEfficiency());
	PlayersEachCycle();
	EXPECT_EQ(0, Actual(1)[EnergyCost]);
	EXPECT_EQ(9, Actual(0)[EnergyCost]);
	EXPECT_EQ(0, Actual(0)[MagmaCost]);
	EXPECT_EQ(9, player.ActualUtilizationRate[EnergyCost]);
	PlayersEachCycle();
	EXPECT_EQ(0, player.StoredResources[EnergyCost]);
}

TEST_F(EconomyTest, LeftoverIsSharedAmongSingleResourceConsumers)
{
	// Magma is short (efficiency 50), energy plentiful: the energy-only consumer gets the
	// energy left over after the common 50 %, capped at its full request.
	player.StoredResources[EnergyCost] = 1000;
	player.StoredResources[MagmaCost] = 10;
	Consume(0, 10, 20);
	Consume(1, 40, 0);
	PlayersEachCycle();
	EXPECT_EQ(50, player.GetEfficiency());
	EXPECT_EQ(40, Actual(1)[EnergyCost]);
	EXPECT_EQ(5, Actual(0)[EnergyCost]);
	EXPECT_EQ(10, Actual(0)[MagmaCost]);
}

TEST_F(EconomyTest, ConsumerListsKeepTheSums)
{
	Consume(0, 10, 5);
	Consume(1, 0, 7);
	EXPECT_EQ(10, player.RequestedUtilizationRate[EnergyCost]);
	EXPECT_EQ(12, player.RequestedUtilizationRate[MagmaCost]);
	EXPECT_EQ(0, player.ActualUtilizationRate[MagmaCost]);

	const int rates[MaxCosts] = {3, 4};
	player.UpdateActualConsumption(FakeUnit(0), rates);
	EXPECT_EQ(3, player.ActualUtilizationRate[EnergyCost]);
	EXPECT_EQ(4, player.ActualUtilizationRate[MagmaCost]);

	// A second registration of the same unit replaces the first.
	Consume(0, 10, 5);
	EXPECT_EQ(10, player.RequestedUtilizationRate[EnergyCost]);
	EXPECT_EQ(0, player.ActualUtilizationRate[EnergyCost]);

	player.RemoveFromUnitsConsumingResources(FakeUnit(5)); // not registered
	EXPECT_EQ(12, player.RequestedUtilizationRate[MagmaCost]);
	player.RemoveFromUnitsConsumingResources(FakeUnit(0));
	player.RemoveFromUnitsConsumingResources(FakeUnit(1));
	EXPECT_EQ(0, player.RequestedUtilizationRate[EnergyCost]);
	EXPECT_EQ(0, player.RequestedUtilizationRate[MagmaCost]);
	EXPECT_TRUE(player.UnitsConsumingResourcesActual.empty());
	EXPECT_TRUE(player.UnitsConsumingResourcesRequested.empty());
}

struct RatesCase {
	int max0, max1, cost0, cost1;
	int rate0, rate1;
};

class RequestedRatesTest : public ::testing::TestWithParam<RatesCase>
{
};

TEST_P(RequestedRatesTest, Rates)
{
	const RatesCase &c = GetParam();
	CUnitType type;
	type.MaxUtilizationRate[EnergyCost] = c.max0;
	type.MaxUtilizationRate[MagmaCost] = c.max1;
	const int costs[MaxCosts] = {c.cost0, c.cost1};
	int rates[MaxCosts] = {-1, -1};
	CalculateRequestedRates(type, costs, rates);
	EXPECT_EQ(c.rate0, rates[EnergyCost]);
	EXPECT_EQ(c.rate1, rates[MagmaCost]);
}

INSTANTIATE_TEST_SUITE_P(Economy, RequestedRatesTest, ::testing::Values(
	RatesCase{10, 10, 300, 100, 10, 3},   // energy is the bottleneck
	RatesCase{10, 10, 100, 300, 3, 10},   // magma is: a = 33
	RatesCase{10, 20, 100, 200, 10, 20},  // both run out together
	RatesCase{10, 10, 0, 100, 0, 10},     // magma only
	RatesCase{10, 10, 100, 0, 10, 0},     // energy only
	RatesCase{10, 10, 4, 0, 4, 0},        // never more than what is left
	RatesCase{10, 10, 0, 0, 0, 0},
	RatesCase{0, 10, 100, 300, 0, 10},    // a type that draws no energy
	RatesCase{10, 0, 100, 300, 10, 0},    // a type that draws no magma
	RatesCase{0, 0, 100, 300, 0, 0}));

} // namespace
