// Frame pacing under a clock the test drives: no real time passes.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "network/network.h"
#include "video/video.h"

namespace {

uint32_t FakeNow = 0;
std::vector<uint32_t> Sleeps;

uint32_t FakeTicks()
{
	return FakeNow;
}

void FakeDelay(uint32_t ms)
{
	Sleeps.push_back(ms);
	FakeNow += ms;
}

class FrameSync : public ::testing::Test
{
protected:
	void SetUp() override
	{
		static const TickSource fake = {FakeTicks, FakeDelay};
		SetTickSource(&fake);
		FakeNow = 0;
		Sleeps.clear();
		VideoSyncSpeed = 100;
		FrameTicks = FrameRemainder = FrameFraction = 0;
		NextFrameTicks = 0;
		SkipFrames = 0;
		SkipGameCycle = 0;
		FrameCounter = SlowFrameCounter = 0;
		SetCallbacks(nullptr);
	}
	void TearDown() override
	{
		SetTickSource(nullptr);
		SetCallbacks(nullptr);
	}
};

TEST_F(FrameSync, FrameLengthBySpeed)
{
	const struct {
		int speed;
		int frameTicks;
		int remainder;
		int skipFrames;
	} cases[] = {
		{100, 33, 3, 0},  // P 333
		{50, 33, 3, 1},   // P 666, two frames per cycle
		{25, 33, 3, 3},   // P 1333
		{10, 37, 0, 8},   // P 3333, F 370
		{200, 16, 6, 0},  // P 166
		{1, 39, 6, 83},   // P 33333, F 396
		{0, 39, 9, 5368709},
		{40000, 0, 0, 0}, // P 0: frames do not wait
	};
	for (const auto &c : cases) {
		VideoSyncSpeed = c.speed;
		SetVideoSync();
		EXPECT_EQ(FrameTicks, c.frameTicks) << "speed " << c.speed;
		EXPECT_EQ(FrameRemainder, c.remainder) << "speed " << c.speed;
		EXPECT_EQ(SkipFrames, c.skipFrames) << "speed " << c.speed;
	}
}

// Negative speeds run as the slowest speed; in particular -42 to -83 would otherwise divide
// by a frame count of zero.
TEST_F(FrameSync, NegativeSpeedsNeitherDivideByZeroNorRunBackwards)
{
	for (int speed : {-1, -42, -50, -83, -100, -33333, -2147483647}) {
		VideoSyncSpeed = speed;
		SetVideoSync();
		EXPECT_EQ(SkipFrames, 5368709) << speed;
		EXPECT_EQ(FrameTicks, 39) << speed;
		EXPECT_EQ(FrameRemainder, 9) << speed;
	}
}

TEST_F(FrameSync, ThirtyFramesAtFullSpeed)
{
	SetVideoSync();
	NextFrameTicks = 1000;
	FakeNow = 1000;
	for (int i = 0; i < 30; ++i) {
		WaitForNextFrame();
	}
	// The first wait finds the frame due now and moves on; the other 29 sleep to it.
	EXPECT_EQ(NextFrameTicks, 1998u);
	EXPECT_EQ(FrameFraction, 10);
	EXPECT_EQ(FrameCounter, 30u);
	EXPECT_EQ(SlowFrameCounter, 0u);
	for (int i = 0; i < 270; ++i) {
		WaitForNextFrame();
	}
	EXPECT_EQ(NextFrameTicks, 1000u + 9989u);
	// Each frame sleeps at most once, and never longer than a frame.
	EXPECT_EQ(Sleeps.size(), 299u);
	for (uint32_t s : Sleeps) {
		EXPECT_LE(s, 34u);
	}
}

TEST_F(FrameSync, GameCycleEveryNinthFrameAtSpeedTen)
{
	VideoSyncSpeed = 10;
	SetVideoSync();
	int cycles = 0;
	for (int i = 0; i < 90; ++i) {
		WaitForNextFrame();
		if (SkipGameCycle == 0) {
			++cycles;
		}
	}
	EXPECT_EQ(cycles, 10);
	EXPECT_EQ(FakeNow, 89u * 37u);
}

TEST_F(FrameSync, SpeedZeroReloadsTheLowByteOfSkipFrames)
{
	VideoSyncSpeed = 0;
	SetVideoSync();
	WaitForNextFrame();
	EXPECT_EQ(SkipGameCycle, 133);
	WaitForNextFrame();
	EXPECT_EQ(SkipGameCycle, 132);
	EXPECT_EQ(NextFrameTicks, 79u); // 39, one millisecond carried from the tenths, 39
}

// Before SetVideoSync the frame has no length: waits return at once instead of hanging.
TEST_F(FrameSync, NoWaitBeforeSetVideoSync)
{
	FakeNow = 500;
	for (int i = 0; i < 5; ++i) {
		WaitForNextFrame();
	}
	EXPECT_TRUE(Sleeps.empty());
	EXPECT_EQ(FrameCounter, 5u);
	EXPECT_EQ(NextFrameTicks, 500u);
	// The same at a speed so high that a frame is shorter than the clock's step.
	VideoSyncSpeed = 100000;
	SetVideoSync();
	WaitForNextFrame();
	EXPECT_TRUE(Sleeps.empty());
}

// After a long load the next frame is the first boundary after now; missed frames are not
// made up, and the late frame counts as slow.
TEST_F(FrameSync, LateWaitReturnsAtOnce)
{
	SetVideoSync();
	WaitForNextFrame();
	FakeNow += 10000;
	const uint32_t before = FakeNow;
	WaitForNextFrame();
	EXPECT_EQ(FakeNow, before);
	EXPECT_GT(NextFrameTicks, FakeNow);
	EXPECT_LE(NextFrameTicks, FakeNow + 34);
	EXPECT_EQ(SlowFrameCounter, 1u);
	WaitForNextFrame();
	EXPECT_EQ(SlowFrameCounter, 1u);
}

TEST_F(FrameSync, ClockWrapIsNotAHang)
{
	SetVideoSync();
	FakeNow = 0xFFFFFFF0u;
	NextFrameTicks = 0xFFFFFFF0u;
	WaitForNextFrame();
	WaitForNextFrame();
	EXPECT_LT(NextFrameTicks, 100u);
	EXPECT_EQ(Sleeps.size(), 1u);
}

int NetworkCalls = 0;
void CountNetwork()
{
	++NetworkCalls;
}

// An open socket with data is reported to the table's network slot; a closed one
// (NetworkSocket -1) is never tested.
TEST_F(FrameSync, ReadableSocketReachesTheNetworkSlot)
{
	int fds[2];
	ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, fds), 0);
	EventCallback table;
	table.NetworkEvent = CountNetwork;
	SetCallbacks(&table);
	SetVideoSync();
	NetworkCalls = 0;

	NetworkSocket = fds[0];
	WaitForNextFrame();
	EXPECT_EQ(NetworkCalls, 0);

	ASSERT_EQ(write(fds[1], "x", 1), 1);
	// The slot does not read the datagram, so the socket stays readable: the wait keeps
	// reporting it within the frame; the test stops that by reading it in the handler's place.
	table.NetworkEvent = [] {
		char c;
		EXPECT_EQ(read(NetworkSocket, &c, 1), 1);
		++NetworkCalls;
	};
	WaitForNextFrame();
	EXPECT_EQ(NetworkCalls, 1);

	NetworkSocket = -1;
	WaitForNextFrame();
	EXPECT_EQ(NetworkCalls, 1);
	close(fds[0]);
	close(fds[1]);
}

} // namespace
