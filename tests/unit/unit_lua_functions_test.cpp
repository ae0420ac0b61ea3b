// The unit functions of map setup scripts and triggers: creating, moving, ordering and
// killing units, listing them and reading or setting their variables.

#include <gtest/gtest.h>

#include <string>

#include "orders/order.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/util.h"
#include "unit/build_rules.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit_invariants.h"

namespace {

// The fixture runs short Lua snippets through the global interpreter against a small world and
// checks in C++ what became of the units, the players and the map. SetUp builds the world, the
// interpreter and four named types, which the scripts find by their names in UnitTypeMap. Eval is
// for code that must succeed and Fail for code that must raise an error; both leave the Lua stack
// as they found it. Scripts and tests name a unit by its slot: a script gets it as a number and
// the test looks it up in UnitSlots.
class UnitFunctionsTest : public UnitWorldTest
{
protected:
	// The base world is set up first, then the interpreter, then the types. The two temporary
	// directories are members, so each test runs with its own.
	void SetUp() override
	{
		UnitWorldTest::SetUp();
		DataPath = data.path();
		UserDirectory = user.path() + "/";
		CurrentLuaFile.clear();
		InitCcl();
		TypeSpec building;
		building.Building = true;
		building.Width = building.Height = 2;
		Soldier = &Register("unit-soldier", MakeType(TypeSpec()));
		Hall = &Register("unit-hall", MakeType(building));
		building.Width = building.Height = 1;
		Site = &Register("unit-site", MakeType(building));
		Refinery = &Register("unit-refinery", MakeType(building));
		// The group demands all its rules, and its only rule is that the refinery stands on top of
		// a unit of type Site.
		auto *group = new CBuildRestrictionAnd;
		auto *ontop = new CBuildRestrictionOnTop;
		ontop->Parent = Site;
		group->push_back(ontop);
		Refinery->BuildingRules.push_back(group);
		Soldier->Variable[VarHitPoints].Max = 100;
		// Each player's stats get a copy of the type's variables, so the hit point maximum of 100
		// holds whoever owns the soldier.
		for (CUnitStats &stats : Soldier->Stats) {
			stats.Variables = Soldier->Variable;
		}
	}

	// UnitTypeMap and Lua are globals that outlive the test. The map holds plain pointers to this
	// test's types, so it is emptied; a later lookup by name would otherwise find a type of a
	// finished test.
	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
		UnitTypeMap.clear();
		UnitWorldTest::TearDown();
	}

	// Stores a pointer to the given type, not a copy, and returns the same reference, so that it
	// can wrap MakeType. A second type with the same name would replace the first in the map.
	CUnitType &Register(const std::string &ident, CUnitType &type)
	{
		type.Ident = ident;
		UnitTypeMap[ident] = &type;
		return type;
	}

	// Asks for exactly one result, so code without a return yields nil and thus an empty string.
	// Numbers arrive as text, 1000 as "1000", but lua_tostring gives null for a boolean, which is
	// why the tests wrap such calls in tostring(). A script error is recorded as a test failure
	// and gives an empty string too.
	std::string Eval(const std::string &code)
	{
		const int top = lua_gettop(Lua);
		if (luaL_loadstring(Lua, code.c_str()) != 0 || lua_pcall(Lua, 0, 1, 0) != 0) {
			ADD_FAILURE() << code << ": " << lua_tostring(Lua, -1);
			lua_settop(Lua, top);
			return "";
		}
		const char *s = lua_tostring(Lua, -1);
		// The text belongs to the Lua value, so it is copied before lua_settop pops that value.
		std::string result = s ? s : "";
		lua_settop(Lua, top);
		return result;
	}

	// Returns the error text alone, so callers can compare it exactly. If the code runs through,
	// the result is "<no error>", which matches no expected message and shows up readably in the
	// failure.
	std::string Fail(const std::string &code)
	{
		const int top = lua_gettop(Lua);
		EXPECT_EQ(0, luaL_loadstring(Lua, code.c_str())) << code;
		std::string message = "<no error>";
		if (lua_pcall(Lua, 0, 0, 0) != 0) {
			message = lua_tostring(Lua, -1);
		}
		lua_settop(Lua, top);
		return message;
	}

