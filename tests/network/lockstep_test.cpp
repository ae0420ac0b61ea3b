// The lock-step exchange with scripted peers: what each update cycle sends, how received
// messages are stored and carried out at their cycle, the game waiting for a missing peer,
// and the packets that are refused.

#include "network/lockstep_fixture.h"

#include <cstring>

#include "game/missile.h"
#include "game/selection.h"
#include "network/hostile_datagrams.h"
#include "orders/actions.h"
#include "orders/commands.h"
#include "unit/unit_damage.h"

namespace {

std::string Hex(const std::vector<uint8_t> &bytes)
{
	std::string s;
	char b[4];
	for (uint8_t v : bytes) {
		snprintf(b, sizeof(b), "%02X ", v);
		s += b;
	}
	return s;
}

std::string LocalLog()
{
	std::ifstream in(UserDirectory + "logs/log_of_tarvenoth_2.log");
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

TEST(NetworkTiming, InitNetwork1KeepsTheLagAWholeNumberOfUpdateIntervals)
{
	const struct
	{
		int lag, updates, wantLag, wantUpdates;
	} cases[] = {{12, 5, 10, 5}, {10, 0, 10, 1}, {3, 5, 5, 5}, {500, 7, 56, 7}, {10, 40, 30, 30}};
	for (const auto &c : cases) {
		NetworkLag = c.lag;
		NetworkUpdates = c.updates;
		NetworkPort = testing_support::TestPort(0);
		InitNetwork1();
		EXPECT_EQ(c.wantLag, NetworkLag) << c.lag << "/" << c.updates;
		EXPECT_EQ(c.wantUpdates, NetworkUpdates) << c.lag << "/" << c.updates;
		EXPECT_TRUE(ValidNetworkTiming(NetworkLag, NetworkUpdates));
		ExitNetwork1();
	}
	NetworkLag = 10;
	NetworkUpdates = 5;
	NetworkPort = 6660;
}

TEST(NetworkTiming, WithEveryPortTakenTheGameStaysLocal)
{
	const int first = testing_support::TestPort(0);
	std::vector<int> taken;
	for (int i = 0; i < 10; ++i) {
		taken.push_back(UdpOpen(first + i));
		ASSERT_NE(-1, taken.back());
	}
	NetworkPort = first;
	testing::internal::CaptureStderr();
	InitNetwork1();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(-1, NetworkSocket);
	const std::string told = "NETWORK: No free ports " + std::to_string(first) + "-" + std::to_string(first + 10) +
	                         " available, aborting\n";
	EXPECT_NE(std::string::npos, err.find(told)) << err;
	for (int s : taken) {
		UdpClose(s);
	}
	NetworkPort = 6660;
}

TEST(NetworkTiming, APacketsCycleIsTheOneNearestThePresent)
{
	const struct
	{
		unsigned now;
		uint8_t low;
		int64_t cycle;
	} cases[] = {{250, 0x05, 261}, {10, 0x05, 5}, {10, 200, -1}, {300, 0x2C, 300}, {383, 0xFF, 511}, {384, 0x00, 512}};
	const unsigned saved = GameCycle;
	for (const auto &c : cases) {
		GameCycle = c.now;
		EXPECT_EQ(c.cycle, NetworkFullCycle(c.low)) << c.now << " " << int(c.low);
	}
	GameCycle = saved;
}

TEST_F(LockStepTest, EachUpdateCycleSendsTheStateCheckWhenNoCommandIsPending)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	ASSERT_TRUE(AdvanceTo(5));
	std::vector<uint8_t> check = {0x0F, MessageSync, 0, 0, 0, 0, 0, 0, 0, 0};
	for (const auto &v : {Be(SyncHash & 0xFFFF), Be(SyncRandSeed >> 16), Be(SyncRandSeed & 0xFFFF)}) {
		check.insert(check.end(), v.begin(), v.end());
	}
	check.insert(check.end(), {0, 0});
	const auto sent = Sent();
	ASSERT_EQ(1u, sent.size());
	EXPECT_EQ(Hex(check), Hex(sent[0]));

	// Cycles 5 and 10 were filled in advance; 15 needs the peer's packet sent at its 5.
	ASSERT_TRUE(AdvanceTo(10));
	EXPECT_FALSE(NetworkInputReady);
	EXPECT_FALSE(AdvanceTo(11));
	PeerSync(0, 15);
	Pump();
	EXPECT_TRUE(NetworkInputReady);
	EXPECT_TRUE(AdvanceTo(15));
}

TEST_F(LockStepTest, PendingMessagesLeaveNinePerUpdateCycleCommandsBeforeChat)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	CUnit &worker = Place("unit-worker", 5, 5, Local);
	for (int i = 0; i < 12; ++i) {
		SendCommandMove(worker, i, 12, 1);
	}
	SendChatMessage("Ember7!");
	ASSERT_TRUE(AdvanceTo(5));
	auto sent = Sent();
	ASSERT_EQ(1u, sent.size());
	ASSERT_EQ(82u, sent[0].size());
	const std::vector<uint8_t> header = {0x0F, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E};
	EXPECT_EQ(Hex(header), Hex({sent[0].begin(), sent[0].begin() + 10}));
	// The first move: unit, column 0, row 12, no destination.
	const std::vector<uint8_t> move = Cmd(worker.Slot, 0, 12, 0xFFFF);
	EXPECT_EQ(Hex(move), Hex({sent[0].begin() + 10, sent[0].begin() + 18}));

