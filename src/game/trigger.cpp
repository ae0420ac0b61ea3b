/*
 * Runs a map's Lua triggers and the game timer, and records how a game ends. AddTrigger appends
 * pairs of condition and actions to one global Lua table, and TriggersEachCycle walks that table
 * with CurrentTrigger, which keeps its place between calls. The counting functions bound here
 * search for units and pass them through a type filter and an owner test. SaveTriggers writes the
 * state as script calls; on loading, SetActiveTriggers has to run before the AddTrigger calls it
 * describes, because AddTrigger looks up there whether a trigger is stored as spent.
 */
#include "game/trigger.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "unit/script_unittype.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_find.h"
#include "unit/unittype.h"

int GameResult = GameNoResult;
GameTimerState GameTimer;
int CurrentTrigger = 0;

namespace {

// Trigger states recorded by a save game while it loads: false for a trigger that was spent.
// Empty and unset otherwise.
std::vector<bool> ActiveTriggers;
bool HaveActiveTriggers = false;

// The most units one search takes.
constexpr int SearchMax = 2048;

const char *const TriggersName = "_triggers_";

using CompareFunction = bool (*)(int, int);

// Gives null for an operator it does not know, so the caller has to test the result before calling
// it.
CompareFunction GetCompareFunction(const char *op)
{
	const std::string s = op;
	if (s == "=" || s == "==") {
		return [](int a, int b) { return a == b; };
	}
	if (s == "!=") {
		return [](int a, int b) { return a != b; };
	}
	if (s == ">") {
		return [](int a, int b) { return a > b; };
	}
	if (s == ">=") {
		return [](int a, int b) { return a >= b; };
	}
	if (s == "<") {
		return [](int a, int b) { return a < b; };
	}
	if (s == "<=") {
		return [](int a, int b) { return a <= b; };
	}
	return nullptr;
}

// Pushes the trigger table (nil when there is none).
void PushTriggers()
{
	lua_getglobal(Lua, TriggersName);
}

// Player -1 accepts every unit, even one without an owner. Any other number needs an owner with
// exactly that index.
bool OwnedBy(const CUnit &unit, int player)
{
	return player == -1 || (unit.Player && unit.Player->Index == player);
}

// Reads {x, y} at the index: both numbers.
void ReadCorner(lua_State *l, int index, int &x, int &y)
{
	// The index must be counted from the bottom of the stack: the first push below would shift
	// what a negative index refers to.
	if (!lua_istable(l, index) || lua_objlen(l, index) != 2) {
		LuaError(l, "incorrect argument");
	}
	lua_rawgeti(l, index, 1);
	lua_rawgeti(l, index, 2);
	if (lua_type(l, -2) != LUA_TNUMBER || lua_type(l, -1) != LUA_TNUMBER) {
		LuaError(l, "incorrect argument");
	}
	x = ScriptCoordinate(LuaToNumber(l, -2));
	y = ScriptCoordinate(LuaToNumber(l, -1));
	lua_pop(l, 2);
}

// The count of IfNearUnit and IfRescuedNearUnit: units near each unit of the near type.
bool NearUnitTest(lua_State *l, bool rescuedOnly, const char *illegalMessage)
{
	LuaCheckArgs(l, 5);
	// The argument readers look at the top of the stack, so each argument is copied there and
	// popped again afterwards.
	lua_pushvalue(l, 1);
	const int player = TriggerGetPlayer(l);
	lua_pop(l, 1);
	const char *op = LuaToString(l, 2);
	const int count = LuaToNumber(l, 3);
	lua_pushvalue(l, 4);
	const TriggerUnitFilter filter = TriggerGetUnitType(l);
	lua_pop(l, 1);
	lua_pushvalue(l, 5);
	const CUnitType *nearType = CclGetUnitType(l);
	lua_pop(l, 1);

	const CompareFunction compare = GetCompareFunction(op);
	if (!compare) {
		LuaError(l, illegalMessage, op);
	}

	std::vector<CUnit *> nearUnits(SearchMax);
	const int numNear = FindUnitsOfType(*nearType, nearUnits.data(), SearchMax);
	std::vector<CUnit *> around(SearchMax);
	for (int i = 0; i < numNear; ++i) {
		const CUnit &near = *nearUnits[i];
		// The margin around the near unit is 1 field for land units and 2 for others. A land unit
		// of one tile at (10, 10) searches from (9, 9) to (12, 12).
		const int r = near.Type->UnitType == UnitTypeLand ? 1 : 2;
		const int n = UnitCache.Select(near.X - r, near.Y - r, near.X + near.Type->TileWidth + r,
		                               near.Y + near.Type->TileHeight + r, around.data(), SearchMax);
		int found = 0;
		for (int j = 0; j < n; ++j) {
			const CUnit &unit = *around[j];
			// The near unit is never counted as near itself.
			if (&unit == &near || !unit.Type) {
				continue;
			}
			if (rescuedOnly && !unit.RescuedFrom) {
				continue;
			}
			if (filter.Matches(*unit.Type) && OwnedBy(unit, player)) {
				++found;
			}
		}
		// Each near unit is judged by its own count; the counts are not added up. With 2 units
		// around one and 3 around another, ">= 5" fails and ">= 3" holds. Without any near unit
		// the result is false, even for "== 0".
		if (compare(found, count)) {
			return true;
		}
	}
	return false;
}

int CclIfNearUnit(lua_State *l)
{
	lua_pushboolean(l, NearUnitTest(l, false, "Illegal comparison operation in if-near-unit: %s"));
	return 1;
}

int CclIfRescuedNearUnit(lua_State *l)
{
	lua_pushboolean(l, NearUnitTest(l, true, "Illegal comparison operation in if-rescued-near-unit: %s"));
	return 1;
}

int CclGetNumUnitsAt(lua_State *l)
{
	LuaCheckArgs(l, 4);
	// Read as a plain number, not through TriggerGetPlayer; -1 stands for every player in OwnedBy.
	const int player = LuaToNumber(l, 1);
	lua_pushvalue(l, 2);
	const TriggerUnitFilter filter = TriggerGetUnitType(l);
	lua_pop(l, 1);
	int x1, y1, x2, y2;
	ReadCorner(l, 3, x1, y1);
	ReadCorner(l, 4, x2, y2);

	std::vector<CUnit *> table(SearchMax);
	// The second corner belongs to the area, hence the added 1: corners {2, 2} and {4, 4} search
	// from (2, 2) to (5, 5).
	const int n = UnitCache.Select(x1, y1, x2 + 1, y2 + 1, table.data(), SearchMax);
	int found = 0;
	for (int i = 0; i < n; ++i) {
		const CUnit &unit = *table[i];
		if (!unit.Type || !filter.Matches(*unit.Type) || !OwnedBy(unit, player)) {
			continue;
		}
		// Units with Constructed set are left out when one type is asked for, but "any", "units"
		// and "buildings" still count them.
		if (filter.Filter == TriggerUnitFilter::OfType && unit.Constructed) {
			continue;
		}
		++found;
	}
	lua_pushnumber(l, found);
	return 1;
}

int CclAddTrigger(lua_State *l)
{
	if (lua_gettop(l) != 2 || !lua_isfunction(l, 1) || (!lua_isfunction(l, 2) && !lua_istable(l, 2))) {
		LuaError(l, "incorrect argument");
	}
	PushTriggers();
	if (lua_isnil(l, -1)) {
		std::printf("Trigger not set, defining trigger\n");
		lua_pop(l, 1);
		lua_newtable(l);
		lua_pushvalue(l, -1);
		lua_setglobal(l, TriggersName);
	}
	const int table = lua_gettop(l);
	const int n = static_cast<int>(lua_objlen(l, table));
	// Two entries make one trigger: with 4 entries in the table the new one is trigger 2 and goes
	// to entries 5 and 6.
	const size_t number = static_cast<size_t>(n / 2);
	if (!HaveActiveTriggers || number >= ActiveTriggers.size() || ActiveTriggers[number]) {
		lua_pushvalue(l, 1);
		lua_rawseti(l, table, n + 1);
		// A single action function is wrapped in a list of one, since TriggersEachCycle runs
		// actions from a table.
		if (lua_isfunction(l, 2)) {
			lua_newtable(l);
			lua_pushvalue(l, 2);
			lua_rawseti(l, -2, 1);
		} else {
			lua_pushvalue(l, 2);
		}
		lua_rawseti(l, table, n + 2);
	} else {
		// A spent trigger still takes up its two entries, so that the triggers after it keep the
		// numbers that the saved states and CurrentTrigger refer to.
		lua_pushnumber(l, -1);
		lua_rawseti(l, table, n + 1);
		lua_pushnumber(l, -1);
		lua_rawseti(l, table, n + 2);
	}
	lua_pop(l, 1);
	return 0;
}

int CclSetActiveTriggers(lua_State *l)
{
	const int args = lua_gettop(l);
	// Argument i describes the i-th AddTrigger call that follows: after (true, false, true) the
	// second trigger is stored as spent. Triggers beyond the list are live.
	ActiveTriggers.assign(args, true);
	for (int i = 0; i < args; ++i) {
		ActiveTriggers[i] = LuaToBoolean(l, i + 1);
	}
	HaveActiveTriggers = true;
	return 0;
}

} // namespace

