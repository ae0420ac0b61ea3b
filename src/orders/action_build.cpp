#include "orders/action_build.h"

#include <algorithm>
#include <cstdint>

#include "ai/ai.h"
#include "game/construct.h"
#include "game/player.h"
#include "game/selection.h"
#include "orders/action_move.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "sound/sound.h"
#include "tarvenoth/script.h"
#include "tarvenoth/translate.h"
#include "ui/ui_hooks.h"
#include "unit/build_rules.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Walking tries at an unreachable site, placement tries at a blocked one.
constexpr int WalkTries = 10;
constexpr int PlaceTries = 30;
constexpr uint8_t Placing = 20;
// Cycles between two tries.
constexpr int RetryWait = 10;

// The heading a worker leaves a building by: west.
constexpr int LeaveHeading = 192;

int StatsHitPoints(const CUnit &unit)
{
	if (unit.Stats && int(unit.Stats->Variables.size()) > VarHitPoints) {
		return unit.Stats->Variables[VarHitPoints].Max;
	}
	return unit.Variable[VarHitPoints].Max;
}

// Changes the range a placed unit sees with, keeping the map's vision counts in step.
void SetSightRange(CUnit &unit, int range)
{
	if (unit.Removed) {
		unit.CurrentSightRange = range;
		return;
	}
	MapUnmarkUnitSight(unit);
	unit.CurrentSightRange = range;
	MapMarkUnitSight(unit);
}

// The build order ends without a building.
void GiveUp(CUnit &worker, const char *notice, const CUnitType &type, bool unreachable)
{
	worker.Player->Notify(1, worker.X, worker.Y, "%s", NoticeText(notice, type.Name).c_str());
	if (worker.Player->AiEnabled) {
		if (unreachable) {
			AiCanNotReach(worker, type);
		} else {
			AiCanNotBuild(worker, type);
		}
	}
	worker.ClearAction();
}

// Puts the worker inside a building out on its west side, with a still order.
void LetWorkerOut(CUnit &worker, const CUnit &building)
{
	worker.ClearAction();
	DropOutOnSide(worker, LeaveHeading, building.Type->TileWidth, building.Type->TileHeight);
}

// Places the building of the worker's order on the site: t is the worker, or the unit the
// building goes on top of.
void PlaceBuilding(CUnit &worker, CUnit &t)
{
	COrder &order = *worker.Orders[0];
	CUnitType &type = *order.Type;
	CPlayer &owner = *worker.Player;
	const int x = order.X;
	const int y = order.Y;

	if (owner.CheckLimits(type) != LimitOk) {
		GiveUp(worker, "Can't build more units %s", type, false);
		return;
	}
	CUnit *b = MakeUnit(type, &owner);
	if (!b) {
		GiveUp(worker, "Unable to create building %s", type, false);
		return;
	}
	if (!type.BuilderOutside) {
		StartConsuming(*b, type, type.Costs);
	}
	b->Constructed = 1;
	b->CurrentSightRange = 0;

	if (&t != &worker) {
		// Built on top of another unit, which it may replace.
		b->ProductionEfficiency = t.Type->ProductionEfficiency;
		const CBuildRestrictionOnTop *rule = FindOnTopRestriction(*b, t.Type);
		if (rule && rule->ReplaceOnBuild) {
			for (int r = 0; r < MaxCosts; ++r) {
				b->ResourcesHeld[r] = t.ResourcesHeld[r];
			}
			RemoveUnit(t, nullptr);
			UnitLost(t);
			UnitClearOrders(t);
			ReleaseUnit(t);
		}
	}

	b->Orders[0]->Action = UnitActionBuilt;
	b->Data.Built.Worker = nullptr;
	b->Data.Built.Progress = 0;
	b->Data.Built.Cancel = 0;
	b->Data.Built.Frame = nullptr;
	PlaceUnit(*b, x, y);
	if (!type.BuilderOutside) {
		SetSightRange(*b, 1);
	}
	--owner.UnitTypesCount[type.Slot];
	b->Variable[VarHitPoints].Value = 1;
	UpdateConstructionFrame(*b);

	if (type.BuilderOutside) {
		// The worker stays outside and raises the building by repairing it.
		ReleaseOrder(order);
		order.Reset(UnitActionRepair);
		order.Goal = AddUnitReference(*b);
		order.Range = worker.Type->RepairRange;
		worker.SubAction = 0;
		UnitHeadingFromDeltaXY(worker, x - worker.X, y - worker.Y);
	} else {
		// The worker goes inside and sees from there.
		b->Data.Built.Worker = &worker;
		RemoveUnit(worker, b);
		ReleaseOrder(order);
		worker.ClearAction();
	}
}

} // namespace