	// The other three moves, then the chat line: one 7-character piece and an end piece
	// that holds only the terminator.
	PeerSync(0, 15);
	Pump();
	ASSERT_TRUE(AdvanceTo(10));
	sent = Sent();
	ASSERT_EQ(1u, sent.size());
	ASSERT_EQ(10u + 5 * 8, sent[0].size());
	EXPECT_EQ(Hex({0x14, 0x8E, 0x8E, 0x8E, MessageChat, MessageChatEnd, 0, 0, 0, 0}),
	          Hex({sent[0].begin(), sent[0].begin() + 10}));
	EXPECT_EQ(Hex({Local, 'E', 'm', 'b', 'e', 'r', '7', '!'}), Hex({sent[0].begin() + 34, sent[0].begin() + 42}));
	EXPECT_EQ(Hex({Local, 0, 0, 0, 0, 0, 0, 0}), Hex({sent[0].begin() + 42, sent[0].end()}));
	EXPECT_TRUE(PendingCommands.empty());
	EXPECT_TRUE(PendingChatMessages.empty());
	EXPECT_EQ(0, QueuedMessagePoolCount);
}

TEST_F(LockStepTest, EveryPlayersCommandsRunAtTheirCycleAndOnlyForItsTeam)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	CUnit &own = Place("unit-worker", 5, 5, Local);
	CUnit &peers = Place("unit-worker", 9, 9, 3);
	CUnit &mates = Place("unit-worker", 11, 11, 0);
	CUnit &allied = Place("unit-worker", 13, 13, 1);
	Players[0].Team = Players[3].Team; // player 0 is the peer's team-mate
	Players[1].Allied |= 1u << 3;
	Players[3].Allied |= 1u << 1; // player 1 is allied, of another team

	SendCommandMove(own, 20, 20, 1);
	ASSERT_TRUE(AdvanceTo(5));
	EXPECT_TRUE(own.Orders.empty() || own.Orders.back()->Action != UnitActionMove);
	PeerSends(0, 15, {MessageCommandMove | MessageFlushFlag, MessageCommandMove | MessageFlushFlag,
	                  MessageCommandMove | MessageFlushFlag},
	          {Cmd(peers.Slot, 3, 4, 0xFFFF), Cmd(mates.Slot, 6, 7, 0xFFFF), Cmd(allied.Slot, 8, 9, 0xFFFF)});
	Pump();
	ASSERT_TRUE(AdvanceTo(14));
	EXPECT_FALSE(Shown("Brannoch sent bad command"));
	EXPECT_TRUE(peers.Orders.empty() || peers.Orders.back()->Action != UnitActionMove);
	PeerSync(0, 20);
	Pump();
	ASSERT_TRUE(AdvanceTo(15));

	// Both players' commands ran at cycle 15, each logged at that cycle.
	ASSERT_FALSE(own.Orders.empty());
	EXPECT_EQ(UnitActionMove, own.Orders.back()->Action);
	ASSERT_FALSE(peers.Orders.empty());
	EXPECT_EQ(UnitActionMove, peers.Orders.back()->Action);
	EXPECT_EQ(3, peers.Orders.back()->X);
	EXPECT_EQ(UnitActionMove, mates.Orders.back()->Action);
	EXPECT_TRUE(allied.Orders.empty() || allied.Orders.back()->Action != UnitActionMove);
	EXPECT_TRUE(Shown("Brannoch sent bad command"));
	const std::string log = LocalLog();
	EXPECT_NE(std::string::npos, log.find("GameCycle = 15, UnitNumber = " + std::to_string(own.Slot)));
	EXPECT_NE(std::string::npos, log.find("GameCycle = 15, UnitNumber = " + std::to_string(peers.Slot)));
	EXPECT_EQ(std::string::npos, log.find("UnitNumber = " + std::to_string(allied.Slot) + ","));
}

TEST_F(LockStepTest, ADiplomacyChangeMustBeTheSendersOwn)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	Players[0].Enemy = Players[3].Enemy = 0;
	// The peer makes itself an enemy of player 0, and tries to make player 0 its enemy.
	PeerSends(0, 15, {MessageExtendedCommand, MessageExtendedCommand},
	          {{ExtendedCommandDiplomacy, 255, 0, 3, 0, DiplomacyEnemy, 0, 0},
	           {ExtendedCommandDiplomacy, 255, 0, 0, 0, DiplomacyEnemy, 0, 3}});
	Pump();
	ASSERT_TRUE(AdvanceTo(10));
	PeerSync(0, 20);
	Pump();
	ASSERT_TRUE(AdvanceTo(15));
	EXPECT_TRUE(Players[3].IsEnemy(Players[0]));
	EXPECT_FALSE(Players[0].IsEnemy(Players[3]));
	EXPECT_TRUE(Shown("Brannoch sent bad command"));
}

