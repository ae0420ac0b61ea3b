#include "network/network.h"

int NetworkSocket = -1;

void NetworkQuit()
{
}

void ExitNetwork1()
{
	NetworkSocket = -1;
}
