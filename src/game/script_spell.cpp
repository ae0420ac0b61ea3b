// DefineSpell: spells from the data scripts, with their effects, cast conditions and the
// rules of automatic casting.

#include <cstring>
#include <memory>
#include <string>

#include "game/missile.h"
#include "game/spells.h"
#include "sound/sound.h"
#include "tarvenoth/script.h"
#include "unit/unittype.h"
#include "unit/variables.h"

// Errors of spell definitions name this source.
#define SpellError(l, ...) LuaScriptError(l, "game/script_spell", __LINE__, __VA_ARGS__)

namespace {

// Element i (from 1) of the list at the stack index, pushed on the stack.
void PushElement(lua_State *l, int list, int i)
{
	// The push adds one slot to the stack, so a negative list index would no longer name the same
	// list afterwards. Callers pass absolute indices and pop the element themselves.
	lua_rawgeti(l, list, i);
}

// The string stays alive in the list after the pop.
const char *ElementString(lua_State *l, int list, int i)
{
	PushElement(l, list, i);
	// The strict type test refuses numbers. lua_tostring would turn a number into a new string on
	// the stack only, and nothing would hold that string after the pop. A missing element reads as
	// nil and is refused here too, which is how a key without its value at the end of a list gets
	// reported.
	if (lua_type(l, -1) != LUA_TSTRING) {
		SpellError(l, "incorrect argument");
	}
	const char *value = lua_tostring(l, -1);
	lua_pop(l, 1);
	return value;
}

// Compares the whole text with case, so "Range" does not match "range". Neither pointer may be
// null.
bool Is(const char *text, const char *word)
{
	return std::strcmp(text, word) == 0;
}

int ElementNumber(lua_State *l, int list, int i)
{
	PushElement(l, list, i);
	// lua_isnumber also accepts a string that reads as a number, so "10" passes here as well as
	// 10, while ElementString takes strings alone. A missing element is nil and ends in the error.
	if (!lua_isnumber(l, -1)) {
		SpellError(l, "incorrect argument");
	}
	const int value = LuaToNumber(l, -1);
	lua_pop(l, 1);
	return value;
}

// Absolute stack index, so that pushes do not move it.
int Absolute(lua_State *l, int index)
{
	// With five values on the stack, index -1 becomes 5 + (-1) + 1 = 5, and -2 becomes 4. Positive
	// indices pass unchanged. The parsers call this before their first push, because after one -1
	// would name the pushed value instead of the list.
	return index > 0 ? index : lua_gettop(l) + index + 1;
}

// A three-valued word: "true", "false" or "only".
char ConditionWord(lua_State *l, const char *word)
{
	// The words are strings, not Lua booleans: callers that read through ElementString refuse a
	// bare true or false.
	if (Is(word, "true")) {
		return ConditionTrue;
	}
	if (Is(word, "false")) {
		return ConditionFalse;
	}
	if (Is(word, "only")) {
		return ConditionOnly;
	}
	// No return follows, so the function counts on the error call to leave it.
	SpellError(l, "Bad condition result: %s", word);
}

// {key = value, ...} of one variable of a condition.
void ParseConditionVariable(lua_State *l, int t, ConditionInfoVariable &v)
{
	// lua_next takes the previous key from the top of the stack and pushes the next key and its
	// value; nil asks for the first pair. The index t has to be absolute, since these pushes shift
	// relative ones.
	lua_pushnil(l);
	while (lua_next(l, t)) {
		// The key's type is tested before lua_tostring, which would convert a numeric key in place
		// and so confuse the following lua_next.
		if (lua_type(l, -2) != LUA_TSTRING) {
			SpellError(l, "incorrect argument");
		}
		const char *key = lua_tostring(l, -2);
		if (Is(key, "Enable")) {
			v.Enable = ConditionWord(l, LuaToString(l, -1));
		} else if (Is(key, "MinValue")) {
			v.MinValue = LuaToNumber(l, -1);
		} else if (Is(key, "MaxValue")) {
			v.MaxValue = LuaToNumber(l, -1);
		} else if (Is(key, "MinMax")) {
			v.MinMax = LuaToNumber(l, -1);
		} else if (Is(key, "MinValuePercent")) {
			v.MinValuePercent = LuaToNumber(l, -1);
		} else if (Is(key, "MaxValuePercent")) {
			v.MaxValuePercent = LuaToNumber(l, -1);
		} else if (Is(key, "ConditionApplyOnCaster")) {
			v.ConditionApplyOnCaster = LuaToBoolean(l, -1);
		} else {
			SpellError(l, "%s invalid for Variable in condition", key);
		}
		// Drops the value and leaves the key, which lua_next needs to find the following pair.
		lua_pop(l, 1);
	}
}

// {"alliance", "only", "HitPoints", {MaxValuePercent = 100}, ...}
void ParseCondition(lua_State *l, int index, ConditionInfo &condition)
{
	const int t = Absolute(l, index);
	if (!lua_istable(l, t)) {
		SpellError(l, "incorrect argument");
	}
	// Made anew each time: the bounds of an earlier reading go.
	condition.Variable.assign(UnitTypeVariables.Count, ConditionInfoVariable());
	// The list is flat, with keys at odd positions and values at even ones. The loop steps over
	// the key, the extra ++j steps onto the value. With three elements the third is a key, j
	// becomes 4, and reading nil there ends in an error.
	const int n = int(lua_objlen(l, t));
	for (int j = 1; j <= n; ++j) {
		const char *key = ElementString(l, t, j);
		++j;
		if (Is(key, "alliance")) {
			condition.Alliance = ConditionWord(l, ElementString(l, t, j));
		} else if (Is(key, "opponent")) {
			condition.Opponent = ConditionWord(l, ElementString(l, t, j));
		} else if (Is(key, "self")) {
			condition.TargetSelf = ConditionWord(l, ElementString(l, t, j));
		} else if (Is(key, "Building")) {
			condition.Building = ConditionWord(l, ElementString(l, t, j));
		} else if (Is(key, "Organic")) {
			condition.Organic = ConditionWord(l, ElementString(l, t, j));
		} else {
			// A key that is none of the fixed words has to name a unit variable. Its index also
			// picks the entry in condition.Variable, which was sized to UnitTypeVariables.Count
			// above.
			const int index = UnitVariableIndex(key);
			if (index < 0) {
				SpellError(l, "Unsuported condition tag: %s", key);
			}
			PushElement(l, t, j);
			if (!lua_istable(l, -1)) {
				SpellError(l, "Table expected in variable in condition");
			}
			// The table was just pushed, so lua_gettop gives its absolute index, the form
			// ParseConditionVariable needs for its own pushes.
			ParseConditionVariable(l, lua_gettop(l), condition.Variable[index]);
			lua_pop(l, 1);
		}
	}
}

// {"range", 6, "combat", "false", "condition", {...}}
void ParseAutoCast(lua_State *l, int index, AutoCastInfo &rule)
{
	const int t = Absolute(l, index);
	if (!lua_istable(l, t)) {
		SpellError(l, "incorrect argument");
	}
	// Read in pairs like a condition: for {"range", 6, "combat", "false"} the key is read at 1 and
	// its value at 2, then the key at 3 and its value at 4.
	const int n = int(lua_objlen(l, t));
	for (int j = 1; j <= n; ++j) {
		const char *key = ElementString(l, t, j);
		++j;
		if (Is(key, "range")) {
			rule.Range = ElementNumber(l, t, j);
		} else if (Is(key, "combat")) {
			rule.Combat = ConditionWord(l, ElementString(l, t, j));
		} else if (Is(key, "condition")) {
			// Allocated on first use and kept by the rule. A second "condition" tag for the same
			// rule reads into the same object, so no earlier one is lost.
			if (!rule.Condition) {
				rule.Condition = new ConditionInfo;
			}
			PushElement(l, t, j);
			// Passing -1 works because ParseCondition turns it into an absolute index before it
			// pushes anything. The pop afterwards removes the table pushed here.
			ParseCondition(l, -1, *rule.Condition);
			lua_pop(l, 1);
		} else {
			SpellError(l, "Unsupported autocast tag: %s", key);
		}
	}
}

// {"base", "caster", "add-x", 10, ...}
void ParseMissileLocation(lua_State *l, int index, SpellActionMissileLocation &location)
{
	const int t = Absolute(l, index);
	if (!lua_istable(l, t)) {
		SpellError(l, "incorrect argument");
	}
	// Again pairs of key and value. Tags that are left out keep what the location already held, so
	// a script needs to give just the parts that differ.
	const int n = int(lua_objlen(l, t));
	for (int j = 1; j <= n; ++j) {
		const char *key = ElementString(l, t, j);
		++j;
		if (Is(key, "base")) {
			// The base is a word rather than a number, so a misspelt one is reported here instead
			// of being stored.
			const char *base = ElementString(l, t, j);
			if (Is(base, "caster")) {
				location.Base = SpellActionMissileLocation::BaseCaster;
			} else if (Is(base, "target")) {
				location.Base = SpellActionMissileLocation::BaseTarget;
			} else {
				SpellError(l, "Unsupported missile location base flag: %s", base);
			}
		} else if (Is(key, "add-x")) {
			location.AddX = ElementNumber(l, t, j);
		} else if (Is(key, "add-y")) {
			location.AddY = ElementNumber(l, t, j);
		} else if (Is(key, "add-rand-x")) {
			location.AddRandX = ElementNumber(l, t, j);
		} else if (Is(key, "add-rand-y")) {
			location.AddRandY = ElementNumber(l, t, j);
		} else {
			SpellError(l, "Unsupported missile location description flag: %s", key);
		}
	}
}

// The adjustments of "adjust-variable": {HitPoints = 10, Mana = {AddValue = -5}, ...}.
SpellActionType *ParseAdjustVariable(lua_State *l, int t)
{
	// Element 1 is the name of the effect, element 2 the table of adjustments. That table stays on
	// the stack through the loop and is popped at the end.
	PushElement(l, t, 2);
	if (!lua_istable(l, -1)) {
		SpellError(l, "Table expected for adjust-variable.");
	}
	const int vars = lua_gettop(l);
	// The unique_ptr owns the half-read action until release() hands it to the caller, so leaving
	// the function by an exception or an early return would free it.
	std::unique_ptr<SpellActionAdjustVariable> action(new SpellActionAdjustVariable);
	// One entry for each unit variable, so the index from UnitVariableIndex can be used directly.
	// Used marks the entries that the script names.
	action->Var.resize(UnitTypeVariables.Count);
	lua_pushnil(l);
	while (lua_next(l, vars)) {
		const char *name = lua_type(l, -2) == LUA_TSTRING ? lua_tostring(l, -2) : "";
		const int index = UnitVariableIndex(name);
		if (index < 0) {
			SpellError(l, "in adjust-variable : Bad variable index : '%s'", name);
		}
		VariableAdjustment &a = action->Var[index];
		a.Used = true;
		// A plain number is a short form that sets several fields at once: HitPoints = 10 gives
		// Enable true, Value 10 and Max 10, and Mana = 0 gives Enable false, Value 0 and Max 0.
		// Increase stays untouched. The strict type test sends a numeric string to the error
		// below.
		if (lua_type(l, -1) == LUA_TNUMBER) {
			const int n = LuaToNumber(l, -1);
			a.Enable = n != 0;
			a.Value = n;
			a.Max = n;
			// The Modif flags record which fields were given, so that a given 0 can be told from a
			// field left out.
			a.ModifEnable = true;
			a.ModifValue = true;
			a.ModifMax = true;
		} else if (lua_istable(l, -1)) {
			// The inner walk has its own table and key above those of the outer walk. Each loop
			// pops its value alone, so the outer key is back in place for its lua_next once the
			// inner walk ends.
			const int fields = lua_gettop(l);
			lua_pushnil(l);
			while (lua_next(l, fields)) {
				if (lua_type(l, -2) != LUA_TSTRING) {
					SpellError(l, "incorrect argument");
				}
				const char *key = lua_tostring(l, -2);
				if (Is(key, "Enable")) {
					a.Enable = LuaToBoolean(l, -1);
					a.ModifEnable = true;
				} else if (Is(key, "Value")) {
					a.Value = LuaToNumber(l, -1);
					a.ModifValue = true;
				} else if (Is(key, "Max")) {
					a.Max = LuaToNumber(l, -1);
					a.ModifMax = true;
				} else if (Is(key, "Increase")) {
					a.Increase = LuaToNumber(l, -1);
					a.ModifIncrease = true;
				} else if (Is(key, "InvertEnable")) {
					a.InvertEnable = LuaToBoolean(l, -1);
				} else if (Is(key, "AddValue")) {
					// The Add fields have no Modif flag beside them, unlike Enable, Value, Max and
					// Increase.
					a.AddValue = LuaToNumber(l, -1);
				} else if (Is(key, "AddMax")) {
					a.AddMax = LuaToNumber(l, -1);
				} else if (Is(key, "AddIncrease")) {
					a.AddIncrease = LuaToNumber(l, -1);
				} else if (Is(key, "IncreaseTime")) {
					a.IncreaseTime = LuaToNumber(l, -1);
				} else if (Is(key, "TargetIsCaster")) {
					// Despite the key's name the value is a word, "caster" or "target", and not a
					// boolean.
					const char *who = LuaToString(l, -1);
					if (Is(who, "caster")) {
						a.TargetIsCaster = true;
					} else if (Is(who, "target")) {
						a.TargetIsCaster = false;
					} else {
						SpellError(l, "key '%s' not valid for TargetIsCaster in adjustvariable", who);
					}
				} else {
					SpellError(l, "key '%s' not valid for adjustvariable", key);
				}
				lua_pop(l, 1);
			}
		} else {
			SpellError(l, "in adjust-variable : Bad variable value");
		}
		lua_pop(l, 1);
	}
	// Removes the adjustments table, which leaves the stack as it was on entry.
	lua_pop(l, 1);
	return action.release();
}

// Reads the element as a string and looks the unit type up by it. Callers that need a type test
// the stored pointer after their loop.
CUnitType *ElementUnitType(lua_State *l, int t, int j)
{
	return UnitTypeByIdent(ElementString(l, t, j));
}

// One effect: {"name", key, value, ...} at the stack index.
SpellActionType *ParseAction(lua_State *l, int index)
{
	// Made absolute first, because every element read below pushes onto the stack. The caller has
	// already checked that the value is a table.
	const int t = Absolute(l, index);
	const int n = int(lua_objlen(l, t));
	const char *name = ElementString(l, t, 1);

	// Element 1 chooses the kind of action. Each branch fills a new object from the remaining
	// elements and returns it through release(), so the caller becomes the owner.
	if (Is(name, "adjust-variable")) {
		return ParseAdjustVariable(l, t);
	}
	if (Is(name, "summon")) {
		std::unique_ptr<SpellActionSummon> action(new SpellActionSummon);
		// Starts at 2, after the name. Tags that take a value move j on with ++j: in {"summon",
		// "unit-type", x, "time-to-live", 60} the keys are read at 2 and 4 and the values at 3 and
		// 5.
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			if (Is(key, "unit-type")) {
				action->SummonedType = ElementUnitType(l, t, ++j);
			} else if (Is(key, "time-to-live")) {
				action->TTL = ElementNumber(l, t, ++j);
			} else if (Is(key, "require-corpse")) {
				// A flag without a value, so j stays put. A value written after it would be read
				// as the next tag.
				action->RequireCorpse = true;
			} else {
				SpellError(l, "Unsupported summon tag: %s", key);
			}
		}
		// Tested after the loop, since tags may come in any order and this one may be missing
		// altogether.
		if (!action->SummonedType) {
			SpellError(l, "Use a unittype for summon (with unit-type)");
		}
		return action.release();
	}
	if (Is(name, "adjust-vitals")) {
		std::unique_ptr<SpellActionAdjustVitals> action(new SpellActionAdjustVitals);
		// Every tag here takes a number, and a tag left out keeps the default of the new object.
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			if (Is(key, "hit-points")) {
				action->HP = ElementNumber(l, t, ++j);
			} else if (Is(key, "mana-points")) {
				action->MP = ElementNumber(l, t, ++j);
			} else if (Is(key, "max-multi-cast")) {
				action->MaxMultiCast = ElementNumber(l, t, ++j);
			} else {
				SpellError(l, "Unsupported adjust-vitals tag: %s", key);
			}
		}
		return action.release();
	}
	if (Is(name, "area-adjust-vitals")) {
		std::unique_ptr<SpellActionAreaAdjustVitals> action(new SpellActionAreaAdjustVitals);
		// Same layout as "adjust-vitals", but "max-multi-cast" is not known here and ends in the
		// error.
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			if (Is(key, "hit-points")) {
				action->HP = ElementNumber(l, t, ++j);
			} else if (Is(key, "mana-points")) {
				action->MP = ElementNumber(l, t, ++j);
			} else {
				SpellError(l, "Unsupported area-adjust-vitals tag: %s", key);
			}
		}
		return action.release();
	}
	if (Is(name, "capture")) {
		std::unique_ptr<SpellActionCapture> action(new SpellActionCapture);
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			// Unlike "require-corpse", this flag is followed by a value in the list. It has to be
			// stepped over, or it would be read as a tag.
			if (Is(key, "sacrifice")) {
				action->SacrificeEnable = true;
				++j; // its value says nothing
			} else if (Is(key, "damage")) {
				action->Damage = ElementNumber(l, t, ++j);
			} else if (Is(key, "percent")) {
				action->DamagePercent = ElementNumber(l, t, ++j);
			} else {
				SpellError(l, "Unsupported Capture tag: %s", key);
			}
		}
		return action.release();
	}
	if (Is(name, "polymorph")) {
		std::unique_ptr<SpellActionPolymorph> action(new SpellActionPolymorph);
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			if (Is(key, "new-form")) {
				action->NewForm = ElementUnitType(l, t, ++j);
			} else if (Is(key, "player-neutral")) {
				// Takes no value, so the next element is already the next tag.
				action->ToNeutralPlayer = true;
			} else {
				SpellError(l, "Unsupported polymorph tag: %s", key);
			}
		}
		if (!action->NewForm) {
			SpellError(l, "Use a unittype for polymorph (with new-form)");
		}
		return action.release();
	}
	if (Is(name, "spawn-missile")) {
		std::unique_ptr<SpellActionSpawnMissile> action(new SpellActionSpawnMissile);
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			if (Is(key, "damage")) {
				action->Damage = ElementNumber(l, t, ++j);
			} else if (Is(key, "delay")) {
				action->Delay = ElementNumber(l, t, ++j);
			} else if (Is(key, "ttl")) {
				action->TTL = ElementNumber(l, t, ++j);
			} else if (Is(key, "start-point") || Is(key, "end-point")) {
				// Both points share one parser, and the key picks which location it fills. The key
				// pointer remains usable after the push, since the list still holds the string.
				PushElement(l, t, ++j);
				ParseMissileLocation(l, -1, Is(key, "start-point") ? action->StartPoint : action->EndPoint);
				lua_pop(l, 1);
			} else if (Is(key, "missile")) {
				action->Missile = MissileTypeByIdent(ElementString(l, t, ++j));
			} else {
				SpellError(l, "Unsupported spawn-missile tag: %s", key);
			}
		}
		// A spawned missile needs its type, so an action without one is refused before it can
		// reach the spell.
		if (!action->Missile) {
			SpellError(l, "Use a missile for spawn-missile (with missile)");
		}
		return action.release();
	}
	if (Is(name, "area-bombardment")) {
		std::unique_ptr<SpellActionAreaBombardment> action(new SpellActionAreaBombardment);
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			// All values but "missile" are numbers, and "missile" is the one tag that must be
			// given.
			if (Is(key, "fields")) {
				action->Fields = ElementNumber(l, t, ++j);
			} else if (Is(key, "shards")) {
				action->Shards = ElementNumber(l, t, ++j);
			} else if (Is(key, "damage")) {
				action->Damage = ElementNumber(l, t, ++j);
			} else if (Is(key, "start-offset-x")) {
				action->StartOffsetX = ElementNumber(l, t, ++j);
			} else if (Is(key, "start-offset-y")) {
				action->StartOffsetY = ElementNumber(l, t, ++j);
			} else if (Is(key, "missile")) {
				action->Missile = MissileTypeByIdent(ElementString(l, t, ++j));
			} else {
				SpellError(l, "Unsupported area-bombardment tag: %s", key);
			}
		}
		if (!action->Missile) {
			SpellError(l, "Use a missile for area-bombardment (with missile)");
		}
		return action.release();
	}
	if (Is(name, "spawn-portal")) {
		std::unique_ptr<SpellActionSpawnPortal> action(new SpellActionSpawnPortal);
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			if (Is(key, "portal-type")) {
				action->PortalType = ElementUnitType(l, t, ++j);
			} else {
				SpellError(l, "Unsupported spawn-portal tag: %s", key);
			}
		}
		// Refuses the action if no tag has set a portal type, as "summon" does for its unit type.
		if (!action->PortalType) {
			SpellError(l, "Use a unittype for spawn-portal (with portal-type)");
		}
		return action.release();
	}
	if (Is(name, "demolish")) {
		std::unique_ptr<SpellActionDemolish> action(new SpellActionDemolish);
		for (int j = 2; j <= n; ++j) {
			const char *key = ElementString(l, t, j);
			if (Is(key, "range")) {
				action->Range = ElementNumber(l, t, ++j);
			} else if (Is(key, "damage")) {
				action->Damage = ElementNumber(l, t, ++j);
			} else {
				SpellError(l, "Unsupported demolish tag: %s", key);
			}
		}
		return action.release();
	}
	// No known name matched. As in ConditionWord, no return follows the error call.
	SpellError(l, "Unsupported action type: %s", name);
}

