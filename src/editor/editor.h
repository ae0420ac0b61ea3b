#ifndef EDITOR_EDITOR_H
#define EDITOR_EDITOR_H

// The map editor: a frame loop of its own over the game's world (the map, the nine players,
// the units and the interface), with a side panel of mode buttons, a unit palette, a patch
// palette and a player selector. Scripts enter it with StartEditor and leave it by storing
// EditorNotRunning in Editor.Running; EditorSaveMap writes the map as a map directory.
//
// While Editor.Running is not EditorNotRunning the rest of the engine behaves as in the
// editor: the map is revealed, every unit counts as seen, no command is logged, the GUI
// draws without dirty rectangles and the viewports frame the placed patches while the patch
// mode shows them.

#include <cstdint>
#include <string>
#include <vector>

#include "unit/unittype.h"
#include "video/video.h"

class CGraphic;
class CPatch;
class CPatchType;
class CUnitType;

namespace gcn {
class Container;
class Slider;
}

enum EditorRunningType {
	EditorNotRunning = 0,
	EditorStarted = 1,
	EditorCommandLine = 2,
	EditorEditing = 4,
};

enum EditorModeType {
	EditModeSelect = 0,
	EditModePatch = 1,
	EditModeUnit = 2,
	EditModeStartLocation = 3,
};

// One entry of the patch palette: the type and a copy of its image scaled to one cell.
struct EditorPalettePatch
{
	CPatchType *Type = nullptr;
	CGraphic *Preview = nullptr; // owned by the palette
};

class CEditor
{
public:
	std::vector<std::string> UnitTypes;          // idents offered in the unit palette
	std::vector<CUnitType *> PaletteUnitTypes;   // UnitTypes resolved at each start
	std::vector<EditorPalettePatch> PalettePatches; // every patch type, by name
	IconConfig Select;                            // the mode buttons' icons
	IconConfig Units;
	IconConfig Patch;
	std::string StartUnitName;                    // ident of the start-location type
	CUnitType *StartUnit = nullptr;               // resolved at each start, or null
	int UnitPaletteTop = 0;     // first unit palette entry shown
	int CursorUnitIndex = -1;   // entry under the cursor, -1 none
	int SelectedUnitIndex = -1; // chosen entry, -1 none
	int PatchPaletteTop = 0;
	int CursorPatchIndex = -1;
	int SelectedPatchIndex = -1;
	int CursorPlayer = -1;      // slot under the cursor in the player selector
	int SelectedPlayer = -1;    // slot of new units and start locations
	bool ShowPatchOutlines = false; // the viewports frame every placed patch
	uint32_t PatchOutlineColor = 0;
	int Running = EditorNotRunning; // EditorRunningType
	int Mode = EditModeSelect;      // EditorModeType
};

extern CEditor Editor;
extern bool PatchEditorRunning; // true while the patch editor's frame loop runs

// --- the state of one editor run ---

extern gcn::Container *EditorContainer; // the GUI's top widget while the editor runs
extern gcn::Slider *EditorUnitSlider;   // palette paging, shown in the unit mode
extern gcn::Slider *EditorPatchSlider;  // shown in the patch mode
extern CPatch *PatchUnderCursor;        // the patch under the cursor, or the one just placed
extern int PatchDragOffsetX;            // field of the grab point inside a dragged patch
extern int PatchDragOffsetY;
extern bool PatchDragging;
extern bool PatchPlacedThisPress;       // one patch per press of the left button
extern bool UnitPlacedThisPress;        // one unit per field entered while it is held
extern bool EditorDragScrolling;        // a middle-button drag scrolls the map
extern int LastCursorTileX;             // the field under the cursor at the last motion
extern int LastCursorTileY;
extern bool MinimapUnitsDirty;          // the minimap must be redrawn
extern bool MinimapTerrainDirty;        // its terrain image must be rebuilt first

// The palette grid, set up at each start.
extern int PaletteCellWidth;
extern int PaletteCellHeight;
extern int PaletteAreaWidth;
extern int PaletteAreaHeight;
extern int PaletteCellsPerPage;

extern EventCallback EditorCallbacks;

// --- scripting ---

// Runs the editor once on the map file (empty: a new map of the size in Map.Info) and
// returns when the run ends.
void StartEditor(const std::string &file);
// Writes the edited map as the map directory DataPath/file; 0 on success, -1 on failure.
// A name with a ".." component, an absolute path or a backslash is refused.
int EditorSaveMap(const std::string &file);
void SetEditorSelectIcon(const std::string &name);
void SetEditorUnitsIcon(const std::string &name);
void SetEditorPatchIcon(const std::string &name);
void SetEditorStartUnit(const std::string &name);

// --- the run ---

void EditorMainLoop();
// The parts of a run: the map StartEditor works on (false for a refused name), what the
// loop sets up and gives back, and the clean-up after it.
bool PrepareEditorMap(const std::string &file);
void EnterEditor();
void LeaveEditor();
void EndEditorRun();
void InitEditorRun(CEditor &editor);
// Draws one frame of the editor screen (without showing it).
void EditorUpdateDisplay();
// One pass of the frame loop's scrolling (after the frame was drawn).
void EditorScroll();
void DrawEditorPlayerPanel();
void ShowPatchStatus(const CPatch &patch);
// The patch palette's previews are released and the list emptied.
void FreeEditorPalettePatches(CEditor &editor);

// Whether a map directory name from a text field may be used under the data folder.
bool IsSafeEditorMapName(const std::string &name);

// --- the palette grid (shared by both palettes and their hit tests) ---

int PaletteColumns();
int PaletteRows();
// Screen position of grid cell n (0 the top-left, row by row); false past the grid.
bool PaletteCell(int n, int &cx, int &cy);
// The palette entry (top + cell) whose cell holds the point, or -1.
int PaletteEntryAt(int x, int y, int top, int count);
// The top index the slider value gives (value 0 to 1), or top unchanged.
int PagedPaletteTop(int top, int count, double value);
// The top index kept at a start: the first entry of the last page when top lies past the list.
int CorrectedPaletteTop(int top, int count);

// The four mode buttons: their numbers as ButtonUnderCursor, and icons.
constexpr int EditorModeButtonFirst = 201;
constexpr int EditorModeButtonCount = 4;
// The icon of mode button k (0 .. 3), or null when it has none.
class CIcon;
CIcon *EditorModeButtonIcon(int k);
int EditorModeOfButton(int k);
const char *EditorModeButtonText(int k);

#endif
