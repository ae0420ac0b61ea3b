// A computer player's economy, run once a second after its strategy: it orders the units
// of open requests from idle producers or workers, keeps harvesters busy and sends
// repairers; after the forces, its units cast their spells automatically.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ai/ai_local.h"
#include "game/game.h"
#include "game/player.h"
#include "game/spells.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "pathfinder/pathfinder.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unit_find.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// Retry delays of a building request that found no worker or no place.
constexpr uint32_t FirstBuildRetry = 150;
constexpr uint32_t LaterBuildRetry = 450;
// A damaged unit is repaired only when it was not hit during this many cycles.
constexpr uint32_t RepairAfterHit = 150;
// LastRepairBuilding after a scan that found nothing: no unit has this slot.
constexpr uint32_t RepairScanFromStart = UnitSlotMax;

bool IsIdle(const CUnit &unit)
{
	return unit.CurrentAction() == UnitActionStill && unit.OrderCount == 1;
}

// Bits of NeedMask for the resources of which the type costs something while the player
// neither stores nor produces any.
unsigned LackingResources(const CPlayer &player, const CUnitType &type)
{
	unsigned lack = 0;
	for (int r = 0; r < MaxCosts; ++r) {
		if (type.Costs[r] != 0 && player.ProductionRate[r] == 0 && player.StoredResources[r] == 0) {
			lack |= 1u << r;
		}
	}
	return lack;
}

// Whether any of the unit's queued orders builds or repairs.
bool HasBuildOrRepairOrder(const CUnit &unit)
{
	for (const COrder *order : unit.Orders) {
		if (order->Action == UnitActionBuild || order->Action == UnitActionRepair) {
			return true;
		}
	}
	return false;
}

CUnit *UnitTable[UnitMax];

} // namespace

bool AiMakeUnit(CUnitType &type)
{
	const CPlayer &player = *CurrentAi->Player;
	for (CUnitType *wanted : AiFindAvailableUnitTypeEquiv(type)) {
		const auto &makers = AiHelperList(wanted->Building ? AiHelpers.Build : AiHelpers.Train, wanted->Slot);
		for (CUnitType *maker : makers) {
			if (player.UnitTypesCount[maker->Slot] == 0) {
				continue;
			}
			const int n = FindPlayerUnitsOfType(player, *maker, UnitTable, UnitMax);
			if (wanted->Building) {
				// A free worker, chosen at random, and a place near it.
				int free = 0;
				for (int i = 0; i < n; ++i) {
					if (!HasBuildOrRepairOrder(*UnitTable[i])) {
						UnitTable[free++] = UnitTable[i];
					}
				}
				if (free == 0) {
					continue;
				}
				CUnit &worker = *UnitTable[SyncRand() % free];
				int x;
				int y;
				if (AiFindBuildingPlace(worker, *wanted, &x, &y)) {
					CommandBuild(worker, x, y, *wanted, true);
					return true;
				}
			} else {
				// The first idle producer.
				for (int i = 0; i < n; ++i) {
					if (IsIdle(*UnitTable[i])) {
						CommandTrain(*UnitTable[i], *wanted);
						return true;
					}
				}
			}
		}
	}
	return false;
}

bool AiAssignHarvester(CUnit &unit, int resource)
{
	if (unit.Removed) {
		return false;
	}
	const CPlayer &player = *unit.Player;
	if (resource == -1) {
		// Whichever resource nothing produces yet.
		if (player.ProductionRate[EnergyCost] != 0) {
			resource = player.ProductionRate[MagmaCost] != 0 ? -1 : MagmaCost;
		} else if (player.StoredResources[EnergyCost] != 0 && player.ProductionRate[MagmaCost] == 0) {
			resource = MagmaCost;
		} else {
			resource = EnergyCost;
		}
	}
	CUnit *site = FindResource(unit, unit.X, unit.Y, 1000, resource);
	if (!site && resource != -1) {
		site = FindResource(unit, unit.X, unit.Y, 1000, -1);
	}
	if (!site) {
		return false;
	}
	CommandResource(unit, *site, true);
	return true;
}

