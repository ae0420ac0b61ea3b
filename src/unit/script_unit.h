#ifndef UNIT_SCRIPT_UNIT_H
#define UNIT_SCRIPT_UNIT_H

// The unit functions of the scripting interface: map setup scripts create units, triggers
// kill, move and order them and read or set their variables, and save games restore them.
// Units are named by their slot numbers. UnitCclRegister registers them.

struct lua_State;

int CclSetBuildingCapture(lua_State *l);
// The save-game readers Unit and SlotUsage are in unit/unit_save.h.
int CclMoveUnit(lua_State *l);
int CclCreateUnit(lua_State *l);
int CclSetResourcesHeld(lua_State *l);
int CclOrderUnit(lua_State *l);
int CclKillUnit(lua_State *l);
int CclKillUnitAt(lua_State *l);
int CclGetUnits(lua_State *l);
int CclGetUnitVariable(lua_State *l);
int CclSetUnitVariable(lua_State *l);

#endif
