/*
 * Turns a request for a unit into a filled order record, and changes the players' diplomacy and
 * vision masks. A unit command usually refuses a removed or dying unit, gets a slot from OrderSlot
 * or GetNextOrder, fills in action, target and range, and then clears the saved order. The slot
 * comes back fresh, so a field left alone keeps its default, such as -1 in X and Y. Goals go
 * through SetGoal, which takes the reference that ReleaseOrder later gives back. CommandQuit
 * relies on CommandSharedVision, which withdraws and re-marks the sight of the units around a mask
 * change.
 */
#include "orders/commands.h"

#include <string>

#include "game/player.h"
#include "game/selection.h"
#include "game/spells.h"
#include "map/map.h"
#include "orders/order.h"
#include "tarvenoth/translate.h"
#include "ui/interface.h"
#include "ui/ui_hooks.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Looks at the current order alone; a die order further back in the queue does not count.
bool IsDying(const CUnit &unit)
{
	return unit.CurrentAction() == UnitActionDie;
}

// A removed unit (inside a transporter or building) or a dying one takes no orders.
bool IsRefused(const CUnit &unit)
{
	return unit.Removed || IsDying(unit);
}

// Where a new order goes: the unit's NewOrder (released and made fresh) when it cannot
// carry the order out itself, else the queue. Null when the queue is full.
COrder *OrderSlot(CUnit &unit, bool flush, bool toNewOrder)
{
	// This path ignores flush and cannot fail: NewOrder is a single record outside the queue, and
	// the unit's own orders stay as they are.
	if (toNewOrder) {
		// The release must come before Reset, which overwrites Goal and would lose the reference
		// for good.
		ReleaseOrder(unit.NewOrder);
		unit.NewOrder.Reset();
		return &unit.NewOrder;
	}
	return GetNextOrder(unit, flush);
}

// The order must not hold a goal yet, or that goal's reference would be lost; a slot from
// OrderSlot or GetNextOrder meets this.
void SetGoal(COrder &order, CUnit &goal)
{
	order.Goal = AddUnitReference(goal);
}

// A destroyed goal is never stored; its centre field takes its place.
void SetCentreField(COrder &order, const CUnit &goal)
{
	// Integer division rounds down: a goal 3 fields wide at x 10 gives 11, one 4 wide gives 12.
	// Without a type the goal's own field is used.
	order.X = goal.X + (goal.Type ? goal.Type->TileWidth / 2 : 0);
	order.Y = goal.Y + (goal.Type ? goal.Type->TileHeight / 2 : 0);
}

// Yields 0 when the unit has no stats or its variable table is too short to hold the attack range.
int AttackRangeOf(const CUnit &unit)
{
	if (unit.Stats && int(unit.Stats->Variables.size()) > VarAttackRange) {
		return unit.Stats->Variables[VarAttackRange].Max;
	}
	return 0;
}

// The unit's type must be set here, whereas CanMove accepts a unit without one.
bool IsBuilding(const CUnit &unit)
{
	return unit.Type->Building;
}

// Valid fields are 0 to size - 1: with size 128, 130 becomes 127 and -1 becomes 0. An empty map
// yields 0.
int ClampToMap(int v, int size)
{
	if (v < 0 || size <= 0) {
		return 0;
	}
	return v >= size ? size - 1 : v;
}

// Guards both the index into Players and the shift that makes a player's mask bit.
bool ValidPlayerIndex(int player)
{
	return player >= 0 && player < PlayerMax;
}

// Puts the name into the (translated) text in place of its first "%s". A translation is
// read from a file, so it is never used as a format string.
std::string WithName(const std::string &text, const std::string &name)
{
	// A text without "%s" comes back unchanged, so the name is then simply absent.
	std::string result = text;
	const size_t at = result.find("%s");
	if (at != std::string::npos) {
		result.replace(at, 2, name);
	}
	return result;
}

} // namespace

bool CanMove(const CUnit &unit)
{
	return unit.Type && unit.Type->Animations && unit.Type->Animations->Move;
}

// A dying unit takes none of the orders below either: an order behind its die order would
// keep it from being released, and a second death would take it off the map twice.
void CommandStop(CUnit &unit)
{
	if (IsDying(unit)) {
		return;
	}
	// The flush keeps the current order, so the still order lands right behind it.
	COrder *order = GetNextOrder(unit, true);
	if (!order) {
		return;
	}
	order->Action = UnitActionStill;
	ReleaseOrder(unit.NewOrder);
	// Plain copies are enough, because a still order has no goal whose reference would have to be
	// counted again.
	unit.NewOrder = *order;
	ReleaseOrder(unit.SavedOrder);
	unit.SavedOrder = *order;
}

