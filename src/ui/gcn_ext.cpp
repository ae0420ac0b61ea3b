#include "ui/gcn_ext.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <guichan/event.hpp>
#include <guichan/exception.hpp>
#include <guichan/graphics.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/rectangle.hpp>
#include <guichan/widgets/button.hpp>

#include "tarvenoth/script.h"
#include "video/font.h"
#include "video/keys.h"

// ---------------------------------------------------------------------------------------
// Keys

std::string KeyToUtf8(int v)
{
	std::string s;
	if (v < 0) {
		return s;
	}
	if (v < 0x80) {
		s += char(v);
	} else if (v < 0x800) {
		s += char(0xC0 | ((v >> 6) & 0x1F));
		s += char(0x80 | (v & 0x3F));
	} else if (v <= 0xFFFF) {
		s += char(0xE0 | ((v >> 12) & 0x0F));
		s += char(0x80 | ((v >> 6) & 0x3F));
		s += char(0x80 | (v & 0x3F));
	}
	return s;
}

namespace {

// The library keeps its key conversion to itself; an adapter of our own asks it.
class KeyConverter : public gcn::SDLInput
{
public:
	int convert(int sym)
	{
		SDL_Event event{};
		event.type = SDL_KEYDOWN;
		event.key.state = SDL_PRESSED;
		event.key.keysym.sym = SDLKey(sym);
		event.key.keysym.mod = KMOD_NONE;
		event.key.keysym.unicode = 0;
		return convertSDLEventToGuichanKeyValue(event);
	}
};

} // namespace

int EngineSDLInput::KeyValueOfSym(int sym)
{
	static KeyConverter *converter = new KeyConverter;
	const int value = converter->convert(sym);
	return value == -1 ? sym : value;
}

int gcn::keyValueOfSym(int sym)
{
	return sym <= 0 ? 0 : EngineSDLInput::KeyValueOfSym(sym);
}

int gcn::hotKeyFromName(const std::string &name)
{
	const int code = KeyCodeFromName(name);
	return code == 0 ? 0 : EngineSDLInput::KeyValueOfSym(code);
}

void EngineSDLInput::pushInput(SDL_Event event)
{
	const size_t before = mKeyInputQueue.size();
	gcn::SDLInput::pushInput(event);
	if (mKeyInputQueue.size() == before || (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)) {
		return;
	}
	gcn::KeyInput &input = mKeyInputQueue.back();
	const int sym = event.key.keysym.sym;
	if (event.type == SDL_KEYDOWN) {
		if (input.getKey().getValue() == 0 && event.key.keysym.unicode == 0) {
			input.setKey(gcn::Key(KeyValueOfSym(sym)));
		}
		pressedValues[sym] = input.getKey().getValue();
		lastKey = input;
		keyHeld = true;
	} else {
		auto it = pressedValues.find(sym);
		if (it != pressedValues.end()) {
			input.setKey(gcn::Key(it->second));
			pressedValues.erase(it);
		}
		keyHeld = false;
	}
}

void EngineSDLInput::repeatLastKey()
{
	if (keyHeld) {
		mKeyInputQueue.push(lastKey);
	}
}

// ---------------------------------------------------------------------------------------
// Dying widgets

namespace {

struct DeathWatch : gcn::DeathListener
{
	std::unordered_map<gcn::Widget *, std::vector<std::pair<const void *, void (*)(gcn::Widget *)>>> cleanups;

	void death(const gcn::Event &event) override
	{
		auto it = cleanups.find(event.getSource());
		if (it == cleanups.end()) {
			return;
		}
		const auto list = std::move(it->second);
		cleanups.erase(it);
		for (const auto &entry : list) {
			entry.second(event.getSource());
		}
	}
};

// Never destroyed: widgets may outlive every static object of the program.
DeathWatch &Watch()
{
	static DeathWatch *watch = new DeathWatch;
	return *watch;
}

} // namespace

void OnWidgetDeath(gcn::Widget *widget, const void *key, void (*cleanup)(gcn::Widget *))
{
	if (!widget) {
		return;
	}
	DeathWatch &watch = Watch();
	auto it = watch.cleanups.find(widget);
	if (it == watch.cleanups.end()) {
		widget->addDeathListener(&watch);
		it = watch.cleanups.emplace(widget, decltype(it->second)()).first;
	}
	for (const auto &entry : it->second) {
		if (entry.first == key) {
			return;
		}
	}
	it->second.emplace_back(key, cleanup);
}

