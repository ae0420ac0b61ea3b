#include "bindings/bindings.h"

#include <cstdlib>
#include <string>

extern "C" {
#include <lua.h>
}

namespace bindings {

void RaiseException(lua_State *l, const char *what)
{
	lua_pushstring(l, what && *what ? what : "unknown engine error");
	lua_error(l);
	abort(); // lua_error does not return
}

} // namespace bindings