// Tests IsDying instead of IsRefused, so a removed unit accepts this order too.
void CommandStandGround(CUnit &unit, bool flush)
{
	if (IsDying(unit)) {
		return;
	}
	COrder *order = OrderSlot(unit, flush, IsBuilding(unit));
	if (!order) {
		return;
	}
	order->Action = UnitActionStandGround;
	ClearSavedAction(unit);
}

// A refused unit still loses its saved order, but a full queue returns early and keeps it. The
// commands below that share this shape do the same.
void CommandFollow(CUnit &unit, CUnit &dest, bool flush)
{
	if (!IsRefused(unit)) {
		COrder *order = OrderSlot(unit, flush, !CanMove(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionFollow;
		if (dest.Destroyed) {
			SetCentreField(*order, dest);
			// With no unit left to follow, the order aims at the exact field; a live goal counts
			// as reached one field away.
			order->Range = 0;
		} else {
			SetGoal(*order, dest);
			order->Range = 1;
		}
	}
	ClearSavedAction(unit);
}

void CommandMove(CUnit &unit, int x, int y, bool flush)
{
	if (!IsRefused(unit)) {
		COrder *order = OrderSlot(unit, flush, !CanMove(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionMove;
		order->X = x;
		order->Y = y;
	}
	ClearSavedAction(unit);
}

// Only a live goal gets the repair range; for a bare field or a destroyed goal Range stays 0.
void CommandRepair(CUnit &unit, int x, int y, CUnit *dest, bool flush)
{
	if (!IsRefused(unit)) {
		COrder *order = OrderSlot(unit, flush, IsBuilding(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionRepair;
		if (dest && dest->Destroyed) {
			SetCentreField(*order, *dest);
		} else if (dest) {
			SetGoal(*order, *dest);
			order->Range = unit.Type->RepairRange;
		} else {
			order->X = x;
			order->Y = y;
		}
	}
	ClearSavedAction(unit);
}

void CommandAutoRepair(CUnit &unit, bool on)
{
	if (IsRefused(unit)) {
		return;
	}
	// Replaces bit 0 and keeps the others: 6 becomes 7 when switched on, and 7 becomes 6 when
	// switched off.
	unit.AutoRepair = uint8_t((unit.AutoRepair & ~1u) | (on ? 1u : 0u));
}

void CommandAttack(CUnit &unit, int x, int y, CUnit *target, bool flush)
{
	if (!IsRefused(unit)) {
		// The test is for attacking, not moving, so an armed unit that cannot move gets the order
		// in its own queue.
		COrder *order = OrderSlot(unit, flush, !unit.Type->CanAttack);
		if (!order) {
			return;
		}
		order->Action = UnitActionAttack;
		if (target && target->Destroyed) {
			SetCentreField(*order, *target);
		} else if (target) {
			SetGoal(*order, *target);
			order->Range = AttackRangeOf(unit);
			order->MinRange = unit.Type->MinAttackRange;
		} else {
			order->X = x;
			order->Y = y;
		}
	}
	ClearSavedAction(unit);
}

void CommandAttackGround(CUnit &unit, int x, int y, bool flush)
{
	if (!IsRefused(unit)) {
		COrder *order = OrderSlot(unit, flush, IsBuilding(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionAttackGround;
		order->X = x;
		order->Y = y;
		// The weapon's range applies although the target is a field; CommandAttack leaves Range at
		// 0 in that case.
		order->Range = AttackRangeOf(unit);
		order->MinRange = unit.Type->MinAttackRange;
	}
	ClearSavedAction(unit);
}

void CommandPatrol(CUnit &unit, int x, int y, bool flush)
{
	if (!IsRefused(unit)) {
		COrder *order = OrderSlot(unit, flush, !CanMove(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionPatrol;
		order->X = x;
		order->Y = y;
		// The start is where the unit stands when the command is given, even if earlier queued
		// orders will take it elsewhere first.
		order->PatrolX = unit.X;
		order->PatrolY = unit.Y;
	}
	ClearSavedAction(unit);
}

void CommandBoard(CUnit &unit, CUnit &dest, bool flush)
{
	if (!IsRefused(unit)) {
		// Checked before a slot is taken, so a vanished transporter neither flushes the queue nor
		// clears the saved order.
		if (dest.Destroyed) {
			return;
		}
		COrder *order = OrderSlot(unit, flush, IsBuilding(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionBoard;
		SetGoal(*order, dest);
		order->Range = 1;
	}
	ClearSavedAction(unit);
}

void CommandUnload(CUnit &unit, int x, int y, CUnit *what, bool flush)
{
	if (!IsRefused(unit)) {
		COrder *order = GetNextOrder(unit, flush);
		if (!order) {
			return;
		}
		order->Action = UnitActionUnload;
		order->X = x;
		order->Y = y;
		// If the passenger is gone, the order remains as an unload without a goal.
		if (what && !what->Destroyed) {
			SetGoal(*order, *what);
		}
	}
	ClearSavedAction(unit);
}

void CommandBuild(CUnit &unit, int x, int y, CUnitType &what, bool flush)
{
	if (!IsRefused(unit)) {
		COrder *order = OrderSlot(unit, flush, IsBuilding(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionBuild;
		order->X = x;
		order->Y = y;
		order->Width = uint8_t(what.TileWidth);
		order->Height = uint8_t(what.TileHeight);
		order->Type = &what;
		// A builder that stays outside works from 1 field up to its repair range. Otherwise it
		// must reach the site itself, except that a land unit may stop one field short of a shore
		// building.
		if (what.BuilderOutside) {
			order->Range = unit.Type->RepairRange;
			order->MinRange = 1;
		} else {
			order->Range = (what.ShoreBuilding && unit.Type->UnitType == UnitTypeLand) ? 1 : 0;
		}
	}
	ClearSavedAction(unit);
}

void CommandDismiss(CUnit &unit)
{
	if (IsDying(unit)) {
		return;
	}
	// A unit under construction is only marked as cancelled; it is not killed here and its saved
	// order stays.
	if (unit.CurrentAction() == UnitActionBuilt) {
		unit.Data.Built.Cancel = 1;
		return;
	}
	LetUnitDie(unit);
	ClearSavedAction(unit);
}

void CommandResource(CUnit &unit, CUnit &dest, bool flush)
{
	if (!IsRefused(unit)) {
		// Buildings pass although they do not harvest, because their order goes to NewOrder.
		if ((!unit.Type->Harvester && !unit.Type->Building) || dest.Destroyed) {
			return;
		}
		COrder *order = OrderSlot(unit, flush, IsBuilding(unit));
		if (!order) {
			return;
		}
		order->Action = UnitActionResource;
		SetGoal(*order, dest);
		order->Range = 1;
	}
	ClearSavedAction(unit);
}

void CommandTrain(CUnit &unit, CUnitType &type)
{
	if (!IsRefused(unit)) {
		if (unit.Player->CheckLimits(type) < 0) {
			return;  // CheckLimits told the player why
		}
		// Appends without flushing, so repeated train commands line up behind the current order.
		COrder *order = GetNextOrder(unit, false);
		if (!order) {
			return;
		}
		order->Action = UnitActionTrain;
		order->Type = &type;
	}
	ClearSavedAction(unit);
}

// A given type must match the order at the slot; if the queue has shifted and another type stands
// there, nothing is removed.
void CommandCancelTrain(CUnit &unit, int slot, const CUnitType *type)
{
	ClearSavedAction(unit);
	if (slot == -1) {
		if (unit.CurrentAction() == UnitActionTrain) {
			unit.Player->RemoveFromUnitsConsumingResources(&unit);
			// RemoveOrder turns the last order into a still order, which ends the loop.
			while (unit.CurrentAction() == UnitActionTrain) {
				RemoveOrder(unit, 0);
			}
		}
		unit.Data.Train.Ticks = 0;
	} else if (slot >= 0 && slot < unit.OrderCount && slot < int(unit.Orders.size())
			   && unit.Orders[slot]->Action == UnitActionTrain
			   && (!type || unit.Orders[slot]->Type == type)) {
		// Progress and resource use belong to the order being trained now, so cancelling a later
		// slot leaves both alone.
		if (slot == 0) {
			unit.Data.Train.Ticks = 0;
			unit.Player->RemoveFromUnitsConsumingResources(&unit);
		}
		RemoveOrder(unit, slot);
	}
	// Refreshes the local display only, so peers may differ here without harm to the game state.
	if (unit.Player == ThisPlayer && unit.Selected) {
		SelectedUnitChanged();
	}
}

void CommandSpellCast(CUnit &unit, int x, int y, CUnit *dest, SpellType *spell, bool flush)
{
	if (!spell) {
		return;
	}
	if (!IsRefused(unit)) {
		COrder *order = GetNextOrder(unit, flush);
		if (!order) {
			return;
		}
		order->Action = UnitActionSpellCast;
		order->Spell = spell;
		// The spell's range applies to unit and field targets alike.
		order->Range = spell->Range;
		if (dest && dest->Destroyed) {
			// Aim at the field where the goal stood, kept on the map.
			SetCentreField(*order, *dest);
			order->X = ClampToMap(order->X, Map.Info.MapWidth);
			order->Y = ClampToMap(order->Y, Map.Info.MapHeight);
		} else if (dest) {
			SetGoal(*order, *dest);
		} else {
			order->X = x;
			order->Y = y;
		}
	}
	ClearSavedAction(unit);
}

void CommandAutoSpellCast(CUnit &unit, int spellid, bool on)
{
	// A null AutoCastSpell means that the unit has no autocast table to write to.
	if (IsRefused(unit) || !unit.AutoCastSpell) {
		return;
	}
	if (spellid < 0 || spellid >= int(SpellTypeTable.size())) {
		return;
	}
	unit.AutoCastSpell[spellid] = on ? 1 : 0;
}

// Changes only the player's own masks, not the opponent's. For opponent 3 the bit is 8; the crazy
// state sets it in both masks, neutral in neither.
void CommandDiplomacy(int player, int state, int opponent)
{
	if (!ValidPlayerIndex(player) || !ValidPlayerIndex(opponent)) {
		return;
	}
	CPlayer &p = Players[player];
	const unsigned bit = 1u << opponent;
	switch (state) {
		case DiplomacyAllied:
			p.Enemy &= ~bit;
			p.Allied |= bit;
			break;
		case DiplomacyNeutral:
			p.Enemy &= ~bit;
			p.Allied &= ~bit;
			break;
		case DiplomacyEnemy:
			p.Enemy |= bit;
			p.Allied &= ~bit;
			break;
		case DiplomacyCrazy:
			p.Enemy |= bit;
			p.Allied |= bit;
			break;
		default:
			break;
	}
}

void CommandSharedVision(int player, bool on, int opponent)
{
	if (!ValidPlayerIndex(player) || !ValidPlayerIndex(opponent)) {
		return;
	}
	CPlayer &p = Players[player];
	CPlayer &o = Players[opponent];

	// Destroyed records that are still referenced stay in Units; they see nothing.
	for (int i = 0; i < NumUnits; ++i) {
		if (!Units[i]->Destroyed) {
			MapUnmarkUnitSight(*Units[i]);
		}
	}

	// Read between the two sight passes: sight is withdrawn under the old mask and marked again
	// under the new one. Changing the mask before the first pass would make the two disagree.
	const bool before = p.IsBothSharedVision(o);
	if (on) {
		p.SharedVision |= 1u << opponent;
	} else {
		p.SharedVision &= ~(1u << opponent);
	}

	// Ending two-way sharing: each keeps the map knowledge gained while sharing.
	if (before && !p.IsBothSharedVision(o) && Map.Fields) {
		// A field known to just one of the two gets the value 1 for the other; fields known to
		// both or to neither stay unchanged.
		const int fields = Map.Info.MapWidth * Map.Info.MapHeight;
		for (int i = 0; i < fields; ++i) {
			uint16_t *visible = Map.Fields[i].Visible;
			if (visible[player] && !visible[opponent]) {
				visible[opponent] = 1;
			} else if (visible[opponent] && !visible[player]) {
				visible[player] = 1;
			}
		}
	}

	for (int i = 0; i < NumUnits; ++i) {
		if (!Units[i]->Destroyed) {
			MapMarkUnitSight(*Units[i]);
		}
	}
}

void CommandQuit(int player)
{
	if (!ValidPlayerIndex(player)) {
		return;
	}
	CPlayer &p = Players[player];
	p.Type = PlayerNeutral;

	// Teammates are skipped and keep their relations; with everyone else, alliance, enmity and
	// shared vision end in both directions.
	for (int i = 0; i < NumPlayers && i < PlayerMax; ++i) {
		if (i == player || Players[i].Team == p.Team) {
			continue;
		}
		CPlayer &other = Players[i];
		p.Enemy &= ~(1u << i);
		p.Allied &= ~(1u << i);
		other.Enemy &= ~(1u << player);
		other.Allied &= ~(1u << player);
		CommandSharedVision(player, false, i);
		CommandSharedVision(i, false, player);
		ChangeTeamSelectedUnits(p, nullptr, 0, 0);
	}

	// A player who still owns units has left; one without units counts as killed.
	const std::string text = p.TotalNumUnits ? _("Player \"%s\" has left the game")
											 : _("Player \"%s\" has been killed");
	// The finished text is passed as an argument, so a percent sign in a player's name is not read
	// as a format.
	SetMessage("%s", WithName(text, p.Name).c_str());
}