bool AiRepairBuilding(const CUnitType &repairerType, CUnit &damaged)
{
	const CPlayer &player = *CurrentAi->Player;
	// Repairers that are idle or harvesting.
	const int found = FindPlayerUnitsOfType(player, repairerType, UnitTable, UnitMax);
	int n = 0;
	for (int i = 0; i < found; ++i) {
		CUnit &unit = *UnitTable[i];
		const uint8_t action = unit.CurrentAction();
		if (unit.Type->RepairRange != 0 && (action == UnitActionResource || action == UnitActionStill) &&
		    unit.OrderCount == 1) {
			UnitTable[n++] = &unit;
		}
	}

	// Nearest first, by the smaller of the two field distances.
	auto distance = [&damaged](const CUnit &unit) {
		return std::min(std::abs(unit.X - damaged.X), std::abs(unit.Y - damaged.Y));
	};
	for (int i = 0; i < n; ++i) {
		int best = i;
		for (int j = i + 1; j < n; ++j) {
			if (distance(*UnitTable[j]) < distance(*UnitTable[best])) {
				best = j;
			}
		}
		std::swap(UnitTable[i], UnitTable[best]);
	}

	// Three more candidates than the last time, so that unreachable ones are passed over.
	auto tried = CurrentAi->TriedRepairWorkers.find(damaged.Slot);
	int t = tried == CurrentAi->TriedRepairWorkers.end() ? 0 : tried->second;
	if (t > n) {
		t = 0;
	}
	if (t >= n) {
		CurrentAi->TriedRepairWorkers[damaged.Slot] = t + 1;
		return false;
	}
	int i = t;
	for (; i < n && i < t + 3; ++i) {
		CUnit &repairer = *UnitTable[i];
		if (UnitReachable(repairer, damaged, repairer.Type->RepairRange)) {
			CommandRepair(repairer, 0, 0, &damaged, true);
			return true;
		}
	}
	CurrentAi->TriedRepairWorkers[damaged.Slot] = i;
	return false;
}

bool AiRepairUnit(CUnit &damaged)
{
	const CPlayer &player = *CurrentAi->Player;
	for (const CUnitType *repairer : AiHelperList(AiHelpers.Repair, damaged.Type->Slot)) {
		if (player.UnitTypesCount[repairer->Slot] != 0 && AiRepairBuilding(*repairer, damaged)) {
			return true;
		}
	}
	return false;
}

// Step 1 of the economy: orders the units of the open requests.
static void MakeRequestedUnits(PlayerAi &ai)
{
	CPlayer &player = *ai.Player;
	for (size_t i = 0; i < ai.UnitTypeBuilt.size(); ++i) {
		AiBuildRequest &request = ai.UnitTypeBuilt[i];
		CUnitType &type = *request.Type;
		if (request.Made < request.Want && player.CheckLimits(type) < 0) {
			continue;
		}
		const unsigned lack = LackingResources(player, type);
		if (lack) {
			ai.NeedMask |= lack;
			continue;
		}
		if (request.Made >= request.Want || GameCycle < request.RetryCycle) {
			continue;
		}
		// Orders are only queued here: no notice changes the requests meanwhile.
		if (AiMakeUnit(type)) {
			++request.Made;
			request.RetryCycle = 0;
		} else if (type.Building) {
			request.RetryCycle = GameCycle + (request.RetryCycle == 0 ? FirstBuildRetry : LaterBuildRetry);
		}
	}
}