// A new spell in the next slot; the spell tables of the unit types grow with it.
SpellType *NewSpell(const std::string &ident)
{
	// The number is the table size before the push, so it equals the spell's position in
	// SpellTypeTable. With five spells defined, the new one gets number 5 and the table grows to
	// six.
	SpellType *spell = new SpellType(int(SpellTypeTable.size()), ident);
	SpellTypeTable.push_back(spell);
	for (CUnitType *type : UnitTypes) {
		// Tables already in use grow to the new size with 0 for the new spell, so its number is a
		// valid index in them. Empty tables are left empty.
		if (!type->CanCastSpell.empty()) {
			type->CanCastSpell.resize(SpellTypeTable.size(), 0);
		}
		if (!type->AutoCastActive.empty()) {
			type->AutoCastActive.resize(SpellTypeTable.size(), 0);
		}
	}
	return spell;
}

// DefineSpell(ident, tag, value, ...)
int CclDefineSpell(lua_State *l)
{
	const int args = lua_gettop(l);
	// Tests the type strictly, so a number is not taken for a name.
	if (args < 1 || lua_type(l, 1) != LUA_TSTRING) {
		SpellError(l, "incorrect argument");
	}
	const char *ident = lua_tostring(l, 1);
	// A name that is already known returns to its spell, and the tags below change that one in
	// place. Tags that are not given leave its fields as they were.
	SpellType *spell = SpellTypeByIdent(ident);
	if (!spell) {
		spell = NewSpell(ident);
	}
	for (int j = 2; j <= args; ++j) {
		const char *tag = LuaToString(l, j);
		// The one tag without a value, so it has to be handled before ++j. In DefineSpell("x",
		// "repeat-cast", "manacost", 25) the flag is read at 2, the next tag at 3 and its value at
		// 4.
		if (Is(tag, "repeat-cast")) {
			spell->RepeatCast = true;
			continue;
		}
		++j;
		if (Is(tag, "showname")) {
			spell->Name = LuaToString(l, j);
		} else if (Is(tag, "manacost")) {
			spell->ManaCost = LuaToNumber(l, j);
		} else if (Is(tag, "range")) {
			// lua_type keeps the two forms apart, whereas lua_isstring is true for numbers as
			// well. The only word accepted is "infinite".
			if (lua_type(l, j) == LUA_TSTRING) {
				if (!Is(lua_tostring(l, j), "infinite")) {
					SpellError(l, "Invalid range");
				}
				spell->Range = SpellRangeInfinite;
			} else if (lua_type(l, j) == LUA_TNUMBER) {
				spell->Range = LuaToNumber(l, j);
			} else {
				SpellError(l, "incorrect argument");
			}
		} else if (Is(tag, "target")) {
			const char *target = LuaToString(l, j);
			if (Is(target, "self")) {
				spell->Target = SpellTargetSelf;
			} else if (Is(target, "position")) {
				spell->Target = SpellTargetPosition;
			} else if (Is(target, "unit")) {
				spell->Target = SpellTargetUnit;
			} else {
				SpellError(l, "Unsupported spell target type tag: %s", target);
			}
		} else if (Is(tag, "action")) {
			if (!lua_istable(l, j)) {
				SpellError(l, "incorrect argument");
			}
			const int n = int(lua_objlen(l, j));
			for (int k = 1; k <= n; ++k) {
				// j is a positive argument position, so it still names the action list after the
				// push.
				lua_rawgeti(l, j, k);
				if (!lua_istable(l, -1)) {
					SpellError(l, "incorrect argument");
				}
				// The spell takes over the returned action. Actions are kept in the order the
				// script lists them.
				spell->Actions.push_back(ParseAction(l, -1));
				lua_pop(l, 1);
			}
		} else if (Is(tag, "condition")) {
			if (!spell->Condition) {
				spell->Condition = new ConditionInfo;
			}
			ParseCondition(l, j, *spell->Condition);
		} else if (Is(tag, "autocast") || Is(tag, "ai-cast")) {
			// A reference to the pointer, so that the object made below is stored in the spell
			// itself and not in a local copy. Both tags share one format and one parser.
			AutoCastInfo *&rule = Is(tag, "autocast") ? spell->AutoCast : spell->AICast;
			if (!rule) {
				rule = new AutoCastInfo;
			}
			ParseAutoCast(l, j, *rule);
		} else if (Is(tag, "sound-when-cast")) {
			const char *name = LuaToString(l, j);
			spell->SoundWhenCast = SoundIdForName(name);
			// The name is kept only if the lookup gave a nonzero sound; otherwise it is emptied,
			// so name and sound agree.
			spell->SoundWhenCastName = spell->SoundWhenCast ? name : std::string();
		} else {
			SpellError(l, "Unsupported tag: %s", tag);
		}
	}
	// The count of results for Lua: the script gets nothing back.
	return 0;
}

} // namespace

void SpellCclRegister()
{
	// Needs the global Lua state to exist, and has to run before a data script that calls
	// DefineSpell.
	lua_register(Lua, "DefineSpell", CclDefineSpell);
}
