// The map's Lua functions and the map section of saved games.

#include "map/script_map.h"

#include <cstdio>
#include <string>

#include "game/game.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/fog_draw.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/viewport.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "unit/unit_cache.h"

namespace {

// The flag words of a field entry, in the order in which they are written.
struct FlagWord
{
	const char *Word;
	unsigned Bit;
};
// Both directions use this table: CMap::Save writes the word of a row whose bit is set, and
// ReadFieldEntry turns the word back into the bit. A flag bit without a row here is not saved, and
// renaming a word makes existing saves fail as an unsupported tag.
const FlagWord FieldFlagWords[] = {
	{"land", MapFieldLand},
	{"coast", MapFieldCoast},
	{"water", MapFieldWater},
	{"mud", MapFieldMud},
	{"block", MapFieldBlock},
	{"ground", MapFieldGroundUnit},
	{"air", MapFieldAirUnit},
	{"sea", MapFieldSeaUnit},
	{"building", MapFieldBuilding},
};

// Has to agree with the three numbers CMap::Save prints after "version", or a fresh save would
// trigger the warning in CclTarvenothMap.
const char *const SaveVersion = "2.5.0";

// The text at the index: a string (or a number, as Lua converts it); anything else is an error.
std::string TagAt(lua_State *l, int index)
{
	if (!lua_isstring(l, index)) {
		LuaError(l, "incorrect argument");
	}
	return lua_tostring(l, index);
}

// Reads one "map-fields" entry (the table at the top of the stack) into the field.
void ReadFieldEntry(lua_State *l, CMapField &field)
{
	// Taken as an absolute index, since the values pushed below would shift a relative one.
	const int entry = lua_gettop(l);
	const int n = static_cast<int>(lua_objlen(l, entry));
	for (int k = 1; k <= n; ++k) {
		lua_rawgeti(l, entry, k);
		const std::string word = TagAt(l, -1);
		lua_pop(l, 1);
		// This word takes the next element as its player number: {"explored", 3, "land"} sets
		// Visible[3] to 1 and then adds the land bit. If the number is missing, the lookup yields
		// nil and the number check raises the error.
		if (word == "explored") {
			++k;
			lua_rawgeti(l, entry, k);
			if (!lua_isnumber(l, -1)) {
				LuaError(l, "incorrect argument");
			}
			const int player = static_cast<int>(lua_tonumber(l, -1));
			lua_pop(l, 1);
			// The number names a player slot; anything else would write past the counters.
			if (player < 0 || player >= PlayerMax) {
				LuaError(l, "bad player: %d", player);
			}
			field.Visible[player] = 1;
			continue;
		}
		bool known = false;
		for (const FlagWord &flag : FieldFlagWords) {
			if (word == flag.Word) {
				field.Flags |= flag.Bit;
				known = true;
				break;
			}
		}
		if (!known) {
			LuaError(l, "Unsupported tag: %s", word.c_str());
		}
	}
}

// Fills the fields in the order in which CMap::Save writes them, row by row: on a map 4 fields
// wide the seventh entry is the one saved for x 2, y 1.
void ReadMapFields(lua_State *l, int index)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	// The fields exist only once "size" has been read.
	if (!Map.Fields) {
		LuaError(l, "map-fields before the map size");
	}
	const int length = static_cast<int>(lua_objlen(l, index));
	const int fields = Map.Info.MapWidth * Map.Info.MapHeight;
	// A wrong length is only warned about; with a shorter table the remaining fields keep what
	// they had.
	if (length != fields) {
		std::fprintf(stderr, "Wrong tile table length: %d\n", length);
	}
	// A longer table is read only as far as the map has fields.
	const int n = length < fields ? length : fields;
	for (int i = 0; i < n; ++i) {
		lua_rawgeti(l, index, i + 1);
		if (!lua_istable(l, -1)) {
			LuaError(l, "incorrect argument");
		}
		ReadFieldEntry(l, Map.Fields[i]);
		lua_pop(l, 1);
	}
}

