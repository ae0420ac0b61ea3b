// The send functions of a game without network: each writes its exact log line and
// carries the command out at once; the executors of received commands log and carry out
// the same, and drop what names no unit, type, spell or player.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "network/command_world.h"
#include "orders/commands.h"

namespace {

// Sets up two workers, a tower and a mine, then drives the command functions down three paths: run
// at once, queued for the network, and executed as if received. The local path is judged by
// comparing log text and the unit's newest order, the network path by inspecting the pending queue
// and its pool entry by entry. A nonzero NetworkSocket set inside a test switches the send
// functions from running to queueing. The units, the log, the queue and the game cycle are shared
// state, so the order of calls within a test matters.
class SendCommandTest : public CommandWorldTest
{
public:
	// Public because the table's lambdas reach the fixture through a SendCommandTest reference;
	// protected access from the class that TEST_F generates would not cover that.
	CUnitType &Type(const char *ident) { return CommandWorldTest::Type(ident); }

protected:
	void SetUp() override
	{
		CommandWorldTest::SetUp();
		// The two workers stand on different tiles; the board case later sends 7, 7, which is
		// mate's own tile.
		worker = &Place("unit-worker", 5, 5);
		mate = &Place("unit-worker", 7, 7);
		tower = &Place("unit-tower", 12, 12);
		mine = &Place("unit-mine", 20, 20);
	}

public:
	std::string U(const CUnit &unit) const { return std::to_string(unit.Slot); }
	// Builds the opening fields of a unit's log line. It ends in a comma and a space so that a
	// case can append its own fields directly.
	std::string Who(const CUnit &unit) const
	{
		return "UnitNumber = " + U(unit) + ", UnitIdent = \"" + unit.Type->Ident + "\", ";
	}
	// Gives the newest order, which is the one just issued whether the command flushed the queue
	// or was added behind it. The unit must have at least one order, since back() on an empty
	// container is undefined.
	COrder &Last(CUnit &unit) { return *unit.Orders.back(); }

