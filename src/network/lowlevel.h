#ifndef NETWORK_LOWLEVEL_H
#define NETWORK_LOWLEVEL_H

// UDP sockets: the thin layer over the platform's socket calls that carries all traffic of
// a network game. Addresses and ports cross this layer in network byte order, as the callers
// store them; only UdpOpen takes its port in host order.

#include <cstddef>
#include <cstdint>

constexpr uint32_t NoHostAddress = 0xFFFFFFFFu; // ResolveHostAddress's failure value

extern uint32_t LastSenderHost; // address of the sender of the last datagram received
extern uint16_t LastSenderPort; // its port

// Starts the socket library: 0 on success, -1 (after a message) on failure.
int InitSockets();
void ExitSockets();

// An IPv4 datagram socket bound to the port on every local address, or unbound for port 0;
// -1 when it cannot be created or bound ("Couldn't bind to local port").
int UdpOpen(int port);
void UdpClose(int sock);
// Sends one datagram; the result is the platform's (bytes sent, or -1).
int UdpSend(int sock, uint32_t host, uint16_t port, const void *buffer, size_t length);
// Receives one datagram of at most size bytes and remembers its sender. The result is the
// datagram's own length, which exceeds size when the datagram was cut to fit; -1 on error,
// which leaves the last sender as it was.
int UdpReceive(int sock, void *buffer, size_t size);
// Waits up to the time for the socket to become readable: 1 readable, 0 time-out, -1 error.
int SocketWaitReadable(int sock, int milliseconds);
// The IPv4 address of a dotted address or a host name, in network byte order;
// NoHostAddress for an empty name or one that does not resolve.
uint32_t ResolveHostAddress(const char *name);

#endif
