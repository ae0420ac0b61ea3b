/*
 * Turns calls from Lua scripts into settings for the interface, video mode, cursors, title
 * screens, command buttons and map description. UserInterfaceCclRegister binds the functions of
 * one table to the Lua state. A call then finds its arguments on the Lua stack, checks them and
 * works on shared globals such as UI, Video, Map.Info and TitleScreens. Functions that take a
 * table walk it with lua_next, which has no fixed order, so work that needs several keys waits
 * until the walk is over. Unfit arguments are reported through LuaError, and what was stored
 * before that stays stored.
 */
#include "ui/script_ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "map/map.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/title.h"
#include "ui/button_action.h"
#include "ui/button_checks.h"
#include "ui/button_style.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------
// Argument readers

// The two (or n) numbers of the table at index: exactly n numbers, else "incorrect argument".
static void ReadNumbers(lua_State *l, int index, int *out, int n)
{
	// The length covers only the list part: for n = 2, {10, 20} passes and {10} does not, and
	// neither does {x = 10, y = 20}, whose length is 0.
	if (!lua_istable(l, index) || int(lua_objlen(l, index)) != n) {
		LuaError(l, "incorrect argument");
	}
	for (int i = 0; i < n; ++i) {
		lua_rawgeti(l, index, i + 1);
		// lua_isnumber also accepts a string that converts to a number, so "12" passes this test
		// as well as 12.
		if (!lua_isnumber(l, -1)) {
			LuaError(l, "incorrect argument");
		}
		// Lua lists start at 1 and out at 0: for {10, 20}, element 1 gives out[0] = 10 and element
		// 2 gives out[1] = 20.
		out[i] = LuaToNumber(l, -1);
		lua_pop(l, 1);
	}
}

// Index of the value just read by lua_next (key at -2, value at -1), as a positive index,
// so that it stays right while more values are pushed.
static int ValueIndex(lua_State *l)
{
	return lua_gettop(l);
}

// The text alignment of a name.
static int ReadTextAlign(lua_State *l, int index)
{
	const char *value = LuaToString(l, index);
	if (!strcmp(value, "Center")) {
		return TextAlignCenter;
	} else if (!strcmp(value, "Right")) {
		return TextAlignRight;
	} else if (!strcmp(value, "Left")) {
		return TextAlignLeft;
	}
	// The names are compared with their case, so "center" ends up here although "Center" is known.
	// No value is returned after this call: the function relies on LuaError not coming back.
	LuaError(l, "Invalid text alignment: %s", value);
}

// ---------------------------------------------------------------------------------------
// Messages, scrolling, missiles, mouse buttons, group keys

static int CclAddMessage(lua_State *l)
{
	LuaCheckArgs(l, 1);
	// The text is shown as it is: a "%" in it is not a format.
	SetMessage("%s", LuaToString(l, 1));
	return 0;
}

static int CclSetMouseScrollSpeedDefault(lua_State *l)
{
	LuaCheckArgs(l, 1);
	UI.MouseScrollSpeedDefault = LuaToNumber(l, 1);
	return 0;
}

static int CclSetMouseScrollSpeedControl(lua_State *l)
{
	LuaCheckArgs(l, 1);
	UI.MouseScrollSpeedControl = LuaToNumber(l, 1);
	return 0;
}

// No argument or nil empties the missile name; a string or a number gives its text.
static void SetMissileName(lua_State *l, std::string &missile)
{
	// The count is taken by hand because both zero and one argument are valid here.
	const int args = lua_gettop(l);
	if (args > 1 || (args == 1 && !lua_isnil(l, 1) && !lua_isstring(l, 1))) {
		LuaError(l, "incorrect argument");
	}
	if (args == 0 || lua_isnil(l, 1)) {
		missile.clear();
	} else {
		// lua_tostring turns a number into its text, so 5 is stored as "5". The text belongs to
		// Lua, and the assignment copies it while the argument is still on the stack.
		missile = lua_tostring(l, 1);
	}
}

static int CclSetClickMissile(lua_State *l)
{
	SetMissileName(l, ClickMissile);
	return 0;
}

