/*
 * Turns the Lua table given to DefineUnitType into the fields of a CUnitType. CclDefineUnitType
 * finds or makes the type, walks the table and hands the keys to ParseTypeKey, which tries the
 * tables of plain fields first, then the keys with parsing of their own, and last the names of
 * unit variables. The parsers expect the value at the top of the Lua stack and leave the stack
 * balanced. Bad input goes to LuaError, and the code after such a call counts on it not returning.
 * Checks that involve two keys wait until the walk is over, since Lua gives the keys in no fixed
 * order.
 */
#include "unit/script_unittype.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <tolua++.h>

#include "game/construct.h"
#include "game/spells.h"
#include "map/map.h"
#include "tarvenoth/luacallback.h"
#include "tarvenoth/script.h"
#include "unit/animation.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

int SpellTypeCount()
{
	return static_cast<int>(SpellTypeTable.size());
}

// The result is the spell's Slot, which ParseSpellList uses both as the position in the flag array
// and as the index into SpellTypeTable. An unknown ident gives -1, so the caller must test before
// indexing.
int SpellTypeIndexByIdent(const std::string &ident)
{
	const SpellType *spell = SpellTypeByIdent(ident);
	return spell ? spell->Slot : -1;
}

// The index must already be known to lie within SpellTypeTable; nothing is checked here.
bool SpellTypeHasAutoCast(int index)
{
	return SpellTypeTable[index]->AutoCast != nullptr;
}

// The number at the stack top; the economy keys and sizes raise "incorrect argument" for
// anything else.
int CheckedNumber(lua_State *l, int index)
{
	// The test is on the exact Lua type, so a numeric string such as "30" is refused too.
	if (lua_type(l, index) != LUA_TNUMBER) {
		LuaError(l, "incorrect argument");
	}
	return LuaToNumber(l, index);
}

// Reads a table of exactly n numbers at the stack top into values.
void ReadNumbers(lua_State *l, int n, int *values)
{
	// The length has to match exactly, because values has room for n numbers and callers pass
	// arrays of just that size. For n = 2, both {4} and {4, 4, 4} are errors.
	if (!lua_istable(l, -1) || static_cast<int>(lua_objlen(l, -1)) != n) {
		LuaError(l, "incorrect argument");
	}
	for (int i = 0; i < n; ++i) {
		lua_rawgeti(l, -1, i + 1);
		values[i] = LuaToNumber(l, -1);
		lua_pop(l, 1);
	}
}

// Reads {w, h} (at least two entries) at the stack top.
void ReadSize(lua_State *l, int &w, int &h)
{
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	lua_rawgeti(l, -1, 1);
	w = LuaToNumber(l, -1);
	lua_pop(l, 1);
	lua_rawgeti(l, -1, 2);
	h = LuaToNumber(l, -1);
	lua_pop(l, 1);
}

// The text entry i of the list at the stack top.
std::string ListString(lua_State *l, int i)
{
	lua_rawgeti(l, -1, i);
	const std::string s = LuaToString(l, -1);
	lua_pop(l, 1);
	return s;
}

// Calls handle(tag) for each tag of a {tag, value, tag, value, ...} list on top of the stack,
// with the tag's value pushed; the value is popped afterwards.
template <typename Handler>
void ForEachListPair(lua_State *l, Handler &&handle)
{
	// The handler must leave the stack as it found it, since the pop after it removes whatever is
	// on top. With an odd count the last tag is still handled, with nil as its value: for three
	// entries the loop runs at 1 and 3, and entry 4 does not exist.
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, -1));
	for (int i = 1; i <= n; i += 2) {
		const std::string tag = ListString(l, i);
		lua_rawgeti(l, -1, i + 1);
		handle(tag);
		lua_pop(l, 1);
	}
}

// Calls handle(key) for each string-keyed field of the table on top of the stack, with the
// field's value pushed; the value is popped afterwards.
template <typename Handler>
void ForEachField(lua_State *l, Handler &&handle)
{
	// lua_next takes the previous key from the stack top and pushes the next key and its value, so
	// the value is popped and the key left in place for the next turn. The caller must have made
	// sure that a table is on top, and the handler must not add fields to it.
	lua_pushnil(l);
	while (lua_next(l, -2)) {
		const std::string key = LuaToString(l, -2);
		handle(key);
		lua_pop(l, 1);
	}
}

