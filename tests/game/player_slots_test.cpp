// Player slots: creation with names, teams and diplomacy, the limit check and its
// messages, and who gets a player's notifications.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player.h"
#include "network/network.h"
#include "unit/unittype.h"

namespace {

// Runs player slot code against global state: the fixture empties the slots, points
// PlayerMessageHandler at a function that appends to Messages, and undoes this afterwards.
// CreatePlayer fills Players in call order, so a test's slot numbers follow from the order of its
// calls. The limit cases reuse the fixture through a parameterised class that writes counts and
// limits straight into slot 0. No units are made; the counters alone decide the results.
struct Message {
	int x, y;
	std::string text;
};
std::vector<Message> Messages;

// The handler is a plain function pointer and cannot carry state, so the messages go to the
// file-level vector that SetUp clears.
void Capture(int x, int y, const std::string &text)
{
	Messages.push_back({x, y, text});
}

class PlayerSlotsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Slots left by an earlier test in the same process would shift the numbering, and the
		// tests count on the first CreatePlayer call filling slot 0.
		CleanPlayers();
		Messages.clear();
		// The program's own handler (the screen's notices) comes back after the test.
		shown = PlayerMessageHandler;
		PlayerMessageHandler = Capture;
		NumUnits = 0;
	}
	void TearDown() override
	{
		PlayerMessageHandler = shown;
		NumUnits = 0;
		CleanPlayers();
		// Clear() keeps limits and allowances on purpose, so they are zeroed by hand here;
		// otherwise one case's limits would still hold in the next test.
		for (CPlayer &p : Players) {
			p.UnitLimit = p.BuildingLimit = p.TotalUnitLimit = 0;
			std::fill(std::begin(p.Allow), std::end(p.Allow), 0);
		}
	}

	void (*shown)(int x, int y, const std::string &text) = nullptr;
};

TEST_F(PlayerSlotsTest, NamesTeamsAndTheLocalPlayer)
{
	const int types[] = {PlayerPerson, PlayerPerson, PlayerComputer, PlayerRescuePassive,
	                     PlayerRescueActive, PlayerNobody, PlayerNeutral};
	for (int type : types) {
		CreatePlayer(type);
	}
	EXPECT_EQ(&Players[0], ThisPlayer);
	// Row i describes the slot made from types[i]. Row 1 shows a type that changes on the way:
	// PlayerPerson goes in, PlayerComputer comes out with team 1 and the AI on. Of the two rescue
	// types only the active one gets the AI.
	struct { const char *name; int type, team, ai; } expected[] = {
		{"Person", PlayerPerson, 2, 0},
		{"Computer", PlayerComputer, 1, 1}, // a second person slot in a local game
		{"Computer", PlayerComputer, 1, 1},
		{"Computer", PlayerRescuePassive, 5, 0},
		{"Computer", PlayerRescueActive, 6, 1},
		{"Neutral", PlayerNobody, 0, 0},
		{"Neutral", PlayerNeutral, 0, 0},
	};
	for (int i = 0; i < 7; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(i, Players[i].Index);
		EXPECT_EQ(expected[i].name, Players[i].Name);
		EXPECT_EQ(expected[i].type, Players[i].Type);
		EXPECT_EQ(expected[i].team, Players[i].Team);
		EXPECT_EQ(expected[i].ai, Players[i].AiEnabled);
		// The AI name is set in every slot, also where AiEnabled is 0.
		EXPECT_EQ("ai-passive", Players[i].AiName);
	}
	EXPECT_EQ(7, NumPlayers);
}

TEST_F(PlayerSlotsTest, ANetworkGameMakesItsOwnSlotTheLocalPlayerAndKeepsThePersons)
{
	// Both values must be set before the first CreatePlayer call. They are reset before the checks
	// because the fixture does not restore them, and a later test would otherwise create its
	// players as for a network game.
	NetworkPlayerCount = 3;
	NetworkLocalPlayer = 2;
	for (int type : {PlayerPerson, PlayerComputer, PlayerPerson, PlayerPerson}) {
		CreatePlayer(type);
	}
	NetworkPlayerCount = 0;
	NetworkLocalPlayer = 0;
	// The local number counts all slots, the computer in slot 1 included, so 2 means Players[2].
	EXPECT_EQ(&Players[2], ThisPlayer);
	// The other persons are remote players, not computer players.
	EXPECT_EQ(PlayerPerson, Players[0].Type);
	EXPECT_EQ(PlayerPerson, Players[3].Type);
	EXPECT_EQ(0, Players[3].AiEnabled);
}

