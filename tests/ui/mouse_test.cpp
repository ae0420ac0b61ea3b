// The game's mouse driven by input events through the game's event table: selection by
// click, double click, rectangle and with Ctrl, Shift and Alt; the right-click rule table
// and the targeted orders, read back from the command log; building placement; drag
// scrolling; the menu button; the unit buttons of the panels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play_world.h"
#include "ui/button_style.h"
#include "unit/unit_place.h"
#include "unit/variables.h"

namespace {

using Units = std::vector<CUnit *>;
using Lines = std::vector<std::string>;

// Plays mouse moves, presses, releases and one timeout through GameCallbacks and checks what the
// game does with them. The helpers build on each other: a field click is a move to the field, a
// press and a release, and the release also moves the test's clock on. Results are read back from
// the selection, the cursor state, the UI fields and the command log, which TakeCommands empties,
// so each check sees just the orders given since the last one. KeyModifiers, Preference and UI are
// globals shared with the engine, so a test that changes a modifier or flag sets it back before
// its next step.
class MouseTest : public PlayWorldTest
{
protected:
	void SetUp() override
	{
		PlayWorldTest::SetUp();
		GameRunning = true;
		ThisPlayer = &Players[0];
		// The two speeds differ so that the drag test can tell them apart: 10 pixels scroll 20 at
		// the default speed, and 1 pixel scrolls 5 with Ctrl held.
		UI.MouseScrollSpeedDefault = 2;
		UI.MouseScrollSpeedControl = 5;
	}

	// Input events as the frame wait hands them over, a second apart unless asked.
	void Move(int x, int y)
	{
		InputMouseMove(&GameCallbacks, now, x, y);
	}
	// PointAtField leaves the field's screen position in CursorX and CursorY; dx and dy then shift
	// it in pixels before the move goes out as an event.
	void MoveToField(int x, int y, int dx = 0, int dy = 0)
	{
		PointAtField(x, y);
		Move(CursorX + dx, CursorY + dy);
	}
	void Press(unsigned button)
	{
		InputMouseButtonPress(&GameCallbacks, now, button);
	}
	void Release(unsigned button)
	{
		InputMouseButtonRelease(&GameCallbacks, now, button);
		// The added second keeps two clicks in a row from counting as a double click.
		now += 1000;
	}
	// Press and release carry the same time and place, so this is neither a long press nor a drag.
	void ClickField(int x, int y, unsigned button = 1)
	{
		MoveToField(x, y);
		Press(button);
		Release(button);
	}
	// The right button on a field with the unit there (if any) under the cursor.
	void RightClickField(int x, int y)
	{
		ClickField(x, y, 3);
	}

	// Event time in milliseconds, handed to each input call. Only a release moves it forward.
	unsigned now = 100000;
	// Buttons keep a pointer to this style, so it is a member that outlives the body of the test.
	ButtonStyle style;
};

TEST_F(MouseTest, AClickSelectsTheUnitAndCountsItsTypeInTheStatusLine)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	ClickField(2, 2);
	EXPECT_EQ((Units{&a}), Selection());
	EXPECT_EQ("You have ~<1~> Soldier", UI.StatusLine.Get());
	EXPECT_EQ(CursorStatePoint, CursorState);

	Place("unit-soldier", 5, 5);
	CUnit &c = Place("unit-soldier", 6, 5);
	ClickField(6, 5);
	EXPECT_EQ((Units{&c}), Selection());
	// The number counts the player's units of the type, not the selected ones: three soldiers
	// stand on the map while one is selected.
	EXPECT_EQ("You have ~<3~> Soldiers", UI.StatusLine.Get());

	ClickField(15, 12);
	EXPECT_EQ((Units{&c}), Selection()) << "a click on open ground keeps the selection";
}

TEST_F(MouseTest, ALongTypeNameIsCutAtAWholeCharacter)
{
	// The name has 58 + 4 = 62 bytes, as each of the two accented letters takes two bytes in
	// UTF-8. The text before it takes 15, so the line would need 77 bytes; a limit of 63 leaves 48
	// for the name.
	Type("unit-soldier").Name = std::string(58, 'x') + "\xC3\xA9\xC3\xA9";
	Place("unit-soldier", 2, 2);
	ClickField(2, 2);
	const std::string status = UI.StatusLine.Get();
	EXPECT_EQ("You have ~<1~> " + std::string(48, 'x'), status) << "63 bytes at most, never half a character";
}

