#include "network/network.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/selection.h"
#include "map/map.h"
#include "network/lowlevel.h"
#include "network/netconnect.h"
#include "orders/commands.h"
#include "sound/sound.h"
#include "tarvenoth/translate.h"
#include "tarvenoth/util.h"
#include "ui/messages.h"
#include "unit/unit.h"
#include "video/video.h"

int NetworkPort = 6660;
int NetworkUpdates = 5;
int NetworkLag = 10;
int NetworkTimeout = 45;

int NetworkSocket = -1;
int NetworkInputReady = 1;
int NetworkLocalPlayer = 0;
int NetworkPlayerCount = 0;
int NetworkHostCount = 0;

CQueuedMessage NetworkMessageTable[MessageTableCycles][PlayerMax][PacketMessageMax];
uint32_t ExpectedSyncSeeds[MessageTableCycles];
uint16_t ExpectedSyncHashes[MessageTableCycles];
uint32_t LastReceivedFrame[PlayerMax];
uint8_t NetworkPlayerQuit[PlayerMax];
uint32_t NetworkWaitUntilFrame = 0;

char ChatBuffers[PlayerMax][ChatBufferSize];
int ChatBufferLength[PlayerMax];

namespace {

constexpr int ReceiveBufferSize = 1024;
constexpr int UnitsPerSelectionPacket = 36;

// Players whose quit has been carried out in this game: a quit that reaches a peer twice
// (from the leaving player and forwarded by another) takes effect once.
bool QuitCarriedOut[PlayerMax];

CQueuedMessage *Row(uint32_t cycle, int player)
{
	return NetworkMessageTable[cycle & 0xFF][player];
}

void ClearRow(CQueuedMessage *row)
{
	std::memset(row, 0, sizeof(CQueuedMessage) * PacketMessageMax);
}

// The player number of a remote host, or -1 for an entry that names none.
int HostPlayer(int host)
{
	const int p = Hosts[host].PlyNr;
	return p < PlayerMax ? p : -1;
}

// The first update cycle after the present one.
uint32_t NextUpdateCycle()
{
	return (GameCycle / NetworkUpdates + 1) * NetworkUpdates;
}

// Whether every remote host's messages for the cycle are here.
bool AllRowsPresent(uint32_t cycle)
{
	for (int h = 0; h < NetworkHostCount; ++h) {
		const int p = HostPlayer(h);
		if (p >= 0 && Row(cycle, p)[0].Time != cycle) {
			return false;
		}
	}
	return true;
}

// Sets NetworkInputReady by whether the messages for the cycle are complete.
void TestReadiness(uint32_t cycle)
{
	NetworkInputReady = 1;
	if (NetworkHostCount > 0 && !AllRowsPresent(cycle)) {
		NetworkInputReady = 0;
		NetworkWaitUntilFrame = FrameCounter + NetworkUpdates;
	}
}

int LocalPlayerIndex()
{
	return ThisPlayer ? ThisPlayer->Index : -1;
}

// The conversions (%d, %s, ...) a format asks for, in order.
std::string Conversions(const std::string &format)
{
	std::string result;
	for (size_t i = 0; i < format.size(); ++i) {
		if (format[i] != '%') {
			continue;
		}
		++i;
		while (i < format.size() && std::strchr("0123456789.-+ #l", format[i])) {
			++i;
		}
		if (i < format.size() && format[i] != '%') {
			result += format[i];
		}
	}
	return result;
}

// A translated format, used only when it asks for the same conversions as the original:
// translations are read from files and are never trusted as formats.
const std::string &TranslatedFormat(const std::string &original)
{
	const std::string &translated = Translate(original);
	return Conversions(translated) == Conversions(original) ? translated : original;
}

void PutQuit(CQueuedMessage &message, uint32_t cycle, int player)
{
	std::memset(&message, 0, sizeof(message));
	message.Time = cycle;
	message.Type = MessageQuit;
	// The one little-endian field of the in-game messages.
	message.Data[2] = uint8_t(player);
	message.Data[3] = uint8_t(player >> 8);
}

int QuitPlayer(const uint8_t *data)
{
	return data[2] | (data[3] << 8);
}

// A quit names a player who is still a remote host of this game: it can neither reach
// outside the tables nor make the local player leave.
bool AcceptableQuit(int player)
{
	if (player >= PlayerMax || player == LocalPlayerIndex()) {
		return false;
	}
	for (int h = 0; h < NetworkHostCount; ++h) {
		if (HostPlayer(h) == player) {
			return true;
		}
	}
	return false;
}

void ShowBadCommand(int player)
{
	std::string text = _("%s sent bad command");
	const size_t at = text.find("%s");
	if (at != std::string::npos) {
		text.replace(at, 2, Players[player].Name);
	}
	SetMessage("%s", text.c_str());
}

// A quit takes effect on every peer at the end of its cycle: the player's host leaves
// the game, nothing more of it is carried out or waited for, and its units are left.
void CarryOutQuit(int player)
{
	if (QuitCarriedOut[player]) {
		return;
	}
	QuitCarriedOut[player] = true;
	for (int h = 0; h < NetworkHostCount; ++h) {
		if (HostPlayer(h) == player) {
			Hosts[h] = Hosts[NetworkHostCount - 1];
			Hosts[NetworkHostCount - 1].Clear();
			--NetworkHostCount;
			break;
		}
	}
	for (int c = 0; c < MessageTableCycles; ++c) {
		ClearRow(NetworkMessageTable[c][player]);
	}
	LogCommand("quit", nullptr, 1, player, -1, nullptr, nullptr, -1);
	CommandQuit(player);
}

void CarryOutChat(int player, const CQueuedMessage &message)
{
	const int length = ChatBufferLength[player];
	if (length + 7 < ChatBufferSize) {
		std::memcpy(ChatBuffers[player] + length, message.Data + 1, 7);
	}
	ChatBufferLength[player] = std::min(length + 7, ChatBufferSize);
	if ((message.Type & 0x7F) == MessageChatEnd) {
		ChatBuffers[player][ChatBufferSize - 1] = '\0';
		SetMessage("%s", ChatBuffers[player]);
		PlayGameSound(GameSounds.ChatMessage.Sound, 255);
		ChatBufferLength[player] = 0;
	}
}

// A unit command may move only the sending player's units or a team-mate's. This is
// decided when the command is carried out, from the game's state, so that every peer
// decides alike.
bool AllowedCommand(int player, const CQueuedMessage &message, bool *silent)
{
	*silent = false;
	const unsigned unit = QueuedMessageField(message, 0);
	if (unit >= unsigned(UnitSlotFree) || unit >= unsigned(UnitSlotMax)) {
		return false;
	}
	const CUnit *u = UnitSlots[unit];
	if (!u) {
		*silent = true; // a unit that was released since: nothing to do
		return false;
	}
	return Players[player].IsTeamed(*u);
}

// Carries out the messages of one player's row of the present cycle.
void CarryOutRow(int player, bool *quits)
{
	const CQueuedMessage *row = Row(GameCycle, player);
	for (int s = 0; s < PacketMessageMax; ++s) {
		const CQueuedMessage &m = row[s];
		if (m.Type == MessageNone) {
			break;
		}
		if (m.Time != GameCycle) {
			continue; // empty, or left from an earlier round of the table
		}
		switch (m.Type & 0x7F) {
			case MessageSync: {
				const uint32_t seed = (uint32_t(QueuedMessageField(m, 2)) << 16) | QueuedMessageField(m, 4);
				const uint16_t hash = QueuedMessageField(m, 0);
				if (seed != ExpectedSyncSeeds[GameCycle & 0xFF] ||
				    hash != ExpectedSyncHashes[GameCycle & 0xFF]) {
					SetMessage("%s", _("Network out of sync").c_str());
				}
				break;
			}
			case MessageQuit: {
				const int quitter = QuitPlayer(m.Data);
				if (quitter < PlayerMax) {
					quits[quitter] = true;
				}
				break;
			}
			case MessageChat:
			case MessageChatEnd:
				CarryOutChat(player, m);
				break;
			case MessageExtendedCommand:
				// A player changes only its own diplomacy and shared vision.
				if (QueuedMessageField(m, 2) != player) {
					ShowBadCommand(player);
					break;
				}
				ExecuteExtendedCommand(m.Data[0], (m.Type & MessageFlushFlag) != 0, m.Data[1],
				                       QueuedMessageField(m, 2), QueuedMessageField(m, 4),
				                       QueuedMessageField(m, 6));
				break;
			default: {
				bool silent;
				if (!AllowedCommand(player, m, &silent)) {
					if (!silent) {
						ShowBadCommand(player);
					}
					break;
				}
				ExecuteCommand(m.Type, QueuedMessageField(m, 0), QueuedMessageField(m, 2),
				               QueuedMessageField(m, 4), QueuedMessageField(m, 6));
				break;
			}
		}
	}
}

// Answers a resend request for the cycle: the local messages of that cycle go to every
// remote host again, and so does every quit stored for that cycle, so that a peer that
// missed someone's quit still learns it.
void AnswerResend(int64_t cycle)
{
	const int local = LocalPlayerIndex();
	if (cycle < 0 || local < 0) {
		return;
	}
	const CQueuedMessage *row = Row(uint32_t(cycle), local);
	if (row[0].Time != uint32_t(cycle)) {
		return;
	}
	BroadcastQueuedMessages(row);
	for (int h = 0; h < NetworkHostCount; ++h) {
		const int p = HostPlayer(h);
		if (p < 0) {
			continue;
		}
		const CQueuedMessage *other = Row(uint32_t(cycle), p);
		for (int s = 0; s < PacketMessageMax && other[s].Type != MessageNone; ++s) {
			if (other[s].Time == uint32_t(cycle) && (other[s].Type & 0x7F) == MessageQuit) {
				CGamePacket packet;
				packet.Header.Cycle = uint8_t(other[s].Time);
				packet.Header.Type[0] = MessageQuit;
				std::memcpy(packet.Messages[0], other[s].Data, PacketMessageSize);
				BroadcastGamePacket(packet, 1);
			}
		}
	}
}

// A shared selection from a team-mate: the unit numbers are read only as far as the
// packet holds them, and only units that exist are passed on.
void ReceiveSelection(int player, const CGamePacket &packet, int n)
{
	if (!ThisPlayer || !Players[player].IsTeamed(*ThisPlayer)) {
		return;
	}
	const int add = (packet.Header.Cycle >> 6) & 1;
	const int remove = (packet.Header.Cycle >> 7) & 1;
	if (add && remove) {
		return;
	}
	int messages = 0;
	while (messages < n && packet.Header.Type[messages] == MessageSelection) {
		++messages;
	}
	const int count = std::min(packet.Header.Cycle & 0x3F, 4 * messages);
	std::vector<CUnit *> units;
	for (int i = 0; i < count; ++i) {
		const unsigned slot = GetBE16(packet.Messages[i / 4] + 2 * (i % 4));
		if (slot >= unsigned(UnitSlotFree) || slot >= unsigned(UnitSlotMax)) {
			continue;
		}
		CUnit *unit = UnitSlots[slot];
		if (unit && !unit->Destroyed) {
			units.push_back(unit);
		}
	}
	ChangeTeamSelectedUnits(Players[player], units.data(), 2 * add + remove, int(units.size()));
}

// Stores a packet that holds only quits into a row that already holds the sender's
// messages of that cycle: the quits are added behind them, so that the commands the
// sender had sent for that cycle are still carried out.
void AppendQuits(CQueuedMessage *row, uint32_t cycle, const CGamePacket &packet, int n)
{
	for (int i = 0; i < n; ++i) {
		const int quitter = QuitPlayer(packet.Messages[i]);
		if (!AcceptableQuit(quitter)) {
			continue;
		}
		NetworkPlayerQuit[quitter] = 1;
		int s = 0;
		bool present = false;
		for (; s < PacketMessageMax && row[s].Type != MessageNone && row[s].Time == cycle; ++s) {
			if ((row[s].Type & 0x7F) == MessageQuit && QuitPlayer(row[s].Data) == quitter) {
				present = true;
			}
		}
		if (present || s == PacketMessageMax) {
			continue;
		}
		row[s].Time = cycle;
		row[s].Type = MessageQuit;
		std::memcpy(row[s].Data, packet.Messages[i], PacketMessageSize);
		if (s + 1 < PacketMessageMax) {
			row[s + 1].Type = MessageNone;
			row[s + 1].Time = 0;
		}
	}
}

} // namespace

