#include "support/test_ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testing_support {

namespace {

// Blocks of ports from FirstBlockPort on, all below the system's range for unbound
// sockets (32768 and up) and clear of the game's port.
constexpr int FirstBlockPort = 12000;
constexpr int BlockCount = 375; // up to port 26999

bool PortIsFree(int port)
{
	const int sock = socket(AF_INET, SOCK_DGRAM, 0);
	if (sock < 0) {
		return false;
	}
	sockaddr_in a;
	std::memset(&a, 0, sizeof(a));
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_ANY);
	a.sin_port = htons(uint16_t(port));
	const bool free = bind(sock, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0;
	close(sock);
	return free;
}

// Takes the block's lock for the rest of the process; false when another process holds it
// or any of its ports is in use by a program that takes no locks.
bool TakeBlock(int base)
{
	const std::string path = "/tmp/tarvenoth-test-ports-" + std::to_string(base) + ".lock";
	const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
	if (fd < 0) {
		return false; // a lock file of another user: that user's block
	}
	if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
		close(fd);
		return false;
	}
	for (int i = 0; i < TestPortCount; ++i) {
		if (!PortIsFree(base + i)) {
			close(fd);
			return false;
		}
	}
	return true; // the descriptor stays open, and the lock with it, until the process ends
}

int TakeAnyBlock()
{
	// Processes started one after the other begin their search at blocks far apart.
	const int start = int((unsigned(getpid()) * 7919u) % unsigned(BlockCount));
	for (int k = 0; k < BlockCount; ++k) {
		const int base = FirstBlockPort + ((start + k) % BlockCount) * TestPortCount;
		if (TakeBlock(base)) {
			return base;
		}
	}
	fprintf(stderr, "No block of %d free UDP ports for the test\n", TestPortCount);
	std::abort();
}

} // namespace

int TestPort(int offset)
{
	static const int base = TakeAnyBlock();
	if (offset < 0 || offset >= TestPortCount) {
		fprintf(stderr, "Test port offset %d outside its block\n", offset);
		std::abort();
	}
	return base + offset;
}

int BoundPort(int sock)
{
	sockaddr_in a;
	std::memset(&a, 0, sizeof(a));
	socklen_t n = sizeof(a);
	if (sock < 0 || getsockname(sock, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
		return -1;
	}
	return ntohs(a.sin_port);
}

} // namespace testing_support
