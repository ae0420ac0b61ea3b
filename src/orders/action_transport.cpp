#include "orders/action_transport.h"

#include <vector>

#include "game/player.h"
#include "game/selection.h"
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

namespace {

constexpr uint8_t BoardWalking = 1;
constexpr uint8_t BoardGiveUp = 200;
constexpr uint8_t BoardWaiting = 201;
constexpr uint8_t BoardEntering = 202;
constexpr int BoardRecheckWait = 6;
constexpr int BoardWalkAgainWait = 10;

constexpr uint8_t UnloadMoving = 1;
constexpr uint8_t Unloading = 2;
// Cycles a transporter waits before it tries again to find room for its passengers.
constexpr int UnloadRetryWait = 10;

// Field i (from 0) of ring k around (x, y): from (x - k, y - k + 1) down the west side,
// along the south side, up the east side and along the north side back to (x - k, y - k).
void RingField(int x, int y, int k, int i, int *fx, int *fy)
{
	const int side = 2 * k;
	if (i < side) {
		*fx = x - k;
		*fy = y - k + 1 + i;
	} else if (i < 2 * side) {
		*fx = x - k + 1 + (i - side);
		*fy = y + k;
	} else if (i < 3 * side) {
		*fx = x + k;
		*fy = y + k - 1 - (i - 2 * side);
	} else {
		*fx = x + k - 1 - (i - 3 * side);
		*fy = y - k;
	}
}

// A coast field without units that has land to step onto around it.
bool IsDropCoast(int x, int y)
{
	int fx;
	int fy;
	return Map.IsOnMap(x, y) && Map.CoastOnMap(x, y) && !UnitOnTile(x, y, -1)
		&& FindFreeFieldAround(x, y, LandDropMask, &fx, &fy);
}

void PlayStill(CUnit &unit)
{
	if (unit.Type->Animations) {
		UnitShowAnimation(unit, unit.Type->Animations->Still);
	}
}

bool SingleSelected(const CUnit &unit)
{
	return NumSelected == 1 && Selected[0] == &unit;
}

void EndUnload(CUnit &transporter)
{
	ReleaseOrder(*transporter.Orders[0]);
	transporter.ClearAction();
}

// Picks the drop point for the passengers' kind. False when there is none.
bool ChooseDropPoint(CUnit &transporter)
{
	COrder &order = *transporter.Orders[0];
	const int carrier = transporter.Type->UnitType;
	const int passenger = transporter.UnitInside->Type->UnitType;
	if (carrier == passenger || passenger == UnitTypeFly) {
		return true;
	}
	int x;
	int y;
	bool found;
	if (carrier == UnitTypeFly) {
		found = FindFreeFieldAround(order.X, order.Y, passenger == UnitTypeLand ? LandDropMask : NavalDropMask, &x, &y);
	} else {
		found = FindCoastDropField(order.X, order.Y, &x, &y);
	}
	if (found) {
		order.X = x;
		order.Y = y;
	}
	return found;
}

// Puts one passenger out at the transporter's field; true when it found room.
bool PutOut(CUnit &transporter, CUnit &passenger)
{
	passenger.X = transporter.X;
	passenger.Y = transporter.Y;
	if (!DropPassenger(passenger)) {
		return false;
	}
	--transporter.BoardCount;
	return true;
}

// One pass of the unload order; rerun tells whether the handler may go round once more in
// this cycle. Returns true when it should.
bool UnloadStep(CUnit &transporter, bool rerun)
{
	COrder &order = *transporter.Orders[0];
	if (!CanMove(transporter)) {
		transporter.SubAction = Unloading;
	}
	if (transporter.SubAction == 0) {
		if (order.Goal) {
			// One passenger: out here and now.
			ResetPath(transporter);
			transporter.SubAction = Unloading;
		} else {
			if (transporter.InsideCount == 0 || !transporter.UnitInside) {
				EndUnload(transporter);
				return false;
			}
			if (!ChooseDropPoint(transporter)) {
				EndUnload(transporter);
				return false;
			}
			ResetPath(transporter);
			transporter.SubAction = UnloadMoving;
		}
	}
	if (transporter.SubAction == UnloadMoving) {
		const int r = DoActionMove(transporter);
		if (r != MoveArrived && r != MoveUnreachable) {
			return false;
		}
		// Arrived, or no way there: the passengers get out where the transporter stands.
		transporter.SubAction = Unloading;
	}

	int failed = 0;
	if (CUnit *passenger = order.Goal) {
		ReleaseOrder(order);
		if (!passenger->Destroyed && passenger->Container == &transporter) {
			PutOut(transporter, *passenger);
		}
	} else {
		// The ring changes as passengers leave it: walk a copy.
		std::vector<CUnit *> inside;
		CUnit *unit = transporter.UnitInside;
		for (int i = 0; i < transporter.InsideCount && unit; ++i, unit = unit->NextContained) {
			inside.push_back(unit);
		}
		for (CUnit *passenger : inside) {
			if (passenger->Boarded && !PutOut(transporter, *passenger)) {
				++failed;
			}
		}
	}
	if (SingleSelected(transporter)) {
		SelectedUnitChanged();
	}
	if (failed) {
		// Try again from here; a second failure in the same cycle waits a while.
		order.X = transporter.X;
		order.Y = transporter.Y;
		transporter.SubAction = 0;
		if (!rerun) {
			transporter.Wait = UnloadRetryWait;
		}
	} else {
		transporter.ClearAction();
	}
	return rerun && CanMove(transporter) && transporter.CurrentAction() != UnitActionStill;
}

} // namespace

