#ifndef EDITOR_EDITOR_INPUT_H
#define EDITOR_EDITOR_INPUT_H

// The map editor's input: what each mouse button and key does in each edit mode, what lies
// under the cursor after a motion (the mode buttons, the palettes, the player selector, the
// menu button, the minimap, the map), drag scrolling, moving a patch by dragging, placing
// units by sweeping the map, deleting units and patches, owner changes, undo and redo. The
// handlers fill the slots of EditorCallbacks; the codes are those of the input layer.

class CPatchType;

void EditorOnButtonDown(unsigned code);
void EditorOnButtonUp(unsigned code);
void EditorOnMouseMove(int x, int y);
void EditorOnKeyDown(unsigned key, unsigned keychar);
void EditorOnKeyUp(unsigned key, unsigned keychar);
void EditorOnKeyRepeat(unsigned key, unsigned keychar);

// Makes the mode current: the patch frames show only in the patch mode, each palette's
// slider only with its palette, and the placement preview goes.
void EditorSetMode(int mode);

// The position at which a patch of the type lies when placed or dragged to (x, y): moved
// back onto the map, so that it never covers fields past the map's edges (a patch larger
// than the map keeps its top-left corner on the map).
void EditorPatchPosition(const CPatchType &type, int &x, int &y);

#endif
