// The wire forms of the network game: every setup subtype and every in-game packet form
// written and read byte for byte, the lengths that are refused, and the fields from the
// network that are terminated on reading.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "network/netconnect.h"
#include "network/netmessage.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 27-byte header of a setup message with the versions 20500, map id 0x01020304, lag
// 10, updates 5 and the given host count, followed by a zero payload.
Bytes SetupBytes(uint8_t type, uint8_t subType, uint8_t hostsCount)
{
	Bytes b = {type, subType,
	           0x00, 0x00, 0x50, 0x14,  // engine version
	           0x00, 0x00, 0x50, 0x14,  // protocol version
	           0x00, 0x00, 0x00, 0x00,  // config id
	           0x01, 0x02, 0x03, 0x04,  // map id
	           0x00, 0x00, 0x00, 0x0A,  // lag
	           0x00, 0x00, 0x00, 0x05,  // updates
	           hostsCount};
	b.resize(SetupMessageSize, 0);
	return b;
}

void Put(Bytes &b, size_t at, const Bytes &bytes)
{
	std::copy(bytes.begin(), bytes.end(), b.begin() + at);
}

CSetupMessage Message(uint8_t type, uint8_t subType, uint8_t hostsCount)
{
	CSetupMessage m;
	m.Type = type;
	m.SubType = subType;
	m.EngineVersion = m.ProtocolVersion = 20500;
	m.MapUID = 0x01020304;
	m.Lag = 10;
	m.Updates = 5;
	m.HostsCount = hostsCount;
	return m;
}

// Two hosts: 192.168.1.7:6661 in slot 3 named "Brannoch" and 10.0.0.1:6662 in slot 1.
void FillHosts(CSetupMessage &m)
{
	const uint8_t a[4] = {192, 168, 1, 7};
	const uint8_t b[4] = {10, 0, 0, 1};
	std::memcpy(&m.Hosts[0].Host, a, 4);
	const uint8_t portA[2] = {0x1A, 0x05};
	std::memcpy(&m.Hosts[0].Port, portA, 2);
	m.Hosts[0].PlyNr = 3;
	m.Hosts[0].SetName("Brannoch");
	std::memcpy(&m.Hosts[4].Host, b, 4);
	const uint8_t portB[2] = {0x1A, 0x06};
	std::memcpy(&m.Hosts[4].Port, portB, 2);
	m.Hosts[4].PlyNr = 1;
	m.Hosts[4].SetName("Ysolde");
}

void PutHosts(Bytes &b)
{
	Put(b, 27, {192, 168, 1, 7, 0x1A, 0x05, 0x00, 0x03, 'B', 'r', 'a', 'n', 'n', 'o', 'c', 'h'});
	Put(b, 27 + 4 * 24, {10, 0, 0, 1, 0x1A, 0x06, 0x00, 0x01, 'Y', 's', 'o', 'l', 'd', 'e'});
}

struct SetupCase
{
	const char *Name;
	CSetupMessage Message;
	Bytes Wire;
};

std::vector<SetupCase> SetupCases()
{
	std::vector<SetupCase> cases;
	// Every subtype that carries the host list.
	for (const auto &sub : std::vector<std::pair<const char *, uint8_t>>{
	         {"hello", SetupHello}, {"config", SetupConfig}, {"welcome", SetupWelcome},
	         {"resync", SetupResync}, {"go", SetupGo}}) {
		SetupCase c{sub.first, Message(2, sub.second, 2), SetupBytes(2, sub.second, 2)};
		FillHosts(c.Message);
		PutHosts(c.Wire);
		cases.push_back(c);
	}
	{
		SetupCase c{"map", Message(2, SetupMap, 0), SetupBytes(2, SetupMap, 0)};
		std::strcpy(c.Message.MapPath, "maps/ember-basin.smp");
		const std::string path = "maps/ember-basin.smp";
		Put(c.Wire, 27, Bytes(path.begin(), path.end()));
		cases.push_back(c);
	}
	{
		SetupCase c{"state", Message(1, SetupState, 0), SetupBytes(1, SetupState, 0)};
		CServerSetup &s = c.Message.State;
		s.ResourcesOption = 1;
		s.UnitsOption = 2;
		s.FogOfWar = 3;
		s.RevealMap = 4;
		s.GameTypeOption = 5;
		s.Difficulty = 6;
		s.MapRichness = 7;
		s.CompOpt[1] = SlotOptionComputer;
		s.CompOpt[8] = SlotOptionClosed;
		s.Ready[2] = 1;
		s.LastFrame[0] = 0x11223344;
		s.LastFrame[8] = 0xA0B0C0D0;
		Put(c.Wire, 27, {1, 2, 3, 4, 5, 6, 7, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1});
		// The frame counters go least significant byte first: slot s at 52 + 4s.
		Put(c.Wire, 52, {0x44, 0x33, 0x22, 0x11});
		Put(c.Wire, 52 + 4 * 8, {0xD0, 0xC0, 0xB0, 0xA0});
		cases.push_back(c);
	}
	// The subtypes without a payload send zeros, whatever the record holds.
	for (const auto &sub : std::vector<std::pair<const char *, uint8_t>>{
	         {"engine mismatch", SetupEngineMismatch}, {"protocol mismatch", SetupProtocolMismatch},
	         {"map mismatch", SetupMapMismatch}, {"game full", SetupGameFull},
	         {"waiting", SetupWaiting}, {"server quit", SetupServerQuit},
	         {"goodbye", SetupGoodbye}, {"see you", SetupSeeYou},
	         {"are you there", SetupAreYouThere}, {"i am here", SetupIAmHere}}) {
		SetupCase c{sub.first, Message(1, sub.second, 0), SetupBytes(1, sub.second, 0)};
		cases.push_back(c);
	}
	return cases;
}

