#ifndef NETWORK_NETMESSAGE_H
#define NETWORK_NETMESSAGE_H

// The wire forms of the network game: the 283-byte setup messages of the lobby with the
// host and game-option records they carry, and the in-game packets of 10 + 8n bytes.
// Multi-byte numbers travel big-endian, except the LastFrame values of the game options,
// which travel little-endian, and host addresses and ports, which are kept in network byte
// order everywhere and copied as they are.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int NetworkVersion = 20500; // engine and protocol version 2.5.0
constexpr int HostMax = 9;            // entries of a host list
constexpr int SetupPlayerMax = 9;     // slots of the game options

constexpr size_t SetupMessageSize = 283;
constexpr size_t SetupHeaderSize = 27;
constexpr size_t SetupPayloadSize = 256;
constexpr size_t NetworkHostSize = 24;
constexpr size_t ServerSetupSize = 61;
constexpr size_t PlayerNameSize = 16; // a name keeps at most 15 characters
constexpr size_t MapPathSize = 256;   // a map path keeps at most 255 characters

// Lobby slot options.
enum SlotOption : uint8_t {
	SlotOptionOpen = 0,
	SlotOptionComputer = 1,
	SlotOptionClosed = 2,
};

// One host of a network game.
class CNetworkHost
{
public:
	void Clear();
	// Stores the name cut to 15 characters.
	void SetName(const char *name);
	// The 24 bytes of the wire form; PlyNr is converted to and from big-endian.
	void Serialize(uint8_t *out) const;
	// The name is terminated within its field whatever the bytes hold.
	void Deserialize(const uint8_t *in);

	uint32_t Host = 0;  // IPv4 address, network byte order
	uint16_t Port = 0;  // UDP port, network byte order
	uint16_t PlyNr = 0; // lobby slot, or player number from the game's start on
	char PlyName[PlayerNameSize] = {};
};

// The game options of a lobby.
class CServerSetup
{
public:
	void Clear();
	void Serialize(uint8_t *out) const; // 61 bytes
	void Deserialize(const uint8_t *in);
	bool operator==(const CServerSetup &other) const;
	bool operator!=(const CServerSetup &other) const { return !(*this == other); }

	uint8_t ResourcesOption = 0;
	uint8_t UnitsOption = 0;
	uint8_t FogOfWar = 0;
	uint8_t RevealMap = 0;
	uint8_t GameTypeOption = 0;
	uint8_t Difficulty = 0;
	uint8_t MapRichness = 0;
	uint8_t CompOpt[SetupPlayerMax] = {}; // SlotOption per slot
	uint8_t Ready[SetupPlayerMax] = {};   // 1 when that slot's player is ready
	uint32_t LastFrame[SetupPlayerMax] = {}; // frame of the last message from that slot
};

// Setup message subtypes.
enum SetupSubType : uint8_t {
	SetupHello = 0,
	SetupConfig = 1,
	SetupEngineMismatch = 2,
	SetupProtocolMismatch = 3,
	SetupMapMismatch = 5,
	SetupGameFull = 6,
	SetupWelcome = 7,
	SetupWaiting = 8,
	SetupMap = 9,
	SetupState = 10,
	SetupResync = 11,
	SetupServerQuit = 12,
	SetupGoodbye = 13,
	SetupSeeYou = 14,
	SetupGo = 15,
	SetupAreYouThere = 16,
	SetupIAmHere = 17,
};

// One setup message. The numbers are kept in host order here; the wire form is
// big-endian. Which payload travels depends on the subtype: the host list for hello,
// config, welcome, resync and go, the map path for map, the game options for state.
class CSetupMessage
{
public:
	enum PayloadKind { PayloadNone, PayloadHosts, PayloadMapPath, PayloadState };
	static PayloadKind PayloadOf(uint8_t subType);

	std::vector<uint8_t> Serialize() const; // exactly 283 bytes
	// False for a buffer of any other length. The map path and the names are terminated
	// within their fields.
	bool Deserialize(const uint8_t *in, size_t length);

	uint8_t Type = 0;
	uint8_t SubType = 0;
	uint32_t EngineVersion = 0;
	uint32_t ProtocolVersion = 0;
	uint32_t ConfigUID = 0;
	uint32_t MapUID = 0;
	uint32_t Lag = 0;
	uint32_t Updates = 0;
	uint8_t HostsCount = 0;
	CNetworkHost Hosts[HostMax];
	char MapPath[MapPathSize] = {};
	CServerSetup State;
};

// An in-game packet: the cycle byte, one type byte per message slot (0 after the last
// message) and up to nine 8-byte messages, copied as they are.
constexpr int PacketMessageMax = 9;
constexpr size_t PacketHeaderSize = 10;
constexpr size_t PacketMessageSize = 8;

struct CGamePacketHeader
{
	uint8_t Cycle = 0;
	uint8_t Type[PacketMessageMax] = {};
};

struct CGamePacket
{
	CGamePacketHeader Header;
	uint8_t Messages[PacketMessageMax][PacketMessageSize] = {};

	// The header and the first n messages (n from 1 to 9): 10 + 8n bytes.
	std::vector<uint8_t> Serialize(int n) const;
	// The number of messages, or -1 when the length is not 10 + 8n with n from 1 to 9.
	int Deserialize(const uint8_t *in, size_t length);
};

// Big-endian helpers of the wire forms.
inline void PutBE16(uint8_t *p, uint16_t v)
{
	p[0] = uint8_t(v >> 8);
	p[1] = uint8_t(v);
}
inline uint16_t GetBE16(const uint8_t *p)
{
	return uint16_t((p[0] << 8) | p[1]);
}
inline void PutBE32(uint8_t *p, uint32_t v)
{
	p[0] = uint8_t(v >> 24);
	p[1] = uint8_t(v >> 16);
	p[2] = uint8_t(v >> 8);
	p[3] = uint8_t(v);
}
inline uint32_t GetBE32(const uint8_t *p)
{
	return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

#endif
