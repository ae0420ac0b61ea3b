/*
 * Resets the panel, text lines, cursor and building placement; a reset sets the button level to 0
 * before updating the panel, so that the panel shows level 0.
 */
#include "ui/ui_hooks.h"

#include "ui/botpanel.h"
#include "ui/interface.h"
#include "ui/mainscr.h"
#include "video/cursor.h"

CUnit *UnitUnderCursor = nullptr;

void SelectionChanged()
{
	UI.StatusLine.Clear();
	ClearCosts();
	CurrentButtonLevel = 0;
	UI.ButtonPanel.Update();
	GameCursor = UI.PointCursor.Cursor;
	CursorBuilding = nullptr;
	CursorState = CursorStatePoint;
}

void SelectedUnitChanged()
{
	UI.ButtonPanel.Update();
}

void CancelBuildingMode()
{
	CursorBuilding = nullptr;
	UI.StatusLine.Clear();
	ClearCosts();
	CurrentButtonLevel = 0;
	UI.ButtonPanel.Update();
}
