/*
 * Turns mouse and key events into map edits and cursor state. Each motion works out what lies
 * under the cursor and stores it in shared globals such as CursorOn, PatchUnderCursor and the
 * Editor.Cursor fields; presses and keys then act on those stored results instead of searching
 * again. A press therefore relies on the motion before it. While a drag runs, the search is
 * skipped, so the target found before the press stays in force. The per-press flags limit how
 * often one press places something, and a left release clears them.
 */
#include "editor/editor_input.h"

#include <algorithm>
#include <string>

#include <SDL.h>
#include <guichan/widgets/slider.hpp>

#include "editor/editor.h"
#include "editor/editor_undo.h"
#include "game/player.h"
#include "map/map.h"
#include "map/minimap.h"
#include "map/patch.h"
#include "map/viewport.h"
#include "sound/sound.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/translate.h"
#include "ui/button_style.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mainscr.h"
#include "ui/mouse.h"
#include "ui/ui_hooks.h"
#include "unit/build_rules.h"
#include "unit/unit.h"
#include "unit/unit_damage.h"
#include "unit/unit_find.h"
#include "unit/unittype.h"
#include "video/cursor.h"
#include "video/graphic.h"
#include "video/video.h"

// A long press is reported with bits 24 to 31 of the button code.
static constexpr unsigned LongPressBits = 0xFF000000u;

void EditorPatchPosition(const CPatchType &type, int &x, int &y)
{
	// The inner min may go negative and the outer max repairs it, so the order matters. On a map
	// 64 wide, a patch 4 wide asked for at 70 lands at 60; a patch 70 wide gives -6 and then 0.
	x = std::max(0, std::min(x, Map.Info.MapWidth - type.getTileWidth()));
	y = std::max(0, std::min(y, Map.Info.MapHeight - type.getTileHeight()));
}

void EditorSetMode(int mode)
{
	Editor.Mode = mode;
	Editor.ShowPatchOutlines = mode == EditModePatch;
	// The sliders may not exist, so each is tested before use.
	if (EditorUnitSlider) {
		EditorUnitSlider->setVisible(mode == EditModeUnit);
	}
	if (EditorPatchSlider) {
		EditorPatchSlider->setVisible(mode == EditModePatch);
	}
	// SelectedUnitIndex survives a mode change but the preview does not, so after a return to the
	// unit mode a palette entry has to be picked again before the map takes units.
	CursorBuilding = nullptr;
}

// Centres the selected viewport on the map field under the cursor in the minimap.
static void CenterOnMinimap(int offsetx, int offsety)
{
	CViewport *vp = UI.SelectedViewport;
	if (!vp) {
		return;
	}
	// Half the viewport is taken off to turn a centre into a top-left field: field 40 in a
	// viewport 20 fields wide gives 30.
	vp->Set(UI.Minimap.Screen2MapX(CursorX) - vp->MapWidth / 2, UI.Minimap.Screen2MapY(CursorY) - vp->MapHeight / 2,
	        offsetx, offsety);
}

static bool PlayerSlotPlays(int slot)
{
	// The range tests come first because the slot indexes PlayerType; -1 and PlayerMax are both
	// refused without a read.
	return slot >= 0 && slot < PlayerMax && Map.Info.PlayerType[slot] != PlayerNobody;
}

// The selected palette entries, when they name something.
static CPatchType *SelectedPatchType()
{
	const int i = Editor.SelectedPatchIndex;
	// The index is checked against the current palette size, so -1 or an index past the end gives
	// null.
	return i >= 0 && i < static_cast<int>(Editor.PalettePatches.size()) ? Editor.PalettePatches[i].Type : nullptr;
}

static CPlayer *SelectedPlayer()
{
	// Checks the range alone; whether the slot plays is tested when it is chosen in
	// EditorOnButtonDown.
	const int slot = Editor.SelectedPlayer;
	return slot >= 0 && slot < PlayerMax ? &Players[slot] : nullptr;
}

