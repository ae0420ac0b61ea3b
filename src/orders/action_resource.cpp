/*
 * Runs the harvest order as a state machine kept in SubAction: check the goal, walk, turn to the
 * source, then draw from it cycle by cycle. The owner's ProductionRate holds the sum of shares,
 * and each harvester remembers its own in Data.Harvest.CurrentProduction, so a share must be taken
 * out before it changes or the harvester leaves. When the source fails, the share is withdrawn
 * first, then the order is redirected or ended, and last the emptied source dies.
 */
#include "orders/action_resource.h"

#include <algorithm>
#include <cstdint>

#include "game/player.h"
#include "orders/action_move.h"
#include "orders/animate.h"
#include "orders/order.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_damage.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Walking also counts failed paths: SubAction climbs from 5 by one per failure, and the 26th
// brings it to 31, where the order ends.
constexpr uint8_t Walking = 5;
constexpr uint8_t GiveUpTry = 31;
constexpr uint8_t Arrived = 55;
constexpr uint8_t Harvesting = 60;
constexpr int RetryWait = 10;
// Fields around the harvester searched for another resource.
constexpr int SearchRange = 10;

const int *Yields(const CUnit &harvester, const CUnit &source)
{
	if (source.Player == harvester.Player || harvester.IsAllied(source)) {
		return HarvestYieldFriendly;
	}
	if (harvester.IsEnemy(source)) {
		return HarvestYieldEnemy;
	}
	return HarvestYieldNeutral;
}

// Takes the harvester's share out of its owner's production rates.
void StopProducing(CUnit &unit)
{
	auto &current = unit.Data.Harvest.CurrentProduction;
	for (int r = 0; r < MaxCosts; ++r) {
		unit.Player->ProductionRate[r] -= current[r];
		current[r] = 0;
	}
}

// A resource unit of a player wears down as it is drained: what it holds follows its
// health, and its health what it holds.
bool FollowsHealth(const CUnit &source, const int *yields)
{
	return yields != HarvestYieldNeutral && source.Type->Costs[MagmaCost] != 0;
}

// Catches up with hit points changed by something other than harvesting. With Max 100, a magma
// cost of 200 and 100 magma held, byHeld is 50; if health has dropped to 40, the held magma
// becomes 80. FollowsHealth must be true first, as the magma cost is a divisor.
void HeldFollowsHealth(CUnit &source)
{
	const CUnitVariable &hp = source.Variable[VarHitPoints];
	if (hp.Max <= 0) {
		return;
	}
	const int64_t magmaCost = source.Type->Costs[MagmaCost];
	const int64_t byHeld = int64_t(source.ResourcesHeld[MagmaCost]) * hp.Max / magmaCost;
	// A remnant worth less than one hit point gives byHeld 0 and is left alone. Otherwise the
	// minimum health of 1 set by HealthFollowsHeld would refill it, and a slow harvester might
	// never empty the source.
	if (byHeld != hp.Value && byHeld != 0) {
		for (int r = 0; r < MaxCosts; ++r) {
			source.ResourcesHeld[r] = int(int64_t(hp.Value) * source.Type->Costs[r] / hp.Max);
		}
	}
}

void HealthFollowsHeld(CUnit &source)
{
	CUnitVariable &hp = source.Variable[VarHitPoints];
	const int64_t magmaCost = source.Type->Costs[MagmaCost];
	hp.Value = int(int64_t(source.ResourcesHeld[MagmaCost]) * hp.Max / magmaCost);
	if (hp.Value < 1 && source.ResourcesHeld[MagmaCost] > 0) {
		hp.Value = 1;
	}
}