TEST_F(LockStepTest, ACheckValueThatDiffersFromTheLocalStateShowsOutOfSync)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	ASSERT_TRUE(AdvanceTo(5));
	std::vector<uint8_t> own = Sent().at(0); // the local state at cycle 5, for cycle 15
	own[0] = 15;
	Peer().SendTo(EnginePort(), own);
	Pump();
	ASSERT_TRUE(AdvanceTo(10));
	std::vector<uint8_t> later = Sent().at(0);
	later[0] = 20;
	later[11] ^= 1; // the state at cycle 10 as the peer saw it differently
	Peer().SendTo(EnginePort(), later);
	Pump();
	ASSERT_TRUE(AdvanceTo(15));
	EXPECT_FALSE(Shown("Network out of sync"));
	PeerSync(0, 25);
	Pump();
	ASSERT_TRUE(AdvanceTo(20));
	EXPECT_TRUE(Shown("Network out of sync"));
}

// Datagrams that are not a game packet of a remote host, or that hold fields out of range,
// change nothing: the game goes on with the peer's real packets.
TEST_F(LockStepTest, MalformedPacketsAreDroppedAndTheGameGoesOn)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	FakePeer stranger(Port(2));
	CUnit &peers = Place("unit-worker", 9, 9, 3);
	const std::vector<uint8_t> sync = {15, MessageSync, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
	for (const size_t length : {size_t(17), size_t(27), size_t(83), size_t(300)}) {
		std::vector<uint8_t> bad = sync;
		bad.resize(length, 0);
		Peer().SendTo(EnginePort(), bad);
	}
	stranger.SendTo(EnginePort(), sync); // no host of this game
	// A quit for player 9, for player 300 and for the local player; a chat piece that
	// claims another sender; a cycle before the game's start.
	PeerSends(0, 15, {MessageQuit}, {{0, 0, 9, 0, 0, 0, 0, 0}});
	PeerSends(0, 15, {MessageQuit}, {{0, 0, 0x2C, 0x01, 0, 0, 0, 0}});
	PeerSends(0, 15, {MessageQuit}, {{0, 0, Local, 0, 0, 0, 0, 0}});
	PeerSends(0, 15, {MessageChatEnd}, {{0, 'h', 'a', 'c', 'k', 0, 0, 0}});
	PeerSends(0, 200, {MessageSync}, {{0, 0, 0, 0, 0, 0, 0, 0}});
	// Selections that claim more units than they hold, and slots beyond any unit.
	PeerSends(0, 63, {MessageSelection}, {{0, 1, 0, 2, 0, 3, 0, 4}});
	PeerSends(0, 4, {MessageSelection}, {{0xFF, 0xFE, 0x7F, 0xFF, 0, 0, 0, 0}});
	Pump();
	EXPECT_EQ(1, NetworkHostCount);
	EXPECT_EQ(0, NetworkPlayerQuit[3]);
	EXPECT_EQ(0, NetworkPlayerQuit[Local]);
	ASSERT_TRUE(AdvanceTo(10));
	EXPECT_FALSE(NetworkInputReady); // nothing of the above counted as the peer's cycle 15

	// A unit command for a slot that names no unit is refused when its cycle comes; the
	// packet's other command runs.
	PeerSends(0, 15, {MessageCommandMove, MessageCommandMove},
	          {Cmd(60000, 1, 1, 0xFFFF), Cmd(peers.Slot, 1, 2, 0xFFFF)});
	Pump();
	PeerSync(0, 20);
	Pump();
	ASSERT_TRUE(AdvanceTo(15));
	EXPECT_FALSE(Shown("hack"));
	EXPECT_TRUE(Shown("Brannoch sent bad command"));
	ASSERT_FALSE(peers.Orders.empty());
	EXPECT_EQ(UnitActionMove, peers.Orders.back()->Action);
	EXPECT_EQ(1, NetworkHostCount);
}

