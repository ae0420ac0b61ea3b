/*
 * Runs the map editor as one blocking call that works on the game's own world. StartEditor picks
 * the map through PrepareEditorMap, EnterEditor saves what it replaces and has InitEditorRun build
 * the world and palettes, and the loop draws and scrolls until Editor.Running is EditorNotRunning.
 * LeaveEditor and EndEditorRun then give back and release what the run took. The drawing code
 * reads its state from the global Editor and the palette grid variables. That grid must be
 * measured before page sizes, previews or palette tops are worked out from it.
 */
#include "editor/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/slider.hpp>

#include "editor/editor_input.h"
#include "editor/editor_undo.h"
#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/minimap.h"
#include "map/patch.h"
#include "map/viewport.h"
#include "network/network.h"
#include "sound/music.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/translate.h"
#include "ui/button_style.h"
#include "ui/gcn_ext.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/mainscr.h"
#include "ui/mouse.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"

CEditor Editor;
bool PatchEditorRunning = false;

gcn::Container *EditorContainer = nullptr;
gcn::Slider *EditorUnitSlider = nullptr;
gcn::Slider *EditorPatchSlider = nullptr;
CPatch *PatchUnderCursor = nullptr;
int PatchDragOffsetX = 0;
int PatchDragOffsetY = 0;
bool PatchDragging = false;
bool PatchPlacedThisPress = false;
bool UnitPlacedThisPress = false;
bool EditorDragScrolling = false;
int LastCursorTileX = -1;
int LastCursorTileY = -1;
bool MinimapUnitsDirty = false;
bool MinimapTerrainDirty = false;

int PaletteCellWidth = 0;
int PaletteCellHeight = 0;
int PaletteAreaWidth = 200;
int PaletteAreaHeight = 0;
int PaletteCellsPerPage = 0;

EventCallback EditorCallbacks;

// The smallest and largest side of a new map.
static constexpr int NewMapSideMin = 32;
static constexpr int NewMapSideMax = MaxMapWidth;
// The minimap is brought up to date on every this many frames at most.
static constexpr uint32_t MinimapUpdateFrames = 150;

// ---------------------------------------------------------------------------------------
// Scripting

void SetEditorSelectIcon(const std::string &name)
{
	// Only the name is stored; LoadModeIcon turns it into an icon during InitEditorRun, so a name
	// set after that shows at the next start.
	Editor.Select.Name = name;
}

void SetEditorUnitsIcon(const std::string &name)
{
	Editor.Units.Name = name;
}

void SetEditorPatchIcon(const std::string &name)
{
	Editor.Patch.Name = name;
}

void SetEditorStartUnit(const std::string &name)
{
	Editor.StartUnitName = name;
}

// Splits the name at each slash and refuses it when a whole component is "..": "maps/../x" fails
// at its second component, while "a..b" passes. A NUL is refused because C string functions would
// stop there and see another name than the one checked.
bool IsSafeEditorMapName(const std::string &name)
{
	if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
	    name.find('\0') != std::string::npos) {
		return false;
	}
	size_t start = 0;
	// With <= a trailing slash still yields its last, empty component. After the final component
	// start becomes size + 1, which ends the loop before compare could be given a position past
	// the end.
	while (start <= name.size()) {
		size_t end = name.find('/', start);
		if (end == std::string::npos) {
			end = name.size();
		}
		if (name.compare(start, end - start, "..") == 0) {
			return false;
		}
		start = end + 1;
	}
	return true;
}

int EditorSaveMap(const std::string &file)
{
	// The name comes from a text field of the editor's menu: it must stay inside the data
	// folder.
	if (!IsSafeEditorMapName(file)) {
		std::fprintf(stderr, "EditorSaveMap: invalid map name `%s'\n", file.c_str());
		std::fprintf(stderr, "Cannot save map\n");
		return -1;
	}
	const std::string path = DataPath + "/" + file;
	if (SaveTarvenothMap(path, Map) == -1) {
		std::fprintf(stderr, "Cannot save map\n");
		return -1;
	}
	return 0;
}

// ---------------------------------------------------------------------------------------
// The palette grid

int PaletteColumns()
{
	int n = 0;
	// Counts the cells that end strictly inside the area. With cells 46 wide and an area of 200,
	// left edges 10, 64 and 118 are below 154 and 172 is not, which gives 3 columns. The gap of 8
	// keeps the loop finite even when the cell width is 0.
	while (10 + n * (PaletteCellWidth + 8) < PaletteAreaWidth - PaletteCellWidth) {
		++n;
	}
	return n;
}

