#include "orders/actions.h"

#include "game/game.h"
#include "game/player.h"
#include "game/selection.h"
#include "orders/action_attack.h"
#include "orders/action_build.h"
#include "orders/action_move.h"
#include "orders/action_repair.h"
#include "orders/action_resource.h"
#include "orders/action_spellcast.h"
#include "orders/action_still.h"
#include "orders/action_train.h"
#include "orders/action_transport.h"
#include "orders/animate.h"
#include "ui/ui_hooks.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Cycles between the once-per-second passes.
constexpr uint32_t CyclesPerSecond = 30;

// Drops destroyed units from the snapshot: the last entry moves into the hole and the
// same position is examined again. Returns the new count.
int DropDestroyed(CUnit **table, int count, int &pos)
{
	while (pos < count && table[pos]->Destroyed) {
		table[pos] = table[--count];
	}
	return count;
}

int BlinkPass(CUnit **table, int count)
{
	for (int i = 0; i < count; ++i) {
		count = DropDestroyed(table, count, i);
		if (i >= count) {
			break;
		}
		CUnit &unit = *table[i];
		if (unit.Blink) {
			--unit.Blink;
		}
	}
	return count;
}

int TimeToLiveAndRegenerationPass(CUnit **table, int count)
{
	const int variables = UnitTypeVariables.Count;
	for (int i = 0; i < count; ++i) {
		count = DropDestroyed(table, count, i);
		if (i >= count) {
			break;
		}
		CUnit &unit = *table[i];
		if (unit.TTL) {
			// TTL < GameCycle - hit points, compared without wrapping: early in a game the
			// hit points exceed the cycle, and an unsigned difference would let every
			// unit with a time to live decay at once.
			CUnitVariable &hp = unit.Variable[VarHitPoints];
			if (int64_t(unit.TTL) < int64_t(GameCycle) - int64_t(hp.Value)) {
				hp.Value -= 30;
				if (hp.Value <= 0) {
					LetUnitDie(unit);
				}
			}
		}
		if (unit.Destroyed || !unit.Variable) {
			continue;  // released by its death: nothing left to regenerate
		}
		for (int v = 0; v < variables; ++v) {
			CUnitVariable &var = unit.Variable[v];
			if (!var.Enable || !var.Increase) {
				continue;
			}
			var.Value += var.Increase;
			if (var.Value > var.Max) {
				var.Value = var.Max;
			} else if (var.Value <= 0) {
				var.Value = 0;
			}
		}
	}
	return count;
}

int BurningPass(CUnit **table, int count)
{
	for (int i = 0; i < count; ++i) {
		count = DropDestroyed(table, count, i);
		if (i >= count) {
			break;
		}
		CUnit &unit = *table[i];
		CUnitVariable &hp = unit.Variable[VarHitPoints];
		const uint8_t action = unit.CurrentAction();
		if (!unit.Removed && hp.Max && action != UnitActionBuilt && action != UnitActionDie
			&& unit.Type->BurnDamageRate
			&& int64_t(hp.Value) * 100 / hp.Max <= unit.Type->BurnPercent) {
			HitUnit(nullptr, unit, unit.Type->BurnDamageRate);
			// The hit may have killed and released the unit; its variables are gone then.
			if (!unit.Destroyed && unit.Variable) {
				unit.Variable[VarHitPoints].Increase = 0;
			}
		} else if (unit.Stats && int(unit.Stats->Variables.size()) > VarHitPoints) {
			hp.Increase = unit.Stats->Variables[VarHitPoints].Increase;
		}
	}
	return count;
}

// Moves the queue on by one order when the current one is finished or flushed. Returns
// false when the unit must not act this cycle (a removed unit with orders waiting).
bool AdvanceQueue(CUnit &unit)
{
	if (unit.Anim.Unbreakable || unit.OrderCount <= 1
		|| (unit.Orders[0]->Action != UnitActionStill && !unit.OrderFlush)) {
		return true;
	}
	if (unit.Removed) {
		return false;
	}
	COrder *current = unit.Orders[0];
	ReleaseOrder(*current);
	ReleaseUnitResourceClaims(unit);
	--unit.OrderCount;
	unit.OrderFlush = 0;
	delete current;
	unit.Orders.erase(unit.Orders.begin());
	unit.State = 0;
	unit.SubAction = 0;
	unit.Wait = 0;
	if (NumSelected == 1 && Selected[0] == &unit) {
		SelectedUnitChanged();
	}
	return true;
}

} // namespace