	// An order counts wherever it is kept: in the unit's queue or still waiting in NewOrder.
	// Action and both coordinates must match in the same order.
	static bool OrderedTo(const CUnit &unit, uint8_t action, int x, int y)
	{
		for (const COrder *order : unit.Orders) {
			if (order->Action == action && order->X == x && order->Y == y) {
				return true;
			}
		}
		return unit.NewOrder.Action == action && unit.NewOrder.X == x && unit.NewOrder.Y == y;
	}

	CUnitType *Soldier = nullptr;
	CUnitType *Hall = nullptr;
	CUnitType *Site = nullptr;
	CUnitType *Refinery = nullptr;
	testing_support::TempDir data;
	testing_support::TempDir user;
};

// Repeats one step of the synchronised generator, so that a test can count draws. Exactly one draw
// turns a seed s into NextSeed(s), two into NextSeed(NextSeed(s)). The unsigned product wraps,
// which is part of the sequence.
unsigned NextSeed(unsigned seed)
{
	return seed * 0x48D159E1u + 1u;
}

TEST_F(UnitFunctionsTest, CreateUnitPlacesOrDropsBesideAndReturnsTheSlot)
{
	CUnit &blocker = Place(*Soldier, 1, 5, 5);
	// The blocker already holds (5, 5), so the new unit has to go to a field beside it.
	const std::string slot = Eval("return CreateUnit('unit-soldier', 0, {5, 5})");
	ASSERT_FALSE(slot.empty());
	CUnit &unit = *UnitSlots[std::stoi(slot)];
	EXPECT_EQ(unit.Player, &Players[0]);
	EXPECT_FALSE(unit.Removed);
	// At most one field away in x and in y leaves the nine fields around (5, 5); the check below
	// rules out the middle one.
	EXPECT_LE(std::abs(unit.X - 5), 1);
	EXPECT_LE(std::abs(unit.Y - 5), 1);
	EXPECT_FALSE(unit.X == 5 && unit.Y == 5);
	EXPECT_EQ(blocker.X, 5);
	// The blocker belongs to player 1, so only the created unit counts here.
	EXPECT_EQ(Players[0].TotalNumUnits, 1);

	// A building may stand on top of its site, where the site's own flags would refuse it.
	CUnit &site = Place(*Site, 8, 20, 20);
	const std::string refinery = Eval("return CreateUnit('unit-refinery', 0, {20, 20})");
	ASSERT_FALSE(refinery.empty());
	// Unlike the soldier, the refinery must stand exactly on the field asked for, not beside it.
	EXPECT_EQ(UnitSlots[std::stoi(refinery)]->X, site.X);
	EXPECT_EQ(UnitSlots[std::stoi(refinery)]->Y, site.Y);
	ExpectUnitInvariants();
}

TEST_F(UnitFunctionsTest, CreateAndMoveDrawOneSyncRandEach)
{
	// A known seed makes the value after one draw predictable.
	SyncRandSeed = 0x1234;
	Eval("CreateUnit('unit-soldier', 0, {3, 3})");
	EXPECT_EQ(SyncRandSeed, NextSeed(0x1234)) << "a free field needs no heading, one value is drawn still";
	const unsigned seed = SyncRandSeed;
	// The first soldier now holds (3, 3), so this one is dropped beside it. The number of draws
	// must not depend on that.
	Eval("CreateUnit('unit-soldier', 0, {3, 3})");
	EXPECT_EQ(SyncRandSeed, NextSeed(seed));
	CUnit &unit = Place(*Soldier, 2, 9, 9);
	// The seed is read after Place, so that whatever placing does to it does not enter the count
	// for MoveUnit.
	const unsigned before = SyncRandSeed;
	Eval("MoveUnit(" + std::to_string(unit.Slot) + ", {12, 12})");
	EXPECT_EQ(SyncRandSeed, NextSeed(before));
}

