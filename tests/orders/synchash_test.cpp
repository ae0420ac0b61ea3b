// The fold of the units' order state into SyncHash: the exact formula, and the same value
// after every cycle for two runs of one scenario (and another one when a unit differs).

#include <gtest/gtest.h>

#include <vector>

#include "orders/actions.h"
#include "orders/commands.h"
#include "orders/orders_fixture.h"

namespace {

TEST(SyncHashStepTest, MixesRefsStateSubActionAndAction)
{
	CUnit unit;
	COrder order;
	order.Action = 5;
	unit.Orders.push_back(&order);
	unit.Refs = 2;
	unit.State = 3;
	unit.SubAction = 4;
	EXPECT_EQ(32u ^ 16u ^ (3u << 12) ^ (4u << 6) ^ (5u << 18), SyncHashStep(1, unit));
	// The rotation carries the top bits round.
	EXPECT_EQ(0x10u ^ 16u ^ (3u << 12) ^ (4u << 6) ^ (5u << 18), SyncHashStep(0x80000000u, unit));
	unit.Orders.clear();
	// A released unit has no orders left: its action counts as 0.
	EXPECT_EQ(32u ^ 16u ^ (3u << 12) ^ (4u << 6), SyncHashStep(1, unit));
}

class SyncHashTest : public OrdersWorldTest
{
protected:
	void SetUp() override
	{
		OrdersWorldTest::SetUp();
		Define("DefineAnimations('anim-busy', {Still = {"
			   "  'label top', 'random-frame 0 4', 'random-wait 1 6', 'random-goto 40 top',"
			   "  'unbreakable begin', 'exact-frame 7', 'random-wait 2 3', 'unbreakable end', 'wait 2'}})"
			   "DefineUnitType('unit-busy', {Animations = 'anim-busy', HitPoints = 40, TileSize = {1, 1},"
			   "  NumDirections = 8})");
	}

	// A fresh world, the scenario's units and commands, then the hash after each cycle.
	std::vector<int> Run(bool variant)
	{
		CleanUnits();
		InitUnits();
		InitSyncRand();
		GameCycle = 1;
		SyncHash = 0;
		std::vector<CUnit *> units;
		for (int i = 0; i < 40; ++i) {
			units.push_back(&Place("unit-busy", i % 16 * 2, i / 16 * 3, i % 2));
		}
		CommandMove(*units[3], 10, 10, false);
		CommandFollow(*units[5], *units[6], false);
		CommandStandGround(*units[7], false);
		if (variant) {
			CommandStandGround(*units[20], false);
		}
		std::vector<int> hashes;
		for (int cycle = 0; cycle < 120; ++cycle) {
			UnitActions();
			++GameCycle;
			hashes.push_back(SyncHash);
		}
		// What the scripts did, which the hash itself does not cover.
		frames.clear();
		for (CUnit *unit : units) {
			frames.push_back(unit->Frame);
		}
		return hashes;
	}

	std::vector<int> frames;
};

TEST_F(SyncHashTest, TwoRunsOfOneScenarioAgreeAfterEveryCycle)
{
	const std::vector<int> first = Run(false);
	const unsigned seed = SyncRandSeed;
	const std::vector<int> firstFrames = frames;
	const std::vector<int> second = Run(false);
	EXPECT_EQ(first, second);
	// The scripts drew the same numbers and showed the same frames.
	EXPECT_EQ(seed, SyncRandSeed);
	EXPECT_EQ(firstFrames, frames);
	EXPECT_NE(first[0], first[1]);
}

TEST_F(SyncHashTest, OneDifferentUnitChangesTheHash)
{
	const std::vector<int> plain = Run(false);
	const std::vector<int> variant = Run(true);
	ASSERT_EQ(plain.size(), variant.size());
	EXPECT_NE(plain.front(), variant.front());
	int differing = 0;
	for (size_t i = 0; i < plain.size(); ++i) {
		differing += plain[i] != variant[i];
	}
	EXPECT_GT(differing, int(plain.size()) / 2);
}

} // namespace
