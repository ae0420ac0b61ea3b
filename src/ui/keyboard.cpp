/*
 * Turns key presses and releases into modifier bits, chat text and game commands. A press passes
 * through HandleKeyDown in a fixed order: modifiers and screenshot, the open chat line, the
 * command buttons, the configurable group keys, then the built-in switch, whose default hands the
 * key to a Lua hook. KeyState decides whether characters are typed or act as commands, and it also
 * locks the status line while the chat line is open. ChatInput holds the typed text with doubled
 * tildes; it is undoubled for cheats and doubled again for sending. Releases clear modifier and
 * scroll bits whatever the state.
 */
#include "ui/keyboard.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include <SDL.h>

#include "game/game.h"
#include "game/groups.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/selection.h"
#include "map/map.h"
#include "map/viewport.h"
#include "network/network.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "sound/sound_server.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/translate.h"
#include "tarvenoth/util.h"
#include "ui/botpanel.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/mainscr.h"
#include "ui/messages.h"
#include "ui/ui_hooks.h"
#include "unit/unit.h"
#include "unit/unit_find.h"
#include "unit/unittype.h"
#include "video/font.h"
#include "video/keys.h"
#include "video/png.h"
#include "video/video.h"

int KeyState = KeyStateCommand;
std::string ChatInput;
std::string ChatLine;
int SavedMapPositionX[3] = {};
int SavedMapPositionY[3] = {};
int SavedMusicVolume = 0;

// The map area while the big map hides the panels.
static CMapArea SavedMapArea;

// The bytes the status line's chat text may hold, as the line it is formatted into.
constexpr size_t ChatLineMax = 98;
// A chat message as it is sent holds at most this many bytes.
constexpr size_t ChatMessageMax = 119;

// Takes the untranslated English text, as the translation happens here. The status line ignores
// the message while the chat line is open.
static void Status(const std::string &text)
{
	UI.StatusLine.Set(Translate(text));
}

// ---------------------------------------------------------------------------------------
// Modifier keys and the screenshot

std::string TakeScreenshot()
{
	char name[32];
	for (int i = 1; i <= 99; ++i) {
		// The name is built before the probe, so leaving the loop keeps the first name that could
		// not be opened for reading. With screen01.png and screen02.png present the result is
		// screen03.png.
		snprintf(name, sizeof(name), "screen%02d.png", i);
		CFile probe;
		if (probe.open(name, CL_OPEN_READ) == -1) {
			break;
		}
		probe.close();
	}
	// With every name taken the last one, "screen99.png", is overwritten.
	SaveScreenshotPNG(name);
	if (GameRunning) {
		SetMessage("%s", _("Screenshot made.").c_str());
	}
	return name;
}

// Maps the left and right key of a kind to one shared bit, and the Meta keys to Alt. The result 0
// means "not a modifier", which HandleModifier passes on as false so that the caller goes on with
// the key.
static int ModifierOf(unsigned key)
{
	switch (key) {
		case SDLK_RSHIFT:
		case SDLK_LSHIFT:
			return ModifierShift;
		case SDLK_RCTRL:
		case SDLK_LCTRL:
			return ModifierControl;
		case SDLK_RALT:
		case SDLK_LALT:
		case SDLK_RMETA:
		case SDLK_LMETA:
			return ModifierAlt;
		case SDLK_LSUPER:
		case SDLK_RSUPER:
			return ModifierSuper;
		default:
			return 0;
	}
}

static bool HandleModifier(unsigned key, bool down)
{
	const int bit = ModifierOf(key);
	if (bit == 0) {
		return false;
	}
	if (down) {
		KeyModifiers |= bit;
	} else {
		KeyModifiers &= ~bit;
	}
	// Alt changes what some buttons do: the panel is rebuilt in a game or the editor.
	if (bit == ModifierAlt && InterfaceState == InterfaceStateNormal) {
		SelectedUnitChanged();
	}
	return true;
}

bool HandleKeyModifiersDown(unsigned key, unsigned)
{
	// The screenshot keys set no modifier bit. Their release therefore yields false in
	// HandleKeyModifiersUp and falls into the empty default of HandleKeyUp.
	if (key == SDLK_PRINT || key == SDLK_SYSREQ) {
		TakeScreenshot();
		return true;
	}
	return HandleModifier(key, true);
}

