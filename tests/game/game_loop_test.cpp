// The game loop on a small world: which cycle runs which once-per-second work, that
// triggers run once per advanced cycle, and that a paused game draws without advancing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/trigger.h"
#include "map/minimap.h"
#include "network/network.h"
#include "ui/interface.h"
#include "unit/cache_world_fixture.h"
#include "video/graphic_test_screen.h"
#include "video/video.h"

namespace {

// What the loop did, one entry per step, with the game cycle at the time.
struct LoopRecord
{
	std::string Step;
	uint32_t Cycle;
};

std::vector<LoopRecord> Record;
// The loop stops once this cycle has run.
uint32_t StopAtCycle = 0;
// Frames to draw before the game is paused and before it is resumed again (0 = never).
int PauseAtFrame = 0;
int ResumeAtFrame = 0;
int Frames = 0;

void Observe(const char *step)
{
	const std::string s = step;
	if (s.rfind("PlayersEachSecond", 0) == 0 || s == "RescueUnits" || s == "CMinimap::Update" ||
	    s == "GameCycle" || s == "TriggersEachCycle" || s == "UpdateDisplay") {
		Record.push_back({s, GameCycle});
	}
	if (s == "GameCycle" && GameCycle >= StopAtCycle) {
		GameRunning = false;
	}
	if (s == "UpdateDisplay") {
		++Frames;
		if (Frames == PauseAtFrame) {
			SetGamePaused(true);
		}
		if (Frames == ResumeAtFrame) {
			SetGamePaused(false);
		}
	}
}

class GameLoopTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		graphic_test::OpenScreen(320, 240, 32, false);
		UI.Minimap.W = 64;
		UI.Minimap.H = 64;
		UI.Minimap.Create();
		NumPlayers = 4;
		GameCycle = 0;
		NetworkInputReady = 1;
		Record.clear();
		Frames = 0;
		PauseAtFrame = ResumeAtFrame = 0;
		GameStepObserver = Observe;
	}
	void TearDown() override
	{
		GameStepObserver = nullptr;
		FastForwardCycle = 0;
		GamePaused = false;
		VideoSyncSpeed = 100;
		SetVideoSync();
		UI.Minimap.Destroy();
		// Later tests of the program expect no screen (colours in their packed form).
		ScreenSurface = nullptr;
		CacheWorldTest::TearDown();
	}
	std::vector<uint32_t> CyclesOf(const std::string &step) const
	{
		std::vector<uint32_t> cycles;
		for (const LoopRecord &r : Record) {
			if (r.Step == step) {
				cycles.push_back(r.Cycle);
			}
		}
		return cycles;
	}
};

TEST_F(GameLoopTest, TheOncePerSecondScheduleRunsEachPlayerOnItsOwnCycle)
{
	FastForwardCycle = 1000; // no frame waits
	StopAtCycle = 65;
	GameMainLoop();
	EXPECT_EQ(65u, GameCycle);
	EXPECT_FALSE(GameRunning);
	EXPECT_EQ((std::vector<uint32_t>{3, 33, 63}), CyclesOf("CMinimap::Update"));
	EXPECT_EQ((std::vector<uint32_t>{6, 36}), CyclesOf("RescueUnits"));
	// Four players: cycles 7 to 10 of each second, players 0 to 3; 11 to 29 nothing.
	for (int p = 0; p < 4; ++p) {
		EXPECT_EQ((std::vector<uint32_t>{uint32_t(7 + p), uint32_t(37 + p)}),
		          CyclesOf("PlayersEachSecond " + std::to_string(p))) << p;
	}
	EXPECT_TRUE(CyclesOf("PlayersEachSecond 4").empty());
	// Per cycle the work runs after the cycle advanced, and triggers once per cycle.
	std::vector<uint32_t> all(65);
	for (uint32_t i = 0; i < 65; ++i) {
		all[i] = i + 1;
	}
	EXPECT_EQ(all, CyclesOf("GameCycle"));
	EXPECT_EQ(all, CyclesOf("TriggersEachCycle"));
	// Fast-forwarding draws only at cycles up to 10 and at multiples of 64.
	for (uint32_t cycle : CyclesOf("UpdateDisplay")) {
		EXPECT_TRUE(cycle <= 10 || cycle % 64 == 0) << cycle;
	}
	EXPECT_FALSE(CyclesOf("UpdateDisplay").empty());
}

TEST_F(GameLoopTest, APausedGameDrawsButNeitherAdvancesNorRunsTriggers)
{
	SetGameSpeed(300); // short frames
	StopAtCycle = 8;
	PauseAtFrame = 3;
	ResumeAtFrame = 9;
	GameMainLoop();
	EXPECT_EQ(8u, GameCycle);
	EXPECT_FALSE(GamePaused);
	// Frames 4 to 9 are drawn while paused: between the third and the ninth frame the
	// cycle stays where it was and no trigger runs.
	uint32_t pausedAt = 0;
	int frame = 0;
	bool inPause = false;
	for (const LoopRecord &r : Record) {
		if (r.Step == "UpdateDisplay") {
			++frame;
			if (frame == 3) {
				pausedAt = r.Cycle;
				inPause = true;
			}
			if (frame == 9) {
				EXPECT_EQ(pausedAt, r.Cycle);
				inPause = false;
			}
		} else if (inPause) {
			ADD_FAILURE() << r.Step << " at cycle " << r.Cycle << " while paused";
		}
	}
	EXPECT_GE(frame, 9);
	EXPECT_EQ(CyclesOf("GameCycle"), CyclesOf("TriggersEachCycle"));
}

TEST_F(GameLoopTest, NoCycleAdvancesWhileWaitingForTheNetwork)
{
	FastForwardCycle = 1000;
	StopAtCycle = 3;
	// A remote host that has not been heard from: the game waits for it.
	NetworkHostCount = 1;
	NetworkInputReady = 0;
	PauseAtFrame = 0;
	// Once a few frames are drawn, the network input comes in.
	GameStepObserver = [](const char *step) {
		Observe(step);
		if (std::string(step) == "UpdateDisplay" && Frames == 4) {
			NetworkInputReady = 1;
		}
	};
	GameMainLoop();
	NetworkHostCount = 0;
	EXPECT_EQ(3u, GameCycle);
	// The first four frames were drawn at cycle 0 without any trigger run.
	const std::vector<uint32_t> frames = CyclesOf("UpdateDisplay");
	ASSERT_GE(frames.size(), 4u);
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(0u, frames[i]) << i;
	}
	EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), CyclesOf("TriggersEachCycle"));
}

} // namespace
