// A game saved and loaded goes on exactly as the game that was never interrupted: the same
// synchronisation values after every later cycle and the same world at the end, whatever
// cycle it was saved at. The game is the demo's Ember Basin: its guards patrol, a worker
// walks, the skirmish squads fight with blows and ember bolts, units die and leave their
// slots; the player's commands come in before and after the save: the hall trains workers,
// workers harvest the vent and raise a sun vane, a wain carries passengers and sets them
// down, a seer mends and calls up a fighter for a while; the computer player trains, builds
// and sends a squad.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/savegame_fixture.h"
#include "game/world_digest.h"
#include "game/spells.h"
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

// The wain and the seer of the test (the demo has neither a transporter nor spells).
const char ExtraContent[] = R"(
DefineSpell("spell-ember-mend", "showname", "Ember mend", "manacost", 10, "range", 6, "target", "unit",
	"action", {{"adjust-vitals", "hit-points", 6}},
	"autocast", {"range", 6, "condition", {"alliance", "only", "HitPoints", {MaxValuePercent = 90}}})
DefineSpell("spell-ember-call", "showname", "Ember call", "manacost", 40, "range", 6, "target", "position",
	"action", {{"summon", "unit-type", "unit-ashguard", "time-to-live", 240}})
DefineUnitType("unit-ember-wain", {Name = "Ember Wain",
	Image = {"file", "graphics/units/cinderhand.png", "size", {48, 48}},
	Animations = "animations-cinderhand", Icon = "icon-cinderhand",
	HitPoints = 120, SightRange = 4, TileSize = {1, 1}, BoxSize = {30, 30}, Type = "land",
	CanTransport = true, MaxOnBoard = 3, SelectableByRectangle = true})
DefineUnitType("unit-ember-seer", {Name = "Ember Seer",
	Image = {"file", "graphics/units/emberlancer.png", "size", {48, 48}},
	Animations = "animations-emberlancer", Icon = "icon-emberlancer",
	HitPoints = 45, MaxMana = 100, SightRange = 6, TileSize = {1, 1}, BoxSize = {28, 30}, Type = "land",
	Organic = true, SelectableByRectangle = true,
	CanCastSpell = {"spell-ember-mend", "spell-ember-call"}, AutoCastActive = {"spell-ember-mend"}})
-- The computer player of the map's class: it wants more workers, two sun vanes and a squad
-- that attacks once it is complete.
DefineAi("busy", "ai-opponent", function()
	AiSet("unit-cinderhand", 4)
	AiSet("unit-sun-vane", 2)
	AiForce(1, {"unit-ashguard", 2})
	if AiCheckForce(1) then
		AiAttackWithForce(1)
	end
end)
)";

class ContinuationTest : public DemoGameTest, public ::testing::WithParamInterface<int>
{
protected:
	void SetUp() override
	{
		DemoGameTest::SetUp();
		Eval(ExtraContent);
	}

	// The units of the player's commands, found by type and place in the list.
	static CUnit *Hall() { return UnitOf("unit-kiln-hall", 0); }
	static CUnit *Wain() { return UnitOf("unit-ember-wain", 0); }
	static CUnit *Seer() { return UnitOf("unit-ember-seer", 0); }
	static int SpellSlot(const char *ident) { return SpellTypeByIdent(ident)->Slot; }

	// What the units did, as a mask of their current orders' actions, noted every cycle.
	void NoteActions()
	{
		for (int i = 0; i < NumUnits; ++i) {
			actions |= 1u << Units[i]->CurrentAction();
		}
	}
	unsigned actions = 0;

	// What a map's script would do at the start: limits and allowances, the wain, the seer
	// and a passenger for the wain. (It is no command: a replay does it again itself.)
	void MapStart()
	{
		Eval("SetAllPlayersUnitLimit(60) SetAllPlayersBuildingLimit(20) SetAllPlayersTotalUnitLimit(80)"
		     " for _, t in ipairs({'unit-cinderhand', 'unit-ashguard', 'unit-sun-vane'}) do"
		     " DefineAllow(t, 'AAAAAAAAA') end"
		     " CreateUnit('unit-ember-wain', 0, {6, 11}) CreateUnit('unit-ember-seer', 0, {5, 11})"
		     " CreateUnit('unit-ashguard', 0, {6, 12})");
	}

