// The map editor's mouse and keys in each mode, on a new 32 x 32 map of the demo: what the
// cursor finds, placing units by sweeping, laying, dragging and deleting patches, owners,
// start locations, the menu button and scrolling.

#include "editor/editor_fixture.h"

#include <guichan/widgets/slider.hpp>

#include "map/minimap.h"

namespace {

using EditorInputTest = EditorTest;

CPatch *PatchAt(int x, int y)
{
	return Map.PatchManager.getPatch(x, y);
}

TEST_F(EditorInputTest, ModeButtonsSwitchTheModeAndWhatShows)
{
	OpenEditor();
	EXPECT_EQ(EditModeSelect, Editor.Mode);
	const struct {
		int Button;
		int Mode;
		const char *Status;
	} cases[] = {
		{1, EditModeUnit, "Unit mode"},
		{2, EditModePatch, "Patch mode"},
		{3, EditModeStartLocation, "Set start location mode"},
		{0, EditModeSelect, "Select mode"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.Status);
		CursorBuilding = UnitTypeByIdent("unit-ashguard");
		PointAtModeButton(c.Button);
		EXPECT_EQ(CursorOnButton, CursorOn);
		EXPECT_EQ(EditorModeButtonFirst + c.Button, ButtonUnderCursor);
		EXPECT_EQ(c.Status, UI.StatusLine.Get());
		Click();
		EXPECT_EQ(c.Mode, Editor.Mode);
		EXPECT_EQ(c.Mode == EditModePatch, Editor.ShowPatchOutlines);
		EXPECT_EQ(c.Mode == EditModeUnit, EditorUnitSlider->isVisible());
		EXPECT_EQ(c.Mode == EditModePatch, EditorPatchSlider->isVisible());
		EXPECT_EQ(nullptr, CursorBuilding);
	}
}

TEST_F(EditorInputTest, TheMenuButtonRunsItsCallbackOnAReleaseOverIt)
{
	OpenEditor();
	Eval("menuClicks = 0 UI.MenuButton:SetCallback(function() menuClicks = menuClicks + 1 end)");
	const int x = UI.MenuButton.X + 10;
	const int y = UI.MenuButton.Y + 10;

	EditorOnMouseMove(x, y);
	ASSERT_EQ(CursorOnButton, CursorOn);
	ASSERT_EQ(ButtonAreaMenu, ButtonAreaUnderCursor);
	Press();
	EXPECT_TRUE(GameMenuButtonClicked);
	// A second press while it is held changes nothing.
	Press(MiddleButton);
	EXPECT_TRUE(GameMenuButtonClicked);
	MouseButtons &= ~MiddleButton;
	Release();
	EXPECT_FALSE(GameMenuButtonClicked);
	EXPECT_EQ("1", Eval("return menuClicks"));

	// Released elsewhere, nothing runs.
	EditorOnMouseMove(x, y);
	Press();
	PointAt(10, 10);
	Release();
	EXPECT_FALSE(GameMenuButtonClicked);
	EXPECT_EQ("1", Eval("return menuClicks"));
}

TEST_F(EditorInputTest, SweepingPlacesOneUnitPerFieldEntered)
{
	OpenEditor();
	ChooseUnit("unit-cinderhand");
	PointAt(3, 3);
	Press();
	ASSERT_EQ(1, NumUnits);
	// Within one field the unit is not placed again; each new field gets one.
	int sx = 0;
	int sy = 0;
	PointAt(3, 3, &sx, &sy);
	EditorOnMouseMove(sx + 5, sy + 5);
	EXPECT_EQ(1, NumUnits);
	PointAt(4, 3);
	PointAt(5, 3);
	EXPECT_EQ(3, NumUnits);
	// Back on a field that now holds a unit: refused without a message or a sound.
	UI.StatusLine.Clear();
	PointAt(4, 3);
	EXPECT_EQ(3, NumUnits);
	EXPECT_EQ("", UI.StatusLine.Get());
	Release();
	EXPECT_EQ(3u, EditorUndoStack.size());

	// A press on a field that refuses the unit says so.
	PointAt(5, 3);
	Click();
	EXPECT_EQ("Unit can't be placed here.", UI.StatusLine.Get());
	EXPECT_EQ(3, NumUnits);
}

TEST_F(EditorInputTest, KeyScrollingUnderAHeldButtonPlacesOnTheNewField)
{
	OpenEditor();
	UI.KeyScroll = true;
	ChooseUnit("unit-cinderhand");
	int sx = 0;
	int sy = 0;
	PointAt(2, 2, &sx, &sy);
	Press();
	ASSERT_EQ(1, NumUnits);
	// The same field: the frame loop's extra press places nothing more.
	EditorScroll();
	EXPECT_EQ(1, NumUnits);
	Key(SDLK_RIGHT);
	KeyScrollBits = ScrollRight;
	const int before = UI.SelectedViewport->MapX;
	// The view moves under the cursor until the cursor is over another field.
	for (int i = 0; i < 40 && UI.SelectedViewport->Viewport2MapX(sx) == 2; ++i) {
		EditorOnMouseMove(sx, sy);
		EditorScroll();
	}
	KeyScrollBits = 0;
	EXPECT_GT(UI.SelectedViewport->MapX * 32 + UI.SelectedViewport->OffsetX, before * 32);
	EXPECT_EQ(2, NumUnits);
	Release();
}

TEST_F(EditorInputTest, OnePressLaysOnePatchOverThePatchesItCovers)
{
	OpenEditor();
	ChoosePatch("ash-flats");
	PointAt(2, 2);
	Press();
	ASSERT_NE(nullptr, PatchAt(2, 2));
	EXPECT_EQ("ash-flats", PatchAt(5, 5)->getType()->getName());
	EXPECT_EQ(PatchAt(2, 2), PatchUnderCursor);
	// Moving with the button held lays nothing more.
	PointAt(12, 12);
	EXPECT_EQ(1u, Map.PatchManager.getPatches().size());
	Release();
	EXPECT_EQ(MapFieldLand, Map.Field(3, 3)->Flags);

	// A ridge laid over part of it takes the flats away.
	ChoosePatch("basalt-ridge");
	PointAt(4, 5);
	Click();
	const std::list<CPatch *> patches = Map.PatchManager.getPatches();
	ASSERT_EQ(1u, patches.size());
	EXPECT_EQ("basalt-ridge", patches.front()->getType()->getName());
	EXPECT_EQ(nullptr, PatchAt(2, 2));
}

TEST_F(EditorInputTest, PatchesStayOnTheMapWhenLaidOrDraggedPastItsEdges)
{
	OpenEditor();
	// Fields off the map must stay untouched: the field after the map's last one is the
	// sentinel.
	ChoosePatch("ash-flats");
	CViewport &vp = *UI.SelectedViewport;
	vp.Set(32, 32, 0, 0); // as far right and down as the view goes
	PointAt(31, 31);
	Click();
	CPatch *corner = PatchAt(31, 31);
	ASSERT_NE(nullptr, corner);
	EXPECT_EQ(28, corner->getX());
	EXPECT_EQ(28, corner->getY());

	// Dragged by its lower right field towards the top left corner, it stops at (0, 0).
	ChooseMode(0);
	PointAt(31, 31);
	ASSERT_EQ(corner, PatchUnderCursor);
	Press();
	ASSERT_TRUE(PatchDragging);
	vp.Set(0, 0, 0, 0);
	PointAt(1, 1);
	EXPECT_EQ(0, corner->getX());
	EXPECT_EQ(0, corner->getY());
	EXPECT_EQ("Patch: ash-flats - (0, 0)", UI.StatusLine.Get());
	Release();
	EXPECT_EQ(MapFieldLand, Map.Field(0, 0)->Flags);
	EXPECT_EQ(MapFieldLand, Map.Field(3, 3)->Flags);
}

TEST_F(EditorInputTest, DraggingAPatchKeepsTheGrabbedFieldUnderTheCursor)
{
	OpenEditor();
	ChoosePatch("basalt-ridge"); // 4 x 2, its two upper corners transparent
	PointAt(4, 4);
	Click();
	CPatch *ridge = PatchAt(5, 4);
	ASSERT_NE(nullptr, ridge);

	ChooseMode(0);
	PointAt(6, 5); // the field (2, 1) of the ridge
	ASSERT_EQ(ridge, PatchUnderCursor);
	Press();
	PointAt(10, 8);
	EXPECT_EQ(8, ridge->getX());
	EXPECT_EQ(7, ridge->getY());
	EXPECT_EQ(ridge, PatchAt(10, 8));
	EXPECT_TRUE(MinimapTerrainDirty);

	// At the viewport's right edge the view follows one field per motion.
	CViewport &vp = *UI.SelectedViewport;
	const int mapX = vp.MapX;
	EditorOnMouseMove(vp.EndX, vp.Y + 100);
	EXPECT_EQ(mapX + 1, vp.MapX);
	EditorOnMouseMove(vp.EndX, vp.Y + 100);
	EXPECT_EQ(mapX + 2, vp.MapX);
	Release();

	// Without a press that grabbed it, a patch does not move.
	const int x = ridge->getX();
	PointAt(3, 20);
	MouseButtons |= LeftButton;
	PointAt(x + 1, 20);
	MouseButtons = 0;
	EXPECT_EQ(x, ridge->getX());
}

TEST_F(EditorInputTest, DeleteTakesTheUnitOrThePatchAsTheModeSays)
{
	const struct {
		int Button;
		bool OverUnit;
		bool UnitGoes;
		bool PatchGoes;
	} cases[] = {
		{1, true, true, false},   // unit mode: never a patch
		{1, false, false, false},
		{0, true, true, false},   // select mode: the unit over a patch first
		{0, false, false, true},
		{3, true, true, false},   // start-location mode: as the select mode
		{3, false, false, true},
		{2, true, false, true},   // patch mode: never a unit
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "mode button " << c.Button << (c.OverUnit ? " over the unit" : ""));
		OpenEditor();
		ChoosePatch("ash-flats");
		PointAt(0, 0);
		Click();
		ChooseUnit("unit-ashguard");
		ASSERT_NE(nullptr, PlaceAt(1, 1));
		ChooseMode(c.Button);
		PointAt(c.OverUnit ? 1 : 2, 2 - (c.OverUnit ? 1 : 0));
		Key(SDLK_BACKSPACE);
		EXPECT_EQ(c.UnitGoes ? 0 : 1, NumUnits);
		EXPECT_EQ(c.PatchGoes ? 0u : 1u, Map.PatchManager.getPatches().size());
		if (c.PatchGoes) {
			EXPECT_EQ("Patch deleted", UI.StatusLine.Get());
			EXPECT_EQ(nullptr, PatchUnderCursor);
			EXPECT_TRUE(MinimapTerrainDirty);
		}
		CloseEditor();
	}
}

