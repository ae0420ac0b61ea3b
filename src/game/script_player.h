#ifndef GAME_SCRIPT_PLAYER_H
#define GAME_SCRIPT_PLAYER_H

// The player functions of the scripting interface: the reader of the players section of
// save games, ownership changes, limits, diplomacy, shared vision and the player colours.
// PlayerCclRegister registers them; SavePlayers (declared with the players) writes the
// section that Player reads.

struct lua_State;

// Most units the local player may select at once (SetMaxSelectable). Kept here until the
// selection module takes it over.
extern int MaxSelectable;

int CclPlayer(lua_State *l);
int CclChangeUnitsOwner(lua_State *l);
int CclSetMaxSelectable(lua_State *l);
int CclSetAllPlayersUnitLimit(lua_State *l);
int CclSetAllPlayersBuildingLimit(lua_State *l);
int CclSetAllPlayersTotalUnitLimit(lua_State *l);
int CclSetDiplomacy(lua_State *l);
int CclDiplomacy(lua_State *l);
int CclSetSharedVision(lua_State *l);
int CclSharedVision(lua_State *l);
int CclDefinePlayerColors(lua_State *l);
int CclDefinePlayerColorIndex(lua_State *l);
int CclNewColors(lua_State *l);

#endif
