// A game saved and loaded goes on exactly as the game that was never interrupted: the same
// synchronisation values after every later cycle and the same world at the end, whatever
// cycle it was saved at. The game is the demo's Ember Basin: its guards patrol, a worker
// walks, the skirmish squads fight with blows and ember bolts, units die and leave their
// slots, and the player's commands come in before and after the save.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/savegame_fixture.h"
#include "game/world_digest.h"
#include "network/commands.h"
#include "ui/messages.h"
#include "unit/unit.h"

namespace {

constexpr int LastCycle = 1100;

struct Sync
{
	int Hash;
	unsigned Seed;
	bool operator==(const Sync &o) const { return Hash == o.Hash && Seed == o.Seed; }
};

class ContinuationTest : public DemoGameTest, public ::testing::WithParamInterface<int>
{
protected:
	// The player's commands, given between cycles as the interface gives them.
	void Commands()
	{
		CUnit *worker = UnitOf("unit-cinderhand", 0);
		CUnit *guard = UnitOf("unit-ashguard", 0, 2);
		CUnit *lancer = UnitOf("unit-emberlancer", 0);
		CUnit *enemy = UnitOf("unit-ashguard", 1, 2);
		switch (GameCycle) {
			case 20:
				if (worker) {
					SendCommandMove(*worker, 15, 6, 1);
				}
				break;
			case 90:
				if (guard) {
					SendCommandAttack(*guard, 20, 20, nullptr, 1);
				}
				if (worker) {
					SendCommandMove(*worker, 4, 12, 0); // queued behind the first walk
				}
				break;
			case 333:
				if (lancer && enemy) {
					SendCommandAttack(*lancer, enemy->X, enemy->Y, enemy, 1);
				}
				break;
			case 610:
				if (worker) {
					SendCommandPatrol(*worker, 18, 10, 1);
				}
				break;
			case 800:
				if (guard) {
					SendCommandStandGround(*guard, 1);
				}
				break;
			default:
				break;
		}
	}

	// Plays from the current cycle to the last, noting the values after each cycle.
	std::vector<Sync> PlayOn()
	{
		std::vector<Sync> sync;
		while (GameCycle < uint32_t(LastCycle)) {
			Commands();
			RunGameCycle();
			sync.push_back({SyncHash, SyncRandSeed});
		}
		return sync;
	}
};

TEST_P(ContinuationTest, ALoadedGameGoesOnAsTheUninterruptedOne)
{
	const int saveAt = GetParam();
	StartDemo();
	while (GameCycle < uint32_t(saveAt)) {
		Commands();
		RunGameCycle();
	}
	const std::string atSave = world_digest::Digest();
	ASSERT_EQ(0, SaveGame("continued"));
	const std::string saved = SaveText("continued");
	const std::vector<Sync> uninterrupted = PlayOn();
	const std::string atEnd = world_digest::Digest();
	// The game got somewhere: units fought and died.
	EXPECT_LT(NumUnits + int(ReleasedUnits.size()), 30) << "nothing happened";
	EndGame();

	ASSERT_TRUE(Load("continued"));
	world_digest::ExpectSameDigest(atSave, world_digest::Digest(), "the loaded game");
	// Saved again at once (over the file it came from), the game gives the same file.
	ASSERT_EQ(0, SaveGame("continued"));
	world_digest::ExpectSameDigest(WithoutDate(saved), WithoutDate(SaveText("continued")), "the file saved again");

	const std::vector<Sync> continued = PlayOn();
	ASSERT_EQ(uninterrupted.size(), continued.size());
	for (size_t i = 0; i < continued.size(); ++i) {
		ASSERT_TRUE(uninterrupted[i] == continued[i])
			<< "cycle " << saveAt + int(i) + 1 << ": hash " << continued[i].Hash << " seed " << continued[i].Seed
			<< ", uninterrupted hash " << uninterrupted[i].Hash << " seed " << uninterrupted[i].Seed;
	}
	world_digest::ExpectSameDigest(atEnd, world_digest::Digest(), "the world at the last cycle");
}

// At the start, while the squads walk to each other, in the thick of the fight and once
// the dead have left their slots.
INSTANTIATE_TEST_SUITE_P(SavedAt, ContinuationTest, ::testing::Values(1, 95, 340, 612, 905));

bool MessageShown(const char *text)
{
	for (int i = 0; i < ScreenMessages.LineCount; ++i) {
		if (strstr(ScreenMessages.Lines[i], text)) {
			return true;
		}
	}
	return false;
}

using ReplayOfALoadedGame = ContinuationTest;

// The command log of the loaded game holds the history from before the save; played back
// from the map's start it is the same game, cycle for cycle.
TEST_F(ReplayOfALoadedGame, PlaysTheSameGameFromTheMapsStart)
{
	StartDemo();
	std::vector<Sync> uninterrupted;
	while (GameCycle < 340u) {
		Commands();
		RunGameCycle();
		uninterrupted.push_back({SyncHash, SyncRandSeed});
	}
	ASSERT_EQ(0, SaveGame("halfway"));
	const std::vector<Sync> rest = PlayOn();
	uninterrupted.insert(uninterrupted.end(), rest.begin(), rest.end());
	const std::string atEnd = world_digest::Digest();
	EndGame();

	ASSERT_TRUE(Load("halfway"));
	PlayOn();
	ASSERT_EQ(0, SaveReplay("halfway.log"));
	EndGame();

	ASSERT_EQ(0, PrepareReplay("~logs/halfway.log", false));
	CreateGame(CurrentMapPath, &Map);
	GameRunning = true;
	MultiPlayerReplayEachCycle();
	for (size_t i = 0; i < uninterrupted.size(); ++i) {
		RunGameCycle();
		ASSERT_TRUE(uninterrupted[i] == Sync({SyncHash, SyncRandSeed})) << "cycle " << i + 1;
	}
	EXPECT_FALSE(MessageShown("out of sync"));
	world_digest::ExpectSameDigest(atEnd, world_digest::Digest(), "the replayed world");
}

} // namespace