TEST_F(UnitFunctionsTest, CreateUnitRefusesBadPlayersAndPositions)
{
	// This unit makes the final count of 1 telling: a refused call must neither add a unit nor
	// take one away.
	Place(*Soldier, 1, 0, 0);
	testing::internal::CaptureStdout();
	EXPECT_EQ("bad player", Fail("CreateUnit('unit-soldier', 'any', {1, 1})"));
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos,
	          out.find("CreateUnit: You cannot use \"any\" in create-unit, specify a player\n")) << out;

	for (const char *player : {"3", "9"}) {
		testing::internal::CaptureStdout();
		EXPECT_EQ("bad player", Fail(std::string("CreateUnit('unit-soldier', ") + player + ", {1, 1})"));
		out = testing::internal::GetCapturedStdout();
		EXPECT_NE(std::string::npos,
		          out.find(std::string("CreateUnit: player ") + player + " does not exist\n")) << out;
	}

	// Coordinates on this map run from 0 to 31, so -1 and 32 are the first values beyond either
	// edge. A position of the wrong shape and a missing argument have different messages.
	const struct {
		const char *Code;
		const char *Message;
	} cases[] = {
		{"CreateUnit('unit-soldier', 0, {1})", "incorrect argument !!"},
		{"CreateUnit('unit-soldier', 0, 5)", "incorrect argument !!"},
		{"CreateUnit('unit-soldier', 0)", "incorrect argument"},
		{"CreateUnit('unit-none', 0, {1, 1})", "CclGetUnitType: not a unit-type"},
		{"CreateUnit('unit-soldier', 0, {-1, 4})", "CreateUnit: position (-1, 4) is off the map"},
		{"CreateUnit('unit-soldier', 0, {4, 32})", "CreateUnit: position (4, 32) is off the map"},
	};
	testing::internal::CaptureStdout();
	for (const auto &c : cases) {
		EXPECT_EQ(c.Message, Fail(c.Code)) << c.Code;
	}
	// Ends the capture and drops the text; gtest allows only one stdout capture at a time.
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(NumUnits, 1);
	EXPECT_EQ(Players[0].TotalNumUnits, 0);
}

TEST_F(UnitFunctionsTest, MoveUnitTakesTheUnitOffTheMapFirst)
{
	CUnit &unit = Place(*Soldier, 0, 4, 4);
	Place(*Soldier, 1, 10, 10);
	const std::string slot = std::to_string(unit.Slot);
	EXPECT_EQ(slot, Eval("return MoveUnit(" + slot + ", {6, 6})"));
	EXPECT_EQ(unit.X, 6);
	EXPECT_EQ(unit.Y, 6);
	ExpectUnitInvariants("moved to a free field");
	// Onto its own field: its own occupancy does not push it away.
	Eval("MoveUnit(" + slot + ", {6, 6})");
	EXPECT_EQ(unit.X, 6);
	EXPECT_EQ(unit.Y, 6);
	ExpectUnitInvariants("moved onto its own field");
	// Another player's soldier stands on (10, 10), so the unit ends on one of the eight fields
	// around it.
	Eval("MoveUnit(" + slot + ", {10, 10})");
	EXPECT_FALSE(unit.X == 10 && unit.Y == 10);
	EXPECT_LE(std::abs(unit.X - 10), 1);
	EXPECT_LE(std::abs(unit.Y - 10), 1);
	ExpectUnitInvariants("moved beside an occupied field");
}

