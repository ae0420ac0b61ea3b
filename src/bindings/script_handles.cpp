#include "bindings/script_handles.h"

extern "C" {
#include <lua.h>
}

#include "tarvenoth/script.h"

namespace {

// Registry key of the array that lists the userdata tables of the class families.
const char HandleTablesKey[] = "tarvenoth_handle_tables";

// Pushes the array of every distinct userdata table: the runtime's own and the one each
// class family keeps in its metatables. Made once per interpreter. The walk over the
// registry must not add to it, and no call inside it may run a collection step (whose
// finalizers could come back here): the tables are gathered on the stack with the key
// pushed once beforehand, and the array is made afterwards.
void PushHandleTables(lua_State *l)
{
	lua_getfield(l, LUA_REGISTRYINDEX, HandleTablesKey);
	if (lua_istable(l, -1)) {
		return;
	}
	lua_pop(l, 1);
	lua_pushliteral(l, "tolua_ubox");
	const int name = lua_gettop(l);
	const int first = name + 1;
	// Whether the table on top is one gathered already (below the top `above` entries).
	auto gathered = [&](int above) {
		for (int i = first; i <= lua_gettop(l) - above; ++i) {
			if (lua_rawequal(l, i, -1)) {
				return true;
			}
		}
		return false;
	};
	lua_pushvalue(l, name);
	lua_rawget(l, LUA_REGISTRYINDEX);
	if (!lua_istable(l, -1)) {
		lua_pop(l, 1);
	}
	lua_pushnil(l);
	while (lua_next(l, LUA_REGISTRYINDEX)) {
		// A class metatable: a name leading to a table that holds a userdata table.
		if (lua_type(l, -2) == LUA_TSTRING && lua_istable(l, -1) && lua_checkstack(l, 4)) {
			lua_pushvalue(l, name);
			lua_rawget(l, -2);
			if (lua_istable(l, -1) && !gathered(3)) {
				lua_insert(l, -3); // below the key and the value
			} else {
				lua_pop(l, 1);
			}
		}
		lua_pop(l, 1);
	}
	const int count = lua_gettop(l) - name;
	lua_createtable(l, count, 0);
	lua_replace(l, name);
	for (int i = 1; i <= count; ++i) {
		lua_pushvalue(l, name + i);
		lua_rawseti(l, name, i);
	}
	lua_settop(l, name);
	lua_pushvalue(l, -1);
	lua_setfield(l, LUA_REGISTRYINDEX, HandleTablesKey);
}

// The views of the object's member arrays (tables whose ".self" is the object's address) are
// kept among the userdata's Lua fields and may be held by scripts: they stop reaching the
// object. The userdata is on top; nothing here creates a value.
void ForgetArrayViews(lua_State *l, int selfKey, void *address)
{
	lua_getfenv(l, -1);
	const int peer = lua_gettop(l);
	if (lua_istable(l, peer) && !lua_rawequal(l, peer, LUA_REGISTRYINDEX)) {
		lua_pushnil(l);
		while (lua_next(l, peer)) {
			if (lua_istable(l, -1)) {
				lua_pushvalue(l, selfKey);
				lua_rawget(l, -2);
				const bool view = lua_islightuserdata(l, -1) && lua_touserdata(l, -1) == address;
				lua_pop(l, 1);
				if (view) {
					lua_pushvalue(l, selfKey);
					lua_pushnil(l);
					lua_rawset(l, -3);
				}
			}
			lua_pop(l, 1);
		}
	}
	lua_settop(l, peer - 1);
}

} // namespace

void ForgetScriptHandles(const void *object)
{
	lua_State *l = Lua;
	if (!l || !object || !lua_checkstack(l, 8)) {
		return;
	}
	void *address = const_cast<void *>(object);
	const int top = lua_gettop(l);
	lua_pushliteral(l, ".self");
	const int selfKey = lua_gettop(l);
	PushHandleTables(l);
	const int tables = lua_gettop(l);
	const int count = static_cast<int>(lua_objlen(l, tables));
	for (int i = 1; i <= count; ++i) {
		lua_rawgeti(l, tables, i);
		lua_pushlightuserdata(l, address);
		lua_rawget(l, -2);
		if (lua_type(l, -1) == LUA_TUSERDATA) {
			*static_cast<void **>(lua_touserdata(l, -1)) = nullptr;
			ForgetArrayViews(l, selfKey, address);
			// No Lua-side fields any more (they also cache the views of member arrays).
			lua_pushvalue(l, LUA_REGISTRYINDEX);
			lua_setfenv(l, -2);
			lua_pushlightuserdata(l, address);
			lua_pushnil(l);
			lua_rawset(l, -4);
		}
		lua_pop(l, 2);
	}
	// Whatever the collector would have deleted is gone already.
	lua_pushliteral(l, "tolua_gc");
	lua_rawget(l, LUA_REGISTRYINDEX);
	if (lua_istable(l, -1)) {
		lua_pushlightuserdata(l, address);
		lua_rawget(l, -2);
		const bool held = !lua_isnil(l, -1);
		lua_pop(l, 1);
		if (held) {
			lua_pushlightuserdata(l, address);
			lua_pushnil(l);
			lua_rawset(l, -3);
		}
	}
	lua_settop(l, top);
}
