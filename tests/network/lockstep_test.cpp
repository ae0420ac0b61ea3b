// The lock-step exchange with scripted peers: what each update cycle sends, how received
// messages are stored and carried out at their cycle, the game waiting for a missing peer,
// and the packets that are refused.

#include "network/lockstep_fixture.h"

#include <cstring>

#include "game/selection.h"
#include "orders/commands.h"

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
		NetworkPort = 27111;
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
	std::vector<int> taken;
	for (int i = 0; i < 10; ++i) {
		taken.push_back(UdpOpen(27120 + i));
		ASSERT_NE(-1, taken.back());
	}
	NetworkPort = 27120;
	testing::internal::CaptureStderr();
	InitNetwork1();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(-1, NetworkSocket);
	EXPECT_NE(std::string::npos, err.find("NETWORK: No free ports 27120-27130 available, aborting\n")) << err;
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
	Start(27140, {27141});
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
	Start(27145, {27146});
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
	Start(27150, {27151});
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
	Start(27155, {27156});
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
	Start(27160, {27161});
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
	Start(27165, {27166});
	FakePeer stranger(27167);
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
	Start(27170, {27171});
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

TEST_F(LockStepTest, TheLocalQuitGoesToEveryPeerForTheNextUnsentCycle)
{
	Start(27175, {27176, 27177});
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
	Start(27180, {27181, 27182});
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
	Start(27185, {27186});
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
	Start(27190, {27191});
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
	Start(27195, {27196});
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
	Start(27200, {27201, 27202});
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
	Start(27205, {27206, 27207});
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

} // namespace
