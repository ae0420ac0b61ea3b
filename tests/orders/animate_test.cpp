// The animation interpreter: every op, the timing of waits and their scaling, loops,
// jumps, script switches, turning and the draws from the synchronised generator.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "map/map.h"
#include "orders/animate.h"
#include "orders/order.h"
#include "tarvenoth/util.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unittype.h"

namespace {

// A script built in place: ops linked in order, jumps given by op index.
struct Script
{
	std::vector<CUnitAnimationOp> Ops;

	explicit Script(std::vector<CUnitAnimationOp> ops) : Ops(std::move(ops))
	{
		for (size_t i = 0; i + 1 < Ops.size(); ++i) {
			Ops[i].Next = &Ops[i + 1];
		}
	}
	void Jump(size_t from, size_t to) { Ops[from].Goto = &Ops[to]; }
	CUnitAnimationOp *First() { return &Ops[0]; }
};

CUnitAnimationOp Op(int kind, int a = 0, int b = 0)
{
	CUnitAnimationOp op;
	op.Kind = kind;
	switch (kind) {
		case AnimationFrame:
		case AnimationExactFrame: op.Frame = a; break;
		case AnimationRandomFrame: op.MinFrame = a; op.MaxFrame = b; break;
		case AnimationWait: op.Wait = a; break;
		case AnimationRandomWait: op.MinWait = a; op.MaxWait = b; break;
		case AnimationRotate:
		case AnimationRandomRotate: op.Rotate = a; break;
		case AnimationMove: op.Move = a; break;
		case AnimationUnbreakable: op.Begin = a; break;
		case AnimationRandomGoto: op.Random = a; break;
		default: break;
	}
	return op;
}

// The seed after n more draws.
unsigned SeedAfterDraws(int n)
{
	const unsigned saved = SyncRandSeed;
	for (int i = 0; i < n; ++i) {
		SyncRand();
	}
	const unsigned after = SyncRandSeed;
	SyncRandSeed = saved;
	return after;
}

class AnimateTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		InitSyncRand();
		unit.Type = &type;
		COrder *order = new COrder;
		order->Action = UnitActionStill;
		unit.Orders.push_back(order);
		unit.OrderCount = 1;
	}
	void TearDown() override
	{
		for (COrder *order : unit.Orders) {
			delete order;
		}
		unit.Orders.clear();
		ReplayRevealMap = 0;
	}

	// Calls until the unit shows the frame; the number of calls, or -1 after limit.
	int CallsUntilFrame(CUnitAnimationOp *script, int frame, int scale, int limit = 1000)
	{
		for (int calls = 1; calls <= limit; ++calls) {
			UnitShowAnimationScaled(unit, script, scale);
			if (unit.Frame == frame) {
				return calls;
			}
		}
		return -1;
	}

	CUnitType type;
	CUnit unit;
};

struct WaitCase
{
	int Cycles;
	int Scale;
	int Calls;  // calls the op after the wait needs to run
};

class WaitTimingTest : public AnimateTest, public ::testing::WithParamInterface<WaitCase>
{
};

TEST_P(WaitTimingTest, TheNextOpRunsAfterTheScaledWait)
{
	const WaitCase c = GetParam();
	Script s({Op(AnimationExactFrame, 1), Op(AnimationWait, c.Cycles), Op(AnimationExactFrame, 2),
			  Op(AnimationWait, 1000)});
	UnitShowAnimationScaled(unit, s.First(), c.Scale);
	ASSERT_EQ(1, unit.Frame);
	// The first call ran the wait op; the op after it needs c.Calls calls more.
	EXPECT_EQ(c.Calls, CallsUntilFrame(s.First(), 2, c.Scale));
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTimingTest,
						 ::testing::Values(WaitCase{1, 8, 1}, WaitCase{3, 8, 3}, WaitCase{4, 9, 8},
										   WaitCase{4, 7, 2}, WaitCase{100, 0, 1},
										   WaitCase{0, 8, 1}, WaitCase{-5, 8, 1}));

