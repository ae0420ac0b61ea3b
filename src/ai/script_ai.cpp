// The script functions of the computer players: AI types and equivalences defined by the
// data scripts, the functions a strategy calls while its computer player is current, and
// the AI section of save games with its reader DefineAiPlayer.

#include <cmath>
#include <cstring>
#include <string>

#include "ai/ai_local.h"
#include "game/game.h"
#include "game/player.h"
#include "map/patch.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "ui/button_action.h"
#include "unit/script_unittype.h"
#include "unit/unit.h"
#include "unit/unittype.h"

namespace {

// The computer player a strategy function acts on; outside a strategy there is none.
PlayerAi &Current(lua_State *l)
{
	// The return below dereferences CurrentAi, so the check relies on LuaError not coming back.
	// The other argument readers here count on the same.
	if (!CurrentAi) {
		LuaError(l, "No computer player is running");
	}
	return *CurrentAi;
}

// Tests the actual Lua type, so a numeric string such as "5" is refused, although Lua's own
// conversion would accept it.
int ArgNumber(lua_State *l, int index)
{
	if (lua_type(l, index) != LUA_TNUMBER) {
		LuaError(l, "incorrect argument");
	}
	return LuaToNumber(l, index);
}

// The returned pointer belongs to Lua. Callers that pop the value and go on using the text can do
// so because the table it was read from is still on the stack and keeps the string alive. The type
// test also keeps lua_tostring from converting a number in place.
const char *ArgString(lua_State *l, int index)
{
	if (lua_type(l, index) != LUA_TSTRING) {
		LuaError(l, "incorrect argument");
	}
	return lua_tostring(l, index);
}

bool ArgBoolean(lua_State *l, int index)
{
	if (lua_type(l, index) != LUA_TBOOLEAN) {
		LuaError(l, "incorrect argument");
	}
	return lua_toboolean(l, index) != 0;
}

// A game cycle from a save game: a whole number of 32 bits.
uint32_t ArgCycle(lua_State *l, int index)
{
	if (lua_type(l, index) != LUA_TNUMBER) {
		LuaError(l, "incorrect argument");
	}
	// Read as a double, because cycles above 2147483647 do not fit a signed int.
	const double value = lua_tonumber(l, index);
	// Written as a negated range test so that NaN, for which both comparisons are false, is
	// refused too. The cast below is defined only for values in this range.
	if (!(value >= 0 && value <= 4294967295.0)) {
		LuaError(l, "incorrect argument");
	}
	return static_cast<uint32_t>(value);
}

// The unit type at the stack index (an ident or a bound unit type); an unknown ident is an
// error.
CUnitType *ArgUnitType(lua_State *l, int index)
{
	// CclGetUnitType reads the top of the stack and leaves the value there, so the argument is
	// copied up first and the copy is popped afterwards.
	lua_pushvalue(l, index);
	CUnitType *type = CclGetUnitType(l);
	lua_pop(l, 1);
	return type;
}

// The unit type of an ident read from a table; an unknown one is an error.
CUnitType *IdentType(lua_State *l, const char *ident)
{
	CUnitType *type = UnitTypeByIdent(ident);
	if (!type) {
		LuaError(l, "unknown unittype: %s", ident);
	}
	return type;
}

// A script force number 0..9.
int ArgForce(lua_State *l, int index)
{
	const int force = ArgNumber(l, index);
	if (force < 0 || force >= AiScriptForces) {
		LuaError(l, "Force out of range: %d", force);
	}
	return force;
}

// ---------------------------------------------------------------------------------------
// Definitions

// The unit types a button is shown for.
std::vector<CUnitType *> ButtonUnitTypes(const ButtonAction &button)
{
	std::vector<CUnitType *> types;
	// A lone star stands for every unit type. Any other mask is taken as a list.
	if (button.UnitMask == "*") {
		for (CUnitType *type : UnitTypes) {
			types.push_back(type);
		}
		return types;
	}
	// The idents stand between commas; what follows the last comma is not read.
	const std::string &mask = button.UnitMask;
	// With ",unit-a,unit-b," start is 0 and end is 7, which cuts out "unit-a"; the next round runs
	// from 7 to 14 and gives "unit-b", and then no further comma is found. Text before the first
	// comma is passed over as well.
	size_t start = mask.find(',');
	while (start != std::string::npos) {
		const size_t end = mask.find(',', start + 1);
		if (end == std::string::npos) {
			break;
		}
		// Two adjacent commas enclose nothing and are skipped, and so is an ident that names no
		// unit type.
		if (end > start + 1) {
			if (CUnitType *type = UnitTypeByIdent(mask.substr(start + 1, end - start - 1))) {
				types.push_back(type);
			}
		}
		start = end;
	}
	return types;
}

// Who builds, trains and repairs what, from the button definitions made so far.
void AddHelpersFromButtons()
{
	for (const ButtonAction *button : ButtonDefinitions) {
		switch (button->Action) {
			case ButtonBuild:
			case ButtonTrain: {
				const CUnitType *made = UnitTypeByIdent(button->ValueStr);
				if (!made) {
					break;
				}
				// Both tables are keyed by the slot of the unit being made and list its makers,
				// which is the direction in which AiMakeUnit looks them up.
				auto &table = button->Action == ButtonBuild ? AiHelpers.Build : AiHelpers.Train;
				for (CUnitType *type : ButtonUnitTypes(*button)) {
					AiHelperInsert(table, made->Slot, *type);
				}
				break;
			}
			// A repair button names no target, so each type that shows it is entered as a repairer
			// of every type with a positive RepairHP.
			case ButtonRepair:
				for (CUnitType *type : ButtonUnitTypes(*button)) {
					for (const CUnitType *repaired : UnitTypes) {
						if (repaired->RepairHP > 0) {
							AiHelperInsert(AiHelpers.Repair, repaired->Slot, *type);
						}
					}
				}
				break;
			default:
				break;
		}
	}
}

// Takes any number of tables, each starting with a tag. Only "unit-equiv" has its contents read;
// the tags "build", "train", "repair" and "unit-limit" are accepted and the rest of their table is
// ignored, since makers and repairers come from the buttons.
int CclDefineAiHelper(lua_State *l)
{
	// Uses the buttons that exist at this moment, so the button definitions have to run before
	// this call.
	AddHelpersFromButtons();
	const int args = lua_gettop(l);
	for (int j = 1; j <= args; ++j) {
		if (!lua_istable(l, j)) {
			LuaError(l, "incorrect argument");
		}
		const int n = static_cast<int>(lua_objlen(l, j));
		lua_rawgeti(l, j, 1);
		const char *tag = ArgString(l, -1);
		lua_pop(l, 1);
		if (!strcmp(tag, "unit-equiv")) {
			lua_rawgeti(l, j, 2);
			const char *baseIdent = ArgString(l, -1);
			lua_pop(l, 1);
			CUnitType *base = UnitTypeByIdent(baseIdent);
			if (!base) {
				LuaError(l, "unknown unittype: %s", baseIdent);
			}
			// Item 1 is the tag and item 2 the base type, so the equivalents begin at 3:
			// {"unit-equiv", base, a, b} enters a and b under base.
			for (int k = 3; k <= n; ++k) {
				lua_rawgeti(l, j, k);
				const char *ident = ArgString(l, -1);
				lua_pop(l, 1);
				CUnitType *equiv = UnitTypeByIdent(ident);
				if (!equiv) {
					LuaError(l, "unknown unittype: %s", ident);
				}
				// The list under the base's slot is the one AiWait adds to its count. It works in
				// one direction: the base is not entered under the equivalent's slot here.
				AiHelperInsert(AiHelpers.Equiv, base->Slot, *equiv);
				AiNewUnitTypeEquiv(*base, *equiv);
			}
		} else if (strcmp(tag, "build") && strcmp(tag, "train") && strcmp(tag, "repair") &&
		           strcmp(tag, "unit-limit")) {
			LuaError(l, "unknown tag: %s", tag);
		}
	}
	return 0;
}

// Records the AI type in AiTypes and stores its strategy function in the global Lua table
// _ai_scripts_ under name plus class. The table's reference keeps the function from being garbage
// collected.
int CclDefineAi(lua_State *l)
{
	if (lua_gettop(l) != 3 || !lua_isfunction(l, 3)) {
		LuaError(l, "incorrect argument");
	}
	AiType *type = new AiType;
	type->Name = ArgString(l, 1);
	type->Class = ArgString(l, 2);
	type->Script = type->Name + type->Class;
	// New types go to the front, so a search by name, as in DefineAiPlayer, meets the latest
	// definition first.
	AiTypes.insert(AiTypes.begin(), type);

	lua_getglobal(l, "_ai_scripts_");
	if (lua_isnil(l, -1)) {
		lua_pop(l, 1);
		lua_newtable(l);
		// lua_setglobal pops what it stores, so a second reference is pushed to keep the new table
		// on the stack for the code below.
		lua_pushvalue(l, -1);
		lua_setglobal(l, "_ai_scripts_");
	}
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	lua_pushstring(l, type->Script.c_str());
	lua_pushvalue(l, 3);
	// With key and function pushed, the table sits at -3. The call pops both, and a second
	// definition with the same name and class replaces the function.
	lua_rawset(l, -3);
	lua_pop(l, 1);
	return 0;
}

// ---------------------------------------------------------------------------------------
// Functions of a running strategy

int CclAiDebug(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const bool on = ArgBoolean(l, 1);
	Current(l).ScriptDebug = on;
	return 0;
}

// Works on the players' own records instead of the current one, so it can be called outside a
// strategy. Arguments apply in order: ("none", 2) switches debugging off first and then on for
// player 2. Unknown words and players without an active AI are ignored.
int CclAiDebugPlayer(lua_State *l)
{
	const int args = lua_gettop(l);
	for (int j = 1; j <= args; ++j) {
		if (lua_type(l, j) == LUA_TSTRING) {
			const char *what = lua_tostring(l, j);
			if (!strcmp(what, "none")) {
				for (int p = 0; p < NumPlayers; ++p) {
					if (Players[p].AiEnabled && Players[p].Ai) {
						Players[p].Ai->ScriptDebug = false;
					}
				}
			} else if (!strcmp(what, "self")) {
				if (ThisPlayer && ThisPlayer->AiEnabled && ThisPlayer->Ai) {
					ThisPlayer->Ai->ScriptDebug = true;
				}
			}
		} else if (lua_type(l, j) == LUA_TNUMBER) {
			const int p = LuaToNumber(l, j);
			if (p >= 0 && p < PlayerMax && Players[p].AiEnabled && Players[p].Ai) {
				Players[p].Ai->ScriptDebug = true;
			}
		}
	}
	return 0;
}

// Appends a request for one unit even if the type is already listed, so three calls leave three
// entries. The result false tells the strategy that there is nothing to wait for, as with AiWait
// and AiSleep.
int CclAiNeed(lua_State *l)
{
	LuaCheckArgs(l, 1);
	CUnitType *type = ArgUnitType(l, 1);
	PlayerAi &ai = Current(l);
	AiUnitTypeRequest request;
	request.Count = 1;
	request.Type = type;
	ai.UnitTypeRequests.push_back(request);
	lua_pushboolean(l, 0);
	return 1;
}

int CclAiSet(lua_State *l)
{
	LuaCheckArgs(l, 2);
	CUnitType *type = ArgUnitType(l, 1);
	const int count = ArgNumber(l, 2);
	PlayerAi &ai = Current(l);
	// Only the first entry of the type is changed; further ones appended by AiNeed keep their
	// count. Without an entry, one is added at the end.
	for (AiUnitTypeRequest &request : ai.UnitTypeRequests) {
		if (request.Type == type) {
			request.Count = count;
			lua_pushboolean(l, 0);
			return 1;
		}
	}
	AiUnitTypeRequest request;
	request.Count = count;
	request.Type = type;
	ai.UnitTypeRequests.push_back(request);
	lua_pushboolean(l, 0);
	return 1;
}

// Returns true while the player has fewer units than requested, so a strategy can repeat the call
// until it gives false. It orders nothing itself: a type that was never requested through AiNeed
// or AiSet gives false at once.
int CclAiWait(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const CUnitType *type = ArgUnitType(l, 1);
	const PlayerAi &ai = Current(l);
	for (const AiUnitTypeRequest &request : ai.UnitTypeRequests) {
		if (request.Type != type) {
			continue;
		}
		const CPlayer &player = *ai.Player;
		// Equivalent types count as well: with 1 unit of the type, 2 equivalents and a request for
		// 4, 3 < 4 gives true. The first matching request alone decides.
		int have = player.UnitTypesCount[type->Slot];
		for (const CUnitType *equiv : AiHelperList(AiHelpers.Equiv, type->Slot)) {
			have += player.UnitTypesCount[equiv->Slot];
		}
		lua_pushboolean(l, have < request.Count);
		return 1;
	}
	lua_pushboolean(l, 0);
	return 1;
}

// The second argument is a flat list of type and count pairs, and a last item without a partner is
// not read. Types the list does not mention keep their entry in the force.
int CclAiForce(lua_State *l)
{
	if (lua_gettop(l) != 2 || !lua_istable(l, 2)) {
		LuaError(l, "incorrect argument");
	}
	const int f = ArgForce(l, 1);
	AiForceSlot &force = Current(l).Force[f];
	const int n = static_cast<int>(lua_objlen(l, 2));
	for (int k = 1; k + 1 <= n; k += 2) {
		lua_rawgeti(l, 2, k);
		CUnitType *named = nullptr;
		// A string is looked up directly, because an unknown ident is to be skipped here, whereas
		// ArgUnitType would raise an error.
		if (lua_type(l, -1) == LUA_TSTRING) {
			named = UnitTypeByIdent(lua_tostring(l, -1));
		} else {
			named = CclGetUnitType(l);
		}
		lua_pop(l, 1);
		lua_rawgeti(l, 2, k + 1);
		const int count = ArgNumber(l, -1);
		lua_pop(l, 1);
		if (!named) {
			continue; // an ident that names no unit type
		}
		// The class number is itself an index into UnitTypes, so all equivalent types share a
		// single entry under their representative.
		CUnitType *representative = UnitTypes[AiEquivClass(*named)];
		bool found = false;
		for (size_t i = 0; i < force.UnitTypes.size(); ++i) {
			// Classes are compared, not pointers, because entries read from a save game carry the
			// type exactly as it was named there.
			if (AiEquivClass(*force.UnitTypes[i].Type) == AiEquivClass(*representative)) {
				if (count != 0) {
					force.UnitTypes[i].Count = count;
				} else {
					// A count of 0 withdraws the entry. Erasing invalidates the positions behind
					// it, so the loop has to end here.
					force.UnitTypes.erase(force.UnitTypes.begin() + i);
				}
				found = true;
				break;
			}
		}
		if (!found) {
			AiUnitTypeRequest want;
			want.Count = count;
			want.Type = representative;
			force.UnitTypes.push_back(want);
		}
	}
	// Runs once, after the whole list has been applied, so units are not handed out against a
	// half-changed set of wants.
	AiAssignFreeUnitsToForce();
	lua_pushboolean(l, 0);
	return 1;
}

int CclAiForceRole(lua_State *l)
{
	LuaCheckArgs(l, 2);
	const int f = ArgNumber(l, 1);
	if (f < 0 || f >= AiScriptForces) {
		LuaError(l, "Force %i out of range", f);
	}
	const char *role = ArgString(l, 2);
	AiForceSlot &force = Current(l).Force[f];
	if (!strcmp(role, "attack")) {
		force.Role = AiForceRoleAttack;
	} else if (!strcmp(role, "defend")) {
		force.Role = AiForceRoleDefend;
	} else {
		LuaError(l, "Unknown force role '%s'", role);
	}
	lua_pushboolean(l, 0);
	return 1;
}

int CclAiCheckForce(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int f = ArgForce(l, 1);
	lua_pushboolean(l, Current(l).Force[f].Completed);
	return 1;
}

int CclAiWaitForce(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int f = ArgForce(l, 1);
	// The reverse of AiCheckForce, so that true means "keep waiting" as in AiWait. Both only read
	// the flag.
	lua_pushboolean(l, !Current(l).Force[f].Completed);
	return 1;
}

int CclAiAttackWithForce(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int f = ArgForce(l, 1);
	// Called only for its check: AiStartForceAttack gets just the force number, so the error for a
	// missing computer player has to come first.
	Current(l);
	AiStartForceAttack(f);
	lua_pushboolean(l, 0);
	return 1;
}

// Meant to be called repeatedly. SleepCycles holds the last cycle of the pause, with 0 for none.
// AiSleep(300) at cycle 1000 stores 1300; calls up to and including 1300 return true and ignore
// their argument; the first later call clears the field and returns false. The call after that
// starts a new pause.
int CclAiSleep(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int cycles = ArgNumber(l, 1);
	PlayerAi &ai = Current(l);
	bool sleeping;
	if (ai.SleepCycles == 0) {
		// Zero or a negative number gives false at once and leaves the field at 0.
		sleeping = cycles > 0;
		if (sleeping) {
			ai.SleepCycles = GameCycle + static_cast<uint32_t>(cycles);
		}
	} else if (GameCycle <= ai.SleepCycles) {
		sleeping = true;
	} else {
		ai.SleepCycles = 0;
		sleeping = false;
	}
	lua_pushboolean(l, sleeping);
	return 1;
}

int CclAiPlayer(lua_State *l)
{
	LuaCheckArgs(l, 0);
	lua_pushnumber(l, Current(l).Player->Index);
	return 1;
}

// ---------------------------------------------------------------------------------------
// The save-game reader

// The items of one "force" table of DefineAiPlayer (the table is at the stack index).
void ReadForce(lua_State *l, PlayerAi &ai, int index)
{
	// Item 1 is the force number; after it, single words and name-value pairs may be mixed in any
	// order. The stack index must be absolute, since values pushed here would shift a relative
	// one.
	const int n = static_cast<int>(lua_objlen(l, index));
	lua_rawgeti(l, index, 1);
	const int f = ArgNumber(l, -1);
	lua_pop(l, 1);
	// The limit is AiMaxForces and not the script limit of ArgForce, because SaveAi writes every
	// force of the array.
	if (f < 0 || f >= AiMaxForces) {
		LuaError(l, "Force out of range: %d", f);
	}
	AiForceSlot &force = ai.Force[f];
	for (int k = 2; k <= n; ++k) {
		lua_rawgeti(l, index, k);
		const char *item = ArgString(l, -1);
		lua_pop(l, 1);
		if (!strcmp(item, "complete")) {
			force.Completed = true;
			continue;
		}
		if (!strcmp(item, "recruit")) {
			force.Completed = false;
			continue;
		}
		if (!strcmp(item, "attack")) {
			force.Attacking = true;
			continue;
		}
		if (!strcmp(item, "defend")) {
			force.Defending = true;
			continue;
		}
		// Checked before the value is fetched, so an unknown word is reported by name and not as a
		// missing value. It also lets the last else branch below stand for "goaly".
		if (strcmp(item, "role") && strcmp(item, "types") && strcmp(item, "units") && strcmp(item, "state") &&
		    strcmp(item, "goalx") && strcmp(item, "goaly")) {
			LuaError(l, "Unsupported tag: %s", item);
		}
		// The pairs: the value follows.
		if (++k > n) {
			LuaError(l, "incorrect argument");
		}
		lua_rawgeti(l, index, k);
		// Kept as an absolute index because the branches push further items on top.
		const int value = lua_gettop(l);
		if (!strcmp(item, "role")) {
			const char *role = ArgString(l, value);
			if (!strcmp(role, "attack")) {
				force.Role = AiForceRoleAttack;
			} else if (!strcmp(role, "defend")) {
				force.Role = AiForceRoleDefend;
			} else {
				LuaError(l, "Unsupported force tag: %s", role);
			}
		} else if (!strcmp(item, "types")) {
			if (!lua_istable(l, value)) {
				LuaError(l, "incorrect argument");
			}
			const int m = static_cast<int>(lua_objlen(l, value));
			// Here the count comes before the type, the opposite of the order AiForce takes.
			for (int i = 1; i + 1 <= m; i += 2) {
				lua_rawgeti(l, value, i);
				const int count = ArgNumber(l, -1);
				lua_rawgeti(l, value, i + 1);
				CUnitType *type = IdentType(l, ArgString(l, -1));
				lua_pop(l, 2);
				AiUnitTypeRequest want;
				want.Count = count;
				want.Type = type;
				force.UnitTypes.push_back(want);
			}
		} else if (!strcmp(item, "units")) {
			if (!lua_istable(l, value)) {
				LuaError(l, "incorrect argument");
			}
			const int m = static_cast<int>(lua_objlen(l, value));
			// Each pair is a slot and an ident, of which only the slot is read. The units must
			// therefore already exist in UnitSlots when this call runs.
			for (int i = 1; i + 1 <= m; i += 2) {
				lua_rawgeti(l, value, i);
				const int slot = ArgNumber(l, -1);
				lua_pop(l, 1);
				if (slot < 0 || slot >= UnitSlotMax || !UnitSlots[slot] || !UnitSlots[slot]->Type) {
					LuaError(l, "No unit in slot %d", slot);
				}
				CUnit *unit = UnitSlots[slot];
				// Each membership holds one reference: a unit named twice would be let go
				// while a force still held it.
				for (const AiForceSlot &other : ai.Force) {
					if (AiForceHasUnit(other, *unit)) {
						LuaError(l, "Unit in slot %d is named twice in the forces", slot);
					}
				}
				// The units section of the same save holds the reference counts.
				force.Units.push_back(unit);
			}
		} else if (!strcmp(item, "state")) {
			force.State = ArgNumber(l, value);
		} else if (!strcmp(item, "goalx")) {
			force.GoalX = ArgNumber(l, value);
		} else {
			force.GoalY = ArgNumber(l, value);
		}
		lua_pop(l, 1);
	}
}

// The resource index of a name, or -1.
int ResourceByName(const char *name)
{
	// Callers skip a name that yields -1, so an unknown resource in a save game is no error.
	for (int r = 0; r < MaxCosts; ++r) {
		if (DefaultResourceNames[r] == name) {
			return r;
		}
	}
	return -1;
}

int CclDefineAiPlayer(lua_State *l)
{
	const int args = lua_gettop(l);
	if (args < 1) {
		LuaError(l, "incorrect argument");
	}
	const int p = ArgNumber(l, 1);
	if (p < 0 || p >= PlayerMax) {
		LuaError(l, "Player out of range: %d", p);
	}
	CPlayer &player = Players[p];
	if (player.Ai) {
		LuaError(l, "Computer player %d is defined twice", p);
	}
	// Attached to the player at once, so that an error further on leaves the object reachable
	// through the player. The check above keeps an existing one from being overwritten.
	PlayerAi *made = new PlayerAi;
	made->Player = &player;
	player.Ai = made;
	PlayerAi &ai = *made;

	for (int j = 2; j <= args; ++j) {
		const char *tag = ArgString(l, j);
		// The one tag without a value. For all others the index moves on to the value that
		// follows.
		if (!strcmp(tag, "need-supply")) {
			ai.NeedSupply = true;
			continue;
		}
		if (++j > args) {
			LuaError(l, "incorrect argument");
		}
		if (!strcmp(tag, "ai-type")) {
			const char *name = ArgString(l, j);
			AiType *found = nullptr;
			for (AiType *type : AiTypes) {
				if (type->Name == name) {
					found = type;
					break;
				}
			}
			if (!found) {
				LuaError(l, "ai-type not found: %s", name);
			}
			// This also selects the type's script. SaveAi writes "script" after "ai-type", so the
			// saved name then replaces it.
			ai.AiType = found;
			ai.Script = found->Script;
		} else if (!strcmp(tag, "script")) {
			ai.Script = ArgString(l, j);
		} else if (!strcmp(tag, "script-debug")) {
			ai.ScriptDebug = ArgBoolean(l, j);
		} else if (!strcmp(tag, "sleep-cycles")) {
			ai.SleepCycles = ArgCycle(l, j);
		} else if (!strcmp(tag, "force")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			ReadForce(l, ai, j);
		} else if (!strcmp(tag, "needed")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			for (int k = 1; k + 1 <= n; k += 2) {
				lua_rawgeti(l, j, k);
				const int r = ResourceByName(ArgString(l, -1));
				lua_rawgeti(l, j, k + 1);
				const int amount = ArgNumber(l, -1);
				lua_pop(l, 2);
				if (r >= 0) {
					ai.Needed[r] = amount;
				}
			}
		} else if (!strcmp(tag, "need-mask")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			for (int k = 1; k <= n; ++k) {
				lua_rawgeti(l, j, k);
				const int r = ResourceByName(ArgString(l, -1));
				lua_pop(l, 1);
				if (r >= 0) {
					ai.NeedMask |= 1u << r;
				}
			}
		} else if (!strcmp(tag, "last-can-not-move-cycle")) {
			ai.LastCanNotMoveGameCycle = ArgCycle(l, j);
		} else if (!strcmp(tag, "unit-type")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			// Replaces the requests, while "building" below appends to its list.
			ai.UnitTypeRequests.clear();
			const int n = static_cast<int>(lua_objlen(l, j));
			for (int k = 1; k + 1 <= n; k += 2) {
				lua_rawgeti(l, j, k);
				CUnitType *type = IdentType(l, ArgString(l, -1));
				lua_rawgeti(l, j, k + 1);
				const int count = ArgNumber(l, -1);
				lua_pop(l, 2);
				AiUnitTypeRequest request;
				request.Count = count;
				request.Type = type;
				ai.UnitTypeRequests.push_back(request);
			}
		} else if (!strcmp(tag, "building")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			// Triples of type, made and wanted: an ident followed by 1, 3 means one of three has
			// been ordered.
			for (int k = 1; k + 2 <= n; k += 3) {
				lua_rawgeti(l, j, k);
				CUnitType *type = IdentType(l, ArgString(l, -1));
				lua_rawgeti(l, j, k + 1);
				const int madeCount = ArgNumber(l, -1);
				lua_rawgeti(l, j, k + 2);
				const int want = ArgNumber(l, -1);
				lua_pop(l, 3);
				AiBuildRequest request;
				request.Want = want;
				request.Made = madeCount;
				request.Type = type;
				// Zero lets the request be tried at once, and stays unless "retry-cycles" sets
				// another cycle.
				request.RetryCycle = 0;
				ai.UnitTypeBuilt.push_back(request);
			}
		} else if (!strcmp(tag, "retry-cycles")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			// The cycles belong to the requests by position, so "building" has to come first. A
			// shorter list is allowed and leaves the remaining requests at 0.
			if (n > static_cast<int>(ai.UnitTypeBuilt.size())) {
				LuaError(l, "retry-cycles: %d cycles for %d requests", n, static_cast<int>(ai.UnitTypeBuilt.size()));
			}
			for (int k = 1; k <= n; ++k) {
				lua_rawgeti(l, j, k);
				ai.UnitTypeBuilt[k - 1].RetryCycle = ArgCycle(l, -1);
				lua_pop(l, 1);
			}
		} else if (!strcmp(tag, "repair-building")) {
			// Read as an unsigned number without a slot check, because UnitSlotMax is a regular
			// value here: it makes the next repair scan start from the beginning.
			ai.LastRepairBuilding = ArgCycle(l, j);
		} else if (!strcmp(tag, "repair-workers")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			for (int k = 1; k + 1 <= n; k += 2) {
				lua_rawgeti(l, j, k);
				const int slot = ArgNumber(l, -1);
				lua_rawgeti(l, j, k + 1);
				const int count = ArgNumber(l, -1);
				lua_pop(l, 2);
				if (slot < 0 || slot >= UnitSlotMax) {
					LuaError(l, "Unit slot out of range: %d", slot);
				}
				// AiRepairBuilding treats a missing entry as 0 tries, so zeros are not stored.
				if (count != 0) {
					ai.TriedRepairWorkers[slot] = count;
				} else {
					ai.TriedRepairWorkers.erase(slot);
				}
			}
		} else {
			LuaError(l, "Unsupported tag: %s", tag);
		}
	}
	return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The save-game writer

void SaveAi(CFile &file)
{
	file.printf("\n--- -----------------------------------------\n");
	for (int p = 0; p < PlayerMax; ++p) {
		const PlayerAi *ai = Players[p].Ai;
		if (!ai) {
			continue;
		}
		// Writes one call per computer player, which CclDefineAiPlayer reads when the save is run
		// as a script. The order of the keys matters where one builds on another.
		file.printf("DefineAiPlayer(%d,\n", p);
		if (ai->AiType) {
			file.printf("  \"ai-type\", %s,\n", LuaQuote(ai->AiType->Name).c_str());
		}
		file.printf("  \"script\", %s,\n", LuaQuote(ai->Script).c_str());
		file.printf("  \"script-debug\", %s,\n", ai->ScriptDebug ? "true" : "false");
		file.printf("  \"sleep-cycles\", %lu,\n", static_cast<unsigned long>(ai->SleepCycles));
		for (int f = 0; f < AiMaxForces; ++f) {
			const AiForceSlot &force = ai->Force[f];
			file.printf("  \"force\", {%d, %s%s%s", f, force.Completed ? "\"complete\"," : "\"recruit\",",
			            force.Attacking ? " \"attack\"," : "", force.Defending ? " \"defend\"," : "");
			file.printf(" \"role\", ");
			if (force.Role == AiForceRoleAttack) {
				file.printf("\"attack\",");
			} else if (force.Role == AiForceRoleDefend) {
				file.printf("\"defend\",");
			} else {
				file.printf("\"unknown-%d\",", force.Role);
			}
			file.printf("\n    \"types\", { ");
			for (const AiUnitTypeRequest &want : force.UnitTypes) {
				file.printf("%d, %s, ", want.Count, LuaQuote(want.Type->Ident).c_str());
			}
			file.printf("},\n    \"units\", {");
			// The ident is there for a human reader; loading goes by the slot alone.
			for (const CUnit *unit : force.Units) {
				file.printf(" %d, %s,", unit->Slot, LuaQuote(unit->Type ? unit->Type->Ident : std::string()).c_str());
			}
			file.printf("},\n    \"state\", %d, \"goalx\", %d, \"goaly\", %d,", force.State, force.GoalX, force.GoalY);
			file.printf("},\n");
		}
		file.printf("  \"needed\", {");
		for (int r = 0; r < MaxCosts; ++r) {
			file.printf("%s, %d, ", LuaQuote(DefaultResourceNames[r]).c_str(), ai->Needed[r]);
		}
		file.printf("},\n");
		file.printf("  \"need-mask\", {");
		// The bits are written as resource names, which the reader turns back into bits.
		for (int r = 0; r < MaxCosts; ++r) {
			if (ai->NeedMask & (1u << r)) {
				file.printf("%s, ", LuaQuote(DefaultResourceNames[r]).c_str());
			}
		}
		file.printf("},\n");
		if (ai->NeedSupply) {
			file.printf("  \"need-supply\",\n");
		}
		file.printf("  \"last-can-not-move-cycle\", %lu,\n", static_cast<unsigned long>(ai->LastCanNotMoveGameCycle));
		file.printf("  \"unit-type\", {");
		for (const AiUnitTypeRequest &request : ai->UnitTypeRequests) {
			file.printf("%s, ", LuaQuote(request.Type->Ident).c_str());
			file.printf("%d, ", request.Count);
		}
		file.printf("},\n");
		file.printf("  \"building\", {");
		for (const AiBuildRequest &request : ai->UnitTypeBuilt) {
			file.printf("%s, %d, %d, ", LuaQuote(request.Type->Ident).c_str(), request.Made, request.Want);
		}
		file.printf("},\n");
		// A key of our own: when a failed building may be tried again, one cycle per open
		// request in the order above (a loaded game must not retry earlier than this one).
		bool retrying = false;
		for (const AiBuildRequest &request : ai->UnitTypeBuilt) {
			retrying = retrying || request.RetryCycle != 0;
		}
		// When all cycles are 0 the key is left out, as the reader starts from 0 anyway. Otherwise
		// zeros are written too, to keep the positions: 0, 4500, 0 delays only the second request.
		if (retrying) {
			file.printf("  \"retry-cycles\", {");
			for (const AiBuildRequest &request : ai->UnitTypeBuilt) {
				file.printf("%lu, ", static_cast<unsigned long>(request.RetryCycle));
			}
			file.printf("},\n");
		}
		file.printf("  \"repair-building\", %u,\n", ai->LastRepairBuilding);
		// Written unconditionally and last: Lua allows a trailing comma inside a table but not in
		// an argument list, so the call must end with a value that has none after it. A new key
		// belongs above this one.
		file.printf("  \"repair-workers\", {");
		for (const auto &entry : ai->TriedRepairWorkers) {
			if (entry.second != 0) {
				file.printf("%d, %d, ", entry.first, entry.second);
			}
		}
		file.printf("})\n\n");
	}
}

// Needs the Lua state to exist and has to run before any script that uses these names.
// "DefineAiPlayer" must match the name SaveAi writes, or saved games cannot be loaded.
void AiCclRegister()
{
	lua_register(Lua, "DefineAiHelper", CclDefineAiHelper);
	lua_register(Lua, "DefineAi", CclDefineAi);
	lua_register(Lua, "AiDebug", CclAiDebug);
	lua_register(Lua, "AiDebugPlayer", CclAiDebugPlayer);
	lua_register(Lua, "AiNeed", CclAiNeed);
	lua_register(Lua, "AiSet", CclAiSet);
	lua_register(Lua, "AiWait", CclAiWait);
	lua_register(Lua, "AiForce", CclAiForce);
	lua_register(Lua, "AiForceRole", CclAiForceRole);
	lua_register(Lua, "AiCheckForce", CclAiCheckForce);
	lua_register(Lua, "AiWaitForce", CclAiWaitForce);
	lua_register(Lua, "AiAttackWithForce", CclAiAttackWithForce);
	lua_register(Lua, "AiSleep", CclAiSleep);
	lua_register(Lua, "AiPlayer", CclAiPlayer);
	lua_register(Lua, "DefineAiPlayer", CclDefineAiPlayer);
}