bool TriggerUnitFilter::Matches(const CUnitType &type) const
{
	switch (Filter) {
		case AnyUnit:
			return true;
		case AllUnits:
			return false;
		case UnitsOnly:
			return !type.Building;
		case BuildingsOnly:
			return type.Building;
		case OfType:
			// Compared by address, so a type matches itself and no other type with equal values.
			return &type == Type;
	}
	return false;
}

// Leaves the value on the stack for the caller to pop. The four words are tested first; any other
// string goes on to CclGetUnitType as an ident.
TriggerUnitFilter TriggerGetUnitType(lua_State *l)
{
	TriggerUnitFilter filter;
	if (lua_type(l, -1) == LUA_TSTRING) {
		const std::string s = lua_tostring(l, -1);
		if (s == "any") {
			filter.Filter = TriggerUnitFilter::AnyUnit;
			return filter;
		}
		if (s == "all") {
			filter.Filter = TriggerUnitFilter::AllUnits;
			return filter;
		}
		if (s == "units") {
			filter.Filter = TriggerUnitFilter::UnitsOnly;
			return filter;
		}
		if (s == "buildings") {
			filter.Filter = TriggerUnitFilter::BuildingsOnly;
			return filter;
		}
	}
	filter.Filter = TriggerUnitFilter::OfType;
	filter.Type = CclGetUnitType(l);
	return filter;
}