// "Image" = {"file", name, "size", {w, h}}
void ParseImage(lua_State *l, CUnitType &type)
{
	ForEachListPair(l, [&](const std::string &tag) {
		if (tag == "file") {
			type.File = LuaToString(l, -1);
		} else if (tag == "size") {
			ReadSize(l, type.Width, type.Height);
		} else {
			LuaError(l, "Unsupported image tag: %s", tag.c_str());
		}
	});
}

// "Shadow" = {"file", name, "size", {w, h}, "offset", {x, y}}
void ParseShadow(lua_State *l, CUnitType &type)
{
	ForEachListPair(l, [&](const std::string &tag) {
		if (tag == "file") {
			type.ShadowFile = LuaToString(l, -1);
		} else if (tag == "size") {
			ReadSize(l, type.ShadowWidth, type.ShadowHeight);
		} else if (tag == "offset") {
			// ReadSize sets no limit on sign or range, so it serves for an offset as well as for a
			// size.
			ReadSize(l, type.ShadowOffsetX, type.ShadowOffsetY);
		} else {
			LuaError(l, "Unsupported shadow tag: %s", tag.c_str());
		}
	});
}

// "Sounds" = {"selected", name, "acknowledge", name, ...}
void ParseSounds(lua_State *l, CUnitType &type)
{
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, -1));
	for (int i = 1; i <= n; i += 2) {
		const std::string tag = ListString(l, i);
		lua_rawgeti(l, -1, i + 1);
		const std::string name = LuaToString(l, -1);
		lua_pop(l, 1);
		// The pointer stays null for an unknown tag. That branch ends in LuaError, so the writes
		// below are reached with a valid target.
		SoundConfig *sound = nullptr;
		if (tag == "selected") {
			sound = &type.Sound.Selected;
		} else if (tag == "acknowledge") {
			sound = &type.Sound.Acknowledgement;
		} else if (tag == "ready") {
			sound = &type.Sound.Ready;
		} else if (tag == "repair") {
			sound = &type.Sound.Repair;
		} else if (tag == "harvest") {
			sound = &type.Sound.Harvest;
		} else if (tag == "help") {
			sound = &type.Sound.Help;
		} else if (tag == "dead") {
			sound = &type.Sound.Dead;
		} else {
			LuaError(l, "Unsupported sound tag: %s", tag.c_str());
		}
		sound->Name = name;
		// Any sound found for an earlier name is dropped together with that name, so the pointer
		// cannot disagree with the new one.
		sound->Sound = nullptr;
	}
}

// "CanCastSpell" and "AutoCastActive": lists of spell idents. The array has one byte per
// spell type; it grows to the spells that exist now, so a spell defined after the array was
// first made can still be named.
void ParseSpellList(lua_State *l, std::vector<unsigned char> &flags, bool autocast)
{
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, -1));
	// An empty list is the way to take spells away. A list with entries adds its spells to the
	// flags already set, so redefining a type with a shorter list does not clear the others.
	if (n == 0) {
		flags.clear();
		return;
	}
	// Growing keeps the flags already set and fills the new places with 0. With 10 flags and 12
	// spells defined, places 10 and 11 are added as "cannot cast".
	if (flags.size() < static_cast<size_t>(SpellTypeCount())) {
		flags.resize(SpellTypeCount(), 0);
	}
	for (int i = 1; i <= n; ++i) {
		const std::string ident = ListString(l, i);
		const int index = SpellTypeIndexByIdent(ident);
		if (index < 0 || static_cast<size_t>(index) >= flags.size()) {
			if (autocast) {
				LuaError(l, "AutoCastActive : Unknown spell type: %s", ident.c_str());
			}
			LuaError(l, "Unknown spell type: %s", ident.c_str());
		}
		// SpellTypeHasAutoCast indexes the spell table directly, so this test has to follow the
		// range check above. A spell without an autocast method cannot be switched on by default.
		if (autocast && !SpellTypeHasAutoCast(index)) {
			LuaError(l, "AutoCastActive : Define autocast method for %s.", ident.c_str());
		}
		flags[index] = 1;
	}
}

