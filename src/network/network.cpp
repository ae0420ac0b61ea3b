#include "network/network.h"

#include "network/commands.h"

int NetworkSocket = -1;
int NetworkInputReady = 1;
int NetworkLag = 10;
int NetworkLocalPlayer = 0;
int NetworkPlayerCount = 0;
int NetworkSetupMode = 0;

// The network game comes with the network protocol; until then there is no socket, so
// these have nothing to send, receive or wait for.

void NetworkQuit()
{
}

void ExitNetwork1()
{
	NetworkSocket = -1;
}

void InitNetwork1()
{
	ClearPendingMessages();
}

void InitNetwork2()
{
}

void NetworkEachCycle()
{
}

void NetworkRecover()
{
}

void ReceiveNetworkPacket()
{
}

void SendSelectionToTeam(const std::vector<CUnit *> &)
{
}
