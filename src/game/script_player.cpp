/*
 * Restores the players of a save game, writes them out again, and lets scripts change limits,
 * diplomacy, shared vision, unit ownership and player colours. SavePlayers and CclPlayer are the
 * two halves of one format: what the first prints the second parses, with helpers that turn masks
 * and pixels into text or numbers and back. Diplomacy and shared vision go out as commands, while
 * limits and colours are written straight into the shared player and colour tables. The colour
 * index has to be defined before the colour sets, whose length is checked against it.
 */
#include "game/script_player.h"

#include <string>
#include <vector>

#include "game/player.h"
#include "map/patch.h"
#include "network/commands.h"
#include "orders/commands.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "video/playercolor.h"
#include "video/video.h"

int MaxSelectable = 18;

namespace {

// The size of the unit table on the stack in CclChangeUnitsOwner, and so the most units that one
// call can hand over.
constexpr int MaxSearchUnits = 2048;

// The player types by their save-game words (codes 2 .. 7).
const char *const PlayerTypeWords[] = {"neutral", "nobody", "computer", "person", "rescue-passive",
                                       "rescue-active"};

// A player slot number 0 .. 8 at the stack index; anything else raises a Lua error.
int SlotArgument(lua_State *l, int index)
{
	const int slot = LuaToNumber(l, index);
	if (slot < 0 || slot >= PlayerMax) {
		LuaError(l, "bad player slot: %d", slot);
	}
	return slot;
}

// The value is popped again, so the stack is unchanged afterwards and a caller can read several
// elements through the same index, even a relative one.
int TableNumber(lua_State *l, int index, int k)
{
	lua_rawgeti(l, index, k);
	const int value = LuaToNumber(l, -1);
	lua_pop(l, 1);
	return value;
}

// A table of exactly n numbers at the stack index, else "incorrect argument".
void CheckNumberTable(lua_State *l, int index, size_t n)
{
	if (!lua_istable(l, index) || lua_objlen(l, index) != n) {
		LuaError(l, "incorrect argument");
	}
}

// Reads a relation string into a mask: one character per slot 0 .. 8, a space, '-' or '_'
// clears the slot's bit, any other character sets it; a shorter string leaves the
// remaining bits as they were.
void ReadMask(const char *text, unsigned int &mask)
{
	for (int i = 0; i < PlayerMax && text[i]; ++i) {
		const char c = text[i];
		if (c == ' ' || c == '-' || c == '_') {
			mask &= ~(1u << i);
		} else {
			mask |= 1u << i;
		}
	}
}

// The reverse of ReadMask: slots 0 and 2 give the mask 5 and the text "X_X______". The text covers
// all nine slots, so reading it back replaces each slot's bit and leaves no older one standing.
std::string MaskString(unsigned int mask)
{
	std::string s(PlayerMax, '_');
	for (int i = 0; i < PlayerMax; ++i) {
		if (mask & (1u << i)) {
			s[i] = 'X';
		}
	}
	return s;
}

// A table of resource name / value pairs into the two entries of the array.
void ReadResourceTable(lua_State *l, int index, int values[MaxCosts])
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, index));
	// Names and values alternate, and a name without a value at the end is ignored. A resource
	// that the table does not mention keeps its present amount.
	for (int k = 1; k + 1 <= n; k += 2) {
		lua_rawgeti(l, index, k);
		const std::string name = LuaToString(l, -1);
		lua_pop(l, 1);
		int entry;
		if (name == DefaultResourceNames[0]) {
			entry = 0;
		} else if (name == DefaultResourceNames[1]) {
			entry = 1;
		} else {
			// LuaError does not return, so entry has a value whenever the assignment below is
			// reached.
			LuaError(l, "Unsupported tag: %s", name.c_str());
		}
		values[entry] = TableNumber(l, index, k + 1);
	}
}

Uint32 PixelOf(int r, int g, int b)
{
	// The casts keep the low eight bits, so 256 becomes 0 and -1 becomes 255.
	const Uint8 red = static_cast<Uint8>(r);
	const Uint8 green = static_cast<Uint8>(g);
	const Uint8 blue = static_cast<Uint8>(b);
	// With OpenGL, or before there is a screen surface, the layout is fixed with red in the lowest
	// byte and a full top byte: (255, 128, 0) gives 0xFF0080FF. Otherwise the pixel depends on the
	// format of the surface.
	if (UseOpenGL || !ScreenSurface) {
		return 0xFF000000u | static_cast<Uint32>(blue) << 16 | static_cast<Uint32>(green) << 8 | red;
	}
	return SDL_MapRGB(ScreenSurface->format, red, green, blue);
}

