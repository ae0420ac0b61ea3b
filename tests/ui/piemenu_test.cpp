// The pie menu: the ring's offsets, the hit test, and opening, choosing and closing it with
// the mouse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play_world.h"
#include "ui/button_style.h"
#include "ui/piemenu.h"

namespace {

// Checks the ring's slot offsets on a bare CPieMenu, then drives the menu with mouse events in a
// small play world. Slot 0 is at the top and the slots run clockwise, each matching the panel
// button of the same index. CursorStartX and CursorStartY hold the ring's centre, so the hit test
// depends on the cursor's distance from them.
struct RadiusCase
{
	int Radius;
	std::vector<int> X, Y;
};

TEST(PieMenuRing, SetRadiusUsesTheFixedTableWithArithmeticShifts)
{
	const RadiusCase cases[] = {
		{100, {0, 75, 100, 75, 0, -76, -100, -76}, {-100, -76, 0, 75, 100, 75, 0, -76}},
		{1, {0, 0, 1, 0, 0, -1, -1, -1}, {-1, -1, 0, 0, 1, 0, 0, -1}},
		{0, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
	};
	for (const RadiusCase &c : cases) {
		CPieMenu pie;
		pie.SetRadius(c.Radius);
		EXPECT_EQ(c.X, std::vector<int>(pie.X, pie.X + 8)) << c.Radius;
		EXPECT_EQ(c.Y, std::vector<int>(pie.Y, pie.Y + 8)) << c.Radius;
	}
}

class PieMenuTest : public PlayWorldTest
{
protected:
	void SetUp() override
	{
		PlayWorldTest::SetUp();
		GameRunning = true;
		style.Width = 40;
		style.Height = 30;
		for (int i = 0; i < 9; ++i) {
			CUIButton place;
			place.X = 600;
			place.Y = 40 * i;
			place.Style = &style;
			UI.ButtonPanel.Buttons.push_back(place);
		}
		// The map ends just left of the button column at x 600, so the pointer positions used
		// below are over the map and not on a panel button.
		UI.MapArea.EndX = 599;
		SetViewportMode(0);
		UI.PieMenu.SetRadius(100);
		UI.PieMenu.MouseButton = RightButton;
		// Pos counts from 1 and slots from 0: stop is on slot 2 to the right, the level change on
		// slot 4 below, and stand-ground on slot 0 once level 1 is shown.
		Eval("DefineButton({Pos = 3, Action = 'stop', ForUnit = {'*'}, Icon = 'x'})");
		Eval("DefineButton({Pos = 5, Action = 'button', Value = 1, ForUnit = {'*'}, Icon = 'x'})");
		Eval("DefineButton({Pos = 1, Level = 1, Action = 'stand-ground', ForUnit = {'*'}, Icon = 'x'})");
		soldier = &Place("unit-soldier", 2, 2);
		SelectSingleUnit(*soldier);
		SelectionChanged();
	}

	void Move(int x, int y) { InputMouseMove(&GameCallbacks, now, x, y); }
	void Press(unsigned b) { InputMouseButtonPress(&GameCallbacks, now, b); }
	void Release(unsigned b)
	{
		InputMouseButtonRelease(&GameCallbacks, now, b);
		now += 1000;
	}

	ButtonStyle style;
	CUnit *soldier = nullptr;
	unsigned now = 100000;
};

TEST_F(PieMenuTest, TheHitTestIsStrictOnEverySide)
{
	CursorStartX = 300;
	CursorStartY = 200;
	struct Hit
	{
		int Dx, Dy, Slot;
	} hits[] = {
		{0, -100, 0}, {100, 0, 2}, {0, 100, 4}, {-100, 0, 6}, {75, -76, 1},
		// The slot spans x - w/2 .. x + w/2 exclusive at both ends.
		{100 - 19, 0, 2}, {100 + 19, 0, 2}, {100 - 20, 0, -1}, {100 + 20, 0, -1},
		{100, -14, 2}, {100, -15, -1}, {0, 0, -1},
	};
	for (const Hit &h : hits) {
		CursorX = CursorStartX + h.Dx;
		CursorY = CursorStartY + h.Dy;
		EXPECT_EQ(h.Slot, GetPieMenuButton()) << h.Dx << "," << h.Dy;
	}
}

TEST_F(PieMenuTest, TheMenuOpensOnItsButtonStaysOnAReleaseInPlaceAndClicksOnTheNextPress)
{
	Move(300, 200);
	Press(3);
	EXPECT_EQ(CursorStatePieMenu, CursorState);
	EXPECT_EQ(300, CursorStartX);
	Release(3);
	EXPECT_EQ(CursorStatePieMenu, CursorState) << "a release in place keeps it open";

	Move(400, 200);
	Press(1);
	EXPECT_EQ((std::vector<std::string>{Cmd("stop", *soldier, 1, -1, -1)}), TakeCommands());
	EXPECT_EQ(CursorStatePoint, CursorState);
	Release(1);

	// Dragging off and releasing away from the centre closes it on no slot.
	Move(300, 200);
	Press(3);
	// The offset of 50, 50 misses slot 3, which is centred at 75, 75 and begins beyond 55.
	Move(350, 250);
	Release(3);
	EXPECT_EQ(CursorStatePoint, CursorState);
	EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(PieMenuTest, ALevelChangeKeepsTheRingOpenAroundTheCursor)
{
	Move(300, 200);
	Press(3);
	// This is 100 pixels below the centre, on the level button, so the release chooses it. The
	// ring then moves to 300, 300, which puts 300, 200 on its top slot.
	Move(300, 300);
	Release(3);
	EXPECT_EQ(CursorStatePieMenu, CursorState);
	EXPECT_EQ(1, CurrentButtonLevel);
	EXPECT_EQ(300, CursorStartY) << "the ring is centred on the cursor";
	ASSERT_FALSE(CurrentButtons.empty());
	EXPECT_EQ(ButtonStandGround, CurrentButtons[0].Action);
	Move(300, 200);
	Press(1);
	EXPECT_EQ((std::vector<std::string>{Cmd("stand-ground", *soldier, 1, -1, -1)}), TakeCommands());
	EXPECT_EQ(CursorStatePoint, CursorState);
}

TEST_F(PieMenuTest, TheCentreFollowsTheCursorWithinTheRadius)
{
	Move(300, 200);
	Press(3);
	Move(450, 200);
	// The cursor is 150 from the centre, 50 more than the radius, so the centre is pulled from 300
	// to 350. Each axis follows on its own: at y 50 it comes to 150.
	EXPECT_EQ(350, CursorStartX);
	Move(450, 50);
	EXPECT_EQ(150, CursorStartY);
}

TEST_F(PieMenuTest, NoMenuWithoutItsButtonAStyledFirstPlaceOrAnOwnUnit)
{
	UI.PieMenu.MouseButton = NoButton;
	Move(300, 200);
	Press(3);
	EXPECT_EQ(CursorStatePoint, CursorState);
	Release(3);
	// Without a menu button the press is an ordinary right click, so any order it gave is dropped
	// here.
	TakeCommands();

	UI.PieMenu.MouseButton = RightButton;
	UI.ButtonPanel.Buttons[0].Style = nullptr;
	Press(3);
	EXPECT_NE(CursorStatePieMenu, CursorState);
	Release(3);
	UI.ButtonPanel.Buttons[0].Style = &style;

	SelectSingleUnit(Place("unit-soldier", 8, 8, 1));
	Press(3);
	EXPECT_EQ(CursorStatePoint, CursorState);
	Release(3);
}

} // namespace
