// What the play interface draws on a software screen: the popup of a hovered button, which
// stays on the screen, and the rubber band of a selection being dragged.

#include <gtest/gtest.h>

#include <string>

#include "ui/button_style.h"
#include "ui/icons.h"
#include "ui/play_screen.h"
#include "video/graphic_test_screen.h"

namespace {

using graphic_test::GetPixel;
using graphic_test::Rgb;

class PlayDrawTest : public PlayScreenTest
{
protected:
	// The screen's colour before anything is drawn.
	static uint32_t Grey() { return Rgb(9, 9, 9); }

	void SetUp() override
	{
		PlayScreenTest::SetUp();
		style.Width = 46;
		style.Height = 38;
		CUIButton place;
		place.Style = &style;
		UI.ButtonPanel.Buttons.push_back(place);
	}

	ButtonStyle style;
};

TEST_F(PlayDrawTest, APopupNearTheTopEdgeStaysOnTheScreen)
{
	const uint32_t background = Rgb(255, 255, 200);
	struct Case
	{
		const char *Name;
		const char *Fields;
		int PlaceX, PlaceY;
		int InsideX, InsideY; // a pixel inside the popup box
		int Top;              // the top edge of its outline
	} cases[] = {
		{"a hint above its place", "Action = 'stop', Hint = 'Stop'", 100, 200, 103, 183, 171},
		{"a hint at the top edge", "Action = 'stop', Hint = 'Stop'", 100, 10, 103, 12, 0},
		{"a unit type at the top edge", "Action = 'train-unit', Value = 'unit-soldier'", 100, 40, 110, 100, 0},
		{"a hint at the right edge", "Action = 'stop', Hint = 'Stop'", 630, 200, 630, 183, 171},
	};
	CUnit &hall = Place("unit-hall", 8, 8);
	for (const Case &c : cases) {
		graphic_test::Clear(Grey());
		CleanButtons();
		Eval(std::string("DefineButton({Pos = 1, Icon = 'x', ForUnit = {'*'}, Allowed = 'check-true', ") +
		     c.Fields + "})");
		UI.ButtonPanel.Buttons[0].X = c.PlaceX;
		UI.ButtonPanel.Buttons[0].Y = c.PlaceY;
		SelectSingleUnit(hall);
		UI.ButtonPanel.Update();
		ButtonUnderCursor = 0;
		DrawButtonPopup();
		EXPECT_EQ(background, GetPixel(c.InsideX, c.InsideY)) << c.Name;
		EXPECT_EQ(ColorBlack, GetPixel(c.InsideX, c.Top)) << c.Name << ": the outline";
	}
}

TEST_F(PlayDrawTest, TheRubberBandRunsFromTheStartOnTheMapToThePointerWithinTheView)
{
	graphic_test::Clear(Grey());
	CViewport &vp = UI.Viewports[0];
	vp.Set(2, 1, 0, 0);
	CursorState = CursorStateRectangle;
	CursorStartMapX = 2 * 32 + 10; // screen x 10
	CursorStartMapY = 1 * 32 + 20; // screen y 20
	CursorStartX = 10;
	CursorStartY = 20;
	CursorX = 60;
	CursorY = 70;
	DrawCursor();
	for (int x = 10; x <= 60; x += 10) {
		EXPECT_EQ(ColorGreen, GetPixel(x, 20)) << x;
		EXPECT_EQ(ColorGreen, GetPixel(x, 70)) << x;
	}
	EXPECT_EQ(ColorGreen, GetPixel(10, 45));
	EXPECT_EQ(ColorGreen, GetPixel(60, 45));
	EXPECT_EQ(Grey(), GetPixel(35, 45)) << "only the outline";

	// Scrolled since the start, the band keeps its map corner; the pointer is kept in view.
	graphic_test::Clear(Grey());
	vp.Set(2, 2, 0, 0);
	CursorX = 700;
	DrawCursor();
	EXPECT_EQ(ColorGreen, GetPixel(10, 70 - 32));
	EXPECT_EQ(ColorGreen, GetPixel(vp.EndX, 45));

	graphic_test::Clear(Grey());
	CursorX = CursorStartX;
	CursorY = CursorStartY;
	DrawCursor();
	EXPECT_EQ(Grey(), GetPixel(10, 20)) << "no band before the pointer moves";
}

} // namespace
