/*
 * Lays out, hit-tests, draws and clicks a ring of command buttons. The offsets stored by SetRadius
 * are added to the shared centre, CursorStartX and CursorStartY, which dragging and level changes
 * move. Drawing and hit testing both centre a place on its offset with the size from
 * PieMenuButtonSize, so a change to one needs the same change in the other. A ring slot is also
 * the index into CurrentButtons and the number passed to the button panel for a click.
 */
#include "ui/piemenu.h"

#include "game/selection.h"
#include "ui/botpanel.h"
#include "ui/button_style.h"
#include "ui/icons.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

constexpr int PieMenuPlaces = 8;

void CPieMenu::SetRadius(int radius)
{
	// Straight up, then clockwise; the diagonals use 193/256.
	static const int A[PieMenuPlaces] = {0, 193, 256, 193, 0, -193, -256, -193};
	static const int B[PieMenuPlaces] = {-256, -193, 0, 193, 256, 193, 0, -193};
	// Radius 100 gives diagonals of 75 and -76, since 19300 / 256 is about 75.4.
	for (int i = 0; i < PieMenuPlaces; ++i) {
		// An arithmetic shift: a negative product rounds towards minus infinity.
		X[i] = int((long long)radius * A[i] >> 8);
		Y[i] = int((long long)radius * B[i] >> 8);
	}
}

bool PieMenuButtonSize(int &w, int &h)
{
	const std::vector<CUIButton> &places = UI.ButtonPanel.Buttons;
	if (places.empty() || !places[0].Style) {
		return false;
	}
	w = places[0].Style->Width;
	h = places[0].Style->Height;
	return true;
}

int GetPieMenuButton()
{
	int w, h;
	if (!PieMenuButtonSize(w, h)) {
		return -1;
	}
	const CPieMenu &pie = UI.PieMenu;
	// Adding half the size here equals shifting each place by half a button, as drawing does. The
	// strict comparisons leave the edges out: with w = 46 a hit lies at most 22 pixels from the
	// place's centre.
	const int dx = CursorX - CursorStartX + w / 2;
	const int dy = CursorY - CursorStartY + h / 2;
	for (int i = 0; i < PieMenuPlaces; ++i) {
		if (dx > pie.X[i] && dx < pie.X[i] + w && dy > pie.Y[i] && dy < pie.Y[i] + h) {
			return i;
		}
	}
	return -1;
}

void HandlePieMenuMouseSelection()
{
	if (CurrentButtons.empty()) {
		return;
	}
	const int slot = GetPieMenuButton();
	if (slot < 0) {
		CursorState = CursorStatePoint;
	} else {
		// Must be read before the click, which can replace CurrentButtons.
		const bool levelChange = size_t(slot) < CurrentButtons.size() &&
		                         CurrentButtons[slot].Pos != -1 &&
		                         CurrentButtons[slot].Action == ButtonButton;
		UI.ButtonPanel.DoClicked(slot);
		if (levelChange) {
			// The ring stays open with the buttons of the new level around the cursor.
			CursorStartX = CursorX;
			CursorStartY = CursorY;
			return;
		}
		// A click that has already chosen another cursor state, such as target selection, keeps
		// it.
		if (CursorState == CursorStatePieMenu) {
			CursorState = CursorStatePoint;
		}
	}
	CursorOn = CursorOnUnknown;
	UIHandleMouseMove(CursorX, CursorY);
}

void DragPieMenu()
{
	// Places 2 and 4 are the right and bottom ones, so their offsets are the full radius. Each
	// axis is limited separately: with radius 100, a centre at 300 and the cursor at 450, the
	// centre moves to 350.
	const CPieMenu &pie = UI.PieMenu;
	if (CursorX - CursorStartX > pie.X[2]) {
		CursorStartX = CursorX - pie.X[2];
	}
	if (CursorStartX - CursorX > pie.X[2]) {
		CursorStartX = CursorX + pie.X[2];
	}
	if (CursorY - CursorStartY > pie.Y[4]) {
		CursorStartY = CursorY - pie.Y[4];
	}
	if (CursorStartY - CursorY > pie.Y[4]) {
		CursorStartY = CursorY + pie.Y[4];
	}
}

void DrawPieMenu()
{
	if (CursorState != CursorStatePieMenu) {
		return;
	}
	// This also guards the use of Selected[0] below.
	if (CurrentButtons.empty() || NumSelected == 0) {
		CursorState = CursorStatePoint;
		return;
	}
	int w, h;
	const CViewport *vp = UI.SelectedViewport;
	if (!PieMenuButtonSize(w, h) || !vp) {
		return;
	}
	const CPieMenu &pie = UI.PieMenu;
	PushClipping();
	SetClipping(vp->X, vp->Y, vp->EndX, vp->EndY);
	if (pie.G) {
		pie.G->DrawFrameClip(0, CursorStartX - pie.G->Width / 2, CursorStartY - pie.G->Height / 2);
	}
	const CPlayer &player = *Selected[0]->Player;
	const size_t places = std::min(CurrentButtons.size(), UI.ButtonPanel.Buttons.size());
	for (size_t i = 0; i < PieMenuPlaces && i < places; ++i) {
		const ButtonAction &b = CurrentButtons[i];
		if (b.Pos == -1 || !b.Icon.Icon) {
			continue;
		}
		const int x = CursorStartX + pie.X[i] - w / 2;
		const int y = CursorStartY + pie.Y[i] - h / 2;
		b.Icon.Icon->DrawIcon(player, x, y);
		if (UI.ButtonPanel.ShowCommandKey) {
			DrawTextClip(x + 4, y + 4, GameFont, ButtonKeyLabel(b.Key));
		}
	}
	PopClipping();

	const int slot = GetPieMenuButton();
	// The hit test knows only geometry, so the slot may be empty or past the last button.
	if (slot >= 0 && size_t(slot) < places && CurrentButtons[slot].Pos != -1 &&
	    KeyState != KeyStateInput) {
		UpdateStatusLineForButton(CurrentButtons[slot]);
	}
}
