/*
 * Carries player orders either straight to the units or through a queue of network messages. The
 * SendCommand functions test for an open network socket: with one, the order is only packed into a
 * pool message and put on PendingCommands; without one, it is logged and run at once.
 * ExecuteCommand and ExecuteExtendedCommand are the other end, which unpack the fields, drop
 * orders whose numbers name nothing, then log and run the rest. The queues hold pointers into one
 * fixed pool, so an entry stays taken from AllocQueuedMessage until ReleaseQueuedMessage or
 * ClearPendingMessages frees it.
 */
#include "network/commands.h"

#include <cstring>

#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/spells.h"
#include "network/network.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "unit/unit.h"
#include "unit/unittype.h"

CQueuedMessage QueuedMessagePool[QueuedMessagePoolSize];
// Equals the number of set marks in PoolEntryUsed, so the two have to change together.
int QueuedMessagePoolCount = 0;
std::deque<CQueuedMessage *> PendingCommands;
std::deque<CQueuedMessage *> PendingChatMessages;

namespace {

// Marks a message that has no destination unit or type; a slot with this number would be read as
// none.
constexpr uint16_t NoDest = 0xFFFF;

bool PoolEntryUsed[QueuedMessagePoolSize];

bool NetworkGame()
{
	return NetworkSocket != -1;
}

// Stores the low 16 bits, high byte first: 300 becomes 0x01, 0x2C. A value of -1 becomes 0xFF,
// 0xFF, which reads back as 65535 until it is cast to int16_t.
void PutField(CQueuedMessage &message, int offset, int value)
{
	const uint16_t v = uint16_t(value);
	message.Data[offset] = uint8_t(v >> 8);
	message.Data[offset + 1] = uint8_t(v & 0xFF);
}

// The unit in a slot, or null for a number that names no unit record.
CUnit *SlotUnit(unsigned number)
{
	if (number >= unsigned(UnitSlotMax)) {
		return nullptr;
	}
	return UnitSlots[number];
}

CUnitType *TypeAt(unsigned index)
{
	return index < UnitTypes.size() ? UnitTypes[index] : nullptr;
}

SpellType *SpellAt(int index)
{
	if (index < 0 || size_t(index) >= SpellTypeTable.size()) {
		return nullptr;
	}
	return SpellTypeTable[index];
}

// The spell number is added to MessageCommandSpellCast inside a one-byte type that also carries
// the flush bit, so only numbers below MaxMessageSpells can be sent. Both spell senders check this
// before NetworkGame, which gives local games the same limit.
bool SpellSendable(int spell)
{
	return spell >= 0 && spell < MaxMessageSpells && SpellAt(spell) != nullptr;
}

} // namespace

// A free pool entry, or null when all are pending. Messages never live outside the pool.
CQueuedMessage *AllocQueuedMessage()
{
	for (int i = 0; i < QueuedMessagePoolSize; ++i) {
		if (!PoolEntryUsed[i]) {
			PoolEntryUsed[i] = true;
			++QueuedMessagePoolCount;
			CQueuedMessage *message = &QueuedMessagePool[i];
			// Entries are reused, so the bytes of the previous message are wiped first.
			std::memset(message, 0, sizeof(*message));
			return message;
		}
	}
	return nullptr;
}

// Empties both queues and frees the whole pool, including entries that were taken but sit in
// neither queue. A message pointer kept from before must not be used afterwards, because
// AllocQueuedMessage may hand out the same entry again.
void ClearPendingMessages()
{
	PendingCommands.clear();
	PendingChatMessages.clear();
	std::memset(PoolEntryUsed, 0, sizeof(PoolEntryUsed));
	QueuedMessagePoolCount = 0;
}

// Gives an entry back to the pool. The queues are not touched, so the caller has to take the
// pointer off them. An entry that is already free is ignored, which keeps the count from dropping
// twice.
void ReleaseQueuedMessage(CQueuedMessage *message)
{
	const ptrdiff_t i = message - QueuedMessagePool;
	if (i < 0 || i >= QueuedMessagePoolSize || !PoolEntryUsed[i]) {
		return;
	}
	PoolEntryUsed[i] = false;
	--QueuedMessagePoolCount;
}

uint16_t QueuedMessageField(const CQueuedMessage &message, int offset)
{
	return uint16_t((message.Data[offset] << 8) | message.Data[offset + 1]);
}