bool HandleKeyModifiersUp(unsigned key, unsigned)
{
	return HandleModifier(key, false);
}

// ---------------------------------------------------------------------------------------
// The chat line

// One character as UTF-8: one to three bytes, nothing for a code point above 0xFFFF.
static std::string EncodeUtf8(int ch)
{
	std::string out;
	if (ch < 0) {
		return out;
	}
	if (ch < 0x80) {
		out += char(ch);
	} else if (ch < 0x800) {
		// Two bytes carry 5 and 6 bits: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
		out += char(0xC0 | (ch >> 6));
		out += char(0x80 | (ch & 0x3F));
	} else if (ch <= 0xFFFF) {
		// Three bytes carry 4, 6 and 6 bits: 0x20AC gives E2 82 AC.
		out += char(0xE0 | (ch >> 12));
		out += char(0x80 | ((ch >> 6) & 0x3F));
		out += char(0x80 | (ch & 0x3F));
	}
	return out;
}

// A tilde starts colour markup, so a literal one has to be written twice: "a~b" becomes "a~~b".
// Doubling is not idempotent; a text that is already doubled must not pass through here again.
static std::string DoubleTildes(const std::string &text)
{
	std::string out;
	for (char c : text) {
		out += c;
		if (c == '~') {
			out += '~';
		}
	}
	return out;
}

static std::string UndoubleTildes(const std::string &text)
{
	std::string out;
	for (size_t i = 0; i < text.size(); ++i) {
		out += text[i];
		// Skips the second half of a pair. A tilde without a partner is kept, so "~~~" becomes
		// "~~".
		if (text[i] == '~' && i + 1 < text.size() && text[i + 1] == '~') {
			++i;
		}
	}
	return out;
}

// The length of the first unit of a status text that may be dropped from its front: a
// colour markup pair ("~~", "~!", ...) or one whole UTF-8 character.
static size_t LeadingUnit(const std::string &text)
{
	// Both bytes of a markup pair go together; dropping just the tilde would leave its second
	// character as visible text.
	if (text[0] == '~' && text.size() > 1) {
		return 2;
	}
	const int next = UTF8GetNext(text, 0);
	// Falls back to one byte when no usable next position is found. The result is thus at least 1,
	// which is what lets the shortening loop in ShowChatInput end.
	return next > 0 && size_t(next) <= text.size() ? size_t(next) : 1;
}

void ShowChatInput()
{
	// The translated text is itself the printf format, so a translation has to keep exactly one %s
	// and no other conversion.
	const std::string format = _("MESSAGE:%s~!_");
	char buffer[512];
	snprintf(buffer, sizeof(buffer), format.c_str(), ChatInput.c_str());
	std::string line = buffer;
	TruncateUtf8(line, ChatLineMax);
	// Too wide for the status line: the end stays, the front goes a character at a time.
	const CFont *font = UI.StatusLine.Font;
	while (font && !line.empty() && font->Width(line) > UI.StatusLine.Width) {
		line.erase(0, LeadingUnit(line));
	}
	ChatLine = line;
	// The status line refuses Clear and Set in the input state, so the state is switched for these
	// calls and then set back. As a result this function leaves the chat line open in every case;
	// it must not be called after CloseChatInput.
	KeyState = KeyStateCommand;
	UI.StatusLine.Clear();
	UI.StatusLine.Set(ChatLine);
	KeyState = KeyStateInput;
}

// Completes the last word of the line to the name of a person player.
static void CompleteName()
{
	// The word starts after the last space, or at the start of the line when there is none. A line
	// that is empty or ends in a space has no word to complete.
	const size_t space = ChatInput.rfind(' ');
	const size_t start = space == std::string::npos ? 0 : space + 1;
	const std::string word = ChatInput.substr(start);
	if (word.empty()) {
		return;
	}
	for (const CPlayer &player : Players) {
		// The match is a prefix regardless of case, and the first fitting player in the order of
		// Players wins. With a player Anna, "hi an" becomes "hi Anna", while "an" at the start of
		// the line becomes "Anna: ".
		if (player.Type != PlayerPerson || player.Name.size() < word.size() ||
		    strncasecmp(player.Name.c_str(), word.c_str(), word.size()) != 0) {
			continue;
		}
		std::string completed = ChatInput.substr(0, start) + DoubleTildes(player.Name);
		if (start == 0) {
			completed += ": ";
		}
		// A completion that would not fit the line is not made.
		if (completed.size() <= ChatInputMax) {
			ChatInput = completed;
		}
		// The search ends at the first match even if its name was too long to insert; later
		// players are not tried.
		return;
	}
}