int PaletteRows()
{
	int n = 0;
	// The first 24 pixels stay free for the slider, which is 16 high and sits at offset 4. With
	// cells 38 high and an area of 280, offsets 24 to 224 in steps of 40 are below 242, which
	// gives 6 rows.
	while (24 + n * (PaletteCellHeight + 2) < PaletteAreaHeight - PaletteCellHeight) {
		++n;
	}
	return n;
}

bool PaletteCell(int n, int &cx, int &cy)
{
	const int columns = PaletteColumns();
	// The zero test also guards the division and remainder by columns below. The offsets must
	// match those in PaletteColumns and PaletteRows: with 3 columns of 46 by 38 cells, cell 7 is
	// column 1, row 2, at X + 64 and Y + 104.
	if (n < 0 || columns == 0 || n >= columns * PaletteRows()) {
		return false;
	}
	cx = UI.ButtonPanel.X + 10 + (n % columns) * (PaletteCellWidth + 8);
	cy = UI.ButtonPanel.Y + 24 + (n / columns) * (PaletteCellHeight + 2);
	return true;
}

int PaletteEntryAt(int x, int y, int top, int count)
{
	int cx;
	int cy;
	// cx and cy are set only when PaletteCell returns true, so that call must come before they are
	// read. The comparisons are strict: a point on a cell's left or top edge, or in a gap, hits
	// nothing.
	for (int n = 0; top + n < count && PaletteCell(n, cx, cy); ++n) {
		if (cx < x && x < cx + PaletteCellWidth && cy < y && y < cy + PaletteCellHeight) {
			return top + n;
		}
	}
	return -1;
}

int PagedPaletteTop(int top, int count, double value)
{
	// A palette in which not one cell fits has no pages.
	if (PaletteCellsPerPage <= 0) {
		return top;
	}
	// Rounds up: 40 entries at 18 a page make 57 / 18 = 3 pages. A value of 0.5 is above 1/3 but
	// not above 2/3, so page 2 is taken and the top becomes 18. An empty palette gives 0 pages and
	// keeps its top.
	const int pages = (PaletteCellsPerPage + count - 1) / PaletteCellsPerPage;
	if (pages < 1) {
		return top;
	}
	for (int k = 1; k <= pages; ++k) {
		if (value <= static_cast<double>(k) / pages) {
			return PaletteCellsPerPage * (k - 1);
		}
	}
	return top;
}

// A top inside the list is kept even if it is no multiple of the page size. With 40 entries at 18
// a page, a top of 50 becomes 18 * (39 / 18) = 36, while a negative top goes to 0.
int CorrectedPaletteTop(int top, int count)
{
	if (top >= 0 && top < count) {
		return top;
	}
	if (top < 0 || count <= 0 || PaletteCellsPerPage <= 0) {
		return 0;
	}
	return PaletteCellsPerPage * ((count - 1) / PaletteCellsPerPage);
}

namespace {

class EditorUnitSliderListener : public gcn::ActionListener
{
public:
	void action(const gcn::ActionEvent &) override
	{
		// The new top takes effect when the palette is next drawn, since DrawUnitPalette starts
		// from it.
		Editor.UnitPaletteTop = PagedPaletteTop(Editor.UnitPaletteTop,
		                                        static_cast<int>(Editor.PaletteUnitTypes.size()),
		                                        EditorUnitSlider ? EditorUnitSlider->getValue() : 0.0);
	}
};

class EditorPatchSliderListener : public gcn::ActionListener
{
public:
	void action(const gcn::ActionEvent &) override
	{
		Editor.PatchPaletteTop = PagedPaletteTop(Editor.PatchPaletteTop,
		                                         static_cast<int>(Editor.PalettePatches.size()),
		                                         EditorPatchSlider ? EditorPatchSlider->getValue() : 0.0);
	}
};

} // namespace

// ---------------------------------------------------------------------------------------
// The mode buttons

CIcon *EditorModeButtonIcon(int k)
{
	switch (k) {
		case 0:
			return Editor.Select.Icon;
		case 1:
			return Editor.Units.Icon;
		case 2:
			return Editor.Patch.Icon;
		case 3:
			// This icon belongs to the start unit type instead of an IconConfig. Null makes
			// DrawModeButtons skip the button.
			return Editor.StartUnit ? Editor.StartUnit->Icon.Icon : nullptr;
		default:
			return nullptr;
	}
}

int EditorModeOfButton(int k)
{
	// The button order differs from the enum order: button 1 is the unit mode (value 2) and button
	// 2 the patch mode (value 1). The order here must agree with EditorModeButtonIcon and
	// EditorModeButtonText.
	static const int modes[EditorModeButtonCount] = {EditModeSelect, EditModeUnit, EditModePatch,
	                                                 EditModeStartLocation};
	return k >= 0 && k < EditorModeButtonCount ? modes[k] : EditModeSelect;
}