uint32_t SyncHashStep(uint32_t hash, const CUnit &unit)
{
	const uint32_t action = unit.Orders.empty() ? 0u : uint32_t(unit.Orders[0]->Action);
	return ((hash << 5) | (hash >> 27)) ^ (uint32_t(unit.Refs) << 3)
		^ (uint32_t(unit.State) << 12) ^ (uint32_t(unit.SubAction) << 6) ^ (action << 18);
}

void UnitActions()
{
	CUnit *table[UnitMax];
	int count = NumUnits < UnitMax ? NumUnits : UnitMax;
	for (int i = 0; i < count; ++i) {
		table[i] = Units[i];
	}

	if (GameCycle % CyclesPerSecond == 0) {
		count = BlinkPass(table, count);
		count = TimeToLiveAndRegenerationPass(table, count);
		count = BurningPass(table, count);
	}

	uint32_t hash = uint32_t(SyncHash);
	for (int i = 0; i < count; ++i) {
		count = DropDestroyed(table, count, i);
		if (i >= count) {
			break;
		}
		CUnit &unit = *table[i];
		if (AdvanceQueue(unit)) {
			const uint8_t action = unit.Orders[0]->Action;
			// A code beyond the table (a damaged save game) ends the order.
			(action < UnitActionCount ? HandleActionTable[action] : HandleActionInvalid)(unit);
		}
		hash = SyncHashStep(hash, unit);
	}
	SyncHash = int(hash);
}

void HandleActionNone(CUnit &)
{
}

void HandleActionInvalid(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	ReleaseOrder(order);
	unit.ClearAction();
}

void HandleActionDie(CUnit &unit)
{
	if (unit.Removed) {
		// Not shown dying (taken off the map, or used up by a spell): it just goes.
		ReleaseUnit(unit);
		return;
	}
	const CUnitAnimationSet *anims = unit.Type->Animations;
	if (anims && anims->Death) {
		UnitShowAnimation(unit, anims->Death);
		if (unit.Anim.Unbreakable) {
			return;
		}
	} else {
		unit.Anim.Unbreakable = 0;
	}

	CUnitType *corpse = unit.Type->CorpseType;
	if (!corpse) {
		RemoveUnit(unit, nullptr);
		ReleaseUnit(unit);
		return;
	}

	// The unit turns into its corpse and stays in the die order, so that the corpse's
	// own death script and corpse type follow in turn. Its footprint may change with the
	// type: its cache entries follow (a dying unit has no occupancy flags on the map).
	MapUnmarkUnitSight(unit);
	UnitCache.Remove(&unit);
	unit.Type = corpse;
	UnitCache.Insert(&unit);
	const std::vector<CUnitVariable> &stats = corpse->Stats[unit.Player->Index].Variables;
	unit.CurrentSightRange = int(stats.size()) > VarSightRange ? stats[VarSightRange].Max : 0;
	MapMarkUnitSight(unit);
	unit.SubAction = 0;
	unit.Frame = 0;
	UpdateUnitHeadingFrame(unit);
	if (corpse->Animations && corpse->Animations->Death) {
		UnitShowAnimation(unit, corpse->Animations->Death);
	}
}

HandleActionFunc *const HandleActionTable[UnitActionCount] = {
	HandleActionNone,        // UnitActionNone
	HandleActionStill,       // UnitActionStill
	HandleActionStandGround, // UnitActionStandGround
	HandleActionFollow,      // UnitActionFollow
	HandleActionMove,        // UnitActionMove
	HandleActionAttack,      // UnitActionAttack
	HandleActionAttack,      // UnitActionAttackGround
	HandleActionDie,         // UnitActionDie
	HandleActionSpellCast,   // UnitActionSpellCast
	HandleActionTrain,       // UnitActionTrain
	HandleActionBuilt,       // UnitActionBuilt
	HandleActionBoard,       // UnitActionBoard
	HandleActionUnload,      // UnitActionUnload
	HandleActionPatrol,      // UnitActionPatrol
	HandleActionBuild,       // UnitActionBuild
	HandleActionRepair,      // UnitActionRepair
	HandleActionResource,    // UnitActionResource
};
