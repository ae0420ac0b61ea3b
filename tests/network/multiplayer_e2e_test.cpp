// Network games of build/tarvenoth processes on loopback, set up through the lobby by
// their menu scripts: every process plays the same game cycle for cycle (the same
// SyncHash after every cycle) to the same end, while stray datagrams reach them; a peer
// killed mid-game is dropped after the time-out and the others play on in step; and the
// command log a peer wrote plays back as the same game.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_ports.h"
#include "support/test_support.h"

using testing_support::GameFolders;
using testing_support::ReadFile;
using testing_support::RunResult;

namespace {

const char Presentation[] = R"(DefinePlayerTypes("person", "person", "person")
PresentMap("Three Fords", 3, 16, 16, 77)
DefineMapSetup(GetCurrentLuaPath().."/fords.sms")
)";

// One trigger does the work of every cycle (triggers take turns, one a cycle): it prints
// the cycle's hash, and each player, by its own script, changes its diplomacy and shared
// vision through the network. A unit made at cycle 20 moves the random generator on.
const char Setup[] = R"(for y = 0, 12, 4 do
	for x = 0, 12, 4 do
		patch("ash-flats", x, y)
	end
end
CreateUnit("unit-kiln-hall", 0, {2, 2})
CreateUnit("unit-kiln-hall", 1, {11, 11})
CreateUnit("unit-kiln-hall", 2, {2, 11})
function SinglePlayerTriggers()
	AddTrigger(function()
		print("cycle " .. GameCycle .. " " .. SyncHash)
		local me = ThisPlayer.Index
		if GameCycle == 20 then CreateUnit("unit-cinderhand", 0, {6, 6}) end
		if not IsReplayGame() then
			if GameCycle == 40 then SetDiplomacy(me, "allied", (me + 1) % 3) end
			if GameCycle == 80 then SetSharedVision(me, true, (me + 2) % 3) end
			if GameCycle == 150 then SetSharedVision(me, false, (me + 2) % 3) end
		end
		return GameCycle >= 400
	end, function() ActionVictory(); return false end)
end
)";

// What every player prints once its game has ended.
const char Ending[] = R"(
print("final " .. GameCycle .. " " .. SyncHash .. " " .. GameResult)
print("allied " .. tostring(Players[0]:IsAllied(Players[1])) .. " " .. tostring(Players[1]:IsAllied(Players[2])))
print("saved " .. SaveReplay("fords.log"))
)";

std::string ServerScript(int port, int clients)
{
	std::ostringstream s;
	s << "SetLocalPlayerName('Hearth')\n"
	  << "NetworkPort = " << port << "\nNetworkTimeout = 3\nInitNetwork1()\n"
	  << "NetworkMapName = 'maps/fords.smp'\nLoad('maps/fords.smp')\n"
	  << "NetworkInitServerConnect(" << clients + 1 << ")\n"
	  << "local menu = MenuScreen()\n"
	  << "menu._logic = LuaActionListener(function()\n"
	  << "  local ready = 0\n"
	  << "  for i = 1, " << clients << " do ready = ready + ServerSetupState.Ready[i] end\n"
	  << "  if ready == " << clients << " then menu:stop() end\n"
	  << "end)\n"
	  << "menu:addLogicCallback(menu._logic)\n"
	  << "menu:run()\n"
	  << "print('start ' .. tostring(NetworkServerStartGame()))\n"
	  << "NetworkGamePrepareGameSettings()\nSetGameSpeed(300)\nStartMap('maps/fords.smp')\n"
	  << Ending;
	return s.str();
}

std::string ClientScript(const char *name, int ownPort, int serverPort)
{
	std::ostringstream s;
	s << "SetLocalPlayerName('" << name << "')\n"
	  << "NetworkPort = " << ownPort << "\nNetworkTimeout = 3\nInitNetwork1()\n"
	  << "NetworkPort = " << serverPort << "\n"
	  << "NetworkSetupServerAddress('127.0.0.1')\nNetworkInitClientConnect()\n"
	  << "local menu = MenuScreen()\n"
	  << "menu._logic = LuaActionListener(function()\n"
	  << "  local state = GetNetworkState()\n"
	  << "  if state == 5 then LocalSetupState.Ready[NetLocalHostsSlot] = 1 end\n"
	  << "  if state == 15 or state >= 9 and state <= 13 or state >= 16 then menu:stop() end\n"
	  << "end)\n"
	  << "menu:addLogicCallback(menu._logic)\n"
	  << "menu:run()\n"
	  << "print('state ' .. GetNetworkState())\n"
	  << "NetworkGamePrepareGameSettings()\nSetGameSpeed(300)\nStartMap(NetworkMapName)\n"
	  << Ending;
	return s.str();
}

const char ReplayScript[] = R"(SetGameSpeed(300)
StartReplay("~logs/fords.log")
print("final " .. GameCycle .. " " .. SyncHash .. " " .. GameResult)
)";

