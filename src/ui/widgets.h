#ifndef UI_WIDGETS_H
#define UI_WIDGETS_H

// The one GUI of the program and the menu screens built on it.
//
// InitGuichan makes the GUI with its graphics adapter (software or OpenGL) and its SDL input
// adapter. Every event of the frame wait goes to the GUI's input, once per frame its logic
// runs (delivering the input to the widgets, whose actions call Lua) and once per frame
// UpdateDisplay draws it.
//
// A menu screen is a full-screen container that is one menu. It either runs a frame loop of
// its own (the main menus and their sub-menus: run(true)), or is pushed on MenuStack and
// floats over the loop that is running (dialogs over a game or an editor: run(false)).
// Everything a menu button starts (a sub-menu, a game, an editor) runs nested inside the
// loop of the menu that was showing.

#include <deque>
#include <list>
#include <memory>
#include <string>

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/container.hpp>

#include "tarvenoth/luacallback.h"
#include "video/video.h"

union SDL_Event;
struct lua_State;
class EngineGui;
class EngineSDLInput;

// A widget action that calls a Lua function with the widget's action event id.
class LuaActionListener : public gcn::ActionListener
{
public:
	// Keeps the function at the stack index; anything else is a Lua error.
	LuaActionListener(lua_State *l, int index);
	void action(const gcn::ActionEvent &actionEvent) override;
	// Calls the function with the text (the sound layer and the menus call it with "").
	// An error is reported by the callback and otherwise ignored.
	void action(const std::string &eventId);
	// Lua owns the listener from now on, as the userdata at the index. The function moves
	// into that userdata's peer table: it lives as long as the listener's Lua value, so that
	// a function that names the widget it listens to does not keep that widget forever.
	void handOverToLua(int index);

private:
	lua_State *lua;
	std::unique_ptr<LuaCallback> callback; // null once the function lives in the peer
};

class MenuScreen : public gcn::Container
{
public:
	// The new menu covers the screen, draws no background of its own and becomes the GUI's
	// top widget at once.
	MenuScreen();
	~MenuScreen() override;

	// With loop: runs frames until stop and returns the result given to stop. Without: pushes
	// the menu on MenuStack over the loop that runs and returns 0 at once.
	int run(bool loop = true);
	// Ends the menu with the result. A stacked menu leaves MenuStack (with stopAll every
	// stacked menu does) and the screen under it comes back; when the stack empties, the event
	// table that the first stacked menu replaced comes back and the game goes on.
	void stop(int result = 0, bool stopAll = false);
	// Called with "" once per frame while this menu runs its logic; null removes it.
	void addLogicCallback(LuaActionListener *listener);
	void setDrawMenusUnder(bool drawUnder) { drawMenusUnder = drawUnder; }
	bool getDrawMenusUnder() const { return drawMenusUnder; }

	void draw(gcn::Graphics *graphics) override;
	void logic() override;

	bool runLoop = true;              // the loop of run goes on while set
	int exitCode = 0;                 // what run returns
	gcn::Widget *oldTop = nullptr;    // the top widget when this menu was made, or null
	LuaActionListener *logicCallback = nullptr; // not owned
	bool drawMenusUnder = false;      // draw the screen of oldTop under this menu
};

extern EngineGui *Gui;          // null until InitGuichan
extern EngineSDLInput *GuiInput; // null until InitGuichan
extern EventCallback GuichanCallbacks;
// The stacked menus, innermost last; not owned.
extern std::deque<MenuScreen *> MenuStack;

// One full-screen, transparent container per running game, innermost last: the top widget of
// the GUI while the game runs (dialogs over the game go on MenuStack above it). Owned by the
// list while the game runs.
extern std::list<gcn::Container *> Containers;
// The game's container becomes the top widget; the widget that was the top comes back when
// the game leaves, and the container is deleted.
void EnterGameContainer();
void LeaveGameContainer();

// Makes the GUI and fills GuichanCallbacks (installs no table).
void InitGuichan();
// Hands an event to the widget library, or with null runs its logic once.
void HandleGuichanInput(const SDL_Event *event);
// Draws the GUI: in software mode outside games and editors only when something changed.
void DrawGuichanWidgets();

#endif