	CUnit *worker = nullptr;
	CUnit *mate = nullptr;
	CUnit *tower = nullptr;
	CUnit *mine = nullptr;
};

// One send function: the call, the fields its log line must hold between the cycle and
// the seed, and a check that its order function ran with the same arguments.
struct SendCase
{
	const char *Name;
	std::function<void(SendCommandTest &)> Send;
	// A function rather than a fixed string, because slots and the spell number are known only
	// once the fixture has placed its units.
	std::function<std::string(SendCommandTest &)> Fields;
	std::function<void(SendCommandTest &)> Check;
};

// All cases run on the same units without a reset, so orders left by one case are still there in
// the next. The dismiss case has to stay last: it removes mate, which the follow, attack, board
// and spell-cast cases use as their target.
TEST_F(SendCommandTest, EachSendFunctionLogsItsLineAndIssuesItsOrder)
{
	using T = SendCommandTest;
	const SendCase cases[] = {
		{"stop", [](T &t) { SendCommandStop(*t.worker); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"stop\", Flush = 1, "; },
		 [](T &t) { EXPECT_EQ(UnitActionStill, t.Last(*t.worker).Action); }},
		{"stand-ground", [](T &t) { SendCommandStandGround(*t.worker, 0); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"stand-ground\", Flush = 0, "; },
		 [](T &t) { EXPECT_EQ(UnitActionStandGround, t.Last(*t.worker).Action); }},
		{"follow", [](T &t) { SendCommandFollow(*t.worker, *t.mate, 1); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"follow\", Flush = 1, DestUnitNumber = " + t.U(*t.mate) + ", "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionFollow, t.Last(*t.worker).Action);
			 EXPECT_EQ(t.mate, t.Last(*t.worker).Goal);
		 }},
		{"move", [](T &t) { SendCommandMove(*t.worker, 9, 8, 1); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"move\", Flush = 1, PosX = 9, PosY = 8, "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionMove, t.Last(*t.worker).Action);
			 EXPECT_EQ(9, t.Last(*t.worker).X);
			 EXPECT_EQ(8, t.Last(*t.worker).Y);
		 }},
		{"repair", [](T &t) { SendCommandRepair(*t.worker, 4, 6, nullptr, 0); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"repair\", Flush = 0, PosX = 4, PosY = 6, "; },
		 [](T &t) {
			 // Sent with a null target, so the expected line goes from PosY straight to the seed
			 // with no DestUnitNumber.
			 EXPECT_EQ(UnitActionRepair, t.Last(*t.worker).Action);
			 EXPECT_EQ(4, t.Last(*t.worker).X);
		 }},
		{"auto-repair", [](T &t) { SendCommandAutoRepair(*t.worker, 1); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"auto-repair\", Flush = 1, PosX = 1, PosY = -1, Num = 0, "; },
		 [](T &t) { EXPECT_EQ(1, t.worker->AutoRepair & 1); }},
		{"attack", [](T &t) { SendCommandAttack(*t.worker, 0, 0, t.mate, 1); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"attack\", Flush = 1, PosX = 0, PosY = 0, DestUnitNumber = " + t.U(*t.mate) + ", "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionAttack, t.Last(*t.worker).Action);
			 EXPECT_EQ(t.mate, t.Last(*t.worker).Goal);
		 }},
		{"attack-ground", [](T &t) { SendCommandAttackGround(*t.worker, 2, 3, 0); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"attack-ground\", Flush = 0, PosX = 2, PosY = 3, "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionAttackGround, t.Last(*t.worker).Action);
			 EXPECT_EQ(3, t.Last(*t.worker).Y);
		 }},
		{"patrol", [](T &t) { SendCommandPatrol(*t.worker, 20, 2, 1); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"patrol\", Flush = 1, PosX = 20, PosY = 2, "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionPatrol, t.Last(*t.worker).Action);
			 EXPECT_EQ(20, t.Last(*t.worker).X);
		 }},
		{"board", [](T &t) { SendCommandBoard(*t.worker, 7, 7, *t.mate, 0); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"board\", Flush = 0, PosX = 7, PosY = 7, DestUnitNumber = " + t.U(*t.mate) + ", "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionBoard, t.Last(*t.worker).Action);
			 EXPECT_EQ(t.mate, t.Last(*t.worker).Goal);
		 }},
		{"unload", [](T &t) { SendCommandUnload(*t.worker, 3, 4, nullptr, 1); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"unload\", Flush = 1, PosX = 3, PosY = 4, "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionUnload, t.Last(*t.worker).Action);
			 EXPECT_EQ(4, t.Last(*t.worker).Y);
		 }},
		{"build", [](T &t) { SendCommandBuild(*t.worker, 10, 11, t.Type("unit-farm"), 0); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"build\", Flush = 0, PosX = 10, PosY = 11, Value = [[unit-farm]], "; },
		 [](T &t) {
			 // The log names the type by its ident in double brackets, while the order holds a
			 // pointer, so the check compares addresses.
			 EXPECT_EQ(UnitActionBuild, t.Last(*t.worker).Action);
			 EXPECT_EQ(&t.Type("unit-farm"), t.Last(*t.worker).Type);
		 }},
		{"resource", [](T &t) { SendCommandResource(*t.worker, *t.mine, 1); },
		 [](T &t) { return t.Who(*t.worker) + "Action = \"resource\", Flush = 1, DestUnitNumber = " + t.U(*t.mine) + ", "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionResource, t.Last(*t.worker).Action);
			 EXPECT_EQ(t.mine, t.Last(*t.worker).Goal);
		 }},
		{"train", [](T &t) { SendCommandTrain(*t.tower, t.Type("unit-worker"), 0); },
		 [](T &t) { return t.Who(*t.tower) + "Action = \"train\", Flush = 0, Value = [[unit-worker]], "; },
		 [](T &t) {
			 EXPECT_EQ(UnitActionTrain, t.Last(*t.tower).Action);
			 EXPECT_EQ(&t.Type("unit-worker"), t.Last(*t.tower).Type);
		 }},
		{"spell-cast", [](T &t) { SendCommandSpellCast(*t.worker, 0, 0, t.mate, t.spell.Slot, 1); },
		 [](T &t) {
			 // The spell travels as its slot number in Num, next to both a position and a target.
			 return t.Who(*t.worker) + "Action = \"spell-cast\", Flush = 1, PosX = 0, PosY = 0, DestUnitNumber = "
			        + t.U(*t.mate) + ", Num = " + std::to_string(t.spell.Slot) + ", ";
		 },
		 [](T &t) {
			 EXPECT_EQ(UnitActionSpellCast, t.Last(*t.worker).Action);
			 EXPECT_EQ(&t.spell, t.Last(*t.worker).Spell);
		 }},
		{"auto-spell-cast", [](T &t) { SendCommandAutoSpellCast(*t.worker, t.spell.Slot, 1); },
		 [](T &t) {
			 // The on/off value takes the place of PosX, and PosY holds -1 because it has no
			 // meaning here; auto-repair uses the same layout.
			 return t.Who(*t.worker) + "Action = \"auto-spell-cast\", Flush = 1, PosX = 1, PosY = -1, Num = "
			        + std::to_string(t.spell.Slot) + ", ";
		 },
		 [](T &t) {
			 // AutoCastSpell can be null, and indexing it then would crash; in that case the log
			 // line is what the case verifies.
			 if (t.worker->AutoCastSpell) {
				 EXPECT_EQ(1, t.worker->AutoCastSpell[t.spell.Slot]);
			 }
		 }},
		{"diplomacy", [](T &) { SendCommandDiplomacy(0, DiplomacyCrazy, 1); },
		 [](T &) { return std::string("Action = \"diplomacy\", Flush = 0, PosX = 0, PosY = 1, Value = [[crazy]], "); },
		 [](T &) {
			 // The crazy state means allied and enemy at once, so both must hold. Only the stance
			 // of player 0 towards player 1 is checked: PosX is the player who changes, PosY the
			 // other one.
			 EXPECT_TRUE(Players[0].IsAllied(Players[1]));
			 EXPECT_TRUE(Players[0].IsEnemy(Players[1]));
		 }},
		{"shared-vision", [](T &) { SendCommandSharedVision(0, true, 1); },
		 [](T &) { return std::string("Action = \"shared-vision\", Flush = 0, PosX = 0, PosY = 1, Value = [[1]], "); },
		 [](T &) { EXPECT_TRUE(Players[0].IsSharedVision(Players[1])); }},
		{"dismiss", [](T &t) { SendCommandDismiss(*t.mate); },
		 [](T &t) { return t.Who(*t.mate) + "Action = \"dismiss\", Flush = 1, "; },
		 [](T &t) { EXPECT_TRUE(t.mate->Destroyed || t.mate->CurrentAction() == UnitActionDie); }},
	};

	// The expected line below spells out cycle 1, so the two must change together.
	GameCycle = 1;
	size_t logged = 0;
	for (const SendCase &c : cases) {
		SCOPED_TRACE(c.Name);
		// Fields and seed are read before the send, since carrying out the command may change the
		// unit or draw random numbers, while the line holds the values from before.
		const std::string fields = c.Fields(*this);
		const std::string seed = Seed();
		c.Send(*this);
		const std::vector<std::string> lines = LogLines();
		// Each case must add exactly one line. This has to be an ASSERT, because lines.back()
		// below is undefined on an empty vector.
		ASSERT_EQ(logged + 1, lines.size());
		EXPECT_EQ("Log( { GameCycle = 1, " + fields + "SyncRandSeed = " + seed + " } )", lines.back());
		c.Check(*this);
		++logged;
	}
}

