#include "unit/script_unit.h"

#include <cstdio>
#include <string>

#include "game/player.h"
#include "game/spells.h"
#include "game/trigger.h"
#include "map/map.h"
#include "orders/commands.h"
#include "tarvenoth/script.h"
#include "tarvenoth/util.h"
#include "unit/build_rules.h"
#include "unit/script_unittype.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Most units one rectangle search returns.
constexpr int MaxSearchUnits = 2048;

// The unit named by the slot number at the stack index. A slot that names no live unit
// (out of range, never used, released or destroyed) raises a Lua error.
CUnit &CclGetUnit(lua_State *l, int index)
{
	const int slot = LuaToNumber(l, index);
	CUnit *unit = slot >= 0 && slot < UnitSlotMax ? UnitSlots[slot] : nullptr;
	if (!unit || !unit->Type || unit->Destroyed) {
		LuaError(l, "bad unit slot: %d", slot);
	}
	return *unit;
}

int PlayerArgument(lua_State *l, int index)
{
	lua_pushvalue(l, index);
	const int player = TriggerGetPlayer(l);
	lua_pop(l, 1);
	return player;
}

TriggerUnitFilter FilterArgument(lua_State *l, int index)
{
	lua_pushvalue(l, index);
	const TriggerUnitFilter filter = TriggerGetUnitType(l);
	lua_pop(l, 1);
	return filter;
}

// Entry k (from 1) of the table at the stack index, as a number.
int TableNumber(lua_State *l, int index, int k)
{
	lua_rawgeti(l, index, k);
	const int value = LuaToNumber(l, -1);
	lua_pop(l, 1);
	return value;
}

// A rectangle given as {x1, y1} (a single field) or {x1, y1, x2, y2}.
struct Rect {
	int X1, Y1, X2, Y2;
};

Rect RectArgument(lua_State *l, int index, bool allowPoint)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	const size_t n = lua_objlen(l, index);
	Rect r;
	if (n == 4) {
		r.X1 = ScriptCoordinate(TableNumber(l, index, 1));
		r.Y1 = ScriptCoordinate(TableNumber(l, index, 2));
		r.X2 = ScriptCoordinate(TableNumber(l, index, 3));
		r.Y2 = ScriptCoordinate(TableNumber(l, index, 4));
	} else if (n == 2 && allowPoint) {
		r.X1 = r.X2 = ScriptCoordinate(TableNumber(l, index, 1));
		r.Y1 = r.Y2 = ScriptCoordinate(TableNumber(l, index, 2));
	} else {
		LuaError(l, "incorrect argument");
	}
	return r;
}

// Refuses a position that does not lie on the map.
void CheckOnMap(lua_State *l, const char *function, int x, int y)
{
	if (!Map.Fields || !Map.IsOnMap(x, y)) {
		LuaError(l, "%s: position (%d, %d) is off the map", function, x, y);
	}
}

bool OwnedBy(const CUnit &unit, int player)
{
	return player == -1 || (unit.Player && unit.Player->Index == player);
}

// Destroyed records that are still referenced and dying units take no orders and cannot
// die again.
bool Usable(const CUnit &unit)
{
	return unit.Type && !unit.Destroyed && unit.CurrentAction() != UnitActionDie;
}

// The units in the rectangle with bounds inclusive, as the cache's query finds them.
int SelectRect(const Rect &r, CUnit **table)
{
	return UnitCache.Select(r.X1, r.Y1, r.X2 + 1, r.Y2 + 1, table, MaxSearchUnits);
}

} // namespace

int CclSetBuildingCapture(lua_State *l)
{
	LuaCheckArgs(l, 1);
	BuildingCapture = LuaToBoolean(l, 1);
	return 0;
}

int CclMoveUnit(lua_State *l)
{
	LuaCheckArgs(l, 2);
	CUnit &unit = CclGetUnit(l, 1);
	if (!lua_istable(l, 2) || lua_objlen(l, 2) != 2) {
		LuaError(l, "incorrect argument");
	}
	const int x = TableNumber(l, 2, 1);
	const int y = TableNumber(l, 2, 2);
	CheckOnMap(l, "MoveUnit", x, y);
	const int heading = static_cast<int>(static_cast<unsigned>(SyncRand()) % 256);

	// Off the map first (or out of its container), so that the unit's own occupancy, cache
	// entries and sight are not counted twice; remembered in case no field takes it.
	CUnit *const host = unit.Container;
	const bool onMap = !unit.Removed;
	const int oldX = unit.X;
	const int oldY = unit.Y;
	if (onMap) {
		RemoveUnit(unit, nullptr);
	} else if (host) {
		MapUnmarkUnitSight(unit);
		RemoveUnitFromContainer(unit);
	}

	if (UnitTypeCanBeAt(*unit.Type, x, y)) {
		PlaceUnit(unit, x, y);
	} else {
		SetUnitTilePosition(unit, x, y);
		if (!DropOutOnSide(unit, heading, 1, 1)) {
			if (onMap) {
				PlaceUnit(unit, oldX, oldY);
			} else if (host) {
				AddUnitInContainer(unit, *host);
				UpdateUnitSightRange(unit);
				SetUnitTilePosition(unit, host->X, host->Y);
				MapMarkUnitSight(unit);
			} else {
				SetUnitTilePosition(unit, oldX, oldY);
			}
			LuaError(l, "MoveUnit: no free field for the unit near (%d, %d)", x, y);
		}
	}
	lua_pushvalue(l, 1);
	return 1;
}