TEST_F(MouseTest, MovingTwoPixelsMakesARectangleAndOneKeepsAClick)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	MoveToField(2, 2);
	Press(1);
	// The press alone already enters the rectangle state; the distance moved by the time of the
	// release decides between click and rectangle.
	EXPECT_EQ(CursorStateRectangle, CursorState);
	Move(CursorX + 1, CursorY);
	Release(1);
	EXPECT_EQ((Units{&a}), Selection());

	// The drag starts 14 pixels up and left of the first soldier's point and ends 2 pixels right
	// of the second's. With fields of 32 pixels that is a band 48 wide and 14 high that touches
	// both units.
	MoveToField(2, 2, -14, -14);
	Press(1);
	MoveToField(3, 2, 2, 0);
	Release(1);
	EXPECT_EQ((Units{&a, &b}), Selection());
	EXPECT_EQ(CursorStatePoint, CursorState);
	EXPECT_EQ(0, CursorStartX);
}

TEST_F(MouseTest, AFieldOnlyExploredHidesItsUnitFromAClick)
{
	// The value 1 stands for a field that is explored but not in sight now; the placement test
	// uses 0 for an unexplored one.
	Map.Field(9, 9)->Visible[0] = 1;
	CUnit &enemy = Place("unit-soldier", 9, 9, 1);
	enemy.VisCount[0] = 1; // a unit the player sees, on a field not seen now
	ClickField(9, 9);
	EXPECT_TRUE(Selection().empty());
	// Revealing the map lifts the field's restriction, so the same click now finds the unit. The
	// flag is global and goes back to 0 straight after the click.
	ReplayRevealMap = 1;
	ClickField(9, 9);
	ReplayRevealMap = 0;
	EXPECT_EQ((Units{&enemy}), Selection());
}

TEST_F(MouseTest, ModifierClicksFollowTheirRules)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 4, 2);
	CUnit &peon = Place("unit-peon", 6, 2);
	CUnit &hall = Place("unit-hall", 8, 2);
	CUnit &enemy = Place("unit-soldier", 12, 2, 1);

	ClickField(2, 2);
	KeyModifiers = ModifierShift;
	ClickField(4, 2);
	EXPECT_EQ((Units{&a, &b}), Selection()) << "Shift adds an own unit";
	ClickField(2, 2);
	EXPECT_EQ((Units{&b}), Selection()) << "and takes a selected one away";
	ClickField(12, 2);
	EXPECT_EQ((Units{&enemy}), Selection()) << "Shift on an enemy replaces";
	KeyModifiers = 0;
	// A plain click selects the hall first, because the next rule depends on a building being in
	// the selection.
	ClickField(8, 2);
	KeyModifiers = ModifierShift;
	ClickField(6, 2);
	EXPECT_EQ((Units{&peon}), Selection()) << "Shift next to a selected building replaces";

	KeyModifiers = ModifierControl;
	ClickField(4, 2);
	// The lists are compared in order: the clicked unit comes first, then the others of its type.
	// The enemy soldier is of the same type but is left out.
	EXPECT_EQ((Units{&b, &a}), Selection()) << "Ctrl takes the visible units of the type";

	KeyModifiers = 0;
	// The pair has to be selected together once before the single soldier replaces it; Alt on the
	// peon then brings back that earlier group, hall included.
	CUnit *pair[] = {&peon, &hall};
	ChangeSelectedUnits(pair, 2);
	SelectSingleUnit(a);
	KeyModifiers = ModifierAlt;
	ClickField(6, 2);
	EXPECT_EQ((Units{&peon, &hall}), Selection()) << "Alt takes the units selected with it";
	KeyModifiers = 0;

	// A double click is a click by type.
	MoveToField(2, 2);
	Press(1);
	Release(1);
	// Takes back 900 of the 1000 milliseconds the release added, so the second press comes 100
	// after the first.
	now -= 1000 - 100;
	Press(1);
	Release(1);
	EXPECT_EQ(2, NumSelected);
}

