// Damage, death, loss, change of owner and rescue of units.

#include <string>
#include <vector>

#include "network/network.h"
#include "tarvenoth/script.h"
#include "tarvenoth/util.h"
#include "unit/cache_world_fixture.h"

namespace {

std::vector<std::string> Notices;

void CollectNotice(int, int, const std::string &text)
{
	Notices.push_back(text);
}

class DamageTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		Notices.clear();
		PlayerMessageHandler = CollectNotice;
		GodMode = false;
	}
	void TearDown() override
	{
		PlayerMessageHandler = nullptr;
		GodMode = false;
		CacheWorldTest::TearDown();
	}
};

TEST_F(DamageTest, KillThresholdAndKillBookkeeping)
{
	CUnitType &soldier = Type("unit-soldier", 1, 1, 20);
	soldier.Points = 7;
	CUnitType &hall = Type("unit-hall", 2, 2, 20);
	hall.Building = true;
	hall.Points = 30;
	Ready();
	CUnit &killer = Make(soldier, 1, 3, 3);
	CUnit &a = Make(soldier, 0, 5, 5);
	CUnit &b = Make(soldier, 0, 6, 5);
	CUnit &h = Make(hall, 0, 8, 8);

	HitUnit(&killer, a, 19);
	EXPECT_EQ(1, a.Variable[VarHitPoints].Value);
	EXPECT_NE(UnitActionDie, a.CurrentAction());
	HitUnit(&killer, b, 20);
	EXPECT_EQ(UnitActionDie, b.CurrentAction());
	HitUnit(&killer, h, 500);
	Check();
	EXPECT_EQ(37, Players[1].Score);
	EXPECT_EQ(1, Players[1].TotalKills);
	EXPECT_EQ(1, Players[1].TotalRazings);
	EXPECT_EQ(2, killer.Variable[VarKill].Value);
	EXPECT_EQ(2, killer.Variable[VarKill].Max);
	EXPECT_TRUE(killer.Variable[VarKill].Enable);
	EXPECT_EQ(1, Players[0].TotalNumUnits);  // a is left
	EXPECT_EQ(0, Players[0].NumBuildings);

	// No score for units that are not enemies of the attacker's owner.
	CUnit &friendly = Make(soldier, 1, 10, 3);
	HitUnit(&killer, friendly, 100);
	EXPECT_EQ(37, Players[1].Score);
	EXPECT_EQ(1, Players[1].TotalKills);
}

TEST_F(DamageTest, IgnoredHitsAndNoticeThrottle)
{
	CUnitType &soldier = Type("unit-soldier", 1, 1, 100);
	soldier.Name = "Soldier";
	CUnitType &rock = Type("unit-rock", 1, 1, 100);
	rock.Indestructible = true;
	Ready();
	CUnit &t = Make(soldier, 0, 5, 5);
	CUnit &r = Make(rock, 0, 7, 7);
	HitUnit(nullptr, r, 50);
	EXPECT_EQ(100, r.Variable[VarHitPoints].Value);
	HitUnit(nullptr, t, 0);
	EXPECT_EQ(0u, t.Attacked);
	EXPECT_TRUE(Notices.empty());

	const unsigned seed = SyncRandSeed;
	GameCycle = 1000;
	HitUnit(nullptr, t, 1);
	GameCycle = 1060;
	HitUnit(nullptr, t, 1);
	EXPECT_EQ(1u, Notices.size());
	GameCycle = 1121;
	HitUnit(nullptr, t, 1);
	ASSERT_EQ(2u, Notices.size());
	EXPECT_EQ("Soldier attacked", Notices[0]);
	EXPECT_EQ(1121u, t.Attacked);
	EXPECT_EQ(97, t.Variable[VarHitPoints].Value);
	// Hits without an attacker cause no reaction and draw no synchronised random numbers.
	EXPECT_EQ(seed, SyncRandSeed);
	EXPECT_EQ(UnitActionStill, t.CurrentAction());

	RemoveUnit(t, nullptr);
	HitUnit(nullptr, t, 5);
	EXPECT_EQ(97, t.Variable[VarHitPoints].Value);  // removed units take no damage
}