int TriggerGetPlayer(lua_State *l)
{
	if (lua_type(l, -1) == LUA_TNUMBER) {
		// Tested before the conversion: a value outside the int range has no int value.
		const lua_Number value = lua_tonumber(l, -1);
		// Written as a negation so that NaN, which fails both comparisons, is refused too.
		// Fractions are cut off: 2.7 gives player 2, while -0.5 is refused.
		if (!(value >= 0 && value < PlayerMax + 1)) {
			LuaError(l, "bad player: %d", LuaToNumber(l, -1));
		}
		return static_cast<int>(value);
	}
	// A number in quotes arrives here as well, because lua_type does not convert: "3" is a bad
	// player.
	if (lua_type(l, -1) == LUA_TSTRING) {
		const std::string s = lua_tostring(l, -1);
		if (s == "any") {
			return -1;
		}
		if (s == "this") {
			// Without a local player "this" names no player: it owns no unit.
			return ThisPlayer ? ThisPlayer->Index : PlayerMax;
		}
		LuaError(l, "bad player: %s", s.c_str());
	}
	LuaError(l, "bad player: %s", luaL_typename(l, -1));
}

int GetNumOpponents(int player)
{
	if (player < 0 || player >= PlayerMax) {
		return 0;
	}
	const CPlayer &self = Players[player];
	int n = 0;
	for (int i = 0; i < PlayerMax; ++i) {
		// A war declared by either side is enough; a player without units is not counted, whatever
		// the masks say.
		const bool war = (self.Enemy & (1u << i)) || (Players[i].Enemy & (1u << player));
		if (war && Players[i].TotalNumUnits > 0) {
			++n;
		}
	}
	return n;
}