// Takes a pixel apart again and has to choose its layout by the same condition as PixelOf, or red
// and blue could change places. A surface format with fewer than eight bits per colour gives back
// rounded components.
void ComponentsOf(Uint32 pixel, Uint8 &r, Uint8 &g, Uint8 &b)
{
	if (UseOpenGL || !ScreenSurface) {
		r = pixel & 0xFF;
		g = (pixel >> 8) & 0xFF;
		b = (pixel >> 16) & 0xFF;
	} else {
		SDL_GetRGB(pixel, ScreenSurface->format, &r, &g, &b);
	}
}

// The member pointer selects which limit is set, so the three script functions share this code.
// All slots are written, including those without a player, and the script gets the number back.
int SetAllPlayersLimit(lua_State *l, int CPlayer::*limit)
{
	LuaCheckArgs(l, 1);
	const int n = LuaToNumber(l, 1);
	for (CPlayer &player : Players) {
		player.*limit = n;
	}
	lua_pushnumber(l, n);
	return 1;
}

// Puts the local player's slot in front of the arguments, for the short forms.
void PushThisPlayerFirst(lua_State *l)
{
	if (!ThisPlayer) {
		LuaError(l, "no local player");
	}
	// With local player 1, the arguments ("allied", 3) become (1, "allied", 3). The long form then
	// checks the count of three, so a wrong number of arguments in the short form is found there.
	lua_pushnumber(l, ThisPlayer->Index);
	lua_insert(l, 1);
}

} // namespace

int CclPlayer(lua_State *l)
{
	const int args = lua_gettop(l);
	if (args < 1) {
		LuaError(l, "incorrect argument");
	}
	const int i = SlotArgument(l, 1);
	CPlayer &player = Players[i];
	// Its units point into the list that is emptied below.
	if (player.TotalNumUnits > 0) {
		LuaError(l, "Player: slot %d already owns units", i);
	}
	// NumPlayers grows but does not shrink here: a call for slot 4 raises it to 5, even if the
	// slots below were not described. SavePlayers uses it as its upper bound.
	if (i >= NumPlayers) {
		NumPlayers = i + 1;
	}
	player.Index = i;
	for (CUnit *&unit : player.Units) {
		unit = nullptr;
	}
	player.TotalNumUnits = 0;

	for (int j = 2; j <= args; ++j) {
		const std::string tag = LuaToString(l, j);
		// These three words stand alone and have to be handled before j moves on, or the tag that
		// follows would be taken for their value.
		if (tag == "ai-enabled") {
			player.AiEnabled = 1;
			continue;
		}
		if (tag == "ai-disabled") {
			player.AiEnabled = 0;
			continue;
		}
		if (tag == "no-rescue-check") {
			// This flag belongs to the whole game and not to the player being read.
			NoRescueCheck = 1;
			continue;
		}
		// From here on each tag has a value, and j points at it; a tag at the very end of the
		// arguments is an error.
		if (++j > args) {
			LuaError(l, "incorrect argument");
		}
		if (tag == "name") {
			player.SetName(LuaToString(l, j));
		} else if (tag == "type") {
			const std::string word = LuaToString(l, j);
			// 0 can stand for "not found" because the codes of the words start at 2: "computer"
			// has k = 2 and becomes PlayerNeutral + 2, which is 4. The order of PlayerTypeWords
			// must therefore follow the order of the codes.
			int code = 0;
			for (int k = 0; k < 6; ++k) {
				if (word == PlayerTypeWords[k]) {
					code = PlayerNeutral + k;
				}
			}
			if (!code) {
				LuaError(l, "Unsupported tag: %s", word.c_str());
			}
			player.Type = code;
		} else if (tag == "ai-name") {
			player.AiName = LuaToString(l, j);
		} else if (tag == "team") {
			player.Team = LuaToNumber(l, j);
		} else if (tag == "enemy") {
			ReadMask(LuaToString(l, j), player.Enemy);
		} else if (tag == "allied") {
			ReadMask(LuaToString(l, j), player.Allied);
		} else if (tag == "shared-vision") {
			ReadMask(LuaToString(l, j), player.SharedVision);
		} else if (tag == "start") {
			CheckNumberTable(l, j, 2);
			player.StartX = TableNumber(l, j, 1);
			player.StartY = TableNumber(l, j, 2);
		} else if (tag == "production-rate") {
			ReadResourceTable(l, j, player.ProductionRate);
		} else if (tag == "stored-resources") {
			ReadResourceTable(l, j, player.StoredResources);
		} else if (tag == "storage-capacity") {
			ReadResourceTable(l, j, player.StorageCapacity);
		} else if (tag == "unit-limit") {
			player.UnitLimit = LuaToNumber(l, j);
		} else if (tag == "building-limit") {
			player.BuildingLimit = LuaToNumber(l, j);
		} else if (tag == "total-unit-limit") {
			player.TotalUnitLimit = LuaToNumber(l, j);
		} else if (tag == "score") {
			player.Score = LuaToNumber(l, j);
		} else if (tag == "total-units") {
			player.TotalUnits = LuaToNumber(l, j);
		} else if (tag == "total-buildings") {
			player.TotalBuildings = LuaToNumber(l, j);
		} else if (tag == "total-razings") {
			player.TotalRazings = LuaToNumber(l, j);
		} else if (tag == "total-kills") {
			player.TotalKills = LuaToNumber(l, j);
		} else if (tag == "total-resources") {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			// This table holds bare numbers without resource names, so the position alone tells
			// which resource is meant and the length has to match exactly.
			if (n != MaxCosts) {
				LuaError(l, "Wrong number of total-resources: %d", n);
			}
			for (int k = 0; k < MaxCosts; ++k) {
				player.TotalResources[k] = TableNumber(l, j, k + 1);
			}
		} else if (tag == "color") {
			CheckNumberTable(l, j, 3);
			player.Color = PixelOf(TableNumber(l, j, 1), TableNumber(l, j, 2), TableNumber(l, j, 3));
		} else {
			LuaError(l, "Unsupported tag: %s", tag.c_str());
		}
	}
	return 0;
}