TEST_F(DamageTest, HelpSoundThrottle)
{
	CUnitType &soldier = Type("unit-soldier", 1, 1, 100);
	Ready();
	CUnit &a = Make(soldier, 0, 2, 2);
	a.X = 50;  // only the remembered place matters, the unit stays in the cache where it is
	struct Step {
		unsigned cycle;
		int x, y;
		bool plays;
	};
	const Step steps[] = {
		{1000, 50, 50, true},
		{1100, 60, 60, false},  // within 14 fields and 3600 cycles
		{1101, 70, 50, true},   // 20 fields away
		{1150, 10, 10, false},  // not yet past the 60 cycles of the last sound
		{4700, 75, 55, false},  // near (70, 50), within 3600 cycles of 1161
		{4800, 75, 55, true},   // 3600 cycles after it
	};
	unsigned last = 0;
	for (const Step &s : steps) {
		GameCycle = s.cycle;
		CUnit &t = Make(soldier, 0, 1, 1);
		t.X = s.x;
		t.Y = s.y;
		HitUnit(nullptr, t, 1);
		t.X = 1;
		t.Y = 1;
		if (s.plays) {
			last = s.cycle + 60;
		}
		EXPECT_EQ(last, HelpMeLastCycle) << "cycle " << s.cycle;
	}
}

TEST_F(DamageTest, BuildingCapture)
{
	CUnitType &worker = Type("unit-worker", 1, 1, 30);
	worker.RepairRange = 1;
	CUnitType &hall = Type("unit-hall", 2, 2, 100);
	hall.Building = true;
	hall.ProductionRate[0] = 10;
	hall.StorageCapacity[0] = 300;
	Ready();
	CUnit &w = Make(worker, 1, 3, 3);
	struct Case {
		int hp;
		int owner;
	};
	const Case cases[] = {{30, 1}, {41, 0}};
	for (const Case &c : cases) {
		BuildingCapture = true;
		CUnit &h = Make(hall, 0, 10, 10);
		AddUnitToPlayerEconomy(h);
		h.Variable[VarHitPoints].Value = c.hp;
		HitUnit(&w, h, 10);
		Check();
		EXPECT_EQ(&Players[c.owner], h.Player) << c.hp;
		EXPECT_EQ(c.owner == 1 ? 10 : 0, Players[1].ProductionRate[0]) << c.hp;
		EXPECT_EQ(c.owner == 1 ? 300 : 0, Players[1].StorageCapacity[0]) << c.hp;
		EXPECT_EQ(c.owner == 0 ? 10 : 0, Players[0].ProductionRate[0]) << c.hp;
		LetUnitDie(h);
		EXPECT_EQ(0, Players[0].ProductionRate[0]);
		EXPECT_EQ(0, Players[1].ProductionRate[0]);
	}
	// Without the switch nothing is captured.
	BuildingCapture = false;
	CUnit &h = Make(hall, 0, 10, 10);
	h.Variable[VarHitPoints].Value = 30;
	HitUnit(&w, h, 10);
	EXPECT_EQ(&Players[0], h.Player);
}

TEST_F(DamageTest, GodModeProtectsTheLocalPlayer)
{
	CUnitType &soldier = Type("unit-soldier", 1, 1, 100);
	Ready();
	CUnit &mine = Make(soldier, 0, 3, 3);
	CUnit &theirs = Make(soldier, 1, 4, 3);
	GodMode = true;
	HitUnit(&theirs, mine, 50);
	EXPECT_EQ(100, mine.Variable[VarHitPoints].Value);
	HitUnit(&mine, theirs, 1);
	EXPECT_EQ(UnitActionDie, theirs.CurrentAction());
}

TEST_F(DamageTest, GodModeChangesNothingInANetworkGameOrItsReplay)
{
	CUnitType &soldier = Type("unit-soldier", 1, 1, 100);
	Ready();
	CUnit &mine = Make(soldier, 0, 3, 3);
	CUnit &theirs = Make(soldier, 1, 4, 3);
	GodMode = true;
	NetworkPlayerCount = 2; // as in a network game and in its replay
	HitUnit(&theirs, mine, 50);
	HitUnit(&mine, theirs, 1);
	NetworkPlayerCount = 0;
	EXPECT_EQ(50, mine.Variable[VarHitPoints].Value);
	EXPECT_EQ(99, theirs.Variable[VarHitPoints].Value);
}

