#ifndef NETWORK_NETWORK_H
#define NETWORK_NETWORK_H

// The network game. Without a network game the socket stays closed.

extern int NetworkSocket; // the game socket, -1 when no network game runs

void NetworkQuit();
void ExitNetwork1();

#endif
