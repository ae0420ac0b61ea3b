#include "network/lowlevel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

uint32_t LastSenderHost = 0;
uint16_t LastSenderPort = 0;

int InitSockets()
{
	// The BSD socket calls need no library start-up.
	return 0;
}

void ExitSockets()
{
}

int UdpOpen(int port)
{
	const int sock = socket(AF_INET, SOCK_DGRAM, 0);
	if (sock < 0) {
		return -1;
	}
	// The game's socket is not for programs the game starts.
	fcntl(sock, F_SETFD, FD_CLOEXEC);
	if (port == 0) {
		return sock;
	}
	// No address reuse: two games on one machine must not share a port, so that the
	// second one moves on to the next.
	sockaddr_in address;
	std::memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_ANY);
	address.sin_port = htons(uint16_t(port));
	if (bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof(address)) < 0) {
		fprintf(stderr, "Couldn't bind to local port\n");
		close(sock);
		return -1;
	}
	return sock;
}

void UdpClose(int sock)
{
	if (sock >= 0) {
		close(sock);
	}
}

int UdpSend(int sock, uint32_t host, uint16_t port, const void *buffer, size_t length)
{
	sockaddr_in address;
	std::memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = host;
	address.sin_port = port;
	return int(sendto(sock, buffer, length, 0, reinterpret_cast<sockaddr *>(&address),
	                  sizeof(address)));
}

int UdpReceive(int sock, void *buffer, size_t size)
{
	sockaddr_in address;
	socklen_t addressLength = sizeof(address);
	std::memset(&address, 0, sizeof(address));
	// MSG_TRUNC reports the datagram's own length, so that a datagram cut to the buffer is
	// not mistaken for one of the buffer's length.
	const ssize_t n = recvfrom(sock, buffer, size, MSG_TRUNC,
	                           reinterpret_cast<sockaddr *>(&address), &addressLength);
	if (n < 0) {
		printf("%s:%d: Could not read from UDP socket\n", "network\\lowlevel", 598);
		return -1;
	}
	LastSenderHost = address.sin_addr.s_addr;
	LastSenderPort = address.sin_port;
	return int(n);
}

int SocketWaitReadable(int sock, int milliseconds)
{
	if (sock < 0) {
		return -1;
	}
	// poll takes any descriptor number, where select is limited to FD_SETSIZE.
	for (;;) {
		pollfd p = {sock, POLLIN, 0};
		const int n = poll(&p, 1, milliseconds < 0 ? 0 : milliseconds);
		if (n < 0 && errno == EINTR) {
			continue; // interrupted: wait again for the whole time
		}
		if (n < 0) {
			return -1;
		}
		if (n == 0) {
			return 0;
		}
		return (p.revents & (POLLIN | POLLERR)) ? 1 : -1;
	}
}

uint32_t ResolveHostAddress(const char *name)
{
	if (!name || !*name) {
		return NoHostAddress;
	}
	in_addr dotted;
	if (inet_aton(name, &dotted)) {
		return dotted.s_addr;
	}
	addrinfo hints;
	std::memset(&hints, 0, sizeof(hints));
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_DGRAM;
	addrinfo *found = nullptr;
	if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) {
		return NoHostAddress;
	}
	const uint32_t host = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr.s_addr;
	freeaddrinfo(found);
	return host;
}
