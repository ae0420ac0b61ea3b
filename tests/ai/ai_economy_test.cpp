// The computer players' economy: the judgement of a building's surroundings, the search for
// a building place, the requests ordered from workers and producers with their retry
// delays, harvesters sent to work, and repairs that wait until a unit is out of the fight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "game/game.h"
#include "game/spells.h"
#include "orders/commands.h"
#include "unit/variables.h"

namespace {

class AiEconomyTest : public AiWorldTest
{
protected:
	void SetUp() override
	{
		AiWorldTest::SetUp();
		Define("DefineUnitType('unit-dock', {HitPoints = 100, TileSize = {1, 1}, Building = true,"
		       "  ShoreBuilding = true})"
		       "DefineUnitType('unit-hut', {HitPoints = 100, TileSize = {1, 1}, Building = true})");
		Helpers();
		CPlayer &player = Players[1];
		player.UnitLimit = player.BuildingLimit = player.TotalUnitLimit = 200;
		for (int &allow : player.Allow) {
			allow = 1000;
		}
	}

	void TearDown() override
	{
		CleanSpells();
		AiWorldTest::TearDown();
	}

	// A cycle of a second in which the harvesters are left alone (player 1).
	static uint32_t QuietSecond(uint32_t second) { return (second * 4 + 2) * 30; }

	void Block(int x, int y) { Map.Field(x, y)->Flags |= MapFieldBlock; }

