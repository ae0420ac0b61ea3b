#ifndef UI_KEYBOARD_H
#define UI_KEYBOARD_H

// The game's keyboard: the modifier keys and the screenshot key, the chat input line, the
// hot keys of the command buttons, the unit-group keys, the built-in command keys and the
// Lua hooks through which the data scripts add cheats, further command keys and the exit
// confirmation.

#include <string>

enum {
	KeyStateCommand = 0, // keys are commands
	KeyStateInput = 1,   // keys go to the chat input line
};

extern int KeyState;

// The chat text being typed, UTF-8, a typed tilde stored doubled so that the status line's
// colour markup shows it; at most ChatInputMax bytes.
constexpr size_t ChatInputMax = 79;
extern std::string ChatInput;
// The text the status line shows while the chat line is open.
extern std::string ChatLine;

// The map positions that Shift+F2 .. Shift+F4 store.
extern int SavedMapPositionX[3];
extern int SavedMapPositionY[3];
// The music volume before Ctrl+M muted it.
extern int SavedMusicVolume;
// The fastest game speed the speed keys give, in per cent.
constexpr int MaxVideoSyncSpeed = 1000;

// The game's key handlers (the key repeat is the input layer's).
void HandleKeyDown(unsigned key, unsigned keychar);
void HandleKeyUp(unsigned key, unsigned keychar);
// True when the key is a modifier (or the screenshot key) and has been handled; the editors
// and the menus use them too.
bool HandleKeyModifiersDown(unsigned key, unsigned keychar);
bool HandleKeyModifiersUp(unsigned key, unsigned keychar);
// One character or editing key for the chat line; false for a control code it does not know.
bool HandleChatInputKey(int ch);
// Shows the chat line in the status line, by its end when it is too wide.
void ShowChatInput();
// A chat line as it is sent to the other players: "~colour~<name~> " before the text (whose
// tildes are doubled), at most 119 bytes, the text cut at a whole character and never inside
// a doubled tilde.
std::string ChatMessageText(const std::string &text);

// Writes the screen to the first free "screen01.png" .. "screen99.png" of the working
// directory (the 99th when all are taken) and returns the name.
std::string TakeScreenshot();

// Outside network games: the game pauses or goes on.
void TogglePause();
// Sound initialised: mutes the music, or gives it back its volume.
void ToggleMusic();
// The map fills the screen without the panels, or goes back to its own area.
void ToggleBigMap();
// Centres the selected viewport on unit group n (the first unit weighing most).
void CenterOnGroup(int group);

// The Lua hooks, each looked up by name when it is needed and skipped when the script
// defines no function of that name:
// "RunExitConfirmMenu"() on a window-close request during a game; an error ends the program.
void CallExitConfirmMenu();
// "HandleCheats"(text) for a chat line: true only when it returns exactly the value true.
// Its errors are reported and the game goes on.
bool HandleCheats(const std::string &text);
// "HandleCommandKey"(key name, ctrl, alt, shift) for the keys the engine does not handle;
// it must return one value, read as a boolean. An error, or another number of results,
// ends the program.
bool HandleCommandKey(int key);

#endif
