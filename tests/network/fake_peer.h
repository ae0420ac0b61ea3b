#ifndef TESTS_NETWORK_FAKE_PEER_H
#define TESTS_NETWORK_FAKE_PEER_H

// A scripted peer on 127.0.0.1 for the network tests: a UDP socket of its own, read and
// written with the plain socket calls, so that the engine's record of its last sender
// only ever names datagrams the engine itself received. Its port comes from the test
// process's block (support/test_ports.h), so that no other test's datagrams reach it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "network/netmessage.h"

class FakePeer
{
public:
	explicit FakePeer(int port) : port(port)
	{
		sock = socket(AF_INET, SOCK_DGRAM, 0);
		sockaddr_in a = Address(port);
		bound = bind(sock, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0;
		if (!bound) {
			ADD_FAILURE() << "the fake peer's port " << port << " is taken";
		}
	}
	~FakePeer() { close(sock); }
	FakePeer(const FakePeer &) = delete;
	FakePeer &operator=(const FakePeer &) = delete;

	bool Bound() const { return bound; }
	// Its address and port as the engine stores them (network byte order).
	static uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }
	uint16_t NetPort() const { return htons(uint16_t(port)); }

	void SendTo(int toPort, const std::vector<uint8_t> &bytes) const
	{
		sockaddr_in a = Address(toPort);
		sendto(sock, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof(a));
	}
	void SendSetup(int toPort, const CSetupMessage &message) const { SendTo(toPort, message.Serialize()); }

	// The next datagram within the time, or nothing.
	std::optional<std::vector<uint8_t>> Receive(int milliseconds = 200) const
	{
		pollfd p = {sock, POLLIN, 0};
		if (poll(&p, 1, milliseconds) != 1) {
			return std::nullopt;
		}
		std::vector<uint8_t> buffer(2048);
		const ssize_t n = recv(sock, buffer.data(), buffer.size(), 0);
		if (n < 0) {
			return std::nullopt;
		}
		buffer.resize(size_t(n));
		return buffer;
	}
	// Every datagram that arrives within the time.
	std::vector<std::vector<uint8_t>> Drain(int milliseconds = 50) const
	{
		std::vector<std::vector<uint8_t>> all;
		while (auto d = Receive(milliseconds)) {
			all.push_back(*d);
		}
		return all;
	}
	// The next setup message within the time (other datagrams are skipped).
	std::optional<CSetupMessage> ReceiveSetup(int milliseconds = 200) const
	{
		while (auto d = Receive(milliseconds)) {
			CSetupMessage m;
			if (m.Deserialize(d->data(), d->size())) {
				return m;
			}
		}
		return std::nullopt;
	}

private:
	static sockaddr_in Address(int port)
	{
		sockaddr_in a;
		std::memset(&a, 0, sizeof(a));
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		a.sin_port = htons(uint16_t(port));
		return a;
	}

	int port;
	int sock = -1;
	bool bound = false;
};

#endif