const char *EditorModeButtonText(int k)
{
	static const char *texts[EditorModeButtonCount] = {"Select mode", "Unit mode", "Patch mode",
	                                                   "Set start location mode"};
	return k >= 0 && k < EditorModeButtonCount ? texts[k] : "";
}

// ---------------------------------------------------------------------------------------
// Setting a run up

void FreeEditorPalettePatches(CEditor &editor)
{
	// The previews are the clones made in InitEditorRun. Emptying the list afterwards keeps a
	// second call from releasing them again, which matters because this runs both before the
	// palette is filled and at the end of a run.
	for (EditorPalettePatch &entry : editor.PalettePatches) {
		CGraphic::Free(entry.Preview);
	}
	editor.PalettePatches.clear();
}

// The icon of a mode button; an empty name leaves the button out.
static void LoadModeIcon(IconConfig &icon)
{
	// Cleared first so that an icon from an earlier run does not stay behind once its name has
	// been emptied.
	icon.Icon = nullptr;
	if (!icon.Name.empty()) {
		icon.Load();
	}
}

// Prepares everything one run needs, in an order that matters: the start script may set names and
// layout, so it runs first; the world is created next; then the idents are resolved, the cells
// measured, and the previews and palette tops derived from the cell size.
void InitEditorRun(CEditor &editor)
{
	// The editor's own start script: its palettes, icons and layout.
	char buf[1024];
	LibraryFileName(EditorStartFile.c_str(), buf, sizeof(buf));
	{
		CFile file;
		// Opened only to find out whether the file exists; without a start script the run goes on
		// with the settings already stored.
		if (file.open(buf, CL_OPEN_READ) == 0) {
			file.close();
			ShowLoadProgress("Script %s", buf);
			LuaLoadFile(buf);
			LuaGarbageCollect();
		}
	}

	ThisPlayer = &Players[0];
	RevealMapPending = 1;
	Map.NoFogOfWar = true;

	// An empty path is PrepareEditorMap's mark for a new map.
	if (CurrentMapPath[0]) {
		CreateGame(CurrentMapPath, &Map);
	} else {
		InitUnitTypes(1);
		InitPlayers();
		// A new map gets persons in slots 0 and 1, the neutral player in its own slot and nobody
		// elsewhere. Map.Info must record the same types, because the selector and the start
		// locations are drawn from it.
		for (int slot = 0; slot < PlayerMax; ++slot) {
			const int type = slot < 2 ? PlayerPerson : slot == PlayerNumNeutral ? PlayerNeutral : PlayerNobody;
			CreatePlayer(type);
			Map.Info.PlayerType[slot] = type;
		}
		// All fields zero; CMap::Create also sizes the unit cache, and gives no fields to a
		// size the engine does not support.
		Map.Create();
		GameSettings.Resources = -1;
		CreateGame("", &Map);
	}
	ReplayRevealMap = 1;
	RevealMapPending = 0;

	// Neutral is only the fallback: the loop takes the lowest slot in use, which is slot 0 on a
	// new map.
	editor.SelectedPlayer = PlayerNumNeutral;
	for (int slot = 0; slot < PlayerMax; ++slot) {
		if (Map.Info.PlayerType[slot] != PlayerNobody) {
			editor.SelectedPlayer = slot;
			break;
		}
	}
	editor.PatchOutlineColor = ColorBlack;
	editor.SelectedPatchIndex = -1;

	// The unit palette: types the script named but the program does not know are left out.
	editor.PaletteUnitTypes.clear();
	for (const std::string &ident : editor.UnitTypes) {
		// Skipped idents shift the later entries, so palette indices count in PaletteUnitTypes and
		// not in UnitTypes.
		CUnitType *type = UnitTypeByIdent(ident);
		if (!type) {
			std::fprintf(stderr, "Editor: unknown unit type `%s' left out of the palette\n", ident.c_str());
			continue;
		}
		editor.PaletteUnitTypes.push_back(type);
	}

	// The cells are as large as the largest unit icon.
	PaletteAreaWidth = 200;
	PaletteAreaHeight = Video.Height - 320;
	// Reset before measuring, or the maximum could never fall below the cell size of an earlier
	// run.
	PaletteCellWidth = 0;
	PaletteCellHeight = 0;
	for (const CUnitType *type : editor.PaletteUnitTypes) {
		const CIcon *icon = type->Icon.Icon;
		if (icon && icon->G) {
			PaletteCellWidth = std::max(PaletteCellWidth, icon->G->Width);
			PaletteCellHeight = std::max(PaletteCellHeight, icon->G->Height);
		}
	}
	// Needs both the area and the final cell size. With 3 columns and 6 rows a page holds 18
	// entries.
	PaletteCellsPerPage = PaletteRows() * PaletteColumns();

	// Without a start-location type the start-location mode is left out and no marker drawn.
	editor.StartUnit = nullptr;
	if (!editor.StartUnitName.empty()) {
		editor.StartUnit = UnitTypeByIdent(editor.StartUnitName);
		if (!editor.StartUnit) {
			std::fprintf(stderr, "Editor: unknown start unit `%s'\n", editor.StartUnitName.c_str());
		}
	}

	LoadModeIcon(editor.Select);
	LoadModeIcon(editor.Units);
	LoadModeIcon(editor.Patch);

	FreeEditorPalettePatches(editor);
	Map.PatchManager.loadAll();
	for (const std::string &name : Map.PatchManager.getPatchTypeNames()) {
		CPatchType *type = Map.PatchManager.getPatchType(name);
		CGraphic *preview = nullptr;
		if (type->getGraphic()) {
			// The clone is resized in place of the type's own graphic, which keeps its size. The
			// palette entry owns the clone.
			preview = type->getGraphic()->Clone();
			preview->Resize(PaletteCellWidth, PaletteCellHeight);
		}
		editor.PalettePatches.push_back({type, preview});
	}

	// The tops outlive a run but the lists are rebuilt, so an old top may now lie past the end.
	// This relies on PaletteCellsPerPage being up to date.
	editor.UnitPaletteTop =
	    CorrectedPaletteTop(editor.UnitPaletteTop, static_cast<int>(editor.PaletteUnitTypes.size()));
	editor.PatchPaletteTop =
	    CorrectedPaletteTop(editor.PatchPaletteTop, static_cast<int>(editor.PalettePatches.size()));

	// Indices from an earlier run could point at other entries of the rebuilt lists.
	editor.CursorUnitIndex = -1;
	editor.SelectedUnitIndex = -1;
	editor.CursorPatchIndex = -1;
	editor.CursorPlayer = -1;
	EditorUndoStack.clear();
	EditorRedoStack.clear();

	PatchUnderCursor = nullptr;
	PatchDragging = false;
	PatchPlacedThisPress = false;
	UnitPlacedThisPress = false;
	EditorDragScrolling = false;
	// -1 matches no field of the map, so no field counts as already visited.
	LastCursorTileX = LastCursorTileY = -1;

	EditorCallbacks.ButtonPressed = EditorOnButtonDown;
	EditorCallbacks.ButtonReleased = EditorOnButtonUp;
	EditorCallbacks.MouseMoved = EditorOnMouseMove;
	// Empty functions keep these two entries callable although the editor does nothing when the
	// mouse leaves or enters.
	EditorCallbacks.MouseExit = [] {};
	EditorCallbacks.MouseEnter = [] {};
	EditorCallbacks.KeyPressed = EditorOnKeyDown;
	EditorCallbacks.KeyReleased = EditorOnKeyUp;
	EditorCallbacks.KeyRepeated = EditorOnKeyRepeat;
	EditorCallbacks.NetworkEvent = ReceiveNetworkPacket;
}

