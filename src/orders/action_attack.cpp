#include "orders/action_attack.h"

#include "game/missile.h"
#include "map/map.h"
#include "orders/action_move.h"
#include "orders/animate.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "ui/ui_hooks.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Bit of SubAction: the goal was chosen by the unit itself and may be replaced.
constexpr uint8_t SelfChosen = 2;
constexpr uint8_t Walking = 4;
constexpr uint8_t Attacking = 5;
// Cycles between two tries at a field that cannot be reached.
constexpr int UnreachableWait = 5;

int AttackRange(const CUnit &unit)
{
	if (unit.Stats && int(unit.Stats->Variables.size()) > VarAttackRange) {
		return unit.Stats->Variables[VarAttackRange].Max;
	}
	return 0;
}

bool NothingSaved(const CUnit &unit)
{
	return unit.SavedOrder.Action == UnitActionStill;
}

void TurnToGoal(CUnit &unit, const CUnit &goal)
{
	UnitHeadingFromDeltaXY(unit, goal.X + (goal.Type->TileWidth - 1) / 2 - unit.X,
	                       goal.Y + (goal.Type->TileHeight - 1) / 2 - unit.Y);
}

// Keeps the current order to come back to after an automatic fight, unless something is
// saved already. A goal is kept as its centre field: its reference stays with the order.
void SaveOrder(CUnit &unit)
{
	if (!NothingSaved(unit)) {
		return;
	}
	const COrder &order = *unit.Orders[0];
	unit.SavedOrder = order;
	if (const CUnit *goal = order.Goal) {
		unit.SavedOrder.X = goal->X + goal->Type->TileWidth / 2;
		unit.SavedOrder.Y = goal->Y + goal->Type->TileHeight / 2;
		unit.SavedOrder.Range = 0;
		unit.SavedOrder.MinRange = 0;
		unit.SavedOrder.Goal = nullptr;
	}
}

// The saved order becomes the current one (with its goal reference); a still order when
// nothing was saved, which ends the attack.
void RestoreSavedOrder(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	ReleaseOrder(order);
	order = unit.SavedOrder;
	unit.SavedOrder.Reset(UnitActionStill);
	unit.State = 0;
	unit.SubAction = 0;
	ResetPath(unit);
	if (unit.Selected) {
		SelectedUnitChanged();
	}
}

// Makes the target the order's goal, taking the reference over from the old goal.
void SetGoal(COrder &order, CUnit &target)
{
	ReleaseOrder(order);
	order.Goal = AddUnitReference(target);
	order.X = -1;
	order.Y = -1;
}

// An enemy in reaction range that is worth more than the current goal, or null.
CUnit *BetterTarget(const CUnit &unit, const CUnit &goal)
{
	CUnit *t = AttackTargetInReactRange(unit);
	return t && t->Type->Priority > goal.Type->Priority ? t : nullptr;
}

// Distance from the unit to the order's field.
int DistanceToField(const CUnit &unit, const COrder &order)
{
	return MapDistanceToUnit(order.X, order.Y, unit);
}

void WalkStep(CUnit &unit)
{
	if (!CanMove(unit)) {
		RestoreSavedOrder(unit);
		return;
	}
	const int r = DoActionMove(unit);
	if (unit.Anim.Unbreakable) {
		return;
	}
	COrder &order = *unit.Orders[0];
	const int range = AttackRange(unit);
	// On the way: keep an eye open for better targets.
	if (r > 0 || (r == MoveBlocked && (order.Goal || DistanceToField(unit, order) >= range))) {
		AttackRetarget(unit);
		return;
	}
	if (r == MoveArrived && order.Goal && MapDistanceBetweenUnits(unit, *order.Goal) <= range) {
		unit.State = 0;
		TurnToGoal(unit, *order.Goal);
		++unit.SubAction;
		return;
	}
	if (r == MoveUnreachable && !order.Goal) {
		unit.State = 0;
		// An unreachable field: try a field farther off, a little later.
		if (order.Range < Map.Info.MapWidth || order.Range < Map.Info.MapHeight) {
			++order.Range;
			unit.Wait = UnreachableWait;
			return;
		}
	}
	if (order.Action == UnitActionAttackGround && !order.Goal && (r == MoveArrived || r == MoveBlocked) &&
	    DistanceToField(unit, order) <= range) {
		unit.State = 0;
		UnitHeadingFromDeltaXY(unit, order.X - unit.X, order.Y - unit.Y);
		unit.SubAction = Attacking | (unit.SubAction & SelfChosen);
		return;
	}
	// Arrived at an attack-move's field, unreachable, or the goal out of range on arrival.
	unit.SubAction = 0;
	unit.State = 0;
	RestoreSavedOrder(unit);
}

} // namespace

