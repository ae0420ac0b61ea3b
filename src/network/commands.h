#ifndef NETWORK_COMMANDS_H
#define NETWORK_COMMANDS_H

// The command layer: every command a player gives to units, and every change of
// diplomacy or shared vision, passes through one send function here. Without a network
// game the command is logged and carried out at once; in a network game it becomes an
// 8-byte message that waits in the pending list until the lock-step protocol sends it,
// and every peer later carries it out through the executors below.

#include <cstdint>
#include <deque>

class CUnit;
class CUnitType;

// Message type codes, one byte. Bit 7 marks a command whose order replaces the unit's
// orders instead of being appended.
enum MessageType : uint8_t {
	MessageNone = 0,
	MessageSetupFromClient = 1,
	MessageSetupFromServer = 2,
	MessageSync = 4,
	MessageSelection = 5,
	MessageQuit = 6,
	MessageResend = 8,
	MessageChat = 9,
	MessageChatEnd = 10,
	MessageCommandStop = 11,
	MessageCommandStandGround = 12,
	MessageCommandFollow = 13,
	MessageCommandMove = 14,
	MessageCommandRepair = 15,
	MessageCommandAutoRepair = 16,
	MessageCommandAttack = 17,
	MessageCommandAttackGround = 18,
	MessageCommandPatrol = 19,
	MessageCommandBoard = 20,
	MessageCommandUnload = 21,
	MessageCommandBuild = 22,
	MessageCommandDismiss = 23,
	MessageCommandResource = 24,
	MessageCommandTrain = 26,
	MessageCommandCancelTrain = 27,
	MessageExtendedCommand = 28,
	MessageCommandSpellCast = 29, // + the spell's index
};

constexpr uint8_t MessageFlushFlag = 0x80;
// Spell n travels as type 29 + n, which must stay below the flush bit.
constexpr int MaxMessageSpells = 127 - MessageCommandSpellCast + 1;

enum ExtendedCommandType : uint8_t {
	ExtendedCommandDiplomacy = 0,
	ExtendedCommandSharedVision = 1,
};

// The 8 bytes of a unit command; every field is kept big-endian, as on the wire.
struct CUnitCommandMessage
{
	uint16_t Unit; // acting unit's slot
	uint16_t X;    // tile column or small argument
	uint16_t Y;    // tile row, 0xFFFF for the automatic switches
	uint16_t Dest; // destination slot or unit type index, 0xFFFF for none
};

// The 8 bytes of an extended command; the 16-bit fields are big-endian.
struct CExtendedCommandMessage
{
	uint8_t ExtendedType;
	uint8_t Arg1;  // always 255 as sent
	uint16_t Arg2; // player
	uint16_t Arg3; // diplomacy state or shared vision on/off
	uint16_t Arg4; // the other player
};

// One queued message: the cycle, the type byte with its flush bit and the 8 wire bytes.
struct CQueuedMessage
{
	uint32_t Time;
	uint8_t Type;
	uint8_t Unused;
	uint8_t Data[8];
};

constexpr int QueuedMessagePoolSize = 100;
extern CQueuedMessage QueuedMessagePool[QueuedMessagePoolSize];
extern int QueuedMessagePoolCount;                     // entries in use
extern std::deque<CQueuedMessage *> PendingCommands;     // unit and extended commands, oldest first
extern std::deque<CQueuedMessage *> PendingChatMessages; // chat pieces, sent after the commands

// A cleared pool entry marked in use, or null when every entry is pending.
CQueuedMessage *AllocQueuedMessage();
// Empties both pending lists and the pool.
void ClearPendingMessages();
// Gives a pool entry back once the protocol has taken it out of its list.
void ReleaseQueuedMessage(CQueuedMessage *message);

// The big-endian 16-bit field at byte offset 0, 2, 4 or 6 of a message, in host order.
uint16_t QueuedMessageField(const CQueuedMessage &message, int offset);

// The send functions. flush is 0 or 1; x and y are tile coordinates.
void SendCommandStop(CUnit &unit);
void SendCommandStandGround(CUnit &unit, int flush);
void SendCommandFollow(CUnit &unit, CUnit &dest, int flush);
void SendCommandMove(CUnit &unit, int x, int y, int flush);
void SendCommandRepair(CUnit &unit, int x, int y, CUnit *dest, int flush);
void SendCommandAutoRepair(CUnit &unit, int on);
void SendCommandAttack(CUnit &unit, int x, int y, CUnit *dest, int flush);
void SendCommandAttackGround(CUnit &unit, int x, int y, int flush);
void SendCommandPatrol(CUnit &unit, int x, int y, int flush);
void SendCommandBoard(CUnit &unit, int x, int y, CUnit &transporter, int flush);
void SendCommandUnload(CUnit &unit, int x, int y, CUnit *passenger, int flush);
void SendCommandBuild(CUnit &unit, int x, int y, CUnitType &type, int flush);
void SendCommandDismiss(CUnit &unit);
void SendCommandResource(CUnit &unit, CUnit &dest, int flush);
void SendCommandTrain(CUnit &unit, CUnitType &type, int flush);
void SendCommandCancelTrain(CUnit &unit, int slot, const CUnitType *type);
// A spell index outside SpellTypeTable (or one that no message can carry) is ignored.
void SendCommandSpellCast(CUnit &unit, int x, int y, CUnit *dest, int spell, int flush);
void SendCommandAutoSpellCast(CUnit &unit, int spell, int on);
void SendCommandDiplomacy(int player, int state, int other);
void SendCommandSharedVision(int player, bool on, int other);

// The log word of a diplomacy state, or null for a state outside 0-3.
const char *DiplomacyStateName(int state);

// Appends a unit command unless an equal one is pending; false when it was not queued
// (a duplicate, or the pool is full).
bool QueueNetworkCommand(uint8_t type, const CUnit &unit, int x, int y, const CUnit *dest,
                         const CUnitType *unitType, int flush);
// Appends an extended command; false when the pool is full.
bool QueueExtendedCommand(uint8_t extendedType, int arg1, int arg2, int arg3, int arg4, int flush);

// Carry out a received command on every peer alike; the 16-bit values are in host order.
// A command naming no live unit, no unit type or no spell is ignored.
void ExecuteCommand(uint8_t type, uint16_t unitNumber, uint16_t x, uint16_t y, uint16_t dest);
void ExecuteExtendedCommand(uint8_t extendedType, int flush, uint8_t arg1, uint16_t arg2,
                            uint16_t arg3, uint16_t arg4);

#endif