std::string ChatMessageText(const std::string &text)
{
	const std::string color = ThisPlayer ? PlayerColorNames[ThisPlayer->Index] : "";
	const std::string name = ThisPlayer ? ThisPlayer->Name : "";
	const std::string head = "~" + color + "~<" + name + "~> ";
	// A head that fills the whole message leaves no room for text, and the subtraction below would
	// give zero or wrap around.
	if (head.size() >= ChatMessageMax) {
		std::string message = head;
		TruncateUtf8(message, ChatMessageMax);
		return message;
	}
	std::string body = text;
	// For the colour "red" and the name "Anna" the head "~red~<Anna~> " takes 13 bytes, which
	// leaves 106 for the text.
	const size_t room = ChatMessageMax - head.size();
	if (body.size() > room) {
		TruncateUtf8(body, room);
		// An odd run of tildes at the end is half of a pair.
		size_t tildes = 0;
		while (tildes < body.size() && body[body.size() - 1 - tildes] == '~') {
			++tildes;
		}
		// A cut that leaves "a~~~" counts three tildes and drops one, giving "a~~". Without this
		// the remaining half would pair up with whatever follows it.
		if (tildes % 2) {
			body.pop_back();
		}
	}
	return head + body;
}

static void CloseChatInput()
{
	// The state has to change first, because Clear does nothing while it is KeyStateInput.
	// ChatInput keeps its text until OpenChatInput empties it.
	KeyState = KeyStateCommand;
	UI.StatusLine.Clear();
}

static void EnterChatLine()
{
	// Cheats and the replay command see the text as it was typed, with single tildes.
	const std::string text = UndoubleTildes(ChatInput);
	// HandleCheats runs the script, so it stands last: the hook is not called in a network game,
	// while observing or while paused. An accepted cheat is logged, and its text still goes out as
	// a chat message below.
	if (NetworkSocket == -1 && !GameObserve && !GamePaused && HandleCheats(text)) {
		LogCommand("input", nullptr, 1, -1, -1, nullptr, text.c_str(), -1);
	}
	// During a replay "ffw 5000" sets the target cycle to 5000; atoi makes 0 of a text without a
	// number. The speed keys are ignored until GameCycle has reached the target.
	if (text.compare(0, 4, "ffw ") == 0 && ReplayMode != ReplayNone) {
		FastForwardCycle = uint32_t(atoi(text.c_str() + 4));
	}
	if (!text.empty()) {
		SendChatMessage(ChatMessageText(DoubleTildes(text)));
	}
	CloseChatInput();
}

bool HandleChatInputKey(int ch)
{
	switch (ch) {
		case '\b': {
			if (ChatInput.empty()) {
				break;
			}
			// A doubled tilde goes as a whole.
			if (ChatInput.back() == '~') {
				ChatInput.pop_back();
			}
			const int prev = UTF8GetPrev(ChatInput, int(ChatInput.size()));
			// A negative position means there is no previous character, and the line becomes
			// empty.
			ChatInput.resize(prev < 0 ? 0 : size_t(prev));
			break;
		}
		case '\t':
			CompleteName();
			break;
		case '\r':
		case SDLK_KP_ENTER:
			EnterChatLine();
			return true;
		case '\033':
			CloseChatInput();
			return true;
		default: {
			// The control codes with a meaning have been dealt with above. The others are refused
			// before the status line is redrawn.
			if (ch < ' ') {
				return false;
			}
			if (ch == '~') {
				// Both bytes must fit, so that the length limit cannot leave half a pair.
				if (ChatInput.size() + 2 <= ChatInputMax) {
					ChatInput += "~~";
				}
			} else {
				// A character that does not fit is dropped whole, without splitting its bytes. A
				// code point with no encoding here yields an empty string and adds nothing.
				const std::string bytes = EncodeUtf8(ch);
				if (ChatInput.size() + bytes.size() <= ChatInputMax) {
					ChatInput += bytes;
				}
			}
			break;
		}
	}
	ShowChatInput();
	return true;
}

