#ifndef TESTS_SUPPORT_TEST_PORTS_H
#define TESTS_SUPPORT_TEST_PORTS_H

// UDP ports for the tests that open sockets. ctest runs every test in a process of its own
// and many of them at once (and other checkouts may run theirs on the same machine), so no
// test may use a fixed port: each process takes a block of ports that no other process
// holds while it runs, marked by a lock on a file of the block's own, which the system
// releases when the process ends. The blocks lie below the range from which the system
// picks ports for unbound sockets, and away from the game's own port (6660).

namespace testing_support {

constexpr int TestPortCount = 40; // ports of one process's block

// Port base + offset of the process's block (offset 0 to TestPortCount - 1). The block is
// taken at the first call; every port of it was free then. A test that cannot have one
// fails at once.
int TestPort(int offset = 0);

// The local port a socket is bound to (host order), or -1.
int BoundPort(int sock);

} // namespace testing_support

#endif
