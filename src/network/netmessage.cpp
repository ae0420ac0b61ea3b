/*
 * Turns the records of the network game into fixed byte layouts and back. A setup message writes
 * its header and then hands the payload to the host or option records, which know only their own
 * bytes, so an offset changed in one Serialize must change in the matching Deserialize too. The
 * record functions take bare pointers and check no length; the two packet-level Deserialize
 * functions check it before anything is read. Nothing here keeps state between calls.
 */
#include "network/netmessage.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------
// Hosts

void CNetworkHost::Clear()
{
	*this = CNetworkHost();
}

void CNetworkHost::SetName(const char *name)
{
	// Clearing the whole field first keeps bytes of a longer earlier name off the wire, as
	// Serialize copies all 16 bytes. It also leaves an empty name for null.
	std::memset(PlyName, 0, sizeof(PlyName));
	if (name) {
		std::strncpy(PlyName, name, sizeof(PlyName) - 1);
	}
}

void CNetworkHost::Serialize(uint8_t *out) const
{
	// Address and port are already in network byte order, so swapping them here would reverse them
	// on little-endian machines.
	std::memcpy(out, &Host, 4);
	std::memcpy(out + 4, &Port, 2);
	PutBE16(out + 6, PlyNr);
	std::memcpy(out + 8, PlyName, PlayerNameSize);
}

void CNetworkHost::Deserialize(const uint8_t *in)
{
	std::memcpy(&Host, in, 4);
	std::memcpy(&Port, in + 4, 2);
	PlyNr = GetBE16(in + 6);
	std::memcpy(PlyName, in + 8, PlayerNameSize);
	PlyName[PlayerNameSize - 1] = '\0';
}

// ---------------------------------------------------------------------------------------
// Game options

void CServerSetup::Clear()
{
	*this = CServerSetup();
}

void CServerSetup::Serialize(uint8_t *out) const
{
	out[0] = ResourcesOption;
	out[1] = UnitsOption;
	out[2] = FogOfWar;
	out[3] = RevealMap;
	out[4] = GameTypeOption;
	out[5] = Difficulty;
	out[6] = MapRichness;
	// Offsets follow from the nine slots: 7 + 9 = 16 for Ready, 16 + 9 = 25 for the counters, and
	// 25 + 4 * 9 = 61 in total.
	std::memcpy(out + 7, CompOpt, SetupPlayerMax);
	std::memcpy(out + 16, Ready, SetupPlayerMax);
	// The frame counters travel least significant byte first.
	for (int i = 0; i < SetupPlayerMax; ++i) {
		uint8_t *p = out + 25 + 4 * i;
		p[0] = uint8_t(LastFrame[i]);
		p[1] = uint8_t(LastFrame[i] >> 8);
		p[2] = uint8_t(LastFrame[i] >> 16);
		p[3] = uint8_t(LastFrame[i] >> 24);
	}
}