int GetTimer()
{
	return GameTimer.Init ? static_cast<int>(GameTimer.Cycles) : 0;
}

// Pausing keeps TriggersEachCycle from testing another trigger. Actions left in the list being run
// are still called, and a later one may replace the result.
void StopGame(int result)
{
	GameResult = result;
	GamePaused = true;
	GameRunning = false;
}

void ActionVictory()
{
	StopGame(GameVictory);
}

void ActionDefeat()
{
	StopGame(GameDefeat);
}

void ActionDraw()
{
	StopGame(GameDraw);
}

// Running is left as it is: a running timer goes on from the new value, and the cycles before this
// call are not charged to it.
void ActionSetTimer(int cycles, bool increase)
{
	GameTimer.Cycles = cycles;
	GameTimer.Increasing = increase;
	GameTimer.Init = true;
	GameTimer.LastUpdate = GameCycle;
}

void ActionStartTimer()
{
	// The timer counts from the cycle it starts in: the cycles while it was stopped do not count.
	if (!GameTimer.Running) {
		GameTimer.LastUpdate = GameCycle;
	}
	GameTimer.Running = true;
	GameTimer.Init = true;
}

// The value stays, so GetTimer keeps reporting it and ActionStartTimer resumes from it.
void ActionStopTimer()
{
	GameTimer.Running = false;
}

void SetTrigger(int trigger)
{
	CurrentTrigger = trigger;
}

void UpdateGameTimer()
{
	if (!GameTimer.Running) {
		return;
	}
	// The cycle numbers are unsigned, so a LastUpdate ahead of GameCycle would wrap to a huge
	// difference. It counts as no time passed, and LastUpdate is then brought back in line.
	const long passed = GameCycle >= GameTimer.LastUpdate ? long(GameCycle - GameTimer.LastUpdate) : 0;
	if (GameTimer.Increasing) {
		GameTimer.Cycles += passed;
	} else {
		GameTimer.Cycles -= passed;
		if (GameTimer.Cycles < 0) {
			GameTimer.Cycles = 0;
		}
	}
	GameTimer.LastUpdate = GameCycle;
}

void TriggersEachCycle()
{
	const int top = lua_gettop(Lua);
	PushTriggers();
	if (!lua_istable(Lua, -1)) {
		CurrentTrigger = 0;
		lua_settop(Lua, top);
		return;
	}
	const int table = lua_gettop(Lua);
	const int n = static_cast<int>(lua_objlen(Lua, table));
	// A position set from a script may be odd or negative: start again from the first trigger.
	if (CurrentTrigger >= n || CurrentTrigger < 0 || CurrentTrigger % 2 != 0) {
		CurrentTrigger = 0;
	}
	if (GamePaused) {
		lua_settop(Lua, top);
		return;
	}
	// Skip spent triggers.
	while (CurrentTrigger < n) {
		lua_rawgeti(Lua, table, CurrentTrigger + 1);
		const bool spent = lua_type(Lua, -1) == LUA_TNUMBER;
		lua_pop(Lua, 1);
		if (!spent) {
			break;
		}
		CurrentTrigger += 2;
	}
	// The end was reached over spent triggers: nothing is tested in this call, and the next one
	// starts again from the first.
	if (CurrentTrigger >= n) {
		lua_settop(Lua, top);
		return;
	}
	const int p = CurrentTrigger;
	// Moved on before any script runs, so that a SetTrigger made by the condition or an action is
	// not overwritten. The local p still names the pair being worked on.
	CurrentTrigger = p + 2;

	const int base = lua_gettop(Lua);
	lua_rawgeti(Lua, table, p + 1);
	LuaCall(0, 0);
	// The results lie above the remembered stack height. The first one decides, and a condition
	// that returns nothing counts as false.
	const bool fired = lua_gettop(Lua) > base && lua_toboolean(Lua, base + 1);
	lua_settop(Lua, base);
	if (!fired) {
		lua_settop(Lua, top);
		return;
	}

	bool keep = false;
	lua_rawgeti(Lua, table, p + 2);
	const int actions = lua_gettop(Lua);
	const int numActions = lua_istable(Lua, actions) ? static_cast<int>(lua_objlen(Lua, actions)) : 0;
	for (int i = 0; i < numActions; ++i) {
		lua_rawgeti(Lua, actions, i + 1);
		const int before = lua_gettop(Lua) - 1;
		LuaCall(0, 0);
		// Overwritten by each action, so the last one alone decides whether the trigger stays
		// live. An empty list leaves it false and the trigger is spent.
		keep = lua_gettop(Lua) > before && lua_toboolean(Lua, before + 1);
		lua_settop(Lua, before);
	}
	if (!keep) {
		// Overwritten with -1 and not nil, because holes would make the table's length, and with
		// it the numbering, unreliable.
		lua_pushnumber(Lua, -1);
		lua_rawseti(Lua, table, p + 1);
		lua_pushnumber(Lua, -1);
		lua_rawseti(Lua, table, p + 2);
	}
	lua_settop(Lua, top);
}

