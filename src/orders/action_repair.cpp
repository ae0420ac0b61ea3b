/*
 * Repairs a damaged unit or raises a building whose builder stays outside. SubAction picks the
 * phase each cycle: walking, with failed path tries counted in it, or working next to the goal.
 * Starting work registers the unit as a consumer, and the rate its owner then grants is turned
 * into hit points or construction progress. Leaving the working phase here ends that consumption
 * first, then resumes a saved order, stands still or walks again.
 */
#include "orders/action_repair.h"

#include <algorithm>
#include <cstdint>

#include "game/player.h"
#include "orders/action_build.h"
#include "orders/action_move.h"
#include "orders/animate.h"
#include "orders/order.h"
#include "tarvenoth/script.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

constexpr int WalkTries = 10;
constexpr int RetryWait = 10;
// Shares SubAction with the count of walking tries, which climbs to WalkTries + 1, so it has to
// stay above that.
constexpr uint8_t Repairing = 20;

int StatsHitPoints(const CUnit &unit)
{
	if (unit.Stats && int(unit.Stats->Variables.size()) > VarHitPoints) {
		return unit.Stats->Variables[VarHitPoints].Max;
	}
	return unit.Variable[VarHitPoints].Max;
}

bool InRange(const CUnit &unit, const CUnit &goal)
{
	return MapDistanceBetweenUnits(unit, goal) <= unit.Type->RepairRange;
}

bool Visible(const CUnit &unit, const CUnit &goal)
{
	return IsUnitVisibleAsGoal(goal, *unit.Player);
}

// The goal is whole again (a construction is whole once it is finished).
bool Repaired(const CUnit &goal)
{
	const CUnitVariable &hp = goal.Variable[VarHitPoints];
	return goal.CurrentAction() != UnitActionBuilt && hp.Value >= hp.Max;
}

// The repair ends: back to the order an automatic repair interrupted, or still.
void Finish(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	ReleaseOrder(order);
	unit.State = 0;
	if (unit.SavedOrder.Action == UnitActionStill) {
		unit.ClearAction();
		return;
	}
	order = unit.SavedOrder;  // the goal reference goes with it
	// Emptied so that a later repair does not resume the same order again.
	unit.SavedOrder.Reset(UnitActionStill);
	unit.SubAction = 0;
	ResetPath(unit);
}

// The goal, when it is not the one the order was given: its field instead.
void LoseSightOfGoal(COrder &order)
{
	order.X = order.Goal->X;
	order.Y = order.Goal->Y;
	ReleaseOrder(order);
}

// One cycle of work on the goal.
void RepairStep(CUnit &unit, CUnit &goal)
{
	CUnitVariable &hp = goal.Variable[VarHitPoints];
	const int rate = GrantedRate(unit);
	const int cost = ProductionCost(*goal.Type);
	const int statsMax = StatsHitPoints(goal);
	if (goal.CurrentAction() == UnitActionBuilt) {
		// Raising a building whose builder stays outside.
		auto &built = goal.Data.Built;
		const int64_t progress = std::min<int64_t>(int64_t(built.Progress) + int64_t(rate) * SpeedBuild, cost);
		if (cost > 0) {
			// Subtracting two rounded totals loses no fractions: with cost 300 and 100 hit points,
			// steps of 10 add 3, 3 and 4, exactly 10 for 30 paid.
			hp.Value += int(progress * statsMax / cost - int64_t(built.Progress) * statsMax / cost);
		} else {
			hp.Value = statsMax;
		}
		hp.Value = std::min(hp.Value, statsMax);
		built.Progress = int(progress);
		return;
	}
	if (hp.Max <= 0) {
		return;
	}
	if (cost == 0) {
		// Nothing to pay for: whole at once.
		hp.Value = hp.Max;
		return;
	}
	// The resources one hit point takes, at least 1 for a goal cheaper than its hit points.
	const int perPoint = std::max(cost / hp.Max, 1);
	int &progress = unit.Data.Repair.Progress;
	progress += rate;
	// A point is gained once more than its price has gathered: at 30 per point and rate 20, the
	// second cycle holds 40, gives 1 point and keeps 10. The lower bound matters at a price of 1,
	// where no progress would give -1.
	const int gained = std::max((progress - 1) / perPoint, 0);
	progress -= gained * perPoint;
	hp.Value = std::min(hp.Value + gained, hp.Max);
}

void Walk(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	if (unit.SubAction == 0) {
		unit.SubAction = 1;
		ResetPath(unit);
	}
	if (unit.Wait) {
		--unit.Wait;
		return;
	}
	const int r = DoActionMove(unit);
	if (r == MoveUnreachable) {
		// The count starts at 1, so the tenth unreachable result ends the order; blocked steps do
		// not count.
		if (++unit.SubAction <= WalkTries) {
			unit.Wait = RetryWait;
			return;
		}
		ReleaseOrder(order);
		unit.ClearAction();
		return;
	}
	if (unit.Anim.Unbreakable) {
		return;
	}
	CUnit *goal = order.Goal;
	if (!goal) {
		if (unit.Player->AiEnabled) {
			Finish(unit);
		}
		return;
	}
	if (!Visible(unit, *goal)) {
		LoseSightOfGoal(order);
		unit.SubAction = 0;
		return;
	}
	if (!InRange(unit, *goal)) {
		return;
	}
	if (Repaired(*goal)) {
		Finish(unit);
		return;
	}
	unit.State = 0;
	unit.SubAction = Repairing;
	unit.Data.Repair.Progress = 0;
	// Faces the goal's middle field: 1 field in for a width of 3 or 4, 0 for 1 or 2.
	UnitHeadingFromDeltaXY(unit, goal->X + (goal->Type->TileWidth - 1) / 2 - unit.X,
	                       goal->Y + (goal->Type->TileHeight - 1) / 2 - unit.Y);
	StartConsuming(unit, *unit.Type, goal->Type->Costs);
}

} // namespace

void HandleActionRepair(CUnit &unit)
{
	if (unit.SubAction != Repairing) {
		Walk(unit);
		return;
	}

	COrder &order = *unit.Orders[0];
	CUnit *goal = order.Goal;
	// Work goes on during unbreakable animation; only the phase changes below wait for it.
	if (!unit.Wait && goal && Visible(unit, *goal) && InRange(unit, *goal)) {
		RepairStep(unit, *goal);
	}
	const CUnitAnimationSet *anims = unit.Type->Animations;
	if (anims && anims->Repair) {
		UnitShowAnimation(unit, anims->Repair);
	}
	if (unit.Anim.Unbreakable) {
		return;
	}
	if (unit.Wait) {
		--unit.Wait;
	}

	if (!goal || !Visible(unit, *goal)) {
		if (goal) {
			LoseSightOfGoal(order);
			ResetPath(unit);
		}
		StopConsuming(unit);
		Finish(unit);
		return;
	}
	if (Repaired(*goal)) {
		StopConsuming(unit);
		Finish(unit);
		return;
	}
	// The goal is kept and walked to again; progress towards the next hit point restarts at 0 on
	// arrival.
	if (!InRange(unit, *goal)) {
		StopConsuming(unit);
		unit.State = 0;
		unit.SubAction = 0;
	}
}