// The words go into the command log; null for any other state makes the callers leave the log line
// out.
const char *DiplomacyStateName(int state)
{
	switch (state) {
		case DiplomacyAllied: return "allied";
		case DiplomacyNeutral: return "neutral";
		case DiplomacyEnemy: return "enemy";
		case DiplomacyCrazy: return "crazy";
		default: return nullptr;
	}
}

// Packs the order as four 16-bit fields: unit slot, x, y and destination. False means that nothing
// was queued, either because a matching order is still pending or because the pool is full.
bool QueueNetworkCommand(uint8_t type, const CUnit &unit, int x, int y, const CUnit *dest,
                         const CUnitType *unitType, int flush)
{
	const uint16_t wireUnit = uint16_t(unit.Slot);
	const uint16_t wireX = uint16_t(x);
	const uint16_t wireY = uint16_t(y);
	// Unit slots and type slots share this field; ExecuteCommand tells them apart by the message
	// type.
	const uint16_t wireDest = dest ? uint16_t(dest->Slot) : unitType ? uint16_t(unitType->Slot) : NoDest;

	for (const CQueuedMessage *pending : PendingCommands) {
		// Compared without the flush bit, so the same order with another flush setting counts as a
		// repeat.
		if ((pending->Type & ~MessageFlushFlag) != type) {
			continue;
		}
		if (QueuedMessageField(*pending, 0) != wireUnit || QueuedMessageField(*pending, 2) != wireX
		    || QueuedMessageField(*pending, 4) != wireY) {
			continue;
		}
		const uint16_t pendingDest = QueuedMessageField(*pending, 6);
		// A pending order without a destination also covers a new one that has one. The reverse
		// does not hold: while an order with target 7 is pending, the same order without a target
		// is still queued.
		if (pendingDest == wireDest || pendingDest == NoDest) {
			return false;
		}
	}

	CQueuedMessage *message = AllocQueuedMessage();
	if (!message) {
		return false;
	}
	message->Time = GameCycle;
	message->Type = uint8_t(type | (flush ? MessageFlushFlag : 0));
	PutField(*message, 0, wireUnit);
	PutField(*message, 2, wireX);
	PutField(*message, 4, wireY);
	PutField(*message, 6, wireDest);
	PendingCommands.push_back(message);
	return true;
}

// The kind takes one byte and arg1 another; arg2 to arg4 follow as 16-bit fields at offsets 2, 4
// and 6. Unlike QueueNetworkCommand, this does not look for repeats.
bool QueueExtendedCommand(uint8_t extendedType, int arg1, int arg2, int arg3, int arg4, int flush)
{
	CQueuedMessage *message = AllocQueuedMessage();
	if (!message) {
		return false;
	}
	message->Time = GameCycle;
	message->Type = uint8_t(MessageExtendedCommand | (flush ? MessageFlushFlag : 0));
	message->Data[0] = extendedType;
	message->Data[1] = uint8_t(arg1);
	PutField(*message, 2, arg2);
	PutField(*message, 4, arg3);
	PutField(*message, 6, arg4);
	PendingCommands.push_back(message);
	return true;
}

// In a network game the order is not logged here, because ExecuteCommand logs it when the message
// is run; logging in both places would record it twice. The other senders keep the same split.
void SendCommandStop(CUnit &unit)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandStop, unit, 0, 0, nullptr, nullptr, 1);
		return;
	}
	LogCommand("stop", &unit, 1, -1, -1, nullptr, nullptr, -1);
	CommandStop(unit);
}

void SendCommandStandGround(CUnit &unit, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandStandGround, unit, 0, 0, nullptr, nullptr, flush);
		return;
	}
	LogCommand("stand-ground", &unit, flush, -1, -1, nullptr, nullptr, -1);
	CommandStandGround(unit, flush);
}

void SendCommandFollow(CUnit &unit, CUnit &dest, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandFollow, unit, 0, 0, &dest, nullptr, flush);
		return;
	}
	LogCommand("follow", &unit, flush, -1, -1, &dest, nullptr, -1);
	CommandFollow(unit, dest, flush);
}

void SendCommandMove(CUnit &unit, int x, int y, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandMove, unit, x, y, nullptr, nullptr, flush);
		return;
	}
	LogCommand("move", &unit, flush, x, y, nullptr, nullptr, -1);
	CommandMove(unit, x, y, flush);
}

void SendCommandRepair(CUnit &unit, int x, int y, CUnit *dest, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandRepair, unit, x, y, dest, nullptr, flush);
		return;
	}
	LogCommand("repair", &unit, flush, x, y, dest, nullptr, -1);
	CommandRepair(unit, x, y, dest, flush);
}

