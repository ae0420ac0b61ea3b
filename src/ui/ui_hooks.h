#ifndef UI_UI_HOOKS_H
#define UI_UI_HOOKS_H

// The interface services that the game rules call: the unit under the pointer, the
// refreshes after the selection or a selected unit changed, and the end of building
// placement when the only selected unit drops out.

class CUnit;

extern CUnit *UnitUnderCursor; // the unit under the pointer, or null

// After a new selection: the status and costs lines are cleared, the button panel shows
// level 0 for the new selection and the cursor is back to the plain pointer.
void SelectionChanged();
// After the orders or the state of a selected unit changed: the button panel is rebuilt.
void SelectedUnitChanged();
// Leaves building placement: no building at the cursor, the status and costs lines cleared
// and the panel back at level 0.
void CancelBuildingMode();

#endif