	// The player's commands, given between cycles as the interface gives them.
	void Commands()
	{
		CUnit *worker = UnitOf("unit-cinderhand", 0);
		CUnit *builder = UnitOf("unit-cinderhand", 0, 1);
		CUnit *guard = UnitOf("unit-ashguard", 0, 2);
		CUnit *lancer = UnitOf("unit-emberlancer", 0);
		CUnit *enemy = UnitOf("unit-ashguard", 1, 2);
		CUnit *vent = UnitOf("unit-magma-vent", PlayerNumNeutral);
		switch (GameCycle) {
			case 0:
				MapStart();
				break;
			case 20:
				if (worker) {
					SendCommandMove(*worker, 15, 6, 1);
				}
				break;
			case 30:
				if (Hall()) {
					SendCommandTrain(*Hall(), *UnitTypeByIdent("unit-cinderhand"), 1);
					SendCommandTrain(*Hall(), *UnitTypeByIdent("unit-ashguard"), 0);
				}
				break;
			case 40:
				if (Wain()) {
					if (CUnit *rider = UnitOf("unit-ashguard", 0, 0)) {
						SendCommandBoard(*rider, rider->X, rider->Y, *Wain(), 1);
					}
					if (CUnit *rider = UnitOf("unit-ashguard", 0, 1)) {
						SendCommandBoard(*rider, rider->X, rider->Y, *Wain(), 1);
					}
				}
				break;
			case 60:
				if (builder && vent) {
					SendCommandResource(*builder, *vent, 1);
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
			case 130:
				if (Wain()) {
					SendCommandMove(*Wain(), 11, 15, 1);
				}
				break;
			case 150:
				if (worker) {
					SendCommandBuild(*worker, 2, 9, *UnitTypeByIdent("unit-sun-vane"), 1);
				}
				break;
			case 215:
				if (Wain()) {
					SendCommandUnload(*Wain(), 12, 15, nullptr, 1);
				}
				break;
			case 250:
				if (Seer() && lancer) {
					SendCommandSpellCast(*Seer(), lancer->X, lancer->Y, lancer, SpellSlot("spell-ember-mend"), 1);
				}
				break;
			case 290:
				if (Seer()) {
					SendCommandSpellCast(*Seer(), Seer()->X + 2, Seer()->Y, nullptr, SpellSlot("spell-ember-call"), 1);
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
			NoteActions();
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
		NoteActions();
	}
	const std::string atSave = world_digest::Digest();
	ASSERT_EQ(0, SaveGame("continued"));
	const std::string saved = SaveText("continued");
	const std::vector<Sync> uninterrupted = PlayOn();
	const std::string atEnd = world_digest::Digest();
	// The game got somewhere: units fought and died, and every order of the commands ran.
	EXPECT_GT(int(ReleasedUnits.size()), 5) << "nobody died";
	for (const uint8_t action : {UnitActionMove, UnitActionAttack, UnitActionPatrol, UnitActionTrain,
	                             UnitActionBuild, UnitActionBuilt, UnitActionRepair, UnitActionResource,
	                             UnitActionBoard, UnitActionUnload, UnitActionSpellCast, UnitActionDie}) {
		EXPECT_TRUE(actions & (1u << action)) << UnitActionKeywords[action] << " never ran";
	}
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
INSTANTIATE_TEST_SUITE_P(SavedAt, ContinuationTest, ::testing::Values(1, 47, 95, 161, 222, 254, 296, 340, 612, 905));

// The demo's two strategies, the steady builder and the early raider, against each other in
// the Cinder Duel: their plans, requests, forces and attacks go on alike after a load.
class DuelContinuationTest : public DemoGameTest, public ::testing::WithParamInterface<int>
{
protected:
	std::vector<Sync> PlayTo(uint32_t last)
	{
		std::vector<Sync> sync;
		while (GameCycle < last && GameRunning) {
			RunGameCycle();
			sync.push_back({SyncHash, SyncRandSeed});
		}
		return sync;
	}
};

TEST_P(DuelContinuationTest, BothComputerPlayersGoOnAsBefore)
{
	const uint32_t last = 5400;
	StartDemo("maps/cinder-duel.smp");
	PlayTo(uint32_t(GetParam()));
	ASSERT_EQ(0, SaveGame("duel"));
	const std::string saved = SaveText("duel");
	const std::vector<Sync> uninterrupted = PlayTo(last);
	const std::string atEnd = world_digest::Digest();
	const int trained = Players[0].TotalUnits + Players[1].TotalUnits;
	EXPECT_EQ(last, GameCycle) << "the duel was over before its last cycle";
	EndGame();

	ASSERT_TRUE(Load("duel"));
	ASSERT_EQ(0, SaveGame("duel"));
	world_digest::ExpectSameDigest(WithoutDate(saved), WithoutDate(SaveText("duel")), "the duel saved again");
	const std::vector<Sync> continued = PlayTo(last);
	ASSERT_EQ(uninterrupted.size(), continued.size());
	for (size_t i = 0; i < continued.size(); ++i) {
		ASSERT_TRUE(uninterrupted[i] == continued[i]) << "cycle " << GetParam() + int(i) + 1;
	}
	world_digest::ExpectSameDigest(atEnd, world_digest::Digest(), "the duel at its last cycle");
	EXPECT_GT(trained, 12) << "the strategies trained and built";
}

INSTANTIATE_TEST_SUITE_P(SavedAt, DuelContinuationTest, ::testing::Values(900, 2345, 4000));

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
	while (GameCycle < 296u) {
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
	MapStart();
	MultiPlayerReplayEachCycle();
	for (size_t i = 0; i < uninterrupted.size(); ++i) {
		RunGameCycle();
		ASSERT_TRUE(uninterrupted[i] == Sync({SyncHash, SyncRandSeed})) << "cycle " << i + 1;
	}
	EXPECT_FALSE(MessageShown("out of sync"));
	world_digest::ExpectSameDigest(atEnd, world_digest::Digest(), "the replayed world");
}

} // namespace