// ---------------------------------------------------------------------------------------
// Hot keys and disabled colours

namespace {

std::unordered_map<const gcn::Widget *, int> &HotKeys()
{
	static auto *keys = new std::unordered_map<const gcn::Widget *, int>;
	return *keys;
}

std::unordered_map<const gcn::Widget *, gcn::Color> &DisabledColors()
{
	static auto *colors = new std::unordered_map<const gcn::Widget *, gcn::Color>;
	return *colors;
}

void ForgetHotKey(gcn::Widget *widget)
{
	HotKeys().erase(widget);
}

void ForgetDisabledColor(gcn::Widget *widget)
{
	DisabledColors().erase(widget);
}

// The button's own state is the library's; these reach it.
struct ButtonAccess : gcn::Button
{
	static bool gcn::Button::*KeyPressed() { return &ButtonAccess::mKeyPressed; }
	static void (gcn::Widget::*DistributeAction())() { return &ButtonAccess::distributeActionEvent; }
};

} // namespace

void SetWidgetHotKey(gcn::Widget *widget, int key)
{
	if (!widget) {
		return;
	}
	if (key >= 'A' && key <= 'Z') {
		key += 'a' - 'A';
	}
	if (key == 0) {
		HotKeys().erase(widget);
		return;
	}
	HotKeys()[widget] = key;
	OnWidgetDeath(widget, &HotKeys(), ForgetHotKey);
}

void SetWidgetHotKey(gcn::Widget *widget, const char *name)
{
	if (!name) {
		return;
	}
	const int key = gcn::hotKeyFromName(name);
	SetWidgetHotKey(widget, key);
	if (key == 0) {
		throw gcn::Exception("Could not parse hot key");
	}
}

int WidgetHotKey(const gcn::Widget *widget)
{
	auto it = HotKeys().find(widget);
	return it == HotKeys().end() ? 0 : it->second;
}

void ButtonHotKeyPress(gcn::Button *button)
{
	button->*ButtonAccess::KeyPressed() = true;
	MarkGuiDirty();
}

void ButtonHotKeyRelease(gcn::Button *button)
{
	if (!(button->*ButtonAccess::KeyPressed())) {
		return;
	}
	button->*ButtonAccess::KeyPressed() = false;
	MarkGuiDirty();
	(button->*ButtonAccess::DistributeAction())();
}

void SetWidgetDisabledColor(gcn::Widget *widget, const gcn::Color &color)
{
	if (!widget) {
		return;
	}
	DisabledColors()[widget] = color;
	OnWidgetDeath(widget, &DisabledColors(), ForgetDisabledColor);
}

const gcn::Color &WidgetDisabledColor(const gcn::Widget *widget)
{
	static const gcn::Color grey(128, 128, 128);
	auto it = DisabledColors().find(widget);
	return it == DisabledColors().end() ? grey : it->second;
}

// ---------------------------------------------------------------------------------------
// Dirty drawing

static bool GuiDirty = true;

void MarkGuiDirty()
{
	GuiDirty = true;
}

bool IsGuiDirty()
{
	return GuiDirty;
}

// ---------------------------------------------------------------------------------------
// Lua objects kept by the engine
//
// An owner that Lua owns itself keeps its slots in its own userdata's peer table: they live
// exactly as long as the owner's Lua value does, so that a cycle through the scripts (a menu
// whose button's function names the menu) is collected with it. Every other owner keeps them
// in the registry table below, which maps the owner (a light userdata of its address) to a
// table of its slots (light userdata) and the objects they keep. Both live in the
// interpreter, so that closing it lets go of everything; a later interpreter finds no owner.

static const char *const KeptObjectsKey = "tarvenoth.kept_objects";

bool PushBoundObject(lua_State *l, const void *object, const char *type)
{
	luaL_getmetatable(l, type);
	if (!lua_istable(l, -1)) {
		lua_pop(l, 1);
		return false;
	}
	lua_pushstring(l, "tolua_ubox");
	lua_rawget(l, -2);
	if (!lua_istable(l, -1)) {
		lua_pop(l, 2);
		return false;
	}
	lua_pushlightuserdata(l, const_cast<void *>(object));
	lua_rawget(l, -2);
	lua_remove(l, -2);
	lua_remove(l, -2);
	if (!lua_isuserdata(l, -1)) {
		lua_pop(l, 1);
		return false;
	}
	return true;
}

