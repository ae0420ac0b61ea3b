/*
 * Reads a save game's header table: it restores the sync values and runs the map file that the
 * header names.
 */
#include "game/savegame.h"

#include <cstring>

#include "game/game.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/util.h"

int CclSavedGameInfo(lua_State *l)
{
	LuaCheckArgs(l, 1);
	if (!lua_istable(l, 1)) {
		LuaError(l, "incorrect argument");
	}
	lua_pushnil(l);
	while (lua_next(l, 1)) {
		const char *key = LuaToString(l, -2);
		if (!strcmp(key, "SaveFile")) {
			const char *file = LuaToString(l, -1);
			// The path is stored without DataPath, which is put in front for loading alone; a name
			// that is too long ends the call before the map script runs.
			if (tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), file) != 0) {
				LuaError(l, "SaveFile too long");
			}
			LuaLoadFile(DataPath + "/" + file);
		} else if (!strcmp(key, "SyncHash")) {
			SyncHash = LuaToNumber(l, -1);
		} else if (!strcmp(key, "SyncRandSeed")) {
			SyncRandSeed = static_cast<unsigned>(LuaToNumber(l, -1));
		} else {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_pop(l, 1);
	}
	return 0;
}
