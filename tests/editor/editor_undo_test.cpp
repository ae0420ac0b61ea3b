// The map editor's unit edits and their undo and redo, worked through the editor's own
// input on a new 32 x 32 map of the demo.

#include "editor/editor_fixture.h"

namespace {

using EditorUndoTest = EditorTest;

TEST_F(EditorUndoTest, UndoTakesAPlacementBackAndRedoPlacesANewUnitOnTheSameField)
{
	OpenEditor();
	ChooseUnit("unit-ashguard");
	CUnit *placed = PlaceAt(5, 6);
	ASSERT_NE(nullptr, placed);
	const int firstSlot = placed->Slot;
	EXPECT_EQ(&Players[0], placed->Player);
	ASSERT_EQ(1u, EditorUndoStack.size());

	Key('z', ModifierControl);
	EXPECT_TRUE(UnitsAt(5, 6).empty());
	EXPECT_EQ("Unit deleted", UI.StatusLine.Get());
	EXPECT_TRUE(EditorUndoStack.empty());
	ASSERT_EQ(1u, EditorRedoStack.size());

	Key('y', ModifierControl);
	const std::vector<CUnit *> again = UnitsAt(5, 6);
	ASSERT_EQ(1u, again.size());
	EXPECT_EQ("unit-ashguard", again[0]->Type->Ident);
	EXPECT_EQ(&Players[0], again[0]->Player);
	// A new unit: the released record is not taken again within the editor.
	EXPECT_NE(firstSlot, again[0]->Slot);
	EXPECT_EQ(1u, EditorUndoStack.size());
	EXPECT_TRUE(EditorRedoStack.empty());

	// Without Ctrl the two letters do nothing.
	Key('z');
	Key('y');
	EXPECT_EQ(1u, UnitsAt(5, 6).size());
	EXPECT_EQ(1u, EditorUndoStack.size());
}

TEST_F(EditorUndoTest, ANewEditEmptiesTheRedoStack)
{
	OpenEditor();
	ChooseUnit("unit-ashguard");
	ASSERT_NE(nullptr, PlaceAt(3, 3)); // A
	ASSERT_NE(nullptr, PlaceAt(8, 3)); // B
	Key('z', ModifierControl);
	EXPECT_TRUE(UnitsAt(8, 3).empty());
	ASSERT_NE(nullptr, PlaceAt(12, 3)); // C
	EXPECT_TRUE(EditorRedoStack.empty());
	Key('y', ModifierControl);
	EXPECT_TRUE(UnitsAt(8, 3).empty());
	EXPECT_EQ(2, NumUnits);
	ASSERT_EQ(2u, EditorUndoStack.size());
	EXPECT_EQ(12, EditorUndoStack.back().X);
}

TEST_F(EditorUndoTest, ADeletedUnitComesBackForItsOwnerAsANewUnit)
{
	OpenEditor();
	ChooseUnit("unit-ashguard");
	PointAtPlayer(1);
	Click();
	ASSERT_EQ(1, Editor.SelectedPlayer);
	CUnit *unit = PlaceAt(6, 6);
	ASSERT_NE(nullptr, unit);
	const int fullHp = unit->Variable[VarHitPoints].Value;
	unit->Variable[VarHitPoints].Value = 3;

	// The unit under the cursor goes with the Delete key, and the deletion is recorded.
	PointAt(6, 6);
	ASSERT_EQ(unit, UnitUnderCursor);
	Key(SDLK_DELETE);
	EXPECT_TRUE(UnitsAt(6, 6).empty());
	EXPECT_EQ(nullptr, UnitUnderCursor);
	ASSERT_EQ(2u, EditorUndoStack.size());
	EXPECT_EQ(UndoRemoveUnit, EditorUndoStack.back().Kind);

	Key('z', ModifierControl);
	const std::vector<CUnit *> back = UnitsAt(6, 6);
	ASSERT_EQ(1u, back.size());
	EXPECT_EQ(&Players[1], back[0]->Player);
	EXPECT_EQ(fullHp, back[0]->Variable[VarHitPoints].Value);

	// Redo deletes it again; undoing both edits leaves the map empty.
	Key('y', ModifierControl);
	EXPECT_TRUE(UnitsAt(6, 6).empty());
	Key('z', ModifierControl);
	Key('z', ModifierControl);
	EXPECT_EQ(0, NumUnits);
}

TEST_F(EditorUndoTest, ANeutralTypeGoesToTheNeutralSlotAlsoAfterUndoAndRedo)
{
	OpenEditor();
	ChooseUnit("unit-magma-vent");
	PointAtPlayer(1);
	Click();
	CUnit *vent = PlaceAt(10, 10);
	ASSERT_NE(nullptr, vent);
	EXPECT_EQ(&Players[PlayerNumNeutral], vent->Player);
	// The record keeps the player the vent was placed for.
	EXPECT_EQ(&Players[1], EditorUndoStack.back().Player);
	Key('z', ModifierControl);
	Key('y', ModifierControl);
	const std::vector<CUnit *> again = UnitsAt(10, 10);
	ASSERT_EQ(1u, again.size());
	EXPECT_EQ(&Players[PlayerNumNeutral], again[0]->Player);
}

TEST_F(EditorUndoTest, ATapBuiltOnItsVentReplacesItAndUndoDoesNotBringTheVentBack)
{
	OpenEditor();
	ChooseUnit("unit-magma-vent");
	CUnit *vent = PlaceAt(10, 10);
	ASSERT_NE(nullptr, vent);
	vent->ResourcesHeld[MagmaCost] = 30 * 400;
	vent->ResourcesHeld[EnergyCost] = 30 * 7;

	ChooseUnit("unit-magma-tap");
	CUnit *tap = PlaceAt(10, 10);
	ASSERT_NE(nullptr, tap);
	EXPECT_EQ("unit-magma-tap", tap->Type->Ident);
	const std::vector<CUnit *> there = UnitsAt(10, 10);
	ASSERT_EQ(1u, there.size());
	EXPECT_EQ(tap, there[0]);
	EXPECT_EQ(30 * 400, tap->ResourcesHeld[MagmaCost]);
	EXPECT_EQ(30 * 7, tap->ResourcesHeld[EnergyCost]);

	Key('z', ModifierControl);
	EXPECT_EQ(0, NumUnits);
	// The vent's placement is still on the stack, and its unit is gone: undoing it leaves
	// the map as it is and moves the record on.
	ASSERT_EQ(1u, EditorUndoStack.size());
	Key('z', ModifierControl);
	EXPECT_EQ(0, NumUnits);
	EXPECT_TRUE(EditorUndoStack.empty());
	EXPECT_EQ(2u, EditorRedoStack.size());
	// Redo places the vent, then the tap over it.
	Key('y', ModifierControl);
	Key('y', ModifierControl);
	const std::vector<CUnit *> redone = UnitsAt(10, 10);
	ASSERT_EQ(1u, redone.size());
	EXPECT_EQ("unit-magma-tap", redone[0]->Type->Ident);
}

TEST_F(EditorUndoTest, HeldCtrlZUndoesOneEditPerRepeatAndThenNothing)
{
	OpenEditor();
	ChooseUnit("unit-cinderhand");
	for (int x = 2; x < 8; x += 2) {
		ASSERT_NE(nullptr, PlaceAt(x, 2));
	}
	KeyModifiers = ModifierControl;
	EditorOnKeyDown('z', 'z');
	EXPECT_EQ(2, NumUnits);
	EditorOnKeyRepeat('z', 'z');
	EXPECT_EQ(1, NumUnits);
	EditorOnKeyRepeat('z', 'z');
	EditorOnKeyRepeat('z', 'z');
	EditorOnKeyRepeat('z', 'z');
	EXPECT_EQ(0, NumUnits);
	EXPECT_EQ(3u, EditorRedoStack.size());
	EditorOnKeyRepeat('y', 'y');
	EXPECT_EQ(1, NumUnits);
	// A repeat without Ctrl does nothing.
	KeyModifiers = 0;
	EditorOnKeyRepeat('y', 'y');
	EXPECT_EQ(1, NumUnits);
}

} // namespace