static int CclSetDamageMissile(lua_State *l)
{
	SetMissileName(l, DamageMissile);
	return 0;
}

// Sets the same flag that CclRightButtonMoves clears, so the later of the two calls decides.
static int CclRightButtonAttacks(lua_State *l)
{
	LuaCheckArgs(l, 0);
	RightClickAttacks = true;
	return 0;
}

static int CclRightButtonMoves(lua_State *l)
{
	LuaCheckArgs(l, 0);
	RightClickAttacks = false;
	return 0;
}

static int CclSetGroupKeys(lua_State *l)
{
	LuaCheckArgs(l, 1);
	GroupKeys = LuaToString(l, 1);
	return 0;
}

// ---------------------------------------------------------------------------------------
// Video settings: only the start script chooses them, before the video mode is set.

static int CclSetMaxOpenGLTexture(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int size = LuaToNumber(l, 1);
	// Outside the start script the call is accepted and has no effect, so a script that runs later
	// needs no test of its own.
	if (CclInConfigFile) {
		GLMaxTextureSizeOverride = size;
	}
	return 0;
}

static int CclSetVideoResolution(lua_State *l)
{
	LuaCheckArgs(l, 2);
	const int width = LuaToNumber(l, 1);
	const int height = LuaToNumber(l, 2);
	// The first complete size wins. From 0 x 0, a call with 800, 600 is stored, and a second call
	// with 1024, 768 changes nothing because neither side is 0 any more.
	if (CclInConfigFile && (Video.Width == 0 || Video.Height == 0)) {
		Video.Width = width;
		Video.Height = height;
	}
	return 0;
}

static int CclGetVideoResolution(lua_State *l)
{
	LuaCheckArgs(l, 0);
	lua_pushnumber(l, Video.Width);
	lua_pushnumber(l, Video.Height);
	// The return value tells Lua how many of the topmost stack values are results. They arrive in
	// the order they were pushed, width before height.
	return 2;
}

static int CclSetVideoFullScreen(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const bool full = LuaToBoolean(l, 1);
	if (CclInConfigFile) {
		Video.FullScreen = full;
	}
	return 0;
}

static int CclGetVideoFullScreen(lua_State *l)
{
	LuaCheckArgs(l, 0);
	lua_pushboolean(l, Video.FullScreen);
	return 1;
}

// ---------------------------------------------------------------------------------------
// Title screens

static void ParseTitleLabel(lua_State *l, int index, TitleScreenLabel &label)
{
	// The index has to be a positive one: the walk below pushes keys and values, and a negative
	// index would then mean another slot.
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	lua_pushnil(l);
	while (lua_next(l, index)) {
		const int value = ValueIndex(l);
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "Text")) {
			label.Text = LuaToString(l, value);
		} else if (!strcmp(key, "Font")) {
			label.Font = CFont::Get(LuaToString(l, value));
		} else if (!strcmp(key, "Pos")) {
			int pos[2];
			ReadNumbers(l, value, pos, 2);
			label.Xofs = pos[0];
			label.Yofs = pos[1];
		} else if (!strcmp(key, "Flags")) {
			if (!lua_istable(l, value)) {
				LuaError(l, "incorrect argument");
			}
			const int n = int(lua_objlen(l, value));
			for (int i = 1; i <= n; ++i) {
				lua_rawgeti(l, value, i);
				const char *flag = LuaToString(l, -1);
				if (!strcmp(flag, "center")) {
					// Flags are combined by OR, so naming one twice is the same as naming it once.
					label.Flags |= TitleScreenLabelCenter;
				} else {
					LuaError(l, "incorrect flag");
				}
				lua_pop(l, 1);
			}
		} else {
			LuaError(l, "Unsupported key: %s", key);
		}
		// Removes the value but leaves the key, which lua_next needs to find the following pair.
		lua_pop(l, 1);
	}
}