// Step 2: every fourth second, a harvester goes where a resource is lacking and an idle
// one goes back to work.
static void AssignHarvesters(PlayerAi &ai)
{
	const CPlayer &player = *ai.Player;
	if ((((GameCycle / 30) ^ static_cast<uint32_t>(player.Index)) & 3) != 0) {
		return;
	}
	const int r = (ai.NeedMask & 2) ? MagmaCost : (ai.NeedMask & 1) ? EnergyCost : -1;
	std::vector<CUnit *> harvesters;
	for (int i = 0; i < player.TotalNumUnits; ++i) {
		if (player.Units[i]->Type->Harvester) {
			harvesters.push_back(player.Units[i]);
		}
	}

	if (r != -1 && !harvesters.empty()) {
		int chosen = -1;
		for (size_t i = 0; i < harvesters.size(); ++i) {
			if (IsIdle(*harvesters[i])) {
				chosen = static_cast<int>(i);
				break;
			}
		}
		if (chosen < 0) {
			for (size_t i = harvesters.size(); i-- > 0;) {
				const CUnit &unit = *harvesters[i];
				if (unit.CurrentAction() == UnitActionResource && unit.Data.Harvest.CurrentProduction[r] == 0) {
					chosen = static_cast<int>(i);
					break;
				}
			}
		}
		if (chosen < 0) {
			chosen = SyncRand() % static_cast<int>(harvesters.size());
		}
		if (AiAssignHarvester(*harvesters[chosen], r)) {
			harvesters.erase(harvesters.begin() + chosen);
		}
	}

	std::vector<CUnit *> idle;
	for (CUnit *unit : harvesters) {
		if (IsIdle(*unit)) {
			idle.push_back(unit);
		}
	}
	if (!idle.empty()) {
		AiAssignHarvester(*idle[SyncRand() % static_cast<int>(idle.size())], -1);
	}
}

// Step 3: the next unit of the player, from where the last scan stopped, that needs a
// repairer gets one.
static void RepairUnits(PlayerAi &ai)
{
	const CPlayer &player = *ai.Player;
	int start = 0;
	for (int i = 0; i < player.TotalNumUnits; ++i) {
		if (static_cast<uint32_t>(player.Units[i]->Slot) == ai.LastRepairBuilding) {
			start = i + 1;
			break;
		}
	}
	for (int i = start; i < player.TotalNumUnits; ++i) {
		CUnit &unit = *player.Units[i];
		const CUnitType &type = *unit.Type;
		if (unit.CurrentAction() == UnitActionBuilt) {
			// A site left without a builder, when the stock would pay for it.
			bool repaired = false;
			for (int j = 0; j < player.TotalNumUnits && !repaired; ++j) {
				const CUnit &other = *player.Units[j];
				repaired = other.CurrentAction() == UnitActionRepair && other.Orders[0]->Goal == &unit;
			}
			if (!repaired && player.StoredResources[EnergyCost] >= type.Costs[EnergyCost] &&
			    player.StoredResources[MagmaCost] >= type.Costs[MagmaCost]) {
				AiRepairUnit(unit);
				ai.LastRepairBuilding = unit.Slot;
				return;
			}
		} else if (type.RepairHP != 0) {
			const CUnitVariable &hp = unit.Variable[VarHitPoints];
			const int sight = unit.Stats ? unit.Stats->Variables[VarSightRange].Max : 0;
			if (hp.Value < hp.Max && unit.Attacked + RepairAfterHit < GameCycle &&
			    AiEnemyUnitsInDistance(unit, static_cast<unsigned>(std::max(sight, 0))) == 0 &&
			    LackingResources(player, type) == 0) {
				AiRepairUnit(unit);
				ai.LastRepairBuilding = unit.Slot;
				return;
			}
		}
	}
	// The next scan starts from the beginning. This is not slot 0, which names a unit: the
	// unit in slot 0 would be passed over by every scan that starts after it.
	ai.LastRepairBuilding = RepairScanFromStart;
}

void AiResourceManager()
{
	PlayerAi &ai = *CurrentAi;
	MakeRequestedUnits(ai);
	AssignHarvesters(ai);
	RepairUnits(ai);
	ai.NeedMask = 0;
}

void AiCheckMagic()
{
	const CPlayer &player = *CurrentAi->Player;
	for (int i = 0; i < player.TotalNumUnits; ++i) {
		CUnit &unit = *player.Units[i];
		const CUnitType &type = *unit.Type;
		for (size_t s = 0; s < type.CanCastSpell.size() && s < SpellTypeTable.size(); ++s) {
			const SpellType *spell = SpellTypeTable[s];
			if (!type.CanCastSpell[s] || (!spell->AutoCast && !spell->AICast)) {
				continue;
			}
			// At most one cast order per unit and second.
			if (AutoCastSpell(unit, spell)) {
				break;
			}
		}
	}
}
