// The Lua functions of missiles: missile types and the burning-building list from the
// data scripts, the missiles of a save game, and the save-game section that writes them.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "game/missile.h"
#include "map/patch.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/luacallback.h"
#include "tarvenoth/script.h"
#include "unit/unit.h"
#include "video/graphic.h"

namespace {

// Reads {a, b} at the stack index; "incorrect argument" for anything else.
void ReadPair(lua_State *l, int index, int &a, int &b)
{
	if (!lua_istable(l, index) || lua_objlen(l, index) != 2) {
		LuaError(l, "incorrect argument");
	}
	// The index has to be absolute. After the first push a relative index such as -1 would name
	// the pushed number and no longer the table, which is why callers hand in lua_gettop or an
	// argument position.
	lua_rawgeti(l, index, 1);
	lua_rawgeti(l, index, 2);
	// Both elements are checked before a or b is written, so a bad pair leaves the caller's values
	// as they were.
	if (!lua_isnumber(l, -2) || !lua_isnumber(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	a = LuaToNumber(l, -2);
	b = LuaToNumber(l, -1);
	lua_pop(l, 2);
}

// The position of the name in MissileClassNames, which is also the code stored in
// MissileType::Class; -1 when no class has that name.
int ClassByName(const std::string &name)
{
	for (int i = 0; i < MissileClassCount; ++i) {
		if (name == MissileClassNames[i]) {
			return i;
		}
	}
	return -1;
}

// DefineMissileType(ident, {key = value, ...})
int CclDefineMissileType(lua_State *l)
{
	if (lua_gettop(l) != 2 || !lua_istable(l, 2)) {
		LuaError(l, "incorrect argument");
	}
	const std::string ident = LuaToString(l, 1);
	// A second definition of the same ident works on the existing type, so pointers to it stay
	// valid. Just the three fields below go back to their defaults; other fields keep their
	// earlier values unless the table names them.
	MissileType *type = MissileTypeByIdent(ident);
	if (!type) {
		type = NewMissileTypeSlot(ident);
	}
	type->NumDirections = 1;
	type->Flip = true;
	type->SplashFactor = 100;

	// The file name is held back until the loop is over: lua_next gives the keys in no fixed
	// order, so "File" may turn up before the "Size" that the graphic needs.
	std::string file;
	lua_pushnil(l);
	while (lua_next(l, 2)) {
		// The key's type is tested first because lua_tostring turns a number key into a string in
		// place, and lua_next would then lose its position in the table.
		if (lua_type(l, -2) != LUA_TSTRING) {
			LuaError(l, "incorrect argument");
		}
		const std::string key = lua_tostring(l, -2);
		if (key == "File") {
			file = LuaToString(l, -1);
		} else if (key == "Size") {
			ReadPair(l, lua_gettop(l), type->Width, type->Height);
		} else if (key == "Frames") {
			type->SpriteFrames = LuaToNumber(l, -1);
		} else if (key == "Flip") {
			type->Flip = LuaToBoolean(l, -1);
		} else if (key == "NumDirections") {
			const int n = LuaToNumber(l, -1);
			// The heading sectors divide 256 by the number of directions.
			if (n < 1 || n > 256) {
				LuaError(l, "NumDirections must be 1 to 256, not %d", n);
			}
			type->NumDirections = n;
		} else if (key == "transparency") {
			type->Transparency = LuaToNumber(l, -1);
		} else if (key == "FiredSound") {
			type->FiredSound.Name = LuaToString(l, -1);
			// The name replaces any earlier one, so the pointer that belonged to the old name is
			// cleared with it. ImpactSound, ImpactMissile and SmokeMissile follow the same
			// pattern.
			type->FiredSound.Sound = nullptr;
		} else if (key == "ImpactSound") {
			type->ImpactSound.Name = LuaToString(l, -1);
			type->ImpactSound.Sound = nullptr;
		} else if (key == "Class") {
			const char *name = LuaToString(l, -1);
			const int cls = ClassByName(name);
			if (cls < 0) {
				LuaError(l, "Unsupported class: %s", name);
			}
			type->Class = cls;
		} else if (key == "NumBounces") {
			type->NumBounces = LuaToNumber(l, -1);
		} else if (key == "Delay") {
			type->StartDelay = LuaToNumber(l, -1);
		} else if (key == "Sleep") {
			type->Sleep = LuaToNumber(l, -1);
		} else if (key == "Speed") {
			type->Speed = LuaToNumber(l, -1);
		} else if (key == "DrawLevel") {
			type->DrawLevel = LuaToNumber(l, -1);
		} else if (key == "Range") {
			type->Range = LuaToNumber(l, -1);
		} else if (key == "ImpactMissile") {
			type->ImpactMissile.Name = LuaToString(l, -1);
			type->ImpactMissile.Missile = nullptr;
		} else if (key == "SmokeMissile") {
			type->SmokeMissile.Name = LuaToString(l, -1);
			type->SmokeMissile.Missile = nullptr;
		} else if (key == "ImpactParticle") {
			// The new callback is built before the old one is deleted: should the construction
			// raise an error, the type still owns a valid callback.
			LuaCallback *callback = new LuaCallback(l, -1);
			delete type->ImpactParticle;
			type->ImpactParticle = callback;
		} else if (key == "CanHitOwner") {
			type->CanHitOwner = LuaToBoolean(l, -1);
		} else if (key == "FriendlyFire") {
			type->FriendlyFire = LuaToBoolean(l, -1);
		} else if (key == "SplashFactor") {
			const int factor = LuaToNumber(l, -1);
			// Splash damage is divided by the distance times this factor.
			if (factor < 1) {
				LuaError(l, "SplashFactor must be at least 1, not %d", factor);
			}
			type->SplashFactor = factor;
		} else {
			LuaError(l, "Unsupported tag: %s", key.c_str());
		}
		// Removes the value but leaves the key on the stack, from which lua_next finds the next
		// pair.
		lua_pop(l, 1);
	}

	// Width and Height are final here. Without a "File" key a type that is defined again keeps the
	// graphic it has.
	if (!file.empty()) {
		CGraphic *g = CGraphic::New(file, type->Width, type->Height);
		if (type->G) {
			CGraphic::Free(type->G);
		}
		type->G = g;
		type->File = file;
	}
	return 0;
}

// The unit of a save game's "U" reference (slot in hexadecimal after the first character).
CUnit *UnitFromReference(lua_State *l, const char *ref)
{
	char *end = nullptr;
	errno = 0;
	// "U001A" is parsed from its second character, 001A in base 16, and gives slot 26. The first
	// character may be anything, as it is not compared with "U".
	const long slot = ref[0] ? std::strtol(ref + 1, &end, 16) : -1;
	// The order of the tests matters. An empty reference leaves end null and has to be caught
	// before *end is read, and the range test comes before the slot is used as an index. A lone
	// "U" needs the test of ref[1], since strtol would return 0 for it and pass it off as slot 0.
	if (!ref[0] || !ref[1] || *end || errno || slot < 0 || slot >= UnitSlotMax || !UnitSlots[slot] ||
	    !UnitSlots[slot]->Type) {
		LuaError(l, "No unit for the reference %s", ref);
	}
	return UnitSlots[slot];
}

// Missile("type", ident, "pos", {x, y}, ..., "global" or "local", "frame", n, ...): one
// missile of a save game.
int CclMissile(lua_State *l)
{
	const int args = lua_gettop(l);
	MissileType *type = nullptr;
	int x = -1, y = -1, sx = -1, sy = -1, dx = -1, dy = -1;
	// The missile joins its list once every pair has been read, so that a malformed line
	// leaves nothing behind.
	std::unique_ptr<Missile> missile;

	// Every tag but the positions, the type and the list fills the missile made by the list.
	auto need = [&](const std::string &tag) {
		if (!missile) {
			LuaError(l, "Missile: \"%s\" before \"local\" or \"global\"", tag.c_str());
		}
	};
	// Gives the position of the tag's value, or an error when the tag is the last argument.
	// Callers assign the result to j, so the loop's own increment then steps on to the next tag: a
	// tag at 3 has its value at 4 and the loop goes on at 5.
	auto value = [&](int j, const std::string &tag) {
		if (j + 1 > args) {
			LuaError(l, "Missile: \"%s\" has no value", tag.c_str());
		}
		return j + 1;
	};

	for (int j = 1; j <= args; ++j) {
		const std::string tag = LuaToString(l, j);
		if (tag == "type") {
			j = value(j, tag);
			const char *ident = LuaToString(l, j);
			type = MissileTypeByIdent(ident);
			if (!type) {
				LuaError(l, "Unknown missile type: %s", ident);
			}
		} else if (tag == "pos") {
			j = value(j, tag);
			ReadPair(l, j, x, y);
		} else if (tag == "origin-pos") {
			j = value(j, tag);
			ReadPair(l, j, sx, sy);
		} else if (tag == "goal") {
			j = value(j, tag);
			ReadPair(l, j, dx, dy);
		} else if (tag == "local" || tag == "global") {
			// A second list word would replace the missile and lose the fields already read into
			// it.
			if (missile) {
				LuaError(l, "Missile: \"%s\" after \"local\" or \"global\"", tag.c_str());
			}
			if (!type) {
				LuaError(l, "Missile: \"%s\" before \"type\"", tag.c_str());
			}
			// Init needs the type, so "type" has to come before the list word. The positions may
			// still be -1 at this point, because they are set again after the loop.
			missile.reset(Missile::Init(*type, x, y, dx, dy));
			missile->Local = tag == "local" ? 1 : 0;
		} else if (tag == "frame" || tag == "state" || tag == "anim-wait" || tag == "wait" ||
		           tag == "delay" || tag == "damage" || tag == "ttl") {
			need(tag);
			j = value(j, tag);
			const int n = LuaToNumber(l, j);
			if (tag == "frame") {
				missile->SpriteFrame = n;
			} else if (tag == "state") {
				missile->State = n;
			} else if (tag == "anim-wait") {
				missile->AnimWait = n;
			} else if (tag == "wait") {
				missile->Wait = n;
			} else if (tag == "delay") {
				missile->Delay = n;
			} else if (tag == "damage") {
				missile->Damage = n;
			} else {
				missile->TTL = n;
			}
		} else if (tag == "source" || tag == "target") {
			need(tag);
			j = value(j, tag);
			CUnit *unit = UnitFromReference(l, LuaToString(l, j));
			CUnit *&slot = tag == "source" ? missile->SourceUnit : missile->TargetUnit;
			// A reference already held by the slot is given back before it is overwritten, so a
			// repeated "source" or "target" does not leave the first unit with a reference that
			// nobody drops.
			if (slot) {
				DropUnitReference(*slot);
			}
			slot = AddUnitReference(*unit);
		} else if (tag == "hidden") {
			need(tag);
			missile->Hidden = 1;
		} else if (tag == "step") {
			need(tag);
			j = value(j, tag);
			ReadPair(l, j, missile->CurrentStep, missile->TotalStep);
		} else {
			LuaError(l, "Unsupported tag: %s", tag.c_str());
		}
	}
	if (!missile) {
		LuaError(l, "Missile: neither \"local\" nor \"global\"");
	}
	// SaveMissile writes the list word ahead of the positions, so Init ran with -1 for all of
	// them. The values that were read replace here whatever Init derived from those placeholders.
	missile->X = x;
	missile->Y = y;
	missile->SourceX = sx;
	missile->SourceY = sy;
	missile->DX = dx;
	missile->DY = dy;
	(missile->Local ? LocalMissiles : GlobalMissiles).push_back(missile.release());
	return 0;
}

// DefineBurningBuilding({"percent", n, "missile", ident}, ...)
int CclDefineBurningBuilding(lua_State *l)
{
	const int args = lua_gettop(l);
	// Every argument is checked to be a table before the old list is cleared, so a call with a
	// wrong argument type changes nothing.
	for (int i = 1; i <= args; ++i) {
		if (!lua_istable(l, i)) {
			LuaError(l, "incorrect argument");
		}
	}
	BurningBuildingFrames.clear();
	for (int i = 1; i <= args; ++i) {
		BurningBuildingFrame frame;
		const int n = static_cast<int>(lua_objlen(l, i));
		// Walks the key and value pairs; a last element without a partner is ignored, so with n =
		// 5 the pairs at 1 and 3 are read and element 5 is skipped. Unlike in DefineMissileType,
		// an unknown key is passed over without an error.
		for (int k = 1; k + 1 <= n; k += 2) {
			lua_rawgeti(l, i, k);
			lua_rawgeti(l, i, k + 1);
			const char *key = lua_isstring(l, -2) ? lua_tostring(l, -2) : "";
			if (!strcmp(key, "percent")) {
				frame.Percent = LuaToNumber(l, -1);
			} else if (!strcmp(key, "missile")) {
				frame.Missile = MissileTypeByIdent(LuaToString(l, -1));
			}
			lua_pop(l, 2);
		}
		BurningBuildingFrames.push_back(frame);
	}
	return 0;
}

// Writes the form that UnitFromReference reads: slot 26 becomes "U001A". The mask limits the
// number to four digits, so the text and its end mark take six of the eight bytes.
std::string UnitReference(const CUnit &unit)
{
	char ref[8];
	snprintf(ref, sizeof(ref), "U%04X", unsigned(unit.Slot) & 0xFFFFu);
	return ref;
}

// The order of the tags follows the rules of CclMissile: the type first, then the list word, and
// after it the fields that need an existing missile. A field added here needs a matching tag
// there, since an unknown tag stops the load.
void SaveMissile(CFile &file, const Missile &m)
{
	file.printf("Missile(\"type\", %s,", LuaQuote(m.Type->Ident).c_str());
	file.printf(" \"%s\",", m.Local ? "local" : "global");
	file.printf(" \"pos\", {%d, %d}, \"origin-pos\", {%d, %d}, \"goal\", {%d, %d},", m.X, m.Y, m.SourceX,
	            m.SourceY, m.DX, m.DY);
	file.printf("\n  \"frame\", %d, \"state\", %d, \"anim-wait\", %d, \"wait\", %d, \"delay\", %d,\n ",
	            m.SpriteFrame, m.State, m.AnimWait, m.Wait, m.Delay);
	// A missing unit is left out altogether, because there is no reference text that stands for no
	// unit.
	if (m.SourceUnit) {
		file.printf(" \"source\", \"%s\",", UnitReference(*m.SourceUnit).c_str());
	}
	if (m.TargetUnit) {
		file.printf(" \"target\", \"%s\",", UnitReference(*m.TargetUnit).c_str());
	}
	file.printf(" \"damage\", %d,", m.Damage);
	file.printf(" \"ttl\", %d,", m.TTL);
	if (m.Hidden) {
		// The word takes no value. Its trailing comma is valid because "step" follows in every
		// case; "step" itself ends the argument list and so has none, as Lua refuses a comma
		// before the closing bracket of a call.
		file.printf(" \"hidden\", ");
	}
	file.printf(" \"step\", {%d, %d}", m.CurrentStep, m.TotalStep);
	file.printf(")\n");
}

} // namespace

// CclMissile appends to the list named in each line, so both lists come back in the order in which
// they are written here.
void SaveMissiles(CFile &file)
{
	file.printf("\n--- -----------------------------------------\n");
	file.printf("--- MODULE: missiles\n\n");
	for (const Missile *m : GlobalMissiles) {
		SaveMissile(file, *m);
	}
	for (const Missile *m : LocalMissiles) {
		SaveMissile(file, *m);
	}
}

void MissileCclRegister()
{
	lua_register(Lua, "DefineMissileType", CclDefineMissileType);
	// The name must stay the same as the one SaveMissile prints, or saved missiles cannot be read
	// back.
	lua_register(Lua, "Missile", CclMissile);
	lua_register(Lua, "DefineBurningBuilding", CclDefineBurningBuilding);
}
