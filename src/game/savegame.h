#ifndef GAME_SAVEGAME_H
#define GAME_SAVEGAME_H

// Save games.

struct lua_State;

// The Lua function SavedGameInfo: reads the header of a save game.
int CclSavedGameInfo(lua_State *l);

#endif