int CclChangeUnitsOwner(lua_State *l)
{
	LuaCheckArgs(l, 4);
	CheckNumberTable(l, 1, 2);
	CheckNumberTable(l, 2, 2);
	const int x1 = ScriptCoordinate(TableNumber(l, 1, 1));
	const int y1 = ScriptCoordinate(TableNumber(l, 1, 2));
	const int x2 = ScriptCoordinate(TableNumber(l, 2, 1));
	const int y2 = ScriptCoordinate(TableNumber(l, 2, 2));
	// Both slots are checked before a unit is touched, so a bad slot number leaves all units with
	// their owners.
	const int oldp = SlotArgument(l, 3);
	const int newp = SlotArgument(l, 4);

	CUnit *table[MaxSearchUnits];
	// The second corner is passed plus one so that its own row and column count as part of the
	// area: with x2 at 4, Select gets 5. The units are collected in a table first, so the loop
	// does not depend on the unit cache while owners change.
	const int n = UnitCache.Select(x1, y1, x2 + 1, y2 + 1, table, MaxSearchUnits);
	for (int i = n - 1; i >= 0; --i) {
		CUnit &unit = *table[i];
		// Dying units belong to no one's books any more and keep their owner.
		if (!unit.Type || unit.Destroyed || unit.CurrentAction() == UnitActionDie) {
			continue;
		}
		// A unit may have no player, hence the null test. Units in the area that belong to
		// somebody other than oldp are left alone.
		if (unit.Player && unit.Player->Index == oldp) {
			ChangeUnitOwner(unit, Players[newp]);
		}
	}
	return 0;
}

int CclSetMaxSelectable(lua_State *l)
{
	LuaCheckArgs(l, 1);
	MaxSelectable = LuaToNumber(l, 1);
	lua_pushnumber(l, MaxSelectable);
	return 1;
}

int CclSetAllPlayersUnitLimit(lua_State *l)
{
	return SetAllPlayersLimit(l, &CPlayer::UnitLimit);
}

int CclSetAllPlayersBuildingLimit(lua_State *l)
{
	return SetAllPlayersLimit(l, &CPlayer::BuildingLimit);
}

int CclSetAllPlayersTotalUnitLimit(lua_State *l)
{
	return SetAllPlayersLimit(l, &CPlayer::TotalUnitLimit);
}

