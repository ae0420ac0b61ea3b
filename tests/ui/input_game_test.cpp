// The cursor clamp, the screen-edge scroll areas, the game's own event handlers and the
// Lua functions of the input settings.

#include <gtest/gtest.h>

#include <string>

#include "input_support.h"
#include "support/lua_test.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/mouse.h"
#include "video/cursor.h"
#include "video/video.h"

namespace {

using input_test::InputTest;

// Puts the handlers on a screen of known size, 640 x 480, with the cursor at the origin over
// nothing. Video, the cursor variables and UI are globals, so the old size is kept and put back
// afterwards.
class InputScreen : public InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		savedWidth = Video.Width;
		savedHeight = Video.Height;
		Video.Width = 640;
		Video.Height = 480;
		CursorOn = CursorOnUnknown;
		CursorX = CursorY = 0;
		GameCursor = nullptr;
	}
	void TearDown() override
	{
		Video.Width = savedWidth;
		Video.Height = savedHeight;
		CursorOn = CursorOnUnknown;
		GameCursor = nullptr;
		// Tests point this and GameCursor at a CCursor on their own stack, which is gone once the
		// test body ends.
		UI.PointCursor.Cursor = nullptr;
		InputTest::TearDown();
	}
	int savedWidth = 0;
	int savedHeight = 0;
};

// A position with what the scroll handler should make of it. When inArea is false, cursorOn and
// bits are not used, because the old values have to survive.
struct ScrollCase
{
	int x, y;
	bool inArea;
	int cursorOn;
	int bits;
};

// GoogleTest finds this by the argument's type and prints the position in failures instead of the
// raw bytes of the struct.
void PrintTo(const ScrollCase &c, std::ostream *os)
{
	*os << "(" << c.x << ", " << c.y << ")";
}

class InputScrollArea : public InputScreen, public ::testing::WithParamInterface<ScrollCase>
{
};

TEST_P(InputScrollArea, EdgeAreasAre15PixelsWideAndTheFirstMatchingRowDecides)
{
	const ScrollCase &c = GetParam();
	CursorOn = CursorOnMap;
	MouseScrollBits = 0x40; // a value no area sets, to see whether it is left alone
	EXPECT_EQ(HandleMouseScrollArea(c.x, c.y), c.inArea) << c.x << "," << c.y;
	// Outside the areas the CursorOnMap set above has to stay, so the handler may write only after
	// a row has matched.
	EXPECT_EQ(CursorOn, c.inArea ? c.cursorOn : int(CursorOnMap));
	EXPECT_EQ(MouseScrollBits, c.inArea ? c.bits : 0x40);
}

// On 640 x 480 the bands are x 0 to 14 and 625 to 639, y 0 to 14 and 465 to 479; 15, 624 and 464
// are the first values outside. Up, down, left and right are the bits 1, 2, 4 and 8, and a corner
// adds two of them: (14, 479) gives 4 + 2 = 6. A corner also lies in both plain bands, so its row
// has to be tried before theirs.
INSTANTIATE_TEST_SUITE_P(
	Positions, InputScrollArea,
	::testing::Values(
		ScrollCase{3, 3, true, CursorOnScrollLeftUp, ScrollUp | ScrollLeft},
		ScrollCase{14, 14, true, CursorOnScrollLeftUp, 5},
		ScrollCase{0, 240, true, CursorOnScrollLeft, 4},
		ScrollCase{14, 479, true, CursorOnScrollLeftDown, 6},
		ScrollCase{625, 0, true, CursorOnScrollRightUp, 9},
		ScrollCase{639, 240, true, CursorOnScrollRight, 8},
		ScrollCase{625, 465, true, CursorOnScrollRightDown, 10},
		ScrollCase{320, 14, true, CursorOnScrollUp, 1},
		ScrollCase{100, 470, true, CursorOnScrollDown, 2},
		ScrollCase{15, 240, false, 0, 0},
		ScrollCase{624, 240, false, 0, 0},
		ScrollCase{320, 15, false, 0, 0},
		ScrollCase{320, 464, false, 0, 0},
		ScrollCase{15, 15, false, 0, 0},
		ScrollCase{320, 240, false, 0, 0}));

struct ClampCase
{
	int x, y;
	int expectedX, expectedY;
};

void PrintTo(const ClampCase &c, std::ostream *os)
{
	*os << "(" << c.x << ", " << c.y << ")";
}

class InputCursorClamp : public InputScreen, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(InputCursorClamp, KeepsTheCursorOnTheScreenAndWritesThePositionBack)
{
	const ClampCase &c = GetParam();
	// HandleCursorMove takes references and writes the clamped position back, so it needs
	// variables and not the constant parameter.
	int x = c.x;
	int y = c.y;
	HandleCursorMove(x, y);
	EXPECT_EQ(x, c.expectedX);
	EXPECT_EQ(y, c.expectedY);
	EXPECT_EQ(CursorX, c.expectedX);
	EXPECT_EQ(CursorY, c.expectedY);
}

// The highest valid position is the size less one: 640 becomes 639 and 900 becomes 479. The axes
// are clamped independently, as (100, -1) shows.
INSTANTIATE_TEST_SUITE_P(
	Positions, InputCursorClamp,
	::testing::Values(
		ClampCase{-5, 900, 0, 479},
		ClampCase{640, 480, 639, 479},
		ClampCase{639, 0, 639, 0},
		ClampCase{100, -1, 100, 0},
		ClampCase{200, 300, 200, 300}));

