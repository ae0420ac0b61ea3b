#ifndef FUZZ_NETWORK_COMMON_H
#define FUZZ_NETWORK_COMMON_H

// The network targets' peers: UDP sockets of the target's own on 127.0.0.1 from which the
// input's datagrams reach the engine's socket, so that every datagram takes the engine's
// whole receiving path (the socket, the sender's address, the packet receiver). What the
// engine sends back to them is read and dropped.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "network/lowlevel.h"
#include "network/network.h"

namespace fuzz {

class Peer
{
public:
	Peer()
	{
		sock = socket(AF_INET, SOCK_DGRAM, 0);
		sockaddr_in a = {};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t n = sizeof(a);
		if (sock < 0 || bind(sock, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 ||
		    getsockname(sock, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
			abort();
		}
		port = a.sin_port;
	}
	~Peer() { close(sock); }
	Peer(const Peer &) = delete;
	Peer &operator=(const Peer &) = delete;

	// The address and port as the engine keeps them (network byte order).
	static uint32_t Address() { return htonl(INADDR_LOOPBACK); }
	uint16_t Port() const { return port; }
	int HostPort() const { return ntohs(port); }

	// Sends the datagram to the engine's port and hands it to the engine's receiver.
	void Deliver(const uint8_t *data, size_t size) const
	{
		sockaddr_in a = {};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		a.sin_port = htons(uint16_t(NetworkPort));
		if (sendto(sock, data, size, 0, reinterpret_cast<sockaddr *>(&a), sizeof(a)) < 0) {
			return;
		}
		// Loopback delivers at once; the wait only covers a busy machine.
		for (int wait = 100; NetworkSocket != -1 && SocketWaitReadable(NetworkSocket, wait) == 1; wait = 0) {
			ReceiveNetworkPacket();
		}
	}

	// Drops what the engine sent.
	void Drain() const
	{
		uint8_t buffer[2048];
		while (recv(sock, buffer, sizeof(buffer), MSG_DONTWAIT) >= 0) {
		}
	}

private:
	int sock = -1;
	uint16_t port = 0;
};

// A first port of the process's own, so that targets running side by side do not take each
// other's (the engine tries ten ports from it on); away from the game's port and the ports
// the network tests use.
inline int ProcessPort()
{
	return 40000 + int(getpid() % 1000) * 10;
}

// Opens the engine's game socket on the process's port; false when no port was free.
inline bool OpenEngineSocket()
{
	NetworkPort = ProcessPort();
	InitNetwork1();
	if (NetworkSocket == -1) {
		return false;
	}
	// The port the engine took (one of the ten tried).
	sockaddr_in a = {};
	socklen_t n = sizeof(a);
	getsockname(NetworkSocket, reinterpret_cast<sockaddr *>(&a), &n);
	NetworkPort = ntohs(a.sin_port);
	return true;
}

} // namespace fuzz

#endif