// The relation is not written into the players' masks here but sent as a command, like the orders
// a player gives. Both slots are checked even if the word is none of the four, in which case
// nothing is sent.
int CclSetDiplomacy(lua_State *l)
{
	LuaCheckArgs(l, 3);
	const int base = SlotArgument(l, 1);
	const std::string state = LuaToString(l, 2);
	const int other = SlotArgument(l, 3);
	if (state == "allied") {
		SendCommandDiplomacy(base, DiplomacyAllied, other);
	} else if (state == "neutral") {
		SendCommandDiplomacy(base, DiplomacyNeutral, other);
	} else if (state == "crazy") {
		SendCommandDiplomacy(base, DiplomacyCrazy, other);
	} else if (state == "enemy") {
		SendCommandDiplomacy(base, DiplomacyEnemy, other);
	}
	return 0;
}

int CclDiplomacy(lua_State *l)
{
	PushThisPlayerFirst(l);
	return CclSetDiplomacy(l);
}

int CclSetSharedVision(lua_State *l)
{
	LuaCheckArgs(l, 3);
	const int base = SlotArgument(l, 1);
	const bool on = LuaToBoolean(l, 2);
	const int other = SlotArgument(l, 3);
	SendCommandSharedVision(base, on, other);
	return 0;
}

int CclSharedVision(lua_State *l)
{
	PushThisPlayerFirst(l);
	return CclSetSharedVision(l);
}

int CclDefinePlayerColors(lua_State *l)
{
	LuaCheckArgs(l, 1);
	if (!lua_istable(l, 1)) {
		LuaError(l, "incorrect argument");
	}
	// The list alternates names and colour tables, and the division drops a name without a table:
	// five elements make two pairs. More pairs than players are refused because each pair fills
	// one entry of the per-player arrays.
	const int pairs = static_cast<int>(lua_objlen(l, 1)) / 2;
	if (pairs > PlayerMax) {
		LuaError(l, "DefinePlayerColors: %d colour sets given, at most %d players", pairs, PlayerMax);
	}
	for (int k = 0; k < pairs; ++k) {
		lua_rawgeti(l, 1, 2 * k + 1);
		const std::string name = LuaToString(l, -1);
		lua_pop(l, 1);
		lua_rawgeti(l, 1, 2 * k + 2);
		const int list = lua_gettop(l);
		if (!lua_istable(l, list)) {
			LuaError(l, "incorrect argument");
		}
		const int count = static_cast<int>(lua_objlen(l, list));
		// The length must equal the count set by DefinePlayerColorIndex, which therefore has to
		// run before this function.
		if (count != PlayerColorIndexCount) {
			LuaError(l, "You should use %d colors (See DefinePlayerColorIndex())", PlayerColorIndexCount);
		}
		std::vector<SDL_Color> colors(static_cast<size_t>(count));
		for (int c = 0; c < count; ++c) {
			lua_rawgeti(l, list, c + 1);
			CheckNumberTable(l, -1, 3);
			// An absolute index is taken for the colour table, as it lies on the stack above the
			// list and both are in use at the same time.
			const int entry = lua_gettop(l);
			colors[c].r = static_cast<Uint8>(TableNumber(l, entry, 1));
			colors[c].g = static_cast<Uint8>(TableNumber(l, entry, 2));
			colors[c].b = static_cast<Uint8>(TableNumber(l, entry, 3));
			colors[c].unused = 0;
			lua_pop(l, 1);
		}
		lua_pop(l, 1);
		// A set is stored once all of its colours have been read, so a malformed set does not
		// leave half a set behind. Sets from earlier rounds of the same call stay in place.
		PlayerColorNames[k] = name;
		PlayerColorsRGB[k] = colors;
	}
	return 0;
}

int CclDefinePlayerColorIndex(lua_State *l)
{
	LuaCheckArgs(l, 2);
	const int start = LuaToNumber(l, 1);
	const int count = LuaToNumber(l, 2);
	// The recoloured entries must lie inside a 256-entry palette.
	if (start < 0 || count < 0 || start > 256 || count > 256 - start) {
		LuaError(l, "DefinePlayerColorIndex: %d colours from entry %d do not fit a 256-entry palette", count, start);
	}
	PlayerColorIndexStart = start;
	PlayerColorIndexCount = count;
	for (int p = 0; p < PlayerMax; ++p) {
		// Resizes each player's tables to the new count and fills them with zeros, so colours
		// defined before this call are lost and have to be given again.
		PlayerColorsRGB[p].assign(static_cast<size_t>(count), SDL_Color{0, 0, 0, 0});
		PlayerColors[p].assign(static_cast<size_t>(count), 0);
	}
	return 0;
}

