#ifndef UI_INPUT_H
#define UI_INPUT_H

// The input event layer between SDL's events and an event table, and the pause and
// exit-confirm commands the event dispatch calls. Until the input layer is built, the
// functions hand each event straight to the table's slot, without double-click, long-press
// or key-repeat detection.

struct EventCallback;

void InputMouseButtonPress(const EventCallback *callbacks, unsigned ticks, unsigned button);
void InputMouseButtonRelease(const EventCallback *callbacks, unsigned ticks, unsigned button);
void InputMouseMove(const EventCallback *callbacks, unsigned ticks, int x, int y);
void InputMouseExit(const EventCallback *callbacks, unsigned ticks);
void InputMouseEnter(const EventCallback *callbacks, unsigned ticks);
void InputMouseTimeout(const EventCallback *callbacks, unsigned ticks);
void InputKeyButtonPress(const EventCallback *callbacks, unsigned ticks, unsigned key, unsigned keychar);
void InputKeyButtonRelease(const EventCallback *callbacks, unsigned ticks, unsigned key, unsigned keychar);
void InputKeyTimeout(const EventCallback *callbacks, unsigned ticks);

// Outside network games: the game pauses or goes on.
void TogglePause();
// Calls the script's "RunExitConfirmMenu" when it defines one.
void CallExitConfirmMenu();

#endif