// One patch for the press: the patches on the fields it will cover go first.
static void PlacePatch(CPatchType &type, int tx, int ty)
{
	// The position is clamped before the loop so that the fields cleared are the ones the new
	// patch will cover. One overlapping field is enough to take an old patch away whole.
	EditorPatchPosition(type, tx, ty);
	CPatchManager &patches = Map.PatchManager;
	for (int i = 0; i < type.getTileWidth(); ++i) {
		for (int j = 0; j < type.getTileHeight(); ++j) {
			if (CPatch *old = patches.getPatch(tx + i, ty + j)) {
				patches.remove(old);
			}
		}
	}
	// The old value may point to a patch removed just above, so it is replaced by the new one
	// here.
	PatchUnderCursor = patches.add(type.getName(), tx, ty);
	PatchPlacedThisPress = true;
	MinimapTerrainDirty = true;
}

// ---------------------------------------------------------------------------------------
// The buttons

void EditorOnButtonDown(unsigned code)
{
	// A long press arrives as a further code for a button already down; acting on it would handle
	// the same press twice.
	if (code & LongPressBits) {
		return;
	}
	// The button is read from the held state, not from the code, so another button pressed while
	// the left one is down still takes the left branch.
	const bool left = (MouseButtons & LeftButton) != 0;

	if (CursorOn == CursorOnButton) {
		if (ButtonAreaUnderCursor == ButtonAreaMenu && left && !GameMenuButtonClicked) {
			// The menu opens on the release over the button.
			PlayGameSound(GameSounds.Click.Sound, 255);
			// This only arms the button; EditorOnButtonUp makes the call.
			GameMenuButtonClicked = true;
			return;
		}
		CursorBuilding = nullptr;
		// ButtonUnderCursor holds EditorModeButtonFirst + k for mode button k, so the subtraction
		// gives the button's number back.
		const int k = ButtonUnderCursor - EditorModeButtonFirst;
		if (k >= 0 && k < EditorModeButtonCount) {
			EditorSetMode(EditorModeOfButton(k));
			return;
		}
	} else if (CursorOn == CursorOnMinimap) {
		if (left) {
			CenterOnMinimap(PixelTileSize.x / 2, PixelTileSize.y / 2);
		}
		return;
	}

	const int mode = Editor.Mode;
	// Palette and selector hits are handled before the map test below, because the motion search
	// does not set CursorOnMap for them.
	if ((mode == EditModeUnit || mode == EditModeStartLocation) && Editor.CursorPlayer != -1) {
		// A nobody slot cannot be chosen.
		if (PlayerSlotPlays(Editor.CursorPlayer)) {
			Editor.SelectedPlayer = Editor.CursorPlayer;
			ThisPlayer = &Players[Editor.CursorPlayer];
		}
		return;
	}
	if (mode == EditModeUnit && Editor.CursorUnitIndex != -1) {
		Editor.SelectedUnitIndex = Editor.CursorUnitIndex;
		// This is what arms placement: presses and drags on the map place CursorBuilding, not the
		// selected index.
		CursorBuilding = Editor.PaletteUnitTypes[Editor.SelectedUnitIndex];
		return;
	}
	if (mode == EditModePatch && Editor.CursorPatchIndex != -1) {
		Editor.SelectedPatchIndex = Editor.CursorPatchIndex;
		return;
	}
	if (CursorOn != CursorOnMap) {
		return;
	}

	if (left) {
		// A press between viewports finds none and keeps the previous selection.
		if (CViewport *vp = GetViewport(CursorX, CursorY)) {
			UI.SelectedViewport = vp;
		}
		const CViewport *vp = UI.MouseViewport;
		if (!vp) {
			return;
		}
		const int tx = vp->Viewport2MapX(CursorX);
		const int ty = vp->Viewport2MapY(CursorY);
		switch (mode) {
			case EditModeSelect:
				if (PatchUnderCursor) {
					// Keeps the grabbed point under the cursor. A patch at (10, 10) grabbed at
					// field (12, 11) stores (2, 1); dragged to field (20, 15) it goes to (18, 14).
					PatchDragOffsetX = tx - PatchUnderCursor->getX();
					PatchDragOffsetY = ty - PatchUnderCursor->getY();
					PatchDragging = true;
				}
				break;
			case EditModePatch:
				if (!PatchPlacedThisPress) {
					if (CPatchType *type = SelectedPatchType()) {
						PlacePatch(*type, tx, ty);
					}
				}
				break;
			case EditModeUnit:
				// The flag goes up after a placement and down again when the cursor enters another
				// field or the left button is released, giving at most one unit for each field
				// entered.
				if (UnitPlacedThisPress || !CursorBuilding || !SelectedPlayer()) {
					break;
				}
				if (CanBuildUnitType(nullptr, *CursorBuilding, tx, ty, 1)) {
					PlayGameSound(GameSounds.PlacementSuccess.Sound, 255);
					PlaceEditorUnitWithUndo(tx, ty, *CursorBuilding, SelectedPlayer());
					UnitPlacedThisPress = true;
					UI.StatusLine.Clear();
				} else {
					UI.StatusLine.Set(Translate("Unit can't be placed here."));
					PlayGameSound(GameSounds.PlacementError.Sound, 255);
				}
				break;
			case EditModeStartLocation:
				if (CPlayer *player = SelectedPlayer()) {
					player->StartX = tx;
					player->StartY = ty;
				}
				break;
			default:
				break;
		}
	} else if (MouseButtons & MiddleButton) {
		// From here until a release, EditorOnMouseMove passes motions to MouseScrollMap and does
		// nothing else with them.
		CursorStartX = CursorX;
		CursorStartY = CursorY;
		GameCursor = UI.ScrollCursor.Cursor;
		EditorDragScrolling = true;
	}
}