int CclNewColors(lua_State *l)
{
	LuaCheckArgs(l, 0);
	SetPlayersPalette();
	return 0;
}

void SavePlayers(CFile &file)
{
	const std::string r0 = LuaQuote(DefaultResourceNames[0]);
	const std::string r1 = LuaQuote(DefaultResourceNames[1]);
	// Writes the name and value form that ReadResourceTable expects. The comma after the second
	// value is allowed because Lua accepts a trailing comma inside a table.
	auto pairs = [&](const int values[MaxCosts]) {
		file.printf("%s, %d,", r0.c_str(), values[0]);
		file.printf(" ");
		file.printf("%s, %d,", r1.c_str(), values[1]);
	};

	file.printf("\n--------------------------------------------\n");
	file.printf("--- MODULE: players\n\n");
	for (int i = 0; i < NumPlayers && i < PlayerMax; ++i) {
		const CPlayer &p = Players[i];
		file.printf("Player(%d,\n", i);
		file.printf("  \"name\", %s,\n", LuaQuote(p.Name).c_str());
		file.printf("  \"type\", ");
		// The subtraction turns the code back into a position in PlayerTypeWords, the reverse of
		// the sum in CclPlayer; the range test keeps it inside the six words.
		if (p.Type >= PlayerNeutral && p.Type <= PlayerRescueActive) {
			file.printf("\"%s\",", PlayerTypeWords[p.Type - PlayerNeutral]);
		} else {
			file.printf("%d,", p.Type);
		}
		file.printf(" \"ai-name\", %s,\n", LuaQuote(p.AiName).c_str());
		file.printf("  \"team\", %d,", p.Team);
		file.printf(" \"enemy\", \"%s\"", MaskString(p.Enemy).c_str());
		file.printf(", \"allied\", \"%s\"", MaskString(p.Allied).c_str());
		file.printf(", \"shared-vision\", \"%s\"", MaskString(p.SharedVision).c_str());
		file.printf(",\n  \"start\", {%d, %d},\n", p.StartX, p.StartY);
		file.printf("  \"production-rate\", {");
		pairs(p.ProductionRate);
		file.printf("},\n  \"stored-resources\", {");
		pairs(p.StoredResources);
		file.printf("},\n  \"storage-capacity\", {");
		pairs(p.StorageCapacity);
		file.printf("},\n  \"%s\",\n", p.AiEnabled ? "ai-enabled" : "ai-disabled");
		file.printf(" \"unit-limit\", %d,", p.UnitLimit);
		file.printf(" \"building-limit\", %d,", p.BuildingLimit);
		file.printf(" \"total-unit-limit\", %d,", p.TotalUnitLimit);
		file.printf("\n  \"score\", %d,", p.Score);
		file.printf("\n  \"total-units\", %d,", p.TotalUnits);
		file.printf("\n  \"total-buildings\", %d,", p.TotalBuildings);
		file.printf("\n  \"total-resources\", {");
		file.printf("%d,", p.TotalResources[0]);
		file.printf(" ");
		file.printf("%d,", p.TotalResources[1]);
		file.printf("},");
		file.printf("\n  \"total-razings\", %d,", p.TotalRazings);
		file.printf("\n  \"total-kills\", %d,", p.TotalKills);
		Uint8 r, g, b;
		// The colour is saved as components because the pixel value depends on the screen format,
		// which may differ when the game is loaded.
		ComponentsOf(p.Color, r, g, b);
		// "color" ends without a comma since it can be the last argument of the call, where Lua
		// allows none; the optional word below brings its own comma in front.
		file.printf("\n  \"color\", { %d, %d, %d }", r, g, b);
		// A key of our own: the rescue scan that found no rescuer stays off for the game.
		if (i == 0 && NoRescueCheck) {
			file.printf(",\n  \"no-rescue-check\"");
		}
		file.printf(")\n\n");
	}
	// Without a local player the line is left out: assigning nil to it is refused.
	if (ThisPlayer) {
		// Comes after the Player calls, so the slot has been filled in by the time the script
		// picks the local player from it.
		file.printf("ThisPlayer = Players[%d]\n\n", ThisPlayer->Index);
	}
}