TEST_F(UnitFunctionsTest, SlotsThatNameNoLiveUnitAreRefused)
{
	CUnit &unit = Place(*Soldier, 0, 4, 4);
	CUnit &gone = Place(*Soldier, 0, 6, 6);
	const int goneSlot = gone.Slot;
	// The unit leaves the map first, then its owner, and its record is released last. The slot
	// number was noted before, and it now names a record without a live unit.
	RemoveUnit(gone, nullptr);
	UnitLost(gone);
	ReleaseUnit(gone);
	const std::string live = std::to_string(unit.Slot);
	testing::internal::CaptureStdout();
	// A negative slot, two that no unit here has had and the slot of the released unit must all
	// give the same message in all four functions.
	for (const std::string &slot : {std::string("-1"), std::string("65535"), std::string("500"),
	                                std::to_string(goneSlot)}) {
		const std::string message = "bad unit slot: " + slot;
		EXPECT_EQ(message, Fail("MoveUnit(" + slot + ", {1, 1})"));
		EXPECT_EQ(message, Fail("GetUnitVariable(" + slot + ", 'HitPoints')"));
		EXPECT_EQ(message, Fail("SetUnitVariable(" + slot + ", 'HitPoints', 1)"));
		EXPECT_EQ(message, Fail("SetResourcesHeld(" + slot + ", {1, 1})"));
	}
	// With a live slot the call gets as far as the position, and 40 is beyond the last column, 31.
	EXPECT_EQ("MoveUnit: position (40, 1) is off the map", Fail("MoveUnit(" + live + ", {40, 1})"));
	EXPECT_EQ("incorrect argument", Fail("MoveUnit(" + live + ", {1})"));
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(unit.X, 4);
	ExpectUnitInvariants();
}

TEST_F(UnitFunctionsTest, VariablesAreClampedToTheirMaximum)
{
	CUnit &unit = Place(*Soldier, 0, 4, 4);
	const std::string slot = std::to_string(unit.Slot);
	// The function returns the value it was asked to set, 1000, while the unit stores the clamped
	// 100. A script that needs the real value has to read it back.
	EXPECT_EQ("1000", Eval("return SetUnitVariable(" + slot + ", 'HitPoints', 1000)"));
	EXPECT_EQ(unit.Variable[VarHitPoints].Value, 100);
	EXPECT_EQ("100", Eval("return GetUnitVariable(" + slot + ", 'HitPoints')"));
	EXPECT_EQ("40", Eval("return SetUnitVariable(" + slot + ", 'HitPoints', 40)"));
	EXPECT_EQ("40", Eval("return GetUnitVariable(" + slot + ", 'HitPoints')"));
	testing::internal::CaptureStdout();
	// The newline is part of the error text itself.
	EXPECT_EQ("Bad variable name 'Health'\n", Fail("GetUnitVariable(" + slot + ", 'Health')"));
	EXPECT_EQ("Bad variable name 'Health'\n", Fail("SetUnitVariable(" + slot + ", 'Health', 1)"));
	testing::internal::GetCapturedStdout();
}

TEST_F(UnitFunctionsTest, ResourcesHeldAndBuildingCapture)
{
	CUnit &unit = Place(*Soldier, 0, 4, 4);
	// A nil in place of the slot is accepted and raises no error.
	Eval("SetResourcesHeld(nil, {1, 2})");
	Eval("SetResourcesHeld(" + std::to_string(unit.Slot) + ", {2, 3})");
	// Each amount is multiplied by 30 on its way into the unit: 2 becomes 60 and 3 becomes 90.
	EXPECT_EQ(unit.ResourcesHeld[0], 60);
	EXPECT_EQ(unit.ResourcesHeld[1], 90);
	testing::internal::CaptureStdout();
	// The table needs both amounts; one alone is refused.
	EXPECT_EQ("incorrect argument", Fail("SetResourcesHeld(" + std::to_string(unit.Slot) + ", {2})"));
	EXPECT_EQ("incorrect argument", Fail("SetBuildingCapture()"));
	testing::internal::GetCapturedStdout();
	Eval("SetBuildingCapture(true)");
	EXPECT_TRUE(BuildingCapture);
	Eval("SetBuildingCapture(false)");
	EXPECT_FALSE(BuildingCapture);
}