// Builds one distance rule from the table on top of the stack. The unique_ptr owns the rule while
// its keys are read, and release hands it to the caller, which puts it in an AND group. Whether
// the comparison was given can be told only after the loop, as the keys come in no fixed order.
CBuildRestriction *ParseDistanceRule(lua_State *l)
{
	std::unique_ptr<CBuildRestrictionDistance> rule(new CBuildRestrictionDistance);
	bool hasDistanceType = false;
	ForEachField(l, [&](const std::string &key) {
		if (key == "Distance") {
			rule->Distance = LuaToNumber(l, -1);
		} else if (key == "DistanceType") {
			const std::string op = LuaToString(l, -1);
			if (op == "=" || op == "==") {
				rule->DistanceType = DistanceTypeEqual;
			} else if (op == "!=") {
				rule->DistanceType = DistanceTypeNotEqual;
			} else if (op == "<") {
				rule->DistanceType = DistanceTypeLessThan;
			} else if (op == "<=") {
				rule->DistanceType = DistanceTypeLessThanEqual;
			} else if (op == ">") {
				rule->DistanceType = DistanceTypeGreaterThan;
			} else if (op == ">=") {
				rule->DistanceType = DistanceTypeGreaterThanEqual;
			} else {
				LuaError(l, "Unsupported BuildingRules DistanceType: %s", op.c_str());
			}
			hasDistanceType = true;
		} else if (key == "Type") {
			rule->RestrictTypeName = LuaToString(l, -1);
		} else {
			LuaError(l, "Unsupported BuildingRules distance tag: %s", key.c_str());
		}
	});
	// A rule without a comparison has no meaning: refuse it rather than guess one.
	if (!hasDistanceType) {
		LuaError(l, "BuildingRules distance needs a DistanceType");
	}
	return rule.release();
}

// The parent type is kept by name here, not looked up. Keys left out keep what the constructor of
// the rule gave them.
CBuildRestriction *ParseAddOnRule(lua_State *l)
{
	std::unique_ptr<CBuildRestrictionAddOn> rule(new CBuildRestrictionAddOn);
	ForEachField(l, [&](const std::string &key) {
		if (key == "OffsetX") {
			rule->OffsetX = LuaToNumber(l, -1);
		} else if (key == "OffsetY") {
			rule->OffsetY = LuaToNumber(l, -1);
		} else if (key == "Type") {
			rule->ParentName = LuaToString(l, -1);
		} else {
			LuaError(l, "Unsupported BuildingRules addon tag: %s", key.c_str());
		}
	});
	return rule.release();
}

// Ownership passes to the caller as in ParseDistanceRule. The two replace settings are stored as 1
// or 0, whatever the script gave for them.
CBuildRestriction *ParseOnTopRule(lua_State *l)
{
	std::unique_ptr<CBuildRestrictionOnTop> rule(new CBuildRestrictionOnTop);
	ForEachField(l, [&](const std::string &key) {
		if (key == "Type") {
			rule->ParentName = LuaToString(l, -1);
		} else if (key == "ReplaceOnDie") {
			rule->ReplaceOnDie = LuaToBoolean(l, -1) ? 1 : 0;
		} else if (key == "ReplaceOnBuild") {
			rule->ReplaceOnBuild = LuaToBoolean(l, -1) ? 1 : 0;
		} else {
			LuaError(l, "Unsupported BuildingRules ontop tag: %s", key.c_str());
		}
	});
	return rule.release();
}

// "BuildingRules" = {{"distance", {...}, "ontop", {...}}, {...}}: each entry an AND group,
// the groups alternatives. The existing rules are replaced.
void ParseBuildingRules(lua_State *l, CUnitType &type)
{
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	// The type owns its rules through plain pointers, so those of an earlier definition are
	// deleted before the list is emptied. Clearing the list first would lose the only pointers
	// this function has to them.
	for (CBuildRestriction *rule : type.BuildingRules) {
		delete rule;
	}
	type.BuildingRules.clear();

	const int groups = static_cast<int>(lua_objlen(l, -1));
	for (int g = 1; g <= groups; ++g) {
		lua_rawgeti(l, -1, g);
		if (!lua_istable(l, -1)) {
			LuaError(l, "incorrect argument");
		}
		// The group is listed at once, so a failing rule below frees it with the type.
		CBuildRestrictionAnd *group = new CBuildRestrictionAnd;
		type.BuildingRules.push_back(group);
		const int n = static_cast<int>(lua_objlen(l, -1));
		// Names and tables alternate within a group. {{"distance", {...}, "ontop", {...}},
		// {"distance", {...}}} gives two groups, the first with two rules that must both hold, the
		// second with one.
		for (int i = 1; i <= n; i += 2) {
			const std::string name = ListString(l, i);
			lua_rawgeti(l, -1, i + 1);
			if (!lua_istable(l, -1)) {
				LuaError(l, "incorrect argument");
			}
			if (name == "distance") {
				group->push_back(ParseDistanceRule(l));
			} else if (name == "addon") {
				group->push_back(ParseAddOnRule(l));
			} else if (name == "ontop") {
				group->push_back(ParseOnTopRule(l));
			} else {
				LuaError(l, "Unsupported BuildingRules tag: %s", name.c_str());
			}
			lua_pop(l, 1);
		}
		lua_pop(l, 1);
	}
}

