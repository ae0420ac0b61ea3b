#ifndef UNIT_SCRIPT_UNITTYPE_H
#define UNIT_SCRIPT_UNITTYPE_H

// The unit-type functions of the scripting interface: DefineUnitType and the lookup by
// which Lua functions of other modules accept a unit type.

struct lua_State;
class CUnitType;

// The unit type given by the value on top of the stack: an ident or a bound unit type.
// Raises "CclGetUnitType: not a unit-type" for anything else.
CUnitType *CclGetUnitType(lua_State *l);

// Lua: DefineUnitType(ident, {key = value, ...}).
int CclDefineUnitType(lua_State *l);

#endif