// ---------------------------------------------------------------------------------------
// Drawing

void ShowPatchStatus(const CPatch &patch)
{
	UI.StatusLine.Set(Translate("Patch") + ": " + patch.getType()->getName() + " - (" +
	                  std::to_string(patch.getX()) + ", " + std::to_string(patch.getY()) + ")");
}

// The word of the selector's line for a slot type.
static const char *PlayerTypeWord(int type)
{
	switch (type) {
		case PlayerNeutral:
			return "Neutral";
		case PlayerPerson:
			return "Person";
		// Both rescue kinds share the computer's word, so the line does not tell these three types
		// apart.
		case PlayerComputer:
		case PlayerRescuePassive:
		case PlayerRescueActive:
			return "Computer";
		default:
			return "Nobody";
	}
}

// Draws the row of slot squares below the mode buttons. Squares are 19 wide at a step of 20, so
// slot 3 starts at X + 68. The selected slot's green frame is drawn after the colour fill, which
// would otherwise cover it.
void DrawEditorPlayerPanel()
{
	const int y = UI.InfoPanel.Y + PaletteCellHeight + 14;
	for (int slot = 0; slot < PlayerMax; ++slot) {
		const int x = UI.InfoPanel.X + 8 + 20 * slot;
		const bool nobody = Map.Info.PlayerType[slot] == PlayerNobody;
		// The second rectangle, one pixel larger, thickens the right and bottom edges. Empty slots
		// never get this highlight.
		if (slot == Editor.CursorPlayer && !nobody) {
			Video.DrawRectangleClip(ColorWhite, x, y, 20, 20);
			Video.DrawRectangleClip(ColorWhite, x, y, 19, 19);
		} else {
			Video.DrawRectangleClip(ColorGray, x, y, 19, 19);
		}
		if (!nobody) {
			Video.FillRectangleClip(Players[slot].Color, x + 1, y + 1, 17, 17);
		}
		if (slot == Editor.SelectedPlayer) {
			Video.DrawRectangleClip(ColorGreen, x + 1, y + 1, 17, 17);
		}
		if (SmallFont) {
			DrawTextCentered(x + 9, y + 3, SmallFont, std::to_string(slot));
		}
	}
	// The selection may be -1, so it is checked before it indexes PlayerType.
	if (GameFont && Editor.SelectedPlayer >= 0 && Editor.SelectedPlayer < PlayerMax) {
		DrawText(UI.InfoPanel.X + 4, y + 22, GameFont,
		         Translate("Player") + " " + std::to_string(Editor.SelectedPlayer) + " " +
		             Translate(PlayerTypeWord(Map.Info.PlayerType[Editor.SelectedPlayer])));
	}
}

