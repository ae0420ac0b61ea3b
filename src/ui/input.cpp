#include "ui/input.h"

#include <cstdint>

#include "game/game.h"
#include "tarvenoth/script.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "video/cursor.h"
#include "video/video.h"

int DoubleClickDelay = 300;
int HoldClickDelay = 1000;
bool LeaveStops = false;

int MouseButtons = 0;
int ClickButton = 0;
unsigned ClickStartTime = 0;
int ClickPhase = 0;
unsigned MouseEventTime = 0;
int LastMotionX = 0;
int LastMotionY = 0;

int HeldKey = 0;
int HeldKeyChar = 0;
unsigned KeyEventTime = 0;
int LastPressedKey = 0;
int KeyModifiers = 0;

int MouseScrollBits = 0;
int KeyScrollBits = 0;

// The button numbers whose three bits fit MouseButtons without overlapping: 1 << 7 is the
// highest held bit, (1 << 7) << 24 the highest long-press bit. SDL also reports extra
// buttons (8 and up); they would collide with the double-click bits or shift out of the
// word, so this layer ignores them.
static constexpr unsigned MaxMouseButton = 7;

// ---------------------------------------------------------------------------------------
// Time comparisons
//
// The clock is 32-bit milliseconds and wraps after about 49.7 days; differences of two
// times stay right across the wrap where sums of a time and a delay would not. A delay
// set negative from a script counts as 0.

static int32_t Elapsed(unsigned ticks, unsigned since)
{
	return int32_t(uint32_t(ticks - since));
}

static int32_t Delay(int delay)
{
	return delay < 0 ? 0 : delay;
}

// ---------------------------------------------------------------------------------------
// Mouse

static unsigned HeldBit(unsigned button)
{
	return 1u << button;
}

static unsigned DoubleClickBit(unsigned button)
{
	return (1u << button) << 8;
}

static unsigned LongPressBit(unsigned button)
{
	return (1u << button) << 24;
}

// MouseButtons as the bit set it is.
static unsigned Buttons()
{
	return unsigned(MouseButtons);
}

static void SetButtons(unsigned bits)
{
	MouseButtons = int(bits);
}

void InputMouseButtonPress(const EventCallback *callbacks, unsigned ticks, unsigned button)
{
	if (button == 0 || button > MaxMouseButton) {
		return;
	}
	unsigned code = button;
	if (!(Buttons() & HeldBit(button))) {
		SetButtons(Buttons() | HeldBit(button));
		if (ClickPhase == 1 && int(button) == ClickButton &&
		    Elapsed(ticks, ClickStartTime) < Delay(DoubleClickDelay)) {
			SetButtons(Buttons() | DoubleClickBit(button));
			code = button | button << 8;
		} else {
			ClickPhase = 0;
			ClickStartTime = ticks;
			ClickButton = int(button);
		}
	}
	// A second press report of a held button is passed on as a plain press.
	MouseEventTime = ticks;
	if (callbacks && callbacks->ButtonPressed) {
		callbacks->ButtonPressed(code);
	}
}

void InputMouseButtonRelease(const EventCallback *callbacks, unsigned ticks, unsigned button)
{
	if (button == 0 || button > MaxMouseButton) {
		return;
	}
	if (int(button) == ClickButton && ClickPhase == 0) {
		ClickPhase = 1;
	} else {
		// The release of a double click ends the click: a third press starts a new one.
		ClickButton = 0;
		ClickPhase = 0;
	}
	MouseEventTime = ticks;

	unsigned code = button;
	if (Buttons() & DoubleClickBit(button)) {
		code |= button << 8;
	}
	if (Buttons() & LongPressBit(button)) {
		code |= button << 24;
	}
	const unsigned bit = HeldBit(button);
	SetButtons(Buttons() & ~(bit | bit << 8 | bit << 16 | bit << 24));

	if (callbacks && callbacks->ButtonReleased) {
		callbacks->ButtonReleased(code);
	}
}

