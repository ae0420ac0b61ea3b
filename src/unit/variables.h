#ifndef UNIT_VARIABLES_H
#define UNIT_VARIABLES_H

// Unit variables: the global list of named integer variables that every unit carries
// (hit points, mana, ranges and whatever the data scripts add), their default values, and
// the decorations that show a variable over a unit.

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class CUnit;

class CUnitVariable
{
public:
	int Max = 0;
	int Value = 0;
	int8_t Increase = 0;  // change per second
	bool Enable = false;
};

// The built-in variables, made before any script runs, in this order.
enum BuiltinUnitVariable {
	VarHitPoints = 0,
	VarBuild,
	VarMana,
	VarTransport,
	VarTraining,
	VarGiveResource,
	VarKill,
	VarArmor,
	VarSightRange,
	VarAttackRange,
	VarPiercingDamage,
	VarBasicDamage,
	VarPosX,
	VarPosY,
	VarRadarRange,
	VarRadarJammerRange,
	VarAutoRepairRange,
	VarSlot,
	BuiltinVariableCount  // variables defined by scripts follow
};

// A decoration: draws a unit variable over a unit (drawn by the unit drawing code).
class CDecoVar
{
public:
	virtual ~CDecoVar() = default;
	virtual void Draw(int x, int y, const CUnit &unit) const = 0;
};

// A variable shown as a frame of a decoration sprite (a bar, a gauge).
class CDecoVarSpriteBar : public CDecoVar
{
public:
	void Draw(int x, int y, const CUnit &unit) const override;

	int Index = 0;           // the variable shown
	int OffsetX = 0;
	int OffsetY = 0;
	int OffsetXPercent = 0;
	int OffsetYPercent = 0;
	bool CenterX = false;
	bool CenterY = false;
	bool ShowIfNotEnable = false;
	bool ShowWhenMax = false;
	bool ShowOnlySelected = false;
	bool HideNeutral = false;
	bool HideAllied = false;
	bool ShowOpponent = false;
	unsigned char SpriteIndex = 255;  // decoration sprite; 255 none
};

class CUnitTypeVariables
{
public:
	std::vector<std::string> Names;       // the index of a name is the variable's index
	std::vector<CUnitVariable> Defaults;  // one per name, copied into every new unit type
	int Count = 0;
	std::vector<CDecoVar *> Decorations;  // owned, in definition order
};

extern CUnitTypeVariables UnitTypeVariables;

// Names the 18 built-ins with zeroed defaults (after freeing any previous variables).
void InitBuiltinUnitVariables();
// Frees the variable names, defaults and decorations.
void CleanUnitVariables();
// Index of the variable with exactly that name, -1 when none.
int UnitVariableIndex(const std::string &name);
// Reads the table at the stack index ("Value", "Max", "Increase", "Enable") into var.
void CclParseUnitVariable(lua_State *l, CUnitVariable &var, int index);

// Lua: DefineVariables(name, [table], name, [table], ...).
int CclDefineVariables(lua_State *l);
// Lua: DefineDecorations(table, table, ...).
int CclDefineDecorations(lua_State *l);

#endif