bool ValidNetworkTiming(int lag, int updates)
{
	return updates >= 1 && updates <= MaxNetworkUpdates && lag >= updates && lag <= MaxNetworkLag &&
	       lag % updates == 0;
}

int64_t NetworkFullCycle(uint8_t low)
{
	const int64_t near = int64_t(GameCycle) + 128;
	int64_t cycle = (near & ~int64_t(0xFF)) | low;
	if (cycle > near) {
		cycle -= 256;
	}
	return cycle < 0 ? -1 : cycle;
}

void InitNetwork1()
{
	if (NetworkSocket != -1) {
		ExitNetwork1();
	}
	NetworkSocket = -1;
	NetworkInputReady = 1;
	if (InitSockets() != 0) {
		fprintf(stderr, "Couldn't initialize Winsock 2\n");
	}
	std::memset(ChatBuffers, 0, sizeof(ChatBuffers));
	std::memset(ChatBufferLength, 0, sizeof(ChatBufferLength));
	ClearPendingMessages();

	// The lag is a whole number of update intervals, so that every update cycle sends for
	// an update cycle; at least one, or no peer could ever go on.
	NetworkUpdates = std::clamp(NetworkUpdates, 1, MaxNetworkUpdates);
	NetworkLag -= NetworkLag % NetworkUpdates;
	NetworkLag = std::clamp(NetworkLag, NetworkUpdates, MaxNetworkLag - MaxNetworkLag % NetworkUpdates);

	for (int i = 0; i < 10; ++i) {
		const int sock = UdpOpen(NetworkPort + i);
		if (sock != -1) {
			NetworkSocket = sock;
			return;
		}
	}
	fprintf(stderr, "NETWORK: No free ports %d-%d available, aborting\n", NetworkPort, NetworkPort + 10);
	ExitSockets();
}