// One player's process: its own data and user folders, run on a thread of the test.
struct Player
{
	GameFolders folders;
	std::atomic<int> pid{0};
	RunResult result;
	std::thread thread;

	void Prepare(const std::string &menu)
	{
		if (!std::filesystem::exists(folders.data() + "/scripts")) {
			std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", folders.data(),
			                      std::filesystem::copy_options::recursive);
		}
		folders.data("maps/fords.smp", Presentation);
		folders.data("maps/fords.sms", Setup);
		folders.data("scripts/guichan.lua", menu);
	}
	void Start(const std::string &menu)
	{
		Prepare(menu);
		thread = std::thread([this] { result = folders.run({}, 120, &pid); });
	}
	void Join()
	{
		if (thread.joinable()) {
			thread.join();
		}
	}
	// The printed hash of every cycle.
	std::map<int, std::string> Hashes() const
	{
		std::map<int, std::string> hashes;
		std::istringstream in(result.out);
		for (std::string line; std::getline(in, line);) {
			int cycle;
			char hash[32];
			if (sscanf(line.c_str(), "cycle %d %31s", &cycle, hash) == 2) {
				hashes[cycle] = hash;
			}
		}
		return hashes;
	}
	std::string Line(const std::string &prefix) const
	{
		const std::string out = "\n" + result.out;
		const size_t at = out.find("\n" + prefix);
		if (at == std::string::npos) {
			return "";
		}
		return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
	}
	std::string Log() const { return ReadFile(folders.user() + "logs/fords.log"); }
};

// Sends stray datagrams to the given ports until stopped: too short, too long, of setup
// length with rubbish, and game packets from no host of the game.
struct Stray
{
	std::atomic<bool> stop{false};
	std::thread thread;

	void Start(std::vector<int> ports)
	{
		thread = std::thread([this, ports] {
			const int sock = socket(AF_INET, SOCK_DGRAM, 0);
			const std::vector<std::vector<uint8_t>> junk = {
				std::vector<uint8_t>(17, 0x0E), std::vector<uint8_t>(283, 0x01),
				std::vector<uint8_t>(600, 0xFF),
				{0x0F, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0, 0, 0, 0},
				{0x0F, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0, 1, 0, 1, 0xFF, 0xFF}};
			while (!stop) {
				for (int port : ports) {
					sockaddr_in a = {};
					a.sin_family = AF_INET;
					a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
					a.sin_port = htons(uint16_t(port));
					for (const auto &d : junk) {
						sendto(sock, d.data(), d.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof(a));
					}
				}
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
			}
			close(sock);
		});
	}
	~Stray()
	{
		stop = true;
		if (thread.joinable()) {
			thread.join();
		}
	}
};

// The cycles two players both printed, with the first that differs.
void ExpectSameGame(const Player &a, const Player &b, int from, int to)
{
	const auto ha = a.Hashes();
	const auto hb = b.Hashes();
	int compared = 0;
	for (int c = from; c <= to; ++c) {
		auto ia = ha.find(c);
		auto ib = hb.find(c);
		ASSERT_TRUE(ia != ha.end() && ib != hb.end()) << "cycle " << c;
		ASSERT_EQ(ia->second, ib->second) << "cycle " << c;
		++compared;
	}
	EXPECT_EQ(to - from + 1, compared);
}

TEST(MultiplayerEndToEnd, TwoPlayersPlayTheSameGameWhileStrayDatagramsArrive)
{
	const int port = testing_support::TestPort(0);
	Player server, client;
	Stray stray;
	stray.Start({port, port + 10});
	server.Start(ServerScript(port, 1));
	client.Start(ClientScript("Ysolde", port + 10, port));
	server.Join();
	client.Join();
	ASSERT_EQ(0, server.result.status) << server.result.out << server.result.err;
	ASSERT_EQ(0, client.result.status) << client.result.out << client.result.err;
	EXPECT_EQ("start true", server.Line("start"));
	EXPECT_EQ("state 15", client.Line("state"));
	ExpectSameGame(server, client, 1, 400);
	EXPECT_EQ(server.Line("final"), client.Line("final"));
	EXPECT_NE(std::string::npos, server.Line("final").find(" 400 ")) << server.Line("final");
	EXPECT_EQ(server.Line("allied"), client.Line("allied"));
	// Each player's diplomacy command went through the network to both.
	for (const Player *p : {&server, &client}) {
		const std::string log = p->Log();
		EXPECT_NE(std::string::npos, log.find("Type = 2,")) << log;
		size_t n = 0;
		for (size_t at = log.find("\"diplomacy\""); at != std::string::npos; at = log.find("\"diplomacy\"", at + 1)) {
			++n;
		}
		EXPECT_EQ(2u, n) << log;
	}
}

