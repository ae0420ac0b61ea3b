// Replay playback, driven cycle by cycle the way the game loop drives it: a scripted game
// is recorded, saved as a replay and played back headless with the same hash and seed
// after every cycle; an edited replay is reported out of sync; entries that name nothing
// are skipped.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "network/command_world.h"
#include "orders/actions.h"
#include "orders/commands.h"
#include "ui/messages.h"

namespace {

constexpr int Cycles = 90;

class ReplayPlaybackTest : public CommandWorldTest
{
protected:
	// A fresh world with the same units in the same slots.
	void NewWorld()
	{
		CleanUnits();
		InitUnits();
		// The units of the last world leave the map's flags; the cache loses them with
		// their records.
		for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
			Map.Fields[i].Flags &= ~(MapFieldGroundUnit | MapFieldAirUnit | MapFieldSeaUnit | MapFieldBuilding);
		}
		for (int i = 0; i < PlayerMax; ++i) {
			Players[i].Enemy = Players[i].Allied = Players[i].SharedVision = 0;
		}
		InitSyncRand();
		GameCycle = 0;
		SyncHash = 0;
		a = &Place("unit-worker", 2, 2);
		b = &Place("unit-worker", 4, 2);
		c = &Place("unit-worker", 20, 20, 1);
		tower = &Place("unit-tower", 10, 10);
	}

	// One game cycle in the order of the game loop.
	void Cycle()
	{
		SinglePlayerReplayEachCycle();
		++GameCycle;
		MultiPlayerReplayEachCycle();
		UnitActions();
	}

	using State = std::pair<int, unsigned>;

	// Plays the scripted game with logging on; the hash and seed after every cycle.
	std::vector<State> Record()
	{
		NewWorld();
		LogCommand(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0);  // as at game start
		std::map<int, std::function<void()>> script = {
			{3, [this] { SendCommandMove(*a, 25, 3, 1); SendCommandMove(*b, 4, 12, 1); }},
			{9, [this] { SendCommandAttackGround(*c, 18, 18, 1); }},
			{20, [this] { SendCommandPatrol(*b, 8, 8, 0); }},
			{31, [this] { SendCommandStop(*a); SendCommandDiplomacy(0, DiplomacyEnemy, 1); }},
			{40, [this] { SendCommandTrain(*tower, Type("unit-worker"), 1); }},
			{52, [this] { SendCommandMove(*c, 2, 20, 1); }},
			{70, [this] { SendCommandStandGround(*b, 1); }},
		};
		std::vector<State> states;
		for (int i = 0; i < Cycles; ++i) {
			auto it = script.find(int(GameCycle));
			if (it != script.end()) {
				it->second();
			}
			Cycle();
			states.push_back({SyncHash, SyncRandSeed});
		}
		EndReplayLog();  // as at game end
		return states;
	}

	// Plays a replay file back; the hash and seed after every cycle.
	std::vector<State> Play(const std::string &path, int cycles = Cycles)
	{
		NewWorld();
		EXPECT_EQ(0, LoadReplay(path));
		MultiPlayerReplayEachCycle();  // as at game start
		std::vector<State> states;
		for (int i = 0; i < cycles; ++i) {
			Cycle();
			states.push_back({SyncHash, SyncRandSeed});
		}
		return states;
	}

	bool MessageShown(const char *text) const
	{
		for (int i = 0; i < ScreenMessages.LineCount; ++i) {
			if (strstr(ScreenMessages.Lines[i], text)) {
				return true;
			}
		}
		return false;
	}

	std::string Replay() const { return UserDirectory + "logs/scripted.log"; }

	CUnit *a = nullptr;
	CUnit *b = nullptr;
	CUnit *c = nullptr;
	CUnit *tower = nullptr;
};

TEST_F(ReplayPlaybackTest, SavedReplayReproducesTheGameCycleByCycle)
{
	tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), "maps/demo.smp");
	const std::vector<State> recorded = Record();
	const int ax = a->X, ay = a->Y, cx = c->X;
	ASSERT_EQ(0, SaveReplay("scripted.log"));
	EXPECT_EQ(9u, LogLines().size());

	const std::vector<State> played = Play(Replay());
	ASSERT_EQ(recorded.size(), played.size());
	for (size_t i = 0; i < recorded.size(); ++i) {
		ASSERT_EQ(recorded[i], played[i]) << "after cycle " << i + 1;
	}
	EXPECT_EQ(ax, a->X);
	EXPECT_EQ(ay, a->Y);
	EXPECT_EQ(cx, c->X);
	EXPECT_TRUE(Players[0].IsEnemy(Players[1]));
	EXPECT_FALSE(MessageShown("out of sync"));
	// Every entry was played: the end is shown and the player may take over.
	EXPECT_TRUE(MessageShown("End of replay"));
	EXPECT_FALSE(GameObserve);
	// The replay itself wrote no log.
	EXPECT_FALSE(CommandLogFile);
}

