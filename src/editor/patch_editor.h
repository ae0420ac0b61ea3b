#ifndef EDITOR_PATCH_EDITOR_H
#define EDITOR_PATCH_EDITOR_H

// The patch editor: one patch type shown full size under a grid of its fields, with tool
// buttons that paint the field flags (impassable, water, the eight speed classes,
// transparent), and Save and Exit buttons. It edits a copy named "user-" + the source
// type's name and saves it as a Lua file in the user folder's "patches/".

#include <map>
#include <string>
#include <vector>

#include "video/video.h"

class CGraphic;
class CPatch;
class CPatchType;

struct PatchEditorTool
{
	int X = 0; // top-left corner on the screen
	int Y = 0;
	CGraphic *Image = nullptr;
	int Id = 0;
};

// Tool ids: the two toggles, the speed classes 0 .. 7, the transparent toggle.
enum {
	PatchToolImpassable = 1,
	PatchToolWater = 2,
	PatchToolSpeed0 = 3,
	PatchToolSpeed7 = 10,
	PatchToolTransparent = 11,
};

extern CPatch *PatchEditorPatch;                // the edited type's patch at field (0, 0)
extern std::vector<PatchEditorTool> PatchEditorTools;
extern std::map<int, unsigned short> PatchEditorToolFlags; // bit of a toggle, class of a speed tool
extern float PatchEditorScrollX;                // view offset into the patch, pixels
extern float PatchEditorScrollY;
extern int PatchEditorSelectedTool;
extern int PatchEditorToolUnderCursor;          // 0 none
extern int PatchEditorTileX;                    // field under the cursor, -1 none
extern int PatchEditorTileY;
extern bool PatchEditorPainting;                // the left button is down and paints
extern bool PatchEditorPaintSets;               // a toggle drag sets (true) or clears its bit
extern unsigned PatchEditorLastTicks;           // time of the previous scroll step
extern EventCallback PatchEditorCallbacks;

// Runs the patch editor on the named type (see above) and returns when it ends. A name
// that matches no type prints "Invalid patch name: %s" and returns at once.
void StartPatchEditor(const std::string &name);

// The parts of StartPatchEditor: the edited type placed and the images loaded (false when
// the editor does not start), and the clean-up after the loop.
bool OpenPatchEditor(const std::string &name);
void ClosePatchEditor();
void PatchEditorMainLoop();
void LoadPatchEditorImages();
void FreePatchEditorImages();
void AddPatchEditorTool(int x, int y, CGraphic *image, int id);
// One frame of the patch editor screen (without showing it).
void PatchEditorUpdateDisplay();
// One scroll step by the time since the last (400 pixels a second).
void ScrollPatchEditor();
// The file the edited type is saved to; empty for a name that must not become a file name.
std::string PatchEditorFileName(const CPatchType &type);
// Writes the edited type's definition to its file; false when nothing was written.
bool SavePatchEditorPatch();

void PatchEditorOnButtonDown(unsigned code);
void PatchEditorOnButtonUp(unsigned code);
void PatchEditorOnMouseMove(int x, int y);
void PatchEditorOnKeyDown(unsigned key, unsigned keychar);
void PatchEditorOnKeyUp(unsigned key, unsigned keychar);

#endif