// A type made while fewer variables were defined gets the defaults of the later ones.
void CompleteVariables(CUnitType &type)
{
	// Starting at the current size keeps the values already set and keeps positions equal to those
	// in UnitTypeVariables. A type with 20 variables, when 23 defaults exist, gets copies of
	// defaults 20, 21 and 22.
	for (size_t i = type.Variable.size(); i < UnitTypeVariables.Defaults.size(); ++i) {
		type.Variable.push_back(UnitTypeVariables.Defaults[i]);
	}
}

// A variable key: a boolean sets Enable, a table is read by the variable reader, a number
// n enables the variable with Value = Max = n.
void ParseVariableKey(lua_State *l, CUnitVariable &var)
{
	switch (lua_type(l, -1)) {
		case LUA_TBOOLEAN:
			// Value and Max stay as they are, so a script can switch a variable on or off without
			// losing its numbers.
			var.Enable = LuaToBoolean(l, -1);
			break;
		case LUA_TTABLE:
			// The reader gets the absolute stack index of the table, which stays right while the
			// reader pushes values of its own; -1 would not.
			CclParseUnitVariable(l, var, lua_gettop(l));
			break;
		case LUA_TNUMBER:
			var.Enable = true;
			var.Value = LuaToNumber(l, -1);
			var.Max = var.Value;
			break;
		default:
			LuaError(l, "incorrect argument for the variable in unittype");
	}
}

// One row ties a script key to a bool member of CUnitType through a member pointer, so a further
// plain flag needs just a row in FlagKeys and no new branch.
struct FlagKey
{
	const char *Key;
	bool CUnitType::*Flag;
};

const FlagKey FlagKeys[] = {
	{"Flip", &CUnitType::Flip},
	{"Decoration", &CUnitType::Decoration},
	{"Revealer", &CUnitType::Revealer},
	{"CanGroundAttack", &CUnitType::CanGroundAttack},
	{"CanAttack", &CUnitType::CanAttack},
	{"Building", &CUnitType::Building},
	{"VisibleUnderFog", &CUnitType::VisibleUnderFog},
	{"BuilderOutside", &CUnitType::BuilderOutside},
	{"BuilderLost", &CUnitType::BuilderLost},
	{"ShoreBuilding", &CUnitType::ShoreBuilding},
	{"LandUnit", &CUnitType::LandUnit},
	{"AirUnit", &CUnitType::AirUnit},
	{"SeaUnit", &CUnitType::SeaUnit},
	{"AttackFromTransporter", &CUnitType::AttackFromTransporter},
	{"Coward", &CUnitType::Coward},
	{"Harvester", &CUnitType::Harvester},
	{"Neutral", &CUnitType::Neutral},
	{"CanHarvestFrom", &CUnitType::CanHarvestFrom},
	{"Vanishes", &CUnitType::Vanishes},
	{"IsNotSelectable", &CUnitType::IsNotSelectable},
	{"SelectableByRectangle", &CUnitType::SelectableByRectangle},
	{"Organic", &CUnitType::Organic},
	{"CanTransport", &CUnitType::CanTransport},
};

// The same scheme as FlagKey for int members. The numbers are stored without a range check, so a
// key that needs limits belongs in ParseTypeKey, as TileSize and NumDirections do.
struct NumberKey
{
	const char *Key;
	int CUnitType::*Field;
};

