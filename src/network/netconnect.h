#ifndef NETWORK_NETCONNECT_H
#define NETWORK_NETCONNECT_H

// The lobby of a network game: a server (the player who offers the game) and up to seven
// clients agree on slots, map and options, then start the game together. It runs while
// the menus run: the menu screens call the per-frame steps, the packet receiver hands
// every setup message to ParseSetupMessage, and the menu scripts drive the rest. Both
// sides keep a state per connection over unreliable datagrams: a client sends the message
// of its state again at a fixed interval until the server's answer moves it on, and gives
// up after a number of repeats; the server answers by the state it keeps for the slot.

#include <cstddef>
#include <cstdint>
#include <string>

#include "network/netmessage.h"

// The state of one connection.
enum NetworkState : uint8_t {
	NetworkStateUnused = 0,
	NetworkStateConnecting = 1,  // hello sent / received
	NetworkStateConnected = 2,   // welcomed, waiting for the map
	NetworkStateMapInfo = 3,     // map accepted, waiting for the options
	NetworkStateBadMap = 4,      // map unsafe, missing or different
	NetworkStateSynced = 5,      // options agree
	NetworkStateAsync = 6,       // new options to be fetched (client) or sent (server)
	NetworkStateChanged = 7,     // the client's ready flag changed and is being sent
	NetworkStateDetaching = 8,   // the client is leaving
	NetworkStateDisconnected = 9,
	NetworkStateUnreachable = 10, // the server did not answer in time
	NetworkStateCanceled = 11,    // the client has left the lobby
	NetworkStateServerFull = 12,
	NetworkStateServerQuit = 13,
	NetworkStateGoAhead = 14, // the final host list is there
	NetworkStateStarted = 15, // game start confirmed
	NetworkStateEngineMismatch = 16,
	NetworkStateProtocolMismatch = 17,
};

struct ClientSlotState
{
	uint8_t State = NetworkStateUnused;
	uint16_t MsgCount = 0; // answers sent in the present state
};

// During the lobby Hosts holds the slots: entry 0 the server, 1-7 the clients, an entry
// with PlyNr 0 a free slot. From the game's start on it holds the remote hosts of the game.
extern CNetworkHost Hosts[HostMax];
extern CServerSetup ServerSetupState; // the server's options, authoritative on both sides
extern CServerSetup LocalSetupState;  // a client's own choices (its Ready flag)
extern std::string NetworkMapName;    // the map the server offers
extern int NetworkServerPort;         // the server's port (host order)
extern uint32_t NetworkServerIP;      // the server's address (network byte order)
extern int NetLocalHostsSlot;         // the client's slot, given by the server
extern int LocalNetworkState;         // the client's NetworkState
extern int ClientMessageRepeats;      // sends of the same subtype in a row after the first
extern uint32_t ClientLastSendTicks;
extern int ClientLastSubType;
extern ClientSlotState ClientSlotStates[HostMax]; // the server's state of each slot

// How long the server's game start waits for every client to confirm.
constexpr uint32_t StartGameTimeoutTicks = 15000;

// Called from the menu scripts.
void NetworkInitServerConnect(int openSlots);
void NetworkInitClientConnect();
// 0 on success, 1 when the name does not resolve.
int NetworkSetupServerAddress(const std::string &name);
void NetworkDetachFromServer();
void NetworkServerResyncClients();
// Sends the final host list and options to every client and waits until each has
// confirmed; the server's lobby then ends (NetworkSetupMode 0). False when the game cannot
// start: a map without person slots, a client in a slot the map has no player for (the
// lobby goes on), or a client that did not confirm in time (the lobby is then ended for
// everyone).
bool NetworkServerStartGame();
void NetworkGamePrepareGameSettings();
void NetworkProcessClientRequest();

// Called by the engine.
void NetworkProcessServerRequest();
// True when the datagram was taken as a setup message.
bool ParseSetupMessage(const uint8_t *buffer, size_t length);
void SetNetworkPlayerNames();
void ClientSendToServer(CSetupMessage &message, uint32_t interval);
// A map path that a client may load: a relative path of plain characters to a map
// presentation (".smp" or ".smp.gz").
bool IsSecureMapName(const std::string &path);
// Stamps the versions, lag and update interval and sends the message.
void SendSetupMessage(uint32_t host, uint16_t port, CSetupMessage &message);
void DropClientSlot(int slot);
// Tells every client that the lobby ends and resets the server's lobby.
void NetworkServerQuitLobby();

#endif
