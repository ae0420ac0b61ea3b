/*
 * Keeps the table of player slots and runs their shared rules: who fights whom, how many units
 * each may own, and how energy and magma flow each cycle. Consumers register the rates they ask
 * for. UpdateEconomy then bills the stock with the rates granted one cycle earlier and grants new
 * ones according to what the player can supply. The per-player rate sums must match the two
 * consumer maps, so changes go through the add, remove and update methods. InitPlayers turns the
 * colour sets into display pixels, which CreatePlayer reads, so it has to run first. CleanPlayers
 * empties the slots for the next game.
 */
#include "game/player.h"

#include "unit/unit.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

#include "ai/ai.h"
#include "game/script_player.h"
#include "network/network.h"
#include "tarvenoth/script.h"
#include "tarvenoth/translate.h"
#include "ui/interface.h"
#include "unit/unittype.h"
#include "video/playercolor.h"
#include "video/video.h"

// The owner is tested first, so the reference passed on is formed only when there is one. The
// other four unit overloads work the same way and leave the decision to their player overload.
bool CPlayer::IsEnemy(const CUnit &unit) const
{
	return unit.Player && IsEnemy(*unit.Player);
}

bool CPlayer::IsAllied(const CUnit &unit) const
{
	return unit.Player && IsAllied(*unit.Player);
}

bool CPlayer::IsSharedVision(const CUnit &unit) const
{
	return unit.Player && IsSharedVision(*unit.Player);
}

bool CPlayer::IsBothSharedVision(const CUnit &unit) const
{
	return unit.Player && IsBothSharedVision(*unit.Player);
}

bool CPlayer::IsTeamed(const CUnit &unit) const
{
	return unit.Player && IsTeamed(*unit.Player);
}

// The consumer maps read Slot at each comparison. A unit must therefore be removed from them
// before its Slot changes or its memory is freed, and two units with the same Slot would count as
// one key.
bool UnitSlotOrder::operator()(const CUnit *a, const CUnit *b) const
{
	return a->Slot < b->Slot;
}

CPlayer Players[PlayerMax];
CPlayer *ThisPlayer = nullptr;
int AlliedUnitRecyclingEfficiency[MaxCosts] = {0, 50};
int EnemyUnitRecyclingEfficiency[MaxCosts] = {0, 40};
int NumPlayers = 0;
int NoRescueCheck = 0;
int NumUnits = 0;

std::vector<SDL_Color> PlayerColorsRGB[PlayerMax];
std::vector<Uint32> PlayerColors[PlayerMax];
std::string PlayerColorNames[PlayerMax];

// Called only from CPlayer::Notify, which tests it for null first.
void (*PlayerMessageHandler)(int x, int y, const std::string &text) = nullptr;

