/*
 * Runs the lobby of a network game on both sides, from a client's first hello to the moment every
 * peer holds the same host list and options. The client polls: NetworkProcessClientRequest repeats
 * the request that fits LocalNetworkState until an answer, taken in by ParseSetupMessage, moves
 * the state on. The server mostly reacts, keeping its view of each client in ClientSlotStates and
 * answering the last sender. Since datagrams can be lost, progress rests on repeated requests and
 * on answers that can be given twice. NetworkServerStartGame then turns lobby slots into player
 * numbers and waits for every client's confirmation.
 */
#include "network/netconnect.h"

#include <arpa/inet.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.h"
#include "game/player.h"
#include "map/map.h"
#include "network/lowlevel.h"
#include "network/network.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "video/video.h"

// In the lobby the index is the lobby slot, with the server at 0. Once the game is set up, entries
// 0 to NetworkHostCount - 1 are the remote peers and the local player follows them.
CNetworkHost Hosts[HostMax];
CServerSetup ServerSetupState;
// On a client this holds the options it wants, compared with ServerSetupState to detect a change
// to announce. On the server it serves as the working copy while NetworkServerStartGame moves
// options between slots.
CServerSetup LocalSetupState;
std::string NetworkMapName;
int NetworkServerPort = 6660;
// Network byte order, so it compares directly with LastSenderHost; the port above is in host order
// and goes through htons at each use.
uint32_t NetworkServerIP = 0;
int NetLocalHostsSlot = 0;
int LocalNetworkState = NetworkStateUnused;
int ClientMessageRepeats = 0;
uint32_t ClientLastSendTicks = 0;
int ClientLastSubType = SetupServerQuit;
// The server's view of how far each client has come, using the same state names as the client's
// own LocalNetworkState. The two can differ for as long as a message is under way.
ClientSlotState ClientSlotStates[HostMax];
// 0 outside the lobby, 1 as server, 2 as client. Setting it to 0 stops both request functions and
// the parsing of setup messages.
int NetworkSetupMode = 0;