static void ParseTitleScreen(lua_State *l, int index, TitleScreen &screen)
{
	// The caller has already checked that the value at index is a table, and passes a positive
	// index.
	lua_pushnil(l);
	while (lua_next(l, index)) {
		const int value = ValueIndex(l);
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "Image")) {
			screen.Image = LuaToString(l, value);
		} else if (!strcmp(key, "Music")) {
			screen.Music = LuaToString(l, value);
		} else if (!strcmp(key, "StretchImage")) {
			screen.StretchImage = LuaToBoolean(l, value);
		} else if (!strcmp(key, "Timeout")) {
			screen.Timeout = LuaToNumber(l, value);
		} else if (!strcmp(key, "Iterations")) {
			screen.Iterations = LuaToNumber(l, value);
		} else if (!strcmp(key, "Labels")) {
			if (!lua_istable(l, value)) {
				LuaError(l, "incorrect argument");
			}
			const int n = int(lua_objlen(l, value));
			if (screen.Labels) {
				// "Labels" given twice in one table: the second list replaces the first.
				for (TitleScreenLabel **p = screen.Labels; *p; ++p) {
					delete *p;
				}
				delete[] screen.Labels;
			}
			// Owned by the screen from the start, so that an error half-way leaves a
			// complete, shorter list.
			screen.Labels = new TitleScreenLabel *[size_t(n) + 1]();
			// The array starts out with n + 1 null pointers and is filled from the front. With two
			// labels, slots 0 and 1 are set and slot 2 stays null as the end mark that the
			// deleting loop above stops at.
			for (int i = 0; i < n; ++i) {
				lua_rawgeti(l, value, i + 1);
				if (!lua_istable(l, -1)) {
					LuaError(l, "incorrect argument");
				}
				// The label goes into the list before it is parsed. If ParseTitleLabel raises an
				// error, the label is already owned by the screen and not lost.
				screen.Labels[i] = new TitleScreenLabel;
				// lua_gettop gives the label table's positive index. Passing -1 would go wrong as
				// soon as ParseTitleLabel pushes its first key.
				ParseTitleLabel(l, lua_gettop(l), *screen.Labels[i]);
				lua_pop(l, 1);
			}
		} else {
			LuaError(l, "Unsupported key: %s", key);
		}
		lua_pop(l, 1);
	}
}

static int CclSetTitleScreens(lua_State *l)
{
	// The old screens go before any argument is looked at, so a call that fails does not bring
	// them back. A call without arguments leaves a list that holds just the null end mark.
	FreeTitleScreens();
	const int args = lua_gettop(l);
	// The list is complete (null-terminated) at every step, also when an argument raises
	// an error half-way.
	TitleScreens = new TitleScreen *[size_t(args) + 1]();
	for (int j = 0; j < args; ++j) {
		if (!lua_istable(l, j + 1)) {
			LuaError(l, "incorrect argument");
		}
		// Stored before parsing for the same reason as the labels: an error inside
		// ParseTitleScreen leaves the screen reachable through the list.
		TitleScreens[j] = new TitleScreen;
		ParseTitleScreen(l, j + 1, *TitleScreens[j]);
	}
	return 0;
}

// ---------------------------------------------------------------------------------------
// Cursors

static int CclDefineCursor(lua_State *l)
{
	LuaCheckArgs(l, 1);
	if (!lua_istable(l, 1)) {
		LuaError(l, "incorrect argument");
	}
	std::string name;
	std::string file;
	// These defaults also apply when an existing cursor is defined again: a HotSpot left out
	// becomes 0, 0 and does not keep its former value.
	int hot[2] = {0, 0};
	int size[2] = {0, 0};
	int rate = 0;
	lua_pushnil(l);
	while (lua_next(l, 1)) {
		const int value = ValueIndex(l);
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "Name")) {
			name = LuaToString(l, value);
		} else if (!strcmp(key, "File")) {
			file = LuaToString(l, value);
		} else if (!strcmp(key, "HotSpot")) {
			ReadNumbers(l, value, hot, 2);
		} else if (!strcmp(key, "Size")) {
			ReadNumbers(l, value, size, 2);
		} else if (!strcmp(key, "Rate")) {
			rate = LuaToNumber(l, value);
		} else {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_pop(l, 1);
	}

	// The name identifies the cursor. A known name is changed in place, so pointers to that
	// cursor, such as GameCursor, go on pointing to it; an unknown name adds a new entry.
	CCursor *cursor = CursorByIdent(name);
	if (!cursor) {
		Cursors.emplace_back();
		cursor = &Cursors.back();
		cursor->Ident = name;
	}
	// The previous sheet's reference is given back. A cursor without a file has no graphic
	// and draws nothing (loading an empty file name would end the program).
	CGraphic *old = cursor->G;
	// The new graphic is in place before the old reference is given back, so the cursor does not
	// point to a released one in between.
	cursor->G = file.empty() ? nullptr : CGraphic::New(file, size[0], size[1]);
	CGraphic::Free(old);
	cursor->HotX = hot[0];
	cursor->HotY = hot[1];
	cursor->FrameRate = rate;
	return 0;
}