void EditorOnButtonUp(unsigned code)
{
	// Tested before the button number, so the release of any button ends the drag scrolling.
	if (EditorDragScrolling) {
		EditorDragScrolling = false;
		GameCursor = UI.PointCursor.Cursor;
		return;
	}
	// The higher bits are masked off; only a release with button number 1 goes on.
	if ((code & 0x1F) != 1) {
		return;
	}
	if (GameMenuButtonClicked) {
		GameMenuButtonClicked = false;
		// Moving off the button before the release cancels the click. Both values are compared
		// because a motion resets ButtonUnderCursor to -1 but can leave the area from an earlier
		// hit.
		if (ButtonAreaUnderCursor == ButtonAreaMenu && ButtonUnderCursor == ButtonUnderMenu) {
			CallButtonCallback(UI.MenuButton);
		}
	}
	PatchPlacedThisPress = false;
	UnitPlacedThisPress = false;
	PatchDragging = false;
}

// ---------------------------------------------------------------------------------------
// The motion

// The status line for a unit under the cursor: its slot, type and owner, and for a resource
// site what it holds.
static void ShowUnitStatus(const CUnit &unit)
{
	std::string text = "#" + std::to_string(unit.Slot) + " '" + unit.Type->Name + "' - " + Translate("Player") +
	                   ": " + std::to_string(unit.Player->Index);
	if (unit.Type->CanHarvestFrom) {
		// A type with no energy cost is taken to hold magma, any other to hold energy.
		const int r = unit.Type->Costs[EnergyCost] == 0 ? MagmaCost : EnergyCost;
		// Integer division rounds down: 100 held is shown as 3.
		text += " - " + Translate("Amount of") + " " + DefaultResourceNames[r] + ": " +
		        std::to_string(unit.ResourcesHeld[r] / 30);
	}
	UI.StatusLine.Set(text);
}

// Dragging with the left button on the map in the select or the unit mode: the view follows
// the cursor at the viewport's edges, a grabbed patch moves, units are placed on each field
// entered.
static void DragOnMap(int tx, int ty)
{
	CViewport *vp = UI.SelectedViewport;
	if (vp) {
		// At or past an edge gives a step of one field per motion event; inside the viewport both
		// steps are 0 and the view stays.
		const int dx = CursorX <= vp->X ? -1 : CursorX >= vp->EndX ? 1 : 0;
		const int dy = CursorY <= vp->Y ? -1 : CursorY >= vp->EndY ? 1 : 0;
		if (dx || dy) {
			vp->Set(vp->MapX + dx, vp->MapY + dy, vp->OffsetX, vp->OffsetY);
		}
		RestrictCursorToViewport();
	}
	if (Editor.Mode == EditModeSelect) {
		// Only a patch grabbed by this press moves.
		if (PatchUnderCursor && PatchDragging) {
			int x = tx - PatchDragOffsetX;
			int y = ty - PatchDragOffsetY;
			// The wanted corner may lie off the map when the cursor nears an edge, so it is
			// clamped before the move.
			EditorPatchPosition(*PatchUnderCursor->getType(), x, y);
			Map.PatchManager.move(PatchUnderCursor, x, y);
			ShowPatchStatus(*PatchUnderCursor);
			MinimapTerrainDirty = true;
		}
	} else if (CursorBuilding && !UnitPlacedThisPress && SelectedPlayer() &&
	           CanBuildUnitType(nullptr, *CursorBuilding, tx, ty, 1)) {
		// A field that refuses the unit is passed over silently.
		PlaceEditorUnitWithUndo(tx, ty, *CursorBuilding, SelectedPlayer());
		UnitPlacedThisPress = true;
		UI.StatusLine.Clear();
	}
}