namespace {

constexpr int LobbySlots = 8;   // slot 0 the server, 1-7 the clients
constexpr int PersonSlot = 5;   // map slot types
constexpr int ComputerSlot = 4;
constexpr int NobodySlot = 3;

// A joined client's PlyNr is its slot number, so zero means a free slot. The test suits slots 1 to
// 7 only: the server's own entry has PlyNr 0 as well.
bool HasPlayer(int slot)
{
	return Hosts[slot].PlyNr != 0;
}

// Sets just the type and subtype; the versions and timing are stamped by SendSetupMessage at each
// send.
CSetupMessage ServerMessage(uint8_t subType)
{
	CSetupMessage message;
	message.Type = MessageSetupFromServer;
	message.SubType = subType;
	return message;
}

CSetupMessage ClientMessage(uint8_t subType)
{
	CSetupMessage message;
	message.Type = MessageSetupFromClient;
	message.SubType = subType;
	return message;
}

void SendToServer(CSetupMessage &message)
{
	SendSetupMessage(NetworkServerIP, htons(uint16_t(NetworkServerPort)), message);
}

// The address and port of the last sender, for the printed refusals.
void PrintSender()
{
	const uint32_t host = ntohl(LastSenderHost);
	fprintf(stderr, "from %d.%d.%d.%d:%d\n", int(host >> 24), int((host >> 16) & 0xFF),
	        int((host >> 8) & 0xFF), int(host & 0xFF), int(ntohs(LastSenderPort)));
}

// A version is packed as major * 10000 + minor * 100 + patch, so 20304 prints as 2.3.4. The peer's
// version stands left of the arrow and this program's right.
void PrintVersionMismatch(const char *what, uint32_t version)
{
	fprintf(stderr, "Incompatible %s version %d.%d.%d <-> %d.%d.%d\n", what, int(version / 10000),
	        int((version / 100) % 100), int(version % 100), NetworkVersion / 10000,
	        (NetworkVersion / 100) % 100, NetworkVersion % 100);
	PrintSender();
}

void ClientGiveUp()
{
	LocalNetworkState = NetworkStateUnreachable;
	NetworkSetupMode = 0;
}

// Nothing confirms this farewell, so five copies make it likelier that one arrives. They bypass
// the interval and the repeat count of ClientSendToServer.
void SendSeeYouFiveTimes()
{
	CSetupMessage message = ClientMessage(SetupSeeYou);
	for (int i = 0; i < 5; ++i) {
		SendToServer(message);
	}
}

// Takes the lobby's other slots from a welcome or resync; the own slot keeps the local
// name. False when an entry names no slot.
bool TakeLobbySlots(const CSetupMessage &message, int last, bool ownFromMessage)
{
	// All entries are checked before any is written, so a refused message leaves Hosts untouched.
	for (int i = 1; i <= last; ++i) {
		if (message.Hosts[i].PlyNr >= HostMax) {
			return false;
		}
	}
	for (int i = 1; i <= last; ++i) {
		CNetworkHost &host = Hosts[i];
		if (i == NetLocalHostsSlot) {
			host.PlyNr = ownFromMessage ? message.Hosts[i].PlyNr : uint16_t(i);
			host.SetName(LocalPlayerName.c_str());
			continue;
		}
		host.Host = message.Hosts[i].Host;
		host.Port = message.Hosts[i].Port;
		host.PlyNr = message.Hosts[i].PlyNr;
		host.SetName(host.PlyNr != 0 ? message.Hosts[i].PlyName : "");
	}
	return true;
}

// Builds the game's host list from the server's final configuration. False, leaving
// everything as it was, when the list is not one a game can be played with: its count,
// a player number out of range or named twice, or no entry for this client.
bool TakeGameHosts(const CSetupMessage &message)
{
	// The count includes this client and the server, hence at least two.
	const int count = message.HostsCount;
	if (count < 2 || count > PlayerMax - 1) {
		return false;
	}
	CNetworkHost hosts[HostMax];
	int appended = 0;
	int localPlayer = -1;
	unsigned seen = 0;
	for (int i = 0; i < count; ++i) {
		const CNetworkHost &entry = message.Hosts[i];
		// The range test must come first: PlyNr is a 16-bit value from the wire, and the shift is
		// defined only for small numbers.
		if (entry.PlyNr >= PlayerMax - 1 || (seen & (1u << entry.PlyNr))) {
			return false;
		}
		seen |= 1u << entry.PlyNr;
		// The server blanks the address of the receiver's own entry before sending. Its own entry,
		// the last one, can be without an address too and is therefore exempt from this test.
		if (i < count - 1 && entry.Host == 0 && entry.Port == 0) {
			if (localPlayer >= 0) {
				return false;
			}
			localPlayer = entry.PlyNr;
			continue;
		}
		CNetworkHost &host = hosts[appended++];
		host = entry;
		if (i == count - 1) {
			// The last entry is the server, reached where its messages come from.
			host.Host = LastSenderHost;
			host.Port = LastSenderPort;
		}
	}
	if (localPlayer < 0) {
		return false;
	}
	// Everything has been checked, so the globals may change. With three players and this client
	// first in the message, the result is the other client, the server, then the local player:
	// NetworkHostCount 2 and NetworkPlayerCount 3.
	for (int i = 0; i < HostMax; ++i) {
		Hosts[i] = hosts[i];
	}
	NetworkLocalPlayer = localPlayer;
	NetworkHostCount = appended;
	NetworkPlayerCount = appended + 1;
	Hosts[appended].Clear();
	Hosts[appended].PlyNr = uint16_t(localPlayer);
	Hosts[appended].SetName(LocalPlayerName.c_str());
	return true;
}

// Takes a message only from the server's exact address and port. A quit and an alive check are
// handled in every state; any other subtype counts only in a state that expects it, so late
// duplicates fall through without effect.
void ClientParseSetupMessage(const CSetupMessage &message)
{
	if (message.Type != MessageSetupFromServer || LastSenderHost != NetworkServerIP ||
	    LastSenderPort != htons(uint16_t(NetworkServerPort))) {
		return;
	}
	if (message.SubType == SetupServerQuit) {
		NetworkSetupMode = 0;
		LocalNetworkState = NetworkStateServerQuit;
		return;
	}
	if (message.SubType == SetupAreYouThere) {
		// Sent directly, so the answer neither waits for the send interval nor disturbs the repeat
		// count of the request in progress.
		CSetupMessage answer = ClientMessage(SetupIAmHere);
		SendToServer(answer);
		return;
	}

	switch (LocalNetworkState) {
		case NetworkStateConnecting:
			switch (message.SubType) {
				case SetupEngineMismatch:
					PrintVersionMismatch("Velmora Korrindel", message.EngineVersion);
					NetworkSetupMode = 0;
					LocalNetworkState = NetworkStateEngineMismatch;
					break;
				case SetupProtocolMismatch:
					PrintVersionMismatch("network protocol", message.ProtocolVersion);
					NetworkSetupMode = 0;
					LocalNetworkState = NetworkStateProtocolMismatch;
					break;
				case SetupGameFull: {
					const uint32_t host = ntohl(LastSenderHost);
					fprintf(stderr, "Server at %d.%d.%d.%d:%d is full!\n", int(host >> 24),
					        int((host >> 16) & 0xFF), int((host >> 8) & 0xFF), int(host & 0xFF),
					        int(ntohs(LastSenderPort)));
					NetworkSetupMode = 0;
					LocalNetworkState = NetworkStateServerFull;
					break;
				}
				case SetupWelcome: {
					// In a welcome, entry 0 carries the number of the slot given to this client in
					// place of the server's own number.
					const int slot = message.Hosts[0].PlyNr;
					if (slot < 1 || slot >= LobbySlots) {
						break; // names no client slot
					}
					// The game's timing comes from the server: only a lag and an update
					// interval that this engine would itself use can run the game.
					if (!ValidNetworkTiming(int(message.Lag), int(message.Updates))) {
						fprintf(stderr, "Unusable network timing (lag %u, updates %u)\n", message.Lag,
						        message.Updates);
						PrintSender();
						NetworkSetupMode = 0;
						LocalNetworkState = NetworkStateProtocolMismatch;
						break;
					}
					const int previousSlot = NetLocalHostsSlot;
					// TakeLobbySlots recognises the own entry by this slot, so it must be set
					// before the call and put back when the message is refused.
					NetLocalHostsSlot = slot;
					if (!TakeLobbySlots(message, HostMax - 1, false)) {
						NetLocalHostsSlot = previousSlot;
						break;
					}
					LocalNetworkState = NetworkStateConnected;
					ClientMessageRepeats = 0;
					// The server's address is the one already in use, since entry 0 of the welcome
					// was spent on the slot number.
					Hosts[0].Host = NetworkServerIP;
					Hosts[0].Port = htons(uint16_t(NetworkServerPort));
					Hosts[0].PlyNr = 0;
					Hosts[0].SetName(message.Hosts[0].PlyName);
					NetworkLag = int(message.Lag);
					NetworkUpdates = int(message.Updates);
					break;
				}
				default:
					break;
			}
			break;

		case NetworkStateConnected:
			if (message.SubType != SetupMap) {
				break;
			}
			// The name comes from the network and is about to be joined to DataPath and loaded, so
			// it must pass the check before either happens.
			if (!IsSecureMapName(message.MapPath)) {
				fprintf(stderr, "Unsecure map name!\n");
				// The setup mode stays on, so that NetworkProcessClientRequest can still report
				// the mismatch to the server.
				LocalNetworkState = NetworkStateBadMap;
				break;
			}
			NetworkMapName = message.MapPath;
			Map.Info.Clear();
			// The load must come before the comparison, because the local UID is read from the
			// Map.Info that was just cleared.
			if (LoadMapPresentation(DataPath + "/" + NetworkMapName) == 0 &&
			    message.MapUID == Map.Info.MapUID) {
				LocalNetworkState = NetworkStateMapInfo;
				ClientMessageRepeats = 0;
			} else {
				LocalNetworkState = NetworkStateBadMap;
				fprintf(stderr, "Maps do not match (0x%08x) <-> (0x%08x)\n", Map.Info.MapUID,
				        message.MapUID);
			}
			break;

		case NetworkStateMapInfo:
			if (message.SubType == SetupState) {
				ServerSetupState = message.State;
				LocalNetworkState = NetworkStateSynced;
				ClientMessageRepeats = 0;
			}
			break;

		// The next message to get this far, normally the goodbye that answers the reported
		// mismatch, ends the lobby for this client.
		case NetworkStateBadMap:
			SendSeeYouFiveTimes();
			NetworkSetupMode = 0;
			break;

		case NetworkStateSynced:
		case NetworkStateChanged:
			if (message.SubType == SetupConfig) {
				if (TakeGameHosts(message)) {
					LocalNetworkState = NetworkStateGoAhead;
					ClientMessageRepeats = 0;
				}
			} else if (message.SubType == SetupState) {
				ServerSetupState = message.State;
				LocalNetworkState = NetworkStateAsync;
				ClientMessageRepeats = 0;
			}
			break;

		case NetworkStateAsync:
			// The server may start the game while this client still fetches the options
			// its own ready flag changed: the final host list and options that follow
			// hold everything it was fetching.
			if (message.SubType == SetupConfig) {
				if (TakeGameHosts(message)) {
					LocalNetworkState = NetworkStateGoAhead;
					ClientMessageRepeats = 0;
				}
			} else if (message.SubType == SetupResync && TakeLobbySlots(message, LobbySlots - 1, true)) {
				LocalNetworkState = NetworkStateSynced;
				ClientMessageRepeats = 0;
			}
			break;

		case NetworkStateDetaching:
			if (message.SubType == SetupGoodbye) {
				LocalNetworkState = NetworkStateDisconnected;
				ClientMessageRepeats = 0;
			}
			break;

		case NetworkStateGoAhead:
			if (message.SubType == SetupState) {
				ServerSetupState = message.State;
				LocalNetworkState = NetworkStateStarted;
				ClientMessageRepeats = 0;
				// Confirm at once: a script may start the game as soon as it sees the
				// state, and the server waits for this confirmation.
				CSetupMessage go = ClientMessage(SetupGo);
				// This go bypasses ClientSendToServer, so its bookkeeping is done by hand: the
				// next go then waits its full interval and counts as a repeat.
				ClientLastSendTicks = GetTicks();
				ClientLastSubType = SetupGo;
				SendToServer(go);
			}
			break;

		case NetworkStateStarted:
			if (message.SubType == SetupGo) {
				NetworkSetupMode = 0;
			}
			break;

		default:
			break;
	}
}

// ---------------------------------------------------------------------------------------
// Server

void ServerAnswer(int slot, CSetupMessage &message)
{
	SendSetupMessage(LastSenderHost, LastSenderPort, message);
	if (slot > 0) {
		++ClientSlotStates[slot].MsgCount;
	}
}

// Every synchronised client but one is to fetch the options again.
void MarkOthersAsync(int except)
{
	for (int i = 1; i < LobbySlots; ++i) {
		if (i != except && HasPlayer(i) && ClientSlotStates[i].State == NetworkStateSynced) {
			ClientSlotStates[i].State = NetworkStateAsync;
		}
	}
}

void SendWelcome(int slot)
{
	CSetupMessage message = ServerMessage(SetupWelcome);
	message.Hosts[0].PlyNr = uint16_t(slot);
	message.Hosts[0].SetName(Hosts[0].PlyName);
	for (int i = 1; i < LobbySlots; ++i) {
		if (i != slot && HasPlayer(i)) {
			message.Hosts[i] = Hosts[i];
		}
	}
	ServerAnswer(slot, message);
	// The count restarts when a client joins or moves on. Under a steady run of hellos alone, the
	// 49th welcome frees the slot.
	if (ClientSlotStates[slot].MsgCount > 48) {
		DropClientSlot(slot);
	}
}

void SendServerState(int slot)
{
	CSetupMessage message = ServerMessage(SetupState);
	message.State = ServerSetupState;
	message.MapUID = Map.Info.MapUID;
	ServerAnswer(slot, message);
}

void SendMap(int slot)
{
	CSetupMessage message = ServerMessage(SetupMap);
	// A name that would fill the whole field is left out, as no room would remain for its
	// terminator.
	if (NetworkMapName.size() < MapPathSize) {
		std::memcpy(message.MapPath, NetworkMapName.c_str(), NetworkMapName.size());
	}
	message.MapUID = Map.Info.MapUID;
	ServerAnswer(slot, message);
}

void SendResync(int slot)
{
	CSetupMessage message = ServerMessage(SetupResync);
	for (int i = 1; i < LobbySlots; ++i) {
		if (i != slot && HasPlayer(i)) {
			message.Hosts[i] = Hosts[i];
		}
	}
	ServerAnswer(slot, message);
}

bool ServerCheckVersions(const CSetupMessage &message)
{
	if (message.EngineVersion != uint32_t(NetworkVersion)) {
		PrintVersionMismatch("Velmora Korrindel", message.EngineVersion);
		// The answer carries this program's versions, which the client prints beside its own.
		CSetupMessage answer = ServerMessage(SetupEngineMismatch);
		ServerAnswer(0, answer);
		return false;
	}
	if (message.ProtocolVersion != uint32_t(NetworkVersion)) {
		PrintVersionMismatch("network protocol", message.ProtocolVersion);
		CSetupMessage answer = ServerMessage(SetupProtocolMismatch);
		ServerAnswer(0, answer);
		return false;
	}
	return true;
}

// Steps one client's state forward according to its request. A request that arrives again after
// the step was taken, because the answer was lost, gets the same answer once more: a map message
// in the map-info state, for instance, only repeats the options.
void ServerHandleKnownSlot(int slot, const CSetupMessage &message)
{
	ClientSlotState &state = ClientSlotStates[slot];
	switch (message.SubType) {
		case SetupHello:
		case SetupWaiting:
		case SetupMap:
		case SetupState:
		case SetupResync:
		case SetupMapMismatch:
		case SetupGoodbye:
		case SetupIAmHere:
			// Restarts the silence measured by NetworkProcessServerRequest. A see-you does not, as
			// that client is leaving.
			ServerSetupState.LastFrame[slot] = FrameCounter;
			break;
		default:
			break;
	}
	switch (message.SubType) {
		case SetupHello:
			SendWelcome(slot);
			break;
		case SetupWaiting:
			switch (state.State) {
				case NetworkStateConnecting:
					state.State = NetworkStateConnected;
					state.MsgCount = 0;
					SendMap(slot);
					break;
				case NetworkStateConnected:
					SendMap(slot);
					break;
				// Waiting instead of asking for the options again shows that the client has
				// received them. The others must now learn of the newcomer.
				case NetworkStateMapInfo:
					state.State = NetworkStateSynced;
					state.MsgCount = 0;
					MarkOthersAsync(slot);
					break;
				case NetworkStateSynced:
					state.MsgCount = 0;
					break;
				case NetworkStateAsync:
					SendServerState(slot);
					break;
				default:
					break;
			}
			break;
		case SetupMap:
			if (state.State == NetworkStateConnected) {
				state.State = NetworkStateMapInfo;
				state.MsgCount = 0;
				SendServerState(slot);
			} else if (state.State == NetworkStateMapInfo) {
				SendServerState(slot);
			}
			break;
		case SetupState:
			if (state.State == NetworkStateMapInfo || state.State == NetworkStateSynced) {
				state.MsgCount = 0;
				// Only the sender's own ready flag is taken over; the rest of the options it sent
				// is ignored.
				ServerSetupState.Ready[slot] = message.State.Ready[slot];
				MarkOthersAsync(slot);
				state.State = NetworkStateAsync;
				SendServerState(slot);
			} else if (state.State == NetworkStateAsync) {
				SendServerState(slot);
			}
			break;
		case SetupResync:
			if (state.State == NetworkStateMapInfo || state.State == NetworkStateAsync) {
				state.State = NetworkStateSynced;
				state.MsgCount = 0;
				SendResync(slot);
			} else if (state.State == NetworkStateSynced) {
				SendResync(slot);
			}
			break;
		case SetupMapMismatch:
		case SetupGoodbye: {
			if (state.State != NetworkStateDetaching) {
				state.State = NetworkStateDetaching;
				state.MsgCount = 0;
			}
			CSetupMessage answer = ServerMessage(SetupGoodbye);
			ServerAnswer(slot, answer);
			break;
		}
		// The slot is freed only after a goodbye has been answered. If all the see-you messages
		// are lost, the silence limit frees it instead.
		case SetupSeeYou:
			if (state.State == NetworkStateDetaching) {
				DropClientSlot(slot);
			}
			break;
		default:
			break;
	}
}

void ServerParseSetupMessage(const CSetupMessage &message)
{
	if (!ServerCheckVersions(message)) {
		return;
	}
	for (int slot = 1; slot < LobbySlots; ++slot) {
		// The port is compared as well, so that two clients on one address keep separate slots.
		if (HasPlayer(slot) && Hosts[slot].Host == LastSenderHost && Hosts[slot].Port == LastSenderPort) {
			ServerHandleKnownSlot(slot, message);
			return;
		}
	}
	if (message.SubType != SetupHello) {
		return;
	}
	int slot = 1;
	// A slot must be both open and unoccupied, since its option stays open after a client has
	// joined.
	while (slot < LobbySlots && (ServerSetupState.CompOpt[slot] != SlotOptionOpen || HasPlayer(slot))) {
		++slot;
	}
	if (slot == LobbySlots) {
		CSetupMessage answer = ServerMessage(SetupGameFull);
		ServerAnswer(0, answer);
		return;
	}
	CNetworkHost &host = Hosts[slot];
	host.Host = LastSenderHost;
	host.Port = LastSenderPort;
	host.PlyNr = uint16_t(slot);
	host.SetName(message.Hosts[0].PlyName);
	ClientSlotStates[slot].State = NetworkStateConnecting;
	ClientSlotStates[slot].MsgCount = 0;
	ServerSetupState.LastFrame[slot] = FrameCounter;
	SendWelcome(slot);
}

bool HasSuffix(const std::string &s, const char *suffix)
{
	const size_t n = std::strlen(suffix);
	return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

} // namespace

// Stamps the versions and timing into the caller's message, which is why it is not const. The host
// and port are in network byte order.
void SendSetupMessage(uint32_t host, uint16_t port, CSetupMessage &message)
{
	message.EngineVersion = NetworkVersion;
	message.ProtocolVersion = NetworkVersion;
	message.Lag = uint32_t(NetworkLag);
	message.Updates = uint32_t(NetworkUpdates);
	const std::vector<uint8_t> buffer = message.Serialize();
	UdpSend(NetworkSocket, host, port, buffer.data(), buffer.size());
}

// Accepts a relative name such as maps/a.smp and refuses maps/../a.smp, an empty name and one that
// does not fit the message's path field with its terminator.
bool IsSecureMapName(const std::string &path)
{
	if (path.empty() || path.size() > MapPathSize - 1) {
		return false;
	}
	if (path.find("..") != std::string::npos || path.find("//") != std::string::npos) {
		return false;
	}
	for (const unsigned char c : path) {
		// strchr also matches the terminating zero of its list, so a zero byte would pass as plain
		// without the separate test below.
		const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
		                   std::strchr(" ()-./_", c) != nullptr;
		if (!plain || c == 0) {
			return false;
		}
	}
	// Only a map presentation: any other script under the data folder is not the
	// server's to run on the client.
	return HasSuffix(path, ".smp") || HasSuffix(path, ".smp.gz");
}

// Meant to be called on every pass: it sends at most once per interval and counts repeats of one
// subtype, which the callers compare with their limits. The unsigned subtraction survives a wrap
// of the tick counter: from 0xFFFFFF00 to 0x100 gives 512.
void ClientSendToServer(CSetupMessage &message, uint32_t interval)
{
	const uint32_t now = GetTicks();
	if (now - ClientLastSendTicks < interval) {
		return;
	}
	ClientLastSendTicks = now;
	if (message.SubType == ClientLastSubType) {
		++ClientMessageRepeats;
	} else {
		ClientMessageRepeats = 0;
		ClientLastSubType = message.SubType;
	}
	SendToServer(message);
}

void NetworkInitServerConnect(int openSlots)
{
	NetworkSetupMode = 1;
	for (ClientSlotState &state : ClientSlotStates) {
		state = ClientSlotState();
	}
	for (CNetworkHost &host : Hosts) {
		host.Clear();
	}
	Hosts[0].SetName(LocalPlayerName.c_str());
	ServerSetupState.Clear();
	LocalSetupState.Clear();
	// openSlots includes the server's slot, so 4 hands slots 4 to 7 to the computer. The lower
	// bound of 1 keeps slot 0 out of this. It must follow the Clear above, which would undo it.
	for (int i = std::max(openSlots, 1); i < LobbySlots; ++i) {
		ServerSetupState.CompOpt[i] = SlotOptionComputer;
	}
}

void NetworkInitClientConnect()
{
	NetworkSetupMode = 2;
	ClientLastSendTicks = GetTicks();
	LocalNetworkState = NetworkStateConnecting;
	ClientMessageRepeats = 0;
	NetworkServerPort = NetworkPort;
	// A subtype that no client sends, so the first hello counts as new and not as a repeat.
	ClientLastSubType = SetupServerQuit;
	NetLocalHostsSlot = 0;
	for (CNetworkHost &host : Hosts) {
		host.Clear();
	}
	ServerSetupState.Clear();
	LocalSetupState.Clear();
}

int NetworkSetupServerAddress(const std::string &name)
{
	const uint32_t address = ResolveHostAddress(name.c_str());
	if (address == NoHostAddress) {
		return 1;
	}
	NetworkServerIP = address;
	return 0;
}

// Only changes the state; the goodbye itself goes out from NetworkProcessClientRequest, so that
// must keep running until the setup mode returns to 0.
void NetworkDetachFromServer()
{
	LocalNetworkState = NetworkStateDetaching;
	ClientMessageRepeats = 0;
}

void NetworkServerResyncClients()
{
	if (NetworkSetupMode == 1) {
		// Slot 0 is no client, so no synchronised client is spared.
		MarkOthersAsync(0);
	}
}

// Sends the request of the current state and gives up after too many unanswered ones. A limit of
// 47 repeats means 49 hellos, since the first counts as repeat 0 and the test comes before the
// next send.
void NetworkProcessClientRequest()
{
	if (NetworkSetupMode != 2) {
		return;
	}
	const int slot = NetLocalHostsSlot >= 0 && NetLocalHostsSlot < SetupPlayerMax ? NetLocalHostsSlot : 0;
	switch (LocalNetworkState) {
		case NetworkStateConnecting: {
			if (ClientMessageRepeats > 47) {
				ClientGiveUp();
				break;
			}
			CSetupMessage message = ClientMessage(SetupHello);
			message.Hosts[0].SetName(LocalPlayerName.c_str());
			ClientSendToServer(message, 500);
			break;
		}
		case NetworkStateConnected: {
			if (ClientMessageRepeats > 19) {
				ClientGiveUp();
				break;
			}
			CSetupMessage message = ClientMessage(SetupWaiting);
			ClientSendToServer(message, 650);
			break;
		}
		case NetworkStateMapInfo:
		case NetworkStateBadMap: {
			if (ClientMessageRepeats > 19) {
				ClientGiveUp();
				break;
			}
			CSetupMessage message =
				ClientMessage(LocalNetworkState == NetworkStateMapInfo ? SetupMap : SetupMapMismatch);
			message.MapUID = Map.Info.MapUID;
			ClientSendToServer(message, 650);
			break;
		}
		// Waiting here has no repeat limit, because a synchronised client may sit in the lobby as
		// long as it likes.
		case NetworkStateSynced:
			if (LocalSetupState.Ready[slot] == ServerSetupState.Ready[slot]) {
				CSetupMessage message = ClientMessage(SetupWaiting);
				ClientSendToServer(message, 850);
				break;
			}
			// The waiting messages may have run the count far past 19, and the test below comes
			// before the new subtype would reset it. Without this line the client could give up
			// before announcing its change.
			ClientMessageRepeats = 0;
			LocalNetworkState = NetworkStateChanged;
			[[fallthrough]];
		case NetworkStateChanged: {
			if (ClientMessageRepeats > 19) {
				ClientGiveUp();
				break;
			}
			CSetupMessage message = ClientMessage(SetupState);
			message.State = LocalSetupState;
			message.MapUID = Map.Info.MapUID;
			ClientSendToServer(message, 450);
			break;
		}
		case NetworkStateAsync: {
			if (ClientMessageRepeats > 19) {
				ClientGiveUp();
				break;
			}
			CSetupMessage message = ClientMessage(SetupResync);
			ClientSendToServer(message, 450);
			break;
		}
		case NetworkStateDetaching: {
			if (ClientMessageRepeats > 9) {
				ClientGiveUp();
				break;
			}
			CSetupMessage message = ClientMessage(SetupGoodbye);
			ClientSendToServer(message, 100);
			break;
		}
		case NetworkStateDisconnected:
			// The server has answered the goodbye; these messages let it free the slot at once.
			SendSeeYouFiveTimes();
			LocalNetworkState = NetworkStateCanceled;
			NetworkSetupMode = 0;
			break;
		case NetworkStateGoAhead: {
			if (ClientMessageRepeats > 49) {
				ClientGiveUp();
				break;
			}
			CSetupMessage message = ClientMessage(SetupConfig);
			ClientSendToServer(message, 250);
			break;
		}
		case NetworkStateStarted: {
			// Running out of repeats is no failure here: the host list and options are complete,
			// so the lobby ends with the state still at started.
			if (ClientMessageRepeats > 19) {
				NetworkSetupMode = 0;
				break;
			}
			CSetupMessage message = ClientMessage(SetupGo);
			ClientSendToServer(message, 250);
			break;
		}
		default:
			break;
	}
}

void NetworkProcessServerRequest()
{
	if (GameRunning || NetworkSetupMode != 1) {
		return;
	}
	for (int slot = 1; slot < LobbySlots; ++slot) {
		const CNetworkHost &host = Hosts[slot];
		if (!HasPlayer(slot) || host.Host == 0 || host.Port == 0) {
			continue;
		}
		// Silence is measured in frames: nothing happens below 60, an alive check goes out at 60,
		// 65 and so on up to 300, and the slot is dropped from 301 on.
		const uint32_t frames = FrameCounter - ServerSetupState.LastFrame[slot];
		if (frames < 60) {
			continue;
		}
		if (frames > 300) {
			DropClientSlot(slot);
		} else if (frames % 5 == 0) {
			CSetupMessage message = ServerMessage(SetupAreYouThere);
			SendSetupMessage(host.Host, host.Port, message);
			++ClientSlotStates[slot].MsgCount;
		}
	}
}

// False tells the caller that the datagram was not consumed by the lobby. The length is tested
// before the first byte is read, so an empty datagram is never looked into.
bool ParseSetupMessage(const uint8_t *buffer, size_t length)
{
	if (length != SetupMessageSize || buffer[0] >= 4) {
		// A game packet: the server's game has begun.
		if (NetworkSetupMode == 2 && LocalNetworkState == NetworkStateStarted) {
			NetworkSetupMode = 0;
		}
		return false;
	}
	if (InterfaceState != InterfaceStateMenu) {
		return false;
	}
	CSetupMessage message;
	message.Deserialize(buffer, length);
	if (NetworkSetupMode == 2) {
		ClientParseSetupMessage(message);
	} else if (NetworkSetupMode == 1) {
		ServerParseSetupMessage(message);
	}
	return true;
}

// Frees a client slot but leaves its option in CompOpt unchanged, so an open slot can be taken
// again. The other clients are made to fetch the new list.
void DropClientSlot(int slot)
{
	if (slot < 1 || slot >= LobbySlots) {
		return;
	}
	ClientSlotStates[slot] = ClientSlotState();
	Hosts[slot].Clear();
	ServerSetupState.Ready[slot] = 0;
	ServerSetupState.LastFrame[slot] = 0;
	MarkOthersAsync(slot);
}

void NetworkServerQuitLobby()
{
	CSetupMessage message = ServerMessage(SetupServerQuit);
	// The messages must go out before the loop below clears the addresses. The server's own entry
	// has none and is skipped.
	for (const CNetworkHost &host : Hosts) {
		if (host.Host != 0 && host.Port != 0) {
			for (int i = 0; i < 5; ++i) {
				SendSetupMessage(host.Host, host.Port, message);
			}
		}
	}
	for (CNetworkHost &host : Hosts) {
		host.Clear();
	}
	for (ClientSlotState &state : ClientSlotStates) {
		state = ClientSlotState();
	}
	NetworkSetupMode = 0;
	NetworkPlayerCount = 0;
	NetworkHostCount = 0;
}

// Fixes the final player numbers, then blocks until every client has confirmed both the host list
// and the options. False means that the game cannot start: the map has no person slot, a client
// does not fit into it, or a client stayed silent too long.
bool NetworkServerStartGame()
{
	// The options are rearranged in this copy and written back through the order table; moving
	// them in place could overwrite entries not yet read.
	LocalSetupState = ServerSetupState;

	// The map's slots in the order players are given them: persons, computers, the rest.
	int order[PlayerMax];
	// With persons at map slots 2 and 5 and a computer at 0, the order becomes 2, 5, 0, 1, 3, 4
	// and onwards. Each map slot appears exactly once.
	int k = 0;
	for (const int wanted : {PersonSlot, ComputerSlot}) {
		for (int i = 0; i < PlayerMax; ++i) {
			if (Map.Info.PlayerType[i] == wanted) {
				order[k++] = i;
			}
		}
	}
	for (int i = 0; i < PlayerMax; ++i) {
		if (Map.Info.PlayerType[i] != PersonSlot && Map.Info.PlayerType[i] != ComputerSlot) {
			order[k++] = i;
		}
	}
	const int h = int(std::count(Map.Info.PlayerType, Map.Info.PlayerType + PlayerMax, PersonSlot));
	if (h == 0) {
		return false;
	}
	// Every client must fit into the map's person slots, from slot 1 to h - 1.
	for (int i = h; i < LobbySlots; ++i) {
		if (HasPlayer(i)) {
			return false;
		}
	}
	int freePositions[PlayerMax];
	int freeCount = h;
	std::copy(order, order + h, freePositions);

	NetworkPlayerCount = h;
	if (h > 1) {
		int n = h;
		for (int i = 1; i < h; ++i) {
			// Slots closed or given to the computer do not count as players, and an open slot that
			// nobody joined goes to the computer.
			if (!HasPlayer(i) && ServerSetupState.CompOpt[i] != SlotOptionOpen) {
				--n;
			} else if (Hosts[i].PlyName[0] == '\0') {
				ServerSetupState.CompOpt[i] = SlotOptionComputer;
				LocalSetupState.CompOpt[i] = SlotOptionComputer;
				--n;
			}
		}
		NetworkPlayerCount = n;
		// Close the gaps: the clients move towards slot 1, their options with them.
		for (int i = 1; i < h; ++i) {
			if (HasPlayer(i)) {
				continue;
			}
			int j = i + 1;
			while (j < LobbySlots && !HasPlayer(j)) {
				++j;
			}
			if (j == LobbySlots) {
				break;
			}
			// With slot 1 free and clients in 2 and 3, the first moves to 1 and the second to 2.
			// PlyNr moves along unchanged, so it still names the original lobby slot, which fixed
			// placement reads below.
			Hosts[i] = Hosts[j];
			Hosts[j].Host = 0;
			Hosts[j].Port = 0;
			Hosts[j].PlyNr = 0;
			std::swap(LocalSetupState.CompOpt[i], LocalSetupState.CompOpt[j]);
			std::swap(LocalSetupState.LastFrame[i], LocalSetupState.LastFrame[j]);
		}
	}

	// Give each host its player number.
	for (int i = 0; i < NetworkPlayerCount && freeCount > 0; ++i) {
		int v;
		if (NoRandomPlacement == 1) {
			v = Hosts[i].PlyNr; // the lobby slot
			int r = 0;
			while (r < freeCount && freePositions[r] != v) {
				++r;
			}
			if (r == freeCount) {
				continue; // not a person slot of the map: keeps its place in the order
			}
			// The last free position fills the hole, so no position can be given out twice.
			freePositions[r] = freePositions[--freeCount];
		} else {
			// Only the server draws: the C library's generator, not the synchronised one.
			const int r = rand() % freeCount;
			v = freePositions[r];
			freePositions[r] = freePositions[--freeCount];
		}
		Hosts[i].PlyNr = uint16_t(v);
		// Swapping keeps the table a permutation: if the order starts 2, 5, 0 and host 0 gets 5,
		// it becomes 5, 2, 0. A plain overwrite would lose slot 2 and its options.
		if (order[i] != v) {
			for (int j = 0; j < PlayerMax; ++j) {
				if (order[j] == v) {
					order[j] = order[i];
					break;
				}
			}
			order[i] = v;
		}
	}
	// The options follow the players to their slots.
	for (int i = 0; i < PlayerMax; ++i) {
		ServerSetupState.CompOpt[order[i]] = LocalSetupState.CompOpt[i];
		ServerSetupState.LastFrame[order[i]] = LocalSetupState.LastFrame[i];
	}

	// Must be read before the swap, which moves the server from entry 0 to the end. There the
	// clients expect it, and the remote hosts then fill the entries from 0 on.
	NetworkLocalPlayer = Hosts[0].PlyNr;
	NetworkHostCount = NetworkPlayerCount - 1;
	std::swap(Hosts[0], Hosts[NetworkPlayerCount - 1]);

	CSetupMessage config = ServerMessage(SetupConfig);
	config.HostsCount = uint8_t(NetworkPlayerCount);
	config.MapUID = Map.Info.MapUID;
	for (int i = 0; i < NetworkPlayerCount; ++i) {
		config.Hosts[i] = Hosts[i];
	}
	CSetupMessage state = ServerMessage(SetupState);
	state.HostsCount = uint8_t(NetworkPlayerCount);
	state.State = ServerSetupState;
	state.MapUID = Map.Info.MapUID;

	if (NetworkHostCount == 0) {
		NetworkSetupMode = 0;
		return true;
	}

	enum { NeedsConfig, NeedsState, Done };
	// Each client advances separately: its config message confirms the host list, its go confirms
	// the options.
	int need[HostMax];
	std::fill(need, need + HostMax, NeedsConfig);
	const uint32_t start = GetTicks();
	for (;;) {
		bool allDone = true;
		for (int i = 0; i < NetworkHostCount; ++i) {
			if (need[i] == NeedsConfig) {
				// The receiver finds its own entry by its empty address.
				CSetupMessage own = config;
				own.Hosts[i].Host = 0;
				own.Hosts[i].Port = 0;
				SendSetupMessage(Hosts[i].Host, Hosts[i].Port, own);
			} else if (need[i] == NeedsState) {
				SendSetupMessage(Hosts[i].Host, Hosts[i].Port, state);
			}
			allDone = allDone && need[i] == Done;
		}
		if (allDone) {
			break;
		}
		// Any progress leads to an immediate new round of sends. Stray datagrams and repeated
		// confirmations do not, so they cannot set off a flood of messages.
		bool resend = false;
		while (!resend) {
			// Checked before each wait and measured from the start, so a client that keeps sending
			// without confirming cannot hold the server here.
			if (GetTicks() - start > StartGameTimeoutTicks) {
				// A client that never confirms: the game cannot start with it.
				NetworkServerQuitLobby();
				return false;
			}
			if (SocketWaitReadable(NetworkSocket, 1000) != 1) {
				break; // a second of silence: send again
			}
			uint8_t buffer[1024];
			const int length = UdpReceive(NetworkSocket, buffer, sizeof(buffer));
			int host = -1;
			for (int i = 0; i < NetworkHostCount; ++i) {
				if (Hosts[i].Host == LastSenderHost && Hosts[i].Port == LastSenderPort) {
					host = i;
				}
			}
			if (length < 0 || host < 0) {
				continue;
			}
			CSetupMessage message;
			if (message.Deserialize(buffer, size_t(length))) {
				if (message.Type != MessageSetupFromClient) {
					continue;
				}
				if (message.SubType == SetupConfig && need[host] == NeedsConfig) {
					need[host] = NeedsState;
					resend = true;
				} else if (message.SubType == SetupGo && need[host] == NeedsState) {
					need[host] = Done;
					resend = true;
				}
			} else {
				// A game packet from a client that holds the state: it has begun the game,
				// so its confirmation was lost on the way.
				CGamePacket packet;
				if (packet.Deserialize(buffer, size_t(length)) > 0 && need[host] == NeedsState) {
					need[host] = Done;
					resend = true;
				}
			}
		}
	}

	// Sent once and unconfirmed. A client that misses it leaves the lobby at the first game packet
	// or when its own repeats run out.
	CSetupMessage go = config;
	go.SubType = SetupGo;
	for (int i = 0; i < NetworkHostCount; ++i) {
		SendSetupMessage(Hosts[i].Host, Hosts[i].Port, go);
	}
	// The lobby is over: Hosts now holds the game's hosts, which no hello, goodbye or
	// silence of the lobby may change before the game begins.
	NetworkSetupMode = 0;
	return true;
}

// Translates the lobby options into player types. It relies on ServerSetupState being indexed by
// map slot, which holds only after NetworkServerStartGame has rearranged it, or on a client after
// the final options have arrived.
void NetworkGamePrepareGameSettings()
{
	GameSettings.NetGameType = 2;
	for (int i = 0; i < PlayerMax; ++i) {
		const int type = Map.Info.PlayerType[i];
		const uint8_t option = ServerSetupState.CompOpt[i];
		// A person slot of the map can become a person, a computer or nobody, whereas a computer
		// slot can only be closed. Other slot types keep their presets.
		if (type == PersonSlot) {
			GameSettings.Presets[i].Type = option == SlotOptionComputer ? ComputerSlot
			                               : option == SlotOptionOpen   ? PersonSlot
			                                                            : NobodySlot;
		} else if (type == ComputerSlot && option == SlotOptionClosed) {
			GameSettings.Presets[i].Type = NobodySlot;
		}
	}
}

void SetNetworkPlayerNames()
{
	if (ThisPlayer) {
		ThisPlayer->SetName(LocalPlayerName);
	}
	// The hosts up to NetworkHostCount are the remote peers, so the local player is named
	// separately above.
	for (int h = 0; h < NetworkHostCount; ++h) {
		if (Hosts[h].PlyNr < PlayerMax) {
			Players[Hosts[h].PlyNr].SetName(Hosts[h].PlyName);
		}
	}
}