void ExitNetwork1()
{
	if (NetworkSocket == -1) {
		return;
	}
	// A server leaving its lobby tells the clients, which would otherwise wait for it.
	if (NetworkSetupMode == 1) {
		NetworkServerQuitLobby();
	}
	NetworkSetupMode = 0;
	// The map information a lobby loaded belongs to no game that will start: the next
	// game loads its own map's.
	if (!GameRunning) {
		Map.Info.Clear();
	}
	UdpClose(NetworkSocket);
	ExitSockets();
	NetworkSocket = -1;
	NetworkInputReady = 1;
	NetworkHostCount = 0;
	NetworkPlayerCount = 0;
}

void InitNetwork2()
{
	SetNetworkPlayerNames();
	std::memset(NetworkMessageTable, 0, sizeof(NetworkMessageTable));
	// The first cycles run before any packet can have arrived: they pass as checked.
	for (int c = 0; c <= NetworkLag; c += NetworkUpdates) {
		for (int h = 0; h < NetworkHostCount; ++h) {
			const int p = HostPlayer(h);
			if (p < 0) {
				continue;
			}
			CQueuedMessage *row = Row(uint32_t(c), p);
			for (int s = 0; s < PacketMessageMax; ++s) {
				row[s].Time = uint32_t(c);
				row[s].Type = MessageSync;
			}
		}
	}
	std::memset(ExpectedSyncSeeds, 0, sizeof(ExpectedSyncSeeds));
	std::memset(ExpectedSyncHashes, 0, sizeof(ExpectedSyncHashes));
	std::memset(NetworkPlayerQuit, 0, sizeof(NetworkPlayerQuit));
	std::memset(LastReceivedFrame, 0, sizeof(LastReceivedFrame));
	std::fill(std::begin(QuitCarriedOut), std::end(QuitCarriedOut), false);
	NetworkInputReady = 1;
	NetworkWaitUntilFrame = 0;
}

