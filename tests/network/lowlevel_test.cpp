// The UDP layer: binding, a datagram on loopback with its sender remembered, a datagram
// larger than the buffer, and name resolution without a lookup.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

#include "network/fake_peer.h"
#include "network/lowlevel.h"
#include "support/test_ports.h"

namespace {

using testing_support::TestPort;

TEST(UdpSocket, ABoundPortIsRefusedToASecondSocket)
{
	const int first = UdpOpen(TestPort(0));
	ASSERT_NE(-1, first);
	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, UdpOpen(TestPort(0)));
	EXPECT_EQ("Couldn't bind to local port\n", testing::internal::GetCapturedStderr());
	UdpClose(first);

	// Port 0 gives a socket that is not bound, and can still send.
	const int unbound = UdpOpen(0);
	EXPECT_NE(-1, unbound);
	UdpClose(unbound);
}

TEST(UdpSocket, ADatagramArrivesWithItsSenderAndItsOwnLength)
{
	const int sock = UdpOpen(TestPort(2));
	ASSERT_NE(-1, sock);
	FakePeer peer(TestPort(3));
	ASSERT_TRUE(peer.Bound());

	EXPECT_EQ(0, SocketWaitReadable(sock, 10));
	peer.SendTo(TestPort(2), {1, 2, 3});
	ASSERT_EQ(1, SocketWaitReadable(sock, 1000));
	uint8_t buffer[16] = {};
	EXPECT_EQ(3, UdpReceive(sock, buffer, sizeof(buffer)));
	EXPECT_EQ(3, buffer[2]);
	EXPECT_EQ(FakePeer::Loopback(), LastSenderHost);
	EXPECT_EQ(peer.NetPort(), LastSenderPort);

	// A datagram cut to the buffer reports its own length, so that it cannot pass for
	// one of the buffer's length.
	peer.SendTo(TestPort(2), std::vector<uint8_t>(40, 7));
	ASSERT_EQ(1, SocketWaitReadable(sock, 1000));
	EXPECT_EQ(40, UdpReceive(sock, buffer, sizeof(buffer)));

	// And the engine answers the sender where it came from.
	EXPECT_EQ(2, UdpSend(sock, LastSenderHost, LastSenderPort, "hi", 2));
	const auto answer = peer.Receive(1000);
	ASSERT_TRUE(answer);
	EXPECT_EQ(2u, answer->size());
	UdpClose(sock);
}

TEST(UdpSocket, AFailedReceiveKeepsTheLastSender)
{
	LastSenderHost = 0x01020304;
	LastSenderPort = 0x0506;
	testing::internal::CaptureStdout();
	uint8_t buffer[8];
	EXPECT_EQ(-1, UdpReceive(-1, buffer, sizeof(buffer)));
	EXPECT_EQ("network\\lowlevel:598: Could not read from UDP socket\n", testing::internal::GetCapturedStdout());
	EXPECT_EQ(0x01020304u, LastSenderHost);
	EXPECT_EQ(0x0506, LastSenderPort);
}

TEST(ResolveHostAddress, DottedAddressesNeedNoLookupAndEmptyNamesFail)
{
	EXPECT_EQ(NoHostAddress, ResolveHostAddress(""));
	EXPECT_EQ(htonl(0x0A000001), ResolveHostAddress("10.0.0.1"));
	EXPECT_EQ(htonl(INADDR_LOOPBACK), ResolveHostAddress("127.0.0.1"));
	EXPECT_EQ(NoHostAddress, ResolveHostAddress("no-such-host.invalid"));
}

} // namespace
