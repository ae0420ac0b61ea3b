#ifndef NETWORK_NETWORK_H
#define NETWORK_NETWORK_H

// The network game. Without a network game the socket stays closed, every command is
// logged and carried out at once and the operations below do nothing.

#include <vector>

class CUnit;

extern int NetworkSocket;       // the game socket, -1 when no network game runs
extern int NetworkInputReady;   // game cycles advance only while set
extern int NetworkLag;          // cycles between sending a command and carrying it out
extern int NetworkLocalPlayer;  // the local player's slot in a network game
extern int NetworkPlayerCount;  // players of a network game, 0 in a local game
extern int NetworkSetupMode;    // 0 while no network set-up runs

void NetworkQuit();
void ExitNetwork1();
// Resets the in-game protocol state: the pending command and chat lists are emptied.
void InitNetwork1();
void InitNetwork2();
void NetworkEachCycle();
void NetworkRecover();
void ReceiveNetworkPacket();
void SendSelectionToTeam(const std::vector<CUnit *> &units);

#endif