	bool Surrounding(const char *type, int x, int y, bool &acceptable)
	{
		CUnit &worker = Own("unit-peon", 20, 20);
		return AiCheckBuildingSurrounding(worker, Type(type), x, y, acceptable);
	}
};

TEST_F(AiEconomyTest, TheRingAroundAPlaceCountsItsBlockedStretches)
{
	struct Case
	{
		const char *Name;
		std::vector<std::pair<int, int>> Blocked; // around the 1 x 1 place (5, 5)
		bool Open;
		bool Acceptable;
		bool ShoreAcceptable;
	};
	const Case cases[] = {
		{"nothing blocked", {}, true, true, true},
		{"one stretch of two", {{4, 4}, {5, 4}}, false, true, true},
		{"two stretches", {{4, 4}, {6, 6}}, false, true, true},
		{"three stretches", {{4, 4}, {6, 4}, {5, 6}}, false, true, false},
		{"the corner where the walk starts and ends", {{4, 4}, {4, 5}, {5, 4}}, false, true, true},
		{"blocked all round", {{4, 4}, {5, 4}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {4, 5}}, false, true, true},
	};
	for (const Case &c : cases) {
		OpenTerrain(32, 32);
		for (const auto &field : c.Blocked) {
			Block(field.first, field.second);
		}
		bool acceptable = false;
		EXPECT_EQ(c.Open, Surrounding("unit-hut", 5, 5, acceptable)) << c.Name;
		EXPECT_EQ(c.Acceptable, acceptable) << c.Name;
		Surrounding("unit-dock", 5, 5, acceptable);
		EXPECT_EQ(c.ShoreAcceptable, acceptable) << c.Name;
		CleanUnits();
		InitUnits();
	}
	// The map's edge blocks like a wall.
	OpenTerrain(32, 32);
	bool acceptable = false;
	EXPECT_FALSE(Surrounding("unit-hut", 0, 3, acceptable));
	EXPECT_TRUE(acceptable);
}

TEST_F(AiEconomyTest, ThePlaceSearchGoesOutwardOverWalkableFieldsToAnOpenPlace)
{
	// The worker stands in a pocket whose places all touch its walls; the gap leads south
	// to open ground.
	Terrain(Drawn({
		"######",
		"#....#",
		"#.w..#",
		"#....#",
		"##.###",
	}));
	CUnit &worker = Own("unit-peon", 2, 2);
	int x = -1;
	int y = -1;
	ASSERT_TRUE(AiFindBuildingPlace(worker, Type("unit-farm"), &x, &y));
	bool acceptable = false;
	EXPECT_TRUE(AiCheckBuildingSurrounding(worker, Type("unit-farm"), x, y, acceptable)) << x << "," << y;
	EXPECT_EQ(std::make_pair(2, 6), std::make_pair(x, y)); // straight on through the gap
}

TEST_F(AiEconomyTest, WithoutAnOpenPlaceTheFirstAcceptableOneIsTaken)
{
	// A corridor three fields wide: every place touches a wall on both sides.
	std::vector<std::string> rows(12, std::string(32, '#'));
	for (int y = 1; y <= 10; ++y) {
		rows[y].replace(1, 3, "...");
	}
	Terrain(rows);
	CUnit &worker = Own("unit-peon", 2, 5);
	int x = -1;
	int y = -1;
	ASSERT_TRUE(AiFindBuildingPlace(worker, Type("unit-farm"), &x, &y));
	bool acceptable = false;
	EXPECT_FALSE(AiCheckBuildingSurrounding(worker, Type("unit-farm"), x, y, acceptable));
	EXPECT_TRUE(acceptable);
	EXPECT_EQ(std::make_pair(2, 5), std::make_pair(x, y)); // its own place comes first

	// Walled in with no room at all: nothing.
	Terrain({"###", "#.#", "###"});
	CUnit &shut = Own("unit-peon", 1, 1);
	EXPECT_FALSE(AiFindBuildingPlace(shut, Type("unit-farm"), &x, &y));
}

TEST_F(AiEconomyTest, ThePlaceSearchKeepsAwayFromEnemies)
{
	// The worker's own place is not open, so the search goes out; an enemy stands below.
	Terrain(Drawn({
		"...........",
		"...........",
		"...........",
		"...........",
		"...........",
		"...........",
		"...........",
		"...........",
		"...........",
		"..........#",
	}));
	CUnit &worker = Own("unit-peon", 10, 10);
	const CUnit &enemy = Own("unit-grunt", 10, 14, 0);
	int x = -1;
	int y = -1;
	ASSERT_TRUE(AiFindBuildingPlace(worker, Type("unit-farm"), &x, &y));
	EXPECT_GT(std::max(std::abs(x - enemy.X), std::abs(y - enemy.Y)), 8) << x << "," << y;
	EXPECT_EQ(0, AiEnemyUnitsInDistance(Players[1], nullptr, x, y, 8));
	EXPECT_EQ(1, AiEnemyUnitsInDistance(Players[1], nullptr, 10, 10, 8));
	EXPECT_EQ(0, AiEnemyUnitsInDistance(Players[1], nullptr, 10, 10, 3));
	// Around a unit the range grows by its size; only enemies whose weapons reach it count.
	EXPECT_EQ(1, AiEnemyUnitsInDistance(worker, 3));
	EXPECT_EQ(0, AiEnemyUnitsInDistance(enemy, 2));
}

TEST_F(AiEconomyTest, AFailedBuildingIsTriedAgainAfter150CyclesThenAfter450)
{
	AiAddBuildRequest(Type("unit-farm"), 1); // nobody can build it yet
	Players[1].StoredResources[EnergyCost] = 3000;
	GameCycle = QuietSecond(1);
	const uint32_t start = GameCycle;
	AiResourceManager();
	EXPECT_EQ(start + 150, Ai().UnitTypeBuilt[0].RetryCycle);
	GameCycle = start + 149;
	AiResourceManager();
	EXPECT_EQ(start + 150, Ai().UnitTypeBuilt[0].RetryCycle); // not tried before its time
	GameCycle = start + 150;
	AiResourceManager();
	EXPECT_EQ(start + 600, Ai().UnitTypeBuilt[0].RetryCycle);

	// With a worker the request is ordered: the worker is told to build.
	CUnit &worker = Own("unit-peon", 10, 10);
	GameCycle = start + 600;
	AiResourceManager();
	EXPECT_EQ(1, Ai().UnitTypeBuilt[0].Made);
	EXPECT_EQ(0u, Ai().UnitTypeBuilt[0].RetryCycle);
	EXPECT_EQ(UnitActionBuild, worker.Orders.back()->Action);
	EXPECT_EQ(&Type("unit-farm"), worker.Orders.back()->Type);
}

TEST_F(AiEconomyTest, UnitsAreTrainedByAnIdleProducerOnlyWhenTheyCanBePaid)
{
	CUnit &hall = Own("unit-hall", 10, 10);
	AiAddBuildRequest(Type("unit-archer"), 2);
	GameCycle = QuietSecond(1);
	// Magma is neither stored nor produced: the archer waits and magma is missed.
	Players[1].StoredResources[EnergyCost] = 3000;
	AiResourceManager();
	EXPECT_EQ(0, Ai().UnitTypeBuilt[0].Made);
	EXPECT_EQ(1u, hall.Orders.size());

	Players[1].ProductionRate[MagmaCost] = 2;
	AiResourceManager();
	EXPECT_EQ(1, Ai().UnitTypeBuilt[0].Made);
	ASSERT_EQ(2u, hall.Orders.size());
	EXPECT_EQ(UnitActionTrain, hall.Orders[1]->Action);
	EXPECT_EQ(0u, Ai().NeedMask); // cleared after every step

	// At the limit the request waits.
	Players[1].UnitLimit = Players[1].TotalNumUnits - Players[1].NumBuildings;
	hall.Orders[0]->Action = UnitActionStill;
	RemoveOrder(hall, 1);
	AiResourceManager();
	EXPECT_EQ(1, Ai().UnitTypeBuilt[0].Made);
}

TEST_F(AiEconomyTest, AnIdleHarvesterIsSentToTheNearestSiteEveryFourthSecond)
{
	Players[PlayerNumNeutral].Type = PlayerNeutral;
	CUnit &pit = Own("unit-pit", 16, 10, PlayerNumNeutral);
	CUnit &peon = Own("unit-peon", 10, 10);
	GameCycle = QuietSecond(1);
	AiResourceManager();
	EXPECT_EQ(1u, peon.Orders.size());

	GameCycle = 4 * 30 * 5 + 30; // second 21: (21 ^ 1) & 3 == 0
	AiResourceManager();
	ASSERT_EQ(2u, peon.Orders.size());
	EXPECT_EQ(UnitActionResource, peon.Orders[1]->Action);
	EXPECT_EQ(&pit, peon.Orders[1]->Goal);
}

TEST_F(AiEconomyTest, ADamagedBuildingIsRepairedOnlyWhenNotHitForAWhile)
{
	CUnit &hall = Own("unit-hall", 10, 10);
	CUnit &peon = Own("unit-peon", 12, 10);
	Players[1].StoredResources[EnergyCost] = 3000;
	Players[1].StoredResources[MagmaCost] = 3000;
	hall.Variable[VarHitPoints].Value = 100;
	GameCycle = QuietSecond(3);

	hall.Attacked = GameCycle - 100;
	AiResourceManager();
	EXPECT_EQ(1u, peon.Orders.size());

	hall.Attacked = GameCycle - 151;
	AiResourceManager();
	ASSERT_EQ(2u, peon.Orders.size());
	EXPECT_EQ(UnitActionRepair, peon.Orders[1]->Action);
	EXPECT_EQ(&hall, peon.Orders[1]->Goal);
	EXPECT_EQ(static_cast<uint32_t>(hall.Slot), Ai().LastRepairBuilding);
}

TEST_F(AiEconomyTest, RepairersThatCannotReachAreCountedAndPassedOver)
{
	// The hall stands beyond a wall: no repairer reaches it.
	Terrain(Drawn({
		"..#.....",
		"..#.....",
		"..#.....",
		"..#.....",
		"#########",
	}));
	UnitSlotFree = 3000; // counted by slot, also beyond the first 2048 slots
	CUnit &hall = Own("unit-hall", 5, 1);
	ASSERT_EQ(3000, hall.Slot);
	Own("unit-peon", 0, 0);
	Own("unit-peon", 1, 3);
	hall.Variable[VarHitPoints].Value = 100;
	CUnitType &peon = Type("unit-peon");
	EXPECT_FALSE(AiRepairBuilding(peon, hall));
	EXPECT_EQ(2, Ai().TriedRepairWorkers[3000]);
	EXPECT_FALSE(AiRepairBuilding(peon, hall)); // every one tried: counted on
	EXPECT_EQ(3, Ai().TriedRepairWorkers[3000]);
	EXPECT_FALSE(AiRepairBuilding(peon, hall)); // past the end: from the start again
	EXPECT_EQ(2, Ai().TriedRepairWorkers[3000]);
}

TEST_F(AiEconomyTest, ACasterCastsAtMostOneSpellASecondByItsComputerRule)
{
	// Two spells that could both go at the wounded grunt, and one without a rule of its own.
	Eval("DefineSpell('spell-plain', 'target', 'unit', 'range', 6, 'manacost', 5)"
	     "DefineSpell('spell-mend', 'target', 'unit', 'range', 6, 'manacost', 5,"
	     "  'condition', {'alliance', 'only', 'HitPoints', {MaxValuePercent = 100}},"
	     "  'action', {{'adjust-vitals', 'hit-points', 1}}, 'ai-cast', {'range', 6})"
	     "DefineSpell('spell-ward', 'target', 'unit', 'range', 6, 'manacost', 5,"
	     "  'condition', {'alliance', 'only'}, 'autocast', {'range', 6})");
	Define("DefineUnitType('unit-mender', {Animations = 'anim-ai', HitPoints = 30, TileSize = {1, 1},"
	       "  NumDirections = 8, Mana = {Max = 100, Value = 100, Enable = true}, SightRange = 6,"
	       "  CanCastSpell = {'spell-plain', 'spell-mend', 'spell-ward'}})");
	CUnit &mender = Own("unit-mender", 10, 10);
	CUnit &grunt = Own("unit-grunt", 12, 10);
	grunt.Variable[VarHitPoints].Value = 10;
	AiCheckMagic();
	ASSERT_EQ(2u, mender.Orders.size());
	EXPECT_EQ(UnitActionSpellCast, mender.Orders[1]->Action);
	EXPECT_EQ(SpellTypeByIdent("spell-mend"), mender.Orders[1]->Spell);
	EXPECT_EQ(&grunt, mender.Orders[1]->Goal);
}

} // namespace