TEST_F(DamageTest, DeathInsideAContainerAndOfAContainer)
{
	CUnitType &soldier = Type("unit-soldier", 1, 1, 10);
	CUnitType &ship = Type("unit-ship", 2, 2, 10);
	CUnitType &corpse = Type("unit-corpse", 1, 1, 1);
	soldier.CorpseType = &corpse;
	Ready();
	CUnit &carrier = Make(ship, 0, 10, 10);
	std::vector<CUnit *> inside;
	for (int i = 0; i < 3; ++i) {
		CUnit &u = Make(soldier, 0, 2 + i, 2);
		RemoveUnit(u, &carrier);
		inside.push_back(&u);
	}
	Check();
	EXPECT_EQ(4, Players[0].TotalNumUnits);
	// Hits do not reach units inside; one killed inside just disappears: no corpse, out of
	// the books.
	HitUnit(nullptr, *inside[0], 100);
	EXPECT_EQ(10, inside[0]->Variable[VarHitPoints].Value);
	LetUnitDie(*inside[0]);
	EXPECT_EQ(nullptr, inside[0]->Type);
	EXPECT_EQ(2, carrier.InsideCount);
	EXPECT_EQ(3, Players[0].TotalNumUnits);
	Check();
	// The carrier's death releases everything inside.
	const int before = NumUnits;
	LetUnitDie(carrier);
	Check();
	EXPECT_EQ(0, carrier.InsideCount);
	EXPECT_EQ(before - 2, NumUnits);
	EXPECT_EQ(0, Players[0].TotalNumUnits);
	EXPECT_TRUE(carrier.Removed);  // no corpse, no death animation
	CUnit *table[4];
	EXPECT_EQ(0, UnitCache.Select(10, 10, table, 4));

	// A soldier with a corpse type stays in the cache, dying, without field flags.
	CUnit &s = Make(soldier, 0, 5, 5);
	LetUnitDie(s);
	EXPECT_FALSE(s.Removed);
	EXPECT_EQ(UnitActionDie, s.CurrentAction());
	ASSERT_EQ(1, UnitCache.Select(5, 5, table, 4));
	EXPECT_EQ(&s, table[0]);
	EXPECT_EQ(0, Map.Field(5, 5)->Flags & MapFieldGroundUnit);
	EXPECT_EQ(8, s.CurrentSightRange);
	// A dying unit cannot change owner again.
	ChangeUnitOwner(s, Players[1]);
	EXPECT_EQ(&Players[0], s.Player);
	EXPECT_EQ(0, Players[1].TotalNumUnits);
}

TEST_F(DamageTest, ChangeOfOwnerFaultCases)
{
	CUnitType &trainer = Type("unit-barracks", 2, 2, 100);
	trainer.Building = true;
	CUnitType &ghost = Type("unit-ghost", 1, 1, 10);
	ghost.Vanishes = true;
	Ready();

	// Claims of the current order move with the unit.
	CUnit &b = Make(trainer, 0, 4, 4);
	b.Orders[0]->Action = UnitActionTrain;
	b.SubAction = 1;
	const int rates[MaxCosts] = {5, 2};
	Players[0].AddToUnitsConsumingResources(&b, rates);
	ChangeUnitOwner(b, Players[1]);
	Check();
	EXPECT_EQ(0, Players[0].RequestedUtilizationRate[0]);
	EXPECT_EQ(0u, Players[0].UnitsConsumingResourcesRequested.size());
	EXPECT_EQ(5, Players[1].RequestedUtilizationRate[0]);
	EXPECT_EQ(2, Players[1].RequestedUtilizationRate[1]);
	EXPECT_EQ(1, Players[1].UnitTypesCount[trainer.Slot]);
	EXPECT_EQ(0, Players[0].UnitTypesCount[trainer.Slot]);
	EXPECT_EQ(1, Players[1].NumBuildings);
	EXPECT_EQ(0, Players[0].NumBuildings);
	LetUnitDie(b);
	EXPECT_EQ(0, Players[1].RequestedUtilizationRate[0]);

	// A building under construction is counted once, on completion only.
	CUnit &site = Make(trainer, 0, 10, 10);
	site.Orders[0]->Action = UnitActionBuilt;
	--Players[0].UnitTypesCount[trainer.Slot];  // the construction counts it when done
	ChangeUnitOwner(site, Players[1]);
	EXPECT_EQ(0, Players[1].UnitTypesCount[trainer.Slot]);
	EXPECT_EQ(0, Players[0].UnitTypesCount[trainer.Slot]);
	EXPECT_EQ(1, Players[1].TotalNumUnits);

	// A vanishing unit joins no list, so it leaves none either.
	CUnit &g = Make(ghost, 0, 20, 20);
	const int n0 = Players[0].TotalNumUnits;
	const int n1 = Players[1].TotalNumUnits;
	ChangeUnitOwner(g, Players[1]);
	EXPECT_EQ(n0, Players[0].TotalNumUnits);
	EXPECT_EQ(n1, Players[1].TotalNumUnits);
	EXPECT_EQ(&Players[1], g.Player);
	LetUnitDie(g);
	for (int i = 0; i < Players[1].TotalNumUnits; ++i) {
		EXPECT_NE(&g, Players[1].Units[i]);
	}
	Check();
}