TEST_F(EditorInputTest, DigitKeysGiveTheUnitUnderTheCursorToAPlayingSlot)
{
	OpenEditor();
	Eval("commandKeys = '' function HandleCommandKey(key) commandKeys = commandKeys .. key return true end");
	ChooseUnit("unit-ashguard");
	CUnit *unit = PlaceAt(4, 4);
	ASSERT_NE(nullptr, unit);
	const size_t recorded = EditorUndoStack.size();
	MinimapUnitsDirty = false;

	PointAt(4, 4);
	Key('1');
	EXPECT_EQ(&Players[1], unit->Player);
	EXPECT_EQ("Unit owner modified", UI.StatusLine.Get());
	EXPECT_TRUE(MinimapUnitsDirty);
	// Slot 3 is nobody on a new map.
	Key('3');
	EXPECT_EQ(&Players[1], unit->Player);
	Key('8');
	EXPECT_EQ(&Players[PlayerNumNeutral], unit->Player);
	// '9' is no slot: the script's key hook has it. Owner changes are not recorded.
	Key('9');
	EXPECT_EQ("9", Eval("return commandKeys"));
	EXPECT_EQ(recorded, EditorUndoStack.size());

	// Away from the unit the digits do nothing.
	PointAt(10, 10);
	Key('0');
	EXPECT_EQ(&Players[PlayerNumNeutral], unit->Player);
	EXPECT_EQ("9", Eval("return commandKeys"));
}