void SendCommandAutoRepair(CUnit &unit, int on)
{
	if (NetworkGame()) {
		// The switch travels in the x field, where ExecuteCommand takes any nonzero value as on.
		QueueNetworkCommand(MessageCommandAutoRepair, unit, on, -1, nullptr, nullptr, 1);
		return;
	}
	LogCommand("auto-repair", &unit, 1, on, -1, nullptr, nullptr, 0);
	CommandAutoRepair(unit, on);
}

void SendCommandAttack(CUnit &unit, int x, int y, CUnit *dest, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandAttack, unit, x, y, dest, nullptr, flush);
		return;
	}
	LogCommand("attack", &unit, flush, x, y, dest, nullptr, -1);
	CommandAttack(unit, x, y, dest, flush);
}

void SendCommandAttackGround(CUnit &unit, int x, int y, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandAttackGround, unit, x, y, nullptr, nullptr, flush);
		return;
	}
	LogCommand("attack-ground", &unit, flush, x, y, nullptr, nullptr, -1);
	CommandAttackGround(unit, x, y, flush);
}

void SendCommandPatrol(CUnit &unit, int x, int y, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandPatrol, unit, x, y, nullptr, nullptr, flush);
		return;
	}
	LogCommand("patrol", &unit, flush, x, y, nullptr, nullptr, -1);
	CommandPatrol(unit, x, y, flush);
}

void SendCommandBoard(CUnit &unit, int x, int y, CUnit &transporter, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandBoard, unit, x, y, &transporter, nullptr, flush);
		return;
	}
	LogCommand("board", &unit, flush, x, y, &transporter, nullptr, -1);
	// The position is sent and logged, but the order itself is given only the transporter.
	CommandBoard(unit, transporter, flush);
}

void SendCommandUnload(CUnit &unit, int x, int y, CUnit *passenger, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandUnload, unit, x, y, passenger, nullptr, flush);
		return;
	}
	LogCommand("unload", &unit, flush, x, y, passenger, nullptr, -1);
	CommandUnload(unit, x, y, passenger, flush);
}

void SendCommandBuild(CUnit &unit, int x, int y, CUnitType &type, int flush)
{
	if (NetworkGame()) {
		// The type travels in the destination field, so ExecuteCommand looks the number up in
		// UnitTypes and not among the unit slots.
		QueueNetworkCommand(MessageCommandBuild, unit, x, y, nullptr, &type, flush);
		return;
	}
	LogCommand("build", &unit, flush, x, y, nullptr, type.Ident.c_str(), -1);
	CommandBuild(unit, x, y, type, flush);
}

void SendCommandDismiss(CUnit &unit)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandDismiss, unit, 0, 0, nullptr, nullptr, 1);
		return;
	}
	LogCommand("dismiss", &unit, 1, -1, -1, nullptr, nullptr, -1);
	CommandDismiss(unit);
}

void SendCommandResource(CUnit &unit, CUnit &dest, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandResource, unit, 0, 0, &dest, nullptr, flush);
		return;
	}
	LogCommand("resource", &unit, flush, -1, -1, &dest, nullptr, -1);
	CommandResource(unit, dest, flush);
}

void SendCommandTrain(CUnit &unit, CUnitType &type, int flush)
{
	if (NetworkGame()) {
		QueueNetworkCommand(MessageCommandTrain, unit, 0, 0, nullptr, &type, flush);
		return;
	}
	LogCommand("train", &unit, flush, -1, -1, nullptr, type.Ident.c_str(), -1);
	CommandTrain(unit, type);
}

void SendCommandCancelTrain(CUnit &unit, int slot, const CUnitType *type)
{
	if (NetworkGame()) {
		// The slot goes into x, and a null type is sent as NoDest. A slot of -1 is sent as 65535
		// and becomes -1 again through sx in ExecuteCommand.
		QueueNetworkCommand(MessageCommandCancelTrain, unit, slot, 0, nullptr, type, 1);
		return;
	}
	LogCommand("cancel-train", &unit, 1, -1, -1, nullptr, type ? type->Ident.c_str() : nullptr, slot);
	CommandCancelTrain(unit, slot, type);
}