void TriggerCclRegister()
{
	lua_register(Lua, "AddTrigger", CclAddTrigger);
	lua_register(Lua, "SetActiveTriggers", CclSetActiveTriggers);
	lua_register(Lua, "GetNumUnitsAt", CclGetNumUnitsAt);
	lua_register(Lua, "IfNearUnit", CclIfNearUnit);
	lua_register(Lua, "IfRescuedNearUnit", CclIfRescuedNearUnit);
}

void InitTriggers()
{
	PushTriggers();
	const bool none = lua_isnil(Lua, -1);
	lua_pop(Lua, 1);
	// An existing table already holds triggers, for example those of a loaded game; running the
	// function as well would append them a second time.
	if (!none) {
		return;
	}
	lua_getglobal(Lua, "SinglePlayerTriggers");
	// Scripts that define no triggers (as before any map is loaded) leave the game without any.
	if (!lua_isfunction(Lua, -1)) {
		lua_pop(Lua, 1);
		return;
	}
	LuaCall(0, 1);
}

void CleanTriggers()
{
	lua_pushnil(Lua);
	lua_setglobal(Lua, TriggersName);
	CurrentTrigger = 0;
	// States left over from a loaded game would make AddTrigger store triggers of the next map as
	// spent.
	ActiveTriggers.clear();
	HaveActiveTriggers = false;
	GameTimer.Clear();
}

void SaveTriggers(CFile &file)
{
	file.printf("SetActiveTriggers(");
	PushTriggers();
	if (lua_istable(Lua, -1)) {
		const int n = static_cast<int>(lua_objlen(Lua, -1));
		// Steps over the conditions only, one state per pair: three triggers with the second spent
		// give "true, false, true".
		for (int i = 0; i < n; i += 2) {
			lua_rawgeti(Lua, -1, i + 1);
			const bool spent = lua_type(Lua, -1) == LUA_TNUMBER;
			lua_pop(Lua, 1);
			file.printf("%s%s", i ? ", " : "", spent ? "false" : "true");
		}
	}
	lua_pop(Lua, 1);
	file.printf(")\n");
	file.printf("SetTrigger(%d)\n", CurrentTrigger);
	if (GameTimer.Init) {
		// The value comes before the start. LastUpdate is not written, as both calls set it from
		// the GameCycle at loading.
		file.printf("ActionSetTimer(%ld, %s)\n", GameTimer.Cycles, GameTimer.Increasing ? "true" : "false");
		if (GameTimer.Running) {
			file.printf("ActionStartTimer()\n");
		}
	}
}
