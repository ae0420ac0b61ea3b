#ifndef BINDINGS_BINDINGS_H
#define BINDINGS_BINDINGS_H

// The generated binding layer and what its wrappers share.

#include <exception>

#include <guichan/exception.hpp>

struct lua_State;

// Registers the whole scripting interface into the state; returns 1.
int tolua_engine_open(lua_State *tolua_S);
// The same, as a conventional Lua module opener.
int luaopen_engine(lua_State *tolua_S);

namespace bindings {

// Turns a C++ exception that left an engine function under a bound call into a Lua error
// with the exception's message. Never returns.
[[noreturn]] void RaiseException(lua_State *l, const char *what);

} // namespace bindings

// The handlers that end the try block around every wrapped engine call: a C++ exception or
// one of the widget library's becomes a Lua error. Lua's own errors pass through untouched:
// they are neither.
#define TOLUA_ENGINE_CATCH \
	catch (const std::exception &e) { bindings::RaiseException(tolua_S, e.what()); } \
	catch (const gcn::Exception &e) { bindings::RaiseException(tolua_S, e.getMessage().c_str()); }

#endif
