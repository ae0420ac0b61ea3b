#ifndef BINDINGS_SETTERS_H
#define BINDINGS_SETTERS_H

// Setters of the binding layer written by hand, where storing the value alone would break
// what the engine keeps consistent. The generated layer leaves out its own versions of these.

struct lua_State;

// A player slot takes the given player's settings, never the slot's own units and counts.
#define TOLUA_DISABLE_tolua_set_engine_Players
int tolua_set_engine_Players(lua_State *tolua_S);

// A unit on the map moves there through the map (its fields, the unit cache and the
// sight); a new owner takes the unit through the change of owner.
#define TOLUA_DISABLE_tolua_set_CUnit_X
int tolua_set_CUnit_X(lua_State *tolua_S);
#define TOLUA_DISABLE_tolua_set_CUnit_Y
int tolua_set_CUnit_Y(lua_State *tolua_S);
#define TOLUA_DISABLE_tolua_set_CUnit_Player_ptr
int tolua_set_CUnit_Player_ptr(lua_State *tolua_S);

// The interface deletes its two single button places itself: it takes over a button the
// scripts made and copies one that belongs to the engine.
#define TOLUA_DISABLE_tolua_set_CUserInterface_SingleSelectedButton_ptr
int tolua_set_CUserInterface_SingleSelectedButton_ptr(lua_State *tolua_S);
#define TOLUA_DISABLE_tolua_set_CUserInterface_SingleTrainingButton_ptr
int tolua_set_CUserInterface_SingleTrainingButton_ptr(lua_State *tolua_S);

// Each of these owners frees its graphic when it goes: a graphic whose references all belong
// to owners already gets one more for the new owner.
#define TOLUA_DISABLE_tolua_set_CIcon_G_ptr
int tolua_set_CIcon_G_ptr(lua_State *tolua_S);
#define TOLUA_DISABLE_tolua_set_CResourceInfo_G_ptr
int tolua_set_CResourceInfo_G_ptr(lua_State *tolua_S);
#define TOLUA_DISABLE_tolua_set_CPieMenu_G_ptr
int tolua_set_CPieMenu_G_ptr(lua_State *tolua_S);
#define TOLUA_DISABLE_tolua_set_CFiller_G_ptr
int tolua_set_CFiller_G_ptr(lua_State *tolua_S);

#endif
