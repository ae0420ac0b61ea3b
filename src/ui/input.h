#ifndef UI_INPUT_H
#define UI_INPUT_H

// The input event layer between SDL's events and an event table. It turns the raw button,
// motion and key events, stamped with the millisecond clock, into the engine's input
// events: double clicks, long presses, double key presses and key auto-repeat. It also
// holds the game's own event table, the clamping of the cursor to the screen, the
// screen-edge scroll areas and the Lua functions of the input settings.

struct EventCallback;

// Settings, changed from Lua; they live for the whole program.
extern int DoubleClickDelay; // ms: window of a double click and of a double key press
extern int HoldClickDelay;   // ms: a button held still this long is a long press
extern bool LeaveStops;      // leaving the window stops scrolling and hides the cursor

// Mouse buttons as the platform numbers them, and their bits in MouseButtons.
enum {
	NoButton = 0,
	LeftButton = 2,
	MiddleButton = 4,
	RightButton = 8,
	UpButton = 16,
	DownButton = 32,
};

// Bit 1 << b while button b is down, (1 << b) << 8 when its current press was a double
// click, (1 << b) << 24 once a long press of it was reported.
extern int MouseButtons;
extern int ClickButton;            // button of the click in progress, 0 for none
extern unsigned ClickStartTime;    // time of that click's first press
extern int ClickPhase;             // 1 once the first press was released
extern unsigned MouseEventTime;    // restarts the long-press timer
extern int LastMotionX;
extern int LastMotionY;

enum KeyModifierBits {
	ModifierShift = 1,
	ModifierControl = 2,
	ModifierAlt = 4,
	ModifierSuper = 8,
	ModifierDoublePress = 0x10,
};

extern int HeldKey;          // the key that may repeat, 0 for none
extern int HeldKeyChar;      // its character, 0 for none
extern unsigned KeyEventTime; // last key press or release; also the repeat clock
extern int LastPressedKey;   // kept after the release, for the double press
extern int KeyModifiers;     // KeyModifierBits; this layer only sets ModifierDoublePress

enum {
	ScrollNone = 0,
	ScrollUp = 1,
	ScrollDown = 2,
	ScrollLeft = 4,
	ScrollRight = 8,
	ScrollLeftUp = ScrollLeft | ScrollUp,
	ScrollLeftDown = ScrollLeft | ScrollDown,
	ScrollRightUp = ScrollRight | ScrollUp,
	ScrollRightDown = ScrollRight | ScrollDown,
};

extern int MouseScrollBits; // set by the edge scroll areas
extern int KeyScrollBits;   // set by the arrow keys

// Width in pixels of the scroll area along each screen edge.
constexpr int ScrollAreaWidth = 15;

// Key repeat: the first repeat once a key is held longer than KeyRepeatDelay, then one
// every KeyRepeatInterval.
constexpr unsigned KeyRepeatDelay = 250;
constexpr unsigned KeyRepeatInterval = 50;

// Entry points of the frame wait: the platform's events with the millisecond clock, and
// once per frame the two time-outs.
void InputMouseButtonPress(const EventCallback *callbacks, unsigned ticks, unsigned button);
void InputMouseButtonRelease(const EventCallback *callbacks, unsigned ticks, unsigned button);
void InputMouseMove(const EventCallback *callbacks, unsigned ticks, int x, int y);
void InputMouseExit(const EventCallback *callbacks, unsigned ticks);
void InputMouseEnter(const EventCallback *callbacks, unsigned ticks);
void InputMouseTimeout(const EventCallback *callbacks, unsigned ticks);
void InputKeyButtonPress(const EventCallback *callbacks, unsigned ticks, unsigned key, unsigned keychar);
void InputKeyButtonRelease(const EventCallback *callbacks, unsigned ticks, unsigned key, unsigned keychar);
void InputKeyTimeout(const EventCallback *callbacks, unsigned ticks);

// Clamps the position to the screen (writing it back) and makes it the cursor position.
void HandleCursorMove(int &x, int &y);
// When the position lies in an edge scroll area: sets CursorOn, MouseScrollBits and the
// cursor shape and returns true; otherwise changes nothing and returns false.
bool HandleMouseScrollArea(int x, int y);

// The game's event table, installed by the game loop while a game runs, and its handlers.
extern EventCallback GameCallbacks;
void HandleButtonDown(unsigned button);
void HandleButtonUp(unsigned button);
void HandleMouseMove(int x, int y);
void HandleMouseExit();
void HandleMouseEnter();
void HandleKeyRepeat(unsigned key, unsigned keychar);

// The input settings as the scripts read and change them (bound in the interface group).
int GetDoubleClickDelay();
void SetDoubleClickDelay(int delay);
int GetHoldClickDelay();
void SetHoldClickDelay(int delay);
bool GetLeaveStops();
void SetLeaveStops(bool stops);
bool GetGrabMouse();
void SetGrabMouse(bool grab);
// The interface's edge and key scrolling switches (read by the map editor).
bool GetMouseScroll();
void SetMouseScroll(bool scroll);
bool GetKeyScroll();
void SetKeyScroll(bool scroll);

#endif
