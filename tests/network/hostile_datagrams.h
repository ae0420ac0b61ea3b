#ifndef TESTS_NETWORK_HOSTILE_DATAGRAMS_H
#define TESTS_NETWORK_HOSTILE_DATAGRAMS_H

// Datagrams that no genuine peer sends, for the tests that throw them at the engine's port:
// rubbish of any length, and setup messages and game packets of the right form whose
// fields hold what a careless receiver gets wrong (numbers just past a table, the largest
// values, slots that name nothing, cycles far from the present). Drawn from a generator
// with a fixed seed, so that a failure comes back on the next run.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "network/commands.h"
#include "network/netmessage.h"

class HostileDatagrams
{
public:
	explicit HostileDatagrams(uint32_t seed) : rng(seed) {}

	// 0 to n - 1.
	uint32_t Below(uint32_t n) { return n == 0 ? 0 : uint32_t(rng() % n); }
	bool OneIn(uint32_t n) { return Below(n) == 0; }
	template <class T> T Pick(std::initializer_list<T> values) { return values.begin()[Below(uint32_t(values.size()))]; }
	template <class T> T Pick(const std::vector<T> &values) { return values[Below(uint32_t(values.size()))]; }

	std::vector<uint8_t> Bytes(size_t length)
	{
		std::vector<uint8_t> bytes(length);
		for (uint8_t &b : bytes) {
			b = uint8_t(rng());
		}
		return bytes;
	}

	// A 16-bit number: one of the given ones, one at a bound, or any.
	uint16_t Number16(const std::vector<uint16_t> &likely = {})
	{
		if (!likely.empty() && OneIn(2)) {
			return Pick(likely);
		}
		if (OneIn(2)) {
			return Pick<uint16_t>({0, 1, 2, 7, 8, 9, 10, 255, 256, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF});
		}
		return uint16_t(rng());
	}

	uint32_t Number32()
	{
		if (OneIn(2)) {
			return Pick<uint32_t>({0, 1, 5, 10, 12, 30, 31, 60, 61, 128, 255, 256, 20500, 0x7FFFFFFF,
			                       0x80000000u, 0xFFFFFFFFu});
		}
		return uint32_t(rng());
	}

	// A setup message of any type and subtype with the engine's version (so that it gets
	// past the version test) and every other field drawn; sometimes some of its bytes are
	// overwritten after it was put together, which leaves names and the map path without
	// their terminator.
	std::vector<uint8_t> SetupMessage(const std::vector<uint16_t> &likelyNumbers = {})
	{
		CSetupMessage m;
		m.Type = uint8_t(Below(4));
		m.SubType = OneIn(8) ? uint8_t(rng()) : uint8_t(Below(19));
		m.EngineVersion = m.ProtocolVersion = OneIn(16) ? Number32() : 20500;
		m.ConfigUID = Number32();
		m.MapUID = Number32();
		m.Lag = Number32();
		m.Updates = Number32();
		m.HostsCount = OneIn(2) ? uint8_t(Below(11)) : uint8_t(rng());
		for (CNetworkHost &host : m.Hosts) {
			host.Host = OneIn(2) ? 0 : uint32_t(rng());
			host.Port = OneIn(2) ? 0 : uint16_t(rng());
			host.PlyNr = Number16(likelyNumbers);
			const std::vector<uint8_t> name = Bytes(PlayerNameSize);
			std::memcpy(host.PlyName, name.data(), PlayerNameSize);
		}
		const std::vector<uint8_t> path = Bytes(MapPathSize);
		std::memcpy(m.MapPath, path.data(), MapPathSize);
		if (OneIn(2)) {
			std::strcpy(m.MapPath, Pick<const char *>({"maps/lobby.smp", "maps/none.smp", "/maps/lobby.smp", ""}));
		}
		for (uint8_t *field : {&m.State.ResourcesOption, &m.State.UnitsOption, &m.State.FogOfWar,
		                       &m.State.RevealMap, &m.State.GameTypeOption, &m.State.Difficulty,
		                       &m.State.MapRichness}) {
			*field = uint8_t(rng());
		}
		for (int i = 0; i < SetupPlayerMax; ++i) {
			m.State.CompOpt[i] = uint8_t(OneIn(2) ? Below(4) : rng());
			m.State.Ready[i] = uint8_t(OneIn(2) ? Below(2) : rng());
			m.State.LastFrame[i] = Number32();
		}
		std::vector<uint8_t> bytes = m.Serialize();
		if (OneIn(3)) {
			for (uint32_t k = 1 + Below(24); k > 0; --k) {
				bytes[14 + Below(uint32_t(bytes.size() - 14))] = uint8_t(rng());
			}
		}
		return bytes;
	}