static int CclSetGameCursor(lua_State *l)
{
	LuaCheckArgs(l, 1);
	GameCursor = CursorByIdent(LuaToString(l, 1));
	return 0;
}

// ---------------------------------------------------------------------------------------
// Viewports of a saved game

static int CclDefineViewports(lua_State *l)
{
	const int args = lua_gettop(l);
	int count = 0;
	// Arguments come in pairs of tag and value, hence the step of 2. For "mode", 1, "viewport",
	// {10, 20, -1} the tags are at 1 and 3 and their values at 2 and 4.
	for (int i = 1; i <= args; i += 2) {
		const char *tag = LuaToString(l, i);
		if (!strcmp(tag, "mode")) {
			const int mode = LuaToNumber(l, i + 1);
			// The mode chooses a layout and is stepped through the layouts by the keyboard.
			if (mode < 0 || mode >= ViewportModeCount) {
				LuaError(l, "DefineViewports: mode %d is not one of 0 to %d", mode, ViewportModeCount - 1);
			}
			UI.ViewportMode = mode;
		} else if (!strcmp(tag, "viewport")) {
			int record[3];
			// A record holds the map X, the map Y and the slot of the followed unit, in this
			// order.
			ReadNumbers(l, i + 1, record, 3);
			// The layout has MaxViewports records: further pairs are ignored. A unit slot
			// that names no live unit leaves the viewport following none.
			if (count < MaxViewports) {
				// A position far off the map would overflow in the pixel arithmetic of the
				// view; the view keeps to the map when it is laid out anyway.
				CViewport &vp = UI.Viewports[count];
				// Limits the value to the range from -MaxMapWidth to MaxMapWidth: one tile beyond
				// either end is moved back to that end, and values inside are kept.
				vp.MapX = std::max(-MaxMapWidth, std::min(record[0], MaxMapWidth));
				vp.MapY = std::max(-MaxMapHeight, std::min(record[1], MaxMapHeight));
				vp.Unit = nullptr;
				const int slot = record[2];
				// The order of the tests matters: the slot must lie inside the array before it is
				// read, and the pointer must be set before Type and Destroyed are looked at. A
				// slot of -1 fails the first test and so means no unit.
				if (slot >= 0 && slot < UnitSlotMax && UnitSlots[slot] && UnitSlots[slot]->Type &&
				    !UnitSlots[slot]->Destroyed) {
					vp.Unit = UnitSlots[slot];
				}
				++count;
			}
		} else {
			LuaError(l, "Unsupported tag: %s", tag);
		}
	}
	// Counts the records that were stored, not the pairs that were given, so it does not exceed
	// MaxViewports.
	UI.NumViewports = count;
	return 0;
}

// ---------------------------------------------------------------------------------------
// Command buttons

static std::string JoinStrings(lua_State *l, int index, const char *first, const char *separator,
                               const char *last)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	// With "," for all three parts, {"a", "b"} becomes ",a,b,". With "", "," and "" it becomes
	// "a,b".
	std::string out = first;
	const int n = int(lua_objlen(l, index));
	for (int i = 1; i <= n; ++i) {
		lua_rawgeti(l, index, i);
		if (i > 1) {
			out += separator;
		}
		out += LuaToString(l, -1);
		lua_pop(l, 1);
	}
	// An empty list gets no closing part, so with "," for all three parts it gives "," and not
	// ",,".
	if (n > 0) {
		out += last;
	}
	return out;
}