// The frames of a palette cell: grey always, green when chosen, white under the cursor.
static void DrawPaletteFrames(int cx, int cy, int w, int h, bool selected, bool underCursor)
{
	// The frames are nested so that all three can show at once: for a 46 by 38 cell the green one
	// is 44 by 36 and the white one 48 by 40.
	Video.DrawRectangleClip(ColorGray, cx, cy, w, h);
	if (selected) {
		Video.DrawRectangleClip(ColorGreen, cx + 1, cy + 1, w - 2, h - 2);
	}
	if (underCursor) {
		Video.DrawRectangleClip(ColorWhite, cx - 1, cy - 1, w + 2, h + 2);
	}
}

static void DrawUnitPalette()
{
	const int count = static_cast<int>(Editor.PaletteUnitTypes.size());
	// Without a selected player the icons take the colours of slot 0.
	const CPlayer &colours = Players[Editor.SelectedPlayer >= 0 ? Editor.SelectedPlayer : 0];
	int cx;
	int cy;
	for (int n = 0; Editor.UnitPaletteTop + n < count && PaletteCell(n, cx, cy); ++n) {
		const int i = Editor.UnitPaletteTop + n;
		const CIcon *icon = Editor.PaletteUnitTypes[i]->Icon.Icon;
		// An entry without an icon still uses up its cell, which keeps the drawn positions in step
		// with PaletteEntryAt.
		if (!icon || !icon->G) {
			continue;
		}
		icon->DrawIcon(colours, cx, cy);
		DrawPaletteFrames(cx, cy, icon->G->Width, icon->G->Height, i == Editor.SelectedUnitIndex,
		                  i == Editor.CursorUnitIndex);
	}
}

static void DrawPatchPalette()
{
	const int count = static_cast<int>(Editor.PalettePatches.size());
	int cx;
	int cy;
	for (int n = 0; Editor.PatchPaletteTop + n < count && PaletteCell(n, cx, cy); ++n) {
		const int i = Editor.PatchPaletteTop + n;
		// A patch type without a graphic has no preview, yet its cell is framed and can show as
		// chosen.
		if (const CGraphic *preview = Editor.PalettePatches[i].Preview) {
			preview->DrawClip(cx, cy);
		}
		DrawPaletteFrames(cx, cy, PaletteCellWidth, PaletteCellHeight, i == Editor.SelectedPatchIndex,
		                  i == Editor.CursorPatchIndex);
	}
}

// The start location of every slot that plays, in each viewport.
static void DrawStartLocations()
{
	const CUnitType *type = Editor.StartUnit;
	if (!type) {
		return;
	}
	for (int v = 0; v < UI.NumViewports && v < MaxViewports; ++v) {
		const CViewport &vp = UI.Viewports[v];
		// Clipping to the viewport keeps a marker near its edge from being drawn over the panels
		// or another viewport.
		PushClipping();
		SetClipping(vp.X, vp.Y, vp.EndX, vp.EndY);
		for (int slot = 0; slot < PlayerMax; ++slot) {
			const int kind = Map.Info.PlayerType[slot];
			if (kind == PlayerNeutral || kind == PlayerNobody) {
				continue;
			}
			DrawUnitType(*type, type->Sprite, slot, 0, vp.Map2ViewportX(Players[slot].StartX),
			             vp.Map2ViewportY(Players[slot].StartY));
		}
		PopClipping();
	}
}