TEST_F(LockStepTest, AQuitIsMarkedOnArrivalAndCarriedOutAtItsCycle)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	CUnit &peers = Place("unit-worker", 9, 9, 3);
	// The peer's commands for cycle 15, then its quit for that cycle as a packet of its
	// own: the commands still run.
	PeerSends(0, 15, {MessageCommandMove | MessageFlushFlag}, {Cmd(peers.Slot, 2, 3, 0xFFFF)});
	Pump();
	PeerSends(0, 15, {MessageQuit}, {{0, 0, 3, 0, 0, 0, 0, 0}});
	Pump();
	EXPECT_EQ(1, NetworkPlayerQuit[3]);
	// Its packets are ignored from now on.
	PeerSync(0, 20);
	Pump();
	ASSERT_TRUE(AdvanceTo(15));
	ASSERT_FALSE(peers.Orders.empty());
	EXPECT_EQ(UnitActionMove, peers.Orders.back()->Action);
	EXPECT_EQ(0, NetworkHostCount);
	EXPECT_EQ(PlayerNeutral, Players[3].Type);
	EXPECT_NE(std::string::npos, LocalLog().find("GameCycle = 15, Action = \"quit\", Flush = 1, PosX = 3, PosY = -1"));
	// Alone now, the game never waits.
	EXPECT_TRUE(AdvanceTo(60));
}

// A unit that dies between the sending of its commands and their cycle takes none of them:
// a dying unit that took an order would stay on its die order forever, never released.
TEST_F(LockStepTest, CommandsForAUnitThatDiedSinceAreSkipped)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	std::vector<CUnit *> units;
	for (int i = 0; i < 4; ++i) {
		units.push_back(&Place("unit-worker", 3 + 2 * i, 9, 3));
	}
	const uint8_t types[] = {MessageCommandStop, MessageCommandStandGround | MessageFlushFlag,
	                         MessageCommandDismiss, MessageCommandMove | MessageFlushFlag};
	PeerSends(0, 15, {types[0], types[1], types[2], types[3]},
	          {Cmd(units[0]->Slot, 0, 0, 0xFFFF), Cmd(units[1]->Slot, 0, 0, 0xFFFF), Cmd(units[2]->Slot, 0, 0, 0xFFFF),
	           Cmd(units[3]->Slot, 1, 1, 0xFFFF)});
	PeerSync(0, 20);
	Pump();
	ASSERT_TRUE(AdvanceTo(12));
	for (CUnit *unit : units) {
		LetUnitDie(*unit);
	}
	ASSERT_TRUE(AdvanceTo(15));
	for (int i = 0; i < 3; ++i) {
		++GameCycle;
		UnitActions();
	}
	for (CUnit *unit : units) {
		EXPECT_TRUE(unit->Destroyed) << unit->Slot;
	}
	EXPECT_EQ(0, NumUnits);
	EXPECT_EQ(std::string::npos, LocalLog().find("UnitNumber"));
}

TEST_F(LockStepTest, TheLocalQuitGoesToEveryPeerForTheNextUnsentCycle)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1), Port(2)}));
	ASSERT_TRUE(AdvanceTo(7)); // sent for 15 at cycle 5
	Sent(0);
	Sent(1);
	NetworkQuit();
	const std::vector<uint8_t> quit = {20, MessageQuit, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Local, 0, 0, 0, 0, 0};
	for (int i : {0, 1}) {
		const auto sent = Sent(i);
		ASSERT_EQ(1u, sent.size());
		EXPECT_EQ(Hex(quit), Hex(sent[0]));
	}
}