TEST_F(DamageTest, HarvestedSiteIsReplacedOnDeathOnly)
{
	CUnitType &field = Type("unit-field", 2, 2, 100);
	field.CanHarvestFrom = true;
	CUnitType &rig = Type("unit-rig", 2, 2, 100);
	rig.Building = true;
	rig.CanHarvestFrom = true;
	auto *group = new CBuildRestrictionAnd();
	auto *ontop = new CBuildRestrictionOnTop();
	ontop->ParentName = "unit-field";
	ontop->Parent = &field;
	ontop->ReplaceOnDie = 1;
	group->push_back(ontop);
	rig.BuildingRules.push_back(group);
	Ready();

	CUnit &r = Make(rig, 0, 6, 6);
	r.ResourcesHeld[1] = 900;
	const int before = NumUnits;
	ChangeUnitOwner(r, Players[1]);
	EXPECT_EQ(before, NumUnits);  // no second site under the captured rig
	Check();

	LetUnitDie(r);
	ASSERT_EQ(before + 1, NumUnits);
	CUnit &site = *Units[NumUnits - 1];
	EXPECT_EQ(&field, site.Type);
	EXPECT_EQ(&Players[PlayerNumNeutral], site.Player);
	EXPECT_EQ(900, site.ResourcesHeld[1]);
	EXPECT_EQ(6, site.X);
	Check();

	// With no unit left to make, the rig dies without a replacement.
	CUnit &r2 = Make(rig, 0, 16, 16);
	r2.ResourcesHeld[1] = 900;
	while (NumUnits < UnitMax) {
		ASSERT_NE(nullptr, MakeUnit(field, &Players[PlayerNumNeutral]));
	}
	LetUnitDie(r2);
	EXPECT_EQ(UnitActionDie, r2.CurrentAction());
}

TEST_F(DamageTest, RescueByAnAlliedUnitNearby)
{
	CUnitType &soldier = Type("unit-soldier", 1, 1, 10);
	CUnitType &plane = Type("unit-plane", 1, 1, 10);
	plane.UnitType = UnitTypeFly;
	Ready();
	Players[1].Type = PlayerRescuePassive;
	Players[1].Allied = 1u << 0;
	Players[0].Enemy = 0;
	Players[1].Enemy = 0;
	CUnit &captive = Make(soldier, 1, 10, 10);
	CUnit &far = Make(soldier, 1, 20, 10);
	CUnit &flyer = Make(plane, 1, 20, 20);
	Make(soldier, 0, 12, 10);  // touches the border of one field
	Make(soldier, 0, 23, 10);  // too far for a land unit
	Make(soldier, 0, 23, 20);  // close enough for an air unit
	RescueUnits();
	Check();
	EXPECT_EQ(&Players[0], captive.Player);
	EXPECT_EQ(&Players[1], captive.RescuedFrom);
	EXPECT_EQ(5u, captive.Blink);
	EXPECT_EQ(&Players[1], far.Player);
	EXPECT_EQ(&Players[0], flyer.Player);
	EXPECT_EQ(0, NoRescueCheck);

	// With no rescue player owning units the scan switches itself off.
	LetUnitDie(far);
	RescueUnits();
	EXPECT_EQ(1, NoRescueCheck);
}

}  // namespace