static int CclDefineButton(lua_State *l)
{
	LuaCheckArgs(l, 1);
	if (!lua_istable(l, 1)) {
		LuaError(l, "incorrect argument");
	}
	int pos = 0;
	int level = 0;
	std::string icon;
	ButtonActionType action = ButtonMove;
	std::string value;
	ButtonCheckFunc allowed = nullptr;
	std::string allowArg;
	std::string hint;
	std::string unitMask;

	lua_pushnil(l);
	while (lua_next(l, 1)) {
		const int v = ValueIndex(l);
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "Pos")) {
			pos = LuaToNumber(l, v);
		} else if (!strcmp(key, "Level")) {
			level = LuaToNumber(l, v);
		} else if (!strcmp(key, "Icon")) {
			icon = LuaToString(l, v);
		} else if (!strcmp(key, "Action")) {
			const char *name = LuaToString(l, v);
			// 0 is a valid position in the name table, so -1 stands for "not found".
			int found = -1;
			for (int i = 0; i < 16; ++i) {
				if (!strcmp(name, ButtonActionNames[i])) {
					found = i;
					break;
				}
			}
			if (found < 0) {
				LuaError(l, "Unsupported button action: %s", name);
			}
			// The position in ButtonActionNames is taken as the enum value, so the names and
			// ButtonActionType have to keep the same order.
			action = ButtonActionType(found);
		} else if (!strcmp(key, "Value")) {
			// This test comes first because a number also counts as a string. Text that reads as a
			// number takes this path too: 3.9 becomes "3", -3.9 becomes "-3" and "007" becomes
			// "7". Other text is kept as it is.
			if (lua_isnumber(l, v)) {
				// Truncated toward zero; kept inside the range of the text's type.
				double d = std::trunc(lua_tonumber(l, v));
				// NaN compares false with everything, so without this test the limits below would
				// turn it into 1e18.
				if (std::isnan(d)) {
					d = 0;
				}
				d = std::max(-1e18, std::min(1e18, d));
				value = std::to_string(static_cast<long>(d));
			} else if (lua_isstring(l, v)) {
				value = lua_tostring(l, v);
			} else {
				LuaError(l, "incorrect argument");
			}
		} else if (!strcmp(key, "Allowed")) {
			const char *name = LuaToString(l, v);
			// Cleared before the search, so that null after the loop can only mean that the name
			// is not in ButtonCheckNames. Without an "Allowed" key the pointer stays null and is
			// passed on like that.
			allowed = nullptr;
			for (const ButtonCheckName &check : ButtonCheckNames) {
				if (!strcmp(name, check.Name)) {
					allowed = check.Check;
					break;
				}
			}
			if (!allowed) {
				LuaError(l, "Unsupported action: %s", name);
			}
		} else if (!strcmp(key, "AllowArg")) {
			allowArg = JoinStrings(l, v, "", ",", "");
		} else if (!strcmp(key, "Hint")) {
			hint = LuaToString(l, v);
		} else if (!strcmp(key, "ForUnit")) {
			// The outer commas put one on both sides of each name, so a search for ",a," cannot
			// match inside a longer name such as "ab".
			unitMask = JoinStrings(l, v, ",", ",", ",");
			// A star in first place makes the whole mask "*": both {"*"} and {"*", "x"} end up so.
			// For {"x", "*"} the mask stays ",x,*,".
			if (unitMask.compare(0, 3, ",*,") == 0) {
				unitMask = "*";
			}
		} else {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_pop(l, 1);
	}
	AddButton(pos, level, icon, action, value, allowed, allowArg, hint, unitMask);
	return 0;
}

// ---------------------------------------------------------------------------------------
// Button styles

