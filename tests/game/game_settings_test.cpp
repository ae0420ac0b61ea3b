// The game module's arithmetic and checks that need no running game: the speed, the map
// format, the settings reset and the diplomacy presets of each game type.

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/player.h"
#include "map/map.h"
#include "video/video.h"

namespace {

class GameSpeedTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		savedSpeed = VideoSyncSpeed;
		VideoSyncSpeed = 100;
		GameCycle = 0;
		FastForwardCycle = 0;
	}
	void TearDown() override
	{
		VideoSyncSpeed = savedSpeed;
		SetVideoSync();
		GameCycle = 0;
		FastForwardCycle = 0;
	}
	int savedSpeed = 100;
};

TEST_F(GameSpeedTest, CyclesPerSecondConvertToPercentAndBackWithIntegerDivision)
{
	struct Case { int speed; int percent; int readBack; };
	const Case cases[] = {
		{30, 100, 30}, {60, 200, 60}, {31, 103, 30}, {1, 3, 0}, {15, 50, 15}, {100, 333, 99},
		// Large speeds do not overflow the percent.
		{2000000000, 2147483647, 644245094},
	};
	for (const Case &c : cases) {
		SetGameSpeed(c.speed);
		EXPECT_EQ(c.percent, VideoSyncSpeed) << c.speed;
		EXPECT_EQ(c.readBack, GetGameSpeed()) << c.speed;
	}
}

TEST_F(GameSpeedTest, SpeedsBelowOneAreRefused)
{
	// A zero speed would give the frame timing no frame and the scrolling a division by zero.
	for (int speed : {0, -1, -30}) {
		SetGameSpeed(speed);
		EXPECT_EQ(100, VideoSyncSpeed) << speed;
	}
}

TEST_F(GameSpeedTest, IgnoredWhileTheGameFastForwards)
{
	FastForwardCycle = 500;
	GameCycle = 200;
	SetGameSpeed(60);
	EXPECT_EQ(100, VideoSyncSpeed);
	GameCycle = 500; // still up to the fast-forward cycle
	SetGameSpeed(60);
	EXPECT_EQ(100, VideoSyncSpeed);
	GameCycle = 501; // past it
	SetGameSpeed(60);
	EXPECT_EQ(200, VideoSyncSpeed);
	GameCycle = 0; // before the first cycle the speed may always be set
	SetGameSpeed(90);
	EXPECT_EQ(300, VideoSyncSpeed);
	// The frame timing follows: at 300 % a frame lasts about 11 ms.
	EXPECT_EQ(11, FrameTicks);
}

TEST(GameMapFormat, OnlySmpAndSmpGzAreRecognized)
{
	struct Case { const char *name; bool ok; };
	const Case cases[] = {
		{"maps/ember-basin.smp", true}, {"maps/ember-basin.smp.gz", true}, {"a.b/c.smp", true},
		{"maps/ember-basin.SMP", false}, {"maps/ember-basin.Smp.gz", false},
		{"maps/ember-basin.gz", false}, {"maps/ember-basin", false}, {".gz", false},
		{"maps/ember-basin.sms", false}, {"maps/ember-basin.smp.bak", false}, {"", false},
		{"maps/x.tar.gz", false},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.ok, IsRecognizedMapFormat(c.name)) << c.name;
	}
}

using GameMapFormatDeathTest = ::testing::Test;

TEST_F(GameMapFormatDeathTest, CreateGameEndsTheProgramOnAnotherFormat)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	for (const char *name : {"maps/old.pud", "maps/old.gz", "maps/noextension"}) {
		EXPECT_EXIT(CreateGame(name, &Map), ::testing::ExitedWithCode(255),
		            "^Unrecognized map format\n$") << name;
	}
}

TEST(GameSettingsReset, InitSettingsResetsAllButFogAndReveal)
{
	GameSettings.NetGameType = 2;
	GameSettings.Presets[3].Team = 4;
	GameSettings.Presets[8].Type = PlayerComputer;
	GameSettings.Resources = 2;
	GameSettings.NumUnits = 3;
	GameSettings.Opponents = 1;
	GameSettings.Difficulty = 5;
	GameSettings.GameType = SettingsGameTypeFreeForAll;
	GameSettings.MapRichness = 7;
	GameSettings.NoFogOfWar = true;
	GameSettings.RevealMap = 1;
	InitSettings();
	EXPECT_EQ(1, GameSettings.NetGameType);
	for (const SettingsPresets &p : GameSettings.Presets) {
		EXPECT_EQ(-1, p.Team);
		EXPECT_EQ(-1, p.Type);
	}
	EXPECT_EQ(-1, GameSettings.Resources);
	EXPECT_EQ(-1, GameSettings.NumUnits);
	EXPECT_EQ(-1, GameSettings.Opponents);
	EXPECT_EQ(-1, GameSettings.Difficulty);
	EXPECT_EQ(SettingsGameTypeMapDefault, GameSettings.GameType);
	EXPECT_EQ(-1, GameSettings.MapRichness);
	EXPECT_TRUE(GameSettings.NoFogOfWar);
	EXPECT_EQ(1, GameSettings.RevealMap);
	GameSettings.NoFogOfWar = false;
	GameSettings.RevealMap = 0;
}

