// Order issuing: what each command puts into the queue or into NewOrder, refusals,
// destroyed goals, training and its cancel, diplomacy, shared vision and leaving.

#include <gtest/gtest.h>

#include <string>

#include "game/spells.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "orders/orders_fixture.h"
#include "ui/interface.h"
#include "unit/variables.h"

namespace {

// Checks commands at the moment they are issued: a test places units, calls a command and reads
// the order it left, mostly without running a cycle in between. A unit with a move script gets the
// order at the back of its queue, which Last() fetches, while a building without one gets it in
// NewOrder and its queue stays as it was. Goals are counted references, so several tests note Refs
// first and compare it afterwards. The types below differ in just the properties that choose
// between these outcomes, such as Building, BuilderOutside, ShoreBuilding and Harvester.
const char *const Types =
	"DefineAnimations('anim-walker', {Still = {'exact-frame 0', 'wait 5'},"
	"  Move = {'frame 0', 'wait 1'}})"
	"DefineUnitType('unit-worker', {Animations = 'anim-walker', HitPoints = 30, TileSize = {1, 1},"
	"  CanAttack = true, MaxAttackRange = 4, MinAttackRange = 1, RepairRange = 1, Harvester = true})"
	"DefineUnitType('unit-tower', {HitPoints = 100, TileSize = {2, 2}, Building = true})"
	"DefineUnitType('unit-farm', {HitPoints = 100, TileSize = {2, 2}, Building = true,"
	"  BuilderOutside = true})"
	"DefineUnitType('unit-dock', {HitPoints = 100, TileSize = {3, 3}, Building = true,"
	"  ShoreBuilding = true})"
	"DefineUnitType('unit-mine', {HitPoints = 100, TileSize = {3, 3}, Building = true})";

class CommandsTest : public OrdersWorldTest
{
protected:
	void SetUp() override
	{
		OrdersWorldTest::SetUp();
		Define(Types);
		// Limits are raised for all players so that no command is refused for lack of room or
		// permission; the training test sets UnitLimit back to 0 to provoke that refusal.
		for (CPlayer &player : Players) {
			player.UnitLimit = player.BuildingLimit = player.TotalUnitLimit = 200;
			for (int &allow : player.Allow) {
				allow = 200;
			}
		}
	}

	// A destroyed unit whose record is still held by a reference (as a goal would hold it).
	CUnit &Destroyed(const char *ident, int x, int y)
	{
		CUnit &unit = Place(ident, x, y);
		// The extra reference must be taken before the release: it keeps the record, and with it
		// Type, readable after the unit is destroyed. The caller has to give it back with
		// DropUnitReference.
		AddUnitReference(unit);
		ReleaseUnit(unit);
		EXPECT_TRUE(unit.Destroyed);
		EXPECT_NE(nullptr, unit.Type);
		return unit;
	}