const NumberKey NumberKeys[] = {
	{"DrawLevel", &CUnitType::DrawLevel},
	{"MaxOnBoard", &CUnitType::MaxOnBoard},
	{"BurnPercent", &CUnitType::BurnPercent},
	{"BurnDamageRate", &CUnitType::BurnDamageRate},
	{"ComputerReactionRange", &CUnitType::ReactRangeComputer},
	{"PersonReactionRange", &CUnitType::ReactRangePerson},
	{"MinAttackRange", &CUnitType::MinAttackRange},
	{"Priority", &CUnitType::Priority},
	{"AnnoyComputerFactor", &CUnitType::AnnoyComputerFactor},
	{"DecayRate", &CUnitType::DecayRate},
	{"Points", &CUnitType::Points},
	{"RepairRange", &CUnitType::RepairRange},
	{"RepairHp", &CUnitType::RepairHP},
};

// The economy keys: field, resource, whether the shown value is stored times 30.
struct EconomyKey
{
	const char *Key;
	// Points to a whole array member with one entry per resource; Resource picks the entry. This
	// is how two keys can share one array, as EnergyValue and MagmaValue do with Costs.
	int (CUnitType::*Field)[MaxCosts];
	int Resource;
	bool Scaled;
};

const EconomyKey EconomyKeys[] = {
	{"EnergyValue", &CUnitType::Costs, EnergyCost, true},
	{"MagmaValue", &CUnitType::Costs, MagmaCost, true},
	{"MaxEnergyUtilizationRate", &CUnitType::MaxUtilizationRate, EnergyCost, false},
	{"MaxMagmaUtilizationRate", &CUnitType::MaxUtilizationRate, MagmaCost, false},
	{"EnergyProductionRate", &CUnitType::ProductionRate, EnergyCost, false},
	{"MagmaProductionRate", &CUnitType::ProductionRate, MagmaCost, false},
	{"EnergyStorageCapacity", &CUnitType::StorageCapacity, EnergyCost, true},
	{"MagmaStorageCapacity", &CUnitType::StorageCapacity, MagmaCost, true},
};

// Handles the keys that set one plain field; false when the key is not one of them.
bool ParseSimpleKey(lua_State *l, CUnitType &type, const std::string &key)
{
	// These tables are searched before the other keys and before the variable names, so a unit
	// variable named like one of these rows can never be set through DefineUnitType.
	for (const FlagKey &flag : FlagKeys) {
		if (key == flag.Key) {
			type.*flag.Flag = LuaToBoolean(l, -1);
			return true;
		}
	}
	for (const NumberKey &number : NumberKeys) {
		if (key == number.Key) {
			type.*number.Field = LuaToNumber(l, -1);
			return true;
		}
	}
	for (const EconomyKey &economy : EconomyKeys) {
		if (key == economy.Key) {
			const int value = CheckedNumber(l, -1);
			(type.*economy.Field)[economy.Resource] = economy.Scaled ? CUnitType::ShownToStored(value) : value;
			return true;
		}
	}
	return false;
}