// Walks a flat list in which some tags are followed by a value. Those branches advance k
// themselves, so that the value is not taken for the next tag.
void ReadTheMap(lua_State *l, int index)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, index));
	for (int k = 1; k <= n; ++k) {
		lua_rawgeti(l, index, k);
		const std::string tag = TagAt(l, -1);
		lua_pop(l, 1);
		if (tag == "size") {
			++k;
			lua_rawgeti(l, index, k);
			const int size = lua_gettop(l);
			if (!lua_istable(l, size)) {
				LuaError(l, "incorrect argument");
			}
			lua_rawgeti(l, size, 1);
			lua_rawgeti(l, size, 2);
			const int w = LuaToNumber(l, -2);
			const int h = LuaToNumber(l, -1);
			lua_pop(l, 3);
			if (!ValidMapSide(w) || !ValidMapSide(h)) {
				LuaError(l, "invalid map size: %d x %d", w, h);
			}
			// Making the map anew would take the ground from under the units that stand on
			// it and from the running game's fog, cache and minimap.
			if (GameRunning || NumUnits > 0) {
				LuaError(l, "TarvenothMap: %s", MapSizeFixedMessage);
			}
			Map.Info.MapWidth = w;
			Map.Info.MapHeight = h;
			Map.Create();
			UnitCache.Init(w, h);
		} else if (tag == "fog-of-war") {
			Map.NoFogOfWar = false;
		} else if (tag == "no-fog-of-war") {
			Map.NoFogOfWar = true;
		} else if (tag == "filename") {
			++k;
			lua_rawgeti(l, index, k);
			const std::string name = TagAt(l, -1);
			lua_pop(l, 1);
			if (!IsSafeMapPath(name)) {
				LuaError(l, "invalid map file name: %s", name.c_str());
			}
			Map.Info.Filename = name;
		} else if (tag == "map-fields") {
			++k;
			lua_rawgeti(l, index, k);
			ReadMapFields(l, lua_gettop(l));
			lua_pop(l, 1);
		} else {
			LuaError(l, "Unsupported tag: %s", tag.c_str());
		}
	}
}

} // namespace

// Reads its arguments as pairs of tag and value; the extra ++j steps onto the value. Each pair is
// applied as it is read, so an error at a later tag leaves the earlier ones stored in Map.
int CclTarvenothMap(lua_State *l)
{
	const int args = lua_gettop(l);
	for (int j = 1; j <= args; ++j) {
		const std::string tag = TagAt(l, j);
		++j;
		if (tag == "version") {
			if (std::string(LuaToString(l, j)) != SaveVersion) {
				std::fprintf(stderr, "Warning not saved with this version.\n");
			}
		} else if (tag == "uid") {
			Map.Info.MapUID = static_cast<unsigned>(LuaToNumber(l, j));
		} else if (tag == "description") {
			Map.Info.Description = LuaToString(l, j);
		} else if (tag == "the-map") {
			ReadTheMap(l, j);
		} else {
			LuaError(l, "Unsupported tag: %s", tag.c_str());
		}
	}
	return 0;
}

int CclRevealMap(lua_State *l)
{
	LuaCheckArgs(l, 0);
	// While a config file runs, or before the map has fields, the request is only noted in
	// RevealMapPending.
	if (CclInConfigFile || !Map.Fields) {
		RevealMapPending = 1;
	} else {
		Map.Reveal();
	}
	return 0;
}

int CclCenterMap(lua_State *l)
{
	LuaCheckArgs(l, 2);
	const int x = LuaToNumber(l, 1);
	const int y = LuaToNumber(l, 2);
	if (UI.SelectedViewport) {
		// The half-tile offsets put the middle of the tile, not its corner, at the centre of the
		// view. CViewport::Set then applies the scrolling limits, so a tile near the map's edge
		// may end up off-centre.
		UI.SelectedViewport->Center(x, y, PixelTileSize.x / 2, PixelTileSize.y / 2);
	}
	return 0;
}

int CclSetFogOfWar(lua_State *l)
{
	LuaCheckArgs(l, 1);
	// Scripts pass true for fog on, while the map stores the opposite.
	Map.NoFogOfWar = !LuaToBoolean(l, 1);
	if (!CclInConfigFile && Map.Fields) {
		UpdateFogOfWarChange();
	}
	return 0;
}

int CclGetFogOfWar(lua_State *l)
{
	LuaCheckArgs(l, 0);
	lua_pushboolean(l, !Map.NoFogOfWar);
	return 1;
}

int CclSetMinimapTerrain(lua_State *l)
{
	LuaCheckArgs(l, 1);
	UI.Minimap.WithTerrain = LuaToBoolean(l, 1);
	return 0;
}

int CclSetFogOfWarGraphics(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const std::string file = LuaToString(l, 1);
	if (!IsSafeMapPath(file)) {
		LuaError(l, "invalid file name: %s", file.c_str());
	}
	SetFogOfWarGraphic(file.c_str());
	return 0;
}

