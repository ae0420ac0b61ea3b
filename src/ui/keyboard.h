#ifndef UI_KEYBOARD_H
#define UI_KEYBOARD_H

// The game's keyboard: command keys and the chat input line. Until the keyboard handling
// is built the handlers do nothing.

enum {
	KeyStateCommand = 0, // keys are commands
	KeyStateInput = 1,   // keys go to the chat input line
};

extern int KeyState;

void HandleKeyDown(unsigned key, unsigned keychar);
void HandleKeyUp(unsigned key, unsigned keychar);
// One character or editing key for the chat line; false for a control code it does not know.
bool HandleChatInputKey(int ch);

#endif
