#ifndef UI_UI_HOOKS_H
#define UI_UI_HOOKS_H

// The interface services that the game rules call: the unit under the pointer and the
// refreshes after the selection or a selected unit changed. Until the interface builds
// them the refreshes do nothing.

class CUnit;

extern CUnit *UnitUnderCursor; // the unit under the pointer, or null

void SelectionChanged();
void SelectedUnitChanged();
void CancelBuildingMode();

#endif