// Four players on a 64 x 64 map: 0 person top-left, 1 computer bottom-right, 2 person
// bottom-left, 3 computer starting exactly on the middle row and column.
class GameTypePresetsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CleanPlayers();
		Map.Info.MapWidth = 64;
		Map.Info.MapHeight = 64;
		const int types[4] = {PlayerPerson, PlayerComputer, PlayerPerson, PlayerComputer};
		const int starts[4][2] = {{5, 5}, {50, 50}, {5, 50}, {32, 32}};
		for (int i = 0; i < PlayerMax; ++i) {
			Players[i].Index = i;
			Players[i].Type = i < 4 ? types[i] : PlayerNobody;
			Players[i].Enemy = 0;
			Players[i].Allied = 0;
			Players[i].SharedVision = 0;
			Players[i].Team = 7;
			if (i < 4) {
				Players[i].SetStartView(starts[i][0], starts[i][1]);
			}
		}
		Players[PlayerNumNeutral].Type = PlayerNeutral;
	}
	void TearDown() override
	{
		CleanPlayers();
		Map.Info.MapWidth = 0;
		Map.Info.MapHeight = 0;
	}
	static bool Enemy(int i, int j) { return (Players[i].Enemy >> j) & 1; }
	static bool Allied(int i, int j) { return (Players[i].Allied >> j) & 1; }
	static bool Sees(int i, int j) { return (Players[i].SharedVision >> j) & 1; }
};

TEST_F(GameTypePresetsTest, MapDefaultMeleeAndUnknownTypesChangeNothing)
{
	for (int type : {int(SettingsGameTypeMapDefault), int(SettingsGameTypeMelee), 6, 99}) {
		ApplyGameTypePresets(type);
		for (int i = 0; i < PlayerMax; ++i) {
			EXPECT_EQ(0u, Players[i].Enemy) << type;
			EXPECT_EQ(0u, Players[i].Allied) << type;
			EXPECT_EQ(7, Players[i].Team) << type;
		}
	}
}

TEST_F(GameTypePresetsTest, FreeForAllMakesSlotsZeroToSevenEnemiesOfEachOther)
{
	ApplyGameTypePresets(SettingsGameTypeFreeForAll);
	for (int i = 0; i < 8; ++i) {
		for (int j = 0; j < 8; ++j) {
			EXPECT_EQ(i != j, Enemy(i, j)) << i << " " << j;
		}
		EXPECT_FALSE(Enemy(i, PlayerNumNeutral)) << i;
	}
	EXPECT_EQ(0u, Players[PlayerNumNeutral].Enemy);
}

TEST_F(GameTypePresetsTest, TopVsBottomPutsTheMiddleRowOnTheTopSide)
{
	ApplyGameTypePresets(SettingsGameTypeTopVsBottom);
	// Top: 0 (y 5) and 3 (y 32 = height / 2); bottom: 1 and 2 (y 50).
	EXPECT_TRUE(Allied(0, 3));
	EXPECT_TRUE(Sees(0, 3));
	EXPECT_TRUE(Allied(1, 2));
	EXPECT_TRUE(Sees(2, 1));
	EXPECT_TRUE(Enemy(0, 1));
	EXPECT_TRUE(Enemy(3, 2));
	EXPECT_FALSE(Allied(0, 0));
	EXPECT_FALSE(Enemy(0, 0));
	EXPECT_FALSE(Sees(0, 0));
}

TEST_F(GameTypePresetsTest, LeftVsRightUsesTheStartColumn)
{
	ApplyGameTypePresets(SettingsGameTypeLeftVsRight);
	// Left: 0 and 2 (x 5) and 3 (x 32); right: 1 (x 50).
	EXPECT_TRUE(Allied(0, 2));
	EXPECT_TRUE(Allied(2, 3));
	EXPECT_TRUE(Enemy(1, 0));
	EXPECT_TRUE(Enemy(3, 1));
	EXPECT_FALSE(Sees(1, 0));
}

TEST_F(GameTypePresetsTest, ManVsMachineAlliesPeopleAndComputersAmongThemselves)
{
	ApplyGameTypePresets(SettingsGameTypeManVsMachine);
	EXPECT_TRUE(Allied(0, 2));
	EXPECT_TRUE(Sees(0, 2));
	EXPECT_TRUE(Allied(1, 3));
	EXPECT_TRUE(Enemy(0, 1));
	EXPECT_TRUE(Enemy(1, 2));
	// Every other slot (nobody) is an enemy of a person or a computer.
	EXPECT_TRUE(Enemy(0, 5));
	EXPECT_TRUE(Enemy(3, 7));
	// Empty slots themselves get no diplomacy, and the teams stay.
	EXPECT_EQ(0u, Players[5].Enemy);
	EXPECT_EQ(7, Players[0].Team);
}

TEST_F(GameTypePresetsTest, ManTeamVsMachineAlsoSetsTheTeams)
{
	ApplyGameTypePresets(SettingsGameTypeManTeamVsMachine);
	EXPECT_TRUE(Allied(0, 2));
	EXPECT_TRUE(Enemy(2, 3));
	EXPECT_EQ(2, Players[0].Team);
	EXPECT_EQ(1, Players[1].Team);
	EXPECT_EQ(2, Players[2].Team);
	EXPECT_EQ(1, Players[3].Team);
	EXPECT_EQ(7, Players[4].Team);
}

} // namespace
