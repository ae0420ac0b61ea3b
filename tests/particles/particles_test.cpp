// Particles on a driven clock: animations, debris chunks and their smoke, the manager's
// queue and clean-up, and the particle classes as scripts use them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "particles/particles.h"
#include "support/lua_test.h"
#include "video/graphic.h"

namespace {

// Drives particles by hand on a millisecond clock that stands still until a test moves it. The
// fixture puts FakeClock in place of the particle clock, and Run() advances FakeNow and calls the
// manager's update(), which passes the elapsed time on to the particles. What add() receives
// belongs to the manager and waits in Queued() until an update moves it to Particles(), so a raw
// pointer kept by a test is good only until its particle finishes.
unsigned FakeNow = 0;
unsigned FakeClock()
{
	return FakeNow;
}

// Counts the particles alive, so that a test sees each one deleted exactly once.
int Alive = 0;
class CountedParticle : public CParticle
{
public:
	explicit CountedParticle(int life) : CParticle(CPosition(0, 0)), Life(life) { ++Alive; }
	~CountedParticle() override { --Alive; }
	void draw() override {}
	void update(int ticks) override
	{
		Seen += ticks;
		++Updates;
		if (Seen >= Life) {
			Destroyed = true;
		}
	}
	// Only Life is handed on: the copy starts with Seen at 0 and raises Alive through the
	// constructor.
	CParticle *clone() override { return new CountedParticle(Life); }
	int Life;
	int Seen = 0;
	int Updates = 0;
};

} // namespace

class ParticleTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		ParticleClock = FakeClock;
		// Must be set before init(), from which the first update measures its elapsed time.
		FakeNow = 5000;  // the program has run a while before the game starts
		SeedParticleRandom(7);
		// The manager is global, so particles left by an earlier test would otherwise take part in
		// this one.
		ParticleManager.clear();
		CParticleManager::init();
		graphic.reset(new CGraphic);
		graphic->NumFrames = 4;
		graphic->Width = 8;
		graphic->Height = 8;
	}

	void TearDown() override
	{
		CParticleManager::exit();
		graphic.reset();
		LuaTest::TearDown();
	}

	// Advances the clock by ms in frames of step ms, updating the global manager each time.
	static void Run(int ms, int step)
	{
		// A part frame counts as a whole one: Run(1000, 16) makes 63 updates and moves the clock
		// by 1008 ms.
		for (int t = 0; t < ms; t += step) {
			FakeNow += step;
			ParticleManager.update();
		}
	}

	std::unique_ptr<CGraphic> graphic;
};

TEST_F(ParticleTest, AnAnimationFrameAdvancesOnlyOnceMoreThanItsTimeHasGathered)
{
	GraphicAnimation a(graphic.get(), 100);
	// Each frame uses up 100 ms while more than 100 are gathered: 400, 300 and 200 advance it, and
	// the last 100 stay until one more ms makes 101.
	a.update(400);
	EXPECT_EQ(3, a.Frame);
	EXPECT_FALSE(a.isFinished()) << "400 ms is not more than four frames of 100 ms";
	a.update(1);
	EXPECT_TRUE(a.isFinished());

	std::unique_ptr<Animation> copy(a.clone());
	EXPECT_FALSE(copy->isFinished()) << "a clone starts from its first frame";

	// A frame time of 0 or less still ends.
	GraphicAnimation zero(graphic.get(), 0);
	// The 10 ms gathered stay above a limit of 0 however many frames pass, so all four go by in
	// this one update.
	zero.update(10);
	EXPECT_TRUE(zero.isFinished());
	GraphicAnimation negative(graphic.get(), -5);
	negative.update(10);
	EXPECT_TRUE(negative.isFinished());
}

TEST_F(ParticleTest, TheFirstUpdateCountsFromTheGameStartNotFromTheProgramStart)
{
	ParticleManager.add(new CountedParticle(1000));
	FakeNow += 16;
	ParticleManager.update();
	ASSERT_EQ(1u, ParticleManager.Particles().size());
	EXPECT_EQ(16, static_cast<CountedParticle *>(ParticleManager.Particles()[0])->Seen);
}