TEST_F(MouseTest, RightClicksGiveTheOrderOfTheRuleThatApplies)
{
	CUnit &soldier = Place("unit-soldier", 2, 2);
	CUnit &peon = Place("unit-peon", 3, 2);
	CUnit &mate = Place("unit-soldier", 5, 5);
	CUnit &enemy = Place("unit-soldier", 10, 2, 1);
	CUnit &vent = Place("unit-vent", 12, 6, PlayerNumNeutral);
	CUnit &hall = Place("unit-hall", 8, 8);
	// Below the maximum the hall counts as damaged, which is what makes the peon's right click a
	// repair. Raising it to Max further down turns the same click into a follow.
	hall.Variable[VarHitPoints].Value = 100;

	SelectSingleUnit(soldier);
	RightClickField(15, 10);
	// In the expected lines the number after the unit is 1 for an order that replaces the current
	// ones and 0 for one that is queued. Orders aimed at a unit alone carry -1, -1 as their
	// position.
	EXPECT_EQ((Lines{Cmd("move", soldier, 1, 15, 10)}), TakeCommands()) << "open ground: move";
	KeyModifiers = ModifierControl;
	RightClickField(15, 10);
	EXPECT_EQ((Lines{Cmd("attack", soldier, 1, 15, 10)}), TakeCommands()) << "Ctrl: attack-move";
	KeyModifiers = ModifierShift;
	RightClickField(10, 2);
	EXPECT_EQ((Lines{Cmd("attack", soldier, 0, 10, 2, &enemy)}), TakeCommands()) << "Shift queues";
	KeyModifiers = 0;
	RightClickField(5, 5);
	EXPECT_EQ((Lines{Cmd("follow", soldier, 1, -1, -1, &mate)}), TakeCommands());
	// This setting swaps the two orders on open ground: a plain click attacks and Ctrl moves.
	RightClickAttacks = true;
	RightClickField(15, 10);
	EXPECT_EQ((Lines{Cmd("attack", soldier, 1, 15, 10)}), TakeCommands());
	KeyModifiers = ModifierControl;
	RightClickField(15, 10);
	EXPECT_EQ((Lines{Cmd("move", soldier, 1, 15, 10)}), TakeCommands());
	KeyModifiers = 0;
	RightClickAttacks = false;

	SelectSingleUnit(peon);
	RightClickField(12, 6);
	EXPECT_EQ((Lines{Cmd("resource", peon, 1, -1, -1, &vent)}), TakeCommands());
	RightClickField(8, 8);
	EXPECT_EQ((Lines{Cmd("repair", peon, 1, 8, 8, &hall)}), TakeCommands());
	hall.Variable[VarHitPoints].Value = hall.Variable[VarHitPoints].Max;
	RightClickField(8, 8);
	EXPECT_EQ((Lines{Cmd("follow", peon, 1, -1, -1, &hall)}), TakeCommands()) << "an undamaged own building";
	RightClickField(15, 10);
	EXPECT_EQ((Lines{Cmd("move", peon, 1, 15, 10)}), TakeCommands());

	// A selected neutral resource sends an own harvester to itself.
	SelectSingleUnit(vent);
	PointAtField(3, 2);
	Move(CursorX, CursorY);
	// The handler is called directly here, so the unit under the cursor is set by hand. The
	// position is in map pixels: field 3, 2 starts at 96, 64.
	UnitUnderCursor = &peon;
	DoRightButton(3 * 32, 2 * 32);
	EXPECT_EQ((Lines{Cmd("resource", peon, 1, -1, -1, &vent)}), TakeCommands());

	// Nothing while the game is paused.
	SelectSingleUnit(soldier);
	GamePaused = true;
	RightClickField(15, 10);
	GamePaused = false;
	EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(MouseTest, RightClickingAnOwnTransporterBoardsItOrWithCtrlFollowsIt)
{
	CUnit &ferry = Place("unit-ferry", 6, 6);
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit *pair[] = {&a, &b};
	ChangeSelectedUnits(pair, 2);
	RightClickField(6, 6);
	// The ferry is stopped once, and its follow orders are then queued with 0, so the one for the
	// second passenger does not push out the one for the first. Each passenger's own board order
	// replaces what it was doing.
	EXPECT_EQ((Lines{Cmd("stop", ferry, 1, -1, -1), Cmd("follow", ferry, 0, -1, -1, &a),
	                 Cmd("board", a, 1, -1, -1, &ferry), Cmd("follow", ferry, 0, -1, -1, &b),
	                 Cmd("board", b, 1, -1, -1, &ferry)}),
	          TakeCommands());
	KeyModifiers = ModifierControl;
	RightClickField(6, 6);
	// With Ctrl the ferry is still stopped, but it gets no follow orders and the soldiers follow
	// instead of boarding.
	EXPECT_EQ((Lines{Cmd("stop", ferry, 1, -1, -1), Cmd("follow", a, 1, -1, -1, &ferry),
	                 Cmd("follow", b, 1, -1, -1, &ferry)}),
	          TakeCommands());
}

TEST_F(MouseTest, ARightClickOnAnEnemyCastsTheFirstCastableSpell)
{
	spell.Ident = "spell-spark";
	SpellType other;
	// The slot is the spell's index in the table, so it has to be read before the push makes the
	// table longer.
	other.Slot = int(SpellTypeTable.size());
	SpellTypeTable.push_back(&other);
	Define("DefineUnitType('unit-mage', {Animations = 'anim-idler', HitPoints = 20, TileSize = {1, 1},"
	       "  BoxSize = {30, 30}, NumDirections = 8, SelectableByRectangle = true,"
	       "  RightMouseAction = 'spell-cast'})");
	CUnit &mage = Place("unit-mage", 2, 2);
	CUnit &plain = Place("unit-mage", 3, 2);
	CUnit &enemy = Place("unit-soldier", 10, 2, 1);
	// The list has one entry per spell slot. Only the new spell is set, so the order must carry
	// its slot even when other spells come before it in the table.
	Type("unit-mage").CanCastSpell.assign(SpellTypeTable.size(), 0);
	Type("unit-mage").CanCastSpell[other.Slot] = 1;

	SelectSingleUnit(mage);
	RightClickField(10, 2);
	const Lines lines = TakeCommands();
	ASSERT_EQ(1u, lines.size());
	// rfind with position 0 can only match at the start of the line, which makes this a test of
	// the prefix.
	EXPECT_EQ(0u, lines[0].rfind("spell-cast " + std::to_string(mage.Slot) + " 1 10,2 " +
	                             std::to_string(enemy.Slot), 0)) << lines[0];
	EXPECT_NE(std::string::npos, lines[0].find(std::to_string(other.Slot))) << lines[0];

	// The list belongs to the type, so clearing it takes the spell from both mages.
	Type("unit-mage").CanCastSpell.clear();
	SelectSingleUnit(plain);
	RightClickField(10, 2);
	EXPECT_TRUE(TakeCommands().empty()) << "a caster of no spell gives no order";
	// The table holds a pointer to a local variable, which must be out again before the test
	// returns.
	SpellTypeTable.pop_back();
}

TEST_F(MouseTest, ATargetedButtonWaitsForTheMapAndAnyOtherButtonCancels)
{
	style.Width = 46;
	style.Height = 38;
	CUIButton place;
	place.X = 10;
	place.Y = 400;
	place.Style = &style;
	UI.ButtonPanel.Buttons.push_back(place);
	Eval("DefineButton({Pos = 1, Action = 'attack', ForUnit = {'*'}, Icon = 'x'})");
	CUnit &soldier = Place("unit-soldier", 2, 2);
	CUnit &enemy = Place("unit-soldier", 10, 2, 1);
	SelectSingleUnit(soldier);
	SelectionChanged();

	// The panel button by the mouse.
	Move(20, 410);
	// The button covers 46 x 38 pixels from 10, 400, so the point 20, 410 lies on it.
	EXPECT_EQ(CursorOnButton, CursorOn);
	Press(1);
	Release(1);
	// The click gives no order yet; it only starts the wait for a target, and the next left press
	// on the map completes it.
	EXPECT_EQ(CursorStateSelectTarget, CursorState);
	MoveToField(10, 2);
	EXPECT_EQ(UI.RedHairCursor.Cursor, GameCursor);
	Press(1);
	Release(1);
	EXPECT_EQ((Lines{Cmd("attack", soldier, 1, 10, 2, &enemy)}), TakeCommands());
	EXPECT_EQ(CursorStatePoint, CursorState);
	EXPECT_EQ(0, CurrentButtonLevel);

	// Starts the same targeting by the button's index, without the mouse.
	UI.ButtonPanel.DoClicked(0);
	RightClickField(15, 10);
	EXPECT_TRUE(TakeCommands().empty()) << "the right button cancels the targeting";
	EXPECT_EQ(CursorStatePoint, CursorState);

	UI.ButtonPanel.DoClicked(0);
	ClickField(15, 10);
	EXPECT_EQ((Lines{Cmd("attack", soldier, 1, 15, 10)}), TakeCommands()) << "attack the ground";
}

TEST_F(MouseTest, APlacedBuildingIsSentWhenTheSiteIsFreeAndExplored)
{
	CUnit &peon = Place("unit-peon", 2, 2);
	SelectSingleUnit(peon);
	CUnitType &hall = Type("unit-hall");

	// The soldier stands one field right and down of the clicked corner, so the whole area of the
	// hall has to be checked, not just the field under the cursor. The unexplored field below is
	// offset in the same way.
	Place("unit-soldier", 9, 9, 1);
	CursorBuilding = &hall;
	ClickField(8, 8);
	EXPECT_TRUE(TakeCommands().empty()) << "an occupied site";
	// A refused site keeps the building on the cursor, so the player can try another place.
	EXPECT_EQ(&hall, CursorBuilding);

	Map.Field(13, 6)->Visible[0] = 0;
	ClickField(12, 5);
	EXPECT_TRUE(TakeCommands().empty()) << "a site with an unexplored field";
	EXPECT_EQ(&hall, CursorBuilding);

	KeyModifiers = ModifierShift;
	ClickField(4, 4);
	EXPECT_EQ((Lines{Cmd("build", peon, 0, 4, 4, nullptr, "unit-hall")}), TakeCommands());
	EXPECT_EQ(&hall, CursorBuilding) << "with Shift the next one can be placed";
	KeyModifiers = 0;
	ClickField(15, 4);
	EXPECT_EQ((Lines{Cmd("build", peon, 1, 15, 4, nullptr, "unit-hall")}), TakeCommands());
	EXPECT_EQ(nullptr, CursorBuilding);

	CursorBuilding = &hall;
	RightClickField(15, 8);
	EXPECT_EQ(nullptr, CursorBuilding) << "another button leaves building mode";
	EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(MouseTest, AMiddleDragScrollsByTheDistanceTimesTheSpeed)
{
	// The view starts at map pixel 5 * 32 = 160 on both axes.
	UI.Viewports[0].Set(5, 5, 0, 0);
	MoveToField(8, 8);
	const int x = CursorX;
	const int y = CursorY;
	Press(2);
	EXPECT_TRUE(MouseDragScrolling);
	Move(x + 10, y + 3);
	// Field and offset are added up into one map pixel, so the check does not depend on how the
	// scroll is split between them: 10 pixels at speed 2 give 160 + 20 = 180.
	EXPECT_EQ(5 * 32 + 20, UI.Viewports[0].MapX * 32 + UI.Viewports[0].OffsetX);
	EXPECT_EQ(5 * 32 + 6, UI.Viewports[0].MapY * 32 + UI.Viewports[0].OffsetY);
	EXPECT_EQ(x, UI.MouseWarpX) << "the pointer goes back where the drag started";
	// Stands in for the pointer having been put back, so the next move is measured from the start
	// of the drag again: 1 pixel at speed 5 takes 180 to 185.
	UI.MouseWarpX = UI.MouseWarpY = -1;
	KeyModifiers = ModifierControl;
	Move(x + 1, y);
	EXPECT_EQ(5 * 32 + 25, UI.Viewports[0].MapX * 32 + UI.Viewports[0].OffsetX);
	KeyModifiers = 0;
	Release(2);
	EXPECT_FALSE(MouseDragScrolling);
	EXPECT_EQ(UI.PointCursor.Cursor, GameCursor);
	UI.MouseWarpX = UI.MouseWarpY = -1;
}

TEST_F(MouseTest, TheMenuButtonPausesOnAReleaseOverIt)
{
	style.Width = 60;
	style.Height = 20;
	UI.MenuButton.X = 500;
	UI.MenuButton.Y = 0;
	UI.MenuButton.Style = &style;
	Move(510, 5);
	Press(1);
	EXPECT_TRUE(GameMenuButtonClicked);
	Move(300, 300);
	Release(1);
	EXPECT_FALSE(GameMenuButtonClicked);
	EXPECT_FALSE(GamePaused) << "released outside the button";
	EXPECT_EQ(UI.PointCursor.Cursor, GameCursor);
	// The listener is a Lua function that counts its calls, so the check below shows that one
	// click runs it exactly once.
	Eval("menuCalls = 0 CUIButton.SetCallback(UI.MenuButton, function() menuCalls = menuCalls + 1 end)");
	Move(510, 5);
	Press(1);
	Release(1);
	EXPECT_TRUE(GamePaused);
	EXPECT_EQ("Game Paused", UI.StatusLine.Get());
	EXPECT_EQ("1", Eval("return menuCalls")) << "the release calls the button's listener";
	// UI is global and the style is a member of this fixture, so the pointer is taken out before
	// the fixture goes away.
	UI.MenuButton.Callback = nullptr;
	UI.MenuButton.X = -1;
	UI.MenuButton.Style = nullptr;
}

TEST_F(MouseTest, ALongLeftPressShowsTheRangesUntilTheNextPress)
{
	// Sight starts off and attack starts on, so the end of the test can tell restoring the earlier
	// settings from switching all ranges off.
	Preference.ShowSightRange = false;
	Preference.ShowAttackRange = true;
	MoveToField(15, 10);
	Press(1);
	// The timeout comes 10 milliseconds past the hold delay, counted from the press, as the clock
	// has not moved since.
	InputMouseTimeout(&GameCallbacks, now + unsigned(HoldClickDelay) + 10);
	EXPECT_TRUE(Preference.ShowSightRange);
	EXPECT_TRUE(Preference.ShowReactionRange);
	Release(1);
	EXPECT_TRUE(Preference.ShowSightRange);
	Press(3);
	Release(3);
	EXPECT_FALSE(Preference.ShowSightRange);
	EXPECT_FALSE(Preference.ShowReactionRange);
	EXPECT_TRUE(Preference.ShowAttackRange);
	Preference.ShowAttackRange = false;
}

TEST_F(MouseTest, UnitButtonsOfTheSelectionReselectAndUnloadOnlyWhatIsOnBoard)
{
	style.Width = 40;
	style.Height = 40;
	for (int i = 0; i < 3; ++i) {
		CUIButton place;
		// The places start at x 10, 60 and 110 and are 40 wide, so the pointer at 20, 70 and 120
		// is on the first, second and third. Both lists share these positions, and the selection
		// decides which one answers.
		place.X = 10 + 50 * i;
		place.Y = 420;
		place.Style = &style;
		UI.SelectedButtons.push_back(place);
		UI.TransportingButtons.push_back(place);
	}
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit *pair[] = {&a, &b};
	ChangeSelectedUnits(pair, 2);
	Move(70, 430);
	Press(1);
	Release(1);
	EXPECT_EQ((Units{&b}), Selection());

	// Three units inside, the middle one not on board: the second place is the third unit.
	CUnit &ferry = Place("unit-ferry", 6, 6);
	CUnit *inside[3];
	for (int i = 0; i < 3; ++i) {
		inside[i] = &Place("unit-soldier", 10 + i, 10);
		RemoveUnit(*inside[i], &ferry);
	}
	inside[0]->Boarded = 1;
	inside[2]->Boarded = 1;
	ferry.BoardCount = 2;
	SelectSingleUnit(ferry);
	std::vector<CUnit *> boarded;
	// The contained units form a ring without a null end, so InsideCount bounds the walk. The
	// expected unit is taken from the ring's own order rather than from the order of placing.
	CUnit *u = ferry.UnitInside;
	for (int i = 0; i < ferry.InsideCount; ++i, u = u->NextContained) {
		if (u->Boarded) {
			boarded.push_back(u);
		}
	}
	ASSERT_EQ(2u, boarded.size());
	Move(70, 430);
	Press(1);
	Release(1);
	EXPECT_EQ((Lines{Cmd("unload", ferry, 1, 6, 6, boarded[1])}), TakeCommands());

	// A place past the units on board, and a ring with nobody on board, unload nothing.
	Move(120, 430);
	Press(1);
	Release(1);
	// BoardCount still says 2 here, so the click meets a count that no unit in the ring backs up.
	inside[0]->Boarded = inside[2]->Boarded = 0;
	Move(20, 430);
	Press(1);
	Release(1);
	EXPECT_TRUE(TakeCommands().empty());
	ferry.BoardCount = 0;
}

} // namespace
