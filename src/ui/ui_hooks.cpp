#include "ui/ui_hooks.h"

CUnit *UnitUnderCursor = nullptr;

void SelectionChanged()
{
}

void SelectedUnitChanged()
{
}

void CancelBuildingMode()
{
}
