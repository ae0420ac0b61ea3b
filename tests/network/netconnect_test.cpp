// The lobby's state machines against scripted peers on 127.0.0.1: a client walked by a
// fake server from its hello to the game's start and refused in every way a server can
// refuse it, and a server that welcomes, synchronises, pings, drops and finally starts
// fake clients.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "game/game.h"
#include "map/map.h"
#include "network/fake_peer.h"
#include "network/hostile_datagrams.h"
#include "network/lowlevel.h"
#include "network/netconnect.h"
#include "network/network.h"
#include "support/lua_test.h"
#include "support/test_ports.h"
#include "tarvenoth/script.h"
#include "ui/interface.h"
#include "video/video.h"

namespace {

std::atomic<uint32_t> Now{100000};
// Each read of the clock may move it on, so that a wait bounded in ticks passes quickly.
std::atomic<uint32_t> TickStep{0};
uint32_t FakeTicks()
{
	return Now += TickStep;
}
void FakeDelay(uint32_t ms)
{
	Now += ms;
}
const TickSource FakeClock = {FakeTicks, FakeDelay};

constexpr uint32_t LobbyMapId = 0x1234;

class LobbyTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		SetTickSource(&FakeClock);
		TickStep = 0;
		InterfaceState = InterfaceStateMenu;
		FrameCounter = 5000;
		LocalPlayerName = "Ilvane";
		testing_support::WriteFile(data / "maps/lobby.smp",
		                           "DefinePlayerTypes('person', 'person', 'person', 'computer')\n"
		                           "PresentMap('Lobby', 3, 16, 16, " + std::to_string(LobbyMapId) + ")\n");
		testing_support::WriteFile(data / "scripts/evil.lua", "Loaded = true\n");
	}

	void TearDown() override
	{
		ExitNetwork1();
		NetworkSetupMode = 0;
		LocalNetworkState = NetworkStateUnused;
		for (CNetworkHost &host : Hosts) {
			host.Clear();
		}
		ServerSetupState.Clear();
		LocalSetupState.Clear();
		NetworkHostCount = NetworkPlayerCount = 0;
		NetworkLag = 10;
		NetworkUpdates = 5;
		NetworkPort = 6660;
		NetworkMapName.clear();
		NoRandomPlacement = 0;
		Map.Info.Clear();
		GameSettings = Settings();
		InterfaceState = InterfaceStateNormal;
		SetTickSource(nullptr);
		LuaTest::TearDown();
	}

	// Port i of the test process's block.
	static int Port(int i) { return testing_support::TestPort(i); }

	void Open(int port)
	{
		NetworkPort = port;
		InitNetwork1();
		ASSERT_NE(-1, NetworkSocket);
		// The peers send to this port, not to one of the next that InitNetwork1 tries.
		ASSERT_EQ(port, testing_support::BoundPort(NetworkSocket));
	}

	// Hands every waiting datagram to the engine, as the frame wait of a menu does.
	static void Pump()
	{
		// The first datagram may take a while on a busy machine; the rest follow at once.
		for (int wait = 300; SocketWaitReadable(NetworkSocket, wait) == 1; wait = 30) {
			ReceiveNetworkPacket();
		}
	}

	// Sends the datagrams from the peer and hands them to the engine, a few at a time.
	static void Flood(const FakePeer &from, const std::vector<std::vector<uint8_t>> &datagrams)
	{
		for (size_t i = 0; i < datagrams.size(); ++i) {
			from.SendTo(testing_support::BoundPort(NetworkSocket), datagrams[i]);
			if (i % 25 == 24 || i + 1 == datagrams.size()) {
				for (int wait = 300; SocketWaitReadable(NetworkSocket, wait) == 1; wait = 0) {
					ReceiveNetworkPacket();
				}
			}
		}
	}

	// Rubbish of every length from 0 to 600 bytes.
	static std::vector<std::vector<uint8_t>> Rubbish(HostileDatagrams &hostile)
	{
		std::vector<std::vector<uint8_t>> all;
		for (size_t length = 0; length <= 600; ++length) {
			all.push_back(hostile.Bytes(length));
			if (length == SetupMessageSize) {
				all.back()[0] = uint8_t(hostile.Below(4)); // of a setup message's length and type
			}
		}
		return all;
	}

	// One menu frame of a client, ms after the last.
	static void ClientFrame(uint32_t ms = 1000)
	{
		Now += ms;
		++FrameCounter;
		NetworkProcessClientRequest();
		Pump();
	}

	static CSetupMessage FromServer(uint8_t subType)
	{
		CSetupMessage m;
		m.Type = MessageSetupFromServer;
		m.SubType = subType;
		m.EngineVersion = m.ProtocolVersion = 20500;
		m.Lag = 10;
		m.Updates = 5;
		return m;
	}
	static CSetupMessage FromClient(uint8_t subType)
	{
		CSetupMessage m = FromServer(subType);
		m.Type = MessageSetupFromClient;
		return m;
	}

	// The client connected to a fake server on serverPort, its hello answered with a
	// welcome into slot 2.
	void ConnectClient(int enginePort, FakePeer &server, int serverPort)
	{
		Open(enginePort);
		ASSERT_EQ(0, NetworkSetupServerAddress("127.0.0.1"));
		NetworkInitClientConnect();
		NetworkServerPort = serverPort;
		ClientFrame();
		const auto hello = server.ReceiveSetup();
		ASSERT_TRUE(hello);
		EXPECT_EQ(MessageSetupFromClient, hello->Type);
		EXPECT_EQ(SetupHello, hello->SubType);
		EXPECT_STREQ("Ilvane", hello->Hosts[0].PlyName);
		CSetupMessage welcome = FromServer(SetupWelcome);
		welcome.Hosts[0].PlyNr = 2;
		welcome.Hosts[0].SetName("Hearthwarden");
		welcome.Hosts[1].Host = htonl(0x0A000005);
		welcome.Hosts[1].Port = htons(6661);
		welcome.Hosts[1].PlyNr = 1;
		welcome.Hosts[1].SetName("Ysolde");
		server.SendSetup(enginePort, welcome);
		Pump();
		ASSERT_EQ(NetworkStateConnected, GetState());
	}

	// ... and given the lobby's map and options.
	void SyncClient(int enginePort, FakePeer &server)
	{
		ClientFrame();
		const auto waiting = server.ReceiveSetup();
		ASSERT_TRUE(waiting);
		EXPECT_EQ(SetupWaiting, waiting->SubType);
		CSetupMessage map = FromServer(SetupMap);
		std::strcpy(map.MapPath, "maps/lobby.smp");
		map.MapUID = LobbyMapId;
		server.SendSetup(enginePort, map);
		Pump();
		ASSERT_EQ(NetworkStateMapInfo, GetState());
		ClientFrame();
		const auto ack = server.ReceiveSetup();
		ASSERT_TRUE(ack);
		EXPECT_EQ(SetupMap, ack->SubType);
		EXPECT_EQ(LobbyMapId, ack->MapUID);
		CSetupMessage state = FromServer(SetupState);
		state.State.ResourcesOption = 2;
		server.SendSetup(enginePort, state);
		Pump();
		ASSERT_EQ(NetworkStateSynced, GetState());
	}

	static int GetState() { return LocalNetworkState; }
};

