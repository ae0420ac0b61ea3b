#ifndef UI_SCRIPT_UI_H
#define UI_SCRIPT_UI_H

// The Lua functions through which the start script and the interface scripts configure the
// user interface: command buttons, button styles, cursors, title screens, the video mode,
// scroll speeds, the right-click behaviour, group keys, missiles, messages, the map
// presentation and the saved viewport layout.

extern "C" {
#include <lua.h>
}

struct UserInterfaceCclFunction
{
	const char *Name;
	lua_CFunction Function;
};

// The functions in the order they are registered.
constexpr int NumUserInterfaceCclFunctions = 21;
extern const UserInterfaceCclFunction UserInterfaceCclFunctions[NumUserInterfaceCclFunctions];

void UserInterfaceCclRegister();

#endif