int CclCreateUnit(lua_State *l)
{
	LuaCheckArgs(l, 3);
	lua_pushvalue(l, 1);
	CUnitType *type = CclGetUnitType(l);
	lua_pop(l, 1);
	if (!lua_istable(l, 3) || lua_objlen(l, 3) != 2) {
		LuaError(l, "incorrect argument !!");
	}
	const int x = TableNumber(l, 3, 1);
	const int y = TableNumber(l, 3, 2);
	CheckOnMap(l, "CreateUnit", x, y);
	const int heading = static_cast<int>(static_cast<unsigned>(SyncRand()) % 256);

	const int playerno = PlayerArgument(l, 2);
	if (playerno == -1) {
		printf("CreateUnit: You cannot use \"any\" in create-unit, specify a player\n");
		fflush(stdout);
		LuaError(l, "bad player");
	}
	if (playerno < 0 || playerno >= PlayerMax || Players[playerno].Type == PlayerNobody) {
		printf("CreateUnit: player %d does not exist\n", playerno);
		fflush(stdout);
		LuaError(l, "bad player");
	}

	CUnit *unit = MakeUnit(*type, &Players[playerno]);
	if (!unit) {
		return 0;
	}
	if (UnitTypeCanBeAt(*type, x, y) ||
	    (type->Building && CanBuildUnitType(nullptr, *type, x, y, 0))) {
		PlaceUnit(*unit, x, y);
	} else {
		SetUnitTilePosition(*unit, x, y);
		if (!DropOutOnSide(*unit, heading, 1, 1)) {
			// No field of the map can take it: the unit is not made after all.
			UnitLost(*unit);
			ReleaseUnit(*unit);
			return 0;
		}
	}
	AddUnitToPlayerEconomy(*unit);
	lua_pushnumber(l, unit->Slot);
	return 1;
}

int CclSetResourcesHeld(lua_State *l)
{
	LuaCheckArgs(l, 2);
	if (lua_isnil(l, 1)) {
		return 0;
	}
	CUnit &unit = CclGetUnit(l, 1);
	if (!lua_istable(l, 2) || lua_objlen(l, 2) != 2) {
		LuaError(l, "incorrect argument");
	}
	for (int r = 0; r < MaxCosts; ++r) {
		unit.ResourcesHeld[r] = CPlayer::ScaleShown(TableNumber(l, 2, r + 1));
	}
	return 0;
}

namespace {

// The first usable unit in the rectangle (bounds inclusive) for which the test holds, or
// null.
template <class Test>
CUnit *UnitInRect(const Rect &r, Test test)
{
	CUnit *table[MaxSearchUnits];
	const int n = SelectRect(r, table);
	for (int i = 0; i < n; ++i) {
		if (Usable(*table[i]) && test(*table[i])) {
			return table[i];
		}
	}
	return nullptr;
}

} // namespace