void BroadcastGamePacket(const CGamePacket &packet, int n)
{
	if (NetworkSocket == -1) {
		return;
	}
	const std::vector<uint8_t> buffer = packet.Serialize(n);
	for (int h = 0; h < NetworkHostCount; ++h) {
		UdpSend(NetworkSocket, Hosts[h].Host, Hosts[h].Port, buffer.data(), buffer.size());
	}
}

void BroadcastQueuedMessages(const CQueuedMessage *row)
{
	CGamePacket packet;
	packet.Header.Cycle = uint8_t(row[0].Time);
	int n = 0;
	for (; n < PacketMessageMax && row[n].Type != MessageNone; ++n) {
		packet.Header.Type[n] = row[n].Type;
		std::memcpy(packet.Messages[n], row[n].Data, PacketMessageSize);
	}
	if (n > 0) {
		BroadcastGamePacket(packet, n);
	}
}

void NetworkEachCycle()
{
	if (NetworkSocket == -1 || NetworkUpdates <= 0 || GameCycle % NetworkUpdates != 0) {
		return;
	}
	const int local = LocalPlayerIndex();

	// Send what the local player gave since the last update, or a check of the state.
	const uint32_t target = GameCycle + NetworkLag;
	if (local >= 0) {
		CQueuedMessage *row = Row(target, local);
		ClearRow(row);
		if (PendingCommands.empty() && PendingChatMessages.empty()) {
			row[0].Time = target;
			row[0].Type = MessageSync;
			PutBE16(row[0].Data, uint16_t(SyncHash & 0xFFFF));
			PutBE16(row[0].Data + 2, uint16_t(SyncRandSeed >> 16));
			PutBE16(row[0].Data + 4, uint16_t(SyncRandSeed & 0xFFFF));
		} else {
			int n = 0;
			for (std::deque<CQueuedMessage *> *list : {&PendingCommands, &PendingChatMessages}) {
				while (n < PacketMessageMax && !list->empty()) {
					CQueuedMessage *message = list->front();
					list->pop_front();
					row[n] = *message;
					row[n].Time = target;
					ReleaseQueuedMessage(message);
					++n;
				}
			}
		}
		BroadcastQueuedMessages(row);
	}
	ExpectedSyncSeeds[target & 0xFF] = SyncRandSeed;
	ExpectedSyncHashes[target & 0xFF] = uint16_t(SyncHash & 0xFFFF);

	// Carry out every player's messages of this cycle in player order; quits last, so that
	// a quit takes effect at the same point on every peer whichever row carried it.
	bool quits[PlayerMax] = {};
	for (int p = 0; p < NumPlayers && p < PlayerMax; ++p) {
		CarryOutRow(p, quits);
	}
	for (int p = 0; p < PlayerMax; ++p) {
		if (quits[p]) {
			CarryOutQuit(p);
		}
	}

	TestReadiness(GameCycle + NetworkUpdates);
}

