// The setup messages of a network game's lobby, received by a server offering the demo's
// map for four and by a client joining a server, with the lobby's state machine behind the
// receiver and its per-frame steps between the datagrams.
//
// Input: one byte of role (bit 0: 0 server, 1 client), then records of one control byte and
// a datagram of up to 283 bytes (the last record may be shorter). Control bits 0-1 choose
// the sending peer (for a client, peer 0 is its server), bits 2-4 the menu frames, one
// second apart, that pass before the datagram arrives.

#include <algorithm>
#include <cstring>

#include "fuzz_support.h"
#include "game/game.h"
#include "map/map.h"
#include "network/netconnect.h"
#include "network/netmessage.h"
#include "network_common.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "video/video.h"

namespace {

uint32_t now = 0;
uint32_t FakeTicks()
{
	return now;
}
void FakeDelay(uint32_t ms)
{
	now += ms;
}

void MenuFrame()
{
	now += 1000;
	++FrameCounter;
	if (NetworkSetupMode == 1) {
		NetworkProcessServerRequest();
	} else {
		NetworkProcessClientRequest();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static fuzz::Peer *peers = nullptr;
	static const TickSource clock = {FakeTicks, FakeDelay};
	if (!peers) {
		fuzz::InitEngine();
		peers = new fuzz::Peer[3];
		SetTickSource(&clock);
		LocalPlayerName = "Ilvane";
	}
	if (size < 1) {
		return 0;
	}
	InterfaceState = InterfaceStateMenu;
	FrameCounter = 5000;
	now = 100000;
	if (!fuzz::OpenEngineSocket()) {
		return 0;
	}
	const bool client = data[0] & 1;
	try {
		if (client) {
			NetworkSetupServerAddress("127.0.0.1");
			NetworkInitClientConnect();
			NetworkServerPort = peers[0].HostPort();
		} else {
			NetworkInitServerConnect(3);
			NetworkMapName = "maps/ash-crossing.smp";
			LoadMapPresentation(NetworkMapName);
		}
		for (size_t at = 1; at < size;) {
			const uint8_t control = data[at++];
			const size_t n = std::min(SetupMessageSize, size - at);
			for (int frame = (control >> 2) & 7; frame > 0; --frame) {
				MenuFrame();
			}
			peers[(control & 3) % 3].Deliver(data + at, n);
			at += n;
		}
		MenuFrame();
		// A client that got the final host list starts the game as the menu does.
		if (client && LocalNetworkState == NetworkStateGoAhead) {
			NetworkGamePrepareGameSettings();
		}
	} catch (const fuzz::FatalExit &) {
	}
	// The menu is left: the lobby is closed and forgotten.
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
	NetworkMapName.clear();
	Map.Info.Clear();
	GameSettings = Settings();
	for (int i = 0; i < 3; ++i) {
		peers[i].Drain();
	}
	return 0;
}