TEST_F(UnitFunctionsTest, KillFunctionsCountWhatTheyKill)
{
	// The three soldiers stand at (2, 2), (4, 2) and (6, 2), all inside the rectangle used below;
	// the fourth is far outside.
	for (int i = 0; i < 3; ++i) {
		Place(*Soldier, 0, 2 + 2 * i, 2);
	}
	CUnit &far = Place(*Soldier, 0, 30, 30);
	// Three ways to match nothing: a limit of zero, a player without units, and a class that
	// soldiers do not belong to. Each returns 0 and raises no error.
	EXPECT_EQ("0", Eval("return KillUnitAt('any', 'any', 0, {0, 0, 10, 10})"));
	EXPECT_EQ("0", Eval("return KillUnitAt('any', 1, 5, {0, 0, 10, 10})"));
	EXPECT_EQ("0", Eval("return KillUnitAt('buildings', 'any', 5, {0, 0, 10, 10})"));
	// The limit caps the kills at two of the three soldiers in the rectangle. The owner's count
	// falls from 4 to 2 at once, although the dead may still be playing their death.
	EXPECT_EQ("2", Eval("return KillUnitAt('any', 'any', 2, {0, 0, 10, 10})"));
	EXPECT_EQ(Players[0].TotalNumUnits, 2);
	// Dying units are not killed again.
	EXPECT_EQ("1", Eval("return KillUnitAt('units', 0, 5, {0, 0, 10, 10})"));
	EXPECT_EQ(Players[0].TotalNumUnits, 1);
	EXPECT_EQ(Players[0].Units[0], &far);
	// A rectangle that reaches to the largest coordinates holds the map's far corner too.
	EXPECT_EQ("1", Eval("return KillUnitAt('units', 0, 5, {0, 0, 2147483647, 2147483647})"));
	// A killed unit may be gone already or still be dying, so either state is accepted.
	EXPECT_TRUE(far.Destroyed || far.CurrentAction() == UnitActionDie);

	CUnit &first = Place(*Hall, 1, 10, 10);
	CUnit &last = Place(*Hall, 1, 14, 14);
	Place(*Soldier, 1, 20, 20);
	EXPECT_EQ("true", Eval("return tostring(KillUnit('buildings', 1))"));
	// KillUnit takes a single unit per call, and of the two halls it is the one placed later.
	EXPECT_TRUE(last.Destroyed || last.CurrentAction() == UnitActionDie);
	EXPECT_FALSE(first.Destroyed || first.CurrentAction() == UnitActionDie);
	EXPECT_EQ("true", Eval("return tostring(KillUnit('buildings', 1))"));
	// Both halls are dead by now. Player 1 still has a soldier, but it is no building, so nothing
	// is killed.
	EXPECT_EQ("false", Eval("return tostring(KillUnit('buildings', 1))"));
	EXPECT_EQ("false", Eval("return tostring(KillUnit('any', 9))"));
	testing::internal::CaptureStdout();
	EXPECT_EQ("incorrect argument", Fail("KillUnitAt('any', 0, 1, 5)"));
	EXPECT_EQ("incorrect argument", Fail("KillUnit('any')"));
	testing::internal::GetCapturedStdout();
	ExpectUnitInvariants();
}

