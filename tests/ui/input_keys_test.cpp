// The keyboard side of the input layer: auto-repeat timing and the double key press,
// driven by synthetic ticks.

#include <gtest/gtest.h>

#include <vector>

#include "input_support.h"
#include "ui/input.h"

namespace {

using input_test::Call;
using input_test::Calls;
using input_test::InputTest;

class InputKeys : public InputTest
{
protected:
	// Runs the key time-out once per millisecond and returns the times of the repeats.
	std::vector<unsigned> RepeatTimes(unsigned from, unsigned to)
	{
		std::vector<unsigned> times;
		for (unsigned t = from; t <= to; ++t) {
			const size_t before = Calls().size();
			InputKeyTimeout(&cb, t);
			if (Calls().size() > before) {
				times.push_back(t);
			}
		}
		return times;
	}
};

TEST_F(InputKeys, HeldKeyRepeatsFirstAfter250MsThenEvery50)
{
	InputKeyButtonPress(&cb, 1000, 'a', 'a');
	const std::vector<unsigned> times = RepeatTimes(1001, 1500);
	// Strictly more than 250 ms, then strictly more than 50 ms after each repeat.
	const std::vector<unsigned> expected = {1251, 1302, 1353, 1404, 1455};
	EXPECT_EQ(times, expected);
	EXPECT_EQ(Calls().back(), (Call{"KeyRepeated", 'a', 'a'}));

	InputKeyButtonRelease(&cb, 1501, 'a', 'a');
	EXPECT_TRUE(RepeatTimes(1502, 3000).empty());
}

TEST_F(InputKeys, FramePacedRepeatsComeOncePerFrameAtMost)
{
	InputKeyButtonPress(&cb, 0, 'x', 'x');
	std::vector<unsigned> times;
	for (unsigned t = 33; t <= 600; t += 33) {
		const size_t before = Calls().size();
		InputKeyTimeout(&cb, t);
		if (Calls().size() > before) {
			times.push_back(t);
		}
	}
	// 264 is the first frame past 250 ms; from there on every second frame (66 ms).
	EXPECT_EQ(times, (std::vector<unsigned>{264, 330, 396, 462, 528, 594}));
}

TEST_F(InputKeys, OnlyTheLastPressedKeyRepeats)
{
	InputKeyButtonPress(&cb, 0, 'a', 'a');
	InputKeyButtonPress(&cb, 100, 'b', 'b');
	// Releasing the first key no longer stops the repeat, but restarts its clock.
	InputKeyButtonRelease(&cb, 120, 'a', 'a');
	EXPECT_EQ(RepeatTimes(121, 371), (std::vector<unsigned>{371}));
	EXPECT_EQ(Calls().back(), (Call{"KeyRepeated", 'b', 'b'}));
	InputKeyButtonRelease(&cb, 380, 'b', 'b');
	EXPECT_TRUE(RepeatTimes(381, 1000).empty());
}

TEST_F(InputKeys, KeyWithoutCharacterRepeatsWithCharacterZero)
{
	InputKeyButtonPress(&cb, 0, 273, 0);
	RepeatTimes(1, 251);
	EXPECT_EQ(Calls().back(), (Call{"KeyRepeated", 273, 0}));
}

struct DoublePressCase
{
	const char *name;
	unsigned secondKey;
	unsigned secondPressTime; // the first press is at 1000, its release at 1100
	bool otherKeyHeld;        // another key is down at the second press
	bool expectDouble;
};

void PrintTo(const DoublePressCase &c, std::ostream *os)
{
	*os << c.name;
}

class InputKeysDoublePress : public InputTest, public ::testing::WithParamInterface<DoublePressCase>
{
};

TEST_P(InputKeysDoublePress, CarriesTheBitDuringThatOnePressOnly)
{
	const DoublePressCase &c = GetParam();
	KeyModifiers = ModifierShift;
	InputKeyButtonPress(&cb, 1000, 'g', 'g');
	InputKeyButtonRelease(&cb, 1100, 'g', 'g');
	if (c.otherKeyHeld) {
		// Pressing and releasing the other key also moves the clock: press it at the
		// release time so that only "held" differs.
		InputKeyButtonPress(&cb, 1100, 'h', 'h');
		LastPressedKey = 'g';
	}
	Calls().clear();
	InputKeyButtonPress(&cb, c.secondPressTime, c.secondKey, c.secondKey);
	ASSERT_EQ(Calls().size(), 1u);
	EXPECT_EQ(Calls()[0].Modifiers, ModifierShift | (c.expectDouble ? ModifierDoublePress : 0));
	// Afterwards only the modifier bits of the keyboard handlers are left.
	EXPECT_EQ(KeyModifiers, ModifierShift);
}

INSTANTIATE_TEST_SUITE_P(
	Cases, InputKeysDoublePress,
	::testing::Values(
		DoublePressCase{"SameKeyWithinTheWindowOfItsRelease", 'g', 1399, false, true},
		DoublePressCase{"WindowCountsFromTheReleaseNotThePress", 'g', 1350, false, true},
		DoublePressCase{"AtTheWindowsEnd", 'g', 1400, false, false},
		DoublePressCase{"OtherKey", 'k', 1200, false, false},
		DoublePressCase{"WhileAnotherKeyIsHeld", 'g', 1200, true, false}),
	[](const ::testing::TestParamInfo<DoublePressCase> &info) { return std::string(info.param.name); });

TEST_F(InputKeys, TripleQuickPressIsADoublePressEachTime)
{
	std::vector<int> seen;
	for (unsigned i = 0; i < 3; ++i) {
		InputKeyButtonPress(&cb, 1000 + i * 200, 'q', 'q');
		seen.push_back(Calls().back().Modifiers & ModifierDoublePress);
		InputKeyButtonRelease(&cb, 1100 + i * 200, 'q', 'q');
	}
	EXPECT_EQ(seen, (std::vector<int>{0, ModifierDoublePress, ModifierDoublePress}));
}

} // namespace