TEST(ScaledAnimationWaitTest, LargeScalesSaturateInsteadOfOverflowing)
{
	// Terrain costs reach 128; a plain 32-bit shift that far is undefined.
	EXPECT_EQ(INT_MAX, ScaledAnimationWait(4, 128));
	EXPECT_EQ(INT_MAX, ScaledAnimationWait(INT_MAX, 16));
	EXPECT_EQ(1024, ScaledAnimationWait(4, 16));
	EXPECT_EQ(1, ScaledAnimationWait(-4, 128));
	EXPECT_EQ(768, ScaledAnimationWait(3, 16));
	EXPECT_EQ(2, ScaledAnimationWait(600, -2));  // a negative scale counts as 0
}

TEST_F(AnimateTest, ScriptLoopsToItsFirstOpAfterTheLast)
{
	Script s({Op(AnimationExactFrame, 1), Op(AnimationWait, 1), Op(AnimationExactFrame, 2),
			  Op(AnimationWait, 1)});
	std::vector<int> frames;
	for (int i = 0; i < 4; ++i) {
		UnitShowAnimation(unit, s.First());
		frames.push_back(unit.Frame);
	}
	EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), frames);
}

TEST_F(AnimateTest, FrameAddsTheHeadingAndExactFrameDoesNot)
{
	type.NumDirections = 8;
	unit.Direction = 64;  // east: third frame of a row of five
	Script frame({Op(AnimationFrame, 5), Op(AnimationWait, 10)});
	UnitShowAnimation(unit, frame.First());
	EXPECT_EQ(7, unit.Frame);

	Script exact({Op(AnimationExactFrame, 5), Op(AnimationWait, 10)});
	UnitShowAnimation(unit, exact.First());
	EXPECT_EQ(5, unit.Frame);
}

TEST_F(AnimateTest, RandomFrameAlwaysDrawsOneNumber)
{
	Script same({Op(AnimationRandomFrame, 2, 2), Op(AnimationWait, 10)});
	const unsigned expected = SeedAfterDraws(1);
	UnitShowAnimation(unit, same.First());
	EXPECT_EQ(2, unit.Frame);
	EXPECT_EQ(expected, SyncRandSeed);

	// A reversed range gives its lowest frame instead of dividing by zero.
	Script reversed({Op(AnimationRandomFrame, 5, 4), Op(AnimationWait, 10)});
	const unsigned expected2 = SeedAfterDraws(1);
	UnitShowAnimation(unit, reversed.First());
	EXPECT_EQ(5, unit.Frame);
	EXPECT_EQ(expected2, SyncRandSeed);
}

TEST_F(AnimateTest, RandomFramePicksFromTheSynchronisedGenerator)
{
	Script s({Op(AnimationRandomFrame, 3, 9), Op(AnimationWait, 10)});
	const unsigned saved = SyncRandSeed;
	const int expected = 3 + SyncRand() % 7;
	SyncRandSeed = saved;
	UnitShowAnimation(unit, s.First());
	EXPECT_EQ(expected, unit.Frame);
}

TEST_F(AnimateTest, RandomWaitHoldsForTheDrawnCyclesUnscaled)
{
	Script s({Op(AnimationExactFrame, 1), Op(AnimationRandomWait, 2, 6), Op(AnimationExactFrame, 2),
			  Op(AnimationWait, 1000)});
	const unsigned saved = SyncRandSeed;
	const int wait = 2 + SyncRand() % 5;
	SyncRandSeed = saved;
	UnitShowAnimationScaled(unit, s.First(), 9);
	EXPECT_EQ(wait, CallsUntilFrame(s.First(), 2, 9));
}

