#include "game/selection.h"

#include "unit/unit.h"

void UnSelectUnit(CUnit &unit)
{
	unit.Selected = 0;
	unit.TeamSelected = 0;
}

void ChangeTeamSelectedUnits(CPlayer &, CUnit *const *, int, int)
{
}

void SelectionCclRegister()
{
}

int NumSelected = 0;
CUnit *Selected[UnitMax] = {};

void InitSelections()
{
}

void CleanSelections()
{
}