TEST_F(LockStepTest, AResendRequestIsAnsweredWithTheRowAndEveryStoredQuit)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1), Port(2)}));
	ASSERT_TRUE(AdvanceTo(5));
	const std::vector<uint8_t> row15 = Sent(0).at(0);
	Sent(1);
	// Player 0's host tells that it leaves at cycle 15; player 3 missed our cycle 15.
	PeerSends(1, 15, {MessageQuit}, {{0, 0, 0, 0, 0, 0, 0, 0}});
	Pump();
	PeerSends(0, 15, {MessageResend}, {{0, 0, 0, 0, 0, 0, 0, 0}});
	Pump();
	for (int i : {0, 1}) {
		const auto sent = Sent(i);
		ASSERT_EQ(2u, sent.size()) << i;
		EXPECT_EQ(Hex(row15), Hex(sent[0]));
		EXPECT_EQ(Hex({15, MessageQuit, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Hex(sent[1]));
	}
	// A request for a cycle that has no local row yet is not answered.
	PeerSends(0, 40, {MessageResend}, {{0, 0, 0, 0, 0, 0, 0, 0}});
	Pump();
	EXPECT_TRUE(Sent(0).empty());
}

TEST_F(LockStepTest, ASilentPeerIsWaitedForAskedAgainAndDroppedAfterTheTimeOut)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	PeerSync(0, 15);
	Pump();
	const uint32_t heard = FrameCounter;
	ASSERT_TRUE(AdvanceTo(15));
	EXPECT_FALSE(NetworkInputReady);
	Sent();

	// Three seconds later: asked again for cycle 20 and told how long it may still take.
	FrameCounter = heard + 3 * 30 + (30 - heard % 30) % 30; // a whole second
	NetworkWaitUntilFrame = 0;
	NetworkRecover();
	EXPECT_TRUE(Shown("Waiting for player \"Brannoch\": 0:42"));
	const auto asked = Sent();
	ASSERT_EQ(1u, asked.size());
	EXPECT_EQ(Hex({20, MessageResend, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Hex(asked[0]));
	EXPECT_FALSE(Shown("Timed out"));

	// At the time-out the peer leaves at cycle 20 on every peer, and the game goes on.
	FrameCounter = heard + 45 * 30;
	NetworkRecover();
	EXPECT_TRUE(Shown("Timed out"));
	const auto told = Sent();
	ASSERT_FALSE(told.empty());
	EXPECT_EQ(Hex({20, MessageQuit, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}), Hex(told[0]));
	EXPECT_TRUE(NetworkInputReady);
	ASSERT_TRUE(AdvanceTo(20));
	EXPECT_EQ(0, NetworkHostCount);
	EXPECT_EQ(PlayerNeutral, Players[3].Type);
	EXPECT_TRUE(AdvanceTo(50));
}

TEST_F(LockStepTest, APeerNeverHeardOfIsNotTimedOutAndAStoppedClockDividesNothing)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	ASSERT_TRUE(AdvanceTo(10));
	EXPECT_FALSE(NetworkInputReady);
	VideoSyncSpeed = 1; // under one frame per second
	FrameCounter += 1000 * 30;
	NetworkWaitUntilFrame = 0;
	NetworkRecover();
	EXPECT_FALSE(Shown("Timed out"));
	EXPECT_FALSE(NetworkInputReady);
	EXPECT_EQ(1, NetworkHostCount);
}

TEST_F(LockStepTest, ChatLinesAreShownAsTheirSenderSentThem)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	// "Hold the ford!" in two pieces and the end, then a line too long for the buffer.
	PeerSends(0, 15, {MessageChat, MessageChat, MessageChatEnd},
	          {{3, 'H', 'o', 'l', 'd', ' ', 't', 'h'}, {3, 'e', ' ', 'f', 'o', 'r', 'd', '!'}, {3, 0, 0, 0, 0, 0, 0, 0}});
	Pump();
	std::vector<uint8_t> types(9, MessageChat);
	std::vector<std::vector<uint8_t>> pieces(9, {3, 'a', 'b', 'c', 'd', 'e', 'f', 'g'});
	PeerSends(0, 20, types, pieces);
	PeerSends(0, 25, types, pieces);
	types.back() = MessageChatEnd;
	PeerSends(0, 30, types, pieces);
	Pump();
	ASSERT_TRUE(AdvanceTo(15));
	EXPECT_TRUE(Shown("Hold the ford!"));
	ASSERT_TRUE(AdvanceTo(30));
	// 27 pieces: the first 18 are kept, the line ends at byte 127.
	ASSERT_GT(ScreenMessages.LineCount, 0);
	std::string all;
	for (int i = 0; i < ScreenMessages.LineCount; ++i) {
		all += ScreenMessages.Lines[i];
	}
	EXPECT_NE(std::string::npos, all.find("abcdefg"));
	EXPECT_EQ(0, ChatBufferLength[3]);
}

TEST_F(LockStepTest, ASelectionReachesOnlyTeamMatesInPacketsOf36)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1), Port(2)}));
	Players[3].Team = Players[Local].Team; // the first peer is a team-mate
	Players[0].Allied |= 1u << Local;     // the second only an ally
	Players[Local].Allied |= 1u << 0;
	std::vector<CUnit *> units;
	for (int i = 0; i < 40; ++i) {
		units.push_back(&Place("unit-worker", i % 20, 2 + i / 20, Local));
	}
	SendSelectionToTeam(units);
	auto sent = Sent(0);
	ASSERT_EQ(2u, sent.size());
	EXPECT_EQ(82u, sent[0].size());
	EXPECT_EQ(36, sent[0][0]); // replace, 36 units
	for (int i = 1; i <= 9; ++i) {
		EXPECT_EQ(MessageSelection, sent[0][i]);
	}
	EXPECT_EQ(Hex(Be(units[0]->Slot)), Hex({sent[0][10], sent[0][11]}));
	EXPECT_EQ(Hex(Be(units[35]->Slot)), Hex({sent[0][80], sent[0][81]}));
	EXPECT_EQ(18u, sent[1].size());
	EXPECT_EQ(0x40 | 4, sent[1][0]); // add, 4 units
	EXPECT_EQ(Hex(Be(units[39]->Slot)), Hex({sent[1][16], sent[1][17]}));
	EXPECT_TRUE(Sent(1).empty());

	units.resize(5);
	SendSelectionToTeam(units);
	sent = Sent(0);
	ASSERT_EQ(1u, sent.size());
	EXPECT_EQ(26u, sent[0].size());
	EXPECT_EQ(5, sent[0][0]);
	EXPECT_EQ(Hex({0, 0, 0, 0, 0, 0}), Hex({sent[0].begin() + 20, sent[0].end()}));
}