TEST_F(ReplayPlaybackTest, EditedCommandIsReportedOutOfSync)
{
	tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), "maps/demo.smp");
	Record();
	std::string text = ReadFile(LogPath());
	// The ground attack of cycle 9 becomes a stop: instead of firing at the ground from
	// then on, that unit stands idle, and its idle animation draws random numbers.
	const std::string original = "Action = \"attack-ground\"";
	const size_t at = text.find(original);
	ASSERT_NE(std::string::npos, at);
	text.replace(at, original.size(), "Action = \"stop\"");
	WriteFile(Replay(), text);

	Play(Replay(), 35);
	EXPECT_TRUE(MessageShown("Replay got out of sync !"));
	EXPECT_TRUE(MessageShown("End of replay"));
	EXPECT_EQ(nullptr, ReplayCursor);
	EXPECT_EQ(-1, NextReplayCycle);
	EXPECT_FALSE(GameObserve);
	// Playback stopped at the first entry whose seed no longer matched: the diplomacy
	// change of cycle 31 never happened.
	EXPECT_FALSE(Players[0].IsEnemy(Players[1]));
}

TEST_F(ReplayPlaybackTest, EditedSeedStopsPlaybackBeforeThatEntry)
{
	tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), "maps/demo.smp");
	Record();
	std::vector<std::string> lines = LogLines();
	ASSERT_GE(lines.size(), 1u);
	std::string text = ReadFile(LogPath());
	const std::string first = lines[0];
	std::string edited = first;
	edited.replace(edited.find("SyncRandSeed = "), std::string::npos, "SyncRandSeed = 12345 } )");
	text.replace(text.find(first), first.size(), edited);
	WriteFile(Replay(), text);

	Play(Replay(), 10);
	EXPECT_TRUE(MessageShown("Replay got out of sync !"));
	EXPECT_EQ(UnitActionStill, a->CurrentAction());  // its move was never given
}

TEST_F(ReplayPlaybackTest, EntriesThatNameNothingAreSkipped)
{
	NewWorld();
	const std::string seed = Seed();
	const std::string header = "ReplayLog( { MapPath = \"maps/demo.smp\", Type = 1 } )\n";
	auto line = [&seed](const std::string &fields) {
		return "Log( { GameCycle = 0, " + fields + ", SyncRandSeed = " + seed + " } )\n";
	};
	WriteFile(Replay(), header + line("UnitNumber = 500, Action = \"move\", Flush = 1, PosX = 1, PosY = 1") +
	                        line("UnitNumber = " + std::to_string(a->Slot) + ", Action = \"explode\", Flush = 1") +
	                        line("UnitNumber = " + std::to_string(a->Slot) + ", Action = \"build\", Flush = 1, PosX = 1, PosY = 1, Value = [[unit-none]]") +
	                        line("UnitNumber = " + std::to_string(a->Slot) + ", Action = \"follow\", Flush = 1") +
	                        line("UnitNumber = " + std::to_string(a->Slot) + ", Action = \"follow\", Flush = 1, DestUnitNumber = 600") +
	                        line("UnitNumber = " + std::to_string(tower->Slot) + ", Action = \"train\", Flush = 1") +
	                        line("Action = \"move\", Flush = 1, PosX = 1, PosY = 1") +
	                        line("Action = \"diplomacy\", Flush = 0, PosX = 40, PosY = -3, Value = [[enemy]]") +
	                        line("Action = \"quit\", Flush = 0, PosX = 99") +
	                        line("Action = \"input\", Flush = 1, Value = [[-ActionVictory()]]") +
	                        line("UnitNumber = " + std::to_string(a->Slot) + ", Action = \"spell-cast\", Flush = 1, PosX = 1, PosY = 1, Num = 90"));
	ASSERT_EQ(0, LoadReplay(Replay()));
	const size_t orders = a->Orders.size();
	const size_t towerOrders = tower->Orders.size();
	SinglePlayerReplayEachCycle();
	EXPECT_EQ(orders, a->Orders.size());
	EXPECT_EQ(UnitActionStill, a->CurrentAction());
	EXPECT_EQ(towerOrders, tower->Orders.size());
	EXPECT_FALSE(MessageShown("out of sync"));
	EXPECT_TRUE(MessageShown("End of replay"));
}

TEST_F(ReplayPlaybackTest, MultiPlayerEntriesPlayAfterTheCycleAdvanced)
{
	NewWorld();
	GameCycle = 5;
	const std::string path = UserDirectory + "logs/multi.log";
	WriteFile(path, "ReplayLog( { MapPath = \"maps/demo.smp\", Type = 2, LocalPlayer = 0 } )\n"
	                "Log( { GameCycle = 6, UnitNumber = " + std::to_string(a->Slot) +
	                    ", Action = \"move\", Flush = 1, PosX = 9, PosY = 9, SyncRandSeed = " + Seed() + " } )\n");
	ASSERT_EQ(0, LoadReplay(path));
	MultiPlayerReplayEachCycle();
	SinglePlayerReplayEachCycle();
	++GameCycle;
	EXPECT_EQ(UnitActionStill, a->CurrentAction());  // not yet: the single-player hook ignores it
	MultiPlayerReplayEachCycle();
	EXPECT_EQ(UnitActionMove, a->Orders.back()->Action);
}

} // namespace
