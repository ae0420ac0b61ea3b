// Unit availability: the allowances of the players per unit type, the Lua functions that
// set them and their section of saved games.

#include "unit/upgrade.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/player.h"
#include "map/patch.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "unit/unittype.h"

namespace {

// The slot of the ident's unit type when allowances may be set for it, else -1: idents
// that do not begin with "unit-", that name no unit type, or whose type has no entry in
// the per-player tables are ignored.
int AllowSlot(const std::string &ident)
{
	if (ident.compare(0, 5, "unit-") != 0) {
		return -1;
	}
	const int slot = UnitTypeIdByIdent(ident);
	if (slot < 0 || slot >= UnitTypeMax) {
		return -1;
	}
	return slot;
}

// DefineAllow(ident, letters, ident, letters, ...): "A" allows the type to the player of
// that position, "F" forbids it; other letters leave the player's allowance unchanged.
int CclDefineAllow(lua_State *l)
{
	const int args = lua_gettop(l);
	for (int j = 1; j + 1 <= args; j += 2) {
		const std::string ident = LuaToString(l, j);
		std::string letters = LuaToString(l, j + 1);
		const int n = static_cast<int>(letters.size());
		if (n >= 10) {
			fprintf(stderr, "%s: Allow string too long %d\n", ident.c_str(), n);
			letters.resize(PlayerMax);
		}
		const int slot = AllowSlot(ident);
		if (slot < 0) {
			continue;
		}
		for (int p = 0; p < static_cast<int>(letters.size()) && p < PlayerMax; ++p) {
			if (letters[p] == 'A') {
				Players[p].Allow[slot] = AllowUnlimited;
			} else if (letters[p] == 'F') {
				Players[p].Allow[slot] = 0;
			}
		}
	}
	return 0;
}

// DefineUnitAllow(ident, count of player 0, count of player 1, ...), at most nine counts.
int CclDefineUnitAllow(lua_State *l)
{
	const int args = lua_gettop(l);
	if (args < 1) {
		LuaError(l, "incorrect argument");
	}
	const int slot = AllowSlot(LuaToString(l, 1));
	if (slot < 0) {
		return 0;
	}
	for (int p = 0; p < PlayerMax && p + 2 <= args; ++p) {
		Players[p].Allow[slot] = LuaToNumber(l, p + 2);
	}
	return 0;
}

} // namespace

int UnitAllowCount(const CPlayer &player, int slot)
{
	if (slot < 0 || slot >= UnitTypeMax) {
		return 0;
	}
	return player.Allow[slot];
}

void SaveUpgrades(CFile &file)
{
	file.printf("\n-- -----------------------------------------\n");
	file.printf("-- MODULE: upgrades\n\n");
	for (const CUnitType *type : UnitTypes) {
		if (type->Slot < 0 || type->Slot >= UnitTypeMax) {
			continue;
		}
		file.printf("DefineUnitAllow(%s, ", LuaQuote(type->Ident).c_str());
		file.printf("%d", Players[0].Allow[type->Slot]);
		for (int p = 1; p < PlayerMax; ++p) {
			file.printf(", %d", Players[p].Allow[type->Slot]);
		}
		file.printf(")\n");
	}
	file.printf("\n");
}

void AllowCclRegister()
{
	lua_register(Lua, "DefineAllow", CclDefineAllow);
	lua_register(Lua, "DefineUnitAllow", CclDefineUnitAllow);
}
