#ifndef UI_PIEMENU_H
#define UI_PIEMENU_H

// The pie menu: while its mouse button is held on the map with an own unit selected, the
// first eight buttons of the current button set are drawn in a ring around the point where
// the button went down (CursorStartX, CursorStartY); releasing over one clicks it. The
// geometry is UI.PieMenu; the cursor state CursorStatePieMenu is the menu being open.

// The size of every place of the ring (the style of the first panel place); false when the
// panel has no styled first place, and then there is no pie menu.
bool PieMenuButtonSize(int &w, int &h);
// The place of the ring under the cursor, or -1.
int GetPieMenuButton();
// Clicks the place under the cursor and closes the menu, or keeps it open around the
// cursor after a level change.
void HandlePieMenuMouseSelection();
// Keeps the centre close enough that the cursor stays within the ring's reach.
void DragPieMenu();
// Draws the open menu; once per frame after the map and the panels.
void DrawPieMenu();

#endif
