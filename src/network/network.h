#ifndef NETWORK_NETWORK_H
#define NETWORK_NETWORK_H

// The network game in lock-step. Every NetworkUpdates game cycles each peer sends one
// packet with the commands its player gave since the last update (or, with none, a
// synchronisation check) for the cycle NetworkLag cycles ahead; every peer keeps what it
// receives in a table by cycle and player, and at each update cycle carries out the
// stored messages of all players for that cycle in player order. A peer that lacks a
// remote player's messages for the next update cycle stops advancing cycles until they
// arrive, asks for them again, and after NetworkTimeout seconds of silence drops that
// player. Without a network game the socket stays closed, every command is logged and
// carried out at once, and the operations below do nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "network/commands.h"
#include "game/player.h" // PlayerMax
#include "network/netconnect.h" // the lobby steps the menus run
#include "network/netmessage.h"

class CUnit;

// Settings; the menu scripts may change them before InitNetwork1.
extern int NetworkPort;    // first local UDP port tried (6660)
extern int NetworkUpdates; // game cycles between update cycles (5)
extern int NetworkLag;     // cycles between sending a command and carrying it out (10)
extern int NetworkTimeout; // seconds of silence after which a player is dropped (45)

// The bounds of the update interval and the lag that a game accepts: the lag is a whole
// number of update intervals, at least one, and small enough that the cycle of a packet
// can always be told from its low 8 bits.
constexpr int MaxNetworkUpdates = 30;
constexpr int MaxNetworkLag = 60;
// Whether a lag and an update interval are what InitNetwork1 would keep unchanged.
bool ValidNetworkTiming(int lag, int updates);

extern int NetworkSocket;      // the game socket, -1 when no network game runs
extern int NetworkInputReady;  // game cycles advance only while set
extern int NetworkLocalPlayer; // the local player's number in a network game
extern int NetworkPlayerCount; // players of a network game, 0 in a local game
extern int NetworkHostCount;   // remote hosts of the game: Hosts entries 0 .. count - 1
extern int NetworkSetupMode;   // 0 no lobby, 1 server, 2 client

// The messages of every player for the last 256 cycles, by the cycle's low 8 bits, the
// player and the message slot. Time 0 marks an empty entry; a player's messages of a cycle
// fill the slots from 0 and end at the first slot of type 0.
constexpr int MessageTableCycles = 256;
extern CQueuedMessage NetworkMessageTable[MessageTableCycles][PlayerMax][PacketMessageMax];
extern uint32_t ExpectedSyncSeeds[MessageTableCycles];  // local seed recorded per cycle
extern uint16_t ExpectedSyncHashes[MessageTableCycles]; // local hash (low 16 bits) per cycle
extern uint32_t LastReceivedFrame[PlayerMax]; // frame of each player's last message
extern uint8_t NetworkPlayerQuit[PlayerMax];  // set once a player left or timed out
extern uint32_t NetworkWaitUntilFrame;                  // NetworkRecover waits until this frame

constexpr int ChatBufferSize = 128;
extern char ChatBuffers[PlayerMax][ChatBufferSize]; // the chat line being received
extern int ChatBufferLength[PlayerMax];

// Opens the game socket on the first free port from NetworkPort on and resets the
// protocol state; without a free port the game stays local.
void InitNetwork1();
// Closes the game socket.
void ExitNetwork1();
// At the start of a network game: names the players, clears the tables and fills the
// first NetworkLag cycles so that the game can begin before any packet arrives.
void InitNetwork2();
// Every game cycle: at an update cycle, sends the pending messages and carries out the
// stored messages of the cycle.
void NetworkEachCycle();
// Reads one datagram from the game socket and handles it.
void ReceiveNetworkPacket();
// While NetworkInputReady is clear: shows whom the game waits for, asks for the missing
// messages again and drops a player silent for NetworkTimeout seconds.
void NetworkRecover();
// Tells the other players that the local player leaves the game.
void NetworkQuit();
// Queues a chat line for the other players; nothing without a network game.
void SendChatMessage(const std::string &text);
// Shows the local selection to the peers of team-mates.
void SendSelectionToTeam(const std::vector<CUnit *> &units);

// Sends a packet of n messages to every remote host.
void BroadcastGamePacket(const CGamePacket &packet, int n);
// Sends one player's messages of one cycle (a row of the message table).
void BroadcastQueuedMessages(const CQueuedMessage *row);

// The full cycle nearest to the game cycle whose low 8 bits are the given byte, or -1
// when that would lie before the game's start.
int64_t NetworkFullCycle(uint8_t low);

#endif