// The white frame of the field (or of the patch to be placed) under the cursor.
static void DrawCursorFieldOutline()
{
	// Another top widget means that a dialog lies over the editor, and then no field is framed.
	if (CursorOn != CursorOnMap || !Gui || Gui->getTop() != EditorContainer) {
		return;
	}
	// Besides drawing, this restores CursorBuilding from the chosen unit or start type whenever it
	// is null. Once it is set the frame is left out; it stays null in the start-location mode if
	// no start type was resolved.
	if (!CursorBuilding) {
		if (Editor.Mode == EditModeUnit && Editor.SelectedUnitIndex >= 0 &&
		    Editor.SelectedUnitIndex < static_cast<int>(Editor.PaletteUnitTypes.size())) {
			CursorBuilding = Editor.PaletteUnitTypes[Editor.SelectedUnitIndex];
		} else if (Editor.Mode == EditModeStartLocation) {
			CursorBuilding = Editor.StartUnit;
		}
	}
	const CViewport *vp = UI.MouseViewport;
	if (!vp || CursorBuilding) {
		return;
	}
	int tx = vp->Viewport2MapX(CursorX);
	int ty = vp->Viewport2MapY(CursorY);
	int w = 1;
	int h = 1;
	if (Editor.Mode == EditModePatch) {
		if (Editor.SelectedPatchIndex < 0 ||
		    Editor.SelectedPatchIndex >= static_cast<int>(Editor.PalettePatches.size())) {
			return;
		}
		const CPatchType &type = *Editor.PalettePatches[Editor.SelectedPatchIndex].Type;
		// Must run before the frame is drawn, since it turns the field under the cursor into the
		// patch's position.
		EditorPatchPosition(type, tx, ty);
		w = type.getTileWidth();
		h = type.getTileHeight();
	} else if (UnitUnderCursor) {
		// Outside the patch mode a unit under the cursor suppresses the frame; a patch is framed
		// even over units.
		return;
	}
	PushClipping();
	SetClipping(vp->X, vp->Y, vp->EndX, vp->EndY);
	// With tiles of 32 by 32, a patch of 3 by 2 fields gets a frame of 96 by 64.
	Video.DrawRectangleClip(ColorWhite, vp->Map2ViewportX(tx), vp->Map2ViewportY(ty), PixelTileSize.x * w,
	                        PixelTileSize.y * h);
	PopClipping();
}

static void DrawModeButtons()
{
	// The buttons borrow the style of the single-selection button; without it none of them is
	// drawn.
	const ButtonStyle *style = UI.SingleSelectedButton ? UI.SingleSelectedButton->Style : nullptr;
	if (!style) {
		return;
	}
	for (int k = 0; k < EditorModeButtonCount; ++k) {
		const CIcon *icon = EditorModeButtonIcon(k);
		if (!icon) {
			continue;
		}
		unsigned flags = 0;
		if (Editor.Mode == EditorModeOfButton(k)) {
			flags |= ButtonDrawActive;
		}
		// Button numbers start at 201, so k = 2 is highlighted when ButtonUnderCursor is 203.
		if (ButtonUnderCursor == EditorModeButtonFirst + k) {
			flags |= ButtonDrawHover;
		}
		icon->DrawUnitIcon(Players[0], *style, flags, UI.InfoPanel.X + 4 + k * (PaletteCellWidth + 2),
		                   UI.InfoPanel.Y + 4, "");
	}
}

// Paints from back to front: map, fillers, panels, widgets, cursor. The palette sliders are
// widgets lying on the button panel, so the widgets must be drawn after its background, and the
// cursor after them.
void EditorUpdateDisplay()
{
	DrawMapArea();
	DrawStartLocations();
	for (const CFiller &filler : UI.Fillers) {
		if (filler.G) {
			filler.G->DrawClip(filler.X, filler.Y);
		}
	}
	DrawCursorFieldOutline();

	if (UI.MenuButton.X != -1) {
		unsigned flags = GameMenuButtonClicked ? ButtonDrawPressed : 0;
		if (ButtonAreaUnderCursor == ButtonAreaMenu && ButtonUnderCursor == ButtonUnderMenu) {
			flags |= ButtonDrawHover;
		}
		DrawUIButton(UI.MenuButton.Style, flags, UI.MenuButton.X, UI.MenuButton.Y, UI.MenuButton.Text);
	}
	if (UI.SelectedViewport) {
		UI.Minimap.Draw();
		UI.Minimap.DrawViewportArea(UI.SelectedViewport->MapX, UI.SelectedViewport->MapY);
	}
	if (UI.ButtonPanel.G) {
		UI.ButtonPanel.G->DrawClip(UI.ButtonPanel.X, UI.ButtonPanel.Y);
	}
	DrawModeButtons();

	switch (Editor.Mode) {
		case EditModeUnit:
			DrawEditorPlayerPanel();
			DrawUnitPalette();
			break;
		case EditModeStartLocation:
			DrawEditorPlayerPanel();
			break;
		case EditModePatch:
			DrawPatchPalette();
			break;
		default:
			break;
	}

	UI.StatusLine.Draw();
	DrawGuichanWidgets();
	DrawCursor();
	Invalidate();
}