void SendCommandSpellCast(CUnit &unit, int x, int y, CUnit *dest, int spell, int flush)
{
	if (!SpellSendable(spell)) {
		return;
	}
	if (NetworkGame()) {
		// Each spell has its own message type: spell 3 is sent as MessageCommandSpellCast + 3, and
		// ExecuteCommand subtracts the base again.
		QueueNetworkCommand(uint8_t(MessageCommandSpellCast + spell), unit, x, y, dest, nullptr, flush);
		return;
	}
	LogCommand("spell-cast", &unit, flush, x, y, dest, nullptr, spell);
	CommandSpellCast(unit, x, y, dest, SpellAt(spell), flush);
}

void SendCommandAutoSpellCast(CUnit &unit, int spell, int on)
{
	if (!SpellSendable(spell)) {
		return;
	}
	if (NetworkGame()) {
		// Shares the message type of a real cast; the -1 in y marks it as the automatic-cast
		// switch, with on or off in x.
		QueueNetworkCommand(uint8_t(MessageCommandSpellCast + spell), unit, on, -1, nullptr, nullptr, 1);
		return;
	}
	LogCommand("auto-spell-cast", &unit, 1, on, -1, nullptr, nullptr, spell);
	CommandAutoSpellCast(unit, spell, on);
}

void SendCommandDiplomacy(int player, int state, int other)
{
	if (NetworkGame()) {
		// The 255 is a filler that ExecuteExtendedCommand does not read; player, state and other
		// arrive there as arg2, arg3 and arg4.
		QueueExtendedCommand(ExtendedCommandDiplomacy, 255, player, state, other, 0);
		return;
	}
	if (const char *word = DiplomacyStateName(state)) {
		LogCommand("diplomacy", nullptr, 0, player, other, nullptr, word, -1);
	}
	CommandDiplomacy(player, state, other);
}

void SendCommandSharedVision(int player, bool on, int other)
{
	if (NetworkGame()) {
		QueueExtendedCommand(ExtendedCommandSharedVision, 255, player, on ? 1 : 0, other, 0);
		return;
	}
	LogCommand("shared-vision", nullptr, 0, player, other, nullptr, on ? "1" : "0", -1);
	CommandSharedVision(player, on, other);
}