TEST_F(EditorInputTest, StartLocationsMoveForTheChosenPlayingSlot)
{
	OpenEditor();
	ChooseMode(3);
	PointAtPlayer(1);
	EXPECT_EQ("Select player #1", UI.StatusLine.Get());
	Click();
	EXPECT_EQ(1, Editor.SelectedPlayer);
	EXPECT_EQ(&Players[1], ThisPlayer);
	// A nobody slot cannot be chosen.
	PointAtPlayer(4);
	EXPECT_EQ("", UI.StatusLine.Get());
	Click();
	EXPECT_EQ(1, Editor.SelectedPlayer);

	PointAt(7, 9);
	Click();
	EXPECT_EQ(7, Players[1].StartX);
	EXPECT_EQ(9, Players[1].StartY);
	EXPECT_EQ(0, Players[0].StartX);
}

TEST_F(EditorInputTest, TheStatusLineTellsWhatIsUnderTheCursor)
{
	OpenEditor();
	ChoosePatch("ash-flats");
	PointAtPaletteCell(PatchIndexOf("ash-flats") - Editor.PatchPaletteTop);
	EXPECT_EQ("ash-flats (4x4)", UI.StatusLine.Get());
	PointAt(0, 0);
	Click();

	ChooseMode(1);
	PointAtPaletteCell(PaletteIndexOf("unit-ashguard"));
	EXPECT_EQ("unit-ashguard \"Ashguard\"", UI.StatusLine.Get());
	ChooseUnit("unit-ashguard");
	CUnit *guard = PlaceAt(1, 1);
	ASSERT_NE(nullptr, guard);
	ChooseUnit("unit-magma-vent");
	CUnit *vent = PlaceAt(6, 6);
	ASSERT_NE(nullptr, vent);
	vent->ResourcesHeld[MagmaCost] = 30 * 250 + 29;

	ChooseMode(0);
	PointAt(1, 1);
	EXPECT_EQ("#" + std::to_string(guard->Slot) + " 'Ashguard' - Player: 0", UI.StatusLine.Get());
	PointAt(6, 6);
	EXPECT_EQ("#" + std::to_string(vent->Slot) + " 'Magma Vent' - Player: 8 - Amount of magma: 250",
	          UI.StatusLine.Get());
	PointAt(2, 3);
	EXPECT_EQ("Patch: ash-flats - (0, 0)", UI.StatusLine.Get());
	PointAt(10, 10);
	EXPECT_EQ("", UI.StatusLine.Get());
}