// What lies under the cursor; the first match wins.
static void FindWhatIsUnderCursor(int x, int y)
{
	// Reset before the search, so that the early returns below cannot leave an older hit in these
	// fields.
	MouseScrollBits = 0;
	GameCursor = UI.PointCursor.Cursor;
	CursorOn = CursorOnUnknown;
	Editor.CursorPlayer = -1;
	Editor.CursorUnitIndex = -1;
	Editor.CursorPatchIndex = -1;
	ButtonUnderCursor = -1;

	const CMinimap &mm = UI.Minimap;
	const bool onMinimap = mm.X <= x && x < mm.X + mm.W && mm.Y <= y && y < mm.Y + mm.H;
	if (onMinimap) {
		// Noted without returning: a mode button or the menu button found below replaces this
		// value, and the return for the minimap comes after them.
		CursorOn = CursorOnMinimap;
	}
	const int mode = Editor.Mode;

	// The paging slider handles its own input.
	if (mode == EditModeUnit && UI.ButtonPanel.X + 4 < x && x <= UI.ButtonPanel.X + 171 &&
	    UI.ButtonPanel.Y + 4 < y && y <= UI.ButtonPanel.Y + 23) {
		return;
	}
	if (mode == EditModeUnit || mode == EditModeStartLocation) {
		const int by = UI.InfoPanel.Y + PaletteCellHeight + 14;
		for (int slot = 0; slot < PlayerMax; ++slot) {
			// Cells are 20 pixels apart and 19 wide. Slot 3 has bx at the panel's X + 68 and takes
			// x from 69 to 87 past the panel's X.
			const int bx = UI.InfoPanel.X + 8 + 20 * slot;
			if (bx < x && x <= bx + 19 && by < y && y <= by + 19) {
				if (PlayerSlotPlays(slot)) {
					UI.StatusLine.Set(Translate("Select player #") + std::to_string(slot));
				} else {
					UI.StatusLine.Clear();
				}
				// Set for a nobody slot as well; the press then ends at the selector without
				// choosing it.
				Editor.CursorPlayer = slot;
				return;
			}
		}
	}
	if (mode == EditModeUnit) {
		const int i = PaletteEntryAt(x, y, Editor.UnitPaletteTop, static_cast<int>(Editor.PaletteUnitTypes.size()));
		if (i != -1) {
			const CUnitType &type = *Editor.PaletteUnitTypes[i];
			UI.StatusLine.Set(type.Ident + " \"" + type.Name + "\"");
			Editor.CursorUnitIndex = i;
			return;
		}
	}
	if (mode == EditModePatch) {
		const int i = PaletteEntryAt(x, y, Editor.PatchPaletteTop, static_cast<int>(Editor.PalettePatches.size()));
		if (i != -1) {
			const CPatchType &type = *Editor.PalettePatches[i].Type;
			UI.StatusLine.Set(type.getName() + " (" + std::to_string(type.getTileWidth()) + "x" +
			                  std::to_string(type.getTileHeight()) + ")");
			Editor.CursorPatchIndex = i;
			// Without this, Delete pressed over the palette would remove the patch last pointed at
			// on the map.
			PatchUnderCursor = nullptr;
			return;
		}
	}
	for (int k = 0; k < EditorModeButtonCount; ++k) {
		const CIcon *icon = EditorModeButtonIcon(k);
		// A button without a loaded icon has no size to test, so it cannot be hit.
		if (!icon || !icon->G) {
			continue;
		}
		const int bx = UI.InfoPanel.X + 4 + k * (PaletteCellWidth + 2);
		const int by = UI.InfoPanel.Y + 4;
		if (bx < x && x < bx + icon->G->Width && by < y && y < by + icon->G->Height) {
			// Keeps a mode button from passing for the menu button, which the press recognises by
			// its area.
			ButtonAreaUnderCursor = -1;
			ButtonUnderCursor = EditorModeButtonFirst + k;
			CursorOn = CursorOnButton;
			UI.StatusLine.Set(Translate(EditorModeButtonText(k)));
			return;
		}
	}
	const CUIButton &menu = UI.MenuButton;
	// An X of -1 or a missing style leaves the menu button out of the search.
	if (menu.X != -1 && menu.Style && menu.X <= x && x <= menu.X + menu.Style->Width && menu.Y < y &&
	    y <= menu.Y + menu.Style->Height) {
		ButtonAreaUnderCursor = ButtonAreaMenu;
		ButtonUnderCursor = ButtonUnderMenu;
		CursorOn = CursorOnButton;
		return;
	}
	if (onMinimap) {
		return;
	}

	// Motions over the panels or the minimap return above, so there the last hit on the map is
	// mostly kept; from here on it is searched for anew.
	PatchUnderCursor = nullptr;
	UnitUnderCursor = nullptr;
	const CMapArea &area = UI.MapArea;
	if (area.X <= x && x <= area.EndX && area.Y <= y && y <= area.EndY) {
		UI.MouseViewport = GetViewport(x, y);
		CursorOn = CursorOnMap;
		if (const CViewport *vp = UI.MouseViewport) {
			// In the patch mode units are ignored, so a patch beneath a unit can be reached. In
			// other modes a unit hit returns with PatchUnderCursor still null, so the unit hides
			// the patch.
			if (mode != EditModePatch) {
				int px;
				int py;
				ScreenToMapPixel(*vp, CursorX, CursorY, px, py);
				UnitUnderCursor = UnitOnScreenAt(px, py);
				if (UnitUnderCursor) {
					ShowUnitStatus(*UnitUnderCursor);
					return;
				}
			}
			PatchUnderCursor = Map.PatchManager.getPatch(vp->Viewport2MapX(CursorX), vp->Viewport2MapY(CursorY));
			if (PatchUnderCursor) {
				ShowPatchStatus(*PatchUnderCursor);
				// The result is not used here, so the patch text stays in the status line even in
				// a scroll area.
				HandleMouseScrollArea(x, y);
				return;
			}
		}
	}
	if (!HandleMouseScrollArea(x, y)) {
		UI.StatusLine.Clear();
	}
}