void PlayAttackScript(CUnit &unit)
{
	const CUnitAnimationSet *anims = unit.Type->Animations;
	if (anims && anims->Attack) {
		UnitShowAnimation(unit, anims->Attack);
	} else {
		FireMissile(unit);
	}
}

bool AttackGoalGone(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	CUnit *goal = order.Goal;
	if (!goal || IsUnitVisibleAsGoal(*goal, *unit.Player)) {
		return false;
	}
	// Attack the field where the goal was last seen.
	order.X = goal->X;
	order.Y = goal->Y;
	order.Range = 0;
	order.MinRange = 0;
	ReleaseOrder(order);
	if (NothingSaved(unit)) {
		return false;
	}
	order.Action = UnitActionStill;
	unit.SubAction = 0;
	RestoreSavedOrder(unit);
	return true;
}

bool AttackRetarget(CUnit &unit)
{
	if (AttackGoalGone(unit)) {
		return true;
	}
	COrder &order = *unit.Orders[0];
	if (order.Goal) {
		if (unit.SubAction & SelfChosen) {
			if (CUnit *t = BetterTarget(unit, *order.Goal)) {
				SaveOrder(unit);
				SetGoal(order, *t);
				ResetPath(unit);
			}
		}
		return false;
	}
	if (order.Action == UnitActionAttackGround) {
		return false;
	}
	if (CUnit *t = AttackTargetInReactRange(unit)) {
		// An attack-move keeps its field in the saved order.
		SaveOrder(unit);
		SetGoal(order, *t);
		order.MinRange = unit.Type->MinAttackRange;
		order.Range = AttackRange(unit);
		unit.SubAction |= SelfChosen;
		ResetPath(unit);
	}
	return false;
}

void AttackInRangeStep(CUnit &unit)
{
	PlayAttackScript(unit);
	if (unit.Anim.Unbreakable) {
		return;
	}
	COrder &order = *unit.Orders[0];
	if (order.Action == UnitActionAttackGround && !order.Goal) {
		return;  // fires on at its field
	}
	if (AttackGoalGone(unit)) {
		return;
	}
	bool chosenNow = false;
	if (!order.Goal) {
		// The goal was lost, or an attack-move reached its field: the next enemy in reach.
		unit.State = 0;
		CUnit *t = AttackTargetInReactRange(unit);
		if (!t) {
			if (NothingSaved(unit)) {
				unit.SubAction = Walking;
			} else {
				RestoreSavedOrder(unit);
			}
			return;
		}
		SaveOrder(unit);
		SetGoal(order, *t);
		order.MinRange = unit.Type->MinAttackRange;
		order.Range = AttackRange(unit);
		ResetPath(unit);
		unit.SubAction |= SelfChosen;
		chosenNow = true;
	}
	// A goal chosen a moment ago is the best in reach: no second look for a better one.
	if ((unit.SubAction & SelfChosen) && !chosenNow) {
		if (CUnit *t = BetterTarget(unit, *order.Goal)) {
			SaveOrder(unit);
			SetGoal(order, *t);
			order.MinRange = unit.Type->MinAttackRange;
			unit.SubAction = Walking;  // commanded from now on: not replaced again
			ResetPath(unit);
		}
	}
	const CUnit &goal = *order.Goal;
	const int distance = MapDistanceBetweenUnits(unit, goal);
	if (distance > AttackRange(unit)) {
		// Walk back into range.
		SaveOrder(unit);
		ResetPath(unit);
		unit.Frame = 0;
		unit.State = 0;
		unit.SubAction = Walking | (unit.SubAction & SelfChosen);
	} else if (distance < unit.Type->MinAttackRange) {
		unit.SubAction = Walking;  // walk away from it
	}
	TurnToGoal(unit, goal);
}

void HandleActionAttack(CUnit &unit)
{
	if (unit.Wait) {
		--unit.Wait;
		return;
	}
	switch (unit.SubAction) {
		case 0: {
			if (AttackRetarget(unit)) {
				return;
			}
			const COrder &order = *unit.Orders[0];
			const uint8_t chosen = unit.SubAction & SelfChosen;
			if (order.Goal) {
				const int distance = MapDistanceBetweenUnits(unit, *order.Goal);
				if (distance > unit.Type->MinAttackRange && distance <= AttackRange(unit)) {
					TurnToGoal(unit, *order.Goal);
					unit.SubAction = Attacking | chosen;
					AttackInRangeStep(unit);
					return;
				}
			}
			unit.SubAction = Walking | chosen;
			ResetPath(unit);
			WalkStep(unit);
			return;
		}
		case Walking:
		case Walking | SelfChosen:
			WalkStep(unit);
			return;
		case Attacking:
		case Attacking | SelfChosen:
			AttackInRangeStep(unit);
			return;
		default:
			return;
	}
}