TEST_F(LobbyTest, AClientWalksFromItsHelloToTheGameStart)
{
	FakePeer server(Port(1));
	ConnectClient(Port(0), server, Port(1));
	EXPECT_EQ(2, NetLocalHostsSlot);
	EXPECT_STREQ("Hearthwarden", Hosts[0].PlyName);
	EXPECT_STREQ("Ysolde", Hosts[1].PlyName);
	EXPECT_STREQ("Ilvane", Hosts[2].PlyName);
	SyncClient(Port(0), server);
	EXPECT_EQ(2, ServerSetupState.ResourcesOption);
	EXPECT_EQ("Lobby", Map.Info.Description);

	// The client declares itself ready: it sends its options until the server's come back.
	LocalSetupState.Ready[2] = 1;
	ClientFrame();
	EXPECT_EQ(NetworkStateChanged, GetState());
	auto sent = server.ReceiveSetup();
	ASSERT_TRUE(sent);
	EXPECT_EQ(SetupState, sent->SubType);
	EXPECT_EQ(1, sent->State.Ready[2]);
	CSetupMessage state = FromServer(SetupState);
	state.State.Ready[2] = 1;
	server.SendSetup(Port(0), state);
	Pump();
	EXPECT_EQ(NetworkStateAsync, GetState());
	ClientFrame();
	sent = server.ReceiveSetup();
	ASSERT_TRUE(sent);
	EXPECT_EQ(SetupResync, sent->SubType);
	CSetupMessage resync = FromServer(SetupResync);
	resync.Hosts[1].PlyNr = 1;
	resync.Hosts[1].SetName("Ysolde");
	server.SendSetup(Port(0), resync);
	Pump();
	EXPECT_EQ(NetworkStateSynced, GetState());

	// The final host list: this client (found by its empty address), another client, and
	// the server last, reached where its messages come from.
	CSetupMessage config = FromServer(SetupConfig);
	config.HostsCount = 3;
	config.Hosts[0].PlyNr = 4;
	config.Hosts[1].Host = htonl(0x0A000005);
	config.Hosts[1].Port = htons(6661);
	config.Hosts[1].PlyNr = 1;
	config.Hosts[1].SetName("Ysolde");
	config.Hosts[2].Host = htonl(0x0A000009);
	config.Hosts[2].PlyNr = 0;
	config.Hosts[2].SetName("Hearthwarden");
	server.SendSetup(Port(0), config);
	Pump();
	ASSERT_EQ(NetworkStateGoAhead, GetState());
	EXPECT_EQ(4, NetworkLocalPlayer);
	EXPECT_EQ(2, NetworkHostCount);
	EXPECT_EQ(3, NetworkPlayerCount);
	EXPECT_EQ(htonl(0x0A000005), Hosts[0].Host);
	EXPECT_EQ(1, Hosts[0].PlyNr);
	EXPECT_EQ(FakePeer::Loopback(), Hosts[1].Host);
	EXPECT_EQ(server.NetPort(), Hosts[1].Port);
	EXPECT_STREQ("Hearthwarden", Hosts[1].PlyName);

	ClientFrame();
	sent = server.ReceiveSetup();
	ASSERT_TRUE(sent);
	EXPECT_EQ(SetupConfig, sent->SubType);
	server.SendSetup(Port(0), FromServer(SetupState));
	Pump();
	EXPECT_EQ(NetworkStateStarted, GetState());
	// The start is confirmed at once, before any script can leave the menu.
	sent = server.ReceiveSetup(100);
	ASSERT_TRUE(sent);
	EXPECT_EQ(SetupGo, sent->SubType);
	server.SendSetup(Port(0), FromServer(SetupGo));
	Pump();
	EXPECT_EQ(0, NetworkSetupMode);
	EXPECT_EQ(NetworkStateStarted, GetState());
}

// The server may start as soon as a client's ready flag reached it, while that client
// still fetches the options its change brought: the final host list takes it in.
TEST_F(LobbyTest, AClientStillFetchingTheOptionsTakesTheFinalHostList)
{
	FakePeer server(Port(1));
	ConnectClient(Port(0), server, Port(1));
	SyncClient(Port(0), server);
	LocalSetupState.Ready[2] = 1;
	ClientFrame();
	CSetupMessage state = FromServer(SetupState);
	state.State.Ready[2] = 1;
	server.SendSetup(Port(0), state);
	Pump();
	ASSERT_EQ(NetworkStateAsync, GetState());
	CSetupMessage config = FromServer(SetupConfig);
	config.HostsCount = 2;
	config.Hosts[0].PlyNr = 1;
	config.Hosts[1].PlyNr = 0;
	server.SendSetup(Port(0), config);
	Pump();
	EXPECT_EQ(NetworkStateGoAhead, GetState());
	EXPECT_EQ(1, NetworkLocalPlayer);
}