bool IsLuaOwned(lua_State *l, const void *object)
{
	lua_pushstring(l, "tolua_gc");
	lua_rawget(l, LUA_REGISTRYINDEX);
	bool owned = false;
	if (lua_istable(l, -1)) {
		lua_pushlightuserdata(l, const_cast<void *>(object));
		lua_rawget(l, -2);
		owned = !lua_isnil(l, -1);
		lua_pop(l, 1);
	}
	lua_pop(l, 1);
	return owned;
}

bool PushPeer(lua_State *l, int index, bool make)
{
	index = index < 0 ? lua_gettop(l) + index + 1 : index;
	lua_getfenv(l, index);
	// A userdata without a peer has the registry as its environment.
	if (lua_istable(l, -1) && !lua_rawequal(l, -1, LUA_REGISTRYINDEX)) {
		return true;
	}
	lua_pop(l, 1);
	if (!make) {
		return false;
	}
	lua_newtable(l);
	lua_pushvalue(l, -1);
	lua_setfenv(l, index);
	return true;
}

namespace {

// Pushes the peer of the owner's Lua value when Lua owns the owner and holds its value.
bool PushOwnerPeer(lua_State *l, const void *owner, bool make)
{
	if (!IsLuaOwned(l, owner) || !PushBoundObject(l, owner, "Widget")) {
		return false;
	}
	const bool found = PushPeer(l, -1, make);
	lua_remove(l, found ? -2 : -1);
	return found;
}

// Replaces the table on top of the stack by its table under the light key, made when make is
// set; false (and the table popped) when there is none.
bool DescendToTable(lua_State *l, const void *key, bool make)
{
	lua_pushlightuserdata(l, const_cast<void *>(key));
	lua_rawget(l, -2);
	if (!lua_istable(l, -1)) {
		lua_pop(l, 1);
		if (!make) {
			lua_pop(l, 1);
			return false;
		}
		lua_newtable(l);
		lua_pushlightuserdata(l, const_cast<void *>(key));
		lua_pushvalue(l, -2);
		lua_rawset(l, -4);
	}
	lua_remove(l, -2);
	return true;
}

// Pushes the owner's slot table (in the peer of a Lua-owned owner, else in the registry);
// false (nothing pushed) when there is none and make is not set.
bool PushOwnerTable(lua_State *l, const void *owner, bool make)
{
	if (PushOwnerPeer(l, owner, make)) {
		return DescendToTable(l, KeptObjectsKey, make);
	}
	lua_getfield(l, LUA_REGISTRYINDEX, KeptObjectsKey);
	if (!lua_istable(l, -1)) {
		lua_pop(l, 1);
		if (!make) {
			return false;
		}
		lua_newtable(l);
		lua_pushvalue(l, -1);
		lua_setfield(l, LUA_REGISTRYINDEX, KeptObjectsKey);
	}
	return DescendToTable(l, owner, make);
}

void ClearSlot(lua_State *l, const void *slot)
{
	lua_pushlightuserdata(l, const_cast<void *>(slot));
	lua_pushnil(l);
	lua_rawset(l, -3);
}

void SetSlot(const void *owner, const void *slot, bool keep, const void *object, const char *type)
{
	lua_State *l = Lua;
	if (!l || !owner) {
		return;
	}
	const int top = lua_gettop(l);
	// A slot is in one of the two places; whichever holds it lets go first.
	lua_getfield(l, LUA_REGISTRYINDEX, KeptObjectsKey);
	if (lua_istable(l, -1)) {
		lua_pushlightuserdata(l, const_cast<void *>(owner));
		lua_rawget(l, -2);
		if (lua_istable(l, -1)) {
			ClearSlot(l, slot);
		}
	}
	lua_settop(l, top);
	if (PushOwnerPeer(l, owner, false)) {
		lua_pushlightuserdata(l, const_cast<char *>(KeptObjectsKey));
		lua_rawget(l, -2);
		if (lua_istable(l, -1)) {
			ClearSlot(l, slot);
		}
	}
	lua_settop(l, top);
	if (keep && object && PushOwnerTable(l, owner, true)) {
		lua_pushlightuserdata(l, const_cast<void *>(slot));
		if (!PushBoundObject(l, object, type)) {
			lua_pushnil(l);
		}
		lua_rawset(l, -3);
	}
	lua_settop(l, top);
}

} // namespace