TEST_F(ParticleTest, ParticlesAddedDuringAnUpdateJoinAtTheNextAndClearDeletesQueuedOnesToo)
{
	ParticleManager.add(new CountedParticle(50));
	Run(20, 20);
	CountedParticle *first = static_cast<CountedParticle *>(ParticleManager.Particles()[0]);
	ParticleManager.add(new CountedParticle(50));
	EXPECT_EQ(1u, ParticleManager.Particles().size());
	EXPECT_EQ(1u, ParticleManager.Queued().size());
	Run(20, 20);
	EXPECT_EQ(2u, ParticleManager.Particles().size());
	EXPECT_EQ(2, first->Updates);
	// The first particle now has 60 ms of its 50 and is deleted, so its pointer must not be read
	// below; the second has 40 and stays.
	Run(20, 20);
	EXPECT_EQ(1u, ParticleManager.Particles().size()) << "the first one finished at 60 ms";
	EXPECT_EQ(1, Alive);

	ParticleManager.add(new CountedParticle(50));
	ParticleManager.add(new CountedParticle(50));
	EXPECT_EQ(3, Alive);
	ParticleManager.clear();
	EXPECT_EQ(0, Alive);
}

TEST_F(ParticleTest, AChunkFliesItsBallisticTimeAndPuffsSmokeAlongTheWay)
{
	GraphicAnimation smoke(graphic.get(), 1000);
	for (int i = 0; i < 20; ++i) {
		CChunkParticle *chunk = new CChunkParticle(CPosition(100, 100), &smoke);
		// Time of flight of a throw in ms, 2 * sin(angle) * speed / gravity, with 384 as gravity:
		// a speed of 192 and a sine near 1 give about 1000.
		const float expected = 2 * std::sin(chunk->Elevation) * chunk->Speed / 384.f * 1000;
		ASSERT_NEAR(expected, chunk->FlightTime, 1.f);
		// The factors 0.0174 and 0.0175 lie on either side of pi / 180, which leaves room for
		// rounding at both ends of 77 to 89 degrees.
		ASSERT_GE(chunk->Elevation, 77 * 0.0174f);
		ASSERT_LE(chunk->Elevation, 89 * 0.0175f);
		ASSERT_LT(chunk->Speed, 400);
		ParticleManager.add(chunk);
	}
	// Follow one chunk frame by frame: it is gone once its flight time has passed, and it
	// leaves a puff every 150 to 199 ms.
	ParticleManager.clear();
	CChunkParticle *chunk = new CChunkParticle(CPosition(100, 100), &smoke);
	// A flight of at least 1000 ms leaves time for several puffs. Rejected chunks were never added
	// to the manager, so the test deletes them itself.
	while (chunk->FlightTime < 1000) {
		delete chunk;
		chunk = new CChunkParticle(CPosition(100, 100), &smoke);
	}
	// Copied now because the chunk no longer exists when the checks after the loop need it.
	const int flight = chunk->FlightTime;
	ParticleManager.add(chunk);
	int puffs = 0;
	int lastPuff = chunk->NextPuffAt;
	int elapsed = 0;
	bool airborne = false;
	for (; elapsed < flight + 100; elapsed += 10) {
		FakeNow += 10;
		ParticleManager.update();
		// The chunk is looked up by address before its fields are read, since the update may just
		// have deleted it.
		bool found = false;
		for (CParticle *p : ParticleManager.Particles()) {
			found = found || p == chunk;
		}
		if (!found) {
			break;
		}
		airborne = airborne || chunk->Altitude > 10;
		if (chunk->NextPuffAt != lastPuff) {
			const int gap = chunk->NextPuffAt - lastPuff;
			// The first gap runs from the value set before any update, not from an earlier puff,
			// so it is not checked.
			if (puffs > 0) {
				EXPECT_GE(gap, 150);
				EXPECT_LE(gap, 199);
			}
			lastPuff = chunk->NextPuffAt;
			++puffs;
		}
	}
	EXPECT_TRUE(airborne);
	// On leaving by break, elapsed lacks the last frame: a chunk gone at 1200 ms leaves it at
	// 1190.
	EXPECT_GE(elapsed + 10, flight);
	EXPECT_LE(elapsed, flight + 10);
	EXPECT_GE(puffs, flight / 200);
	EXPECT_GE(ParticleManager.Queued().size() + ParticleManager.Particles().size(), 1u) << "its smoke lingers";
}

