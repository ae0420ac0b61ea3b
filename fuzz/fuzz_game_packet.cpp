// The in-game packets of a network game on the demo's map for four: the local player 0, two
// peers playing players 1 and 2 and a computer player 3. Each datagram goes through the
// engine's receiver into the lock-step tables, and the game cycles between the datagrams
// carry out what arrived (commands, chat, quits, resend requests, synchronisation checks).
//
// Input: records of one control byte, one length byte and that many bytes of datagram.
// Control bits 0-1 choose the sender (peer 0, peer 1, a stranger, peer 0), bits 2-6 the
// passes of the game loop run before the datagram arrives.

#include <algorithm>

#include "fuzz_support.h"
#include "game/game.h"
#include "game/player.h"
#include "network/netconnect.h"
#include "network/network.h"
#include "network_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static fuzz::Peer *peers = nullptr;
	if (!peers) {
		fuzz::InitEngine();
		fuzz::LoadDemoDefinitions();
		peers = new fuzz::Peer[3];
	}
	if (!fuzz::OpenEngineSocket()) {
		return 0;
	}
	// The hosts as the lobby leaves them at the game's start.
	const char *names[] = {"Brannoch", "Ysolde"};
	for (int h = 0; h < 2; ++h) {
		Hosts[h].Clear();
		Hosts[h].Host = fuzz::Peer::Address();
		Hosts[h].Port = peers[h].Port();
		Hosts[h].PlyNr = uint16_t(h + 1);
		Hosts[h].SetName(names[h]);
	}
	NetworkHostCount = 2;
	NetworkPlayerCount = 3;
	NetworkLocalPlayer = 0;
	GameSettings.NetGameType = 2;
	GameSettings.Presets[3].Type = PlayerComputer;
	if (fuzz::StartGame("maps/ash-crossing.smp")) {
		try {
			for (size_t at = 0; at + 2 <= size;) {
				const uint8_t control = data[at];
				const size_t n = std::min<size_t>(data[at + 1], size - at - 2);
				at += 2;
				for (int pass = (control >> 2) & 31; pass > 0; --pass) {
					fuzz::RunLoopPass();
				}
				static const int sender[] = {0, 1, 2, 0};
				peers[sender[control & 3]].Deliver(data + at, n);
				at += n;
			}
			fuzz::RunLoopPass();
		} catch (const fuzz::FatalExit &) {
		}
		fuzz::EndGame();
	}
	ExitNetwork1();
	for (CNetworkHost &host : Hosts) {
		host.Clear();
	}
	NetworkHostCount = NetworkPlayerCount = 0;
	NetworkLocalPlayer = 0;
	for (int i = 0; i < 3; ++i) {
		peers[i].Drain();
	}
	return 0;
}