TEST_F(LobbyTest, EveryRefusalOfTheServerEndsTheClientInItsState)
{
	CSetupMessage oldEngine = FromServer(SetupEngineMismatch);
	oldEngine.EngineVersion = 20400;
	CSetupMessage oldProtocol = FromServer(SetupProtocolMismatch);
	oldProtocol.ProtocolVersion = 20001;
	CSetupMessage noUpdates = FromServer(SetupWelcome);
	noUpdates.Hosts[0].PlyNr = 1;
	noUpdates.Updates = 0;
	CSetupMessage hugeLag = noUpdates;
	hugeLag.Updates = 5;
	hugeLag.Lag = 1000;
	CSetupMessage oddLag = hugeLag;
	oddLag.Lag = 12;
	const std::string from = "127.0.0.1:" + std::to_string(Port(1));
	const struct
	{
		const char *name;
		CSetupMessage answer;
		int state;
		std::string printed;
	} cases[] = {
		{"full", FromServer(SetupGameFull), NetworkStateServerFull, "Server at " + from + " is full!\n"},
		{"engine", oldEngine, NetworkStateEngineMismatch,
		 "Incompatible Velmora Korrindel version 2.4.0 <-> 2.5.0\nfrom " + from + "\n"},
		{"protocol", oldProtocol, NetworkStateProtocolMismatch,
		 "Incompatible network protocol version 2.0.1 <-> 2.5.0\nfrom " + from + "\n"},
		{"no updates", noUpdates, NetworkStateProtocolMismatch, "Unusable network timing"},
		{"huge lag", hugeLag, NetworkStateProtocolMismatch, "Unusable network timing"},
		{"odd lag", oddLag, NetworkStateProtocolMismatch, "Unusable network timing"},
		{"quit", FromServer(SetupServerQuit), NetworkStateServerQuit, ""},
	};
	FakePeer server(Port(1));
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Open(Port(0));
		ASSERT_EQ(0, NetworkSetupServerAddress("127.0.0.1"));
		NetworkInitClientConnect();
		NetworkServerPort = Port(1);
		ClientFrame();
		ASSERT_TRUE(server.ReceiveSetup());
		server.SendSetup(Port(0), c.answer);
		testing::internal::CaptureStderr();
		Pump();
		const std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(c.state, GetState());
		EXPECT_EQ(0, NetworkSetupMode);
		EXPECT_NE(std::string::npos, err.find(c.printed)) << err;
		EXPECT_EQ(10, NetworkLag);
		EXPECT_EQ(5, NetworkUpdates);
		ExitNetwork1();
	}
}