// The character a keypad key stands for in the chat line, 0 for none.
static int KeypadCharacter(unsigned key)
{
	// Relies on the ten keypad digits having consecutive key codes.
	if (key >= SDLK_KP0 && key <= SDLK_KP9) {
		return '0' + int(key - SDLK_KP0);
	}
	switch (key) {
		case SDLK_KP_PERIOD: return '.';
		case SDLK_KP_DIVIDE: return '/';
		case SDLK_KP_MULTIPLY: return '*';
		case SDLK_KP_MINUS: return '-';
		case SDLK_KP_PLUS: return '+';
		case SDLK_KP_ENTER: return '\r';
		case SDLK_KP_EQUALS: return '=';
		default: return 0;
	}
}

// ---------------------------------------------------------------------------------------
// Toggles

void TogglePause()
{
	if (NetworkSocket != -1) {
		return;
	}
	GamePaused = !GamePaused;
	Status(GamePaused ? "Game Paused" : "Game Resumed");
}

void ToggleMusic()
{
	if (!IsSoundInitialized()) {
		return;
	}
	// Volume 0 serves as the "muted" mark, and just a non-zero volume is stored. From 60 the first
	// call saves 60 and sets 0, the second sets 60 again.
	const int volume = GetMusicVolume();
	if (volume != 0) {
		SavedMusicVolume = volume;
		SetMusicVolume(0);
		Status("Music is off.");
	} else {
		SetMusicVolume(SavedMusicVolume);
		Status("Music is on.");
	}
}

void ToggleBigMap()
{
	BigMapMode = !BigMapMode;
	CMapArea &area = UI.MapArea;
	if (BigMapMode) {
		// Saved on entering alone, before the edges are overwritten; saving on the way back would
		// store the full screen as the old area.
		SavedMapArea = area;
		area.X = 0;
		area.Y = 0;
		// The end coordinates are inclusive: a screen 800 wide gives EndX 799.
		area.EndX = Video.Width - 1;
		area.EndY = Video.Height - 1;
		SetViewportMode(UI.ViewportMode);
		Status("Big map enabled");
	} else {
		// Copies back just the four edges, so other members of the area keep what they were given
		// while the big map was on.
		area.X = SavedMapArea.X;
		area.Y = SavedMapArea.Y;
		area.EndX = SavedMapArea.EndX;
		area.EndY = SavedMapArea.EndY;
		SetViewportMode(UI.ViewportMode);
		Status("Returning to old map");
	}
}

// Centres the selected viewport on a set of units: from the last, half the way to each unit
// before it, so that the first weighs most.
static void CenterOnUnits(CUnit *const *units, int count)
{
	if (count <= 0 || !UI.SelectedViewport) {
		return;
	}
	int x = units[count - 1]->X;
	int y = units[count - 1]->Y;
	// For x positions 10, 20 and 40 the value goes from 40 to 30 to 20. The first unit thus weighs
	// a half, the second a quarter and the last a quarter.
	for (int i = count - 2; i >= 0; --i) {
		x += (units[i]->X - x) / 2;
		y += (units[i]->Y - y) / 2;
	}
	UI.SelectedViewport->Center(x, y, PixelTileSize.x / 2, PixelTileSize.y / 2);
}

void CenterOnGroup(int group)
{
	CenterOnUnits(GroupUnits(group), GroupUnitCount(group));
}

// ---------------------------------------------------------------------------------------
// Lua hooks

// Pushes the global function of that name and returns true; false (nothing pushed) when the
// script defines none.
static bool PushHook(const char *name)
{
	// On true the function stays on the Lua stack and the caller has to call it. On false the
	// stack is as it was, since a value of another type is popped again.
	if (!Lua) {
		return false;
	}
	lua_getglobal(Lua, name);
	if (lua_isfunction(Lua, -1)) {
		return true;
	}
	lua_pop(Lua, 1);
	return false;
}