// A team-mate's selection is shown as far as its packet holds unit numbers that name
// units; an ally's is not.
TEST_F(LockStepTest, ATeamMatesSelectionShowsTheUnitsThatExist)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1), Port(2)}));
	InitSelections();
	Players[3].Team = Players[Local].Team;
	std::vector<CUnit *> units;
	for (int i = 0; i < 6; ++i) {
		units.push_back(&Place("unit-worker", 2 + i, 2, 3));
	}
	const auto slot = [&](int i) { return Be(units[size_t(i)]->Slot); };
	const auto four = [&](int a, int b, int c, int d) {
		std::vector<uint8_t> m;
		for (int i : {a, b, c, d}) {
			const auto v = slot(i);
			m.insert(m.end(), v.begin(), v.end());
		}
		return m;
	};
	// Five units, replacing: two messages.
	std::vector<uint8_t> second = slot(4);
	second.resize(8, 0);
	PeerSends(0, 5, {MessageSelection, MessageSelection}, {four(0, 1, 2, 3), second});
	Pump();
	EXPECT_EQ(5, TeamNumSelected[3]);
	// One more added; a count of 63 with one message reads that message only, and unit
	// numbers beyond every unit are left out.
	std::vector<uint8_t> added = slot(5);
	added.insert(added.end(), {0xFF, 0xFE, 0x12, 0x34, 0xFF, 0xFF});
	PeerSends(0, 0x40 | 63, {MessageSelection}, {added});
	Pump();
	EXPECT_EQ(6, TeamNumSelected[3]);
	EXPECT_TRUE(units[5]->TeamSelected & (1u << 3));
	// Removed again.
	PeerSends(0, 0x80 | 1, {MessageSelection}, {four(0, 0, 0, 0)});
	Pump();
	EXPECT_EQ(5, TeamNumSelected[3]);
	EXPECT_FALSE(units[0]->TeamSelected & (1u << 3));
	// The second peer plays player 0, which is not in the local player's team.
	PeerSends(1, 1, {MessageSelection}, {four(1, 1, 1, 1)});
	Pump();
	EXPECT_EQ(0, TeamNumSelected[0]);
	ChangeTeamSelectedUnits(Players[3], nullptr, 0, 0);
	CleanSelections();
}

// ---------------------------------------------------------------------------------------
// Datagrams that no genuine peer sends, thrown at the game's port while the game runs. The
// units' orders are carried out every cycle, so that a command that got through with a
// field out of range does its harm where it would.

class HostileLockStepTest : public LockStepTest
{
protected:
	// Units of every kind for the peer (player 3), the local player and player 0.
	void PlaceUnits()
	{
		for (int p : {3, Local, 0}) {
			const int y = 4 + 8 * (p == 3 ? 0 : p == Local ? 1 : 2);
			for (const char *ident : {"unit-worker", "unit-worker", "unit-tower", "unit-farm", "unit-mine"}) {
				CUnit &unit = Place(ident, 2 + 5 * int(units.size() % 5), y, p);
				units.push_back(uint16_t(unit.Slot));
			}
		}
	}

	// Steps the game as its loop does, with the units' orders and the missiles; false when
	// it has to wait for input before reaching the cycle.
	bool PlayTo(unsigned cycle)
	{
		while (GameCycle < cycle) {
			if (!NetworkInputReady) {
				return false;
			}
			++GameCycle;
			NetworkEachCycle();
			UnitActions();
			MissileActions();
		}
		return true;
	}

	// Sends the datagrams from the peer, handing them to the engine every few.
	void Flood(const FakePeer &from, const std::vector<std::vector<uint8_t>> &datagrams)
	{
		for (size_t i = 0; i < datagrams.size(); ++i) {
			from.SendTo(EnginePort(), datagrams[i]);
			if (i % 25 == 24 || i + 1 == datagrams.size()) {
				for (int wait = 300; SocketWaitReadable(NetworkSocket, wait) == 1; wait = 0) {
					ReceiveNetworkPacket();
				}
			}
		}
	}

	// What a datagram must not change unless it is a game packet of a remote host.
	struct Snapshot
	{
		std::vector<uint8_t> bytes;
		Snapshot()
		{
			for (const auto &[at, size] : std::initializer_list<std::pair<const void *, size_t>>{
				     {NetworkMessageTable, sizeof(NetworkMessageTable)},
				     {LastReceivedFrame, sizeof(LastReceivedFrame)},
				     {NetworkPlayerQuit, sizeof(NetworkPlayerQuit)},
				     {Hosts, sizeof(Hosts)},
				     {ChatBufferLength, sizeof(ChatBufferLength)},
				     {&NetworkHostCount, sizeof(NetworkHostCount)},
				     {&NetworkInputReady, sizeof(NetworkInputReady)},
				     {TeamNumSelected, sizeof(TeamNumSelected)}}) {
				const uint8_t *p = static_cast<const uint8_t *>(at);
				bytes.insert(bytes.end(), p, p + size);
			}
		}
		bool operator==(const Snapshot &other) const { return bytes == other.bytes; }
	};