TEST_F(SendCommandTest, CancelTrainLogsTheSlotAndTheTypeWhenGiven)
{
	CUnitType &type = Type("unit-worker");
	SendCommandTrain(*tower, type, 1);
	SendCommandTrain(*tower, type, 1);
	// The order the tower already had counts too: 1 + 2 trainings = 3. The second training did not
	// replace the first although both were sent with flush 1.
	ASSERT_EQ(3, tower->OrderCount);
	SendCommandCancelTrain(*tower, 2, &type);
	EXPECT_EQ(2, tower->OrderCount);
	// As once the queue has moved on: cancelling all empties it.
	tower->Orders[0]->Action = UnitActionTrain;
	tower->Orders[0]->Type = &type;
	SendCommandCancelTrain(*tower, -1, nullptr);
	// An emptied queue still counts one order, so the count falls from 2 to 1 and not to 0.
	EXPECT_EQ(1, tower->OrderCount);

	const std::vector<std::string> lines = LogLines();
	ASSERT_EQ(4u, lines.size());
	EXPECT_NE(std::string::npos, lines[2].find("Action = \"cancel-train\", Flush = 1, Value = [[unit-worker]], Num = 2, SyncRandSeed"));
	// Num -1 is the unset value, so "cancel all" leaves it out of the line.
	EXPECT_NE(std::string::npos, lines[3].find("Action = \"cancel-train\", Flush = 1, SyncRandSeed"));
}

TEST_F(SendCommandTest, DiplomacyOutsideTheFourStatesRunsButIsNotLogged)
{
	// This call has no action and leaves no line of its own, as the empty log expected below
	// shows.
	LogCommand(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0);
	SendCommandDiplomacy(0, 7, 1);
	EXPECT_TRUE(LogLines().empty());
	SendCommandDiplomacy(0, DiplomacyAllied, 1);
	// One line after a valid state shows that logging does work, so the empty log above was due to
	// the state 7.
	ASSERT_EQ(1u, LogLines().size());
	EXPECT_NE(std::string::npos, LogLines()[0].find("Value = [[allied]]"));
}

