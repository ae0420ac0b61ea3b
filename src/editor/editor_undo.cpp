#include "editor/editor_undo.h"

#include "editor/editor.h"
#include "game/player.h"
#include "tarvenoth/translate.h"
#include "ui/interface.h"
#include "unit/build_rules.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"

std::deque<EditorUndoRecord> EditorUndoStack;
std::deque<EditorUndoRecord> EditorRedoStack;

// Units of one field that the on-top replacement looks at.
static constexpr int OnTopSearchMax = 2048;

// Takes the unit off the map and gives its record back.
static void RemoveAndRelease(CUnit &unit)
{
	RemoveUnit(unit, nullptr);
	UnitLost(unit);
	UnitClearOrders(unit);
	ReleaseUnit(unit);
}

CUnit *PlaceEditorUnit(int x, int y, CUnitType &type, CPlayer *player)
{
	CPlayer *owner = type.Neutral ? &Players[PlayerNumNeutral] : player;
	CUnit *unit = MakeUnitAndPlace(x, y, type, owner);
	if (!unit) {
		return nullptr;
	}

	// A type built on top of another (a tap over its vent) takes the place of the unit under
	// it, with what that unit held.
	const CBuildRestrictionOnTop *rule = FindOnTopRestriction(*unit, nullptr);
	if (rule && rule->ReplaceOnBuild) {
		static CUnit *table[OnTopSearchMax];
		const int n = UnitCache.Select(x, y, table, OnTopSearchMax);
		for (int i = n - 1; i >= 0; --i) {
			CUnit *old = table[i];
			if (old == unit || old->Type != rule->Parent) {
				continue;
			}
			for (int r = 0; r < MaxCosts; ++r) {
				unit->ResourcesHeld[r] = old->ResourcesHeld[r];
			}
			RemoveAndRelease(*old);
			break;
		}
	}
	MinimapUnitsDirty = true;
	return unit;
}

void DeleteEditorUnit(CUnit &unit)
{
	RemoveAndRelease(unit);
	UI.StatusLine.Set(Translate("Unit deleted"));
	MinimapUnitsDirty = true;
}

void PlaceEditorUnitWithUndo(int x, int y, CUnitType &type, CPlayer *player)
{
	PlaceEditorUnit(x, y, type, player);
	EditorRedoStack.clear();
	EditorUndoStack.push_back({UndoPlaceUnit, x, y, &type, player});
}

void DeleteEditorUnitWithUndo(CUnit &unit)
{
	const EditorUndoRecord record{UndoRemoveUnit, unit.X, unit.Y, unit.Type, unit.Player};
	DeleteEditorUnit(unit);
	EditorRedoStack.clear();
	EditorUndoStack.push_back(record);
}

// Deletes the unit of the record's kind on the record's field. The unit may be gone (a
// later on-top placement replaced it and was itself taken back): the map then stays as it
// is, and the record still moves to the other stack.
static void DeleteRecordedUnit(const EditorUndoRecord &record)
{
	if (CUnit *unit = UnitOnTile(record.X, record.Y, record.Type->UnitType)) {
		DeleteEditorUnit(*unit);
	}
}

// Applies a record forwards (redo) or backwards (undo).
static void ApplyRecord(const EditorUndoRecord &record, bool forwards)
{
	const bool place = (record.Kind == UndoPlaceUnit) == forwards;
	if (place) {
		PlaceEditorUnit(record.X, record.Y, *record.Type, record.Player);
	} else {
		DeleteRecordedUnit(record);
	}
}

void UndoEditorAction()
{
	if (EditorUndoStack.empty()) {
		return;
	}
	const EditorUndoRecord record = EditorUndoStack.back();
	EditorUndoStack.pop_back();
	ApplyRecord(record, false);
	EditorRedoStack.push_back(record);
}

void RedoEditorAction()
{
	if (EditorRedoStack.empty()) {
		return;
	}
	const EditorUndoRecord record = EditorRedoStack.back();
	EditorRedoStack.pop_back();
	ApplyRecord(record, true);
	EditorUndoStack.push_back(record);
}