void CServerSetup::Deserialize(const uint8_t *in)
{
	ResourcesOption = in[0];
	UnitsOption = in[1];
	FogOfWar = in[2];
	RevealMap = in[3];
	GameTypeOption = in[4];
	Difficulty = in[5];
	MapRichness = in[6];
	std::memcpy(CompOpt, in + 7, SetupPlayerMax);
	std::memcpy(Ready, in + 16, SetupPlayerMax);
	for (int i = 0; i < SetupPlayerMax; ++i) {
		const uint8_t *p = in + 25 + 4 * i;
		// Each byte is widened to unsigned before the shift, since a plain uint8_t would be
		// promoted to signed int and a high p[3] would reach the sign bit.
		LastFrame[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
		               (uint32_t(p[3]) << 24);
	}
}

bool CServerSetup::operator==(const CServerSetup &other) const
{
	// Comparing the wire forms leaves struct padding out of the result. LastFrame counts as well,
	// so setups that differ only in a frame counter are unequal.
	uint8_t a[ServerSetupSize];
	uint8_t b[ServerSetupSize];
	Serialize(a);
	other.Serialize(b);
	return std::memcmp(a, b, ServerSetupSize) == 0;
}

// ---------------------------------------------------------------------------------------
// Setup messages

CSetupMessage::PayloadKind CSetupMessage::PayloadOf(uint8_t subType)
{
	// Serialize and Deserialize both choose the payload here, so the two directions agree on the
	// layout of each subtype.
	switch (subType) {
		case SetupHello:
		case SetupConfig:
		case SetupWelcome:
		case SetupResync:
		case SetupGo:
			return PayloadHosts;
		case SetupMap:
			return PayloadMapPath;
		case SetupState:
			return PayloadState;
		default:
			return PayloadNone;
	}
}

std::vector<uint8_t> CSetupMessage::Serialize() const
{
	// The zero fill covers what a payload leaves unused: nine hosts take 216 of the 256 bytes, the
	// options 61.
	std::vector<uint8_t> out(SetupMessageSize, 0);
	uint8_t *p = out.data();
	p[0] = Type;
	p[1] = SubType;
	PutBE32(p + 2, EngineVersion);
	PutBE32(p + 6, ProtocolVersion);
	PutBE32(p + 10, ConfigUID);
	PutBE32(p + 14, MapUID);
	PutBE32(p + 18, Lag);
	PutBE32(p + 22, Updates);
	p[26] = HostsCount;
	uint8_t *payload = p + SetupHeaderSize;
	switch (PayloadOf(SubType)) {
		case PayloadHosts:
			for (int i = 0; i < HostMax; ++i) {
				Hosts[i].Serialize(payload + NetworkHostSize * i);
			}
			break;
		case PayloadMapPath:
			std::memcpy(payload, MapPath, MapPathSize);
			payload[MapPathSize - 1] = 0;
			break;
		case PayloadState:
			State.Serialize(payload);
			break;
		case PayloadNone:
			break;
	}
	return out;
}

bool CSetupMessage::Deserialize(const uint8_t *in, size_t length)
{
	// A wrong length returns before the reset below, so the object keeps its former content.
	if (length != SetupMessageSize) {
		return false;
	}
	*this = CSetupMessage();
	Type = in[0];
	SubType = in[1];
	EngineVersion = GetBE32(in + 2);
	ProtocolVersion = GetBE32(in + 6);
	ConfigUID = GetBE32(in + 10);
	MapUID = GetBE32(in + 14);
	Lag = GetBE32(in + 18);
	Updates = GetBE32(in + 22);
	HostsCount = in[26];
	const uint8_t *payload = in + SetupHeaderSize;
	switch (PayloadOf(SubType)) {
		case PayloadHosts:
			for (int i = 0; i < HostMax; ++i) {
				Hosts[i].Deserialize(payload + NetworkHostSize * i);
			}
			break;
		case PayloadMapPath:
			std::memcpy(MapPath, payload, MapPathSize);
			MapPath[MapPathSize - 1] = '\0';
			break;
		case PayloadState:
			State.Deserialize(payload);
			break;
		case PayloadNone:
			break;
	}
	return true;
}

// ---------------------------------------------------------------------------------------
// In-game packets

std::vector<uint8_t> CGamePacket::Serialize(int n) const
{
	// The clamp keeps the copies within Messages: n = 0 still sends one message, n = 12 sends
	// nine.
	n = std::clamp(n, 1, PacketMessageMax);
	std::vector<uint8_t> out(PacketHeaderSize + PacketMessageSize * n);
	out[0] = Header.Cycle;
	std::memcpy(&out[1], Header.Type, PacketMessageMax);
	for (int i = 0; i < n; ++i) {
		std::memcpy(&out[PacketHeaderSize + PacketMessageSize * i], Messages[i], PacketMessageSize);
	}
	return out;
}

int CGamePacket::Deserialize(const uint8_t *in, size_t length)
{
	// The lower bound comes first because the length is unsigned and the subtraction would wrap
	// below 10. Lengths of 18 to 82 in steps of 8 pass: 26 gives (26 - 10) / 8 = 2 messages, 27
	// gives -1.
	if (length < PacketHeaderSize + PacketMessageSize ||
	    length > PacketHeaderSize + PacketMessageSize * PacketMessageMax ||
	    (length - PacketHeaderSize) % PacketMessageSize != 0) {
		return -1;
	}
	const int n = int((length - PacketHeaderSize) / PacketMessageSize);
	*this = CGamePacket();
	Header.Cycle = in[0];
	// All nine type bytes are present whatever n is; message slots from n on stay zero from the
	// reset.
	std::memcpy(Header.Type, in + 1, PacketMessageMax);
	for (int i = 0; i < n; ++i) {
		std::memcpy(Messages[i], in + PacketHeaderSize + PacketMessageSize * i, PacketMessageSize);
	}
	return n;
}
