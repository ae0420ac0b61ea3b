#include "orders/action_move.h"

#include <utility>

#include "ai/ai.h"
#include "game/player.h"
#include "game/selection.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/action_still.h"
#include "orders/animate.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "pathfinder/pathfinder.h"
#include "sound/sound.h"
#include "ui/ui_hooks.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"

namespace {

// Cycles a unit waits before it tries a taken field again.
constexpr int BlockedWait = 10;
// Follow: the unit stands next to its goal.
constexpr uint8_t FollowArrived = 128;
// Patrol: the sub-state after this many blocked steps in a row turns the patrol round.
constexpr uint8_t PatrolBlockedLimit = 5;

// Widens an unreachable goal by one field; false once the range exceeds both sides of
// the map.
bool WidenRange(COrder &order)
{
	if (order.Range <= Map.Info.MapWidth || order.Range <= Map.Info.MapHeight) {
		++order.Range;
		return true;
	}
	return false;
}

// A goal unit that is gone becomes the field at its centre.
void GoalToCentreField(CUnit &unit, COrder &order)
{
	CUnit &goal = *order.Goal;
	order.X = goal.X + goal.Type->TileWidth / 2;
	order.Y = goal.Y + goal.Type->TileHeight / 2;
	ReleaseOrder(order);
	ResetPath(unit);
}

void EndOrder(CUnit &unit)
{
	ReleaseOrder(*unit.Orders[0]);
	unit.ClearAction();
}

void DockingVoice(CUnit &unit, int dx, int dy)
{
	const int x = unit.X + dx;
	const int y = unit.Y + dy;
	if ((Map.WaterOnMap(unit.X, unit.Y) && Map.CoastOnMap(x, y))
		|| (Map.CoastOnMap(unit.X, unit.Y) && Map.WaterOnMap(x, y))) {
		PlayUnitVoice(unit, VoiceDocking);
	}
}

} // namespace

void ResetPath(CUnit &unit)
{
	unit.Data.Move.Fast = 1;
	unit.Data.Move.Length = 0;
}

int DoActionMove(CUnit &unit)
{
	const CUnitType &type = *unit.Type;
	CUnitAnimationOp *script = type.Animations ? type.Animations->Move : nullptr;
	int dx;
	int dy;
	int result;
	if (!unit.Moving && (unit.Anim.CurrAnim != script || unit.Anim.Wait == 0)) {
		// A new step: lift the unit's own flags so that it does not stand in its own way.
		unit.IX = 0;
		unit.IY = 0;
		UnmarkUnitFieldFlags(unit);
		result = NextPathElement(unit, &dx, &dy);
		MarkUnitFieldFlags(unit);
		if (result == PathAlreadyThere) {
			unit.Moving = 0;
			return MoveArrived;
		}
		if (result == 0) {
			unit.Frame = type.StillFrame;
			UpdateUnitHeadingFrame(unit);
			unit.Wait = BlockedWait;
			unit.Moving = 0;
			return MoveBlocked;
		}
		if (result == PathUnreachable) {
			if (unit.Player->AiEnabled) {
				AiCanNotMove(unit);
			}
			unit.Moving = 0;
			return MoveUnreachable;
		}
		unit.Moving = 1;
		if (type.CanTransport) {
			DockingVoice(unit, dx, dy);
		}
		MoveUnitToTile(unit, unit.X + dx, unit.Y + dy);
		// A selected unit that walks into the local player's fog leaves the selection.
		if (unit.Selected && ThisPlayer && IsFieldVisible(*ThisPlayer, unit.X, unit.Y) < 2) {
			if (NumSelected == 1) {
				CancelBuildingMode();
			}
			if (!ReplayRevealMap) {
				UnSelectUnit(unit);
				SelectionChanged();
			}
		}
		// The unit stands on the new field and is drawn at the old one.
		unit.IX = static_cast<int8_t>(-dx * PixelTileSize.x);
		unit.IY = static_cast<int8_t>(-dy * PixelTileSize.y);
		unit.Frame = type.StillFrame;
		UnitHeadingFromDeltaXY(unit, dx, dy);
	} else {
		const int heading = unit.Direction / 32;
		dx = Heading2X[heading];
		dy = Heading2Y[heading];
		result = unit.Data.Move.Length + 1;
	}

	const int scale = type.UnitType == UnitTypeFly ? AnimationScaleNormal : Map.Field(unit.X, unit.Y)->Cost;
	const int moved = UnitShowAnimationScaled(unit, script, scale);
	unit.IX = static_cast<int8_t>(unit.IX + moved * dx);
	unit.IY = static_cast<int8_t>(unit.IY + moved * dy);
	if (!unit.Anim.Unbreakable && !unit.IX && !unit.IY) {
		unit.Moving = 0;
	}
	return result;
}