void CallExitConfirmMenu()
{
	if (PushHook("RunExitConfirmMenu")) {
		LuaCall(0, 1, true);
	}
}

bool HandleCheats(const std::string &text)
{
	if (!PushHook("HandleCheats")) {
		return false;
	}
	// The stack height from before the hook was pushed. With 3 values below, the hook makes it 4
	// and base is 3; after the call a single result sits at base + 1, and settop(base) removes
	// whatever the hook left.
	const int base = lua_gettop(Lua) - 1;
	lua_pushstring(Lua, text.c_str());
	if (LuaCall(1, 0, false) != 0) {
		lua_settop(Lua, base);
		return false;
	}
	// Only one boolean result counts; anything else is taken as "not a cheat".
	const bool cheat = lua_gettop(Lua) == base + 1 && lua_isboolean(Lua, -1) && lua_toboolean(Lua, -1);
	lua_settop(Lua, base);
	return cheat;
}

bool HandleCommandKey(int key)
{
	if (!PushHook("HandleCommandKey")) {
		return false;
	}
	const int base = lua_gettop(Lua) - 1;
	lua_pushstring(Lua, KeyNameFromCode(key).c_str());
	lua_pushboolean(Lua, (KeyModifiers & ModifierControl) != 0);
	lua_pushboolean(Lua, (KeyModifiers & ModifierAlt) != 0);
	lua_pushboolean(Lua, (KeyModifiers & ModifierShift) != 0);
	LuaCall(4, 0, true);
	// Both no result and several results count as an error here, unlike in HandleCheats, where
	// they merely mean false.
	if (lua_gettop(Lua) != base + 1) {
		lua_settop(Lua, base);
		const char *message = "HandleCommandKey must return a boolean";
		fprintf(stderr, "%s:%d: %s\n", "ui\\interface", __LINE__, message);
		lua_pushstring(Lua, message);
		LuaReportError(LUA_ERRRUN, true);
		return false;
	}
	// Lua treats just nil and false as false, so a hook that returns the number 0 has handled the
	// key.
	const bool handled = lua_toboolean(Lua, -1);
	lua_settop(Lua, base);
	return handled;
}

// ---------------------------------------------------------------------------------------
// Group keys

static bool Ctrl()
{
	return KeyModifiers & ModifierControl;
}

static bool Alt()
{
	return KeyModifiers & ModifierAlt;
}

static bool CtrlOrAlt()
{
	return KeyModifiers & (ModifierControl | ModifierAlt);
}

// Needs no reset: it turns false by itself once GameCycle reaches FastForwardCycle.
static bool FastForwarding()
{
	return FastForwardCycle > GameCycle;
}

static void HandleGroupKey(int group)
{
	const int mods = KeyModifiers;
	// The order of the tests is the rule: Alt or a double press centres whatever else is held, and
	// Shift with Ctrl must be tested before either alone.
	if ((mods & ModifierAlt) || (mods & ModifierDoublePress)) {
		CenterOnGroup(group);
	} else if ((mods & ModifierShift) && (mods & ModifierControl)) {
		AddToGroup(Selected, NumSelected, group);
	} else if (mods & ModifierControl) {
		SetGroup(Selected, NumSelected, group);
	} else if (mods & ModifierShift) {
		const int n = GroupUnitCount(group);
		CUnit **units = GroupUnits(group);
		// Shift adds the group to the selection, but not when the first unit of either side is a
		// building. The test for n comes first because an empty group has no units[0].
		if (n == 0 || (NumSelected > 0 && Selected[0]->Type->Building) || units[0]->Type->Building) {
			return;
		}
		for (int i = n - 1; i >= 0; --i) {
			if (!units[i]->Removed) {
				SelectUnit(*units[i]);
			}
		}
		SelectionChanged();
	} else {
		SelectGroup(group);
		SelectionChanged();
	}
}

// ---------------------------------------------------------------------------------------
// Command keys