void ExecuteCommand(uint8_t type, uint16_t unitNumber, uint16_t x, uint16_t y, uint16_t dest)
{
	// A unit that died since the command was sent takes no more orders: on every peer alike
	// the command is dropped as for a destroyed unit (an order queued behind its die order
	// would keep it from ever being released).
	CUnit *unit = SlotUnit(unitNumber);
	if (!unit || unit->Destroyed || !unit->Type || unit->CurrentAction() == UnitActionDie) {
		return;
	}
	const int flush = (type & MessageFlushFlag) ? 1 : 0;
	const int code = type & ~MessageFlushFlag;

	// A destination number must name a unit record; one that does not drops the command.
	CUnit *destUnit = nullptr;
	// For these three codes dest is a type slot. It must not be looked up as a unit, since type 5
	// and unit 5 have nothing to do with each other.
	const bool unitDest = code != MessageCommandBuild && code != MessageCommandTrain
	                      && code != MessageCommandCancelTrain;
	if (unitDest && dest != NoDest) {
		destUnit = SlotUnit(dest);
		if (!destUnit) {
			return;
		}
	}
	CUnitType *unitType = unitDest || dest == NoDest ? nullptr : TypeAt(dest);
	// Signed readings for the fields in which -1 has a meaning: 65535 becomes -1. They serve the
	// cancel-train slot and the mark of the automatic-cast switch.
	const int sx = int16_t(x);
	const int sy = int16_t(y);

	switch (code) {
		case MessageCommandStop:
			LogCommand("stop", unit, 1, -1, -1, nullptr, nullptr, -1);
			CommandStop(*unit);
			break;
		case MessageCommandStandGround:
			LogCommand("stand-ground", unit, flush, -1, -1, nullptr, nullptr, -1);
			CommandStandGround(*unit, flush);
			break;
		case MessageCommandFollow:
			// Without a target there is nothing to follow, so a message with NoDest is neither
			// logged nor run. Board and resource do the same, as do build and train when no type
			// was found.
			if (destUnit) {
				LogCommand("follow", unit, flush, -1, -1, destUnit, nullptr, -1);
				CommandFollow(*unit, *destUnit, flush);
			}
			break;
		case MessageCommandMove:
			LogCommand("move", unit, flush, x, y, nullptr, nullptr, -1);
			CommandMove(*unit, x, y, flush);
			break;
		case MessageCommandRepair:
			LogCommand("repair", unit, flush, x, y, destUnit, nullptr, -1);
			CommandRepair(*unit, x, y, destUnit, flush);
			break;
		case MessageCommandAutoRepair:
			LogCommand("auto-repair", unit, flush, x, y, nullptr, nullptr, 0);
			CommandAutoRepair(*unit, x != 0);
			break;
		case MessageCommandAttack:
			LogCommand("attack", unit, flush, x, y, destUnit, nullptr, -1);
			CommandAttack(*unit, x, y, destUnit, flush);
			break;
		case MessageCommandAttackGround:
			LogCommand("attack-ground", unit, flush, x, y, nullptr, nullptr, -1);
			CommandAttackGround(*unit, x, y, flush);
			break;
		case MessageCommandPatrol:
			LogCommand("patrol", unit, flush, x, y, nullptr, nullptr, -1);
			CommandPatrol(*unit, x, y, flush);
			break;
		case MessageCommandBoard:
			if (destUnit) {
				LogCommand("board", unit, flush, x, y, destUnit, nullptr, -1);
				CommandBoard(*unit, *destUnit, flush);
			}
			break;
		case MessageCommandUnload:
			LogCommand("unload", unit, flush, x, y, destUnit, nullptr, -1);
			CommandUnload(*unit, x, y, destUnit, flush);
			break;
		case MessageCommandBuild:
			if (unitType) {
				LogCommand("build", unit, flush, x, y, nullptr, unitType->Ident.c_str(), -1);
				CommandBuild(*unit, x, y, *unitType, flush);
			}
			break;
		case MessageCommandDismiss:
			LogCommand("dismiss", unit, 1, -1, -1, nullptr, nullptr, -1);
			CommandDismiss(*unit);
			break;
		case MessageCommandResource:
			if (destUnit) {
				LogCommand("resource", unit, flush, -1, -1, destUnit, nullptr, -1);
				CommandResource(*unit, *destUnit, flush);
			}
			break;
		case MessageCommandTrain:
			if (unitType) {
				LogCommand("train", unit, flush, -1, -1, nullptr, unitType->Ident.c_str(), -1);
				CommandTrain(*unit, *unitType);
			}
			break;
		case MessageCommandCancelTrain:
			// NoDest is a valid request that names no type and is passed on as null. A number that
			// names no known type also leaves unitType null, so dest has to be tested to drop only
			// that case.
			if (dest != NoDest && !unitType) {
				break;
			}
			LogCommand("cancel-train", unit, 1, -1, -1, nullptr,
			           unitType ? unitType->Ident.c_str() : nullptr, sx);
			CommandCancelTrain(*unit, sx, unitType);
			break;
		default:
			// Spells occupy a range of codes rather than one, so they are decoded here: the base
			// code plus 2 gives spell 2.
			if (code >= MessageCommandSpellCast) {
				const int spell = code - MessageCommandSpellCast;
				SpellType *spellType = SpellAt(spell);
				if (!spellType) {
					break;
				}
				// Here x is the on or off value and not a position.
				if (sy == -1) {
					LogCommand("auto-spell-cast", unit, flush, x, -1, nullptr, nullptr, spell);
					CommandAutoSpellCast(*unit, spell, x != 0);
				} else {
					LogCommand("spell-cast", unit, flush, x, y, destUnit, nullptr, spell);
					CommandSpellCast(*unit, x, y, destUnit, spellType, flush);
				}
			}
			// Sync, quit and chat belong to the protocol; other codes carry no command.
			break;
	}
}

// Unpacked counterpart of QueueExtendedCommand: arg2 and arg4 are player numbers, and arg3 is the
// diplomacy state or the shared-vision switch. An unknown kind is ignored.
void ExecuteExtendedCommand(uint8_t extendedType, int /*flush*/, uint8_t /*arg1*/, uint16_t arg2,
                            uint16_t arg3, uint16_t arg4)
{
	// Player numbers come from the network: one that names no player slot drops the command.
	if (arg2 >= PlayerMax || arg4 >= PlayerMax) {
		return;
	}
	switch (extendedType) {
		case ExtendedCommandSharedVision:
			LogCommand("shared-vision", nullptr, 0, arg2, arg4, nullptr, arg3 == 0 ? "0" : "1", -1);
			CommandSharedVision(arg2, arg3 != 0, arg4);
			break;
		case ExtendedCommandDiplomacy:
			if (const char *word = DiplomacyStateName(arg3)) {
				LogCommand("diplomacy", nullptr, 0, arg2, arg4, nullptr, word, -1);
			}
			CommandDiplomacy(arg2, arg3, arg4);
			break;
		default:
			break;
	}
}