namespace {

// Longest notification text, without the terminating zero.
constexpr int NotifyTextMax = 126;

// The most that the stock counts for in the efficiency, per cycle.
constexpr int StockEfficiencyCap = 50;

// Callers compute in long long and narrow here, so a result beyond the int range stops at its
// bound instead of wrapping; 3000000000 becomes 2147483647.
int ClampToInt(long long v)
{
	return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

enum Relation { None, Allied, Enemy };

// How a new slot of type newType stands to an earlier slot of type oldType.
Relation InitialRelation(int newType, int oldType)
{
	// The answer depends only on the pair of types, because CreatePlayer writes it into both
	// players. Changing a pair here means changing the mirrored case too: computer after person
	// and person after computer both give Enemy.
	switch (newType) {
	case PlayerComputer:
		if (oldType == PlayerComputer) return Allied;
		if (oldType == PlayerPerson || oldType == PlayerRescueActive) return Enemy;
		return None;
	case PlayerPerson:
		if (oldType == PlayerComputer || oldType == PlayerPerson) return Enemy;
		if (oldType == PlayerRescuePassive || oldType == PlayerRescueActive) return Allied;
		return None;
	case PlayerRescuePassive:
		return oldType == PlayerPerson ? Allied : None;
	case PlayerRescueActive:
		if (oldType == PlayerComputer) return Enemy;
		if (oldType == PlayerPerson) return Allied;
		return None;
	default:
		return None;
	}
}

} // namespace

// Index becomes 0 in every cleared slot, so the diplomacy tests, which use Index as a bit number,
// mean nothing until InitPlayers or CreatePlayer numbers the slot again.
void CPlayer::Clear()
{
	Index = 0;
	Name.clear();
	Type = 0;
	AiName.clear();
	Team = 0;
	Enemy = 0;
	Allied = 0;
	SharedVision = 0;
	StartX = 0;
	StartY = 0;
	std::fill(std::begin(UnitTypesCount), std::end(UnitTypesCount), 0);
	AiEnabled = 0;
	Ai = nullptr;
	std::fill(std::begin(Units), std::end(Units), nullptr);
	TotalNumUnits = 0;
	NumBuildings = 0;
	Score = 0;
	TotalUnits = 0;
	TotalBuildings = 0;
	std::fill(std::begin(TotalResources), std::end(TotalResources), 0);
	TotalRazings = 0;
	TotalKills = 0;
	Color = 0;
	ClearEconomy();
}

// The maps and the rate sums are emptied together. Clearing only the maps would leave claims in
// the sums that no later removal could take out.
void CPlayer::ClearEconomy()
{
	UnitsConsumingResourcesActual.clear();
	UnitsConsumingResourcesRequested.clear();
	for (int r = 0; r < MaxCosts; ++r) {
		ProductionRate[r] = 0;
		ActualUtilizationRate[r] = 0;
		RequestedUtilizationRate[r] = 0;
		StoredResources[r] = 0;
		StorageCapacity[r] = 0;
	}
}

void CPlayer::AddToUnitsConsumingResources(CUnit *unit, const int rates[MaxCosts])
{
	// A unit registered twice gives back its earlier claims first, so the sums stay exact.
	RemoveFromUnitsConsumingResources(unit);
	ResourceRates requested;
	for (int r = 0; r < MaxCosts; ++r) {
		requested[r] = rates[r];
		RequestedUtilizationRate[r] += rates[r];
	}
	// The actual rates start at zero, so a new consumer draws nothing until the next UpdateEconomy
	// grants it a share.
	UnitsConsumingResourcesActual[unit] = ResourceRates();
	UnitsConsumingResourcesRequested[unit] = requested;
}

// Subtracts exactly what was recorded for the unit before erasing its entry, which keeps the sums
// equal to the map contents. A unit that is not registered changes nothing, so calling this twice
// is harmless.
void CPlayer::RemoveFromUnitsConsumingResources(CUnit *unit)
{
	auto actual = UnitsConsumingResourcesActual.find(unit);
	if (actual != UnitsConsumingResourcesActual.end()) {
		for (int r = 0; r < MaxCosts; ++r) {
			ActualUtilizationRate[r] -= actual->second[r];
		}
		UnitsConsumingResourcesActual.erase(actual);
	}
	auto requested = UnitsConsumingResourcesRequested.find(unit);
	if (requested != UnitsConsumingResourcesRequested.end()) {
		for (int r = 0; r < MaxCosts; ++r) {
			RequestedUtilizationRate[r] -= requested->second[r];
		}
		UnitsConsumingResourcesRequested.erase(requested);
	}
}

// Moves the sum by the difference between new and recorded rate: going from 5 to 8 adds 3. An
// unregistered unit is ignored rather than entered.
void CPlayer::UpdateActualConsumption(CUnit *unit, const int rates[MaxCosts])
{
	auto actual = UnitsConsumingResourcesActual.find(unit);
	if (actual == UnitsConsumingResourcesActual.end()) {
		return;
	}
	for (int r = 0; r < MaxCosts; ++r) {
		ActualUtilizationRate[r] += rates[r] - actual->second[r];
		actual->second[r] = rates[r];
	}
}

void CPlayer::RebuildUnitsConsumingResourcesList()
{
	UnitsConsumingResourcesActual.clear();
	UnitsConsumingResourcesRequested.clear();
	for (int r = 0; r < MaxCosts; ++r) {
		ActualUtilizationRate[r] = 0;
		RequestedUtilizationRate[r] = 0;
	}
	// Only the first order of a unit counts. Units that are not training, being built or repairing
	// are passed over, and so are those whose order lacks the type or goal that supplies the
	// costs.
	for (int i = 0; i < TotalNumUnits; ++i) {
		CUnit *unit = Units[i];
		if (!unit || !unit->Type || unit->Orders.empty()) {
			continue;
		}
		const COrder &order = *unit->Orders[0];
		int rates[MaxCosts];
		if (order.Action == UnitActionTrain && unit->SubAction && order.Type) {
			CalculateRequestedRates(*unit->Type, order.Type->Costs, rates);
		} else if (order.Action == UnitActionBuilt && !unit->Type->BuilderOutside) {
			CalculateRequestedRates(*unit->Type, unit->Type->Costs, rates);
		} else if (order.Action == UnitActionRepair && unit->SubAction == 20 && order.Goal && order.Goal->Type) {
			CalculateRequestedRates(*unit->Type, order.Goal->Type->Costs, rates);
		} else {
			continue;
		}
		AddToUnitsConsumingResources(unit, rates);
	}
}

// Compares supply with demand in percent, rounded to nearest. With 500 stored, 20 produced and 140
// requested, the supply is 50 + 20 = 70 and the result (7000 + 70) / 140 = 50. No demand gives
// 100, which also avoids the division by zero.
int CPlayer::GetResourceEfficiency(int resource) const
{
	const long long requested = RequestedUtilizationRate[resource];
	if (requested <= 0) {
		return 100;
	}
	const long long available =
		std::min(StoredResources[resource], StockEfficiencyCap) + static_cast<long long>(ProductionRate[resource]);
	const long long efficiency = (available * 100 + requested / 2) / requested;
	return static_cast<int>(std::max(0LL, std::min(100LL, efficiency)));
}

// The scarcer resource decides, since a job needing both can go no faster than that one allows. A
// resource nobody requests reports 100 and so never holds the other back.
int CPlayer::GetEfficiency() const
{
	return std::min(GetResourceEfficiency(MagmaCost), GetResourceEfficiency(EnergyCost));
}

// The stock is settled first with the actual rates left by the previous cycle; the rates computed
// afterwards are charged in the next one. Swapping the two steps would shift the charge by a
// cycle.
void CPlayer::UpdateEconomy()
{
	// 1. The stock.
	for (int r = 0; r < MaxCosts; ++r) {
		const long long d = static_cast<long long>(ProductionRate[r]) - ActualUtilizationRate[r];
		if (d > 0) {
			// A gain fills the stock up to the capacity. A stock already at or above it is left as
			// it is, not cut down, while a loss stops at zero.
			if (StoredResources[r] < StorageCapacity[r]) {
				StoredResources[r] = static_cast<int>(std::min<long long>(StoredResources[r] + d, StorageCapacity[r]));
			}
		} else if (d < 0) {
			StoredResources[r] = static_cast<int>(std::max<long long>(StoredResources[r] + d, 0));
		}
		// Counts everything produced, including what did not fit into the storage.
		TotalResources[r] = ClampToInt(static_cast<long long>(TotalResources[r]) + ProductionRate[r]);
	}

	if (UnitsConsumingResourcesActual.empty()) {
		return;
	}

	// 2. The new actual rates. Nothing read here changes during the step, so the order of
	// the consumers does not matter.
	const long long efficiency = GetEfficiency();

	// Per resource, the sum of the requests of the consumers that need only that resource.
	long long single[MaxCosts] = {0, 0};
	for (const auto &entry : UnitsConsumingResourcesRequested) {
		const ResourceRates &q = entry.second;
		if (q[EnergyCost] != 0 && q[MagmaCost] == 0) {
			single[EnergyCost] += q[EnergyCost];
		} else if (q[EnergyCost] == 0 && q[MagmaCost] != 0) {
			single[MagmaCost] += q[MagmaCost];
		}
	}

	// The share of each resource for the single-resource consumers: the common efficiency
	// plus what is left over after everybody was served at it, at most 100, at least 0
	// (a negative share would run the consumer's job backwards).
	long long share[MaxCosts] = {0, 0};
	for (int b = 0; b < MaxCosts; ++b) {
		if (single[b] == 0) {
			continue;
		}
		const long long available =
			std::min(StoredResources[b], StockEfficiencyCap) + static_cast<long long>(ProductionRate[b]);
		// Example: 100 energy is requested, 40 of it by energy-only consumers, 60 is available and
		// magma holds the efficiency at 50. The share is 50 + (6000 - 5000) / 40 = 75, so those
		// consumers get 30, the mixed ones get 30, and the 60 is used up exactly.
		long long d = efficiency + (available * 100 - RequestedUtilizationRate[b] * efficiency) / single[b];
		share[b] = std::max(0LL, std::min(d, 100LL));
	}

	for (auto &entry : UnitsConsumingResourcesActual) {
		ResourceRates q;
		auto requested = UnitsConsumingResourcesRequested.find(entry.first);
		if (requested != UnitsConsumingResourcesRequested.end()) {
			q = requested->second;
		}
		int rates[MaxCosts] = {0, 0};
		// A job needing both resources gets the same percentage of each, so its energy and magma
		// advance in proportion. The division drops fractions: 3 at 50 percent gives 1.
		if (q[EnergyCost] != 0 && q[MagmaCost] != 0) {
			for (int r = 0; r < MaxCosts; ++r) {
				rates[r] = ClampToInt(q[r] * efficiency / 100);
			}
		} else if (q[EnergyCost] != 0 || q[MagmaCost] != 0) {
			const int b = q[EnergyCost] != 0 ? EnergyCost : MagmaCost;
			rates[b] = ClampToInt(q[b] * share[b] / 100);
		}
		for (int r = 0; r < MaxCosts; ++r) {
			rates[r] = std::max(rates[r], 0);
		}
		// This only rewrites the values of an existing entry. Adding or erasing consumers inside
		// the loop could break the iteration.
		UpdateActualConsumption(entry.first, rates);
	}
}

int CPlayer::CountUnitsOfType(const std::string &ident) const
{
	const int slot = UnitTypeIdByIdent(ident);
	if (slot < 0 || slot >= UnitTypeMax) {
		return 0;
	}
	return UnitTypesCount[slot];
}

// The checks run from the game-wide unit total to the single type, and the first one that fails
// decides the code and the message. A limit is the highest count allowed: with a BuildingLimit of
// 5, the sixth building is refused. Each refusal also notifies, so a mere query can put a message
// on the screen.
int CPlayer::CheckLimits(const CUnitType &type) const
{
	if (NumUnits >= UnitMax) {
		Notify(1, -1, -1, "%s", _("Cannot create more units.").c_str());
		return LimitNoMoreUnits;
	}
	if (type.Building && NumBuildings >= BuildingLimit) {
		Notify(1, -1, -1, "%s", _("Building Limit Reached").c_str());
		return LimitBuilding;
	}
	if (!type.Building && TotalNumUnits - NumBuildings >= UnitLimit) {
		Notify(1, -1, -1, "%s", _("Unit Limit Reached").c_str());
		return LimitUnit;
	}
	if (TotalNumUnits >= TotalUnitLimit) {
		Notify(1, -1, -1, "%s", _("Total Unit Limit Reached").c_str());
		return LimitTotalUnit;
	}
	// A type without a table entry has no allowance.
	const bool hasEntry = type.Slot >= 0 && type.Slot < UnitTypeMax;
	const int count = hasEntry ? UnitTypesCount[type.Slot] : 0;
	const int allow = hasEntry ? Allow[type.Slot] : 0;
	if (!hasEntry || count >= allow) {
		const std::string format = _("Limit of %d reached for this unit type");
		char text[NotifyTextMax + 1];
		std::snprintf(text, sizeof(text), format.c_str(), allow);
		Notify(1, -1, -1, "%s", text);
		return LimitUnitType;
	}
	return LimitOk;
}

// Text goes out only if this player is the local one or on its team. It is cut at NotifyTextMax
// characters; a team mate's name is put in front afterwards and does not count towards that. The
// minimap event is added even when no message handler is set.
void CPlayer::Notify(int /*kind*/, int x, int y, const char *fmt, ...) const
{
	if (!ThisPlayer || (this != ThisPlayer && !IsTeamed(*ThisPlayer))) {
		return;
	}
	char text[NotifyTextMax + 1];
	va_list args;
	va_start(args, fmt);
	std::vsnprintf(text, sizeof(text), fmt, args);
	va_end(args);

	if (x != -1) {
		UI.Minimap.AddEvent(x, y);
	}
	if (!PlayerMessageHandler) {
		return;
	}
	if (this == ThisPlayer) {
		PlayerMessageHandler(x, y, text);
	} else {
		PlayerMessageHandler(x, y, "(" + Name + "): " + text);
	}
}

// Reads only this player's mask, so the answer can differ from the one asked the other way round.
// The range test keeps the shift below the 32 bits of the mask.
bool CPlayer::IsEnemy(const CPlayer &player) const
{
	return player.Index >= 0 && player.Index < 32 && (Enemy & (1u << player.Index)) != 0;
}

bool CPlayer::IsAllied(const CPlayer &player) const
{
	return player.Index >= 0 && player.Index < 32 && (Allied & (1u << player.Index)) != 0;
}

bool CPlayer::IsSharedVision(const CPlayer &player) const
{
	return player.Index >= 0 && player.Index < 32 && (SharedVision & (1u << player.Index)) != 0;
}

bool CPlayer::IsBothSharedVision(const CPlayer &player) const
{
	return IsSharedVision(player) && player.IsSharedVision(*this);
}

// A player is teamed with itself, and all computer players made by CreatePlayer share team 1.
bool CPlayer::IsTeamed(const CPlayer &player) const
{
	return Team == player.Team;
}

// Does nothing once all slots are taken. The type may change before it is used: in a local game
// the second person slot becomes a computer player, and its name, team, relations and AI flag all
// follow the new type.
void CreatePlayer(int type)
{
	if (NumPlayers >= PlayerMax) {
		return;
	}
	const int s = NumPlayers;
	CPlayer &player = Players[s];
	player.Index = s;
	std::fill(std::begin(player.Units), std::end(player.Units), nullptr);

	// In a network game (or its replay) the local player is the slot the game's set-up
	// gave it, whatever its type. In a local game it is the first person slot, and a
	// further person slot becomes a computer player.
	if (NetworkPlayerCount != 0) {
		if (s == NetworkLocalPlayer) {
			ThisPlayer = &player;
		}
	} else if (type == PlayerPerson) {
		if (!ThisPlayer) {
			ThisPlayer = &player;
		} else {
			type = PlayerComputer;
		}
	}

	switch (type) {
	case PlayerComputer:
		player.SetName("Computer");
		player.Team = 1;
		break;
	case PlayerPerson:
		player.SetName("Person");
		// Teams 0 and 1 belong to neutral and computer players, so adding 2 gives each of these
		// slots a team of its own; slot 3 gets team 5.
		player.Team = s + 2;
		break;
	case PlayerRescuePassive:
	case PlayerRescueActive:
		player.SetName("Computer");
		player.Team = s + 2;
		break;
	default:
		player.SetName("Neutral");
		player.Team = 0;
		break;
	}

	player.Type = type;
	player.Enemy = 0;
	player.Allied = 0;
	player.AiName = "ai-passive";

	// Each relation is set on both sides. When slot 2 is hostile to slot 0, slot 2 gets bit 0 and
	// slot 0 gets bit 2. Later slots add their own bits when they are created.
	for (int i = 0; i < s; ++i) {
		switch (InitialRelation(type, Players[i].Type)) {
		case Allied:
			player.Allied |= 1u << i;
			Players[i].Allied |= 1u << s;
			break;
		case Enemy:
			player.Enemy |= 1u << i;
			Players[i].Enemy |= 1u << s;
			break;
		case None:
			break;
		}
	}

	std::fill(std::begin(player.UnitTypesCount), std::end(player.UnitTypesCount), 0);
	player.NumBuildings = 0;
	player.TotalNumUnits = 0;
	player.Score = 0;
	player.Color = PlayerColors[s].empty() ? 0 : PlayerColors[s][0];
	player.AiEnabled = (type == PlayerComputer || type == PlayerRescueActive) ? 1 : 0;

	NumPlayers = s + 1;
}

void InitPlayers()
{
	for (int p = 0; p < PlayerMax; ++p) {
		Players[p].Index = p;
		if (Players[p].Type == 0) {
			Players[p].Type = PlayerNobody;
		}
		PlayerColors[p].clear();
		for (const SDL_Color &c : PlayerColorsRGB[p]) {
			Uint32 pixel;
			// Without a surface format to map to, red goes into the lowest byte, then green, blue
			// and full alpha: red 255, green 128, blue 0 gives 0xFF0080FF.
			if (UseOpenGL || !ScreenSurface) {
				pixel = 0xFF000000u | static_cast<Uint32>(c.b) << 16 | static_cast<Uint32>(c.g) << 8 | c.r;
			} else {
				pixel = SDL_MapRGB(ScreenSurface->format, c.r, c.g, c.b);
			}
			PlayerColors[p].push_back(pixel);
		}
	}
}

void CleanPlayers()
{
	// Resetting this lets the next local game pick its first person slot again; otherwise
	// CreatePlayer would turn that slot into a computer player.
	ThisPlayer = nullptr;
	for (CPlayer &player : Players) {
		player.Clear();
	}
	NumPlayers = 0;
	NoRescueCheck = 0;
}

void PlayersInitAi()
{
	for (int p = 0; p < NumPlayers; ++p) {
		if (Players[p].AiEnabled) {
			AiInit(Players[p]);
		}
	}
}

void PlayersEachCycle()
{
	// Both steps run slot by slot, so a computer player sees its own new rates, while the economy
	// of higher slots has not yet moved. The fixed order is part of the game's result.
	for (int p = 0; p < NumPlayers; ++p) {
		Players[p].UpdateEconomy();
		if (Players[p].AiEnabled) {
			AiEachCycle(Players[p]);
		}
	}
}

void PlayersEachSecond(int player)
{
	if (player >= 0 && player < PlayerMax && Players[player].AiEnabled) {
		AiEachSecond(Players[player]);
	}
}

// Picks rates at which both resources finish at about the same time: the slower one runs at its
// maximum, the other is scaled down. With costs 600 and 200 and both maxima 10, a is 300, so
// energy runs at 10 and magma at (150 + 1000) / 300 = 3.
void CalculateRequestedRates(const CUnitType &type, const int costs[MaxCosts], int rates[MaxCosts])
{
	const long long m0 = type.MaxUtilizationRate[EnergyCost];
	const long long m1 = type.MaxUtilizationRate[MagmaCost];
	const long long c0 = costs[EnergyCost];
	const long long c1 = costs[MagmaCost];
	long long r0;
	long long r1;

	if (c0 == 0) {
		r0 = 0;
		r1 = m1;
	} else if (c1 == 0) {
		r0 = m0;
		r1 = 0;
	} else if (m0 == 0 || m1 == 0) {
		// A resource that the type cannot draw at all: the other one runs at its maximum.
		r0 = m0;
		r1 = m1;
	} else {
		// How long energy takes at full rate compared with magma, in percent.
		const long long a = c0 * m1 * 100 / (c1 * m0);
		if (a > 100) {
			r0 = m0;
			r1 = (a / 2 + m1 * 100) / a;
		} else if (a == 100) {
			r0 = m0;
			r1 = m1;
		} else {
			r0 = (m0 * a + 50) / 100;
			r1 = m1;
		}
	}
	// Never asks for more in one cycle than the cost passed in, so a cost of zero also brings its
	// rate down to zero.
	rates[EnergyCost] = ClampToInt(std::min(r0, c0));
	rates[MagmaCost] = ClampToInt(std::min(r1, c1));
}

// UnitColors is a copy, so a later change to PlayerColorsRGB reaches it only through another call.
void SetPlayersPalette()
{
	for (int p = 0; p < PlayerMax; ++p) {
		Players[p].UnitColors = PlayerColorsRGB[p];
		PlayerUnitColors[p] = PlayerColorsRGB[p];
	}
}

// Needs an open Lua state in Lua. Scripts call these functions by the quoted names, so renaming
// one breaks the scripts that use it.
void PlayerCclRegister()
{
	lua_register(Lua, "Player", CclPlayer);
	lua_register(Lua, "ChangeUnitsOwner", CclChangeUnitsOwner);
	lua_register(Lua, "SetMaxSelectable", CclSetMaxSelectable);
	lua_register(Lua, "SetAllPlayersUnitLimit", CclSetAllPlayersUnitLimit);
	lua_register(Lua, "SetAllPlayersBuildingLimit", CclSetAllPlayersBuildingLimit);
	lua_register(Lua, "SetAllPlayersTotalUnitLimit", CclSetAllPlayersTotalUnitLimit);
	lua_register(Lua, "SetDiplomacy", CclSetDiplomacy);
	lua_register(Lua, "Diplomacy", CclDiplomacy);
	lua_register(Lua, "SetSharedVision", CclSetSharedVision);
	lua_register(Lua, "SharedVision", CclSharedVision);
	lua_register(Lua, "DefinePlayerColors", CclDefinePlayerColors);
	lua_register(Lua, "DefinePlayerColorIndex", CclDefinePlayerColorIndex);
	lua_register(Lua, "NewColors", CclNewColors);
}