std::string NoticeText(const char *format, const std::string &first, const std::string &second)
{
	std::string text = _(format);
	size_t at = text.find("%s");
	if (at != std::string::npos) {
		text.replace(at, 2, first);
		at = text.find("%s", at + first.size());
		if (at != std::string::npos) {
			text.replace(at, 2, second);
		}
	}
	return text;
}

int ProductionCost(const CUnitType &type)
{
	return type.Costs[EnergyCost] ? type.Costs[EnergyCost] : type.Costs[MagmaCost];
}

int GrantedRate(const CUnit &unit)
{
	const auto &actual = unit.Player->UnitsConsumingResourcesActual;
	const auto it = actual.find(const_cast<CUnit *>(&unit));
	if (it == actual.end()) {
		return 0;
	}
	return it->second[EnergyCost] ? it->second[EnergyCost] : it->second[MagmaCost];
}

void StartConsuming(CUnit &unit, const CUnitType &type, const int costs[])
{
	int rates[MaxCosts];
	CalculateRequestedRates(type, costs, rates);
	// Registered once: a second registration would count the rates twice.
	unit.Player->RemoveFromUnitsConsumingResources(&unit);
	unit.Player->AddToUnitsConsumingResources(&unit, rates);
}

void StopConsuming(CUnit &unit)
{
	unit.Player->RemoveFromUnitsConsumingResources(&unit);
}

CUnit *FindBuildingOfTypeAt(const CUnit &builder, const CUnitType &type, int x, int y)
{
	CUnit *table[UnitMax];
	const int n = UnitCache.Select(x, y, table, UnitMax);
	for (int i = 0; i < n; ++i) {
		CUnit *unit = table[i];
		if (!unit->Destroyed && unit->Type == &type
			&& (unit->Player == builder.Player || builder.IsAllied(*unit))) {
			return unit;
		}
	}
	return nullptr;
}

void UpdateConstructionFrame(CUnit &building)
{
	const CConstruction *construction = building.Type->Construction;
	if (!construction || !construction->Frames) {
		return;
	}
	const int cost = ProductionCost(*building.Type);
	// A building that costs nothing is complete from the start.
	const int64_t percent = cost ? int64_t(building.Data.Built.Progress) * 100 / cost : 100;
	CConstructionFrame *frame = construction->Frames;
	for (CConstructionFrame *f = construction->Frames; f; f = f->Next) {
		if (f->Percent <= percent) {
			frame = f;
		}
	}
	if (frame != building.Data.Built.Frame) {
		building.Data.Built.Frame = frame;
		building.Frame = building.Frame < 0 ? ~frame->Frame : frame->Frame;
	}
}