static void ParseButtonStateStyle(lua_State *l, int index, ButtonStateStyle &state)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	// File and size are only collected during the walk, since "Size" may turn up after "File" and
	// the sprite needs both.
	std::string file;
	int size[2] = {0, 0};
	lua_pushnil(l);
	while (lua_next(l, index)) {
		const int value = ValueIndex(l);
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "File")) {
			file = LuaToString(l, value);
		} else if (!strcmp(key, "Size")) {
			ReadNumbers(l, value, size, 2);
		} else if (!strcmp(key, "Frame")) {
			state.Frame = LuaToNumber(l, value);
		} else if (!strcmp(key, "Border")) {
			if (!lua_istable(l, value)) {
				LuaError(l, "incorrect argument");
			}
			// A second walk on top of the first: its key and value lie above the outer pair, and
			// when lua_next ends it has removed its last key, so the outer value is on top again
			// for the outer pop.
			lua_pushnil(l);
			while (lua_next(l, value)) {
				const int bvalue = ValueIndex(l);
				const char *bkey = LuaToString(l, -2);
				if (!strcmp(bkey, "Color")) {
					int rgb[3];
					ReadNumbers(l, bvalue, rgb, 3);
					// The cast keeps the low eight bits: 0 to 255 are stored unchanged.
					state.BorderColorRGB.R = (unsigned char)rgb[0];
					state.BorderColorRGB.G = (unsigned char)rgb[1];
					state.BorderColorRGB.B = (unsigned char)rgb[2];
				} else if (!strcmp(bkey, "Size")) {
					state.BorderSize = LuaToNumber(l, bvalue);
				} else {
					LuaError(l, "Unsupported tag: %s", bkey);
				}
				lua_pop(l, 1);
			}
		} else if (!strcmp(key, "TextPos")) {
			int pos[2];
			ReadNumbers(l, value, pos, 2);
			state.TextX = pos[0];
			state.TextY = pos[1];
		} else if (!strcmp(key, "TextAlign")) {
			state.TextAlign = ReadTextAlign(l, value);
		} else if (!strcmp(key, "TextNormalColor")) {
			state.TextNormalColor = LuaToString(l, value);
		} else if (!strcmp(key, "TextReverseColor")) {
			state.TextReverseColor = LuaToString(l, value);
		} else {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_pop(l, 1);
	}
	// Without a file name the state keeps the sprite it had, and a "Size" given alone has no
	// effect.
	if (!file.empty()) {
		CGraphic *old = state.Sprite;
		state.Sprite = CGraphic::New(file, size[0], size[1]);
		CGraphic::Free(old);
	}
}

static int CclDefineButtonStyle(lua_State *l)
{
	LuaCheckArgs(l, 2);
	if (!lua_istable(l, 2)) {
		LuaError(l, "incorrect argument");
	}
	const char *name = LuaToString(l, 1);
	// Looking up a new name creates an entry with a null pointer, which the reference lets the
	// next lines fill. A known name keeps its ButtonStyle object, so pointers to it stay valid and
	// keys left out of the table keep their earlier values.
	ButtonStyle *&entry = ButtonStyleMap[name];
	if (!entry) {
		entry = new ButtonStyle;
	}
	ButtonStyle *style = entry;

	lua_pushnil(l);
	while (lua_next(l, 2)) {
		const int value = ValueIndex(l);
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "Size")) {
			int size[2];
			ReadNumbers(l, value, size, 2);
			style->Width = size[0];
			style->Height = size[1];
		} else if (!strcmp(key, "Font")) {
			style->Font = CFont::Get(LuaToString(l, value));
		} else if (!strcmp(key, "TextNormalColor")) {
			style->TextNormalColor = LuaToString(l, value);
		} else if (!strcmp(key, "TextReverseColor")) {
			style->TextReverseColor = LuaToString(l, value);
		} else if (!strcmp(key, "TextPos")) {
			int pos[2];
			ReadNumbers(l, value, pos, 2);
			style->TextX = pos[0];
			style->TextY = pos[1];
		} else if (!strcmp(key, "TextAlign")) {
			style->TextAlign = ReadTextAlign(l, value);
		} else if (!strcmp(key, "Default")) {
			ParseButtonStateStyle(l, value, style->Default);
		} else if (!strcmp(key, "Hover")) {
			ParseButtonStateStyle(l, value, style->Hover);
		} else if (!strcmp(key, "Clicked")) {
			ParseButtonStateStyle(l, value, style->Clicked);
		} else {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_pop(l, 1);
	}

	// Runs after the walk because the style's own "TextPos" or "TextAlign" may be read later than
	// a state that depends on it.
	for (ButtonStateStyle *state : {&style->Default, &style->Hover, &style->Clicked}) {
		// The X value alone marks a position as not given, and X and Y are always taken over
		// together. If the style has 5, 3, a state without "TextPos" gets 5, 3, while a state with
		// its own 8, 2 keeps it.
		if (state->TextX == ButtonStyleNoTextX) {
			state->TextX = style->TextX;
			state->TextY = style->TextY;
		}
		if (state->TextAlign == TextAlignUndefined) {
			state->TextAlign = style->TextAlign;
		}
	}
	return 0;
}