TEST_F(AnimateTest, RandomWaitWithNegativeDrawDoesNotFreezeTheScript)
{
	Script s({Op(AnimationExactFrame, 1), Op(AnimationRandomWait, -3, -3), Op(AnimationExactFrame, 2),
			  Op(AnimationWait, 1000)});
	UnitShowAnimation(unit, s.First());
	EXPECT_EQ(2, unit.Frame);
}

TEST_F(AnimateTest, GotoToTheFirstLabelContinuesAfterIt)
{
	Script s({Op(AnimationLabel), Op(AnimationExactFrame, 1), Op(AnimationWait, 1),
			  Op(AnimationExactFrame, 2), Op(AnimationWait, 1), Op(AnimationGoto),
			  Op(AnimationExactFrame, 99), Op(AnimationWait, 1)});
	s.Jump(5, 0);
	std::vector<int> frames;
	for (int i = 0; i < 4; ++i) {
		UnitShowAnimation(unit, s.First());
		frames.push_back(unit.Frame);
	}
	EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), frames);
}

TEST_F(AnimateTest, RandomGotoJumpsByPercentAndDrawsOnce)
{
	for (int percent : {0, 100}) {
		Script s({Op(AnimationRandomGoto, percent), Op(AnimationExactFrame, 1), Op(AnimationWait, 5),
				  Op(AnimationLabel), Op(AnimationExactFrame, 2), Op(AnimationWait, 5)});
		s.Jump(0, 3);
		unit.Anim = {};  // the scripts of both rounds may share an address
		const unsigned expected = SeedAfterDraws(1);
		UnitShowAnimation(unit, s.First());
		EXPECT_EQ(percent ? 2 : 1, unit.Frame) << percent;
		EXPECT_EQ(expected, SyncRandSeed) << percent;
	}
}

TEST_F(AnimateTest, RandomGotoComparesTheDrawModuloAHundred)
{
	const unsigned saved = SyncRandSeed;
	const int draw = SyncRand() % 100;
	SyncRandSeed = saved;
	// Just above the draw jumps, at the draw it does not.
	for (int percent : {draw + 1, draw}) {
		SyncRandSeed = saved;
		Script s({Op(AnimationRandomGoto, percent), Op(AnimationExactFrame, 1), Op(AnimationWait, 5),
				  Op(AnimationLabel), Op(AnimationExactFrame, 2), Op(AnimationWait, 5)});
		s.Jump(0, 3);
		unit.Anim = {};
		UnitShowAnimation(unit, s.First());
		EXPECT_EQ(percent > draw ? 2 : 1, unit.Frame) << percent;
	}
}

TEST_F(AnimateTest, MoveReturnsThePixelsOfTheLastMoveOpOfTheCall)
{
	Script s({Op(AnimationMove, 2), Op(AnimationMove, 3), Op(AnimationWait, 2)});
	EXPECT_EQ(3, UnitShowAnimation(unit, s.First()));
	EXPECT_EQ(0, UnitShowAnimation(unit, s.First()));  // only the wait counts down
	EXPECT_EQ(3, UnitShowAnimation(unit, s.First()));
}

struct RotateCase
{
	int Directions;
	int Start;
	int Steps;
	int Heading;
};

class RotateTest : public AnimateTest, public ::testing::WithParamInterface<RotateCase>
{
};

TEST_P(RotateTest, TurnsBySectorsOfTheType)
{
	const RotateCase c = GetParam();
	type.NumDirections = c.Directions;
	unit.Direction = uint8_t(c.Start);
	Script s({Op(AnimationRotate, c.Steps), Op(AnimationWait, 10)});
	UnitShowAnimation(unit, s.First());
	EXPECT_EQ(c.Heading, unit.Direction);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateTest,
						 ::testing::Values(RotateCase{8, 0, 1, 32}, RotateCase{5, 0, 1, 51},
										   RotateCase{8, 0, -1, 224}, RotateCase{8, 240, 1, 16},
										   RotateCase{8, 0, 3, 96},
										   // A type without headings does not turn (no division by 0).
										   RotateCase{0, 10, 1, 10}));