void KeepBoundObject(const void *owner, const void *slot, const void *object, const char *type)
{
	SetSlot(owner, slot, true, object, type);
}

void KeepWidget(const void *owner, const void *slot, gcn::Widget *widget)
{
	SetSlot(owner, slot, true, widget, "Widget");
}

void ReleaseBoundObject(const void *owner, const void *slot)
{
	SetSlot(owner, slot, false, nullptr, nullptr);
}

void ReleaseBoundObjects(const void *owner)
{
	lua_State *l = Lua;
	if (!l || !owner) {
		return;
	}
	const int top = lua_gettop(l);
	lua_getfield(l, LUA_REGISTRYINDEX, KeptObjectsKey);
	if (lua_istable(l, -1)) {
		lua_pushlightuserdata(l, const_cast<void *>(owner));
		lua_pushnil(l);
		lua_rawset(l, -3);
	}
	lua_settop(l, top);
	if (PushOwnerPeer(l, owner, false)) {
		lua_pushlightuserdata(l, const_cast<char *>(KeptObjectsKey));
		lua_pushnil(l);
		lua_rawset(l, -3);
	}
	lua_settop(l, top);
}

void ReleaseOnDeath(gcn::Widget *owner)
{
	OnWidgetDeath(owner, KeptObjectsKey, [](gcn::Widget *w) { ReleaseBoundObjects(w); });
}

// ---------------------------------------------------------------------------------------
// Focus

void EngineFocusHandler::remove(gcn::Widget *widget)
{
	gcn::FocusHandler::remove(widget);
	// A widget that goes while the mouse is on it, or while a button is held on it, must not
	// be reached through the handler's memory of it.
	if (mDraggedWidget == widget) {
		mDraggedWidget = nullptr;
	}
	if (mLastWidgetWithMouse == widget) {
		mLastWidgetWithMouse = nullptr;
	}
	if (mLastWidgetWithModalFocus == widget) {
		mLastWidgetWithModalFocus = nullptr;
	}
	if (mLastWidgetWithModalMouseInputFocus == widget) {
		mLastWidgetWithModalMouseInputFocus = nullptr;
	}
	if (mLastWidgetPressed == widget) {
		mLastWidgetPressed = nullptr;
	}
}

void EngineFocusHandler::distributeFocusLostEvent(const gcn::Event &focusEvent)
{
	MarkGuiDirty();
	gcn::FocusHandler::distributeFocusLostEvent(focusEvent);
}

void EngineFocusHandler::distributeFocusGainedEvent(const gcn::Event &focusEvent)
{
	MarkGuiDirty();
	gcn::FocusHandler::distributeFocusGainedEvent(focusEvent);
}

// ---------------------------------------------------------------------------------------
// The GUI

namespace {

std::vector<EngineGui *> &AllGuis()
{
	static auto *guis = new std::vector<EngineGui *>;
	return *guis;
}

} // namespace

EngineGui::EngineGui()
{
	delete mFocusHandler;
	mFocusHandler = new EngineFocusHandler;
	AllGuis().push_back(this);
}

EngineGui::~EngineGui()
{
	AllGuis().erase(std::remove(AllGuis().begin(), AllGuis().end(), this), AllGuis().end());
	ReleaseBoundObjects(this);
}

void EngineGui::topDied(gcn::Widget *widget)
{
	for (EngineGui *gui : AllGuis()) {
		if (gui->mTop == widget) {
			gui->mTop = nullptr;
		}
	}
}

EngineFocusHandler *EngineGui::getFocusHandler() const
{
	return static_cast<EngineFocusHandler *>(mFocusHandler);
}

void EngineGui::setTop(gcn::Widget *top)
{
	gcn::Gui::setTop(top);
	OnWidgetDeath(top, &AllGuis(), topDied);
	// The top widget is shown and given input every frame: Lua must not collect it meanwhile.
	KeepWidget(this, this, top);
	MarkGuiDirty();
}

void EngineGui::logic()
{
	if (!mTop) {
		// Between two menus: what arrives now belongs to no menu.
		if (mInput) {
			while (!mInput->isKeyQueueEmpty()) {
				mInput->dequeueKeyInput();
			}
			while (!mInput->isMouseQueueEmpty()) {
				mInput->dequeueMouseInput();
			}
		}
		return;
	}
	gcn::Gui::logic();
}