TEST(SetupMessage, EverySubtypeHasItsExactWireForm)
{
	for (const SetupCase &c : SetupCases()) {
		SCOPED_TRACE(c.Name);
		const Bytes wire = c.Message.Serialize();
		ASSERT_EQ(283u, wire.size());
		EXPECT_EQ(c.Wire, wire);

		CSetupMessage read;
		ASSERT_TRUE(read.Deserialize(c.Wire.data(), c.Wire.size()));
		EXPECT_EQ(c.Wire, read.Serialize());
		EXPECT_EQ(c.Message.MapUID, read.MapUID);
		EXPECT_EQ(10u, read.Lag);
		EXPECT_EQ(5u, read.Updates);
	}
}

TEST(SetupMessage, APayloadIsReadOnlyForTheSubtypesThatCarryOne)
{
	CSetupMessage hosts = Message(2, SetupWelcome, 2);
	FillHosts(hosts);
	Bytes wire = hosts.Serialize();
	wire[1] = SetupWaiting; // the same bytes under a subtype without payload

	CSetupMessage read;
	ASSERT_TRUE(read.Deserialize(wire.data(), wire.size()));
	EXPECT_EQ(0, read.Hosts[0].PlyNr);
	EXPECT_STREQ("", read.Hosts[0].PlyName);
}

TEST(SetupMessage, OnlyDatagramsOfExactly283BytesAreSetupMessages)
{
	const Bytes wire = Message(1, SetupHello, 0).Serialize();
	for (const size_t length : {size_t(0), size_t(27), size_t(282), size_t(284)}) {
		Bytes b = wire;
		b.resize(length);
		CSetupMessage read;
		EXPECT_FALSE(read.Deserialize(b.data(), b.size())) << length;
		EXPECT_FALSE(ParseSetupMessage(b.data(), b.size())) << length;
	}
}

TEST(SetupMessage, NamesAndMapPathsFromTheNetworkEndWithinTheirFields)
{
	CSetupMessage sent = Message(1, SetupHello, 0);
	sent.Hosts[0].SetName("Aldercrest-of-the-Ash");
	Bytes wire = sent.Serialize();
	EXPECT_EQ(0, wire[27 + 8 + 15]); // 15 characters, then the terminator
	EXPECT_EQ("Aldercrest-of-t", std::string(reinterpret_cast<char *>(&wire[35])));

	// A peer that fills every byte of the fields.
	std::fill(wire.begin() + 27, wire.end(), 'x');
	CSetupMessage read;
	ASSERT_TRUE(read.Deserialize(wire.data(), wire.size()));
	EXPECT_EQ(15u, std::strlen(read.Hosts[0].PlyName));
	EXPECT_EQ(15u, std::strlen(read.Hosts[8].PlyName));

	wire[1] = SetupMap;
	ASSERT_TRUE(read.Deserialize(wire.data(), wire.size()));
	EXPECT_EQ(255u, std::strlen(read.MapPath));
}

// In-game packets as they are built from the examples of the protocol: a move, a check
// value, a quit, a resend request, a selection and a diplomacy change.
TEST(GamePacket, ExamplePacketsReadAndWriteByteForByte)
{
	const std::vector<std::pair<const char *, Bytes>> packets = {
		{"move", {0x0F, 0x8E, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x0C, 0xFF, 0xFF}},
		{"sync", {0x0F, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0}},
		{"quit", {0x19, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 0, 0, 0, 0}},
		{"resend", {0x14, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
		{"selection", {0x05, 0x05, 0x05, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03,
		               0x00, 0x04, 0x00, 0x05, 0, 0, 0, 0, 0, 0}},
		{"diplomacy", {0x0F, 0x1C, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03}},
	};
	for (const auto &p : packets) {
		SCOPED_TRACE(p.first);
		CGamePacket packet;
		const int n = packet.Deserialize(p.second.data(), p.second.size());
		ASSERT_EQ(int(p.second.size() - 10) / 8, n);
		EXPECT_EQ(p.second, packet.Serialize(n));
	}
}

TEST(GamePacket, OnlyTenPlusEightTimesOneToNineBytesArePackets)
{
	const Bytes full(100, 0x0E);
	const std::vector<std::pair<size_t, int>> lengths = {
		{17, -1}, {18, 1}, {26, 2}, {27, -1}, {82, 9}, {83, -1}, {90, -1}, {10, -1}};
	for (const auto &l : lengths) {
		CGamePacket packet;
		EXPECT_EQ(l.second, packet.Deserialize(full.data(), l.first)) << l.first;
	}
}

} // namespace