void EditorOnMouseMove(int x, int y)
{
	HandleCursorMove(x, y);
	if (EditorDragScrolling) {
		MouseScrollMap(x, y);
		return;
	}

	int tx = -1;
	int ty = -1;
	if (const CViewport *vp = UI.SelectedViewport) {
		tx = vp->Viewport2MapX(CursorX);
		ty = vp->Viewport2MapY(CursorY);
	}
	// Entering another field allows the next unit, which makes sweeping work. PatchPlacedThisPress
	// is left alone, so a patch stays one per press.
	if (tx != LastCursorTileX || ty != LastCursorTileY) {
		LastCursorTileX = tx;
		LastCursorTileY = ty;
		UnitPlacedThisPress = false;
	}

	const bool left = (MouseButtons & LeftButton) != 0;
	// CursorOn still holds the value from before the drag, since this branch skips the search;
	// PatchUnderCursor likewise stays the grabbed patch.
	if (CursorOn == CursorOnMap && left && (Editor.Mode == EditModeSelect || Editor.Mode == EditModeUnit)) {
		DragOnMap(tx, ty);
		return;
	}
	if (CursorOn == CursorOnMinimap && left) {
		RestrictCursorToMinimap();
		CenterOnMinimap(0, 0);
		return;
	}
	FindWhatIsUnderCursor(x, y);
}

// ---------------------------------------------------------------------------------------
// The keys

