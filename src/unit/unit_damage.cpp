#include "unit/unit_damage.h"

#include "unit/build_rules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "game/groups.h"
#include "game/missile.h"
#include "game/player.h"
#include "map/map.h"
#include "network/network.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "sound/sound.h"
#include "tarvenoth/luacallback.h"
#include "tarvenoth/script.h"
#include "tarvenoth/translate.h"
#include "tarvenoth/util.h"
#include "ui/interface.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "video/graphic.h"

bool BuildingCapture = false;
unsigned HelpMeLastCycle = 0;
int HelpMeLastX = 0;
int HelpMeLastY = 0;

// Cycles between two attack notices of one unit.
static constexpr unsigned AttackNoticeDelay = 60;
// Cycles and fields within which a second help sound is not played.
static constexpr unsigned HelpMeDelay = 3600;
static constexpr int HelpMeRange = 14;

void CleanUnitDamage()
{
	HelpMeLastCycle = 0;
	HelpMeLastX = 0;
	HelpMeLastY = 0;
}

static bool UnderConstruction(const CUnit &unit)
{
	return unit.CurrentAction() == UnitActionBuilt;
}

static int CentreX(const CUnit &unit)
{
	return unit.X * PixelTileSize.x + unit.Type->TileWidth * PixelTileSize.x / 2;
}

static int CentreY(const CUnit &unit)
{
	return unit.Y * PixelTileSize.y + unit.Type->TileHeight * PixelTileSize.y / 2;
}

void RemoveUnitFromPlayerEconomy(CUnit &unit)
{
	CPlayer &player = *unit.Player;
	const CUnitType &type = *unit.Type;
	for (int r = 0; r < MaxCosts; ++r) {
		player.ProductionRate[r] -= unit.ProductionEfficiency * type.ProductionRate[r] / 100;
		player.StorageCapacity[r] -= type.StorageCapacity[r];
		if (player.StoredResources[r] > player.StorageCapacity[r]) {
			player.StoredResources[r] = player.StorageCapacity[r];
		}
	}
}

void AddUnitToPlayerEconomy(CUnit &unit)
{
	CPlayer &player = *unit.Player;
	const CUnitType &type = *unit.Type;
	for (int r = 0; r < MaxCosts; ++r) {
		player.ProductionRate[r] += unit.ProductionEfficiency * type.ProductionRate[r] / 100;
		player.StorageCapacity[r] += type.StorageCapacity[r];
	}
}

void ReleaseUnitResourceClaims(CUnit &unit)
{
	CPlayer &player = *unit.Player;
	switch (unit.CurrentAction()) {
		case UnitActionBuild:
			if (!unit.Type->BuilderOutside && unit.SubAction == 40) {
				player.RemoveFromUnitsConsumingResources(&unit);
			}
			break;
		case UnitActionBuilt:
			// A site that feeds itself consumes until it is finished or lost.
			if (!unit.Type->BuilderOutside) {
				player.RemoveFromUnitsConsumingResources(&unit);
			}
			break;
		case UnitActionRepair:
			if (unit.SubAction == 20) {
				player.RemoveFromUnitsConsumingResources(&unit);
			}
			break;
		case UnitActionTrain:
			if (unit.SubAction != 0) {
				player.RemoveFromUnitsConsumingResources(&unit);
			}
			break;
		case UnitActionResource:
			if (unit.SubAction >= 55) {
				for (int r = 0; r < MaxCosts; ++r) {
					player.ProductionRate[r] -= unit.Data.Harvest.CurrentProduction[r];
				}
			}
			break;
		default:
			break;
	}
}

// Moves what the unit's current order consumes or produces from one owner to the other,
// so that the old owner stops paying for a job it no longer owns.
static void MoveUnitResourceClaims(CUnit &unit, CPlayer &from, CPlayer &to)
{
	const auto requested = from.UnitsConsumingResourcesRequested.find(&unit);
	if (requested != from.UnitsConsumingResourcesRequested.end()) {
		const ResourceRates rates = requested->second;
		from.RemoveFromUnitsConsumingResources(&unit);
		to.AddToUnitsConsumingResources(&unit, rates.Rate);
	}
	if (unit.CurrentAction() == UnitActionResource && unit.SubAction >= 55) {
		for (int r = 0; r < MaxCosts; ++r) {
			from.ProductionRate[r] -= unit.Data.Harvest.CurrentProduction[r];
			to.ProductionRate[r] += unit.Data.Harvest.CurrentProduction[r];
		}
	}
}

