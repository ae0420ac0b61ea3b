#ifndef MAP_SCRIPT_MAP_H
#define MAP_SCRIPT_MAP_H

// The map's Lua functions: the reader of the map section of saved games, revealing the map,
// centring the view, the fog of war, the minimap terrain, the fog graphic and the player slot
// types of a map. MapCclRegister (declared with the map) registers them.

struct lua_State;

int CclTarvenothMap(lua_State *l);
int CclRevealMap(lua_State *l);
int CclCenterMap(lua_State *l);
int CclSetFogOfWar(lua_State *l);
int CclGetFogOfWar(lua_State *l);
int CclSetMinimapTerrain(lua_State *l);
int CclSetFogOfWarGraphics(lua_State *l);
int CclDefinePlayerTypes(lua_State *l);

#endif
