// The mouse side of the input layer: double clicks, long presses, the held-button bits
// and the clock wrap, driven by synthetic ticks.

#include <gtest/gtest.h>

#include <vector>

#include "input_support.h"
#include "ui/input.h"

namespace {

using input_test::Call;
using input_test::Calls;
using input_test::InputTest;

using InputMouse = InputTest;

TEST_F(InputMouse, DoubleClickReportsBothPressAndReleaseWithTheDoubleClickBit)
{
	// A handler gets a code with the button number in the low byte. MouseButtons has one bit per
	// button instead, 1 << number. In both, a double click repeats the value 8 bits higher and a
	// long press 24 bits higher.
	InputMouseButtonPress(&cb, 1000, 1);
	EXPECT_EQ(MouseButtons, LeftButton);
	InputMouseButtonRelease(&cb, 1080, 1);
	EXPECT_EQ(MouseButtons, 0);
	// This is 200 ms after the first press and so inside the default window of 300.
	InputMouseButtonPress(&cb, 1200, 1);
	EXPECT_EQ(MouseButtons, LeftButton | LeftButton << 8);
	InputMouseButtonRelease(&cb, 1250, 1);
	// The release clears the double-click bit along with the plain one, while the code it reports
	// still carries both.
	EXPECT_EQ(MouseButtons, 0);

	const std::vector<Call> expected = {
		{"ButtonPressed", 1}, {"ButtonReleased", 1},
		{"ButtonPressed", 1 | 1 << 8}, {"ButtonReleased", 1 | 1 << 8},
	};
	EXPECT_EQ(Calls(), expected);

	// The release of the double click ended the click: a third press is a plain one.
	InputMouseButtonPress(&cb, 1280, 1);
	EXPECT_EQ(Codes("ButtonPressed").back(), 1u);
	EXPECT_EQ(MouseButtons, LeftButton);
}

// One way a second press can follow a first click of button 1, and the code it should report.
struct SecondPressCase
{
	const char *name;
	unsigned secondTime;   // ms after the first press
	bool moveBetween;      // a real motion between release and second press
	bool sameSpotMotion;   // a motion report at the last position
	unsigned secondButton;
	int doubleClickDelay;
	// The button number alone for a plain press; a double click adds the number shifted by 8, so
	// it is above 0xff.
	unsigned expectedCode;
};

void PrintTo(const SecondPressCase &c, std::ostream *os)
{
	*os << c.name;
}

class InputMouseSecondPress : public InputTest, public ::testing::WithParamInterface<SecondPressCase>
{
};

TEST_P(InputMouseSecondPress, IsADoubleClickOnlyWithinTheWindowWithoutMotionAndOnTheSameButton)
{
	const SecondPressCase &c = GetParam();
	DoubleClickDelay = c.doubleClickDelay;
	const unsigned t0 = 5000;
	// Sets the last known position. Without it the later report at (50, 60) would differ from (0,
	// 0) and count as a real motion.
	InputMouseMove(&cb, t0 - 10, 50, 60);
	InputMouseButtonPress(&cb, t0, 1);
	InputMouseButtonRelease(&cb, t0 + 20, 1);
	if (c.moveBetween) {
		InputMouseMove(&cb, t0 + 30, 51, 60);
	}
	if (c.sameSpotMotion) {
		InputMouseMove(&cb, t0 + 30, 50, 60);
	}
	InputMouseButtonPress(&cb, t0 + c.secondTime, c.secondButton);
	const std::vector<unsigned> presses = Codes("ButtonPressed");
	// An assertion that ends the test, since the next line reads the second element.
	ASSERT_EQ(presses.size(), 2u);
	EXPECT_EQ(presses[1], c.expectedCode);
	const unsigned bit = 1u << c.secondButton;
	// Checks only the double-click bit of the second button; an expected code above 0xff means the
	// bit has to be set.
	EXPECT_EQ(unsigned(MouseButtons) & (bit << 8), c.expectedCode > 0xff ? bit << 8 : 0u);
}

// The window runs from press to press and excludes its end: 299 ms is a double click, 300 is not.
// Counted from the release at 20 ms, the 300 case would be only 280 and would pass.
INSTANTIATE_TEST_SUITE_P(
	Cases, InputMouseSecondPress,
	::testing::Values(
		SecondPressCase{"Within", 299, false, false, 1, 300, 1 | 1 << 8},
		SecondPressCase{"AtTheWindowsEnd", 300, false, false, 1, 300, 1},
		SecondPressCase{"AfterTheWindow", 450, false, false, 1, 300, 1},
		SecondPressCase{"LongerWindowFromScript", 450, false, false, 1, 500, 1 | 1 << 8},
		SecondPressCase{"MotionBetween", 100, true, false, 1, 300, 1},
		SecondPressCase{"MotionReportWithoutMoving", 100, false, true, 1, 300, 1 | 1 << 8},
		SecondPressCase{"OtherButton", 100, false, false, 3, 300, 3}),
	[](const ::testing::TestParamInfo<SecondPressCase> &info) { return std::string(info.param.name); });

TEST_F(InputMouse, RightButtonDoubleClickUsesItsOwnBits)
{
	InputMouseButtonPress(&cb, 100, 3);
	InputMouseButtonRelease(&cb, 150, 3);
	InputMouseButtonPress(&cb, 200, 3);
	// The number is shifted as a whole: 3 | 3 << 8 is 771.
	EXPECT_EQ(Codes("ButtonPressed").back(), 3u | 3u << 8);
	EXPECT_EQ(MouseButtons, RightButton | RightButton << 8);
	InputMouseButtonRelease(&cb, 250, 3);
	EXPECT_EQ(Codes("ButtonReleased").back(), 3u | 3u << 8);
}

// The second button goes down while the first is still held, and each release takes away only its
// own bit.
TEST_F(InputMouse, HeldButtonsAreTrackedIndependently)
{
	InputMouseButtonPress(&cb, 10, 1);
	InputMouseButtonPress(&cb, 20, 3);
	EXPECT_EQ(MouseButtons, LeftButton | RightButton);
	InputMouseButtonRelease(&cb, 30, 1);
	EXPECT_EQ(MouseButtons, RightButton);
	InputMouseButtonRelease(&cb, 40, 3);
	EXPECT_EQ(MouseButtons, 0);
}

TEST_F(InputMouse, SecondPressReportOfAHeldButtonIsPlainAndKeepsTheClick)
{
	InputMouseButtonPress(&cb, 100, 1);
	InputMouseButtonPress(&cb, 150, 1);
	EXPECT_EQ(Codes("ButtonPressed"), (std::vector<unsigned>{1, 1}));
	// The repeated report falls within the double-click window but has no release before it, so it
	// is plain. The start time stays at 100 and is not moved to 150.
	EXPECT_EQ(ClickStartTime, 100u);
	EXPECT_EQ(MouseButtons, LeftButton);
}

TEST_F(InputMouse, LongPressIsReportedAfterTheHoldDelayAndRepeats)
{
	InputMouseButtonPress(&cb, 10000, 1);
	// The hold delay of 1000 must be exceeded: at 11000 exactly 1000 ms have passed and nothing
	// comes, at 11001 the long press is reported.
	MouseFrames(10001, 11000);
	EXPECT_EQ(Codes("ButtonPressed"), (std::vector<unsigned>{1}));
	MouseFrames(11001, 11001);
	EXPECT_EQ(Codes("ButtonPressed"), (std::vector<unsigned>{1, 1 | 1 << 24}));
	EXPECT_EQ(MouseButtons, LeftButton | LeftButton << 24);

	// Each report restarts the timer, so the next one is due more than 1000 ms after 11001, which
	// is 12002.
	MouseFrames(11002, 12001);
	EXPECT_EQ(Codes("ButtonPressed").size(), 2u);
	MouseFrames(12002, 12002);
	EXPECT_EQ(Codes("ButtonPressed"), (std::vector<unsigned>{1, 1 | 1 << 24, 1 | 1 << 24}));

	InputMouseButtonRelease(&cb, 12100, 1);
	// The release tells its handler that it ends a long press, and it does so once although two
	// were reported.
	EXPECT_EQ(Codes("ButtonReleased"), (std::vector<unsigned>{1 | 1 << 24}));
	EXPECT_EQ(MouseButtons, 0);

	// Nothing more once the button is up.
	MouseFrames(12101, 14000);
	EXPECT_EQ(Codes("ButtonPressed").size(), 3u);
}

TEST_F(InputMouse, MotionRestartsTheLongPressTimer)
{
	InputMouseButtonPress(&cb, 0, 1);
	MouseFrames(1, 900);
	// The timer now counts from 900. Counted from the press, the report would come at 1001;
	// instead 1900 is still too early and 1901 is the first tick past the delay.
	InputMouseMove(&cb, 900, 10, 10);
	MouseFrames(901, 1900);
	EXPECT_EQ(Codes("ButtonPressed").size(), 1u);
	MouseFrames(1901, 1901);
	EXPECT_EQ(Codes("ButtonPressed").back(), 1u | 1u << 24);
}

TEST_F(InputMouse, LongPressOfADoubleClickReleasesWithBothBits)
{
	InputMouseButtonPress(&cb, 0, 3);
	InputMouseButtonRelease(&cb, 50, 3);
	InputMouseButtonPress(&cb, 100, 3);
	MouseFrames(101, 1101);
	// The long press reports only its own byte next to the number, although the double-click bit
	// is still held in MouseButtons. The release below combines all three.
	EXPECT_EQ(Codes("ButtonPressed").back(), 3u | 3u << 24);
	EXPECT_EQ(MouseButtons, RightButton | RightButton << 8 | RightButton << 24);
	InputMouseButtonRelease(&cb, 1200, 3);
	EXPECT_EQ(Codes("ButtonReleased").back(), 3u | 3u << 8 | 3u << 24);
	EXPECT_EQ(MouseButtons, 0);
}

TEST_F(InputMouse, ClockWrapKeepsDoubleClicksAndLongPressesRight)
{
	// A click whose window reaches over the wrap of the 32-bit clock.
	InputMouseButtonPress(&cb, 0xFFFFFF00u, 1);
	InputMouseButtonRelease(&cb, 0xFFFFFF20u, 1);
	// This is 0x50 = 80 ms after the first press. The window's end, 0xFFFFFF00 + 300, wraps to 44,
	// so comparing the tick with that sum would fail; subtracting the unsigned times gives the
	// right 80.
	InputMouseButtonPress(&cb, 0xFFFFFF50u, 1);
	EXPECT_EQ(Codes("ButtonPressed").back(), 1u | 1u << 8);
	InputMouseButtonRelease(&cb, 0xFFFFFF60u, 1);

	// A press just before the wrap is not a long press 8 ms later...
	InputMouseButtonPress(&cb, 0xFFFFFFF0u, 3);
	// The press time plus 1000 wraps to 984, and a comparison with that sum would report a long
	// press here at once.
	InputMouseTimeout(&cb, 0xFFFFFFF8u);
	EXPECT_EQ(Codes("ButtonPressed").back(), 3u);
	// ...but is one just over the hold delay later, on the other side of the wrap.
	InputMouseTimeout(&cb, 0xFFFFFFF0u + 1001u);
	// The tick has wrapped to 985, yet the unsigned difference is 1001 and so just over the delay.
	EXPECT_EQ(Codes("ButtonPressed").back(), 3u | 3u << 24);
}

TEST_F(InputMouse, ButtonsOutsideTheBitLayoutAreIgnored)
{
	// The bit for button 8 would be 1 << 8, which lies among the double-click bits. Button 0 is
	// refused as well, so neither a call nor a held bit may come of them.
	InputMouseButtonPress(&cb, 0, 8);
	InputMouseButtonRelease(&cb, 10, 8);
	InputMouseButtonPress(&cb, 20, 0);
	EXPECT_TRUE(Calls().empty());
	EXPECT_EQ(MouseButtons, 0);

	// The highest button that fits keeps its bits apart from the others.
	InputMouseButtonPress(&cb, 100, 7);
	MouseFrames(101, 1101);
	// The long-press bit of button 7 is bit 31, the sign bit of an int, hence the comparison as
	// unsigned.
	EXPECT_EQ(unsigned(MouseButtons), (1u << 7) | (1u << 7) << 24);
	EXPECT_EQ(Codes("ButtonPressed").back(), 7u | 7u << 24);
	InputMouseButtonRelease(&cb, 1200, 7);
	EXPECT_EQ(MouseButtons, 0);
}

TEST_F(InputMouse, MotionIsPassedOnAndEnterExitGoStraightThrough)
{
	// The same position is reported twice and passed on twice: a report without movement is
	// ignored for double clicks but still reaches the handler.
	InputMouseMove(&cb, 5, 40, 30);
	InputMouseMove(&cb, 6, 40, 30);
	InputMouseExit(&cb, 7);
	InputMouseEnter(&cb, 8);
	const std::vector<Call> expected = {
		{"MouseMoved", 40, 30}, {"MouseMoved", 40, 30}, {"MouseExit"}, {"MouseEnter"},
	};
	EXPECT_EQ(Calls(), expected);
	EXPECT_EQ(LastMotionX, 40);
	EXPECT_EQ(LastMotionY, 30);
}

TEST_F(InputMouse, TableWithEmptySlotsIsSafe)
{
	// No slot is filled, so a press, a long press at 2000 and a release all happen with no handler
	// to call. The last call goes without a table altogether.
	EventCallback empty;
	InputMouseButtonPress(&empty, 0, 1);
	InputMouseTimeout(&empty, 2000);
	InputMouseButtonRelease(&empty, 2100, 1);
	InputMouseMove(nullptr, 2200, 1, 1);
	// The state is kept even without handlers: the release clears both the plain and the
	// long-press bit.
	EXPECT_EQ(MouseButtons, 0);
}

} // namespace