// Some values are looked up at once (Animations, Construction), so what they name is searched for
// at the moment of the definition. Others (Icon, Missile, Corpse, Explosion) are kept as a name
// with the pointer set to null, which also drops what an earlier definition had resolved.
void ParseTypeKey(lua_State *l, CUnitType &type, const std::string &key)
{
	if (ParseSimpleKey(l, type, key)) {
		return;
	}
	if (key == "Name") {
		type.Name = LuaToString(l, -1);
	} else if (key == "Image") {
		ParseImage(l, type);
	} else if (key == "Shadow") {
		ParseShadow(l, type);
	} else if (key == "Offset") {
		int offset[2];
		ReadNumbers(l, 2, offset);
		type.OffsetX = offset[0];
		type.OffsetY = offset[1];
	} else if (key == "Animations") {
		type.Animations = AnimationSetByIdent(LuaToString(l, -1));
	} else if (key == "Icon") {
		type.Icon.Name = LuaToString(l, -1);
		type.Icon.Icon = nullptr;
	} else if (key == "Construction") {
		type.Construction = ConstructionByIdent(LuaToString(l, -1));
	} else if (key == "TileSize") {
		int size[2];
		ReadNumbers(l, 2, size);
		// A footprint covers at least one field and fits on the largest map.
		if (size[0] < 1 || size[1] < 1 || size[0] > MaxMapWidth || size[1] > MaxMapHeight) {
			LuaError(l, "incorrect argument");
		}
		type.TileWidth = size[0];
		type.TileHeight = size[1];
	} else if (key == "NeutralMinimapColor") {
		int rgb[3];
		ReadNumbers(l, 3, rgb);
		for (int i = 0; i < 3; ++i) {
			// Keeps the low eight bits, so a component outside 0 to 255 wraps instead of being
			// clipped: 256 becomes 0 and 300 becomes 44.
			type.NeutralMinimapColorRGB[i] = static_cast<unsigned char>(rgb[i] & 0xFF);
		}
	} else if (key == "BoxSize") {
		int size[2];
		ReadNumbers(l, 2, size);
		type.BoxWidth = size[0];
		type.BoxHeight = size[1];
	} else if (key == "NumDirections") {
		// Headings are 256 steps divided among the directions: at most 256 of them.
		const int n = LuaToNumber(l, -1);
		if (n < 0 || n > 256) {
			LuaError(l, "incorrect argument");
		}
		type.NumDirections = n;
	} else if (key == "Missile") {
		type.Missile.Name = LuaToString(l, -1);
		type.Missile.Missile = nullptr;
	} else if (key == "Corpse") {
		type.CorpseName = LuaToString(l, -1);
		type.CorpseType = nullptr;
	} else if (key == "ExplodeWhenKilled") {
		// Giving the key is what switches the flag on; its value names the explosion.
		type.ExplodeWhenKilled = true;
		type.Explosion.Name = LuaToString(l, -1);
		type.Explosion.Missile = nullptr;
	} else if (key == "DeathExplosion") {
		// The new callback is made before the old one is deleted, so if making it fails, the type
		// still holds a valid callback.
		LuaCallback *callback = new LuaCallback(l, -1);
		delete type.DeathExplosion;
		type.DeathExplosion = callback;
	} else if (key == "Type") {
		const std::string value = LuaToString(l, -1);
		if (value == "land") {
			type.UnitType = UnitTypeLand;
		} else if (value == "fly") {
			type.UnitType = UnitTypeFly;
		} else if (value == "naval") {
			type.UnitType = UnitTypeNaval;
		} else {
			LuaError(l, "Unsupported Type: %s", value.c_str());
		}
	} else if (key == "RightMouseAction") {
		const std::string value = LuaToString(l, -1);
		if (value == "none") {
			type.MouseAction = MouseActionNone;
		} else if (value == "attack") {
			type.MouseAction = MouseActionAttack;
		} else if (value == "move") {
			type.MouseAction = MouseActionMove;
		} else if (value == "harvest") {
			type.MouseAction = MouseActionHarvest;
		} else if (value == "spell-cast") {
			type.MouseAction = MouseActionSpellCast;
		} else if (value == "sail") {
			type.MouseAction = MouseActionSail;
		} else {
			LuaError(l, "Unsupported RightMouseAction: %s", value.c_str());
		}
	} else if (key == "CanTargetLand" || key == "CanTargetSea" || key == "CanTargetAir") {
		// CanTarget is a bit set shared by three keys. Each key sets or clears its own bit and
		// leaves the other two alone, so their order in the table does not matter.
		const int bit = key == "CanTargetLand" ? CanTargetLand
			: key == "CanTargetSea" ? CanTargetSea : CanTargetAir;
		if (LuaToBoolean(l, -1)) {
			type.CanTarget |= bit;
		} else {
			type.CanTarget &= ~bit;
		}
	} else if (key == "ProductionEfficiency") {
		type.ProductionEfficiency = static_cast<unsigned char>(LuaToNumber(l, -1) & 0xFF);
	} else if (key == "Indestructible") {
		// The value is read as a number and its lowest bit decides, so 1 means true, while 0 and 2
		// mean false.
		type.Indestructible = (LuaToNumber(l, -1) & 1) != 0;
	} else if (key == "RegenerationRate") {
		// The low eight bits are taken as a signed number: 5 stays 5, 255 becomes -1 and 200
		// becomes -56. Indexing by VarHitPoints without a test relies on the check for built-in
		// variables in CclDefineUnitType; the same goes for VarMana and VarAttackRange below.
		type.Variable[VarHitPoints].Increase = static_cast<int8_t>(LuaToNumber(l, -1) & 0xFF);
	} else if (key == "MaxMana") {
		const int n = LuaToNumber(l, -1);
		CUnitVariable &mana = type.Variable[VarMana];
		mana.Max = n;
		// A new unit starts with 33 percent of its mana, rounded toward zero: for 255 that is 8415
		// / 100 = 84. The product is formed in long long because it would overflow an int for
		// values above 65075262.
		mana.Value = static_cast<int>(static_cast<long long>(n) * 33 / 100);
		mana.Increase = 1;
		mana.Enable = true;
	} else if (key == "MaxAttackRange") {
		const int n = LuaToNumber(l, -1);
		type.Variable[VarAttackRange].Value = n;
		type.Variable[VarAttackRange].Max = n;
	} else if (key == "Sounds") {
		ParseSounds(l, type);
	} else if (key == "CanCastSpell") {
		ParseSpellList(l, type.CanCastSpell, false);
	} else if (key == "AutoCastActive") {
		ParseSpellList(l, type.AutoCastActive, true);
	} else if (key == "BuildingRules") {
		ParseBuildingRules(l, type);
	} else {
		// A key that matched nothing above must be the name of a defined variable. The type's name
		// is printed before the error, which itself names just the key.
		const int index = UnitVariableIndex(key);
		if (index == -1) {
			printf("\n%s\n", type.Name.c_str());
			LuaError(l, "Unsupported tag: %s", key.c_str());
		}
		ParseVariableKey(l, type.Variable[index]);
	}
}

} // namespace

