#include "orders/action_still.h"

#include "game/missile.h"
#include "game/player.h"
#include "game/spells.h"
#include "orders/action_attack.h"
#include "orders/animate.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Cycles an idle unit waits between two looks for an enemy.
constexpr int IdleLookWait = 15;

// Whether the type's weapon is a missile fired from afar (not a melee weapon).
bool FiresMissiles(const CUnitType &type)
{
	return type.Missile.Missile && type.Missile.Missile->Class != MissileClassNone;
}

// A unit inside another acts only when it can shoot out of its transporter.
bool ActsInside(const CUnit &unit)
{
	const CUnit *container = unit.Container;
	return container && container->Type && container->Type->CanTransport
		&& container->Type->AttackFromTransporter && FiresMissiles(*unit.Type);
}

bool CastsOnItsOwn(CUnit &unit)
{
	if (!unit.AutoCastSpell) {
		return false;
	}
	for (const SpellType *spell : SpellTypeTable) {
		if (unit.AutoCastSpell[spell->Slot] && AutoCastSpell(unit, spell)) {
			return true;
		}
	}
	return false;
}

// Aims at a target in attack range without moving; the attack animation fires from the
// next cycle on.
void TakeTargetInRange(CUnit &unit, CUnit &target)
{
	COrder &order = *unit.Orders[0];
	if (order.Goal && order.Goal->CurrentAction() == UnitActionDie) {
		ReleaseOrder(order);
	}
	if (unit.SubAction == 0 || &target != order.Goal) {
		ReleaseOrder(order);
		order.Goal = AddUnitReference(target);
		unit.State = 0;
		unit.SubAction = 1;
		UnitHeadingFromDeltaXY(unit, target.X + (target.Type->TileWidth - 1) / 2 - unit.X,
		                       target.Y + (target.Type->TileHeight - 1) / 2 - unit.Y);
	}
}

// Looks for an enemy to react to; true when the unit took one in range and keeps its
// aim.
bool LookForEnemy(CUnit &unit, bool ground)
{
	const CUnitType &type = *unit.Type;
	if (!type.CanAttack || type.Coward) {
		unit.Wait = IdleLookWait;
		return false;
	}
	if (!CanMove(unit) || unit.Removed || ground) {
		if (CUnit *target = AttackTargetInAttackRange(unit)) {
			TakeTargetInRange(unit, *target);
			return true;
		}
		unit.Wait = IdleLookWait;
		return false;
	}
	if (CUnit *target = AttackTargetInReactRange(unit)) {
		const int x = unit.X;
		const int y = unit.Y;
		CommandAttack(unit, target->X, target->Y, nullptr, true);
		// After the fight the unit walks back to where it stood.
		unit.SavedOrder.Reset(UnitActionAttack);
		unit.SavedOrder.X = x;
		unit.SavedOrder.Y = y;
	} else {
		unit.Wait = IdleLookWait;
	}
	return false;
}

} // namespace

void ActionStillGeneric(CUnit &unit, bool ground)
{
	if (unit.Removed && !ActsInside(unit)) {
		return;
	}
	const CUnitAnimationSet *anims = unit.Type->Animations;
	if (unit.SubAction == 0) {
		UnitShowAnimation(unit, anims ? anims->Still : nullptr);
	} else {
		PlayAttackScript(unit);
	}
	if (unit.Anim.Unbreakable) {
		return;
	}
	if (CastsOnItsOwn(unit) || TryAutoRepair(unit)) {
		return;
	}
	if (unit.Wait) {
		--unit.Wait;
	} else if (!LookForEnemy(unit, ground) && unit.SubAction) {
		// The target in range is gone: stand idle again.
		ReleaseOrder(*unit.Orders[0]);
		unit.State = 0;
		unit.SubAction = 0;
	}
	if (unit.Type->UnitType == UnitTypeFly || unit.Type->UnitType == UnitTypeNaval) {
		unit.IY = 0;
	}
}

void HandleActionStill(CUnit &unit)
{
	ActionStillGeneric(unit, false);
}

void HandleActionStandGround(CUnit &unit)
{
	ActionStillGeneric(unit, true);
}

bool TryAutoRepair(CUnit &unit)
{
	if (!(unit.AutoRepair & 1) || unit.Removed) {
		return false;
	}
	const std::vector<CUnitVariable> &defaults = unit.Type->Variable;
	const int range = int(defaults.size()) > VarAutoRepairRange ? defaults[VarAutoRepairRange].Value : 0;
	if (!range) {
		return false;
	}
	CUnit *target = FindRepairTarget(unit, range);
	if (!target) {
		return false;
	}
	// The copy holds a reference of its own to its goal.
	COrder saved = *unit.Orders[0];
	if (saved.Goal) {
		AddUnitReference(*saved.Goal);
	}
	CommandRepair(unit, -1, -1, target, true);
	unit.SavedOrder = saved;
	return true;
}

CUnit *FindRepairTarget(const CUnit &unit, int range)
{
	static CUnit *table[UnitMax];
	const CUnitType &type = *unit.Type;
	const int n = UnitCache.Select(unit.X - range, unit.Y - range, unit.X + type.TileWidth + range,
	                               unit.Y + type.TileHeight + range, table, UnitMax);
	for (int i = 0; i < n; ++i) {
		CUnit &candidate = *table[i];
		// A damaged worker must not take itself for a building to repair.
		if (&candidate == &unit || !unit.IsTeamed(candidate) || !candidate.Type->RepairHP) {
			continue;
		}
		const CUnitVariable &hp = candidate.Variable[VarHitPoints];
		if (hp.Value < hp.Max && IsUnitVisibleAsGoal(candidate, *unit.Player)) {
			return &candidate;
		}
	}
	return nullptr;
}