TEST_F(PlayerSlotsTest, DiplomacyBetweenSlotTypes)
{
	// 0 person, 1 computer, 2 computer, 3 rescue-passive, 4 rescue-active, 5 neutral
	const int types[] = {PlayerPerson, PlayerComputer, PlayerComputer, PlayerRescuePassive,
	                     PlayerRescueActive, PlayerNeutral};
	for (int type : types) {
		CreatePlayer(type);
	}
	// Bit n of a mask stands for player n. 0x06 is bits 1 and 2, so the person's enemies are both
	// computers; 0x11 is bits 0 and 4, the person and the active rescue player. Both tables are
	// symmetric: whenever i lists j, j lists i. No player lists itself.
	const unsigned enemy[] = {0x06, 0x11, 0x11, 0x00, 0x06, 0x00};
	const unsigned allied[] = {0x18, 0x04, 0x02, 0x01, 0x01, 0x00};
	for (int i = 0; i < 6; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(enemy[i], Players[i].Enemy);
		EXPECT_EQ(allied[i], Players[i].Allied);
	}
	EXPECT_TRUE(Players[0].IsEnemy(Players[1]));
	EXPECT_TRUE(Players[1].IsAllied(Players[2]));
	EXPECT_FALSE(Players[5].IsEnemy(Players[0]));
	EXPECT_TRUE(Players[1].IsTeamed(Players[2]));
	EXPECT_FALSE(Players[0].IsTeamed(Players[1]));

	// Sharing is one-way: slot 0 sets bit 1 and shares with player 1, but IsBothSharedVision needs
	// the matching bit in the other slot too.
	Players[0].SharedVision = 1u << 1;
	EXPECT_TRUE(Players[0].IsSharedVision(Players[1]));
	EXPECT_FALSE(Players[0].IsBothSharedVision(Players[1]));
	Players[1].SharedVision = 1u << 0;
	EXPECT_TRUE(Players[0].IsBothSharedVision(Players[1]));
}

TEST_F(PlayerSlotsTest, ATenthSlotIsIgnored)
{
	// One call more than there are slots; the last must leave NumPlayers at PlayerMax.
	for (int i = 0; i < PlayerMax + 1; ++i) {
		CreatePlayer(PlayerComputer);
	}
	EXPECT_EQ(PlayerMax, NumPlayers);
	CleanPlayers();
	EXPECT_EQ(0, NumPlayers);
	EXPECT_EQ(nullptr, ThisPlayer);
	EXPECT_EQ("", Players[3].Name);
}

TEST_F(PlayerSlotsTest, ClearKeepsLimitsAndAllowances)
{
	CreatePlayer(PlayerPerson);
	CPlayer &p = Players[0];
	p.UnitLimit = 7;
	p.Allow[3] = 4;
	p.UnitTypesCount[3] = 2;
	p.StoredResources[MagmaCost] = 90;
	p.Clear();
	EXPECT_EQ(7, p.UnitLimit);
	EXPECT_EQ(4, p.Allow[3]);
	EXPECT_EQ(0, p.UnitTypesCount[3]);
	EXPECT_EQ(0, p.StoredResources[MagmaCost]);
	EXPECT_EQ(0, p.Type);
}

struct LimitCase {
	const char *what;
	bool building;
	int numUnits;      // live units in the game
	// The total includes the buildings, so the units proper are total - buildings.
	int total, buildings;
	int unitLimit, buildingLimit, totalLimit;
	int count, allow;
	int code;
	const char *message; // "" for none
};

// Empty because the fixture supplies the setup and the interface supplies GetParam().
class CheckLimitsTest : public PlayerSlotsTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(CheckLimitsTest, CodeAndMessage)
{
	const LimitCase &c = GetParam();
	CreatePlayer(PlayerPerson);
	CPlayer &p = Players[0];
	CUnitType type;
	// The slot is the index into UnitTypesCount and Allow, so it must match the 5 used below.
	type.Slot = 5;
	type.Building = c.building;
	NumUnits = c.numUnits;
	p.TotalNumUnits = c.total;
	p.NumBuildings = c.buildings;
	p.UnitLimit = c.unitLimit;
	p.BuildingLimit = c.buildingLimit;
	p.TotalUnitLimit = c.totalLimit;
	p.UnitTypesCount[5] = c.count;
	p.Allow[5] = c.allow;