// Creates a type or changes an existing one in place: with a known ident, keys that are left out
// keep their earlier values, except NumDirections. No value is returned to Lua.
int CclDefineUnitType(lua_State *l)
{
	if (lua_gettop(l) != 2 || !lua_istable(l, 2)) {
		LuaError(l, "incorrect argument");
	}
	const std::string ident = LuaToString(l, 1);
	CUnitType *type = UnitTypeByIdent(ident);
	if (!type) {
		type = NewUnitTypeSlot(ident);
		if (!type) {
			LuaError(l, "too many unit types: at most %d can be defined", UnitTypeMax);
		}
	}
	CompleteVariables(*type);
	// The built-in variables are made before any script runs; a type needs them.
	if (type->Variable.size() < BuiltinVariableCount) {
		LuaError(l, "the built-in unit variables are not defined");
	}

	// Zero stands for "not given" until the loop is done. A script that writes 0 therefore gets
	// the default too, and so does a redefinition that leaves the key out.
	type->NumDirections = 0;
	lua_pushnil(l);
	// The table is addressed by its absolute index 2, which holds however much the key parsers
	// push.
	while (lua_next(l, 2)) {
		const std::string key = LuaToString(l, -2);
		ParseTypeKey(l, *type, key);
		lua_pop(l, 1);
	}
	// The default depends on Building, which may be read after NumDirections or not at all, so it
	// is chosen here: 1 for a building, 8 for other types.
	if (type->NumDirections == 0) {
		type->NumDirections = type->Building ? 1 : 8;
	}
	if (type->MouseAction == MouseActionAttack && !type->CanAttack) {
		LuaError(l, "Unit-type `%s': right-attack is set, but can-attack is not\n", type->Name.c_str());
	}
	return 0;
}

CUnitType *CclGetUnitType(lua_State *l)
{
	// The exact type is tested, so a number is not taken as an ident. Unknown idents and foreign
	// objects both fall through to the error at the end, and callers never get a null pointer.
	if (lua_type(l, -1) == LUA_TSTRING) {
		CUnitType *type = UnitTypeByIdent(lua_tostring(l, -1));
		if (type) {
			return type;
		}
	} else if (lua_type(l, -1) == LUA_TUSERDATA) {
		// Only a bound unit type is taken: another object is never reinterpreted as one.
		// The runtime's tests push values of their own: they need an absolute index.
		const int index = lua_gettop(l);
		tolua_Error error;
		if (tolua_isusertype(l, index, "CUnitType", 0, &error)) {
			CUnitType *type = static_cast<CUnitType *>(tolua_tousertype(l, index, nullptr));
			if (type) {
				return type;
			}
		}
	}
	LuaError(l, "CclGetUnitType: not a unit-type");
}

void UnitTypeCclRegister()
{
	lua_register(Lua, "DefineUnitType", CclDefineUnitType);
	lua_register(Lua, "DefineVariables", CclDefineVariables);
	lua_register(Lua, "DefineDecorations", CclDefineDecorations);
	// CclDefineUnitType refuses to work without these variables, so they are made during
	// registration, before a script can call it.
	InitBuiltinUnitVariables();
	lua_register(Lua, "DefineAnimations", CclDefineAnimations);
}
