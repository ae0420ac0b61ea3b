#include "orders/action_train.h"

#include <algorithm>
#include <cstdint>

#include "ai/ai.h"
#include "game/player.h"
#include "game/selection.h"
#include "orders/action_build.h"
#include "orders/animate.h"
#include "orders/order.h"
#include "sound/sound.h"
#include "tarvenoth/script.h"
#include "ui/ui_hooks.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"

namespace {

constexpr uint8_t Training = 1;
// Cycles between two looks at whether training may go on.
constexpr int TrainWait = 5;
// The heading new units leave by: west.
constexpr int LeaveHeading = 192;
// Cycles of life a unit of a decaying building gets per point of its decay rate.
constexpr uint32_t DecayCycles = 180;

// The new unit's first order: the building's rally order, unless the unit cannot carry it
// out (it then walks to the rally point instead).
void GiveRallyOrder(CUnit &building, CUnit &unit)
{
	COrder &rally = building.NewOrder;
	if (rally.Goal && rally.Goal->Destroyed) {
		ReleaseOrder(rally);
		rally.Reset(UnitActionStill);
	}
	COrder &order = *unit.Orders[0];
	ReleaseOrder(order);
	order = rally;
	if (order.Goal) {
		AddUnitReference(*order.Goal);
	}
	const CUnitType &type = *unit.Type;
	if ((order.Action == UnitActionResource && !type.Harvester)
		|| (order.Action == UnitActionAttack && !type.CanAttack)
		|| (order.Action == UnitActionBoard && type.UnitType != UnitTypeLand)) {
		order.Action = UnitActionMove;
	}
}

} // namespace

void HandleActionTrain(CUnit &building)
{
	COrder &order = *building.Orders[0];
	CPlayer &owner = *building.Player;
	if (!order.Type) {
		building.ClearAction();
		return;
	}
	CUnitType &type = *order.Type;
	const int cost = ProductionCost(type);
	auto &ticks = building.Data.Train.Ticks;

	if (building.SubAction == 0) {
		ticks = 0;
		building.SubAction = Training;
		StartConsuming(building, *building.Type, type.Costs);
	} else {
		ticks = int(std::min<int64_t>(int64_t(ticks) + int64_t(GrantedRate(building)) * SpeedTrain, cost));
	}
	if (ticks >= cost) {
		// Nothing more to pay for while the unit waits to come out (at a limit, say).
		StopConsuming(building);
	}

	const CUnitAnimationSet *anims = building.Type->Animations;
	if (anims) {
		UnitShowAnimation(building, anims->Train ? anims->Train : anims->Still);
	}
	if (building.Wait) {
		--building.Wait;
		return;
	}
	if (ticks < cost) {
		building.Wait = TrainWait;
		return;
	}

	// Trained: the unit comes out once the limits allow it.
	if (NumUnits >= UnitMax || owner.CheckLimits(type) != LimitOk) {
		building.Wait = TrainWait;
		return;
	}
	CUnit *unit = MakeUnit(type, &owner);
	if (!unit) {
		owner.Notify(1, building.X, building.Y, "%s", NoticeText("Unable to train %s", type.Name).c_str());
		building.Wait = TrainWait;
		return;
	}
	SetUnitTilePosition(*unit, building.X, building.Y);
	if (!DropOutOnSide(*unit, LeaveHeading, building.Type->TileWidth, building.Type->TileHeight)) {
		// No field of the map takes it: it is not made after all, and training waits.
		UnitLost(*unit);
		ReleaseUnit(*unit);
		building.Wait = TrainWait;
		return;
	}
	StopConsuming(building);
	AddUnitToPlayerEconomy(*unit);
	if (building.Type->DecayRate) {
		unit->TTL = GameCycle + uint32_t(building.Type->DecayRate) * DecayCycles;
	}

	owner.Notify(1, unit->X, unit->Y, "%s", NoticeText("New %s ready", type.Name).c_str());
	if (&owner == ThisPlayer) {
		PlayUnitVoice(*unit, VoiceReady);
	}
	if (owner.AiEnabled) {
		AiTrainingComplete(building, *unit);
	}

	if (building.OrderCount == 1) {
		building.ClearAction();
	} else {
		building.OrderFlush = 1;
		building.SubAction = 0;
	}
	GiveRallyOrder(building, *unit);
	if (NumSelected == 1 && Selected[0] == &building) {
		SelectedUnitChanged();
	}
}