// Takes the unit out of its owner's books. A change of owner does not replace a harvested
// site: the unit itself stays on it.
static void RemoveUnitFromOwner(CUnit &unit, bool replaceSite)
{
	CPlayer &player = *unit.Player;
	const CUnitType &type = *unit.Type;
	if (player.AiEnabled) {
		AiUnitLost(unit);
	}
	if (unit.GroupId) {
		RemoveUnitFromGroups(unit);
	}
	if (!type.Vanishes && unit.PlayerSlot) {
		CUnit **last = &player.Units[player.TotalNumUnits - 1];
		if (unit.PlayerSlot != last) {
			*unit.PlayerSlot = *last;
			(*last)->PlayerSlot = unit.PlayerSlot;
		}
		*last = nullptr;
		unit.PlayerSlot = nullptr;
		--player.TotalNumUnits;
		if (type.Building) {
			--player.NumBuildings;
		}
		if (!UnderConstruction(unit)) {
			--player.UnitTypesCount[type.Slot];
		}
	}
	if (!replaceSite || !type.CanHarvestFrom || !UnitHoldsResources(unit)) {
		return;
	}
	const CBuildRestrictionOnTop *rule = FindOnTopRestriction(unit, nullptr);
	if (!rule || !rule->ReplaceOnDie || !rule->Parent) {
		return;
	}
	// No slot may be left for the new site: the resources are then lost with the unit.
	CUnit *site = MakeUnitAndPlace(unit.X, unit.Y, *rule->Parent, &Players[PlayerNumNeutral]);
	if (site) {
		for (int r = 0; r < MaxCosts; ++r) {
			site->ResourcesHeld[r] = unit.ResourcesHeld[r];
		}
	}
}

void UnitLost(CUnit &unit)
{
	RemoveUnitFromOwner(unit, true);
}

void UnitClearOrders(CUnit &unit)
{
	for (int i = static_cast<int>(unit.Orders.size()) - 1; i >= 0; --i) {
		ReleaseOrder(*unit.Orders[i]);
		if (i > 0) {
			delete unit.Orders[i];
		}
	}
	if (unit.Orders.empty()) {
		unit.Orders.push_back(new COrder());
	}
	unit.Orders.resize(1);
	unit.OrderCount = 1;
	ReleaseOrder(unit.NewOrder);
	ReleaseOrder(unit.SavedOrder);
	unit.Orders[0]->Action = UnitActionStill;
	unit.State = 0;
	unit.SubAction = 0;
}

void DestroyAllInside(CUnit &container)
{
	// Releasing a unit unlinks it from the ring, so the next one is read first, and the
	// walk is bounded by the count at the start.
	const int count = container.InsideCount;
	CUnit *unit = container.UnitInside;
	for (int i = 0; i < count && unit; ++i) {
		CUnit *next = unit->NextContained;
		if (next == unit) {
			next = nullptr;
		}
		if (unit->InsideCount > 0) {
			DestroyAllInside(*unit);
		}
		UnitLost(*unit);
		UnitClearOrders(*unit);
		ReleaseUnit(*unit);
		unit = next;
	}
}

void LetUnitDie(CUnit &unit)
{
	unit.Moving = 0;
	unit.TTL = 0;
	unit.Anim.Unbreakable = 0;

	const CUnitType &type = *unit.Type;
	if (unit.Removed) {
		// Inside a container or never placed: the unit just disappears, with whatever it
		// carries itself.
		if (unit.InsideCount > 0) {
			DestroyAllInside(unit);
		}
		UnitLost(unit);
		UnitClearOrders(unit);
		ReleaseUnit(unit);
		return;
	}

	PlayUnitVoice(unit, VoiceDead);
	if (type.ExplodeWhenKilled && type.Explosion.Missile) {
		MakeMissile(type.Explosion.Missile, CentreX(unit), CentreY(unit), 0, 0);
	}
	if (type.DeathExplosion) {
		type.DeathExplosion->pushPreamble();
		type.DeathExplosion->pushInteger(CentreX(unit));
		type.DeathExplosion->pushInteger(CentreY(unit));
		type.DeathExplosion->run();
	}

	ReleaseUnitResourceClaims(unit);
	if (!UnderConstruction(unit)) {
		RemoveUnitFromPlayerEconomy(unit);
	} else if (type.CanHarvestFrom && unit.Data.Built.Worker) {
		for (int r = 0; r < MaxCosts; ++r) {
			unit.ResourcesHeld[r] = unit.Data.Built.Worker->ResourcesHeld[r];
		}
	}

	if (unit.InsideCount > 0) {
		DestroyAllInside(unit);
	}

	RemoveUnit(unit, nullptr);
	UnitLost(unit);
	UnitClearOrders(unit);
	unit.SubAction = 0;
	unit.State = 0;
	unit.Orders[0]->Action = UnitActionDie;
	// The pointers that do not count as references (goals, selection, cursor...) must not
	// outlive the unit's death.
	ClearUnitPointers(unit);

	const CUnitType *corpse = type.CorpseType;
	if (corpse) {
		const int fw = corpse->Sprite ? corpse->Sprite->Width : corpse->Width;
		const int fh = corpse->Sprite ? corpse->Sprite->Height : corpse->Height;
		unit.IX = static_cast<int8_t>(std::clamp((corpse->Width - fw) / 2, -128, 127));
		unit.IY = static_cast<int8_t>(std::clamp((corpse->Height - fh) / 2, -128, 127));
		const std::vector<CUnitVariable> &vars = corpse->Stats[unit.Player->Index].Variables;
		unit.CurrentSightRange = VarSightRange < static_cast<int>(vars.size()) ? vars[VarSightRange].Max : 0;
	} else {
		unit.CurrentSightRange = 0;
	}

	if (corpse || (type.Animations && type.Animations->Death)) {
		// Shown dying; the occupancy flags stay off.
		unit.Removed = 0;
		UnitCache.Insert(&unit);
	}
	MapMarkUnitSight(unit);
}