void ReceiveNetworkPacket()
{
	if (NetworkSocket == -1) {
		NetworkInputReady = 1;
		return;
	}
	uint8_t buffer[ReceiveBufferSize];
	const int length = UdpReceive(NetworkSocket, buffer, sizeof(buffer));
	if (length < 0) {
		NetworkInputReady = 0;
		return;
	}
	if (NetworkSetupMode != 0 && ParseSetupMessage(buffer, size_t(length))) {
		return;
	}
	CGamePacket packet;
	const int n = packet.Deserialize(buffer, size_t(length));
	if (n < 0) {
		return;
	}

	// Only a remote host of this game that has not left may send.
	int player = -1;
	for (int h = 0; h < NetworkHostCount; ++h) {
		const int p = HostPlayer(h);
		if (Hosts[h].Host == LastSenderHost && Hosts[h].Port == LastSenderPort && p >= 0 &&
		    !NetworkPlayerQuit[p]) {
			player = p;
			break;
		}
	}
	if (player < 0) {
		return;
	}
	if (packet.Header.Type[0] == MessageSelection) {
		ReceiveSelection(player, packet, n);
		return;
	}
	const int64_t fullCycle = NetworkFullCycle(packet.Header.Cycle);
	if (fullCycle < 0) {
		return; // a cycle before the game's start
	}
	const uint32_t cycle = uint32_t(fullCycle);
	CQueuedMessage *row = Row(cycle, player);

	bool quitsOnly = true;
	for (int i = 0; i < n; ++i) {
		if ((packet.Header.Type[i] & 0x7F) != MessageQuit) {
			quitsOnly = false;
		}
	}
	if (quitsOnly && row[0].Time == cycle && row[0].Type != MessageNone) {
		LastReceivedFrame[player] = FrameCounter;
		AppendQuits(row, cycle, packet, n);
	} else {
		int stored = 0;
		for (int i = 0; i < n; ++i) {
			const uint8_t type = packet.Header.Type[i];
			const uint8_t *data = packet.Messages[i];
			switch (type & 0x7F) {
				case MessageQuit: {
					const int quitter = QuitPlayer(data);
					if (!AcceptableQuit(quitter)) {
						continue;
					}
					NetworkPlayerQuit[quitter] = 1;
					break;
				}
				case MessageResend:
					AnswerResend(fullCycle);
					return;
				case MessageChat:
				case MessageChatEnd:
					// A chat piece speaks for the peer that sent it.
					if (data[0] != player) {
						continue;
					}
					break;
				default:
					break;
			}
			LastReceivedFrame[player] = FrameCounter;
			row[stored].Time = cycle;
			row[stored].Type = type;
			row[stored].Unused = 0;
			std::memcpy(row[stored].Data, data, PacketMessageSize);
			++stored;
		}
		// A shorter packet leaves nothing of an older one.
		for (int s = stored; s < PacketMessageMax; ++s) {
			std::memset(&row[s], 0, sizeof(row[s]));
		}
	}

	if (!NetworkInputReady) {
		if (NetworkHostCount == 0 || AllRowsPresent(NextUpdateCycle())) {
			NetworkInputReady = 1;
		}
	}
}