static void SelectIdleWorker()
{
	if (!ThisPlayer) {
		return;
	}
	CUnit *unit = FindIdleWorker(*ThisPlayer);
	if (!unit) {
		return;
	}
	SelectSingleUnit(*unit);
	UI.StatusLine.Clear();
	ClearCosts();
	// Returns the button panel to its first level before SelectionChanged runs.
	CurrentButtonLevel = 0;
	PlayUnitVoice(*unit, VoiceSelected);
	SelectionChanged();
	if (UI.SelectedViewport) {
		UI.SelectedViewport->Center(unit->X, unit->Y, PixelTileSize.x / 2, PixelTileSize.y / 2);
	}
}

static void ToggleSound()
{
	if (!IsSoundInitialized()) {
		return;
	}
	if (IsEffectsEnabled()) {
		SetEffectsEnabled(false);
		EnableMusic(false);
	} else {
		SetEffectsEnabled(true);
		EnableMusic(true);
		CheckMusicFinished(true);
	}
	// Reads the state back after switching it, so the message tells the state actually reached.
	Status(IsEffectsEnabled() ? "Sound is on." : "Sound is off.");
	WritePreferencesFile();
}

static void ToggleFollow()
{
	CViewport *vp = UI.SelectedViewport;
	if (!vp) {
		return;
	}
	CUnit *unit = NumSelected > 0 ? Selected[0] : nullptr;
	// The same unit again stops the following, and another unit takes it over. With nothing
	// selected the pointer becomes null, which also ends it.
	vp->Unit = vp->Unit == unit ? nullptr : unit;
}

static void MapPositionKey(int slot)
{
	CViewport *vp = UI.SelectedViewport;
	if (!vp) {
		return;
	}
	if (KeyModifiers & ModifierShift) {
		SavedMapPositionX[slot] = vp->MapX;
		SavedMapPositionY[slot] = vp->MapY;
	} else {
		// A slot that was not stored yet holds 0, 0, so its key goes to the top left corner of the
		// map.
		vp->Set(SavedMapPositionX[slot], SavedMapPositionY[slot], PixelTileSize.x / 2, PixelTileSize.y / 2);
	}
}

static void ChangeSpeed(bool faster)
{
	if (FastForwarding()) {
		return;
	}
	if (faster) {
		// Steps of 10 up to the limit: 995 becomes 1000. Downwards the step shrinks to 1 from 10
		// on, as in 30, 20, 10, 9 and so on to 1, so the speed does not reach 0.
		VideoSyncSpeed = std::min(VideoSyncSpeed + 10, MaxVideoSyncSpeed);
	} else if (VideoSyncSpeed > 10) {
		VideoSyncSpeed -= 10;
	} else if (VideoSyncSpeed > 1) {
		VideoSyncSpeed -= 1;
	}
	SetVideoSync();
	Status(faster ? "Faster" : "Slower");
}

static void OpenChatInput()
{
	KeyState = KeyStateInput;
	// Emptied here, at opening, so each chat line starts blank even if the previous one was
	// cancelled.
	ChatInput.clear();
	ClearCosts();
	ShowChatInput();
}

