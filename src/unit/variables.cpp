#include "unit/variables.h"

#include <cstring>

#include "tarvenoth/script.h"
#include "unit/unit_draw.h"
#include "unit/unittype.h"

CUnitTypeVariables UnitTypeVariables;

namespace {

const char *const BuiltinVariableNames[BuiltinVariableCount] = {
	"HitPoints", "Build", "Mana", "Transport", "Training", "GiveResource", "Kill", "Armor",
	"SightRange", "AttackRange", "PiercingDamage", "BasicDamage", "PosX", "PosY",
	"RadarRange", "RadarJammerRange", "AutoRepairRange", "Slot",
};

} // namespace

void CleanUnitVariables()
{
	UnitTypeVariables.Names.clear();
	UnitTypeVariables.Defaults.clear();
	UnitTypeVariables.Count = 0;
	for (CDecoVar *decoration : UnitTypeVariables.Decorations) {
		delete decoration;
	}
	UnitTypeVariables.Decorations.clear();
}

void InitBuiltinUnitVariables()
{
	CleanUnitVariables();
	UnitTypeVariables.Names.assign(BuiltinVariableNames, BuiltinVariableNames + BuiltinVariableCount);
	UnitTypeVariables.Defaults.assign(BuiltinVariableCount, CUnitVariable());
	UnitTypeVariables.Count = BuiltinVariableCount;
}

int UnitVariableIndex(const std::string &name)
{
	for (int i = 0; i < UnitTypeVariables.Count; ++i) {
		if (UnitTypeVariables.Names[i] == name) {
			return i;
		}
	}
	return -1;
}

void CclParseUnitVariable(lua_State *l, CUnitVariable &var, int index)
{
	if (index < 0) {
		index = lua_gettop(l) + index + 1;
	}
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	lua_pushnil(l);
	while (lua_next(l, index)) {
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "Value")) {
			var.Value = LuaToNumber(l, -1);
		} else if (!strcmp(key, "Max")) {
			var.Max = LuaToNumber(l, -1);
		} else if (!strcmp(key, "Increase")) {
			// A signed byte: the low 8 bits of the number.
			var.Increase = static_cast<int8_t>(LuaToNumber(l, -1) & 0xFF);
		} else if (!strcmp(key, "Enable")) {
			var.Enable = LuaToBoolean(l, -1);
		} else {
			LuaError(l, "incorrect field '%s' for variable\n", key);
		}
		lua_pop(l, 1);
	}
}

// Each name is a variable (a new name is added with zeroed defaults); a table after a name
// gives its defaults. Unit types copy the list when they are made, so new names are refused
// once a unit type exists: its arrays would be shorter than the list.
int CclDefineVariables(lua_State *l)
{
	const int args = lua_gettop(l);
	for (int i = 1; i <= args; ++i) {
		const std::string name = LuaToString(l, i);
		int index = UnitVariableIndex(name);
		if (index == -1) {
			if (!UnitTypes.empty()) {
				LuaError(l, "variable '%s' must be defined before the first unit type", name.c_str());
			}
			UnitTypeVariables.Names.push_back(name);
			UnitTypeVariables.Defaults.push_back(CUnitVariable());
			index = UnitTypeVariables.Count++;
		}
		if (i < args && lua_istable(l, i + 1)) {
			CclParseUnitVariable(l, UnitTypeVariables.Defaults[index], i + 1);
			++i;
		}
	}
	return 0;
}

namespace {

void ReadIntPair(lua_State *l, int &first, int &second)
{
	if (!lua_istable(l, -1) || lua_objlen(l, -1) != 2) {
		LuaError(l, "incorrect argument");
	}
	lua_rawgeti(l, -1, 1);
	first = LuaToNumber(l, -1);
	lua_pop(l, 1);
	lua_rawgeti(l, -1, 2);
	second = LuaToNumber(l, -1);
	lua_pop(l, 1);
}

// Reads {"sprite", {sprite-name}} at the stack top; returns the sprite index.
int ReadDecorationMethod(lua_State *l)
{
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	lua_rawgeti(l, -1, 1);
	const std::string method = LuaToString(l, -1);
	lua_pop(l, 1);
	if (method != "sprite") {
		LuaError(l, "invalid method '%s' for Method in DefineDecorations", method.c_str());
	}
	lua_rawgeti(l, -1, 2);
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	lua_rawgeti(l, -1, 1);
	const std::string sprite = LuaToString(l, -1);
	lua_pop(l, 2);
	const int index = DecorationSpriteIndex(sprite);
	// The index is kept in a byte where 255 means none.
	if (index < 0 || index >= 255) {
		LuaError(l, "invalid sprite-name '%s' for Method in DefineDecorations", sprite.c_str());
	}
	return index;
}

} // namespace

// The fields of a table are collected first, so its keys may come in any order relative to
// "Method". A decoration must be drawable: without a method, or with an "Index" that names
// no variable, it is refused instead of reading outside a unit's variables when drawn.
int CclDefineDecorations(lua_State *l)
{
	const int args = lua_gettop(l);
	for (int i = 1; i <= args; ++i) {
		if (!lua_istable(l, i)) {
			LuaError(l, "incorrect argument");
		}
		CDecoVarSpriteBar fields;
		int spriteIndex = -1;
		lua_pushnil(l);
		while (lua_next(l, i)) {
			const char *key = LuaToString(l, -2);
			if (!strcmp(key, "Index")) {
				const std::string name = LuaToString(l, -1);
				fields.Index = UnitVariableIndex(name);
				if (fields.Index == -1) {
					LuaError(l, "invalid variable '%s' for Index in DefineDecorations", name.c_str());
				}
			} else if (!strcmp(key, "Offset")) {
				ReadIntPair(l, fields.OffsetX, fields.OffsetY);
			} else if (!strcmp(key, "OffsetPercent")) {
				ReadIntPair(l, fields.OffsetXPercent, fields.OffsetYPercent);
			} else if (!strcmp(key, "CenterX")) {
				fields.CenterX = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "CenterY")) {
				fields.CenterY = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "ShowIfNotEnable")) {
				fields.ShowIfNotEnable = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "ShowWhenMax")) {
				fields.ShowWhenMax = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "ShowOnlySelected")) {
				fields.ShowOnlySelected = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "HideNeutral")) {
				fields.HideNeutral = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "HideAllied")) {
				fields.HideAllied = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "ShowOpponent")) {
				fields.ShowOpponent = LuaToBoolean(l, -1);
			} else if (!strcmp(key, "Method")) {
				spriteIndex = ReadDecorationMethod(l);
			} else {
				LuaError(l, "invalid key '%s' for DefineDecorations", key);
			}
			lua_pop(l, 1);
		}
		if (spriteIndex == -1) {
			LuaError(l, "missing Method for DefineDecorations");
		}
		fields.SpriteIndex = static_cast<unsigned char>(spriteIndex);
		UnitTypeVariables.Decorations.push_back(new CDecoVarSpriteBar(fields));
	}
	return 0;
}