TEST(MultiplayerEndToEnd, AKilledPeerIsDroppedAndItsReplayPlaysTheSameGame)
{
	const int port = testing_support::TestPort(0);
	Player server, first, second;
	server.Start(ServerScript(port, 2));
	first.Start(ClientScript("Ysolde", port + 10, port));
	second.Start(ClientScript("Brannoch", port + 20, port));

	// The second client is killed once its game is at cycle 165, where the commands given
	// at cycle 150 take effect and reach its command log.
	const std::string victimLog = second.folders.user() + "logs/";
	bool killed = false;
	for (int i = 0; i < 600 && !killed; ++i) {
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		if (!std::filesystem::exists(victimLog)) {
			continue;
		}
		for (const auto &entry : std::filesystem::directory_iterator(victimLog)) {
			if (ReadFile(entry.path()).find("GameCycle = 165,") != std::string::npos && second.pid != 0) {
				kill(second.pid, SIGKILL);
				killed = true;
			}
		}
	}
	server.Join();
	first.Join();
	second.Join();
	ASSERT_TRUE(killed);
	ASSERT_EQ(0, server.result.status) << server.result.out << server.result.err;
	ASSERT_EQ(0, first.result.status) << first.result.out << first.result.err;
	EXPECT_EQ(128 + SIGKILL, second.result.status);
	ExpectSameGame(server, first, 1, 400);
	EXPECT_EQ(server.Line("final"), first.Line("final"));
	// Both logged the quit of the silent player at the same cycle.
	const auto quitLine = [](const std::string &log) {
		const size_t at = log.find("\"quit\"");
		return at == std::string::npos ? std::string() : log.substr(log.rfind("Log(", at), 60);
	};
	EXPECT_NE("", quitLine(server.Log()));
	EXPECT_EQ(quitLine(server.Log()), quitLine(first.Log()));

	// The first client's log replayed alone: the same game to the same end.
	Player replay;
	std::filesystem::create_directories(replay.folders.user() + "logs");
	std::filesystem::copy_file(first.folders.user() + "logs/fords.log", replay.folders.user() + "logs/fords.log");
	replay.Prepare(ReplayScript);
	replay.result = replay.folders.run({}, 120);
	ASSERT_EQ(0, replay.result.status) << replay.result.out << replay.result.err;
	ExpectSameGame(first, replay, 1, 400);
	EXPECT_EQ(first.Line("final"), replay.Line("final"));
}

// The demo's own lobbies, with a script playing each player's part through the lobbies'
// actions (the ones their buttons call): the host starts once the joined player is ready.
TEST(MultiplayerEndToEnd, TheDemosLobbiesHostAndJoinANetworkGame)
{
	const int port = testing_support::TestPort(0);
	const std::string menus =
		"Load('scripts/menus/widgets.lua')\nLoad('scripts/menus/game.lua')\n"
		"Load('scripts/menus/multiplayer.lua')\n"
		"RunResultMenu = function(result, title) print('result ' .. result) end\n";
	std::ostringstream host;
	// The host's opponent choice must reach the client, or their computer players differ.
	host << menus << "SetLocalPlayerName('Hearth')\nNetworkPort = " << port << "\n"
	     << "AiStrategyNumber = function(strategy) return 2 end\n"
	     << "print(RunServerLobby('maps/fords.smp', 1, function(lobby)\n"
	     << "  if Hosts[1].PlyNr ~= 0 and lobby.allReady() then lobby.start() end\n"
	     << "end) or 'played')\n"
	     << "print('final ' .. GameCycle .. ' ' .. SyncHash .. ' ' .. GameResult)\n"
	     << "print('opponents ' .. GameSettings.Difficulty)\n";
	std::ostringstream join;
	join << menus << "SetLocalPlayerName('Ysolde')\nNetworkPort = " << port + 10 << "\n"
	     << "print(RunClientLobby('127.0.0.1:" << port << "', function(lobby)\n"
	     << "  if lobby.state() == 5 then lobby.setReady(true) end\n"
	     << "end) or 'played')\n"
	     << "print('final ' .. GameCycle .. ' ' .. SyncHash .. ' ' .. GameResult)\n"
	     << "print('opponents ' .. GameSettings.Difficulty)\n";
	Player server, client;
	server.Start(host.str());
	client.Start(join.str());
	server.Join();
	client.Join();
	ASSERT_EQ(0, server.result.status) << server.result.out << server.result.err;
	ASSERT_EQ(0, client.result.status) << client.result.out << client.result.err;
	EXPECT_EQ("played", server.Line("played"));
	EXPECT_EQ("played", client.Line("played"));
	EXPECT_EQ("result 1", server.Line("result"));
	ExpectSameGame(server, client, 1, 400);
	EXPECT_EQ(server.Line("final"), client.Line("final"));
	EXPECT_EQ("opponents 2", server.Line("opponents"));
	EXPECT_EQ("opponents 2", client.Line("opponents"));
}

} // namespace