	// The newest order, not the running one, which is Orders[0]. Call it again after each command,
	// since another order may be at the back by then.
	COrder &Last(CUnit &unit) { return *unit.Orders.back(); }
};

TEST_F(CommandsTest, MoveWithFlushReplacesTheWalkAtTheNextStep)
{
	CUnit &unit = Place("unit-worker", 5, 5);
	CommandMove(unit, 9, 9, false);
	RunCycles(1);
	unit.Orders[0]->Action = UnitActionMove;  // pretend it is walking
	unit.Orders[0]->X = 9;
	CommandMove(unit, 12, 3, true);
	// Flushing does not remove the running order at once. It stays in slot 0 with OrderFlush set
	// and the new move waits behind it, hence two entries; the next cycle drops it and moves (12,
	// 3) to the front.
	ASSERT_EQ(2, unit.OrderCount);
	EXPECT_EQ(1, unit.OrderFlush);
	EXPECT_EQ(UnitActionMove, Last(unit).Action);
	EXPECT_EQ(12, Last(unit).X);
	EXPECT_EQ(3, Last(unit).Y);
	RunCycles(1);
	EXPECT_EQ(1, unit.OrderCount);
	EXPECT_EQ(12, unit.Orders[0]->X);
	EXPECT_EQ(0, unit.OrderFlush);
}

TEST_F(CommandsTest, OrdersABuildingCannotCarryOutBecomeItsNewOrder)
{
	CUnit &tower = Place("unit-tower", 5, 5);
	CUnit &worker = Place("unit-worker", 9, 9);
	// The tower type has no animations and so no move script. The command therefore leaves the
	// queue at its single still order and fills NewOrder instead.
	CommandMove(tower, 20, 21, false);
	EXPECT_EQ(1, tower.OrderCount);
	EXPECT_EQ(UnitActionMove, tower.NewOrder.Action);
	EXPECT_EQ(20, tower.NewOrder.X);

	// Counted before the attack, so that the reference NewOrder takes on its goal shows as exactly
	// one more, and its release by the patrol as a return to this value.
	const uint32_t refs = worker.Refs;
	CommandAttack(tower, 0, 0, &worker, false);
	EXPECT_EQ(1, tower.OrderCount);
	EXPECT_EQ(UnitActionAttack, tower.NewOrder.Action);
	EXPECT_EQ(&worker, tower.NewOrder.Goal);
	EXPECT_EQ(refs + 1, worker.Refs);

	// The next rally order releases the goal of the previous one and starts fresh.
	CommandPatrol(tower, 3, 4, false);
	EXPECT_EQ(refs, worker.Refs);
	EXPECT_EQ(UnitActionPatrol, tower.NewOrder.Action);
	EXPECT_EQ(nullptr, tower.NewOrder.Goal);
	EXPECT_EQ(0, tower.NewOrder.Range);

	// The unary plus turns each captureless lambda into a plain function pointer. Every lambda has
	// a type of its own, and without the conversion the braced list would have no common element
	// type to deduce.
	for (auto command : {+[](CUnit &u) { CommandStandGround(u, false); },
						 +[](CUnit &u) { CommandAttackGround(u, 1, 2, false); },
						 +[](CUnit &u) { CommandRepair(u, 1, 2, nullptr, false); }}) {
		command(tower);
		EXPECT_EQ(1, tower.OrderCount);
	}
	// Each command overwrote the one before it, so the last in the list, repair, is what remains.
	EXPECT_EQ(UnitActionRepair, tower.NewOrder.Action);
}

TEST_F(CommandsTest, AttackFillsRangesFromAGoalOrAimsAtAField)
{
	CUnit &unit = Place("unit-worker", 5, 5);
	CUnit &enemy = Place("unit-worker", 8, 8, 1);
	CommandAttack(unit, 0, 0, &enemy, true);
	EXPECT_EQ(UnitActionAttack, Last(unit).Action);
	EXPECT_EQ(&enemy, Last(unit).Goal);
	// Both ranges come from the attacker's type, MaxAttackRange 4 and MinAttackRange 1; the
	// target's place does not enter into them.
	EXPECT_EQ(4, Last(unit).Range);
	EXPECT_EQ(1, Last(unit).MinRange);

	CommandAttack(unit, 7, 6, nullptr, false);
	EXPECT_EQ(nullptr, Last(unit).Goal);
	EXPECT_EQ(7, Last(unit).X);
	EXPECT_EQ(6, Last(unit).Y);
	// Range 0 means the unit has to reach the field itself, unlike the ground attack below, which
	// keeps the weapon's ranges of 4 and 1 for a field.
	EXPECT_EQ(0, Last(unit).Range);

	CommandAttackGround(unit, 2, 3, false);
	EXPECT_EQ(UnitActionAttackGround, Last(unit).Action);
	EXPECT_EQ(4, Last(unit).Range);
	EXPECT_EQ(1, Last(unit).MinRange);
	// The still order, the attack on the enemy, the attack on the field and the ground attack. No
	// cycle has run, so the still order is there despite the first command's flush.
	EXPECT_EQ(4, unit.OrderCount);
}

TEST_F(CommandsTest, DestroyedGoalsBecomeTheirCentreField)
{
	CUnit &unit = Place("unit-worker", 5, 5);
	CUnit &ruin = Destroyed("unit-tower", 10, 10);
	const uint32_t refs = ruin.Refs;

	CommandAttack(unit, 0, 0, &ruin, false);
	EXPECT_EQ(nullptr, Last(unit).Goal);
	// The centre of a 2x2 type placed at (10, 10): 10 + 2 / 2 = 11 on both axes. The (0, 0) passed
	// in is not used.
	EXPECT_EQ(11, Last(unit).X);
	EXPECT_EQ(11, Last(unit).Y);
	EXPECT_EQ(0, Last(unit).Range);
	EXPECT_EQ(0, Last(unit).MinRange);

	CommandFollow(unit, ruin, false);
	EXPECT_EQ(UnitActionFollow, Last(unit).Action);
	EXPECT_EQ(nullptr, Last(unit).Goal);
	EXPECT_EQ(11, Last(unit).X);
	EXPECT_EQ(0, Last(unit).Range);

	// The field (1, 1) given here loses to the centre of the destroyed goal.
	CommandRepair(unit, 1, 1, &ruin, false);
	EXPECT_EQ(nullptr, Last(unit).Goal);
	EXPECT_EQ(11, Last(unit).Y);

	const int count = unit.OrderCount;
	CommandBoard(unit, ruin, false);
	CommandResource(unit, ruin, false);
	EXPECT_EQ(count, unit.OrderCount);  // nothing to board or harvest
	EXPECT_EQ(refs, ruin.Refs);
	// Only now may the reference taken in Destroyed() go: the commands and the check above still
	// read the record.
	DropUnitReference(ruin);
}

TEST_F(CommandsTest, GoalCommandsHoldAReference)
{
	CUnit &unit = Place("unit-worker", 5, 5);
	CUnit &mate = Place("unit-worker", 6, 6);
	CUnit &mine = Place("unit-mine", 12, 12);
	const uint32_t refs = mate.Refs;

	CommandFollow(unit, mate, false);
	EXPECT_EQ(&mate, Last(unit).Goal);
	// Range 1 lets the follower stop on a neighbouring field, as the goal's own field is occupied.
	EXPECT_EQ(1, Last(unit).Range);
	CommandRepair(unit, 0, 0, &mate, false);
	EXPECT_EQ(1, Last(unit).Range);  // the repairer's repair range
	CommandBoard(unit, mate, false);
	EXPECT_EQ(UnitActionBoard, Last(unit).Action);
	CommandUnload(unit, 3, 4, &mate, false);
	EXPECT_EQ(UnitActionUnload, Last(unit).Action);
	EXPECT_EQ(3, Last(unit).X);
	// One reference each for follow, repair, board and unload. The unload order holds its goal and
	// its field (3, 4) together.
	EXPECT_EQ(refs + 4, mate.Refs);

	CommandResource(unit, mine, false);
	EXPECT_EQ(UnitActionResource, Last(unit).Action);
	EXPECT_EQ(&mine, Last(unit).Goal);
	EXPECT_EQ(1, Last(unit).Range);

	CommandRepair(unit, 4, 5, nullptr, false);
	EXPECT_EQ(nullptr, Last(unit).Goal);
	EXPECT_EQ(4, Last(unit).X);
	EXPECT_EQ(5, Last(unit).Y);

	// Stop flushes them all and gives every reference back.
	CommandStop(unit);
	EXPECT_EQ(refs, mate.Refs);
	// Seven orders were queued: the first still order and six commands. The six are dropped at
	// once, without a cycle, leaving the running still order and the new one from the stop.
	EXPECT_EQ(2, unit.OrderCount);
	EXPECT_EQ(UnitActionStill, Last(unit).Action);
	EXPECT_EQ(UnitActionStill, unit.NewOrder.Action);
	EXPECT_EQ(UnitActionStill, unit.SavedOrder.Action);
}

TEST_F(CommandsTest, ResourceIsOrderedOnlyToHarvestersAndBuildings)
{
	CUnit &mine = Place("unit-mine", 12, 12);
	CUnit &tower = Place("unit-tower", 2, 2);
	// The tower is no harvester either, but as a building it may keep the order as a rally order
	// for others.
	CommandResource(tower, mine, false);
	EXPECT_EQ(UnitActionResource, tower.NewOrder.Action);

	// The scout has a move script but no Harvester flag, so the refusal below can come only from
	// the missing flag.
	Eval("DefineUnitType('unit-scout', {Animations = 'anim-walker', HitPoints = 10})");
	InitUnitTypes(1);
	CUnit &scout = Place("unit-scout", 5, 5);
	CommandResource(scout, mine, false);
	EXPECT_EQ(1, scout.OrderCount);
}

TEST_F(CommandsTest, PatrolStartsFromTheUnitsField)
{
	CUnit &unit = Place("unit-worker", 5, 6);
	CommandPatrol(unit, 20, 21, false);
	EXPECT_EQ(UnitActionPatrol, Last(unit).Action);
	EXPECT_EQ(20, Last(unit).X);
	EXPECT_EQ(21, Last(unit).Y);
	// The starting field is stored in the order as the other end of the route, which is what lets
	// a patrol turn back to it.
	EXPECT_EQ(5, Last(unit).PatrolX);
	EXPECT_EQ(6, Last(unit).PatrolY);
}

// A building type with the distances its build order must carry: the builder works from at least
// MinRange and at most Range fields away. Size is the expected width and height, as all the types
// used are square.
struct BuildCase
{
	const char *Building;
	int Range;
	int MinRange;
	int Size;
};

class CommandBuildTest : public CommandsTest, public ::testing::WithParamInterface<BuildCase>
{
};

// Runs once for each BuildCase and reads the order straight after the command, before any cycle
// could change it.
TEST_P(CommandBuildTest, RangeFollowsWhereTheBuilderStays)
{
	const BuildCase c = GetParam();
	CUnit &worker = Place("unit-worker", 5, 5);
	CommandBuild(worker, 10, 11, Type(c.Building), false);
	const COrder &order = Last(worker);
	EXPECT_EQ(UnitActionBuild, order.Action);
	EXPECT_EQ(10, order.X);
	EXPECT_EQ(11, order.Y);
	EXPECT_EQ(c.Size, order.Width);
	EXPECT_EQ(c.Size, order.Height);
	EXPECT_EQ(&Type(c.Building), order.Type);
	EXPECT_EQ(c.Range, order.Range);
	EXPECT_EQ(c.MinRange, order.MinRange);
}

// BuilderOutside keeps the builder exactly one field off (1 to 1), a shore building allows it on
// the site or next to it (0 to 1), and a plain building needs it on the site (0 to 0).
INSTANTIATE_TEST_SUITE_P(Cases, CommandBuildTest,
						 ::testing::Values(BuildCase{"unit-farm", 1, 1, 2}, BuildCase{"unit-dock", 1, 0, 3},
										   BuildCase{"unit-tower", 0, 0, 2}));

TEST_F(CommandsTest, RemovedUnitsTakeOnlyTheUnconditionalCommandsAndDyingOnesNone)
{
	// Make creates the unit without placing it on the map, which is what counts as removed here.
	CUnit &inside = Make("unit-worker");
	// Planted so that the check below can tell a cancelled saved order from one that was never
	// set.
	inside.SavedOrder.Action = UnitActionAttack;
	CommandMove(inside, 3, 3, false);
	CommandAttack(inside, 3, 3, nullptr, false);
	CommandPatrol(inside, 3, 3, false);
	EXPECT_EQ(1, inside.OrderCount);
	EXPECT_EQ(UnitActionStill, inside.SavedOrder.Action);  // the saved order is cancelled anyway

	CommandStandGround(inside, false);
	EXPECT_EQ(UnitActionStandGround, Last(inside).Action);
	CommandStop(inside);
	EXPECT_EQ(UnitActionStill, Last(inside).Action);

	CUnit &dying = Place("unit-worker", 7, 7);
	// The die action is set by hand, so the unit is still on the map and only its current action
	// can cause the refusals.
	dying.Orders[0]->Action = UnitActionDie;
	CommandMove(dying, 3, 3, false);
	CommandAutoRepair(dying, true);
	// An order behind the die order would keep the unit from ever being released.
	CommandStop(dying);
	CommandStandGround(dying, true);
	CommandDismiss(dying);
	EXPECT_EQ(1, dying.OrderCount);
	EXPECT_EQ(UnitActionDie, dying.CurrentAction());
	EXPECT_EQ(0, dying.AutoRepair);

	// The counterpart on a living unit: the same command does switch the flag on and off, so the 0
	// above is a real refusal.
	CUnit &unit = Place("unit-worker", 9, 9);
	CommandAutoRepair(unit, true);
	EXPECT_EQ(1, unit.AutoRepair);
	CommandAutoRepair(unit, false);
	EXPECT_EQ(0, unit.AutoRepair);
}

TEST_F(CommandsTest, FullQueueDropsTheOrderAndKeepsTheSavedOne)
{
	CUnit &unit = Place("unit-worker", 5, 5);
	// Without a flush each move adds one entry, so the loop ends when the queue is full.
	while (unit.OrderCount < MaxOrderCount) {
		CommandMove(unit, 1, 1, false);
	}
	// Set only after the queue is full, because a move that is accepted cancels the saved order.
	// The refused one must leave it alone, unlike the moves refused to a removed unit.
	unit.SavedOrder.Action = UnitActionAttack;
	CommandMove(unit, 2, 2, false);
	EXPECT_EQ(MaxOrderCount, unit.OrderCount);
	EXPECT_EQ(UnitActionAttack, unit.SavedOrder.Action);
	unit.SavedOrder.Action = UnitActionStill;
}

TEST_F(CommandsTest, TrainingRespectsLimitsAndCancelEmptiesTheQueue)
{
	CUnit &tower = Place("unit-tower", 5, 5);
	CUnitType &worker = Type("unit-worker");
	CommandTrain(tower, worker);
	CommandTrain(tower, worker);
	CommandTrain(tower, worker);
	ASSERT_EQ(4, tower.OrderCount);  // behind the still order: never flushed
	EXPECT_EQ(UnitActionTrain, Last(tower).Action);
	EXPECT_EQ(&worker, Last(tower).Type);

	Players[0].UnitLimit = 0;
	CommandTrain(tower, worker);
	EXPECT_EQ(4, tower.OrderCount);

	// A type that does not match the slot cancels nothing.
	CommandCancelTrain(tower, 2, &Type("unit-farm"));
	EXPECT_EQ(4, tower.OrderCount);
	// With the matching type the slot is cancelled and only that one order goes, 4 to 3.
	CommandCancelTrain(tower, 2, &worker);
	EXPECT_EQ(3, tower.OrderCount);
	CommandCancelTrain(tower, 40, nullptr);  // beyond the queue
	EXPECT_EQ(3, tower.OrderCount);

	// As once the queue has moved on: three train orders, the first one in training.
	tower.Orders[0]->Action = UnitActionTrain;
	tower.Orders[0]->Type = &worker;
	tower.Data.Train.Ticks = 17;
	// Slot -1 cancels the training as a whole. All three orders go, a still order takes their
	// place, and the progress of 17 ticks is reset so that it cannot count towards a later unit.
	CommandCancelTrain(tower, -1, nullptr);
	EXPECT_EQ(1, tower.OrderCount);
	EXPECT_EQ(UnitActionStill, tower.CurrentAction());
	EXPECT_EQ(0, tower.Data.Train.Ticks);
}

TEST_F(CommandsTest, DismissCancelsAConstructionOrKillsTheUnit)
{
	CUnit &site = Place("unit-tower", 5, 5);
	site.Orders[0]->Action = UnitActionBuilt;
	site.Data.Built.Cancel = 0;
	CommandDismiss(site);
	// Dismissing a site only raises its Cancel flag. The unit and its built order are still there
	// afterwards, so nothing may assume that the site is gone when the command returns.
	EXPECT_NE(0, site.Data.Built.Cancel);
	EXPECT_FALSE(site.Destroyed);
	EXPECT_EQ(UnitActionBuilt, site.CurrentAction());

	CUnit &unit = Place("unit-worker", 9, 9);
	CommandDismiss(unit);
	// Either outcome is accepted: destroyed on the spot, or still dying under a die order.
	EXPECT_TRUE(unit.Destroyed || unit.CurrentAction() == UnitActionDie);
}

TEST_F(CommandsTest, SpellCastAimsAtTheGoalOrAFieldOnTheMap)
{
	SpellType spell;
	spell.Range = 6;
	CUnit &caster = Place("unit-worker", 5, 5);
	CUnit &target = Place("unit-worker", 9, 9, 1);
	CommandSpellCast(caster, 0, 0, &target, &spell, false);
	EXPECT_EQ(UnitActionSpellCast, Last(caster).Action);
	EXPECT_EQ(&spell, Last(caster).Spell);
	EXPECT_EQ(&target, Last(caster).Goal);
	// The range is the spell's 6, not the caster's attack range of 4.
	EXPECT_EQ(6, Last(caster).Range);

	// A field is cast at from the spell's range too.
	CommandSpellCast(caster, 3, 4, nullptr, &spell, false);
	EXPECT_EQ(3, Last(caster).X);
	EXPECT_EQ(4, Last(caster).Y);
	EXPECT_EQ(6, Last(caster).Range);

	// A goal that is gone leaves the field where it stood (the centre of a 2x2 type at
	// (20, 3) is (21, 4)); a unit beyond the map's edge gives the edge.
	Define("DefineUnitType('unit-big', {HitPoints = 30, TileSize = {2, 2}})");
	CUnit &gone = Destroyed("unit-big", 20, 3);
	CommandSpellCast(caster, 0, 0, &gone, &spell, false);
	EXPECT_EQ(nullptr, Last(caster).Goal);
	EXPECT_EQ(21, Last(caster).X);
	EXPECT_EQ(4, Last(caster).Y);
	EXPECT_EQ(6, Last(caster).Range);
	// The held record is moved off the map by hand. Its centre becomes (41, -2), which is clamped
	// to (31, 0), the last column and the first row.
	gone.X = 40;
	gone.Y = -3;
	CommandSpellCast(caster, 0, 0, &gone, &spell, false);
	EXPECT_EQ(31, Last(caster).X);
	EXPECT_EQ(0, Last(caster).Y);
	DropUnitReference(gone);
}

// A diplomacy state with the two bits it must leave in the first player's masks for the second
// player.
struct DiplomacyCase
{
	int State;
	bool Enemy;
	bool Allied;
};

class CommandDiplomacyTest : public CommandsTest, public ::testing::WithParamInterface<DiplomacyCase>
{
};

TEST_P(CommandDiplomacyTest, SetsOnlyTheFirstPlayersMasks)
{
	const DiplomacyCase c = GetParam();
	// Bits 5 and 6 belong to other players and stand as markers: the command may touch only bit 1,
	// the mask 2u, for player 1. The value 0x11 does the same for player 1's own masks, since
	// diplomacy is set in one direction only.
	Players[0].Enemy = 1u << 5;
	Players[0].Allied = 1u << 6;
	Players[1].Enemy = Players[1].Allied = 0x11;
	CommandDiplomacy(0, c.State, 1);
	EXPECT_EQ(c.Enemy, (Players[0].Enemy & 2u) != 0);
	EXPECT_EQ(c.Allied, (Players[0].Allied & 2u) != 0);
	EXPECT_EQ(1u << 5, Players[0].Enemy & ~2u);
	EXPECT_EQ(1u << 6, Players[0].Allied & ~2u);
	EXPECT_EQ(0x11u, Players[1].Enemy);
	EXPECT_EQ(0x11u, Players[1].Allied);
}

// State 0 is allied, 1 neutral, 2 enemy, and 3 sets both bits at once.
INSTANTIATE_TEST_SUITE_P(States, CommandDiplomacyTest,
						 ::testing::Values(DiplomacyCase{0, false, true}, DiplomacyCase{1, false, false},
										   DiplomacyCase{2, true, false}, DiplomacyCase{3, true, true}));

TEST_F(CommandsTest, DiplomacyIgnoresUnknownStatesAndPlayers)
{
	// Preset so that a call wrongly carried out would show: state 0 towards player 1 would clear
	// this bit and set the allied one.
	Players[0].Enemy = 2;
	CommandDiplomacy(0, 7, 1);
	CommandDiplomacy(0, 0, 40);
	CommandDiplomacy(-1, 0, 1);
	EXPECT_EQ(2u, Players[0].Enemy);
	EXPECT_EQ(0u, Players[0].Allied);
}

TEST_F(CommandsTest, EndingMutualSharedVisionKeepsWhatWasExplored)
{
	CommandSharedVision(0, true, 1);
	CommandSharedVision(1, true, 0);
	EXPECT_TRUE(Players[0].IsBothSharedVision(Players[1]));
	// Three kinds of knowledge, indexed by player: a 2 held by player 0, a 1 held by player 1, and
	// a 1 held by player 2, who shares with nobody.
	Map.Field(3, 3)->Visible[0] = 2;
	Map.Field(4, 4)->Visible[1] = 1;
	Map.Field(6, 6)->Visible[2] = 1;

	CommandSharedVision(0, false, 1);
	EXPECT_EQ(0u, Players[0].SharedVision & 2u);
	// The 2 of player 0 arrives as a 1, so the former partner keeps the field as explored, not as
	// currently seen. Ending one direction is enough to pass knowledge both ways.
	EXPECT_EQ(1, Map.Field(3, 3)->Visible[1]);
	EXPECT_EQ(1, Map.Field(4, 4)->Visible[0]);
	EXPECT_EQ(0, Map.Field(6, 6)->Visible[0]);  // a third player's knowledge stays its own
}

TEST_F(CommandsTest, QuitMakesThePlayerNeutralAndSaysWhy)
{
	Players[0].Name = "Ann";
	Players[1].Name = "Bob";
	Players[0].Team = 1;
	Players[1].Team = 2;
	// The value 3 sets the bits of players 0 and 1 in both masks, so the checks can see the quit
	// clear the enmity on both sides.
	Players[0].Enemy = Players[1].Enemy = 3;
	Players[1].Allied = 1;
	Messages.clear();
	// This unit decides the wording: a player who still owns one has left the game, one without
	// any has been killed.
	Place("unit-worker", 5, 5, 0);
	CommandQuit(0);
	EXPECT_EQ(PlayerNeutral, Players[0].Type);
	EXPECT_EQ(0u, Players[0].Enemy & 2u);
	EXPECT_EQ(0u, Players[1].Enemy & 1u);
	EXPECT_EQ(0u, Players[1].Allied & 1u);
	ASSERT_FALSE(Messages.empty());
	EXPECT_EQ("Player \"Ann\" has left the game", Messages.back());

	CommandQuit(1);  // no units left
	ASSERT_FALSE(Messages.empty());
	EXPECT_EQ("Player \"Bob\" has been killed", Messages.back());
}

TEST_F(CommandsTest, QuitMessageTakesANameWithFormatCharactersLiterally)
{
	// The name must reach the message as text. Used as part of a format string, its %s, %n and %d
	// would be read as conversions with no arguments behind them.
	Players[1].Name = "%s%n%d";
	Messages.clear();
	CommandQuit(1);
	ASSERT_FALSE(Messages.empty());
	EXPECT_EQ("Player \"%s%n%d\" has been killed", Messages.back());
}

// This is the test that separates queue from NewOrder in the cases above: the worker's animations
// include Move, and the tower has none at all.
TEST_F(CommandsTest, CanMoveNeedsAMoveScript)
{
	EXPECT_TRUE(CanMove(Place("unit-worker", 5, 5)));
	EXPECT_FALSE(CanMove(Place("unit-tower", 9, 9)));
}

} // namespace