void HandleActionMove(CUnit &unit)
{
	if (unit.Wait) {
		--unit.Wait;
		return;
	}
	if (!unit.SubAction) {
		ResetPath(unit);
		unit.SubAction = 1;
	}
	COrder &order = *unit.Orders[0];
	const int result = DoActionMove(unit);
	if (result == MoveArrived || (result == MoveUnreachable && !WidenRange(order))) {
		EndOrder(unit);
		return;
	}
	if (order.Goal && order.Goal->Destroyed) {
		GoalToCentreField(unit, order);
	}
}

void HandleActionFollow(CUnit &unit)
{
	if (unit.Wait) {
		--unit.Wait;
		return;
	}
	COrder &order = *unit.Orders[0];
	if (unit.SubAction == FollowArrived) {
		CUnit *goal = order.Goal;
		if (!goal || !IsUnitVisibleAsGoal(*goal, *unit.Player)) {
			EndOrder(unit);
			return;
		}
		if (goal->X == order.X && goal->Y == order.Y) {
			if (unit.OrderCount > 1) {
				EndOrder(unit);
				return;
			}
			unit.Frame = unit.Type->StillFrame;
			UpdateUnitHeadingFrame(unit);
			unit.Wait = BlockedWait;
			if (order.Range > 1) {
				order.Range = 1;
				unit.SubAction = 0;
			}
			return;
		}
		// The goal moved on: follow it again.
		unit.SubAction = 1;
		ResetPath(unit);
	}
	if (!unit.SubAction) {
		unit.SubAction = 1;
		ResetPath(unit);
	}

	const int result = DoActionMove(unit);
	if (result == MoveArrived || (result == MoveUnreachable && !WidenRange(order))) {
		if (!order.Goal) {
			EndOrder(unit);
			return;
		}
		order.X = order.Goal->X;
		order.Y = order.Goal->Y;
		unit.SubAction = FollowArrived;
	}

	CUnit *goal = order.Goal;
	if (goal && !IsUnitVisibleAsGoal(*goal, *unit.Player)) {
		GoalToCentreField(unit, order);
		goal = nullptr;
	}

	// Break off to fight an enemy that comes near, and follow again afterwards.
	if (unit.Anim.Unbreakable || !unit.Type->CanAttack) {
		return;
	}
	if (goal && goal->CurrentAction() != UnitActionAttack && goal->CurrentAction() != UnitActionStill) {
		return;
	}
	CUnit *enemy = AttackTargetInReactRange(unit);
	if (!enemy) {
		return;
	}
	CommandAttack(unit, enemy->X, enemy->Y, nullptr, true);
	// The follow order moves into SavedOrder with its goal reference; the queue's copy
	// lets go of the goal without dropping the reference.
	COrder &follow = *unit.Orders[0];
	unit.SavedOrder = follow;
	follow.Goal = nullptr;
	unit.ClearAction();
}

void HandleActionPatrol(CUnit &unit)
{
	if (unit.Wait) {
		--unit.Wait;
		return;
	}
	if (!unit.SubAction) {
		ResetPath(unit);
		unit.SubAction = 1;
	}
	COrder &order = *unit.Orders[0];
	bool reverse = false;
	switch (DoActionMove(unit)) {
		case MoveBlocked:
			if (++unit.SubAction == PatrolBlockedLimit) {
				unit.SubAction = 1;
				reverse = true;
			}
			break;
		case MoveArrived:
			unit.SubAction = 1;
			reverse = true;
			break;
		case MoveUnreachable:
			unit.SubAction = 1;
			reverse = !WidenRange(order);
			break;
		default:
			unit.SubAction = 1;
			break;
	}
	if (reverse) {
		order.Range = 0;
		std::swap(order.X, order.PatrolX);
		std::swap(order.Y, order.PatrolY);
		ResetPath(unit);
	}
	if (unit.Anim.Unbreakable) {
		return;
	}
	if (unit.Type->CanAttack) {
		if (CUnit *enemy = AttackTargetInReactRange(unit)) {
			CommandAttack(unit, enemy->X, enemy->Y, nullptr, true);
			// The patrol has no goal unit: a plain copy resumes it after the fight.
			unit.SavedOrder = *unit.Orders[0];
			COrder &patrol = *unit.Orders[0];
			patrol.X = -1;
			patrol.Y = -1;
			unit.ClearAction();
			return;
		}
	}
	TryAutoRepair(unit);
}