void EngineGui::draw()
{
	if (!mTop || !mGraphics) {
		return;
	}
	if (useDirtyDrawing && !GuiDirty) {
		return;
	}
	drawTree(mTop);
	GuiDirty = false;
}

void EngineGui::drawTree(gcn::Widget *widget)
{
	if (!widget || !mGraphics || !widget->isVisible()) {
		return;
	}
	mGraphics->_beginDraw();
	const int frame = int(widget->getFrameSize());
	if (frame > 0) {
		gcn::Rectangle r = widget->getDimension();
		r.x -= frame;
		r.y -= frame;
		r.width += 2 * frame;
		r.height += 2 * frame;
		mGraphics->pushClipArea(r);
		widget->drawFrame(mGraphics);
		mGraphics->popClipArea();
	}
	mGraphics->pushClipArea(widget->getDimension());
	widget->draw(mGraphics);
	mGraphics->popClipArea();
	mGraphics->_endDraw();
}

void EngineGui::distributeMouseEvent(gcn::Widget *source, int type, int button, int x, int y, bool force,
                                     bool toSourceOnly)
{
	if (type != gcn::MouseEvent::MOVED) {
		MarkGuiDirty();
	}
	gcn::Gui::distributeMouseEvent(source, type, button, x, y, force, toSourceOnly);
}

void EngineGui::distributeKeyEvent(gcn::KeyEvent &keyEvent)
{
	MarkGuiDirty();
	gcn::Gui::distributeKeyEvent(keyEvent);
}

void EngineGui::handleKeyInput()
{
	while (!mInput->isKeyQueueEmpty()) {
		const gcn::KeyInput input = mInput->dequeueKeyInput();
		mShiftPressed = input.isShiftPressed();
		mMetaPressed = input.isMetaPressed();
		mControlPressed = input.isControlPressed();
		mAltPressed = input.isAltPressed();

		gcn::KeyEvent global(nullptr, mShiftPressed, mControlPressed, mAltPressed, mMetaPressed,
		                     input.getType(), input.isNumericPad(), input.getKey());
		distributeKeyEventToGlobalKeyListeners(global);
		if (global.isConsumed()) {
			continue;
		}

		// Tab moves the focus while tabbing is on; no widget sees its press then.
		if (mTabbing && input.getKey().getValue() == gcn::Key::TAB &&
		    input.getType() == gcn::KeyInput::PRESSED) {
			MarkGuiDirty();
			if (mShiftPressed) {
				mFocusHandler->tabPrevious();
			} else {
				mFocusHandler->tabNext();
			}
			continue;
		}

		bool handled = false;
		gcn::Widget *focused = mFocusHandler->getFocused();
		if (focused) {
			if (focused->isFocusable()) {
				gcn::KeyEvent event(getKeyEventSource(), mShiftPressed, mControlPressed, mAltPressed,
				                    mMetaPressed, input.getType(), input.isNumericPad(), input.getKey());
				distributeKeyEvent(event);
				handled = event.isConsumed();
			} else {
				mFocusHandler->focusNone();
			}
		}
		if (!handled) {
			dispatchHotKey(input);
		}
	}
}

void EngineGui::dispatchHotKey(const gcn::KeyInput &input)
{
	const int value = input.getKey().getValue();
	if (value == 0) {
		return;
	}
	const int lower = value >= 'A' && value <= 'Z' ? value + ('a' - 'A') : value;
	// The list may change under the hot key's action: walk a copy.
	const std::vector<gcn::Widget *> widgets = getFocusHandler()->focusList();
	for (gcn::Widget *w : widgets) {
		const int key = WidgetHotKey(w);
		if (key == 0 || (key != value && key != lower)) {
			continue;
		}
		// A hidden or disabled widget does not answer its hot key.
		if (!w->isVisible() || !w->isEnabled()) {
			continue;
		}
		gcn::Button *button = dynamic_cast<gcn::Button *>(w);
		if (input.getType() == gcn::KeyInput::PRESSED) {
			if (button) {
				ButtonHotKeyPress(button);
			}
			if (w->isFocusable()) {
				w->requestFocus();
			}
		} else if (button) {
			ButtonHotKeyRelease(button);
		}
		return;
	}
}