void NetworkRecover()
{
	if (NetworkHostCount == 0) {
		NetworkInputReady = 1;
		return;
	}
	if (int32_t(FrameCounter - NetworkWaitUntilFrame) <= 0) {
		return;
	}
	NetworkWaitUntilFrame += NetworkUpdates;

	// Frames per second at the present game speed; a very slow game still counts time.
	const uint32_t fps = uint32_t(std::max(1, VideoSyncSpeed * 30 / 100));
	const uint32_t next = NextUpdateCycle();
	for (int h = 0; h < NetworkHostCount; ++h) {
		const int p = HostPlayer(h);
		if (p < 0 || LastReceivedFrame[p] == 0) {
			continue; // never heard of: the game waits for it
		}
		CQueuedMessage *row = Row(next, p);
		if (NetworkPlayerQuit[p] && row[0].Time == next) {
			continue; // its quit is already there
		}
		const int silence = int((FrameCounter - LastReceivedFrame[p]) / fps);
		if (silence > 2 && silence < NetworkTimeout) {
			if (FrameCounter % 30 < uint32_t(NetworkUpdates)) {
				const int left = NetworkTimeout - silence;
				SetMessage(TranslatedFormat("Waiting for player \"%s\": %d:%02d").c_str(),
				           Hosts[h].PlyName, left / 60, left % 60);
			}
		} else if (silence >= NetworkTimeout) {
			// The silent player leaves the game at the next update cycle on every peer.
			ClearRow(row);
			PutQuit(row[0], next, p);
			NetworkPlayerQuit[p] = 1;
			SetMessage("%s", _("Timed out").c_str());
			CGamePacket packet;
			packet.Header.Cycle = uint8_t(next);
			packet.Header.Type[0] = MessageQuit;
			std::memcpy(packet.Messages[0], row[0].Data, PacketMessageSize);
			BroadcastGamePacket(packet, 1);
			TestReadiness(next);
		}
	}

	// Ask everyone for the messages of the next update cycle again.
	CGamePacket request;
	request.Header.Cycle = uint8_t(next);
	request.Header.Type[0] = MessageResend;
	BroadcastGamePacket(request, 1);
}

