#ifndef UI_MOUSE_H
#define UI_MOUSE_H

// The game's mouse: what lies under the cursor (menu buttons, the command panel, the unit
// buttons of the panels, the minimap, a filler picture, the map, a screen edge), the cursor
// state machine (point, select target, rectangle, pie menu; placing a building and drag
// scrolling are kinds of the point state), the cursor shape, selection by click and
// rectangle, building placement, the targeted order of a pending button and the orders of
// a right click. Every order leaves through the send functions of the command layer.

class CUnit;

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

// The menu buttons, as ButtonUnderCursor in ButtonAreaMenu.
enum {
	ButtonUnderMenu = 0,
	ButtonUnderNetworkMenu = 1,
	ButtonUnderNetworkDiplomacy = 2,
};

extern int CursorOn; // what lies under the cursor (CursorOnValues)
// A middle-button drag scrolls the map (the scroll cursor shows while it lasts).
extern bool MouseDragScrolling;

// The game's mouse handlers (the button codes of the input layer).
void UIHandleButtonDown(unsigned button);
void UIHandleButtonUp(unsigned button);
void UIHandleMouseMove(int x, int y);

// Sets CursorOn, ButtonAreaUnderCursor, ButtonUnderCursor, UI.MouseViewport and the edge
// scrolling for the screen point.
void HandleMouseOn(int x, int y);
// The targeted order of the pending button (CursorAction) at a map pixel.
void SendCommand(int sx, int sy);
// The right-click orders of the selection at a map pixel.
void DoRightButton(int sx, int sy);
// One step of drag scrolling towards the screen point.
void MouseScrollMap(int x, int y);
// Keeps the cursor inside the selected viewport, or the minimap.
void RestrictCursorToViewport();
void RestrictCursorToMinimap();

// The map pixel under a screen point in the viewport.
class CViewport;
void ScreenToMapPixel(const CViewport &vp, int x, int y, int &px, int &py);

#endif