	// Every unit is where a unit can be, and the game still has its peer.
	void ExpectSoundGame()
	{
		EXPECT_EQ(1, NetworkHostCount);
		EXPECT_EQ(0, NetworkPlayerQuit[3]);
		for (int i = 0; i < NumUnits; ++i) {
			const CUnit &unit = *Units[i];
			if (unit.Removed || unit.Destroyed) {
				continue;
			}
			EXPECT_TRUE(unit.X >= 0 && unit.X < Map.Info.MapWidth && unit.Y >= 0 && unit.Y < Map.Info.MapHeight)
				<< unit.Slot << " at " << unit.X << "," << unit.Y;
		}
	}

	std::vector<uint16_t> units;
};

TEST_F(HostileLockStepTest, RubbishOfEveryLengthIsDroppedAndAStrangerChangesNothing)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	FakePeer stranger(Port(2));
	PlaceUnits();
	ASSERT_TRUE(PlayTo(5));
	Sent();
	HostileDatagrams hostile(1);
	std::vector<std::vector<uint8_t>> fromPeer, fromStranger, packetLengths;
	for (size_t length = 0; length <= 600; ++length) {
		const bool packet = length >= 18 && length <= 82 && (length - 10) % 8 == 0;
		(packet ? packetLengths : fromPeer).push_back(hostile.Bytes(length));
		fromStranger.push_back(hostile.Bytes(length));
	}
	const Snapshot before;
	Flood(Peer(), fromPeer);
	Flood(stranger, fromStranger);
	EXPECT_TRUE(before == Snapshot());
	EXPECT_TRUE(stranger.Drain().empty());
	EXPECT_TRUE(Sent().empty());

	// Of the lengths of a game packet the peer's rubbish is its messages; the game goes on.
	Flood(Peer(), packetLengths);
	for (unsigned cycle = 5; cycle < 200; cycle += 5) {
		Flood(stranger, {hostile.Bytes(hostile.Below(100))});
		Flood(Peer(), {Packet(cycle + 10, {MessageSync}, {{0, 0, 0, 0, 0, 0, 0, 0}})});
		ASSERT_TRUE(PlayTo(cycle + 5)) << cycle;
	}
	ExpectSoundGame();
}

// Every unit command, given by the peer to every unit with every unit, unit type index or
// none as its destination and at fields on and off the map: carried out or refused, and the
// game goes on. Dismissals come last, so that the units live through the rest.
TEST_F(HostileLockStepTest, EveryCommandForEveryUnitAndDestinationLeavesASoundGame)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	PlaceUnits();
	Players[3].Team = Players[Local].Team;
	std::vector<uint16_t> dests = units;
	dests.push_back(0xFFFF);
	for (uint16_t t = 0; t <= UnitTypes.size(); ++t) {
		dests.push_back(t);
	}
	const uint16_t fields[][2] = {{3, 3}, {31, 31}, {32, 5}, {5, 32}, {0xFFFF, 0xFFFF}, {0x7FFF, 0x8000}};
	std::vector<int> types;
	for (int type = MessageCommandStop; type <= MessageCommandSpellCast + 2; ++type) {
		if (type != MessageCommandDismiss) {
			types.push_back(type);
		}
	}
	types.push_back(MessageCommandDismiss);
	std::vector<std::pair<uint8_t, std::vector<uint8_t>>> commands;
	for (const int type : types) {
		for (const uint16_t unit : units) {
			for (const uint16_t dest : dests) {
				const auto &field = fields[commands.size() % 6];
				const uint8_t flush = commands.size() % 4 == 0 ? MessageFlushFlag : 0;
				commands.push_back({uint8_t(type | flush), Cmd(unit, field[0], field[1], dest)});
			}
		}
	}
	unsigned cycle = 5;
	for (size_t at = 0; at < commands.size(); at += PacketMessageMax, cycle += 5) {
		std::vector<uint8_t> packetTypes;
		std::vector<std::vector<uint8_t>> messages;
		for (size_t i = at; i < std::min(commands.size(), at + PacketMessageMax); ++i) {
			packetTypes.push_back(commands[i].first);
			messages.push_back(commands[i].second);
		}
		Flood(Peer(), {Packet(cycle + 10, packetTypes, messages)});
		ASSERT_TRUE(PlayTo(cycle + 5)) << cycle;
	}
	for (unsigned end = cycle + 300; cycle < end; cycle += 5) {
		Flood(Peer(), {Packet(cycle + 10, {MessageSync}, {{0, 0, 0, 0, 0, 0, 0, 0}})});
		ASSERT_TRUE(PlayTo(cycle + 5)) << cycle;
	}
	ExpectSoundGame();
}