void EditorScroll()
{
	if (UI.MouseScroll && MouseScrollBits) {
		DoScrollArea(MouseScrollBits, false);
	}
	if (UI.KeyScroll && KeyScrollBits) {
		// Only keyboard scrolling passes on the Control key; mouse scrolling always passes false.
		DoScrollArea(KeyScrollBits, (KeyModifiers & ModifierControl) != 0);
		// The map moved under a held button: place on the field now under the cursor.
		if (CursorOn == CursorOnMap && (MouseButtons & LeftButton) && Editor.Mode == EditModeUnit) {
			EditorOnButtonDown(0);
		}
	}
}

// ---------------------------------------------------------------------------------------
// The loop

// Brings the minimap up to date on every MinimapUpdateFrames-th frame, and only when
// something changed; the terrain waits while a patch is being dragged.
static void UpdateEditorMinimap()
{
	// A change made at frame 301 reaches the minimap at frame 450.
	if (FrameCounter % MinimapUpdateFrames != 0) {
		return;
	}
	// The terrain branch also redraws the units and so clears both flags. During a drag only the
	// units are redrawn, and the terrain flag stays set for a later turn.
	if (MinimapTerrainDirty && !PatchDragging) {
		UI.Minimap.UpdateTerrain();
		UI.Minimap.Update();
		MinimapTerrainDirty = false;
		MinimapUnitsDirty = false;
	} else if (MinimapUnitsDirty) {
		UI.Minimap.Update();
		MinimapUnitsDirty = false;
	}
}

// What a run replaces and gives back when it ends.
static bool LoggingWasDisabled = false;
static EventCallback *PreviousCallbacks = nullptr;
static gcn::Widget *PreviousTop = nullptr;
// The sliders keep plain pointers to these listeners, so they are static and outlive every slider.
static EditorUnitSliderListener UnitSliderListener;
static EditorPatchSliderListener PatchSliderListener;

// EditorContainer must exist before this is called. The scale of 0 to 1 is the range
// PagedPaletteTop expects. The slider starts hidden and stays the caller's to delete, since the
// container does not own what is added to it.
static gcn::Slider *MakePaletteSlider(gcn::ActionListener *listener)
{
	gcn::Slider *slider = new gcn::Slider(1.0);
	slider->setSize(176, 16);
	slider->setBaseColor(gcn::Color(38, 38, 78, 255));
	slider->setForegroundColor(gcn::Color(200, 200, 120, 255));
	slider->setBackgroundColor(gcn::Color(200, 200, 120, 255));
	slider->setVisible(false);
	slider->addActionListener(listener);
	EditorContainer->add(slider);
	return slider;
}

// Saves the logging flag, callbacks and top widget before replacing them, so that LeaveEditor can
// put them back. The two calls must be paired, because one set of variables holds the saved
// values.
void EnterEditor()
{
	LoggingWasDisabled = CommandLoggingDisabled;
	CommandLoggingDisabled = true;
	PreviousCallbacks = GetCallbacks();
	SetCallbacks(&EditorCallbacks);
	PreviousTop = Gui ? Gui->getTop() : nullptr;

	EditorContainer = new gcn::Container;
	EditorContainer->setDimension(gcn::Rectangle(0, 0, Video.Width, Video.Height));
	EditorContainer->setOpaque(false);
	if (Gui) {
		// The menu under the editor comes back after it: Lua must not collect it meanwhile.
		KeepWidget(EditorContainer, &PreviousTop, PreviousTop);
		Gui->setTop(EditorContainer);
	}
	EditorUnitSlider = MakePaletteSlider(&UnitSliderListener);
	EditorPatchSlider = MakePaletteSlider(&PatchSliderListener);
	MinimapUnitsDirty = true;

	// Set before InitEditorRun so that a script run there can already end the editor by storing
	// EditorNotRunning; the loop then makes no pass and LeaveEditor still follows.
	Editor.Running = EditorEditing;
	InitEditorRun(Editor);
	// The sliders go where the layout puts the palettes, which the start script may set.
	EditorUnitSlider->setPosition(UI.ButtonPanel.X + 2, UI.ButtonPanel.Y + 4);
	EditorPatchSlider->setPosition(UI.ButtonPanel.X + 2, UI.ButtonPanel.Y + 4);
	SetVideoSync();
	GameCursor = UI.PointCursor.Cursor;
	InterfaceState = InterfaceStateNormal;
	// Editor.Mode outlives a run, so it is set back here.
	EditorSetMode(EditModeSelect);
	UI.SelectedViewport = UI.Viewports;
}

