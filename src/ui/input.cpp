#include "ui/input.h"

#include "game/game.h"
#include "tarvenoth/script.h"
#include "video/video.h"

void InputMouseButtonPress(const EventCallback *callbacks, unsigned, unsigned button)
{
	if (callbacks && callbacks->ButtonPressed) {
		callbacks->ButtonPressed(button);
	}
}

void InputMouseButtonRelease(const EventCallback *callbacks, unsigned, unsigned button)
{
	if (callbacks && callbacks->ButtonReleased) {
		callbacks->ButtonReleased(button);
	}
}

void InputMouseMove(const EventCallback *callbacks, unsigned, int x, int y)
{
	if (callbacks && callbacks->MouseMoved) {
		callbacks->MouseMoved(x, y);
	}
}

void InputMouseExit(const EventCallback *callbacks, unsigned)
{
	if (callbacks && callbacks->MouseExit) {
		callbacks->MouseExit();
	}
}

void InputMouseEnter(const EventCallback *callbacks, unsigned)
{
	if (callbacks && callbacks->MouseEnter) {
		callbacks->MouseEnter();
	}
}

void InputMouseTimeout(const EventCallback *, unsigned)
{
}

void InputKeyButtonPress(const EventCallback *callbacks, unsigned, unsigned key, unsigned keychar)
{
	if (callbacks && callbacks->KeyPressed) {
		callbacks->KeyPressed(key, keychar);
	}
}

void InputKeyButtonRelease(const EventCallback *callbacks, unsigned, unsigned key, unsigned keychar)
{
	if (callbacks && callbacks->KeyReleased) {
		callbacks->KeyReleased(key, keychar);
	}
}

void InputKeyTimeout(const EventCallback *, unsigned)
{
}

void TogglePause()
{
	GamePaused = !GamePaused;
}

void CallExitConfirmMenu()
{
	if (!Lua) {
		return;
	}
	lua_getglobal(Lua, "RunExitConfirmMenu");
	if (lua_isfunction(Lua, -1)) {
		LuaCall(0, 1, false);
	} else {
		lua_pop(Lua, 1);
	}
}