void NetworkQuit()
{
	const int local = LocalPlayerIndex();
	if (NetworkSocket == -1 || local < 0 || NetworkUpdates <= 0) {
		return;
	}
	const uint32_t cycle = NextUpdateCycle() + NetworkLag;
	CQueuedMessage *row = Row(cycle, local);
	ClearRow(row);
	PutQuit(row[0], cycle, local);
	BroadcastQueuedMessages(row);
}

void SendChatMessage(const std::string &text)
{
	const int local = LocalPlayerIndex();
	if (NetworkSocket == -1 || local < 0) {
		return;
	}
	// A line goes whole or not at all: a line without its end piece would run into the
	// next one on every peer.
	const size_t pieces = text.size() / 7 + 1;
	if (pieces > size_t(QueuedMessagePoolSize - QueuedMessagePoolCount)) {
		return;
	}
	size_t at = 0;
	while (text.size() - at > 6) {
		CQueuedMessage *piece = AllocQueuedMessage();
		piece->Time = GameCycle;
		piece->Type = MessageChat;
		piece->Data[0] = uint8_t(local);
		std::memcpy(piece->Data + 1, text.data() + at, 7);
		PendingChatMessages.push_back(piece);
		at += 7;
	}
	CQueuedMessage *last = AllocQueuedMessage();
	last->Time = GameCycle;
	last->Type = MessageChatEnd;
	last->Data[0] = uint8_t(local);
	std::memcpy(last->Data + 1, text.data() + at, text.size() - at);
	PendingChatMessages.push_back(last);
}

void SendSelectionToTeam(const std::vector<CUnit *> &units)
{
	if (NetworkSocket == -1 || !ThisPlayer || units.empty()) {
		return;
	}
	std::vector<int> teamHosts;
	for (int h = 0; h < NetworkHostCount; ++h) {
		const int p = HostPlayer(h);
		if (p >= 0 && Players[p].Team == ThisPlayer->Team) {
			teamHosts.push_back(h);
		}
	}
	if (teamHosts.empty()) {
		return;
	}
	for (size_t start = 0; start < units.size(); start += UnitsPerSelectionPacket) {
		const int count = int(std::min(units.size() - start, size_t(UnitsPerSelectionPacket)));
		CGamePacket packet;
		// The first packet replaces the team-mate's view of the selection, the others add.
		packet.Header.Cycle = uint8_t(count | (start > 0 ? 0x40 : 0));
		const int messages = (count + 3) / 4;
		for (int i = 0; i < messages; ++i) {
			packet.Header.Type[i] = MessageSelection;
		}
		for (int i = 0; i < count; ++i) {
			PutBE16(packet.Messages[i / 4] + 2 * (i % 4), uint16_t(units[start + i]->Slot));
		}
		const std::vector<uint8_t> buffer = packet.Serialize(messages);
		for (int h : teamHosts) {
			UdpSend(NetworkSocket, Hosts[h].Host, Hosts[h].Port, buffer.data(), buffer.size());
		}
	}
}
