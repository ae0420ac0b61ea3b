#ifndef EDITOR_EDITOR_UNDO_H
#define EDITOR_EDITOR_UNDO_H

// The map editor's unit edits and their undo and redo: placing a unit (replacing the unit
// it is built on top of when its type says so) and deleting one. Each recorded edit goes on
// the undo stack; undo moves it to the redo stack and back. Records name the field, the
// type and the player, never the unit: a unit is found again on its field when a record is
// applied. Patch edits, owner changes and start locations are not recorded.

#include <deque>

class CPlayer;
class CUnit;
class CUnitType;

enum {
	UndoPlaceUnit = 0,
	UndoRemoveUnit = 1,
};

struct EditorUndoRecord
{
	int Kind = UndoPlaceUnit;
	int X = 0; // top-left field of the unit
	int Y = 0;
	CUnitType *Type = nullptr;
	CPlayer *Player = nullptr; // the player it was placed for or belonged to
};

// Both are emptied when an editor run starts; a new recorded edit empties the redo stack.
extern std::deque<EditorUndoRecord> EditorUndoStack;
extern std::deque<EditorUndoRecord> EditorRedoStack;

// Places a unit without recording it; a type with the Neutral flag goes to the neutral
// slot. Returns the unit, or null when none could be made.
CUnit *PlaceEditorUnit(int x, int y, CUnitType &type, CPlayer *player);
// Takes the unit off the map and releases it, without recording ("Unit deleted").
void DeleteEditorUnit(CUnit &unit);
// Places and records (the map presses and drags).
void PlaceEditorUnitWithUndo(int x, int y, CUnitType &type, CPlayer *player);
// Deletes and records (the Delete and Backspace keys).
void DeleteEditorUnitWithUndo(CUnit &unit);
// Take back or repeat the last edit; an empty stack does nothing.
void UndoEditorAction();
void RedoEditorAction();

#endif