	// A game packet of one to nine messages of any type, the unit commands naming one of
	// the given unit slots or a slot past them, the cycle byte any.
	std::vector<uint8_t> GamePacket(const std::vector<uint16_t> &units, const std::vector<uint16_t> &players,
	                                uint16_t unitTypes)
	{
		const int n = 1 + int(Below(PacketMessageMax));
		std::vector<uint8_t> packet(PacketHeaderSize + PacketMessageSize * size_t(n), 0);
		packet[0] = uint8_t(rng());
		const int types = OneIn(8) ? PacketMessageMax : n; // type bytes past the messages too
		for (int i = 0; i < types; ++i) {
			packet[1 + i] = MessageTypeByte();
		}
		for (int i = 0; i < n; ++i) {
			Message(packet[1 + i], units, players, unitTypes, &packet[PacketHeaderSize + PacketMessageSize * size_t(i)]);
		}
		return packet;
	}

private:
	uint8_t MessageTypeByte()
	{
		if (OneIn(3)) {
			return uint8_t(rng());
		}
		uint8_t type = Pick<uint8_t>({MessageNone, MessageSetupFromClient, 3, MessageSync, MessageSelection,
		                              MessageQuit, 7, MessageResend, MessageChat, MessageChatEnd, 25,
		                              MessageExtendedCommand, MessageCommandSpellCast, 30, 126, 127});
		if (!OneIn(4)) {
			type = uint8_t(MessageCommandStop + Below(MessageCommandCancelTrain - MessageCommandStop + 1));
		}
		return uint8_t(type | (OneIn(2) ? MessageFlushFlag : 0));
	}

	void Put16(uint8_t *p, uint16_t v)
	{
		p[0] = uint8_t(v >> 8);
		p[1] = uint8_t(v);
	}

	void Message(uint8_t type, const std::vector<uint16_t> &units, const std::vector<uint16_t> &players,
	             uint16_t unitTypes, uint8_t *m)
	{
		std::vector<uint16_t> dests = units;
		for (uint16_t t = 0; t < unitTypes + 2; ++t) {
			dests.push_back(t);
		}
		const std::vector<uint16_t> coordinates = {0, 1, 15, 31, 32, 33, 100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
		switch (type & 0x7F) {
			case MessageQuit:
			{
				// No player of the game (a quit that names one is a genuine quit); the one
				// little-endian field.
				const uint16_t player = Pick<uint16_t>({8, 9, 10, 0x100, 0x0303, 0xFFFF, uint16_t(0x8000 | Below(9))});
				m[2] = uint8_t(player);
				m[3] = uint8_t(player >> 8);
				break;
			}
			case MessageChat:
			case MessageChatEnd: {
				const std::vector<uint8_t> text = Bytes(PacketMessageSize);
				std::memcpy(m, text.data(), PacketMessageSize);
				m[0] = uint8_t(Number16(players));
				break;
			}
			case MessageExtendedCommand:
				m[0] = uint8_t(Below(4));
				m[1] = uint8_t(rng());
				Put16(m + 2, Number16(players));
				Put16(m + 4, Number16({0, 1, 2, 3, 4, 7}));
				Put16(m + 6, Number16(players));
				break;
			default:
				for (int k = 0; k < 4; ++k) {
					const std::vector<uint16_t> &likely = k == 0 ? units : k == 3 ? dests : coordinates;
					Put16(m + 2 * k, Number16(likely));
				}
				break;
		}
	}

	std::mt19937 rng;
};

#endif
