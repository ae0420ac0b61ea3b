#ifndef UI_GCN_EXT_H
#define UI_GCN_EXT_H

// The program's layer over the widget library (guichan 0.8): what the menus need of it
// beyond the library as published.
//
// - A hot key on every widget, set by key value or by key name, and the dispatch of keys
//   that the focused widget leaves alone to the first widget with that hot key.
// - Dirty drawing: the GUI is drawn only in frames in which something it shows may have
//   changed. The tree is drawn whole or not at all, so one flag for the whole GUI stands for
//   the flags of its widgets: whatever may change a widget marks the GUI dirty.
// - Re-queuing the last key press for key repeat in the menus.
// - Watching widgets die, so that side tables and the Lua values that a widget keeps alive
//   are let go with it.

#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include <guichan/color.hpp>
#include <guichan/deathlistener.hpp>
#include <guichan/focushandler.hpp>
#include <guichan/gui.hpp>
#include <guichan/keyinput.hpp>
#include <guichan/sdl/sdlinput.hpp>
#include <guichan/widget.hpp>

struct lua_State;

namespace gcn {
class Button;
// The widget library's key value of a key name of the engine's key-name table (compared
// without regard to case); 0 for a name not in the table. Special keys get the library's
// values (escape 1016), other keys keep their code (letters in lower case).
int hotKeyFromName(const std::string &name);
} // namespace gcn

// A code point as UTF-8 (one to three bytes); the empty text above 0xFFFF or below 0.
std::string KeyToUtf8(int value);

// --- hot keys ---

// Stores the widget's hot key: 0 none, 0..127 in lower case, other values as they are.
void SetWidgetHotKey(gcn::Widget *widget, int key);
// The hot key of that key name; null leaves the hot key as it is. A name that names no key
// leaves the widget without a hot key and throws the library's exception "Could not parse
// hot key".
void SetWidgetHotKey(gcn::Widget *widget, const char *name);
int WidgetHotKey(const gcn::Widget *widget);

// A hot key's press shows a button pressed; its release fires the button's action.
void ButtonHotKeyPress(gcn::Button *button);
void ButtonHotKeyRelease(gcn::Button *button);

// The colour of a widget when disabled (the library keeps none; the scripts may set it).
void SetWidgetDisabledColor(gcn::Widget *widget, const gcn::Color &color);
const gcn::Color &WidgetDisabledColor(const gcn::Widget *widget);

// --- dirty drawing ---

// Something the GUI shows may have changed: the next frame draws the GUI.
void MarkGuiDirty();
bool IsGuiDirty();

// --- dying widgets ---

// Calls the cleanup with the widget when it is deleted; the cleanups of one widget run in
// the order they were added. Each key holds one cleanup per widget.
void OnWidgetDeath(gcn::Widget *widget, const void *key, void (*cleanup)(gcn::Widget *));

// --- Lua objects kept alive by the engine ---
//
// A Lua-owned object (made by a script with new_local or by calling its class) is deleted
// when Lua collects it. While the engine points at such an object (a container at its
// child, a widget at its listener, the GUI at its top widget, the menu stack at a dialog)
// the object is kept: the owner holds it in a slot of its own until the slot is released or
// the owner is let go. Objects that Lua has never seen are not kept (nothing collects them).

// Keeps the bound object at the address, if Lua holds one, under (owner, slot); type is the
// class it was registered under or any class it derives from ("Widget" for widgets). The
// object a slot kept before is let go.
void KeepBoundObject(const void *owner, const void *slot, const void *object, const char *type);
void KeepWidget(const void *owner, const void *slot, gcn::Widget *widget);
void ReleaseBoundObject(const void *owner, const void *slot);
void ReleaseBoundObjects(const void *owner);
// Releases everything the widget keeps when it is deleted.
void ReleaseOnDeath(gcn::Widget *owner);

// Pushes the Lua value of a bound object, or nothing (false) when Lua holds none. The binding
// keeps one value per object in its class's table of values, shared along the class's bases,
// so type may be any class the object's class derives from.
bool PushBoundObject(lua_State *l, const void *object, const char *type);
// Whether Lua owns the object (its collector deletes it).
bool IsLuaOwned(lua_State *l, const void *object);
// Pushes the peer table of the userdata at the index (where its Lua fields live), made when
// make is set; false (nothing pushed) when it has none.
bool PushPeer(lua_State *l, int index, bool make);

// --- the GUI objects ---

// The focus handler of the GUI: its focus list (widgets in the order they joined the GUI's
// tree) is the order in which hot keys are looked up. A focus change marks the GUI dirty.
class EngineFocusHandler : public gcn::FocusHandler
{
public:
	const std::vector<gcn::Widget *> &focusList() const { return mWidgets; }
	void remove(gcn::Widget *widget) override;

protected:
	void distributeFocusLostEvent(const gcn::Event &focusEvent) override;
	void distributeFocusGainedEvent(const gcn::Event &focusEvent) override;
};

// The SDL input adapter. Besides the library's conversion it remembers the last key press
// for the menus' key repeat, gives a key press that carries no character (no Unicode value)
// the value of its key code, and gives a key release the value of the press of the same
// key, so that a release matches the hot key its press matched.
class EngineSDLInput : public gcn::SDLInput
{
public:
	void pushInput(SDL_Event event) override;
	// While a key is held: queues its press once more, as if it had been pressed again.
	void repeatLastKey();
	bool isKeyHeld() const { return keyHeld; }
	// The library's key value of an SDL key pressed without modifiers and without a
	// character: special keys get the library's values, other keys keep their code.
	static int KeyValueOfSym(int sym);

private:
	gcn::KeyInput lastKey;
	bool keyHeld = false;
	std::map<int, int> pressedValues; // SDL key code -> value of its last press
};

// The GUI: hot keys, dirty drawing, and no end of the program when there is no top widget
// between two menus (nothing is drawn and input is dropped then).
class EngineGui : public gcn::Gui
{
public:
	EngineGui();
	~EngineGui() override;

	void setTop(gcn::Widget *top) override;
	void logic() override;
	// Skipped when dirty drawing is on and nothing changed since the last drawing.
	void draw() override;
	// Draws a tree as if it were the top widget (the menus under a dialog), without
	// touching the top widget, the focus or the dirty flag.
	void drawTree(gcn::Widget *widget);

	void setUseDirtyDrawing(bool on) { useDirtyDrawing = on; }
	bool getUseDirtyDrawing() const { return useDirtyDrawing; }
	EngineFocusHandler *getFocusHandler() const;

protected:
	void handleKeyInput() override;
	void distributeMouseEvent(gcn::Widget *source, int type, int button, int x, int y,
	                          bool force = false, bool toSourceOnly = false) override;
	void distributeKeyEvent(gcn::KeyEvent &keyEvent) override;

private:
	// A top widget that is deleted leaves the GUI without a top widget.
	static void topDied(gcn::Widget *widget);
	// Offers a key that no focused widget took to the first widget with that hot key.
	void dispatchHotKey(const gcn::KeyInput &input);

	bool useDirtyDrawing = false;
};

#endif