// Slots are filled from the arguments up to the first nil. With "person", "computer" slots 0 and 1
// get those types, the slots after them become nobody and the last one neutral. The last slot
// takes its type from the script only when all PlayerMax types are given.
int CclDefinePlayerTypes(lua_State *l)
{
	const int args = lua_gettop(l);
	if (args < 2) {
		LuaError(l, "Not enough players");
	}
	int n = 0;
	for (int i = 0; i < args && i < PlayerMax; ++i) {
		if (lua_isnil(l, i + 1)) {
			break;
		}
		const std::string type = LuaToString(l, i + 1);
		int code;
		if (type == "neutral") {
			code = PlayerNeutral;
		} else if (type == "nobody") {
			code = PlayerNobody;
		} else if (type == "computer") {
			code = PlayerComputer;
		} else if (type == "person") {
			code = PlayerPerson;
		} else if (type == "rescue-passive") {
			code = PlayerRescuePassive;
		} else if (type == "rescue-active") {
			code = PlayerRescueActive;
		} else {
			LuaError(l, "Unsupported tag: %s", type.c_str());
		}
		Map.Info.PlayerType[i] = code;
		++n;
	}
	for (int i = n; i < PlayerMax - 1; ++i) {
		Map.Info.PlayerType[i] = PlayerNobody;
	}
	if (n < PlayerMax) {
		Map.Info.PlayerType[PlayerMax - 1] = PlayerNeutral;
	}
	return 0;
}

// Writes a Lua script that restores the map when run: one TarvenothMap call, then the patch text.
// "size" is written ahead of "map-fields" because ReadMapFields raises an error while the map has
// no fields.
void CMap::Save(CFile &file) const
{
	file.printf("\n--- -----------------------------------------\n");
	file.printf("--- MODULE: map\n\n");
	file.printf("TarvenothMap(\n");
	file.printf("  \"version\", \"%d.%d.%d\",\n", 2, 5, 0);
	file.printf("  \"description\", %s,\n", LuaQuote(Info.Description).c_str());
	// The identity is kept across a save, so that a loaded game still matches its map.
	file.printf("  \"uid\", %u,\n", Info.MapUID);
	file.printf("  \"the-map\", {\n");
	file.printf("  \"size\", {%d, %d},\n", Info.MapWidth, Info.MapHeight);
	file.printf("  \"%s\",\n", NoFogOfWar ? "no-fog-of-war" : "fog-of-war");
	file.printf("  \"filename\", %s,\n", LuaQuote(StripDataPath(Info.Filename)).c_str());
	file.printf("  \"map-fields\", {\n");
	for (int y = 0; y < Info.MapHeight && Fields; ++y) {
		file.printf("  -- %d\n", y);
		for (int x = 0; x < Info.MapWidth; ++x) {
			const CMapField &field = *Field(x, y);
			file.printf("  {");
			for (int p = 0; p < PlayerMax; ++p) {
				if (field.Visible[p] == 1) {
					file.printf(" \"explored\", %d,", p);
				}
			}
			for (const FlagWord &flag : FieldFlagWords) {
				if (field.Flags & flag.Bit) {
					file.printf(" \"%s\",", flag.Word);
				}
			}
			// Two fields go on a line. In a row of odd width the last field has no newline after
			// it, which the reader tolerates: the next row's marker is a Lua comment ending at its
			// own newline, and Lua accepts a trailing comma in a table.
			file.printf(x & 1 ? "},\n" : "}, ");
		}
	}
	file.printf("}})\n");
	const std::string patches = PatchManager.savePatches(false);
	// Passed as an argument rather than as the format, since a percent sign in a patch name would
	// otherwise be read as a conversion.
	file.printf("%s", patches.c_str());
}

void MapCclRegister()
{
	lua_register(Lua, "TarvenothMap", CclTarvenothMap);
	lua_register(Lua, "RevealMap", CclRevealMap);
	lua_register(Lua, "CenterMap", CclCenterMap);
	lua_register(Lua, "SetFogOfWar", CclSetFogOfWar);
	lua_register(Lua, "GetFogOfWar", CclGetFogOfWar);
	lua_register(Lua, "SetMinimapTerrain", CclSetMinimapTerrain);
	lua_register(Lua, "SetFogOfWarGraphics", CclSetFogOfWarGraphics);
	lua_register(Lua, "DefinePlayerTypes", CclDefinePlayerTypes);
}