TEST_F(SendCommandTest, SpellsNoMessageCanCarryAreRefused)
{
	LogCommand(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0);
	const size_t orders = worker->Orders.size();
	// The table's size is the first index past its end, which catches a bound that is off by one;
	// -1 tests the lower side.
	SendCommandSpellCast(*worker, 1, 1, nullptr, int(SpellTypeTable.size()), 1);
	SendCommandSpellCast(*worker, 1, 1, nullptr, -1, 1);
	SendCommandAutoSpellCast(*worker, 200, 1);
	EXPECT_TRUE(LogLines().empty());
	EXPECT_EQ(orders, worker->Orders.size());
}

TEST_F(SendCommandTest, NetworkGameQueuesWireMessagesInsteadOfRunning)
{
	// The number itself puts the send functions into network mode. The test looks only at the
	// queue and never at a socket.
	NetworkSocket = 3;
	GameCycle = 42;
	SendCommandMove(*worker, 9, 8, 1);
	SendCommandMove(*worker, 9, 8, 0);  // same tile: a duplicate whatever the flush bit
	SendCommandMove(*worker, 9, 9, 0);  // another tile
	SendCommandAutoRepair(*worker, 1);
	SendCommandCancelTrain(*tower, -1, nullptr);
	SendCommandDiplomacy(2, DiplomacyEnemy, 4);
	EXPECT_EQ(UnitActionStill, worker->CurrentAction());
	// No log file exists yet, because a queued command is logged when it is executed and not when
	// it is sent.
	EXPECT_FALSE(CommandLogFile);

	// Six commands were sent and the second is a duplicate of the first, which leaves five, each
	// holding one pool entry.
	ASSERT_EQ(5u, PendingCommands.size());
	EXPECT_EQ(5, QueuedMessagePoolCount);
	const CQueuedMessage &move = *PendingCommands[0];
	EXPECT_EQ(42u, move.Time);
	EXPECT_EQ(MessageCommandMove | MessageFlushFlag, move.Type);
	// Four 16-bit fields, high byte first: unit slot, x = 9, y = 8, and 0xFFFF for no target.
	const uint8_t wire[8] = {uint8_t(worker->Slot >> 8), uint8_t(worker->Slot), 0, 9, 0, 8, 0xFF, 0xFF};
	for (int i = 0; i < 8; ++i) {
		EXPECT_EQ(wire[i], move.Data[i]) << "byte " << i;
	}
	EXPECT_EQ(MessageCommandMove, PendingCommands[1]->Type);
	// Offset 4 is the y field. The value 9 identifies this as the third move sent, since the
	// dropped duplicate had 8.
	EXPECT_EQ(9, QueuedMessageField(*PendingCommands[1], 4));
	EXPECT_EQ(MessageCommandAutoRepair | MessageFlushFlag, PendingCommands[2]->Type);
	EXPECT_EQ(1, QueuedMessageField(*PendingCommands[2], 2));
	EXPECT_EQ(0xFFFF, QueuedMessageField(*PendingCommands[2], 4));
	EXPECT_EQ(0xFFFF, QueuedMessageField(*PendingCommands[3], 2));  // slot -1
	const CQueuedMessage &diplomacy = *PendingCommands[4];
	EXPECT_EQ(MessageExtendedCommand, diplomacy.Type);
	// Byte 0 selects the extended command, and from byte 2 on come three 16-bit fields: player 2,
	// state 2 (enemy), other player 4. The type byte carries no flush bit.
	const uint8_t ext[8] = {ExtendedCommandDiplomacy, 255, 0, 2, 0, 2, 0, 4};
	for (int i = 0; i < 8; ++i) {
		EXPECT_EQ(ext[i], diplomacy.Data[i]) << "byte " << i;
	}
}

// The duplicate test is not symmetric: a pending attack without a target matches a later one on
// the same tile that has one, but not the other way round.
TEST_F(SendCommandTest, PendingAttackWithoutTargetSwallowsOneWithTarget)
{
	NetworkSocket = 3;
	SendCommandAttack(*worker, 4, 4, nullptr, 1);
	SendCommandAttack(*worker, 4, 4, mate, 1);
	EXPECT_EQ(1u, PendingCommands.size());
	ClearPendingMessages();
	SendCommandAttack(*worker, 4, 4, mate, 1);
	SendCommandAttack(*worker, 4, 4, nullptr, 1);
	EXPECT_EQ(2u, PendingCommands.size());
}

