#include "ui/widgets.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <guichan/actionevent.hpp>
#include <guichan/cliprectangle.hpp>
#include <guichan/exception.hpp>
#include <guichan/graphics.hpp>

#include "editor/editor.h"
#include "game/game.h"
#include "network/netconnect.h"
#include "network/network.h"
#include "tarvenoth/script.h"
#include "ui/gcn_ext.h"
#include "ui/gcn_graphics.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "video/cursor.h"

EngineGui *Gui = nullptr;
EngineSDLInput *GuiInput = nullptr;
EventCallback GuichanCallbacks;
std::deque<MenuScreen *> MenuStack;
std::list<gcn::Container *> Containers;

// The event table that the first stacked menu replaced; it comes back when the last
// stacked menu leaves.
static EventCallback *StackedCallbacks = nullptr;

// ---------------------------------------------------------------------------------------
// Objects in use

namespace {

// While the engine is inside a call that reaches a Lua-owned object (a listener running its
// function, the widget that fired, a menu running its logic), the script may drop the last
// reference to it: the object is kept until the call has returned.
class KeptDuringCall
{
public:
	KeptDuringCall(const void *object, const char *type) : object(object)
	{
		if (object && Depth()[object]++ == 0) {
			KeepBoundObject(&Depth(), object, object, type);
		}
	}
	~KeptDuringCall()
	{
		if (object && --Depth()[object] == 0) {
			Depth().erase(object);
			ReleaseBoundObject(&Depth(), object);
		}
	}
	KeptDuringCall(const KeptDuringCall &) = delete;
	KeptDuringCall &operator=(const KeptDuringCall &) = delete;

private:
	static std::map<const void *, int> &Depth()
	{
		static auto *depth = new std::map<const void *, int>;
		return *depth;
	}
	const void *object;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Action listeners

LuaActionListener::LuaActionListener(lua_State *l, int index) :
	lua(l), callback(std::make_unique<LuaCallback>(l, index))
{
}

// The key of a Lua-owned listener's function in the peer of its userdata.
static const char ListenerFunctionKey = 0;

void LuaActionListener::handOverToLua(int index)
{
	if (!callback) {
		return;
	}
	index = index < 0 ? lua_gettop(lua) + index + 1 : index;
	PushPeer(lua, index, true);
	lua_pushlightuserdata(lua, const_cast<char *>(&ListenerFunctionKey));
	callback->pushFunction();
	lua_rawset(lua, -3);
	lua_pop(lua, 1);
	callback.reset();
}

void LuaActionListener::action(const gcn::ActionEvent &actionEvent)
{
	// The library goes on with the widget's other listeners after this one.
	KeptDuringCall source(actionEvent.getSource(), "Widget");
	action(actionEvent.getId());
}

void LuaActionListener::action(const std::string &eventId)
{
	KeptDuringCall self(this, "LuaActionListener");
	if (callback) {
		callback->pushPreamble();
		callback->pushString(eventId);
		callback->run();
	} else if (PushBoundObject(lua, this, "LuaActionListener")) {
		// Lua owns the listener: its function is in the peer of its value.
		bool found = false;
		if (PushPeer(lua, -1, false)) {
			lua_pushlightuserdata(lua, const_cast<char *>(&ListenerFunctionKey));
			lua_rawget(lua, -2);
			found = lua_isfunction(lua, -1);
			lua_remove(lua, -2);
			if (!found) {
				lua_pop(lua, 1);
			}
		}
		if (found) {
			LuaCallback call(lua, -1);
			lua_pop(lua, 2);
			call.pushPreamble();
			call.pushString(eventId);
			call.run();
		} else {
			lua_pop(lua, 1);
		}
	}
	// A script may change any widget, or draw over the screen in a loop of its own.
	MarkGuiDirty();
}

// ---------------------------------------------------------------------------------------
// Menu screens

namespace {

std::vector<MenuScreen *> &LiveMenus()
{
	static auto *menus = new std::vector<MenuScreen *>;
	return *menus;
}

// A widget that a menu would go back to is gone: the menu goes back to nothing.
void ForgetOldTop(gcn::Widget *widget)
{
	for (MenuScreen *menu : LiveMenus()) {
		if (menu->oldTop == widget) {
			menu->oldTop = nullptr;
		}
	}
}

void SetOldTop(MenuScreen *menu, gcn::Widget *top)
{
	menu->oldTop = top;
	OnWidgetDeath(top, &LiveMenus(), ForgetOldTop);
	// The menu returns to that widget: Lua must not collect it while the menu lives.
	KeepWidget(menu, &menu->oldTop, top);
}

} // namespace

MenuScreen::MenuScreen()
{
	setDimension(gcn::Rectangle(0, 0, Video.Width, Video.Height));
	setOpaque(false);
	LiveMenus().push_back(this);
	ReleaseOnDeath(this);
	if (Gui) {
		SetOldTop(this, Gui->getTop());
		Gui->setTop(this);
	}
}

MenuScreen::~MenuScreen()
{
	LiveMenus().erase(std::remove(LiveMenus().begin(), LiveMenus().end(), this), LiveMenus().end());
	MenuStack.erase(std::remove(MenuStack.begin(), MenuStack.end(), this), MenuStack.end());
	if (Gui && Gui->getTop() == this) {
		Gui->setTop(oldTop);
	}
}

int MenuScreen::run(bool loop)
{
	exitCode = 0;
	runLoop = loop;
	// A menu run again after it stopped must be what the screen shows.
	if (Gui && Gui->getTop() != this) {
		SetOldTop(this, Gui->getTop());
		Gui->setTop(this);
	}

	CursorState = CursorStatePoint;
	GameCursor = UI.PointCursor.Cursor;
	CursorOn = CursorOnUnknown;

	if (loop) {
		EventCallback *previous = GetCallbacks();
		SetCallbacks(&GuichanCallbacks);
		while (runLoop) {
			UpdateDisplay();
			PresentFrame();
			WaitForNextFrame();
		}
		SetCallbacks(previous);
		if (Gui) {
			Gui->setTop(oldTop);
		}
		return exitCode;
	}

	if (std::find(MenuStack.begin(), MenuStack.end(), this) == MenuStack.end()) {
		if (MenuStack.empty()) {
			StackedCallbacks = GetCallbacks();
		}
		MenuStack.push_back(this);
		KeepWidget(&MenuStack, this, this);
	}
	SetCallbacks(&GuichanCallbacks);
	// The handlers that would clear these no longer receive the events: the map under the
	// dialog must not go on scrolling.
	KeyScrollBits = 0;
	MouseScrollBits = 0;
	return exitCode;
}

void MenuScreen::stop(int result, bool stopAll)
{
	if (runLoop) {
		runLoop = false;
		exitCode = result;
		return;
	}
	runLoop = false;
	exitCode = result;

	auto it = std::find(MenuStack.begin(), MenuStack.end(), this);
	if (MenuStack.empty() || (it == MenuStack.end() && !stopAll)) {
		// Not stacked (stopped before): nothing to take off the stack.
		return;
	}
	std::vector<MenuScreen *> leaving;
	gcn::Widget *under;
	if (stopAll) {
		under = MenuStack.front()->oldTop;
		leaving.assign(MenuStack.begin(), MenuStack.end());
		MenuStack.clear();
	} else {
		// This menu and any pushed after it.
		under = oldTop;
		leaving.assign(it, MenuStack.end());
		MenuStack.erase(it, MenuStack.end());
	}
	for (MenuScreen *menu : leaving) {
		menu->runLoop = false;
	}
	if (Gui) {
		Gui->setTop(under);
	}

	if (MenuStack.empty()) {
		SetCallbacks(StackedCallbacks ? StackedCallbacks : &GameCallbacks);
		StackedCallbacks = nullptr;
		GamePaused = false;
		UI.StatusLine.Clear();
		if (GameRunning) {
			UIHandleMouseMove(CursorX, CursorY);
		}
	}
	// Last: releasing may let Lua collect this very menu.
	for (MenuScreen *menu : leaving) {
		ReleaseBoundObject(&MenuStack, menu);
	}
}

void MenuScreen::addLogicCallback(LuaActionListener *listener)
{
	logicCallback = listener;
	KeepBoundObject(this, &logicCallback, listener, "LuaActionListener");
}

void MenuScreen::draw(gcn::Graphics *graphics)
{
	if (drawMenusUnder && Gui && oldTop) {
		// The screens under a dialog are drawn whole with it, lowest first, so that a
		// translucent dialog always lies over a fresh picture of them.
		const gcn::ClipRectangle own = graphics->getCurrentClipArea();
		graphics->popClipArea();
		Gui->drawTree(oldTop);
		graphics->pushClipArea(own);
	}
	gcn::Container::draw(graphics);
}

void MenuScreen::logic()
{
	KeptDuringCall self(static_cast<gcn::Widget *>(this), "Widget");
	if (NetworkSetupMode == 2) {
		NetworkProcessClientRequest();
	}
	if (NetworkSetupMode == 1) {
		NetworkProcessServerRequest();
	}
	if (logicCallback) {
		logicCallback->action("");
	}
	gcn::Container::logic();
}

// ---------------------------------------------------------------------------------------
// The menus' event table

static void MenuModeButtonPressed(unsigned)
{
}

static void MenuModeButtonReleased(unsigned)
{
}

static void MenuModeMouseMoved(int x, int y)
{
	HandleCursorMove(x, y);
}

static void MenuModeKeyPressed(unsigned key, unsigned keychar)
{
	HandleKeyModifiersDown(key, keychar);
}

static void MenuModeKeyReleased(unsigned key, unsigned keychar)
{
	HandleKeyModifiersUp(key, keychar);
}

static void MenuModeKeyRepeated(unsigned key, unsigned keychar)
{
	if (GuiInput) {
		GuiInput->repeatLastKey();
	}
	HandleKeyModifiersDown(key, keychar);
}

// ---------------------------------------------------------------------------------------
// The containers of running games

// The top widget each game's container replaced, by container.
static std::list<gcn::Widget *> GameContainerTops;

void EnterGameContainer()
{
	gcn::Container *container = new gcn::Container;
	container->setDimension(gcn::Rectangle(0, 0, Video.Width, Video.Height));
	container->setOpaque(false);
	gcn::Widget *top = Gui ? Gui->getTop() : nullptr;
	// The menu under the game comes back after it: Lua must not collect it meanwhile.
	KeepWidget(container, &GameContainerTops, top);
	OnWidgetDeath(top, &GameContainerTops, [](gcn::Widget *gone) {
		std::replace(GameContainerTops.begin(), GameContainerTops.end(), gone, static_cast<gcn::Widget *>(nullptr));
	});
	Containers.push_back(container);
	GameContainerTops.push_back(top);
	if (Gui) {
		Gui->setTop(container);
	}
}

void LeaveGameContainer()
{
	if (Containers.empty()) {
		return;
	}
	gcn::Container *container = Containers.back();
	gcn::Widget *top = GameContainerTops.back();
	Containers.pop_back();
	GameContainerTops.pop_back();
	if (Gui) {
		Gui->setTop(top);
	}
	ReleaseBoundObjects(container);
	delete container;
}

// ---------------------------------------------------------------------------------------
// Set-up, input and drawing

void InitGuichan()
{
	gcn::Graphics *graphics;
	if (UseOpenGL) {
		graphics = new MyOpenGLGraphics;
	} else {
		EngineSDLGraphics *sdl = new EngineSDLGraphics;
		sdl->setTarget(ScreenSurface);
		graphics = sdl;
	}
	GuiInput = new EngineSDLInput;
	Gui = new EngineGui;
	Gui->setGraphics(graphics);
	Gui->setInput(GuiInput);
	Gui->setTop(nullptr);
	Gui->setUseDirtyDrawing(!UseOpenGL);

	GuichanCallbacks.ButtonPressed = MenuModeButtonPressed;
	GuichanCallbacks.ButtonReleased = MenuModeButtonReleased;
	GuichanCallbacks.MouseMoved = MenuModeMouseMoved;
	GuichanCallbacks.MouseExit = HandleMouseExit;
	GuichanCallbacks.MouseEnter = HandleMouseEnter;
	GuichanCallbacks.KeyPressed = MenuModeKeyPressed;
	GuichanCallbacks.KeyReleased = MenuModeKeyReleased;
	GuichanCallbacks.KeyRepeated = MenuModeKeyRepeated;
	GuichanCallbacks.NetworkEvent = ReceiveNetworkPacket;
}

void HandleGuichanInput(const SDL_Event *event)
{
	if (event) {
		if (GuiInput) {
			try {
				GuiInput->pushInput(*event);
			} catch (const gcn::Exception &) {
				// An event the adapter refuses is dropped.
			}
		}
		return;
	}
	if (!Gui) {
		return;
	}
	try {
		Gui->logic();
	} catch (const gcn::Exception &e) {
		// A widget refused what it was given; the menus go on.
		fprintf(stderr, "%s\n", e.getMessage().c_str());
	}
}

void DrawGuichanWidgets()
{
	if (!Gui) {
		return;
	}
	Gui->setUseDirtyDrawing(!UseOpenGL && !GameRunning && Editor.Running == EditorNotRunning &&
	                        !PatchEditorRunning);
	if (!UseOpenGL) {
		EngineSDLGraphics *graphics = dynamic_cast<EngineSDLGraphics *>(Gui->getGraphics());
		if (!graphics || !ScreenSurface) {
			return;
		}
		// The screen surface changes with the video mode.
		graphics->setTarget(ScreenSurface);
	}
	try {
		Gui->draw();
	} catch (const gcn::Exception &e) {
		fprintf(stderr, "%s\n", e.getMessage().c_str());
	}
}