// OrderUnit(player, filter, source, target, order [, type or spell]): "move", "attack" and
// "patrol" aim at the target's centre; "harvest" at the resource site and "board" at the
// transporter in the target, "unload" at its centre; "build" (a unit type, on the target's
// top-left field), "train" (a unit type) and "cast-spell" (a spell, at the first unit in the
// target or else its centre) name what in the sixth argument.
int CclOrderUnit(lua_State *l)
{
	const int args = lua_gettop(l);
	if (args != 5 && args != 6) {
		LuaError(l, "incorrect argument");
	}
	const int player = PlayerArgument(l, 1);
	const TriggerUnitFilter filter = FilterArgument(l, 2);
	const Rect source = RectArgument(l, 3, true);
	const Rect target = RectArgument(l, 4, true);
	const std::string order = LuaToString(l, 5);
	const char *what = args == 6 ? LuaToString(l, 6) : nullptr;

	CUnit *table[MaxSearchUnits];
	const int n = SelectRect(source, table);
	if (n == 0) {
		return 0;
	}
	const int tx = (target.X1 + target.X2) / 2;
	const int ty = (target.Y1 + target.Y2) / 2;
	CheckOnMap(l, "OrderUnit", tx, ty);
	CUnitType *type = nullptr;
	SpellType *spell = nullptr;
	if (order == "build" || order == "train" || order == "cast-spell") {
		if (!what) {
			LuaError(l, "incorrect argument");
		}
		if (order == "cast-spell") {
			spell = SpellTypeByIdent(what);
			if (!spell) {
				LuaError(l, "Unknown spell type: %s", what);
			}
		} else {
			type = UnitTypeByIdent(what);
			if (!type) {
				LuaError(l, "Unknown unit type: %s", what);
			}
		}
	}
	for (int i = 0; i < n; ++i) {
		CUnit &unit = *table[i];
		if (!Usable(unit) || !filter.Matches(*unit.Type) || !OwnedBy(unit, player)) {
			continue;
		}
		if (order == "move") {
			CommandMove(unit, tx, ty, true);
		} else if (order == "attack") {
			CUnit *goal = BestTargetInRect(unit, target.X1, target.Y1, target.X2 + 1, target.Y2 + 1);
			CommandAttack(unit, tx, ty, goal, true);
		} else if (order == "patrol") {
			CommandPatrol(unit, tx, ty, true);
		} else if (order == "harvest") {
			if (CUnit *site = UnitInRect(target, [](const CUnit &u) { return u.Type->CanHarvestFrom; })) {
				CommandResource(unit, *site, true);
			}
		} else if (order == "board") {
			if (CUnit *ship = UnitInRect(target, [&](const CUnit &u) { return CanTransport(u, unit); })) {
				CommandBoard(unit, *ship, true);
			}
		} else if (order == "unload") {
			CommandUnload(unit, tx, ty, nullptr, true);
		} else if (order == "build") {
			CommandBuild(unit, target.X1, target.Y1, *type, true);
		} else if (order == "train") {
			CommandTrain(unit, *type);
		} else if (order == "cast-spell") {
			CUnit *goal = UnitInRect(target, [&](const CUnit &u) { return &u != &unit; });
			CommandSpellCast(unit, tx, ty, goal, spell, true);
		} else {
			LuaError(l, "Unsupported order: %s", order.c_str());
		}
	}
	return 0;
}

int CclKillUnit(lua_State *l)
{
	LuaCheckArgs(l, 2);
	const TriggerUnitFilter filter = FilterArgument(l, 1);
	const int player = PlayerArgument(l, 2);
	CUnit **list = nullptr;
	int count = 0;
	if (player == -1) {
		list = Units;
		count = NumUnits;
	} else if (player >= 0 && player < PlayerMax) {
		list = Players[player].Units;
		count = Players[player].TotalNumUnits;
	}
	for (int i = count - 1; i >= 0; --i) {
		CUnit &unit = *list[i];
		if (Usable(unit) && filter.Matches(*unit.Type)) {
			LetUnitDie(unit);
			lua_pushboolean(l, 1);
			return 1;
		}
	}
	lua_pushboolean(l, 0);
	return 1;
}

int CclKillUnitAt(lua_State *l)
{
	LuaCheckArgs(l, 4);
	const TriggerUnitFilter filter = FilterArgument(l, 1);
	const int player = PlayerArgument(l, 2);
	const int count = LuaToNumber(l, 3);
	const Rect rect = RectArgument(l, 4, false);

	int killed = 0;
	if (count > 0) {
		CUnit *table[MaxSearchUnits];
		const int n = SelectRect(rect, table);
		for (int i = 0; i < n && killed < count; ++i) {
			CUnit &unit = *table[i];
			if (Usable(unit) && filter.Matches(*unit.Type) && OwnedBy(unit, player)) {
				LetUnitDie(unit);
				++killed;
			}
		}
	}
	lua_pushnumber(l, killed);
	return 1;
}

int CclGetUnits(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int player = PlayerArgument(l, 1);
	lua_newtable(l);
	int k = 0;
	if (player == -1) {
		for (int i = 0; i < NumUnits; ++i) {
			if (Units[i]->Type && !Units[i]->Destroyed) {
				lua_pushnumber(l, Units[i]->Slot);
				lua_rawseti(l, -2, ++k);
			}
		}
	} else if (player >= 0 && player < PlayerMax) {
		const CPlayer &p = Players[player];
		for (int i = 0; i < p.TotalNumUnits; ++i) {
			lua_pushnumber(l, p.Units[i]->Slot);
			lua_rawseti(l, -2, ++k);
		}
	}
	return 1;
}

namespace {

CUnitVariable &VariableArgument(lua_State *l, CUnit &unit, int index)
{
	const char *name = LuaToString(l, index);
	const int i = UnitVariableIndex(name);
	if (i < 0 || i >= UnitTypeVariables.Count || !unit.Variable) {
		LuaError(l, "Bad variable name '%s'\n", name);
	}
	return unit.Variable[i];
}

} // namespace

int CclGetUnitVariable(lua_State *l)
{
	LuaCheckArgs(l, 2);
	CUnit &unit = CclGetUnit(l, 1);
	lua_pushnumber(l, VariableArgument(l, unit, 2).Value);
	return 1;
}

int CclSetUnitVariable(lua_State *l)
{
	LuaCheckArgs(l, 3);
	CUnit &unit = CclGetUnit(l, 1);
	CUnitVariable &var = VariableArgument(l, unit, 2);
	const int value = LuaToNumber(l, 3);
	var.Value = value < var.Max ? value : var.Max;
	lua_pushnumber(l, value);
	return 1;
}