TEST_F(SendCommandTest, FullPoolDropsTheCommandAndStaysInsideIt)
{
	NetworkSocket = 3;
	for (int i = 0; i < QueuedMessagePoolSize + 5; ++i) {
		// Each pass gets its own tile, for example i = 33 gives 1, 1. Repeated tiles would be
		// dropped as duplicates and the pool would never fill.
		SendCommandMove(*worker, i % 32, i / 32, 1);
	}
	EXPECT_EQ(size_t(QueuedMessagePoolSize), PendingCommands.size());
	EXPECT_EQ(QueuedMessagePoolSize, QueuedMessagePoolCount);
	for (const CQueuedMessage *m : PendingCommands) {
		EXPECT_TRUE(m >= QueuedMessagePool && m < QueuedMessagePool + QueuedMessagePoolSize);
	}
	// Taking one out frees its entry for the next command.
	CQueuedMessage *first = PendingCommands.front();
	PendingCommands.pop_front();
	ReleaseQueuedMessage(first);
	SendCommandMove(*worker, 31, 31, 1);
	// With every other entry still in use, the new command can only get the one just released, so
	// the pointers must be equal.
	EXPECT_EQ(first, PendingCommands.back());
}

TEST_F(SendCommandTest, ExecutorsLogLikeTheLocalRoadAndDropWhatNamesNothing)
{
	GameCycle = 7;
	ExecuteCommand(MessageCommandAutoRepair | MessageFlushFlag, uint16_t(worker->Slot), 1, 0xFFFF, 0xFFFF);
	EXPECT_EQ(1, worker->AutoRepair & 1);
	// Both the slot and the type are 0xFFFF, meaning unset, so the line checked below has neither
	// Num nor Value.
	ExecuteCommand(MessageCommandCancelTrain | MessageFlushFlag, uint16_t(tower->Slot), 0xFFFF, 0, 0xFFFF);
	ExecuteExtendedCommand(ExtendedCommandDiplomacy, 0, 255, 0, 3, 1);
	ExecuteExtendedCommand(ExtendedCommandDiplomacy, 0, 255, 0, 7, 1);  // runs, not logged

	std::vector<std::string> lines = LogLines();
	ASSERT_EQ(3u, lines.size());
	// A received y of 0xFFFF is logged as 65535, whereas the local send writes -1 for the same
	// command.
	EXPECT_NE(std::string::npos, lines[0].find("Action = \"auto-repair\", Flush = 1, PosX = 1, PosY = 65535, Num = 0, "));
	EXPECT_NE(std::string::npos, lines[1].find("Action = \"cancel-train\", Flush = 1, SyncRandSeed"));
	EXPECT_NE(std::string::npos, lines[2].find("Action = \"diplomacy\", Flush = 0, PosX = 0, PosY = 1, Value = [[crazy]]"));

	// Numbers from a peer that name no unit, type, spell or player change nothing.
	const size_t orders = worker->Orders.size();
	// Each call below spoils one number: target, unit type, spell index, the commanded unit
	// itself, or a player. The order and line counts must therefore stay as they were.
	ExecuteCommand(MessageCommandFollow, uint16_t(worker->Slot), 0, 0, 60000);
	ExecuteCommand(MessageCommandFollow, uint16_t(worker->Slot), 0, 0, 0xFFFF);
	ExecuteCommand(MessageCommandBuild, uint16_t(worker->Slot), 3, 3, 999);
	ExecuteCommand(MessageCommandTrain, uint16_t(tower->Slot), 0, 0, 0xFFFF);
	ExecuteCommand(uint8_t(MessageCommandSpellCast + 90), uint16_t(worker->Slot), 3, 3, 0xFFFF);
	ExecuteCommand(MessageCommandMove, 60000, 3, 3, 0xFFFF);
	ExecuteExtendedCommand(ExtendedCommandSharedVision, 0, 255, 500, 1, 1);
	ExecuteExtendedCommand(ExtendedCommandDiplomacy, 0, 255, 0, 2, 9);
	EXPECT_EQ(orders, worker->Orders.size());
	EXPECT_EQ(3u, LogLines().size());

	// A command for a unit destroyed in between is dropped and leaves no entry.
	AddUnitReference(*mate);
	// The reference taken first keeps the released unit's object alive, so its slot can still be
	// read and sent. It is dropped only after the last use of mate.
	ReleaseUnit(*mate);
	ExecuteCommand(MessageCommandMove, uint16_t(mate->Slot), 3, 3, 0xFFFF);
	EXPECT_EQ(3u, LogLines().size());
	DropUnitReference(*mate);
}

} // namespace
