#ifndef TESTS_NETWORK_LOCKSTEP_FIXTURE_H
#define TESTS_NETWORK_LOCKSTEP_FIXTURE_H

// A network game between the engine and scripted peers on 127.0.0.1: the command world's
// map and units, four players (0 person, 1 computer, 2 the local person, 3 the first
// peer's person), the game socket opened on a port of the test process's own (Port), and the
// game cycles stepped by hand as the game loop steps them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/command_world.h"
#include "network/fake_peer.h"
#include "network/lowlevel.h"
#include "network/netconnect.h"
#include "network/network.h"
#include "support/test_ports.h"
#include "video/video.h"

class LockStepTest : public CommandWorldTest
{
protected:
	static constexpr int Local = 2;

	void SetUp() override
	{
		CommandWorldTest::SetUp();
		CreatePlayer(PlayerPerson);
		CreatePlayer(PlayerPerson);
		for (int p : {0, 2, 3}) {
			Players[p].Type = PlayerPerson;
			Players[p].Team = 2 + p;
		}
		Players[3].SetName("Brannoch");
		ThisPlayer = &Players[Local];
		GameCycle = 0;
		FrameCounter = 1000;
		VideoSyncSpeed = 100;
	}

	void TearDown() override
	{
		ExitNetwork1();
		for (CNetworkHost &host : Hosts) {
			host.Clear();
		}
		NetworkHostCount = 0;
		NetworkPlayerCount = 0;
		NetworkLag = 10;
		NetworkUpdates = 5;
		NetworkTimeout = 45;
		NetworkPort = 6660;
		CommandWorldTest::TearDown();
	}

	// Port i of the test process's block.
	static int Port(int i) { return testing_support::TestPort(i); }

	// Opens the game on the port with one peer per given port (the first plays player 3,
	// the second player 0), as the set-up would have left the hosts. Call it under
	// ASSERT_NO_FATAL_FAILURE: a test cannot go on without its socket and its peers.
	void Start(int port, std::vector<int> peerPorts)
	{
		NetworkPort = port;
		InitNetwork1();
		ASSERT_NE(-1, NetworkSocket);
		ASSERT_EQ(port, EnginePort()); // not one of the next ports InitNetwork1 tries
		const int players[] = {3, 0};
		for (size_t i = 0; i < peerPorts.size(); ++i) {
			peers.push_back(std::make_unique<FakePeer>(peerPorts[i]));
			ASSERT_TRUE(peers.back()->Bound());
			Hosts[i].Host = FakePeer::Loopback();
			Hosts[i].Port = peers.back()->NetPort();
			Hosts[i].PlyNr = uint16_t(players[i]);
			Hosts[i].SetName(i == 0 ? "Brannoch" : "Ysolde");
		}
		NetworkHostCount = int(peerPorts.size());
		NetworkPlayerCount = NetworkHostCount + 1;
		NetworkLocalPlayer = Local;
		InitNetwork2();
	}

	// The port the game socket is bound to.
	static int EnginePort() { return testing_support::BoundPort(NetworkSocket); }
	FakePeer &Peer(int i = 0) { return *peers.at(size_t(i)); }

	// Hands every waiting datagram to the engine, as the frame wait does.
	void Pump()
	{
		// The first datagram may take a while on a busy machine; the rest follow at once.
		for (int wait = 300; SocketWaitReadable(NetworkSocket, wait) == 1; wait = 30) {
			ReceiveNetworkPacket();
		}
	}

	// Advances game cycles as the game loop does while the input is ready; false when the
	// game has to wait before reaching the cycle.
	bool AdvanceTo(unsigned cycle)
	{
		while (GameCycle < cycle) {
			if (!NetworkInputReady) {
				return false;
			}
			++GameCycle;
			NetworkEachCycle();
		}
		return true;
	}

	// A packet for the cycle holding the given types and messages.
	static std::vector<uint8_t> Packet(unsigned cycle, const std::vector<uint8_t> &types,
	                                   const std::vector<std::vector<uint8_t>> &messages)
	{
		std::vector<uint8_t> packet(10, 0);
		packet[0] = uint8_t(cycle);
		for (size_t k = 0; k < types.size(); ++k) {
			packet[1 + k] = types[k];
		}
		for (const auto &m : messages) {
			packet.insert(packet.end(), m.begin(), m.end());
		}
		return packet;
	}
	// ... sent by peer i.
	void PeerSends(int i, unsigned cycle, const std::vector<uint8_t> &types,
	               const std::vector<std::vector<uint8_t>> &messages)
	{
		Peer(i).SendTo(EnginePort(), Packet(cycle, types, messages));
	}
	void PeerSync(int i, unsigned cycle) { PeerSends(i, cycle, {MessageSync}, {{0, 0, 0, 0, 0, 0, 0, 0}}); }

	// The engine's game packets that reached peer i (selection packets included).
	std::vector<std::vector<uint8_t>> Sent(int i = 0) { return Peer(i).Drain(); }

	static bool Shown(const std::string &text)
	{
		for (int i = 0; i < ScreenMessages.LineCount; ++i) {
			if (std::string(ScreenMessages.Lines[i]).find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	static std::vector<uint8_t> Be(unsigned v) { return {uint8_t(v >> 8), uint8_t(v)}; }
	static std::vector<uint8_t> Cmd(unsigned unit, unsigned x, unsigned y, unsigned dest)
	{
		std::vector<uint8_t> m;
		for (unsigned v : {unit, x, y, dest}) {
			m.push_back(uint8_t(v >> 8));
			m.push_back(uint8_t(v));
		}
		return m;
	}

	std::vector<std::unique_ptr<FakePeer>> peers;
};

#endif
