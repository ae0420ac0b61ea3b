#ifndef ORDERS_COMMANDS_H
#define ORDERS_COMMANDS_H

// Order issuing: every order a player, a computer player or a script gives reaches the
// units through these functions. Each builds one order and puts it into the unit's queue
// (flush replaces the queue, otherwise it is appended) or, for a unit that cannot carry
// it out itself, stores it as the unit's NewOrder. They run on every peer in the same
// cycle, so they depend on nothing local.

class CPlayer;
class CUnit;
class CUnitType;
class SpellType;

// True when the unit's type has a move script.
bool CanMove(const CUnit &unit);

void CommandStop(CUnit &unit);
void CommandStandGround(CUnit &unit, bool flush);
void CommandFollow(CUnit &unit, CUnit &dest, bool flush);
void CommandMove(CUnit &unit, int x, int y, bool flush);
void CommandRepair(CUnit &unit, int x, int y, CUnit *dest, bool flush);
void CommandAutoRepair(CUnit &unit, bool on);
void CommandAttack(CUnit &unit, int x, int y, CUnit *target, bool flush);
void CommandAttackGround(CUnit &unit, int x, int y, bool flush);
void CommandPatrol(CUnit &unit, int x, int y, bool flush);
void CommandBoard(CUnit &unit, CUnit &dest, bool flush);
void CommandUnload(CUnit &unit, int x, int y, CUnit *what, bool flush);
void CommandBuild(CUnit &unit, int x, int y, CUnitType &what, bool flush);
void CommandDismiss(CUnit &unit);
void CommandResource(CUnit &unit, CUnit &dest, bool flush);
void CommandTrain(CUnit &unit, CUnitType &type);
// slot -1 cancels the whole training queue; type null matches any type.
void CommandCancelTrain(CUnit &unit, int slot, const CUnitType *type);
void CommandSpellCast(CUnit &unit, int x, int y, CUnit *dest, SpellType *spell, bool flush);
void CommandAutoSpellCast(CUnit &unit, int spellid, bool on);

// Diplomacy states of CommandDiplomacy.
enum {
	DiplomacyAllied = 0,
	DiplomacyNeutral = 1,
	DiplomacyEnemy = 2,
	DiplomacyCrazy = 3,
};

void CommandDiplomacy(int player, int state, int opponent);
void CommandSharedVision(int player, bool on, int opponent);
void CommandQuit(int player);

#endif