// The help sound and the notices of an attack on the target.
static void AttackNotice(CUnit *attacker, CUnit &target)
{
	if (ThisPlayer && target.Player == ThisPlayer && GameCycle > HelpMeLastCycle) {
		const bool recent = HelpMeLastCycle != 0 && GameCycle <= HelpMeLastCycle + HelpMeDelay;
		const bool near = std::abs(target.X - HelpMeLastX) < HelpMeRange && std::abs(target.Y - HelpMeLastY) < HelpMeRange;
		if (!(recent && near)) {
			HelpMeLastCycle = GameCycle + AttackNoticeDelay;
			HelpMeLastX = target.X;
			HelpMeLastY = target.Y;
			PlayUnitVoice(target, VoiceHelp);
		}
	}
	// The translation may move the name, so it is put in without a format string.
	std::string text = _("%s attacked");
	const size_t at = text.find("%s");
	if (at != std::string::npos) {
		text.replace(at, 2, target.Type->Name);
	}
	target.Player->Notify(0, target.X, target.Y, "%s", text.c_str());
	if (target.Player->AiEnabled) {
		AiHelpMe(attacker, target);
	}
}

// The reaction of an idle unit to a hit: strike back, or run away from the attacker.
static void HitReaction(CUnit &attacker, CUnit &target)
{
	const CUnitType &type = *target.Type;
	if (!type.Coward && type.CanAttack) {
		CUnit *goal = CanTarget(type, *attacker.Type) ? &attacker : AttackTargetInReactRange(target);
		if (goal) {
			if (target.SavedOrder.Action == UnitActionStill) {
				CommandAttack(target, target.X, target.Y, nullptr, true);
				if (target.Orders.size() > 1) {
					ReleaseOrder(target.SavedOrder);
					target.SavedOrder = *target.Orders[1];
					if (target.SavedOrder.Goal) {
						AddUnitReference(*target.SavedOrder.Goal);
					}
				}
			}
			CommandAttack(target, goal->X, goal->Y, nullptr, true);
			return;
		}
	}
	if (!CanMove(target)) {
		return;
	}
	const int dx = target.X - attacker.X;
	const int dy = target.Y - attacker.Y;
	int d = MapDistance(0, 0, dx, dy);
	if (d == 0) {
		d = 1;
	}
	const int rx = SyncRand() & 3;
	const int ry = SyncRand() & 3;
	const int x = std::clamp(target.X + dx * 5 / d + rx, 0, std::max(Map.Info.MapWidth - 1, 0));
	const int y = std::clamp(target.Y + dy * 5 / d + ry, 0, std::max(Map.Info.MapHeight - 1, 0));
	CommandStop(target);
	CommandMove(target, x, y, false);
}