bool FindFreeFieldAround(int x, int y, int mask, int *rx, int *ry)
{
	for (int k = 1; k <= 2; ++k) {
		for (int i = 0; i < 8 * k; ++i) {
			int fx;
			int fy;
			RingField(x, y, k, i, &fx, &fy);
			if (CheckedCanMoveToMask(fx, fy, mask)) {
				*rx = fx;
				*ry = fy;
				return true;
			}
		}
	}
	return false;
}

bool FindCoastDropField(int x, int y, int *rx, int *ry)
{
	if (IsDropCoast(x, y)) {
		*rx = x;
		*ry = y;
		return true;
	}
	for (int k = 1; k <= CoastSearchRings; ++k) {
		for (int i = 0; i < 8 * k; ++i) {
			int fx;
			int fy;
			RingField(x, y, k, i, &fx, &fy);
			if (IsDropCoast(fx, fy)) {
				*rx = fx;
				*ry = fy;
				return true;
			}
		}
	}
	return false;
}

bool DropPassenger(CUnit &unit)
{
	int x;
	int y;
	if (!FindFreeFieldAround(unit.X, unit.Y, unit.Type->MovementMask, &x, &y)) {
		return false;
	}
	unit.Boarded = 0;
	PlaceUnit(unit, x, y);
	return true;
}

void HandleActionBoard(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	if (unit.SubAction == 0) {
		if (unit.Wait) {
			--unit.Wait;
			return;
		}
		ResetPath(unit);
		unit.SubAction = BoardWalking;
	}

	if (unit.SubAction < BoardWaiting) {
		const int x = unit.X;
		const int y = unit.Y;
		const int r = DoActionMove(unit);
		if (unit.X != x || unit.Y != y) {
			// The transporter may have come nearer.
			order.Range = 1;
			ResetPath(unit);
		}
		if (r == MoveArrived) {
			unit.SubAction = BoardWaiting;
		} else if (r == MoveUnreachable) {
			if (order.Range <= Map.Info.MapWidth || order.Range <= Map.Info.MapHeight) {
				++order.Range;
			} else if (++unit.SubAction >= BoardGiveUp) {
				ReleaseOrder(order);
				unit.ClearAction();
			}
		}
		return;
	}

	CUnit *transporter = order.Goal;
	if (unit.SubAction == BoardWaiting) {
		if (unit.Wait) {
			--unit.Wait;
		} else if (transporter && CanTransport(*transporter, unit)) {
			if (!IsUnitVisibleAsGoal(*transporter, *unit.Player)) {
				ReleaseOrder(order);
				unit.Wait = BoardRecheckWait;
			} else if (MapDistanceBetweenUnits(unit, *transporter) == 1) {
				unit.SubAction = BoardEntering;
				return;
			} else {
				unit.SubAction = 0;
				order.Range = 1;
				unit.Wait = BoardWalkAgainWait;
			}
		} else {
			// Full, under construction, of another team, or gone: look again later.
			unit.Wait = BoardRecheckWait;
		}
		PlayStill(unit);
		return;
	}

	if (unit.SubAction == BoardEntering) {
		unit.ClearAction();
		if (!transporter) {
			return;
		}
		const bool visible = IsUnitVisibleAsGoal(*transporter, *unit.Player);
		ReleaseOrder(order);
		if (!visible) {
			return;
		}
		if (transporter->BoardCount < transporter->Type->MaxOnBoard) {
			RemoveUnit(unit, transporter);
			++transporter->BoardCount;
			unit.Boarded = 1;
			if (unit.Player->Type == PlayerPerson) {
				// A person's unit on board forgets what it was to do next.
				for (int i = int(unit.Orders.size()) - 1; i > 0; --i) {
					ReleaseOrder(*unit.Orders[i]);
					delete unit.Orders[i];
				}
				unit.Orders.resize(1);
				unit.OrderCount = 1;
			}
		}
		if (SingleSelected(*transporter)) {
			SelectedUnitChanged();
		}
		return;
	}
	unit.SubAction = 0;
}

void HandleActionUnload(CUnit &transporter)
{
	if (transporter.Wait) {
		--transporter.Wait;
		return;
	}
	if (UnloadStep(transporter, true)) {
		UnloadStep(transporter, false);
	}
}
