/*
 * Settles which side deletes an object bound to Lua, by editing tolua's bookkeeping and one
 * registry table of its own. The collector deletes the addresses listed in the registry's tolua_gc
 * table, so handing an object to the engine means removing its entry there. A delete asked for by
 * a script needs two calls around it: CheckDeletable before, which raises a Lua error to refuse,
 * and ForgetDeleted after.
 */
#include "bindings/ownership.h"

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}
#include <tolua++.h>

#include "editor/editor.h"
#include "ui/gcn_ext.h"
#include "ui/interface.h"

namespace bindings {

void TakeFromLua(lua_State *l, int index)
{
	void *object = tolua_tousertype(l, index, 0);
	if (!object) {
		return;
	}
	lua_pushstring(l, "tolua_gc");
	lua_rawget(l, LUA_REGISTRYINDEX);
	if (lua_istable(l, -1)) {
		lua_pushlightuserdata(l, object);
		lua_pushnil(l);
		lua_rawset(l, -3);
	}
	lua_pop(l, 1);
}

// Only the address matters: as a light userdata it is a registry key that no other code can pick
// by accident.
static const char KeptForeverKey = 0;

void KeepForever(lua_State *l, int index)
{
	// Made absolute because the pushes below shift negative indexes: with three values on the
	// stack, -1 becomes 3.
	index = index < 0 ? lua_gettop(l) + index + 1 : index;
	if (lua_isnil(l, index)) {
		return;
	}
	lua_pushlightuserdata(l, const_cast<char *>(&KeptForeverKey));
	lua_rawget(l, LUA_REGISTRYINDEX);
	if (!lua_istable(l, -1)) {
		lua_pop(l, 1);
		lua_newtable(l);
		lua_pushlightuserdata(l, const_cast<char *>(&KeptForeverKey));
		lua_pushvalue(l, -2);
		lua_rawset(l, LUA_REGISTRYINDEX);
	}
	// The value itself is the key, so keeping the same userdata twice leaves one entry.
	lua_pushvalue(l, index);
	lua_pushboolean(l, 1);
	lua_rawset(l, -3);
	lua_pop(l, 1);
}

namespace {

template <class T> bool Inside(const void *object, const T &whole)
{
	const char *p = static_cast<const char *>(object);
	const char *begin = reinterpret_cast<const char *>(&whole);
	return p >= begin && p < begin + sizeof(T);
}

template <class T> bool InsideList(const void *object, const std::vector<T> &list)
{
	if (list.empty()) {
		return false;
	}
	const char *p = static_cast<const char *>(object);
	const char *begin = reinterpret_cast<const char *>(list.data());
	return p >= begin && p < begin + list.size() * sizeof(T);
}

} // namespace

// The engine's objects whose parts a script reaches: the interface and the editor, the
// elements of their lists, and the buttons that the interface deletes itself.
bool IsEnginePart(const void *object)
{
	// List elements live in the vectors' own storage, outside the UI object, so each list needs a
	// range test of its own. A null object would equal an empty button place, so callers rule out
	// null first.
	return Inside(object, UI) || Inside(object, Editor) || object == UI.SingleSelectedButton ||
	       object == UI.SingleTrainingButton || InsideList(object, UI.Fillers) ||
	       InsideList(object, UI.SelectedButtons) || InsideList(object, UI.TrainingButtons) ||
	       InsideList(object, UI.TransportingButtons) || InsideList(object, UI.ButtonPanel.Buttons);
}

void CheckDeletable(lua_State *l, const void *object, const char *function)
{
	if (!object) {
		return;
	}
	if (IsLuaOwned(l, object)) {
		luaL_error(l, "%s: the object belongs to Lua, which deletes it when it is collected", function);
	}
	if (IsEnginePart(object)) {
		luaL_error(l, "%s: the object is a part of the engine's own", function);
	}
}

void ForgetDeleted(lua_State *l, int index)
{
	index = index < 0 ? lua_gettop(l) + index + 1 : index;
	void **held = static_cast<void **>(lua_touserdata(l, index));
	if (!held || !*held) {
		return;
	}
	// The entry is keyed by the address, so it has to go while the userdata still holds that
	// address.
	if (lua_getmetatable(l, index)) {
		lua_pushstring(l, "tolua_ubox");
		lua_rawget(l, -2);
		if (lua_istable(l, -1)) {
			lua_pushlightuserdata(l, *held);
			lua_pushnil(l);
			lua_rawset(l, -3);
		}
		lua_pop(l, 2);
	}
	*held = nullptr;
}

} // namespace bindings