TEST_F(UnitFunctionsTest, OrderUnitOrdersTheMatchingUnitsOnTheField)
{
	CUnit &mine = Place(*Soldier, 0, 10, 10);
	CUnit &theirs = Place(*Soldier, 1, 11, 10);
	CUnit &elsewhere = Place(*Soldier, 0, 12, 12);
	// Two numbers name a single field, so the soldier of the same player on (12, 12) gets no
	// order.
	Eval("OrderUnit(0, 'any', {10, 10}, {20, 20}, 'move')");
	EXPECT_TRUE(OrderedTo(mine, UnitActionMove, 20, 20));
	EXPECT_FALSE(OrderedTo(elsewhere, UnitActionMove, 20, 20));
	Eval("OrderUnit('any', 'unit-soldier', {10, 10, 11, 10}, {18, 18, 21, 23}, 'patrol')");
	// A target rectangle is reduced to its middle with whole number division: (18 + 21) / 2 = 19
	// and (18 + 23) / 2 = 20.
	EXPECT_TRUE(OrderedTo(mine, UnitActionPatrol, 19, 20));
	EXPECT_TRUE(OrderedTo(theirs, UnitActionPatrol, 19, 20));
	Eval("OrderUnit(1, 'buildings', {10, 10, 11, 10}, {1, 1}, 'attack')");
	// The unit lies in the rectangle and has the right owner, but it is a soldier and the call
	// asked for buildings.
	EXPECT_FALSE(OrderedTo(theirs, UnitActionAttack, 1, 1));
	Eval("OrderUnit(1, 'units', {0, 0, 31, 31}, {1, 1}, 'attack')");
	EXPECT_TRUE(OrderedTo(theirs, UnitActionAttack, 1, 1));

	testing::internal::CaptureStdout();
	// No game cycle has run, so the soldier still stands on (10, 10). A matching unit is needed
	// here, because the order word is read only once one is found.
	EXPECT_EQ("Unsupported order: dance", Fail("OrderUnit(0, 'any', {10, 10}, {20, 20}, 'dance')"));
	EXPECT_EQ("incorrect argument", Fail("OrderUnit(0, 'any', 10, {20, 20}, 'move')"));
	// A place has two numbers or four; three are refused.
	EXPECT_EQ("incorrect argument", Fail("OrderUnit(0, 'any', {10, 10, 3}, {20, 20}, 'move')"));
	EXPECT_EQ("OrderUnit: position (50, 20) is off the map",
	          Fail("OrderUnit(0, 'any', {10, 10}, {50, 20}, 'move')"));
	testing::internal::GetCapturedStdout();
	// Nothing on the source field: not even the order word is looked at.
	Eval("OrderUnit(0, 'any', {30, 1}, {20, 20}, 'dance')");
}

TEST_F(UnitFunctionsTest, GetUnitsListsSlotsInListOrder)
{
	CUnit &a = Place(*Soldier, 0, 1, 1);
	CUnit &b = Place(*Soldier, 1, 3, 3);
	CUnit &c = Place(*Soldier, 0, 5, 5);
	// The script returns the length of the table, a colon and then each slot followed by a space,
	// so one string shows both count and order.
	const std::string list = "local t = GetUnits(%s) local s = '' for i, v in ipairs(t) do s = s .. v .. ' ' end "
	                         "return #t .. ':' .. s";
	// Puts the player into the script as Lua source, so a name has to bring its own quotes, as in
	// "'any'".
	auto run = [&](const std::string &player) {
		std::string code = list;
		code.replace(code.find("%s"), 2, player);
		return Eval(code);
	};
	const std::string sa = std::to_string(a.Slot), sb = std::to_string(b.Slot), sc = std::to_string(c.Slot);
	EXPECT_EQ("2:" + sa + " " + sc + " ", run("0"));
	// The units of both players come in the order they were made, not grouped by owner, which
	// would give a, c, b.
	EXPECT_EQ("3:" + sa + " " + sb + " " + sc + " ", run("'any'"));
	// A player without units yields an empty table, not nil and not an error.
	EXPECT_EQ("0:", run("9"));
	EXPECT_EQ("0:", run("2"));
}

TEST_F(UnitFunctionsTest, SaveGameReadersRunOnlyWhileASaveGameLoads)
{
	// From a map or trigger script they would tear up the units of the running game.
	const int before = NumUnits;
	testing::internal::CaptureStdout();
	EXPECT_EQ("Unit: only a save game that is being loaded restores units",
	          Fail("Unit(1, 'type', 'unit-soldier', 'player', 0)"));
	EXPECT_EQ("SlotUsage: only a save game that is being loaded restores units", Fail("SlotUsage(1, {Slot = 0})"));
	testing::internal::GetCapturedStdout();
	// The refusal has to come before anything is created, so the count is unchanged.
	EXPECT_EQ(before, NumUnits);
}

} // namespace
