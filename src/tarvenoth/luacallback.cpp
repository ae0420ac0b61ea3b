#include "tarvenoth/luacallback.h"

#include <cstdio>

#include "tarvenoth/script.h"

LuaCallback::LuaCallback(lua_State *lua, int index) :
	luastate(lua), luaref(LUA_NOREF), arguments(0), base(0)
{
	if (!lua_isfunction(lua, index)) {
		LuaError(lua, "Argument isn't a function");
	}
	lua_pushvalue(lua, index);
	luaref = luaL_ref(lua, LUA_REGISTRYINDEX);
}

LuaCallback::~LuaCallback()
{
	luaL_unref(luastate, LUA_REGISTRYINDEX, luaref);
}

void LuaCallback::pushFunction() const
{
	lua_rawgeti(luastate, LUA_REGISTRYINDEX, luaref);
}

void LuaCallback::pushPreamble()
{
	base = lua_gettop(luastate);
	// The scripts may install their own message handler as "_TRACEBACK". Lua itself does
	// not define it, and a handler that is not a function would turn every error into an
	// error in the error handler, so the engine's own handler stands in.
	lua_getglobal(luastate, "_TRACEBACK");
	if (!lua_isfunction(luastate, -1)) {
		lua_pop(luastate, 1);
		lua_pushcfunction(luastate, LuaTraceback);
	}
	lua_rawgeti(luastate, LUA_REGISTRYINDEX, luaref);
	arguments = 0;
}

void LuaCallback::pushInteger(int value)
{
	lua_pushnumber(luastate, value);
	++arguments;
}

void LuaCallback::pushString(const std::string &value)
{
	lua_pushlstring(luastate, value.data(), value.size());
	++arguments;
}

void LuaCallback::run()
{
	// The function may free this callback while it runs (a unit type's death callback that
	// defines the type's callback anew): the call itself keeps the function on the stack,
	// and nothing of the object is used once the call has begun.
	lua_State *const l = luastate;
	const int top = base;
	// The message handler lies just above the recorded base, below the function.
	int status = lua_pcall(l, arguments, 0, top + 1);
	if (status != 0) {
		const char *msg = lua_tostring(l, -1);
		fprintf(stderr, "%s\n", msg ? msg : "(error with no message)");
	}
	lua_settop(l, top);
}