// The scroll direction of an arrow or keypad key, 0 for another key.
static int ScrollBitOfKey(unsigned key)
{
	switch (key) {
		case SDLK_UP:
		case SDLK_KP8:
			return ScrollUp;
		case SDLK_DOWN:
		case SDLK_KP2:
			return ScrollDown;
		case SDLK_LEFT:
		case SDLK_KP4:
			return ScrollLeft;
		case SDLK_RIGHT:
		case SDLK_KP6:
			return ScrollRight;
		default:
			// Zero also suits EditorOnKeyUp, where its complement clears no bits.
			return 0;
	}
}

static void DeletePatchUnderCursor()
{
	// Needs a patch under the cursor; the caller tests for it.
	Map.PatchManager.remove(PatchUnderCursor);
	PatchUnderCursor = nullptr;
	if (const CViewport *vp = UI.SelectedViewport) {
		// Looked up again so that a further Delete acts on what the field holds now, without a
		// motion in between.
		PatchUnderCursor = Map.PatchManager.getPatch(vp->Viewport2MapX(CursorX), vp->Viewport2MapY(CursorY));
	}
	UI.StatusLine.Set(Translate("Patch deleted"));
	MinimapTerrainDirty = true;
}

static void DeleteUnitUnderCursor()
{
	if (UnitUnderCursor) {
		DeleteEditorUnitWithUndo(*UnitUnderCursor);
	}
}

void EditorOnKeyDown(unsigned key, unsigned keychar)
{
	if (HandleKeyModifiersDown(key, keychar)) {
		return;
	}
	const bool ctrl = (KeyModifiers & ModifierControl) != 0;
	const bool ctrlOrAlt = (KeyModifiers & (ModifierControl | ModifierAlt)) != 0;

	if (const int bit = ScrollBitOfKey(key)) {
		// Bits add up, so two arrows held together scroll diagonally until each is released.
		KeyScrollBits |= bit;
		return;
	}
	switch (key) {
		case SDLK_BACKSPACE:
		case SDLK_DELETE:
			// The unit mode deletes units only and the patch mode patches only; in the other modes
			// a patch under the cursor goes before a unit.
			if (Editor.Mode == EditModeUnit) {
				DeleteUnitUnderCursor();
			} else if (PatchUnderCursor) {
				DeletePatchUnderCursor();
			} else if (Editor.Mode != EditModePatch) {
				DeleteUnitUnderCursor();
			}
			return;
		case '0':
		case '1':
		case '2':
		case '3':
		case '4':
		case '5':
		case '6':
		case '7':
		case '8': {
			// The digit's character code less '0' is the slot, so '3' gives 3. The key '9' is not
			// listed and goes to HandleCommandKey.
			const int slot = static_cast<int>(key - '0');
			if (UnitUnderCursor && PlayerSlotPlays(slot)) {
				ChangeUnitOwner(*UnitUnderCursor, Players[slot]);
				UI.StatusLine.Set(Translate("Unit owner modified"));
				MinimapUnitsDirty = true;
			}
			return;
		}
		case 'f':
			// Without a modifier the key is swallowed here and does not reach HandleCommandKey.
			if (ctrlOrAlt) {
				ToggleFullScreen();
			}
			return;
		case 'x':
			if (ctrlOrAlt) {
				Exit(0);
			}
			return;
		case 'v':
			CycleViewportMode(ctrl ? -1 : 1);
			return;
		case 'y':
			if (ctrl) {
				RedoEditorAction();
			}
			return;
		case 'z':
			if (ctrl) {
				UndoEditorAction();
			}
			return;
		default:
			HandleCommandKey(static_cast<int>(key));
			return;
	}
}

void EditorOnKeyUp(unsigned key, unsigned keychar)
{
	if (HandleKeyModifiersUp(key, keychar)) {
		return;
	}
	KeyScrollBits &= ~ScrollBitOfKey(key);
}

void EditorOnKeyRepeat(unsigned key, unsigned)
{
	// Only undo and redo repeat while held. Scrolling needs no repeat, as its bits stay set until
	// the key is released.
	if (!(KeyModifiers & ModifierControl)) {
		return;
	}
	if (key == 'y') {
		RedoEditorAction();
	} else if (key == 'z') {
		UndoEditorAction();
	}
}