	EXPECT_EQ(c.code, p.CheckLimits(type));
	if (*c.message) {
		// Fatal on purpose: with no message captured, Messages[0] would read past the end of the
		// vector.
		ASSERT_EQ(1u, Messages.size());
		EXPECT_EQ(c.message, Messages[0].text);
		EXPECT_EQ(-1, Messages[0].x);
	} else {
		EXPECT_TRUE(Messages.empty());
	}
}

// A limit counts as reached when the count equals it. In "units", 6 in total less 1 building gives
// 5 against a limit of 5, hence -2; the same numbers pass for a building. "buildings before total"
// reaches both limits (4 of 4 and 10 of 10) and expects -1, which fixes the order of the checks.
INSTANTIATE_TEST_SUITE_P(Limits, CheckLimitsTest, ::testing::Values(
	LimitCase{"ok", false, 10, 3, 1, 10, 10, 10, 0, 5, 1, ""},
	LimitCase{"game full", false, 2048, 3, 1, 10, 10, 10, 0, 5, -5, "Cannot create more units."},
	LimitCase{"buildings", true, 10, 5, 4, 10, 4, 10, 0, 5, -1, "Building Limit Reached"},
	LimitCase{"buildings before total", true, 10, 10, 4, 10, 4, 10, 0, 5, -1, "Building Limit Reached"},
	LimitCase{"units", false, 10, 6, 1, 5, 10, 10, 0, 5, -2, "Unit Limit Reached"},
	LimitCase{"units ignore buildings", true, 10, 6, 1, 5, 10, 10, 0, 5, 1, ""},
	LimitCase{"total", false, 10, 8, 4, 10, 10, 8, 0, 5, -4, "Total Unit Limit Reached"},
	LimitCase{"type", false, 10, 3, 1, 10, 10, 10, 5, 5, -6, "Limit of 5 reached for this unit type"},
	LimitCase{"type forbidden", true, 10, 3, 1, 10, 10, 10, 0, 0, -6, "Limit of 0 reached for this unit type"}),
	[](const ::testing::TestParamInfo<LimitCase> &info) {
		// GoogleTest accepts only letters, digits and underscores in these names, and they must be
		// unique, so "game full" becomes "game_full".
		std::string name = info.param.what;
		for (char &ch : name) {
			if (ch == ' ') ch = '_';
		}
		return name;
	});

TEST_F(PlayerSlotsTest, NotificationsReachTheLocalPlayerAndItsTeamOnly)
{
	CreatePlayer(PlayerPerson);   // 0, team 2
	CreatePlayer(PlayerComputer); // 1, team 1
	CreatePlayer(PlayerComputer); // 2, team 1
	// Only the team is changed, which is enough for slot 2's notices to reach the local player.
	Players[2].Team = Players[0].Team;
	Players[2].SetName("Ally");

	Players[1].Notify(1, 3, 4, "attacked at %d", 3);
	EXPECT_TRUE(Messages.empty());

	Players[0].Notify(1, 3, 4, "attacked at %d", 3);
	Players[2].Notify(1, -1, -1, "%s", "hello");
	ASSERT_EQ(2u, Messages.size());
	EXPECT_EQ("attacked at 3", Messages[0].text);
	EXPECT_EQ(3, Messages[0].x);
	EXPECT_EQ(4, Messages[0].y);
	// A teammate's text gets the sender's name in front; the local player's own text does not.
	EXPECT_EQ("(Ally): hello", Messages[1].text);

	// At most 126 characters of text.
	Messages.clear();
	Players[0].Notify(1, -1, -1, "%s", std::string(300, 'x').c_str());
	ASSERT_EQ(1u, Messages.size());
	EXPECT_EQ(126u, Messages[0].text.size());

	// Without a local player nobody is told anything.
	Messages.clear();
	ThisPlayer = nullptr;
	Players[0].Notify(1, -1, -1, "x");
	EXPECT_TRUE(Messages.empty());
}

} // namespace