// ---------------------------------------------------------------------------------------
// Map presentation

static int CclPresentMap(lua_State *l)
{
	LuaCheckArgs(l, 5);
	const char *description = LuaToString(l, 1);
	// The second argument (the player count) is not read.
	const int width = LuaToNumber(l, 3);
	const int height = LuaToNumber(l, 4);
	// Both size tests stand before the first assignment, so a call refused for its sides leaves
	// Map.Info as it was.
	if (!ValidMapSide(width) || !ValidMapSide(height)) {
		LuaError(l, "PresentMap: map sides must be from 1 to %d, not %d x %d", MaxMapWidth, width, height);
	}
	// Once the map's fields exist, their size may be repeated but not changed: over 64 x 64
	// fields, 64, 64 passes and 64, 128 is refused. Other code can then count on Map.Info matching
	// the fields.
	if (Map.Fields && (width != Map.Info.MapWidth || height != Map.Info.MapHeight)) {
		LuaError(l, "PresentMap: %s", MapSizeFixedMessage);
	}
	Map.Info.Description = description;
	Map.Info.MapWidth = width;
	Map.Info.MapHeight = height;
	Map.Info.MapUID = unsigned(LuaToNumber(l, 5));
	return 0;
}

static int CclDefineMapSetup(lua_State *l)
{
	LuaCheckArgs(l, 1);
	Map.Info.Filename = LuaToString(l, 1);
	return 0;
}

// ---------------------------------------------------------------------------------------

const UserInterfaceCclFunction UserInterfaceCclFunctions[NumUserInterfaceCclFunctions] = {
	{"AddMessage", CclAddMessage},
	{"SetMouseScrollSpeedDefault", CclSetMouseScrollSpeedDefault},
	{"SetMouseScrollSpeedControl", CclSetMouseScrollSpeedControl},
	{"SetClickMissile", CclSetClickMissile},
	{"SetDamageMissile", CclSetDamageMissile},
	{"SetMaxOpenGLTexture", CclSetMaxOpenGLTexture},
	{"SetVideoResolution", CclSetVideoResolution},
	{"GetVideoResolution", CclGetVideoResolution},
	{"SetVideoFullScreen", CclSetVideoFullScreen},
	{"GetVideoFullScreen", CclGetVideoFullScreen},
	{"SetTitleScreens", CclSetTitleScreens},
	{"DefineCursor", CclDefineCursor},
	{"SetGameCursor", CclSetGameCursor},
	{"DefineViewports", CclDefineViewports},
	{"RightButtonAttacks", CclRightButtonAttacks},
	{"RightButtonMoves", CclRightButtonMoves},
	{"DefineButton", CclDefineButton},
	{"DefineButtonStyle", CclDefineButtonStyle},
	{"PresentMap", CclPresentMap},
	{"DefineMapSetup", CclDefineMapSetup},
	{"SetGroupKeys", CclSetGroupKeys},
};

void UserInterfaceCclRegister()
{
	// The loop covers the whole declared array, so NumUserInterfaceCclFunctions has to grow with
	// the table. If it were larger than the list, the remaining entries would have null names and
	// functions and be registered too.
	for (const UserInterfaceCclFunction &f : UserInterfaceCclFunctions) {
		// lua_register makes the function a global of the state, so Lua must have been created
		// before, and scripts can use the names only after this.
		lua_register(Lua, f.Name, f.Function);
	}
}
