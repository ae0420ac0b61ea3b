// The set-up of a network game as the menu scripts see it: the bound hosts and options
// keep their field widths, and the lobby runs from Lua.

#include <gtest/gtest.h>

#include "network/netconnect.h"
#include "network/network.h"
#include "support/lua_test.h"
#include "support/test_ports.h"

namespace {

// Runs Lua snippets through Eval, which hands results back as text, and reads some of the same C++
// globals directly to check that both sides see one storage. Those globals outlive a single test,
// so TearDown puts them back before the next one starts.
class NetworkLuaTest : public LuaTest
{
protected:
	void TearDown() override
	{
		// Called even when a test has already closed the network or never opened it, so one that
		// stops early does not leave it open.
		ExitNetwork1();
		for (CNetworkHost &host : Hosts) {
			host.Clear();
		}
		ServerSetupState.Clear();
		LocalSetupState.Clear();
		NetworkSetupMode = 0;
		NetworkPort = 6660;
		LuaTest::TearDown();
	}
};

TEST_F(NetworkLuaTest, FieldsKeepTheirWidthsAndNamesTheirLength)
{
	EXPECT_EQ("Aldercrest-of-t", Eval("Hosts[2].PlyName = 'Aldercrest-of-the-Ash' return Hosts[2].PlyName"));
	EXPECT_EQ("", Eval("Hosts[2].PlyName = nil return Hosts[2].PlyName"));
	// The port keeps its low 16 bits: 70000 - 65536 = 4464.
	EXPECT_EQ("4464", Eval("Hosts[1].Port = 70000 return Hosts[1].Port"));
	EXPECT_EQ(4464, Hosts[1].Port);
	EXPECT_EQ("1", Eval("LocalSetupState.Ready[3] = 1 return LocalSetupState.Ready[3]"));
	// An option keeps 8 bits, so 256 wraps to 0; below, -1 in a 32-bit frame counter reads back as
	// 4294967295.
	EXPECT_EQ("0", Eval("ServerSetupState.CompOpt[0] = 256 return ServerSetupState.CompOpt[0]"));
	EXPECT_EQ("4294967295", Eval("ServerSetupState.LastFrame[8] = -1 return ServerSetupState.LastFrame[8]"));
	// Slots run from 0 to 8, so index 9 is one past the end and must raise a Lua error.
	EXPECT_NE("<no error>", ErrorOf("ServerSetupState.Ready[9] = 1"));
	EXPECT_NE("<no error>", ErrorOf("return Hosts[9].PlyNr"));

	// Assigning copies the whole record.
	EXPECT_EQ("7", Eval("local h = CNetworkHost() h.PlyNr = 7 h.PlyName = 'Corrow' Hosts[4] = h "
	                    "h.PlyNr = 1 return Hosts[4].PlyNr"));
	EXPECT_STREQ("Corrow", Hosts[4].PlyName);
	EXPECT_EQ("2", Eval("local s = ServerSetupState s.Difficulty = 2 LocalSetupState = s "
	                    "return LocalSetupState.Difficulty"));
}

TEST_F(NetworkLuaTest, TheNetworkOpensAndClosesFromLua)
{
	EXPECT_EQ("false", Eval("return tostring(IsNetworkGame())"));
	const std::string port = std::to_string(testing_support::TestPort(0));
	EXPECT_EQ("true", Eval("NetworkPort = " + port + " InitNetwork1() return tostring(IsNetworkGame())"));
	// A result of 1 means the address was refused, 0 that it was accepted.
	EXPECT_EQ("1", Eval("return NetworkSetupServerAddress('')"));
	EXPECT_EQ("0", Eval("return NetworkSetupServerAddress('127.0.0.1')"));
	EXPECT_EQ(std::to_string(int(NetworkStateConnecting)),
	          Eval("NetworkInitClientConnect() return GetNetworkState()"));
	EXPECT_EQ(std::to_string(int(NetworkStateDetaching)),
	          Eval("NetworkDetachFromServer() return GetNetworkState()"));
	EXPECT_EQ("false", Eval("ExitNetwork1() return tostring(IsNetworkGame())"));

	Eval("NetworkInitServerConnect(3)");
	EXPECT_EQ(1, NetworkSetupMode);
	// With 3 open slots, 1 and 2 stay at 0, while 3 and 7 get 1, the value of SlotOptionComputer.
	EXPECT_EQ("0 0 1 1", Eval("local s = ServerSetupState return s.CompOpt[1]..' '..s.CompOpt[2]..' '.."
	                          "s.CompOpt[3]..' '..s.CompOpt[7]"));
}

} // namespace