// One cycle of drawing from the source; false once it holds nothing more.
bool Harvest(CUnit &unit, CUnit &source)
{
	const int *yields = Yields(unit, source);
	const bool wears = FollowsHealth(source, yields);
	if (wears) {
		HeldFollowsHealth(source);
	}
	int rates[MaxCosts];
	CalculateRequestedRates(*unit.Type, source.ResourcesHeld, rates);
	auto &current = unit.Data.Harvest.CurrentProduction;
	CPlayer &owner = *unit.Player;
	for (int r = 0; r < MaxCosts; ++r) {
		owner.ProductionRate[r] -= current[r];
		// The yield cuts only what the owner gains, not what the source loses: a rate of 10 at 50
		// percent adds 5 and still drains 10.
		current[r] = rates[r] * yields[r] / 100;
		owner.ProductionRate[r] += current[r];
		// The last draw takes only what is left.
		source.ResourcesHeld[r] = std::max(source.ResourcesHeld[r] - rates[r], 0);
	}
	if (wears) {
		HealthFollowsHeld(source);
	}
	return UnitHoldsResources(source);
}

// The harvester goes on to another resource near it, or stops.
void LookFurther(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	ReleaseOrder(order);
	// SubAction 0 sends the new goal through the handler's first checks and a fresh path in the
	// next cycle.
	order.X = -1;
	order.Y = -1;
	if (CUnit *other = FindResource(unit, unit.X, unit.Y, SearchRange, -1)) {
		order.Goal = AddUnitReference(*other);
		unit.SubAction = 0;
		unit.State = 0;
		return;
	}
	unit.ClearAction();
}

} // namespace

// Leaves the production rates alone, so a unit that is already harvesting needs StopProducing
// first.
void ResourceGiveUp(CUnit &unit)
{
	ReleaseOrder(*unit.Orders[0]);
	unit.ClearAction();
}

void HandleActionResource(CUnit &unit)
{
	if (unit.Wait) {
		--unit.Wait;
		return;
	}
	COrder &order = *unit.Orders[0];

	if (unit.SubAction == 0) {
		if (!order.Goal || !order.Goal->Type || !order.Goal->Type->CanHarvestFrom) {
			ResourceGiveUp(unit);
			return;
		}
		ResetPath(unit);
		unit.SubAction = Walking;
	}

	if (unit.SubAction < Arrived) {
		const int r = DoActionMove(unit);
		if (r == MoveUnreachable) {
			if (++unit.SubAction >= GiveUpTry) {
				ResourceGiveUp(unit);
				return;
			}
			unit.Wait = RetryWait;
			return;
		}
		// A goal lost from sight ends the walk too; the next step then searches around the place
		// the unit has reached.
		if (r != MoveArrived && order.Goal && IsUnitVisibleAsGoal(*order.Goal, *unit.Player)) {
			return;
		}
		unit.SubAction = Arrived;
		// Harvest subtracts the previous share before adding a new one, so it has to start from
		// zero here.
		unit.Data.Harvest.CurrentProduction[0] = 0;
		unit.Data.Harvest.CurrentProduction[1] = 0;
	}

	if (unit.SubAction == Arrived) {
		CUnit *goal = order.Goal;
		if (!goal || !IsUnitVisibleAsGoal(*goal, *unit.Player)) {
			LookFurther(unit);
			return;
		}
		UnitHeadingFromDeltaXY(unit, goal->X + (goal->Type->TileWidth - 1) / 2 - unit.X,
		                       goal->Y + (goal->Type->TileHeight - 1) / 2 - unit.Y);
		unit.SubAction = Harvesting;
	}

	const CUnitAnimationSet *anims = unit.Type->Animations;
	if (anims && anims->Harvest) {
		UnitShowAnimation(unit, anims->Harvest);
	}
	CUnit *goal = order.Goal;
	if (goal && IsUnitAliveOnMap(*goal) && UnitHoldsResources(*goal) && Harvest(unit, *goal)) {
		return;
	}

	// The source died, left the map or is empty.
	if (unit.Anim.Unbreakable) {
		return;
	}
	StopProducing(unit);
	// Decided now because both branches below release the order's goal.
	CUnit *emptied = goal && IsUnitAliveOnMap(*goal) && !UnitHoldsResources(*goal) ? goal : nullptr;
	// With further orders queued the harvester does not search, so that the queue can move on.
	if (unit.OrderCount == 1) {
		LookFurther(unit);
	} else {
		ResourceGiveUp(unit);
	}
	if (emptied) {
		LetUnitDie(*emptied);
	}
}
