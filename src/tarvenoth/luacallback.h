#ifndef TARVENOTH_LUACALLBACK_H
#define TARVENOTH_LUACALLBACK_H

// A reference to a Lua function that engine code calls later, any number of times.

#include <string>

struct lua_State;

class LuaCallback
{
public:
	// The value at the index must be a function, else a Lua error is raised.
	LuaCallback(lua_State *lua, int index);
	virtual ~LuaCallback();
	LuaCallback(const LuaCallback &) = delete;
	LuaCallback &operator=(const LuaCallback &) = delete;

	// Each call: pushPreamble, the arguments in order, then run. The function may free
	// the callback while it runs: a caller uses the callback no more once run has begun.
	virtual void pushPreamble();
	virtual void pushInteger(int value);
	virtual void pushString(const std::string &value);
	virtual void run();
	// Pushes the function itself.
	void pushFunction() const;

private:
	lua_State *luastate;
	int luaref;
	int arguments;
	int base;
};

#endif