void HandleActionBuild(CUnit &worker)
{
	COrder &order = *worker.Orders[0];
	if (!order.Type) {
		worker.ClearAction();
		return;
	}
	CUnitType &type = *order.Type;

	if (worker.SubAction < Placing) {
		if (worker.SubAction == 0) {
			worker.SubAction = 1;
			ResetPath(worker);
		}
		if (worker.Wait) {
			--worker.Wait;
			return;
		}
		const int r = DoActionMove(worker);
		if (r == MoveUnreachable) {
			if (++worker.SubAction > WalkTries) {
				GiveUp(worker, "You cannot reach building place", type, true);
				return;
			}
			worker.Wait = RetryWait;
			return;
		}
		if (r != MoveArrived) {
			return;
		}
		worker.SubAction = Placing;
	}

	if (worker.Wait) {
		--worker.Wait;
		return;
	}
	CUnit *t = CanBuildUnitType(&worker, type, order.X, order.Y, 1);
	if (!t) {
		if (CUnit *building = FindBuildingOfTypeAt(worker, type, order.X, order.Y)) {
			// Another worker placed it already: help to raise it.
			ReleaseOrder(order);
			order.Reset(UnitActionRepair);
			order.Goal = AddUnitReference(*building);
			order.Range = worker.Type->RepairRange;
			worker.SubAction = 0;
			return;
		}
		if (++worker.SubAction >= Placing + PlaceTries) {
			GiveUp(worker, "You cannot build %s here", type, false);
			return;
		}
		worker.Wait = RetryWait;
		return;
	}
	PlaceBuilding(worker, *t);
}

void HandleActionBuilt(CUnit &building)
{
	const CUnitType &type = *building.Type;
	CPlayer &owner = *building.Player;
	auto &built = building.Data.Built;
	CUnitVariable &hp = building.Variable[VarHitPoints];
	const int cost = ProductionCost(type);
	const int statsMax = StatsHitPoints(building);

	if (!type.BuilderOutside) {
		const int64_t progress = std::min<int64_t>(int64_t(built.Progress) + int64_t(GrantedRate(building)) * SpeedBuild, cost);
		if (cost > 0) {
			hp.Value += int(progress * hp.Max / cost - int64_t(built.Progress) * hp.Max / cost);
			hp.Value = std::min(hp.Value, statsMax);
		} else {
			hp.Value = statsMax;  // nothing to pay for: whole at once
		}
		built.Progress = int(progress);
	}

	CUnit *worker = built.Worker;
	if (built.Cancel || built.Progress < 0) {
		// Given up: the worker comes out and the site is lost, with what it consumed so far.
		if (worker) {
			built.Worker = nullptr;
			LetWorkerOut(*worker, building);
		}
		if (!type.BuilderOutside) {
			StopConsuming(building);
		}
		LetUnitDie(building);
		return;
	}
	if (built.Progress < cost && hp.Value < statsMax) {
		UpdateConstructionFrame(building);
		return;
	}

	// Finished.
	hp.Value = std::min(hp.Value, statsMax);
	built.Worker = nullptr;
	building.ClearAction();
	++owner.UnitTypesCount[type.Slot];
	building.Constructed = 0;
	building.Frame = building.Frame < 0 ? ~type.StillFrame : type.StillFrame;

	if (worker) {
		if (type.BuilderLost) {
			LetUnitDie(*worker);
			worker = nullptr;
		} else {
			LetWorkerOut(*worker, building);
			if (worker->Type->Harvester) {
				CommandResource(*worker, building, false);
			}
		}
	}

	owner.Notify(2, building.X, building.Y, "%s", NoticeText("New %s done", type.Name).c_str());
	if (&owner == ThisPlayer) {
		if (type.Sound.Ready.Sound) {
			PlayUnitVoice(building, VoiceReady);
		} else if (worker) {
			PlayUnitVoice(*worker, VoiceWorkComplete);
		} else {
			PlayUnitVoice(building, VoiceBuilding);
		}
	}
	if (owner.AiEnabled) {
		AiWorkComplete(worker, building);
	}

	AddUnitToPlayerEconomy(building);
	if (!type.BuilderOutside) {
		StopConsuming(building);
	}
	if (type.NumDirections > 1) {
		// A look of its own for the finished building, the same on every machine.
		building.Direction = InitialUnitDirection(building.Slot, GameCycle) & 127;
		UpdateUnitHeadingFrame(building);
	}
	if ((NumSelected == 1 && Selected[0] == &building) || &owner == ThisPlayer) {
		SelectedUnitChanged();
	}
	int sight = 0;
	if (building.Stats && int(building.Stats->Variables.size()) > VarSightRange) {
		sight = building.Stats->Variables[VarSightRange].Max;
	}
	SetSightRange(building, sight);
}