void InputMouseMove(const EventCallback *callbacks, unsigned ticks, int x, int y)
{
	if (x != LastMotionX || y != LastMotionY) {
		// A motion between the two presses prevents a double click and restarts the
		// long-press timer.
		ClickPhase = 0;
		MouseEventTime = ticks;
		LastMotionX = x;
		LastMotionY = y;
	}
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

void InputMouseTimeout(const EventCallback *callbacks, unsigned ticks)
{
	if (ClickButton <= 0 || ClickButton > int(MaxMouseButton)) {
		return;
	}
	const unsigned button = unsigned(ClickButton);
	if (!(Buttons() & HeldBit(button))) {
		return;
	}
	if (Elapsed(ticks, ClickStartTime) > Delay(DoubleClickDelay)) {
		ClickPhase = 0;
	}
	if (Elapsed(ticks, MouseEventTime) > Delay(HoldClickDelay)) {
		MouseEventTime = ticks;
		SetButtons(Buttons() | LongPressBit(button));
		if (callbacks && callbacks->ButtonPressed) {
			callbacks->ButtonPressed(button | button << 24);
		}
	}
}

// ---------------------------------------------------------------------------------------
// Keyboard

void InputKeyButtonPress(const EventCallback *callbacks, unsigned ticks, unsigned key, unsigned keychar)
{
	// KeyEventTime holds the time of that key's release here.
	if (HeldKey == 0 && int(key) == LastPressedKey &&
	    Elapsed(ticks, KeyEventTime) < Delay(DoubleClickDelay)) {
		KeyModifiers |= ModifierDoublePress;
	}
	LastPressedKey = HeldKey = int(key);
	HeldKeyChar = int(keychar);
	KeyEventTime = ticks;
	if (callbacks && callbacks->KeyPressed) {
		callbacks->KeyPressed(key, keychar);
	}
	// The double-press bit is seen by that one call only.
	KeyModifiers &= ~ModifierDoublePress;
}

void InputKeyButtonRelease(const EventCallback *callbacks, unsigned ticks, unsigned key, unsigned keychar)
{
	if (int(key) == HeldKey) {
		HeldKey = 0;
	}
	KeyEventTime = ticks;
	if (callbacks && callbacks->KeyReleased) {
		callbacks->KeyReleased(key, keychar);
	}
}

void InputKeyTimeout(const EventCallback *callbacks, unsigned ticks)
{
	if (HeldKey == 0 || Elapsed(ticks, KeyEventTime) <= int32_t(KeyRepeatDelay)) {
		return;
	}
	// The next repeat comes KeyRepeatInterval after this one.
	KeyEventTime = ticks - (KeyRepeatDelay - KeyRepeatInterval);
	if (callbacks && callbacks->KeyRepeated) {
		callbacks->KeyRepeated(unsigned(HeldKey), unsigned(HeldKeyChar));
	}
}

// ---------------------------------------------------------------------------------------
// Cursor position and the edge scroll areas

void HandleCursorMove(int &x, int &y)
{
	// The upper bound first: on a screen without a size the position ends at 0.
	if (x > Video.Width - 1) {
		x = Video.Width - 1;
	}
	if (x < 0) {
		x = 0;
	}
	if (y > Video.Height - 1) {
		y = Video.Height - 1;
	}
	if (y < 0) {
		y = 0;
	}
	CursorX = x;
	CursorY = y;
}

bool HandleMouseScrollArea(int x, int y)
{
	const bool left = x < ScrollAreaWidth;
	const bool right = x >= Video.Width - ScrollAreaWidth;
	const bool top = y < ScrollAreaWidth;
	const bool bottom = y >= Video.Height - ScrollAreaWidth;

	int on;
	int bits;
	const CCursorConfig *cursor;
	if (left) {
		if (top) {
			on = CursorOnScrollLeftUp;
			bits = ScrollLeftUp;
			cursor = &UI.ArrowNWCursor;
		} else if (bottom) {
			on = CursorOnScrollLeftDown;
			bits = ScrollLeftDown;
			cursor = &UI.ArrowSWCursor;
		} else {
			on = CursorOnScrollLeft;
			bits = ScrollLeft;
			cursor = &UI.ArrowWCursor;
		}
	} else if (right) {
		if (top) {
			on = CursorOnScrollRightUp;
			bits = ScrollRightUp;
			cursor = &UI.ArrowNECursor;
		} else if (bottom) {
			on = CursorOnScrollRightDown;
			bits = ScrollRightDown;
			cursor = &UI.ArrowSECursor;
		} else {
			on = CursorOnScrollRight;
			bits = ScrollRight;
			cursor = &UI.ArrowECursor;
		}
	} else if (top) {
		on = CursorOnScrollUp;
		bits = ScrollUp;
		cursor = &UI.ArrowNCursor;
	} else if (bottom) {
		on = CursorOnScrollDown;
		bits = ScrollDown;
		cursor = &UI.ArrowSCursor;
	} else {
		return false;
	}
	CursorOn = on;
	MouseScrollBits = bits;
	GameCursor = cursor->Cursor;
	return true;
}

// ---------------------------------------------------------------------------------------
// The game's event table

void HandleButtonDown(unsigned button)
{
	UIHandleButtonDown(button);
}

void HandleButtonUp(unsigned button)
{
	UIHandleButtonUp(button);
}

void HandleMouseMove(int x, int y)
{
	HandleCursorMove(x, y);
	UIHandleMouseMove(x, y);
}

void HandleMouseExit()
{
	if (!LeaveStops) {
		return;
	}
	CursorOn = CursorOnUnknown;
	MouseScrollBits = 0;
	KeyScrollBits = 0;
	// The blank cursor entry is never resolved to a cursor: none is drawn.
	GameCursor = nullptr;
}

void HandleMouseEnter()
{
	CursorOn = CursorOnUnknown;
	MouseScrollBits = 0;
	KeyScrollBits = 0;
	GameCursor = UI.PointCursor.Cursor;
}

void HandleKeyRepeat(unsigned, unsigned keychar)
{
	// Held command keys do not repeat; only the chat line takes repeated characters.
	if (KeyState == KeyStateInput && keychar != 0) {
		HandleChatInputKey(int(keychar));
	}
}

// The game loop fills the table again each time a game starts, with the network packet
// receiver in the last slot.
static EventCallback MakeGameCallbacks()
{
	EventCallback callbacks;
	callbacks.ButtonPressed = HandleButtonDown;
	callbacks.ButtonReleased = HandleButtonUp;
	callbacks.MouseMoved = HandleMouseMove;
	callbacks.MouseExit = HandleMouseExit;
	callbacks.MouseEnter = HandleMouseEnter;
	callbacks.KeyPressed = HandleKeyDown;
	callbacks.KeyReleased = HandleKeyUp;
	callbacks.KeyRepeated = HandleKeyRepeat;
	return callbacks;
}

EventCallback GameCallbacks = MakeGameCallbacks();

// ---------------------------------------------------------------------------------------
// Lua functions of the input settings

int GetDoubleClickDelay()
{
	return DoubleClickDelay;
}

void SetDoubleClickDelay(int delay)
{
	// A negative window would make every comparison below meaningless.
	DoubleClickDelay = delay < 0 ? 0 : delay;
}

int GetHoldClickDelay()
{
	return HoldClickDelay;
}

void SetHoldClickDelay(int delay)
{
	HoldClickDelay = delay < 0 ? 0 : delay;
}

bool GetLeaveStops()
{
	return LeaveStops;
}

void SetLeaveStops(bool stops)
{
	LeaveStops = stops;
}

bool GetGrabMouse()
{
	return IsMouseGrabbed();
}

void SetGrabMouse(bool grab)
{
	ChangeMouseGrab(grab ? 1 : -1);
}

bool GetMouseScroll()
{
	return UI.MouseScroll;
}

void SetMouseScroll(bool scroll)
{
	UI.MouseScroll = scroll;
}

bool GetKeyScroll()
{
	return UI.KeyScroll;
}

void SetKeyScroll(bool scroll)
{
	UI.KeyScroll = scroll;
}