TEST_F(LobbyTest, AMapNameThatIsNoPlainMapPathIsRefusedWithoutLoadingIt)
{
	for (const char *name : {"maps/../scripts/evil.lua", "maps/a:b.smp", "maps/\xC3\xA9t\xC3\xA9.smp",
	                         "scripts/evil.lua", "maps//lobby.smp", "/maps/lobby.smp.gz.lua", ""}) {
		EXPECT_FALSE(IsSecureMapName(name)) << name;
	}
	for (const char *name : {"maps/lobby.smp", "maps/Ember Basin (2).smp.gz", "/maps/x_y-z.smp"}) {
		EXPECT_TRUE(IsSecureMapName(name)) << name;
	}
	EXPECT_FALSE(IsSecureMapName(std::string(252, 'a') + ".smp"));

	FakePeer server(Port(1));
	ConnectClient(Port(0), server, Port(1));
	ClientFrame();
	CSetupMessage map = FromServer(SetupMap);
	std::strcpy(map.MapPath, "scripts/evil.lua");
	server.SendSetup(Port(0), map);
	testing::internal::CaptureStderr();
	Pump();
	EXPECT_EQ("Unsecure map name!\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ(NetworkStateBadMap, GetState());
	EXPECT_EQ("nil", Eval("return tostring(Loaded)"));

	// In the bad-map state the next word of the server makes the client take its leave.
	server.Drain();
	server.SendSetup(Port(0), FromServer(SetupWaiting));
	Pump();
	EXPECT_EQ(0, NetworkSetupMode);
	int seeYou = 0;
	while (auto m = server.ReceiveSetup(50)) {
		seeYou += m->SubType == SetupSeeYou;
	}
	EXPECT_EQ(5, seeYou);
}

TEST_F(LobbyTest, AMapOfAnotherIdentityIsAMismatch)
{
	FakePeer server(Port(1));
	ConnectClient(Port(0), server, Port(1));
	ClientFrame();
	CSetupMessage map = FromServer(SetupMap);
	std::strcpy(map.MapPath, "maps/lobby.smp");
	map.MapUID = 0x4321;
	server.SendSetup(Port(0), map);
	testing::internal::CaptureStderr();
	Pump();
	EXPECT_EQ("Maps do not match (0x00001234) <-> (0x00004321)\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ(NetworkStateBadMap, GetState());
	server.Drain();
	ClientFrame();
	const auto mismatch = server.ReceiveSetup();
	ASSERT_TRUE(mismatch);
	EXPECT_EQ(SetupMapMismatch, mismatch->SubType);
	EXPECT_EQ(LobbyMapId, mismatch->MapUID);
}

TEST_F(LobbyTest, AServerThatNeverAnswersLeavesTheClientUnreachable)
{
	FakePeer server(Port(1));
	Open(Port(0));
	ASSERT_EQ(0, NetworkSetupServerAddress("127.0.0.1"));
	NetworkInitClientConnect();
	NetworkServerPort = Port(1);
	int hellos = 0;
	for (int frame = 0; frame < 200 && NetworkSetupMode == 2; ++frame) {
		Now += 250; // two frames per interval: the sends are gated
		NetworkProcessClientRequest();
		while (auto m = server.ReceiveSetup(0)) {
			hellos += m->SubType == SetupHello;
		}
	}
	EXPECT_EQ(NetworkStateUnreachable, GetState());
	EXPECT_EQ(0, NetworkSetupMode);
	while (auto m = server.ReceiveSetup(20)) {
		hellos += m->SubType == SetupHello;
	}
	EXPECT_EQ(49, hellos);
}

TEST_F(LobbyTest, AHostListThatCannotBePlayedIsIgnored)
{
	FakePeer server(Port(1));
	ConnectClient(Port(0), server, Port(1));
	SyncClient(Port(0), server);
	auto config = [](int count) {
		CSetupMessage m = FromServer(SetupConfig);
		m.HostsCount = uint8_t(count);
		m.Hosts[0].PlyNr = 1; // this client
		for (int i = 1; i < 9; ++i) {
			m.Hosts[i].Host = htonl(0x0A000000 + i);
			m.Hosts[i].PlyNr = uint16_t(i + 1);
		}
		return m;
	};
	CSetupMessage bigNumber = config(3);
	bigNumber.Hosts[1].PlyNr = 40;
	CSetupMessage twice = config(3);
	twice.Hosts[1].PlyNr = 1;
	CSetupMessage noSelf = config(3);
	noSelf.Hosts[0].Host = htonl(0x0A0000FF);
	for (const CSetupMessage &m : {config(0), config(1), config(9), config(200), bigNumber, twice, noSelf}) {
		server.SendSetup(Port(0), m);
		Pump();
		EXPECT_EQ(NetworkStateSynced, GetState()) << int(m.HostsCount);
		EXPECT_EQ(0, NetworkHostCount);
	}
	server.SendSetup(Port(0), config(3));
	Pump();
	EXPECT_EQ(NetworkStateGoAhead, GetState());
	EXPECT_EQ(1, NetworkLocalPlayer);
}

// ---------------------------------------------------------------------------------------
// The server

class ServerLobbyTest : public LobbyTest
{
protected:
	void StartServer(int port, int openSlots)
	{
		Open(port);
		NetworkInitServerConnect(openSlots);
		NetworkMapName = "maps/lobby.smp";
		LoadMapPresentation(data / "maps/lobby.smp");
	}

	// A client's hello answered: the welcome it got.
	CSetupMessage Join(FakePeer &client, const char *name)
	{
		CSetupMessage hello = FromClient(SetupHello);
		hello.Hosts[0].SetName(name);
		client.SendSetup(NetworkPort, hello);
		Pump();
		const auto welcome = client.ReceiveSetup();
		EXPECT_TRUE(welcome);
		return welcome ? *welcome : CSetupMessage();
	}

	// The client's message and the server's answer, if any.
	std::optional<CSetupMessage> Ask(FakePeer &client, const CSetupMessage &message)
	{
		client.SendSetup(NetworkPort, message);
		Pump();
		return client.ReceiveSetup(50);
	}

	void SyncServerClient(FakePeer &client, int slot)
	{
		auto map = Ask(client, FromClient(SetupWaiting));
		ASSERT_TRUE(map);
		EXPECT_EQ(SetupMap, map->SubType);
		EXPECT_STREQ("maps/lobby.smp", map->MapPath);
		EXPECT_EQ(LobbyMapId, map->MapUID);
		CSetupMessage ack = FromClient(SetupMap);
		ack.MapUID = LobbyMapId;
		auto state = Ask(client, ack);
		ASSERT_TRUE(state);
		EXPECT_EQ(SetupState, state->SubType);
		EXPECT_FALSE(Ask(client, FromClient(SetupWaiting)));
		EXPECT_EQ(NetworkStateSynced, ClientSlotStates[slot].State);
	}
};

TEST_F(ServerLobbyTest, ClientsAreWelcomedIntoOpenSlotsAndTheEighthIsRefused)
{
	StartServer(Port(0), 8);
	std::vector<std::unique_ptr<FakePeer>> clients;
	for (int i = 0; i < 8; ++i) {
		clients.push_back(std::make_unique<FakePeer>(Port(1) + i));
	}
	const CSetupMessage first = Join(*clients[0], "Ysolde");
	EXPECT_EQ(SetupWelcome, first.SubType);
	EXPECT_EQ(1, first.Hosts[0].PlyNr);
	EXPECT_STREQ("Ilvane", first.Hosts[0].PlyName);
	EXPECT_EQ(10u, first.Lag);
	EXPECT_EQ(5u, first.Updates);
	const CSetupMessage second = Join(*clients[1], "Brannoch");
	EXPECT_EQ(2, second.Hosts[0].PlyNr);
	EXPECT_EQ(FakePeer::Loopback(), second.Hosts[1].Host);
	EXPECT_EQ(clients[0]->NetPort(), second.Hosts[1].Port);
	EXPECT_EQ(1, second.Hosts[1].PlyNr);
	EXPECT_STREQ("Ysolde", second.Hosts[1].PlyName);
	EXPECT_EQ(0, second.Hosts[2].PlyNr); // its own slot stays empty
	for (int i = 2; i < 7; ++i) {
		EXPECT_EQ(i + 1, Join(*clients[size_t(i)], "Another").Hosts[0].PlyNr);
	}
	EXPECT_EQ(SetupGameFull, Join(*clients[7], "Late").SubType);

	// With two open slots only slot 1 takes a client.
	ExitNetwork1();
	for (auto &client : clients) {
		client->Drain(); // the old lobby's end
	}
	StartServer(Port(0), 2);
	EXPECT_EQ(SetupWelcome, Join(*clients[0], "Ysolde").SubType);
	EXPECT_EQ(SetupGameFull, Join(*clients[1], "Brannoch").SubType);
}

TEST_F(ServerLobbyTest, AnOptionChangeMakesTheSynchronisedClientsFetchTheOptions)
{
	StartServer(Port(0), 8);
	FakePeer a(Port(1)), b(Port(2)), c(Port(3));
	Join(a, "Ysolde");
	SyncServerClient(a, 1);
	Join(b, "Brannoch");
	SyncServerClient(b, 2);
	// b's joining made a fetch the options again.
	EXPECT_EQ(NetworkStateAsync, ClientSlotStates[1].State);
	auto state = Ask(a, FromClient(SetupWaiting));
	ASSERT_TRUE(state);
	EXPECT_EQ(SetupState, state->SubType);
	auto resync = Ask(a, FromClient(SetupResync));
	ASSERT_TRUE(resync);
	EXPECT_EQ(SetupResync, resync->SubType);
	EXPECT_STREQ("Brannoch", resync->Hosts[2].PlyName);
	EXPECT_EQ(0, resync->Hosts[1].PlyNr);
	EXPECT_EQ(NetworkStateSynced, ClientSlotStates[1].State);

	// c is still on its way in when b declares itself ready: only the synchronised a has
	// to fetch the options; c goes on to get the map.
	Join(c, "Corrow");
	CSetupMessage ready = FromClient(SetupState);
	ready.State.Ready[2] = 1;
	ready.State.Ready[1] = 1; // not b's to set
	state = Ask(b, ready);
	ASSERT_TRUE(state);
	EXPECT_EQ(1, state->State.Ready[2]);
	EXPECT_EQ(0, state->State.Ready[1]);
	EXPECT_EQ(NetworkStateAsync, ClientSlotStates[1].State);
	EXPECT_EQ(NetworkStateAsync, ClientSlotStates[2].State);
	EXPECT_EQ(NetworkStateConnecting, ClientSlotStates[3].State);
	SyncServerClient(c, 3);
}

TEST_F(ServerLobbyTest, SilentClientsArePingedThenDroppedAndLeavingOnesAreLetGo)
{
	StartServer(Port(0), 8);
	FakePeer a(Port(1)), b(Port(2));
	Join(a, "Ysolde");
	Join(b, "Brannoch");
	const uint32_t heard = FrameCounter;
	int pings = 0;
	for (uint32_t f = 1; f <= 100; ++f) {
		FrameCounter = heard + f;
		NetworkProcessServerRequest();
		if (f == 70) {
			b.SendSetup(NetworkPort, FromClient(SetupIAmHere));
			Pump();
		}
	}
	while (auto m = a.ReceiveSetup(20)) {
		pings += m->SubType == SetupAreYouThere;
	}
	EXPECT_EQ(9, pings); // frames 60, 65, ... 100
	FrameCounter = heard + 301;
	NetworkProcessServerRequest();
	EXPECT_EQ(0, Hosts[1].PlyNr);
	EXPECT_EQ(NetworkStateUnused, ClientSlotStates[1].State);
	EXPECT_EQ(2, Hosts[2].PlyNr); // b answered at frame 70

	// b leaves: goodbye, goodbye again, see you.
	b.Drain();
	auto bye = Ask(b, FromClient(SetupGoodbye));
	ASSERT_TRUE(bye);
	EXPECT_EQ(SetupGoodbye, bye->SubType);
	EXPECT_TRUE(Ask(b, FromClient(SetupGoodbye)));
	b.SendSetup(NetworkPort, FromClient(SetupSeeYou));
	Pump();
	EXPECT_EQ(0, Hosts[2].PlyNr);
}

TEST_F(ServerLobbyTest, AServerLeavingItsLobbyTellsTheClients)
{
	StartServer(Port(0), 8);
	FakePeer a(Port(1)), b(Port(2));
	Join(a, "Ysolde");
	Join(b, "Brannoch");
	ExitNetwork1();
	EXPECT_EQ(0, NetworkSetupMode);
	for (FakePeer *client : {&a, &b}) {
		int quits = 0;
		while (auto m = client->ReceiveSetup(50)) {
			quits += m->SubType == SetupServerQuit;
		}
		EXPECT_EQ(5, quits);
	}
}

TEST_F(ServerLobbyTest, AWelcomeLostFortyEightTimesDropsTheSlotAfterTheNext)
{
	StartServer(Port(0), 8);
	FakePeer a(Port(1));
	int welcomes = 0;
	for (int i = 0; i < 60 && (i == 0 || Hosts[1].PlyNr != 0); ++i) {
		welcomes += Join(a, "Ysolde").SubType == SetupWelcome;
	}
	EXPECT_EQ(49, welcomes);
	EXPECT_EQ(NetworkStateUnused, ClientSlotStates[1].State);
}

TEST_F(ServerLobbyTest, AClientOfAnotherVersionIsTold)
{
	StartServer(Port(0), 8);
	FakePeer a(Port(1));
	CSetupMessage hello = FromClient(SetupHello);
	hello.EngineVersion = 20600;
	testing::internal::CaptureStderr();
	auto answer = Ask(a, hello);
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("version 2.6.0 <-> 2.5.0"));
	ASSERT_TRUE(answer);
	EXPECT_EQ(SetupEngineMismatch, answer->SubType);
	hello.EngineVersion = 20500;
	hello.ProtocolVersion = 1;
	testing::internal::CaptureStderr();
	answer = Ask(a, hello);
	testing::internal::GetCapturedStderr();
	ASSERT_TRUE(answer);
	EXPECT_EQ(SetupProtocolMismatch, answer->SubType);
	EXPECT_EQ(0, Hosts[1].PlyNr);
}

// Fake clients answering the server's game start from a thread of their own while the
// server waits for them: each acknowledges the host list and the options, unless told to
// stay silent.
struct StartingClients
{
	std::vector<FakePeer *> clients;
	std::vector<std::vector<CSetupMessage>> received;
	size_t silent = size_t(-1);
	size_t playsAtOnce = size_t(-1); // answers the options with a game packet, not a go
	std::atomic<bool> stop{false};

	void Run(int serverPort)
	{
		received.resize(clients.size());
		while (!stop) {
			for (size_t i = 0; i < clients.size(); ++i) {
				while (auto m = clients[i]->ReceiveSetup(5)) {
					received[i].push_back(*m);
					if (i == silent) {
						continue;
					}
					CSetupMessage answer;
					answer.Type = MessageSetupFromClient;
					answer.EngineVersion = answer.ProtocolVersion = 20500;
					answer.SubType = m->SubType == SetupConfig ? SetupConfig : SetupGo;
					if (m->SubType == SetupState && i == playsAtOnce) {
						clients[i]->SendTo(serverPort, {15, MessageSync, 0, 0, 0, 0, 0, 0, 0, 0,
						                                0, 0, 0, 0, 0, 0, 0, 0});
					} else if (m->SubType == SetupConfig || m->SubType == SetupState) {
						clients[i]->SendSetup(serverPort, answer);
					}
				}
			}
		}
	}
};

TEST_F(ServerLobbyTest, TheGameStartsWhenEveryClientConfirmedItsHostListAndOptions)
{
	StartServer(Port(0), 3);
	FakePeer a(Port(1)), b(Port(2));
	Join(a, "Ysolde");
	Join(b, "Brannoch");
	NoRandomPlacement = 1;
	StartingClients fake;
	fake.clients = {&a, &b};
	std::thread answering([&] { fake.Run(Port(0)); });
	const bool started = NetworkServerStartGame();
	std::this_thread::sleep_for(std::chrono::milliseconds(100)); // for the last datagrams
	fake.stop = true;
	answering.join();
	ASSERT_TRUE(started);

	// Server in slot 0, clients in slots 1 and 2; the remote hosts come first (the
	// server's entry changed places with the last one) and the server's own entry last.
	EXPECT_EQ(0, NetworkLocalPlayer);
	EXPECT_EQ(2, NetworkHostCount);
	EXPECT_EQ(3, NetworkPlayerCount);
	EXPECT_EQ(b.NetPort(), Hosts[0].Port);
	EXPECT_EQ(a.NetPort(), Hosts[1].Port);
	for (size_t i = 0; i < 2; ++i) {
		SCOPED_TRACE(i);
		const auto &got = fake.received[i];
		ASSERT_FALSE(got.empty());
		const CSetupMessage &config = got.front();
		EXPECT_EQ(SetupConfig, config.SubType);
		EXPECT_EQ(3, config.HostsCount);
		EXPECT_EQ(LobbyMapId, config.MapUID);
		// Its own entry has no address; the other client's has; the server comes last.
		const size_t ownIndex = i == 0 ? 1 : 0;
		EXPECT_EQ(0u, config.Hosts[ownIndex].Host);
		EXPECT_EQ(0, config.Hosts[ownIndex].Port);
		EXPECT_EQ(int(i + 1), config.Hosts[ownIndex].PlyNr);
		EXPECT_EQ(FakePeer::Loopback(), config.Hosts[1 - ownIndex].Host);
		EXPECT_STREQ("Ilvane", config.Hosts[2].PlyName);
		EXPECT_EQ(0, config.Hosts[2].PlyNr);
		const auto state = std::find_if(got.begin(), got.end(),
		                                [](const CSetupMessage &m) { return m.SubType == SetupState; });
		ASSERT_NE(got.end(), state);
		EXPECT_EQ(3, state->HostsCount);
		EXPECT_EQ(SetupGo, got.back().SubType);
	}

	// The lobby is over: until the game begins, a newcomer's hello takes no entry of the
	// game's host list and gets no welcome.
	EXPECT_EQ(0, NetworkSetupMode);
	const std::string hosts(reinterpret_cast<const char *>(Hosts), sizeof(Hosts));
	FakePeer late(Port(3));
	CSetupMessage hello = FromClient(SetupHello);
	hello.Hosts[0].SetName("Late");
	late.SendSetup(Port(0), hello);
	Pump();
	EXPECT_FALSE(late.Receive(50));
	EXPECT_EQ(hosts, std::string(reinterpret_cast<const char *>(Hosts), sizeof(Hosts)));
}

// A client whose confirmation is lost has begun its game: its first game packet counts.
TEST_F(ServerLobbyTest, AClientsFirstGamePacketConfirmsItsStart)
{
	StartServer(Port(0), 2);
	FakePeer a(Port(1));
	Join(a, "Ysolde");
	StartingClients fake;
	fake.clients = {&a};
	fake.playsAtOnce = 0;
	std::thread answering([&] { fake.Run(Port(0)); });
	const bool started = NetworkServerStartGame();
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	fake.stop = true;
	answering.join();
	EXPECT_TRUE(started);
	EXPECT_EQ(SetupGo, fake.received[0].back().SubType);
}

TEST_F(ServerLobbyTest, RandomStartPositionsGiveEveryHostAPersonSlotOfItsOwn)
{
	for (int round = 0; round < 5; ++round) {
		StartServer(Port(0), 2);
		FakePeer a(Port(1));
		Join(a, "Ysolde");
		StartingClients fake;
		fake.clients = {&a};
		std::thread answering([&] { fake.Run(Port(0)); });
		const bool started = NetworkServerStartGame();
		fake.stop = true;
		answering.join();
		ASSERT_TRUE(started);
		std::set<int> numbers = {NetworkLocalPlayer, Hosts[0].PlyNr};
		EXPECT_EQ(2u, numbers.size());
		for (int n : numbers) {
			EXPECT_EQ(5, Map.Info.PlayerType[n]) << n; // a person slot of the map
		}
		// The unused person slot is played by the computer.
		for (int s = 0; s < 3; ++s) {
			if (!numbers.count(s)) {
				EXPECT_EQ(SlotOptionComputer, ServerSetupState.CompOpt[s]);
			}
		}
		ExitNetwork1();
	}
}

TEST_F(ServerLobbyTest, AStartThatCannotSucceedIsRefusedOrGivenUp)
{
	StartServer(Port(0), 8);
	FakePeer a(Port(1)), b(Port(2)), c(Port(3));
	Join(a, "Ysolde");
	Join(b, "Brannoch");
	Join(c, "Corrow"); // slot 3: the map has persons in slots 0-2 only
	EXPECT_FALSE(NetworkServerStartGame());
	EXPECT_EQ(1, NetworkSetupMode);
	EXPECT_EQ(3, Hosts[3].PlyNr);
	c.SendSetup(NetworkPort, FromClient(SetupGoodbye));
	c.SendSetup(NetworkPort, FromClient(SetupSeeYou));
	Pump();
	ASSERT_EQ(0, Hosts[3].PlyNr);

	// No person slot at all.
	const int types[9] = {Map.Info.PlayerType[0], Map.Info.PlayerType[1], Map.Info.PlayerType[2]};
	for (int &t : Map.Info.PlayerType) {
		t = 4;
	}
	EXPECT_FALSE(NetworkServerStartGame());
	std::copy(types, types + 9, Map.Info.PlayerType);
	for (int s = 3; s < 9; ++s) {
		Map.Info.PlayerType[s] = 0;
	}
	Map.Info.PlayerType[3] = 4;

	// b never answers: after the bound the lobby ends for everyone.
	StartingClients fake;
	fake.clients = {&a, &b};
	fake.silent = 1;
	TickStep = 6000;
	std::thread answering([&] { fake.Run(Port(0)); });
	const bool started = NetworkServerStartGame();
	std::this_thread::sleep_for(std::chrono::milliseconds(100)); // for the last datagrams
	fake.stop = true;
	answering.join();
	EXPECT_FALSE(started);
	EXPECT_EQ(0, NetworkSetupMode);
	int quits = 0;
	for (const CSetupMessage &m : fake.received[1]) {
		quits += m.SubType == SetupServerQuit;
	}
	EXPECT_EQ(5, quits);
}

TEST_F(LobbyTest, TheLobbysOptionsBecomeTheGameSettings)
{
	for (int i = 0; i < 9; ++i) {
		Map.Info.PlayerType[i] = i < 3 ? 5 : i < 5 ? 4 : 3;
	}
	ServerSetupState.CompOpt[0] = SlotOptionOpen;
	ServerSetupState.CompOpt[1] = SlotOptionComputer;
	ServerSetupState.CompOpt[2] = SlotOptionClosed;
	ServerSetupState.CompOpt[3] = SlotOptionClosed;
	ServerSetupState.CompOpt[4] = SlotOptionOpen;
	NetworkGamePrepareGameSettings();
	EXPECT_EQ(2, GameSettings.NetGameType);
	const int want[] = {5, 4, 3, 3, -1};
	for (int i = 0; i < 5; ++i) {
		EXPECT_EQ(want[i], GameSettings.Presets[i].Type) << i;
	}
}


// ---------------------------------------------------------------------------------------
// Datagrams that no genuine peer sends, thrown at the lobby's port

// The lobby's state as far as a datagram may change it.
std::string LobbySnapshot()
{
	std::string s;
	const auto put = [&s](const void *at, size_t size) { s.append(static_cast<const char *>(at), size); };
	put(Hosts, sizeof(Hosts));
	uint8_t setup[2][ServerSetupSize];
	ServerSetupState.Serialize(setup[0]);
	LocalSetupState.Serialize(setup[1]);
	put(setup, sizeof(setup));
	put(ClientSlotStates, sizeof(ClientSlotStates));
	for (int v : {LocalNetworkState, NetworkSetupMode, NetLocalHostsSlot, ClientMessageRepeats, NetworkLag,
	              NetworkUpdates, NetworkHostCount, NetworkPlayerCount, NetworkLocalPlayer, int(Map.Info.MapUID)}) {
		put(&v, sizeof(v));
	}
	return s + NetworkMapName;
}

// What a lobby holds whatever its peers sent: slots, player numbers and a timing that a
// game can use.
void ExpectSoundLobby()
{
	EXPECT_TRUE(ValidNetworkTiming(NetworkLag, NetworkUpdates)) << NetworkLag << "/" << NetworkUpdates;
	EXPECT_LE(LocalNetworkState, int(NetworkStateProtocolMismatch));
	EXPECT_TRUE(NetLocalHostsSlot >= 0 && NetLocalHostsSlot < 8) << NetLocalHostsSlot;
	EXPECT_TRUE(NetworkHostCount >= 0 && NetworkHostCount < HostMax) << NetworkHostCount;
	EXPECT_TRUE(NetworkLocalPlayer >= 0 && NetworkLocalPlayer < PlayerMax) << NetworkLocalPlayer;
	for (const CNetworkHost &host : Hosts) {
		EXPECT_LT(host.PlyNr, HostMax);
		EXPECT_LT(std::strlen(host.PlyName), PlayerNameSize);
	}
	for (const ClientSlotState &slot : ClientSlotStates) {
		EXPECT_LE(slot.State, int(NetworkStateProtocolMismatch));
	}
}

// A client in each state of the lobby: its server's rubbish and malformed messages leave a
// sound lobby; a stranger's well-formed messages change nothing and get no answer.
TEST_F(LobbyTest, AClientInAnyStateWithstandsRubbishAndMalformedMessages)
{
	FakePeer server(Port(1)), stranger(Port(2));
	ASSERT_NO_FATAL_FAILURE(Open(Port(0)));
	ASSERT_EQ(0, NetworkSetupServerAddress("127.0.0.1"));
	HostileDatagrams hostile(3);
	testing::internal::CaptureStderr(); // the refusals of other versions
	for (int episode = 0; episode < 120; ++episode) {
		SCOPED_TRACE(episode);
		NetworkInitClientConnect();
		NetworkServerPort = Port(1);
		NetworkSetupMode = 2;
		LocalNetworkState = int(hostile.Below(NetworkStateProtocolMismatch + 1));
		NetLocalHostsSlot = 2;
		if (episode % 10 == 0) {
			const std::string before = LobbySnapshot();
			std::vector<std::vector<uint8_t>> wellFormed;
			for (int sub = 0; sub < 20; ++sub) {
				CSetupMessage m = FromServer(uint8_t(sub));
				m.HostsCount = 2;
				m.Hosts[0].PlyNr = 1;
				m.Hosts[1].PlyNr = 0;
				std::strcpy(m.MapPath, "maps/lobby.smp");
				m.MapUID = LobbyMapId;
				wellFormed.push_back(m.Serialize());
			}
			Flood(stranger, wellFormed);
			EXPECT_FALSE(stranger.Receive(0));
			// Rubbish of a setup message's length may have another version: that much the
			// server tells anyone.
			Flood(stranger, Rubbish(hostile));
			EXPECT_EQ(before, LobbySnapshot());
			stranger.Drain(0);
			Flood(server, Rubbish(hostile));
		}
		std::vector<std::vector<uint8_t>> messages;
		for (int i = 0; i < 30; ++i) {
			messages.push_back(hostile.SetupMessage({0, 1, 2, 3, 7, 8}));
		}
		for (size_t i = 0; i < messages.size(); i += 5) {
			Flood(server, {messages.begin() + long(i), messages.begin() + long(i + 5)});
			Now += 300;
			++FrameCounter;
			NetworkProcessClientRequest();
		}
		ExpectSoundLobby();
		server.Drain(0);
	}
	testing::internal::GetCapturedStderr();
}

// A server with clients in every state of their slots: the same.
TEST_F(ServerLobbyTest, AServerWithstandsRubbishAndMalformedMessagesInEverySlotState)
{
	StartServer(Port(0), 8);
	FakePeer a(Port(1)), b(Port(2)), stranger(Port(3));
	Join(a, "Ysolde");
	HostileDatagrams hostile(4);
	testing::internal::CaptureStderr(); // the refusals of other versions
	for (int episode = 0; episode < 120; ++episode) {
		SCOPED_TRACE(episode);
		if (Hosts[1].PlyNr == 0) {
			Join(a, "Ysolde"); // dropped by its own goodbye or by silence
		}
		ClientSlotStates[1].State = uint8_t(hostile.Below(NetworkStateProtocolMismatch + 1));
		if (episode % 10 == 0) {
			const std::string before = LobbySnapshot();
			std::vector<std::vector<uint8_t>> wellFormed;
			for (int sub = 0; sub < 20; ++sub) {
				if (sub != SetupHello) {
					CSetupMessage m = FromClient(uint8_t(sub));
					m.State.Ready[1] = 1;
					m.MapUID = LobbyMapId;
					wellFormed.push_back(m.Serialize());
				}
			}
			Flood(stranger, wellFormed);
			EXPECT_FALSE(stranger.Receive(0));
			// Rubbish of a setup message's length may have another version: that much the
			// server tells anyone.
			Flood(stranger, Rubbish(hostile));
			EXPECT_EQ(before, LobbySnapshot());
			stranger.Drain(0);
			Flood(a, Rubbish(hostile));
		}
		std::vector<std::vector<uint8_t>> messages;
		for (int i = 0; i < 30; ++i) {
			messages.push_back(hostile.SetupMessage({0, 1, 2, 3, 7, 8}));
		}
		for (size_t i = 0; i < messages.size(); i += 5) {
			// Mostly from the client of slot 1; now and then from another, which may join.
			Flood(i % 15 == 10 ? b : a, {messages.begin() + long(i), messages.begin() + long(i + 5)});
			FrameCounter += 7;
			NetworkProcessServerRequest();
		}
		ExpectSoundLobby();
		EXPECT_EQ(0, Hosts[0].PlyNr);
		for (int slot = 1; slot < HostMax; ++slot) {
			EXPECT_TRUE(Hosts[slot].PlyNr == 0 || Hosts[slot].PlyNr == slot) << slot;
		}
		a.Drain(0);
		b.Drain(0);
	}
	testing::internal::GetCapturedStderr();
}

// While the server waits for its clients to confirm the game's start, a stranger's
// confirmations and game packets do not count, and rubbish does not stop the wait.
TEST_F(ServerLobbyTest, AStrangersConfirmationsDoNotStartTheGame)
{
	StartServer(Port(0), 2);
	FakePeer a(Port(1)), stranger(Port(2));
	Join(a, "Ysolde");
	StartingClients fake;
	fake.clients = {&a};
	fake.silent = 0;
	TickStep = 500;
	std::atomic<bool> stop{false};
	std::thread flooding([&] {
		HostileDatagrams hostile(5);
		CSetupMessage config = FromClient(SetupConfig), go = FromClient(SetupGo);
		while (!stop) {
			stranger.SendSetup(Port(0), config);
			stranger.SendSetup(Port(0), go);
			stranger.SendTo(Port(0), {15, MessageSync, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
			stranger.SendTo(Port(0), hostile.Bytes(hostile.Below(600)));
			a.SendTo(Port(0), hostile.Bytes(hostile.Below(600)));
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
	});
	std::thread answering([&] { fake.Run(Port(0)); });
	const bool started = NetworkServerStartGame();
	stop = true;
	fake.stop = true;
	flooding.join();
	answering.join();
	EXPECT_FALSE(started);
	EXPECT_EQ(0, NetworkSetupMode);
}

} // namespace