TEST_F(EditorInputTest, TheMiddleButtonDragsTheViewAndTheMinimapCentresIt)
{
	OpenEditor();
	CViewport &vp = *UI.SelectedViewport;
	vp.Set(0, 0, 0, 0);
	int sx = 0;
	int sy = 0;
	PointAt(8, 8, &sx, &sy);
	Press(MiddleButton);
	EXPECT_TRUE(EditorDragScrolling);
	EXPECT_EQ(UI.ScrollCursor.Cursor, GameCursor);
	EditorOnMouseMove(sx + 40, sy + 20);
	EXPECT_EQ(40, vp.MapX * 32 + vp.OffsetX);
	EXPECT_EQ(20, vp.MapY * 32 + vp.OffsetY);
	Release(MiddleButton);
	EXPECT_FALSE(EditorDragScrolling);
	EXPECT_EQ(UI.PointCursor.Cursor, GameCursor);

	// A left press on the minimap centres the view on the field there.
	const int mx = UI.Minimap.X + UI.Minimap.W - 2;
	const int my = UI.Minimap.Y + UI.Minimap.H - 2;
	EditorOnMouseMove(mx, my);
	ASSERT_EQ(CursorOnMinimap, CursorOn);
	Press();
	Release();
	EXPECT_GT(vp.MapX, 1);
	EXPECT_GT(vp.MapY, 1);
}

} // namespace