TEST_F(HostileLockStepTest, MessagesWithFieldsOutOfRangeNeitherHarmNorStopTheGame)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	PlaceUnits();
	// The peer is the local player's team-mate: it may command the local units and show
	// its selection; player 0's units are not its to command.
	Players[3].Team = Players[Local].Team;
	InitSelections();
	CUnit &doomed = Place("unit-worker", 20, 28, 3);
	units.push_back(uint16_t(doomed.Slot));
	LetUnitDie(doomed); // a slot that names a dying unit
	std::vector<uint16_t> slots = units;
	slots.push_back(uint16_t(UnitSlotFree));
	HostileDatagrams hostile(2);
	const uint16_t types = uint16_t(UnitTypes.size());
	for (unsigned cycle = 5; cycle < 6000; cycle += 5) {
		SCOPED_TRACE(cycle);
		// The peer's packet for the next cycle it owes, then rubbish of the right form for
		// any cycle, which replaces it where it falls on the same cycle.
		std::vector<std::vector<uint8_t>> packets = {Packet(cycle + 10, {MessageSync}, {{0, 0, 0, 0, 0, 0, 0, 0}})};
		for (int i = 0; i < 12; ++i) {
			packets.push_back(hostile.GamePacket(slots, {3, 0, 2, 8, 9}, types));
			if (!hostile.OneIn(3)) {
				// For one of the coming update cycles, so that it is carried out.
				packets.back()[0] = uint8_t(cycle + 5 + 5 * hostile.Below(8));
			}
		}
		Flood(Peer(), packets);
		if (!PlayTo(cycle + 5)) {
			// What the rubbish took away.
			Flood(Peer(), {Packet(GameCycle + 5 - GameCycle % 5, {MessageSync}, {{0, 0, 0, 0, 0, 0, 0, 0}})});
			ASSERT_TRUE(PlayTo(cycle + 5));
		}
	}
	ExpectSoundGame();

	// At last the peer leaves, amid more of the same: its quit is carried out at its cycle,
	// and nothing of it afterwards.
	const unsigned cycle = GameCycle;
	std::vector<std::vector<uint8_t>> packets = {Packet(cycle + 10, {MessageQuit}, {{0, 0, 3, 0, 0, 0, 0, 0}})};
	for (int i = 0; i < 40; ++i) {
		packets.push_back(hostile.GamePacket(slots, {3, 0, 2, 8, 9}, types));
	}
	Flood(Peer(), packets);
	EXPECT_EQ(1, NetworkPlayerQuit[3]);
	ASSERT_TRUE(PlayTo(cycle + 300));
	EXPECT_EQ(0, NetworkHostCount);
	EXPECT_EQ(PlayerNeutral, Players[3].Type);
	CleanSelections();
}

// A stranger's copies of a peer's packets, also from the peer's port on another address.
TEST_F(HostileLockStepTest, APeersPacketsFromAStrangerAreIgnored)
{
	ASSERT_NO_FATAL_FAILURE(Start(Port(0), {Port(1)}));
	CUnit &peers = Place("unit-worker", 9, 9, 3);
	FakePeer stranger(Port(2));
	const int elsewhere = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in a = {};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(0x7F000002); // 127.0.0.2, with the peer's port
	a.sin_port = Peer().NetPort();
	ASSERT_EQ(0, bind(elsewhere, reinterpret_cast<sockaddr *>(&a), sizeof(a)));
	const auto fromElsewhere = [&](const std::vector<uint8_t> &packet) {
		sockaddr_in to = {};
		to.sin_family = AF_INET;
		to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		to.sin_port = htons(uint16_t(EnginePort()));
		sendto(elsewhere, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof(to));
	};
	std::vector<std::vector<uint8_t>> packets = {
		{15, MessageSync, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
		{15, MessageCommandMove, 0, 0, 0, 0, 0, 0, 0, 0},
		{15, MessageQuit, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},
		{15, MessageResend, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
		{15, MessageChatEnd, 0, 0, 0, 0, 0, 0, 0, 0, 3, 'h', 'i', 0, 0, 0, 0, 0},
		{1, MessageSelection, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
	};
	const auto move = Cmd(peers.Slot, 1, 1, 0xFFFF);
	packets[1].insert(packets[1].end(), move.begin(), move.end());
	packets[5][10] = uint8_t(peers.Slot >> 8);
	packets[5][11] = uint8_t(peers.Slot);
	Players[3].Team = Players[Local].Team;
	InitSelections();
	const Snapshot before;
	Flood(stranger, packets);
	for (const auto &packet : packets) {
		fromElsewhere(packet);
	}
	Pump();
	close(elsewhere);
	EXPECT_TRUE(before == Snapshot());
	EXPECT_TRUE(Sent().empty());
	EXPECT_TRUE(stranger.Drain().empty());
	ASSERT_TRUE(AdvanceTo(10));
	EXPECT_FALSE(NetworkInputReady);
	EXPECT_TRUE(peers.Orders.empty() || peers.Orders.back()->Action != UnitActionMove);
	CleanSelections();
}

} // namespace
