#ifndef UI_MOUSE_H
#define UI_MOUSE_H

// The game's mouse: what lies under the cursor and the handlers of the game's buttons and
// motion. Until the cursor states, selection and orders are built the handlers do nothing.

enum CursorOnValues {
	CursorOnUnknown = -1,
	CursorOnMinimap = 0,
	CursorOnButton = 1,
	CursorOnMap = 2,
	CursorOnScrollUp = 3,
	CursorOnScrollDown = 4,
	CursorOnScrollLeft = 5,
	CursorOnScrollRight = 6,
	CursorOnScrollLeftUp = 7,
	CursorOnScrollLeftDown = 8,
	CursorOnScrollRightUp = 9,
	CursorOnScrollRightDown = 10,
};

extern int CursorOn; // what lies under the cursor (CursorOnValues)

void UIHandleButtonDown(unsigned button);
void UIHandleButtonUp(unsigned button);
void UIHandleMouseMove(int x, int y);

// Draws the pie menu while it is open (placeholder until the pie menu is built).
void DrawPieMenu();

#endif