void HitUnit(CUnit *attacker, CUnit &target, int damage)
{
	const CUnitType &type = *target.Type;
	if (damage == 0 || type.Indestructible || target.Removed) {
		return;
	}
	// God mode follows the local player, as it is a single-player cheat: in a network game
	// or its replay the local player differs from peer to peer, so it changes nothing there.
	if (GodMode && ThisPlayer && NetworkSocket == -1 && NetworkPlayerCount == 0) {
		if (attacker && attacker->Player == ThisPlayer) {
			damage = target.Variable[VarHitPoints].Value;
		}
		if (target.Player == ThisPlayer) {
			damage = 0;
		}
	}

	const uint32_t lastattacked = target.Attacked;
	target.Attacked = GameCycle ? GameCycle : 1;
	if (lastattacked == 0 || GameCycle > lastattacked + AttackNoticeDelay) {
		AttackNotice(attacker, target);
	}

	CUnitVariable &hp = target.Variable[VarHitPoints];
	if (damage >= hp.Value) {
		if (attacker && target.Player->IsEnemy(*attacker->Player)) {
			CPlayer &killer = *attacker->Player;
			killer.Score += type.Points;
			if (type.Building) {
				++killer.TotalRazings;
			} else {
				++killer.TotalKills;
			}
			CUnitVariable &kills = attacker->Variable[VarKill];
			++kills.Value;
			++kills.Max;
			kills.Enable = true;
		}
		LetUnitDie(target);
		return;
	}
	hp.Value -= damage;

	if (BuildingCapture && attacker && type.Building && hp.Value <= 3 * damage &&
	    attacker->Player->IsEnemy(*target.Player) && attacker->Type->RepairRange) {
		ChangeUnitOwner(target, *attacker->Player);
		CommandStop(*attacker);
	}

	// The damage number is seen by the local player only: a local missile that draws no
	// synchronised random number.
	if (!DamageMissile.empty() && (ReplayRevealMap || (ThisPlayer && IsUnitVisibleOnMap(target, *ThisPlayer)))) {
		if (MissileType *mtype = MissileTypeByIdent(DamageMissile)) {
			const int x = CentreX(target);
			const int y = CentreY(target);
			if (Missile *missile = MakeLocalMissile(mtype, x, y, x + 3, y - mtype->Range)) {
				missile->Damage = -damage;
			}
		}
	}

	if (type.Building && !target.Burning && hp.Max > 0) {
		if (MissileType *fire = MissileBurningBuilding(hp.Value * 100 / hp.Max)) {
			if (Missile *missile = MakeMissile(fire, CentreX(target), CentreY(target) - PixelTileSize.y, 0, 0)) {
				missile->SourceUnit = AddUnitReference(target);
				target.Burning = 1;
			}
		}
	}

	if (attacker && target.CurrentAction() == UnitActionStill) {
		HitReaction(*attacker, target);
	}
}

void ChangeUnitOwner(CUnit &unit, CPlayer &newplayer)
{
	CPlayer &oldplayer = *unit.Player;
	// A dying or released unit has left its owner's books already.
	if (&oldplayer == &newplayer || unit.Destroyed || unit.CurrentAction() == UnitActionDie) {
		return;
	}
	// Everything inside first; the ring is walked with a bound, as each unit stays in it.
	CUnit *inside = unit.UnitInside;
	for (int i = 0; i < unit.InsideCount && inside; ++i) {
		ChangeUnitOwner(*inside, newplayer);
		inside = inside->NextContained;
	}

	const bool complete = !UnderConstruction(unit);
	if (complete) {
		RemoveUnitFromPlayerEconomy(unit);
	}
	MoveUnitResourceClaims(unit, oldplayer, newplayer);
	RemoveUnitFromOwner(unit, false);

	const CUnitType &type = *unit.Type;
	if (!type.Vanishes) {
		unit.PlayerSlot = &newplayer.Units[newplayer.TotalNumUnits++];
		*unit.PlayerSlot = &unit;
		if (type.Building) {
			++newplayer.TotalBuildings;
			++newplayer.NumBuildings;
		} else {
			++newplayer.TotalUnits;
		}
		// Units under construction are counted when they are completed.
		if (complete) {
			++newplayer.UnitTypesCount[type.Slot];
		}
	}

	MapUnmarkUnitSight(unit);
	unit.Player = &newplayer;
	unit.Stats = &unit.Type->Stats[newplayer.Index];
	UpdateUnitSightRange(unit);
	MapMarkUnitSight(unit);

	if (complete) {
		AddUnitToPlayerEconomy(unit);
	}
}

void RescueUnits()
{
	if (NoRescueCheck) {
		return;
	}
	NoRescueCheck = 1;
	static CUnit *around[UnitMax];
	for (int p = 0; p < NumPlayers; ++p) {
		CPlayer &rescuer = Players[p];
		if ((rescuer.Type != PlayerRescuePassive && rescuer.Type != PlayerRescueActive) || rescuer.TotalNumUnits == 0) {
			continue;
		}
		NoRescueCheck = 0;
		const std::vector<CUnit *> units(rescuer.Units, rescuer.Units + rescuer.TotalNumUnits);
		for (CUnit *unit : units) {
			if (unit->Removed || unit->Player != &rescuer) {
				continue;
			}
			const CUnitType &type = *unit->Type;
			const int border = type.UnitType == UnitTypeLand ? 1 : 2;
			const int n = UnitCache.Select(unit->X - border, unit->Y - border, unit->X + type.TileWidth + border,
			                               unit->Y + type.TileHeight + border, around, UnitMax);
			for (int i = 0; i < n; ++i) {
				if (rescuer.IsAllied(*around[i]->Player)) {
					unit->RescuedFrom = &rescuer;
					ChangeUnitOwner(*unit, *around[i]->Player);
					unit->Blink = 5;
					PlayGameSound(GameSounds.Rescue.Sound, 255);
					break;
				}
			}
		}
	}
}