TEST_F(ParticleTest, AChunkWithoutSpeedEndsAtItsFirstUpdate)
{
	// Draw seeds until a chunk gets no speed at all.
	GraphicAnimation smoke(graphic.get(), 100);
	for (unsigned seed = 1;; ++seed) {
		SeedParticleRandom(seed);
		CChunkParticle probe(CPosition(0, 0), &smoke);
		if (probe.Speed == 0) {
			// Seeding again replays the probe's draws, so the next chunk built also has speed 0;
			// nothing may draw a number in between.
			SeedParticleRandom(seed);
			break;
		}
		ASSERT_LT(seed, 100000u);
	}
	CChunkParticle *chunk = new CChunkParticle(CPosition(0, 0), &smoke);
	EXPECT_EQ(0, chunk->FlightTime);
	ParticleManager.add(chunk);
	Run(1, 1);
	for (CParticle *p : ParticleManager.Particles()) {
		EXPECT_NE(p, chunk);
	}
}

TEST_F(ParticleTest, SmokeRisesSteadilyInShortFrames)
{
	GraphicAnimation puff(graphic.get(), 500);
	ParticleManager.add(new CSmokeParticle(CPosition(50, 200), &puff));
	Run(1000, 16);
	ASSERT_EQ(1u, ParticleManager.Particles().size());
	// Rising makes y smaller. At about 22 a second a 16 ms frame adds only 0.35, which would be
	// lost if each step were cut to a whole number.
	EXPECT_NEAR(200 - 22, ParticleManager.Particles()[0]->Position.y, 1.0f);
	EXPECT_FLOAT_EQ(50, ParticleManager.Particles()[0]->Position.x);
	Run(1100, 16);
	EXPECT_TRUE(ParticleManager.Particles().empty()) << "four frames of 500 ms played";
}

TEST_F(ParticleTest, AStaticParticlePlaysItsOwnCopyOfTheAnimation)
{
	GraphicAnimation a(graphic.get(), 10);
	ParticleManager.add(new StaticParticle(CPosition(3, 4), &a));
	Run(30, 10);
	EXPECT_EQ(0, a.Frame) << "the caller's animation is not played";
	EXPECT_EQ(1u, ParticleManager.Particles().size());
	// At 30 ms the copy is in frame 2, as 10 ms alone do not advance it; it ends at 50.
	Run(20, 10);
	EXPECT_TRUE(ParticleManager.Particles().empty());
}

TEST_F(ParticleTest, ScriptsMakeParticlesWhoseAnimationsAndThemselvesAreFreedOnce)
{
	Eval("g = CGraphic:New('nothing.png', 8, 8)\n"
	     "p = CPosition(1.9, -1.9)\n"
	     "px, py = p.x, p.y\n"
	     "p.x = 2.5\n"
	     "a = GraphicAnimation(g, 20.7)\n"
	     "ParticleManager:add(StaticParticle(p, a))\n"
	     "ParticleManager:add(CChunkParticle(CPosition(10, 10), a))\n"
	     "ParticleManager:add(StaticParticle:new(p, a))\n");
	EXPECT_EQ("1", Eval("return px"));
	// The constructor cuts its arguments towards zero, giving -1 and not -2, while assigning p.x
	// keeps the fraction.
	EXPECT_EQ("-1", Eval("return py"));
	EXPECT_EQ("2.5", Eval("return p.x"));
	ASSERT_EQ(3u, ParticleManager.Queued().size());
	EXPECT_FLOAT_EQ(2.5f, ParticleManager.Queued()[0]->Position.x) << "the position is copied";
	// The collector may run any time now: the manager alone owns what it was given.
	Eval("a = nil p = nil collectgarbage('collect')");
	// The static particles finish and are deleted within this run, so a collector that still owned
	// them would free them a second time.
	Run(100, 10);
	Eval("collectgarbage('collect')");
	ParticleManager.clear();
	// The graphic goes last, after the particles whose animations draw from it.
	Eval("collectgarbage('collect') CGraphic:Free(g)");
}

TEST_F(ParticleTest, AssigningTheManagerCopiesItsParticlesWithoutSharingThem)
{
	Eval("g = CGraphic:New('x.png', 8, 8)\n"
	     "other = CParticleManager()\n"
	     "other:add(StaticParticle:new(CPosition(5, 5), GraphicAnimation(g, 1000)))\n"
	     "ParticleManager = other\n"
	     "other = nil collectgarbage('collect')");
	EXPECT_EQ(1u, ParticleManager.Queued().size());
	Run(20, 10);
	EXPECT_EQ(1u, ParticleManager.Particles().size());
	ParticleManager.clear();
	Eval("CGraphic:Free(g)");
}