TEST_F(AnimateTest, RandomRotateTurnsBackWhenBit256OfTheDrawIsSet)
{
	type.NumDirections = 8;
	const unsigned saved = SyncRandSeed;
	const bool back = (SyncRand() & 256) != 0;
	SyncRandSeed = saved;
	unit.Direction = 128;
	Script s({Op(AnimationRandomRotate, 1), Op(AnimationWait, 10)});
	UnitShowAnimation(unit, s.First());
	EXPECT_EQ(back ? 96 : 160, unit.Direction);
	EXPECT_EQ(SeedAfterDraws(0), SyncRandSeed);
}

TEST_F(AnimateTest, UnbreakableBeginAndEndMarkTheSection)
{
	Script s({Op(AnimationUnbreakable, 1), Op(AnimationWait, 2), Op(AnimationUnbreakable, 0),
			  Op(AnimationWait, 2)});
	std::vector<int> marks;
	for (int i = 0; i < 4; ++i) {
		UnitShowAnimation(unit, s.First());
		marks.push_back(unit.Anim.Unbreakable);
	}
	EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), marks);
}

TEST_F(AnimateTest, SwitchingScriptsDiscardsThePendingWait)
{
	Script a({Op(AnimationExactFrame, 1), Op(AnimationWait, 50)});
	Script b({Op(AnimationExactFrame, 2), Op(AnimationWait, 50)});
	UnitShowAnimation(unit, a.First());
	unit.Anim.Unbreakable = 1;
	UnitShowAnimation(unit, b.First());
	EXPECT_EQ(2, unit.Frame);
	EXPECT_EQ(b.First(), unit.Anim.CurrAnim);
	EXPECT_EQ(49, unit.Anim.Wait);
	EXPECT_EQ(1, unit.Anim.Unbreakable);  // a switch leaves the section mark alone
}

TEST_F(AnimateTest, ScriptWithoutWaitEndsTheCallInsteadOfHanging)
{
	Script s({Op(AnimationExactFrame, 1), Op(AnimationExactFrame, 2)});
	UnitShowAnimation(unit, s.First());
	// The call stopped after its op budget, an even number of ops: the last was frame 2.
	EXPECT_EQ(2, unit.Frame);
	EXPECT_EQ(s.First(), unit.Anim.Anim);
	UnitShowAnimation(unit, s.First());  // and the next call goes on from there
	EXPECT_EQ(2, unit.Frame);
	EXPECT_EQ(0, UnitShowAnimation(unit, nullptr));  // no script: nothing happens
}

TEST_F(AnimateTest, SoundOpsNeverDrawFromTheSynchronisedGenerator)
{
	ReplayRevealMap = 1;  // the sounds are audible, so the random pick is made
	CUnitAnimationOp sounds = Op(AnimationRandomSound);
	sounds.NumSounds = 3;
	sounds.Sounds.assign(3, nullptr);
	Script s({sounds, Op(AnimationSound), Op(AnimationWait, 5)});
	const unsigned before = SyncRandSeed;
	UnitShowAnimation(unit, s.First());
	EXPECT_EQ(before, SyncRandSeed);
}

TEST_F(AnimateTest, AttackOpOfASpellCastOrderSetsReCastFromTheCast)
{
	Script s({Op(AnimationAttack), Op(AnimationWait, 5)});
	unit.ReCast = 1;
	unit.Orders[0]->Action = UnitActionMove;
	UnitShowAnimation(unit, s.First());
	EXPECT_EQ(1u, unit.ReCast);  // other orders fire the weapon and leave ReCast alone

	unit.Orders[0]->Action = UnitActionSpellCast;
	unit.Anim = {};
	UnitShowAnimation(unit, s.First());
	EXPECT_EQ(0u, unit.ReCast);  // no spell is cast yet, so it may not be cast again
}

} // namespace