// The built-in command keys; the keys of no row go to the script's HandleCommandKey.
static void HandleCommandKeyDown(unsigned key)
{
	// A key with a case here does not reach the script even if its modifier is missing: plain "p"
	// does nothing and is not offered to the hook.
	switch (key) {
		case SDLK_TAB:
			if (!Alt()) {
				UI.Minimap.WithTerrain = !UI.Minimap.WithTerrain;
				Status(UI.Minimap.WithTerrain ? "Terrain displayed." : "Terrain hidden.");
			}
			break;
		case SDLK_RETURN:
		case SDLK_KP_ENTER:
			OpenChatInput();
			break;
		case SDLK_PAUSE:
			TogglePause();
			break;
		case 'p':
			if (CtrlOrAlt()) {
				TogglePause();
			}
			break;
		case SDLK_SPACE:
			CenterOnMessage();
			break;
		case SDLK_MINUS:
		case SDLK_KP_MINUS:
			ChangeSpeed(false);
			break;
		case SDLK_EQUALS:
		case SDLK_KP_PLUS:
			ChangeSpeed(true);
			break;
		case '0': case '1': case '2': case '3': case '4':
		case '5': case '6': case '7': case '8': case '9':
			HandleGroupKey(int(key - '0'));
			break;
		case '^':
		case '`':
			UnSelectAll();
			SelectionChanged();
			break;
		case 'b':
			if (CtrlOrAlt()) {
				ToggleBigMap();
			}
			break;
		case 'c':
			CenterOnUnits(Selected, NumSelected);
			break;
		case 'f':
			if (CtrlOrAlt()) {
				ToggleFullScreen();
				WritePreferencesFile();
			}
			break;
		case 'g':
			if (CtrlOrAlt()) {
				ChangeMouseGrab(0);
				Status("Grab mouse toggled.");
			}
			break;
		case '.':
			SelectIdleWorker();
			break;
		case 'i':
			if (CtrlOrAlt()) {
				SelectIdleWorker();
			}
			break;
		case 'm':
			if (Ctrl()) {
				ToggleMusic();
				WritePreferencesFile();
			}
			break;
		case 's':
			if (Ctrl()) {
				ToggleSound();
			}
			break;
		case 't':
			if (CtrlOrAlt()) {
				ToggleFollow();
			}
			break;
		case 'v':
			if (Ctrl()) {
				CycleViewportMode(-1);
			} else if (Alt()) {
				CycleViewportMode(1);
			}
			break;
		case SDLK_UP:
		case SDLK_KP8:
			KeyScrollBits |= ScrollUp;
			break;
		case SDLK_DOWN:
		case SDLK_KP2:
			KeyScrollBits |= ScrollDown;
			break;
		case SDLK_LEFT:
		case SDLK_KP4:
			KeyScrollBits |= ScrollLeft;
			break;
		case SDLK_RIGHT:
		case SDLK_KP6:
			KeyScrollBits |= ScrollRight;
			break;
		case SDLK_F2:
		case SDLK_F3:
		case SDLK_F4:
			// F2 to F4 have consecutive codes and give the slots 0 to 2, the whole range of the
			// saved position arrays.
			MapPositionKey(int(key - SDLK_F2));
			break;
		default:
			HandleCommandKey(int(key));
			break;
	}
}

void HandleKeyDown(unsigned key, unsigned keychar)
{
	if (HandleKeyModifiersDown(key, keychar)) {
		return;
	}
	if (KeyState == KeyStateInput) {
		// A key with a character is typed, and the keypad is translated by its key code. A key
		// with neither falls through to the commands below even while the chat line is open.
		if (keychar) {
			HandleChatInputKey(int(keychar));
			return;
		}
		if (const int ch = KeypadCharacter(key)) {
			HandleChatInputKey(ch);
			return;
		}
	}
	// The buttons come before the built-in keys, so a button's hot key hides a built-in command on
	// the same key. Shift does not prevent this. DoKey is tested last because it acts on the key.
	if (!(KeyModifiers & (ModifierControl | ModifierAlt | ModifierSuper)) && !GameObserve &&
	    !GamePaused && UI.ButtonPanel.DoKey(int(key))) {
		return;
	}
	// The group keys: only the codes of characters, never the string's end.
	if (key > 0 && key < 256) {
		const size_t p = GroupKeys.find(char(key));
		// The position in GroupKeys counts, not the character: with "qwe..." the key "w" is at
		// index 1 and becomes "1", group 1. Characters from index 10 on clear the selection.
		if (p != std::string::npos) {
			if (p >= 10) {
				UnSelectAll();
				SelectionChanged();
				return;
			}
			key = '0' + unsigned(p);
		}
	}
	HandleCommandKeyDown(key);
}

void HandleKeyUp(unsigned key, unsigned keychar)
{
	if (HandleKeyModifiersUp(key, keychar)) {
		return;
	}
	// KeyState is not looked at, so a scroll begun before the chat line was opened still ends when
	// its key is released.
	switch (key) {
		case SDLK_UP:
		case SDLK_KP8:
			KeyScrollBits &= ~ScrollUp;
			break;
		case SDLK_DOWN:
		case SDLK_KP2:
			KeyScrollBits &= ~ScrollDown;
			break;
		case SDLK_LEFT:
		case SDLK_KP4:
			KeyScrollBits &= ~ScrollLeft;
			break;
		case SDLK_RIGHT:
		case SDLK_KP6:
			KeyScrollBits &= ~ScrollRight;
			break;
		default:
			break;
	}
}