void LeaveEditor()
{
	// A dialog a script left open over the editor goes with it: it would give the editor's
	// event table back to the menus when it stopped.
	if (!MenuStack.empty()) {
		MenuStack.front()->stop(0, true);
	}
	CommandLoggingDisabled = LoggingWasDisabled;
	SetCallbacks(PreviousCallbacks);
	if (Gui) {
		// The GUI must let go of the editor's container before that is deleted below. The release
		// of what was kept under the container comes after this, once the old top widget is in
		// place again.
		Gui->setTop(PreviousTop);
	}
	ReleaseBoundObjects(EditorContainer);
	delete EditorUnitSlider;
	delete EditorPatchSlider;
	delete EditorContainer;
	// The slider listeners test these pointers for null.
	EditorUnitSlider = nullptr;
	EditorPatchSlider = nullptr;
	EditorContainer = nullptr;
	Editor.ShowPatchOutlines = false;
	PatchUnderCursor = nullptr;
	// DrawCursorFieldOutline may have set this to a unit type, which must not stay on the cursor
	// after the run.
	CursorBuilding = nullptr;
}

void EditorMainLoop()
{
	EnterEditor();
	// Tested only between frames, so the current frame is finished before LeaveEditor deletes the
	// widgets. Scrolling comes after PresentFrame and therefore shows in the next frame.
	while (Editor.Running != EditorNotRunning) {
		CheckMusicFinished(false);
		UpdateEditorMinimap();
		EditorUpdateDisplay();
		PresentFrame();
		EditorScroll();
		WaitForNextFrame();
	}
	LeaveEditor();
}

// Leaves its answer in CurrentMapPath: a path to load, or an empty string for a new map. A refused
// name returns before anything is changed.
bool PrepareEditorMap(const std::string &file)
{
	// The name comes from a script and names a map whose scripts will run.
	if (!file.empty() && !IsSafeMapPath(file)) {
		std::fprintf(stderr, "StartEditor: invalid map file name `%s'\n", file.c_str());
		return false;
	}
	if (file.empty() || file.size() >= sizeof(CurrentMapPath)) {
		// A new map, of the size the script stored, within the sizes a map may have.
		CurrentMapPath[0] = '\0';
		// Otherwise the new map would inherit the description of the map before it.
		Map.Info.Description.clear();
		if (Map.Info.MapWidth < NewMapSideMin || Map.Info.MapWidth > NewMapSideMax) {
			// Takes the nearer bound: a width of 20 becomes 32, and one above the maximum becomes
			// the maximum. The height is handled on its own.
			Map.Info.MapWidth = Map.Info.MapWidth < NewMapSideMin ? NewMapSideMin : NewMapSideMax;
			std::fprintf(stderr, "Invalid map width, using default value\n");
		}
		if (Map.Info.MapHeight < NewMapSideMin || Map.Info.MapHeight > NewMapSideMax) {
			Map.Info.MapHeight = Map.Info.MapHeight < NewMapSideMin ? NewMapSideMin : NewMapSideMax;
			std::fprintf(stderr, "Invalid map height, using default value\n");
		}
	} else {
		// The size test above guarantees that the name and its terminator fit.
		std::strcpy(CurrentMapPath, file.c_str());
	}
	return true;
}

void EndEditorRun()
{
	Video.ClearScreen();
	Invalidate();
	// The palette entries point at patch types of the map, so the list is emptied before the game
	// is cleaned up.
	FreeEditorPalettePatches(Editor);
	CleanGame();
	CleanPlayers();
}

void StartEditor(const std::string &file)
{
	std::string normal;
	std::string reverse;
	// Read up front so that changes made to the default text colours during the run are undone at
	// the end. A refused map name needs no restoring, as nothing has been set by then.
	GetDefaultTextColors(normal, reverse);
	if (!PrepareEditorMap(file)) {
		return;
	}
	EditorMainLoop();
	EndEditorRun();
	SetDefaultTextColors(normal, reverse);
}