TEST_F(InputScreen, ScreenWithoutSizeClampsToTheOrigin)
{
	// With size 0 the upper limit, size less one, would be -1. The result must still be 0, so the
	// lower limit has the last word.
	Video.Width = Video.Height = 0;
	int x = 50;
	int y = -50;
	HandleCursorMove(x, y);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
}

TEST_F(InputScreen, GameTableMovesTheClampedCursor)
{
	// Goes through the input layer and the MouseMoved slot of the game's table, so this covers the
	// wiring as well as the clamp: 700 becomes 639 and -20 becomes 0.
	InputMouseMove(&GameCallbacks, 10, 700, -20);
	EXPECT_EQ(CursorX, 639);
	EXPECT_EQ(CursorY, 0);
	// The layer itself remembers the unclamped report.
	EXPECT_EQ(LastMotionX, 700);
	EXPECT_EQ(LastMotionY, -20);
}

TEST_F(InputScreen, EnteringTheWindowStopsScrollingAndShowsThePointCursor)
{
	CCursor point;
	UI.PointCursor.Cursor = &point;
	CursorOn = CursorOnScrollUp;
	MouseScrollBits = ScrollUp;
	KeyScrollBits = ScrollLeft;
	// Both sources of scrolling are cleared, the mouse bits and the key bits; otherwise the map
	// would go on scrolling from a state set before the pointer came in.
	InputMouseEnter(&GameCallbacks, 0);
	EXPECT_EQ(CursorOn, CursorOnUnknown);
	EXPECT_EQ(MouseScrollBits, 0);
	EXPECT_EQ(KeyScrollBits, 0);
	EXPECT_EQ(GameCursor, &point);
}

TEST_F(InputScreen, LeavingTheWindowStopsOnlyWhenLeaveStopsIsOn)
{
	CCursor point;
	GameCursor = &point;
	CursorOn = CursorOnScrollRight;
	MouseScrollBits = ScrollRight;
	KeyScrollBits = ScrollDown;

	// LeaveStops is false after the fixture's reset, so leaving must change neither the scrolling
	// nor the cursor.
	InputMouseExit(&GameCallbacks, 0);
	EXPECT_EQ(CursorOn, CursorOnScrollRight);
	EXPECT_EQ(MouseScrollBits, ScrollRight);
	EXPECT_EQ(KeyScrollBits, ScrollDown);
	EXPECT_EQ(GameCursor, &point);

	// The first exit left everything in place, so the same state serves again. Now leaving stops
	// both kinds of scrolling and takes the cursor away.
	LeaveStops = true;
	InputMouseExit(&GameCallbacks, 1);
	EXPECT_EQ(CursorOn, CursorOnUnknown);
	EXPECT_EQ(MouseScrollBits, 0);
	EXPECT_EQ(KeyScrollBits, 0);
	EXPECT_EQ(GameCursor, nullptr);
}

// The Lua fixture is the base here, not InputTest, so the input globals are reset by hand on both
// sides. The reset does not empty the list of recorded calls; a test that records has to do that.
class InputScript : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		input_test::ResetInputState();
	}
	void TearDown() override
	{
		input_test::ResetInputState();
		LuaTest::TearDown();
	}
};

TEST_F(InputScript, SettingsStartAtTheirDefaultsAndAreWrittenFromLua)
{
	EXPECT_EQ(Eval("return GetDoubleClickDelay()"), "300");
	EXPECT_EQ(Eval("return GetHoldClickDelay()"), "1000");
	EXPECT_EQ(Eval("return tostring(GetLeaveStops())"), "false");

	Eval("SetDoubleClickDelay(450) SetHoldClickDelay(700) SetLeaveStops(true)");
	EXPECT_EQ(DoubleClickDelay, 450);
	EXPECT_EQ(HoldClickDelay, 700);
	EXPECT_TRUE(LeaveStops);
	EXPECT_EQ(Eval("return GetDoubleClickDelay() .. ',' .. GetHoldClickDelay()"), "450,700");
	EXPECT_EQ(Eval("return tostring(GetLeaveStops())"), "true");
}

TEST_F(InputScript, NegativeDelaysCountAsZero)
{
	// The setters store 0 for anything below it, and the getters then report 0 rather than the
	// number passed in.
	Eval("SetDoubleClickDelay(-100) SetHoldClickDelay(-1)");
	EXPECT_EQ(Eval("return GetDoubleClickDelay() .. ',' .. GetHoldClickDelay()"), "0,0");

	// No window: a second press at once is not a double click.
	EventCallback cb = input_test::RecordingCallbacks();
	input_test::Calls().clear();
	InputMouseButtonPress(&cb, 5000, 1);
	InputMouseButtonRelease(&cb, 5000, 1);
	InputMouseButtonPress(&cb, 5001, 1);
	// The second press comes 1 ms after the first, which is not less than a delay of 0. A double
	// click would have given 1 | 1 << 8, that is 257.
	EXPECT_EQ(input_test::Calls().back().A, 1u);
	// The list is shared by all tests in the program, and this fixture does not clear it.
	input_test::Calls().clear();
}

TEST_F(InputScript, TheSettingsAreBoundItemsWithTheBindingConversions)
{
	// A numeric string is a number, and any value but nil and false is true.
	Eval("SetDoubleClickDelay('450') SetLeaveStops(0)");
	// The string '450' arrives as the number 450, while the 0 given to SetLeaveStops counts as
	// true, unlike in C++.
	EXPECT_EQ(DoubleClickDelay, 450);
	EXPECT_TRUE(LeaveStops);
	EXPECT_EQ(Eval("return tostring(GetGrabMouse())"), "false");
}

} // namespace
