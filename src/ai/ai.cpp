/*
 * Runs the computer players: once a second a player's strategy script states what it wants,
 * AiCheckUnits turns the shortfall into build requests, and the resource, force and magic managers
 * follow. Between those turns the engine reports events such as finished training, lost units,
 * blocked moves and attacks, which settle or reopen requests, move neighbours aside or send
 * forces. Much of the code works on the player in CurrentAi instead of taking one as an argument,
 * so an entry point must set it before calling such code. In a request, Want counts the units
 * still to be completed and Made those of them already under way.
 */
#include "ai/ai.h"

#include <cstdio>

#include "ai/ai_local.h"
#include "game/game.h"
#include "game/player.h"
#include "map/map.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "pathfinder/pathfinder.h"
#include "tarvenoth/script.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unittype.h"

std::vector<AiType *> AiTypes;
PlayerAi *CurrentAi = nullptr;

void AiForceSlot::Reset()
{
	Completed = false;
	Defending = false;
	Attacking = false;
	Role = AiForceRoleAttack;
	UnitTypes.clear();
	Units.clear();
	State = 0;
	GoalX = 0;
	GoalY = 0;
}

// ---------------------------------------------------------------------------------------
// Entry points

void AiInit(CPlayer &player)
{
	AiType *type = nullptr;
	// An empty name takes the first type defined, and a given name the first type whose Class
	// equals it. With no match the player still gets a PlayerAi, but with an empty Script, so
	// AiEachSecond skips the strategy and runs only the managers.
	if (player.AiName.empty()) {
		type = AiTypes.empty() ? nullptr : AiTypes.front();
	} else {
		for (AiType *candidate : AiTypes) {
			if (candidate->Class == player.AiName) {
				type = candidate;
				break;
			}
		}
	}
	if (!type) {
		// A map or a setting names a strategy that the data scripts never defined. The game
		// goes on with a computer player that runs no strategy (the same on every peer).
		if (AiTypes.empty()) {
			fprintf(stderr, "No computer player types are defined (DefineAi): player %d stays passive\n",
			        player.Index);
		} else {
			fprintf(stderr,
			        "No computer player type of class \"%s\" is defined (DefineAi): player %d stays passive\n",
			        player.AiName.c_str(), player.Index);
		}
	}

	PlayerAi *ai = new PlayerAi;
	ai->Player = &player;
	ai->AiType = type;
	ai->Script = type ? type->Script : std::string();
	player.Ai = ai;
}

void AiEachCycle(CPlayer &player)
{
	if (player.Ai) {
		CurrentAi = player.Ai;
	}
}

// Calls the strategy function of the current computer player; an error in it, or a strategy
// with no function, ends the program like an error of a start-up script.
static void RunStrategy(const std::string &script)
{
	lua_getglobal(Lua, "_ai_scripts_");
	if (lua_istable(Lua, -1)) {
		lua_getfield(Lua, -1, script.c_str());
		lua_remove(Lua, -2);
	} else {
		lua_pop(Lua, 1);
		lua_pushnil(Lua);
	}
	// Both branches above leave exactly one value on the stack, the function or nil. A nil still
	// goes on to LuaCall; the message just names the missing strategy first.
	if (!lua_isfunction(Lua, -1)) {
		fprintf(stderr, "No strategy function \"%s\" in _ai_scripts_\n", script.c_str());
	}
	LuaCall(0, 1, true);
}

void AiEachSecond(CPlayer &player)
{
	if (!player.Ai) {
		return;
	}
	CurrentAi = player.Ai;
	if (!CurrentAi->Script.empty()) {
		RunStrategy(CurrentAi->Script);
		// The strategy may have ended the game's state (a script error exits instead).
		if (!player.Ai) {
			return;
		}
		// Set again because notices raised meanwhile, such as AiHelpMe, point CurrentAi at their
		// own player.
		CurrentAi = player.Ai;
	}
	AiCheckUnits();
	AiResourceManager();
	AiForceManager();
	AiCheckMagic();
}

void AiAddBuildRequest(CUnitType &type, int count)
{
	// Appends without merging, so several requests for one type can stand side by side;
	// AiCheckUnits adds them up. CurrentAi must not be null.
	AiBuildRequest request;
	request.Want = count;
	request.Made = 0;
	request.Type = &type;
	request.RetryCycle = 0;
	CurrentAi->UnitTypeBuilt.push_back(request);
}

void InitAiModule()
{
	AiResetUnitTypeEquiv();
}

void FreeAi()
{
	for (CPlayer &player : Players) {
		delete player.Ai;
		player.Ai = nullptr;
	}
	CurrentAi = nullptr;
}

void CleanAi()
{
	// The players' PlayerAi objects point to entries of AiTypes, so they go before the types do.
	FreeAi();
	for (AiType *type : AiTypes) {
		delete type;
	}
	AiTypes.clear();
	AiHelpers.Train.clear();
	AiHelpers.Build.clear();
	AiHelpers.Repair.clear();
	AiHelpers.UnitLimit.clear();
	AiHelpers.Equiv.clear();
	AiResetUnitTypeEquiv();
}

// ---------------------------------------------------------------------------------------
// Requests

bool AiRequestComplete(PlayerAi &ai, const CUnitType &type)
{
	// One finished unit settles one request: Want 3 and Made 1 become 2 and 0, and a request whose
	// Want reaches 0 is erased. Returning straight after the erase keeps the index loop valid.
	for (size_t i = 0; i < ai.UnitTypeBuilt.size(); ++i) {
		AiBuildRequest &request = ai.UnitTypeBuilt[i];
		if (request.Type == &type && request.Made > 0) {
			--request.Made;
			if (--request.Want <= 0) {
				ai.UnitTypeBuilt.erase(ai.UnitTypeBuilt.begin() + i);
			}
			return true;
		}
	}
	return false;
}

bool AiRequestCompleteWithEquivs(PlayerAi &ai, const CUnitType &type)
{
	if (AiRequestComplete(ai, type)) {
		return true;
	}
	for (int slot : AiFindUnitTypeEquiv(type)) {
		if (AiRequestComplete(ai, *UnitTypes[slot])) {
			return true;
		}
	}
	return false;
}

// The first request of exactly the type with Made > 0, or null.
static AiBuildRequest *FindMadeRequest(PlayerAi &ai, const CUnitType &type)
{
	for (AiBuildRequest &request : ai.UnitTypeBuilt) {
		if (request.Type == &type && request.Made > 0) {
			return &request;
		}
	}
	return nullptr;
}

void AiRequestReopen(PlayerAi &ai, const CUnitType &type)
{
	// Want stays as it is, so the unit falls due again: Want 2 and Made 1 become 2 and 0. An exact
	// type is preferred to an equivalent one. The pointer leads into UnitTypeBuilt and holds only
	// until that vector changes.
	AiBuildRequest *request = FindMadeRequest(ai, type);
	if (!request) {
		for (int slot : AiFindUnitTypeEquiv(type)) {
			request = FindMadeRequest(ai, *UnitTypes[slot]);
			if (request) {
				break;
			}
		}
	}
	if (request) {
		--request->Made;
	}
}

void AiCheckUnits()
{
	PlayerAi &ai = *CurrentAi;
	const CPlayer &player = *ai.Player;
	// Per type slot, the units asked for minus those already claimed; added to the units owned, it
	// gives what is left for later wants. It goes negative once claims exceed requests.
	int counter[UnitTypeMax] = {};

	// What is asked for already.
	for (const AiBuildRequest &request : ai.UnitTypeBuilt) {
		counter[request.Type->Slot] += request.Want;
	}

	// The totals the strategy wants to own: equivalent types count as owned.
	for (const AiUnitTypeRequest &request : ai.UnitTypeRequests) {
		const int slot = request.Type->Slot;
		int have = player.UnitTypesCount[slot];
		for (const CUnitType *equiv : AiHelperList(AiHelpers.Equiv, slot)) {
			have += player.UnitTypesCount[equiv->Slot];
		}
		// With a Count of 5, 2 owned, no equivalents and 1 requested, 2 more are requested and c
		// becomes 3. The counter ends at 3 - 5 = -2, which cancels the 2 owned, so the forces'
		// wants below come on top of this total.
		int c = counter[slot];
		if (have + c < request.Count) {
			AiAddBuildRequest(*request.Type, request.Count - have - c);
			c = request.Count - have;
		}
		counter[slot] = c - request.Count;
	}

	// The forces' wants, not counting units away in attacks.
	int attacking[UnitTypeMax] = {};
	for (int f = AiScriptForces; f < AiMaxForces; ++f) {
		for (const CUnit *unit : ai.Force[f].Units) {
			if (unit->Type) {
				++attacking[unit->Type->Slot];
			}
		}
	}
	for (int f = 0; f < AiScriptForces; ++f) {
		AiForceSlot &force = ai.Force[f];
		// A force out on an attack is not refilled, unless it is defending.
		if (force.Attacking && !force.Defending) {
			continue;
		}
		for (const AiUnitTypeRequest &want : force.UnitTypes) {
			const int slot = want.Type->Slot;
			const int avail = player.UnitTypesCount[slot] + counter[slot];
			// With 4 owned, 3 of them attacking, a counter of 0 and a want of 2, only 1 is at
			// hand, so 1 is requested. The counter becomes 1, then -1 after the claim, and the
			// next force finds 4 - 1 - 3 = 0 available.
			if (avail - attacking[slot] < want.Count) {
				AiAddBuildRequest(*want.Type, want.Count + attacking[slot] - avail);
				counter[slot] = want.Count + attacking[slot] - player.UnitTypesCount[slot];
				force.Completed = false;
			}
			counter[slot] -= want.Count;
		}
	}
}

// ---------------------------------------------------------------------------------------
// Notices

void AiTrainingComplete(CUnit &producer, CUnit &unit)
{
	PlayerAi *ai = producer.Player ? producer.Player->Ai : nullptr;
	if (!ai || !unit.Type) {
		return;
	}
	AiRequestCompleteWithEquivs(*ai, *unit.Type);
	// The force functions below take no player, so CurrentAi must be switched first.
	CurrentAi = ai;
	AiCleanForces();
	AiAssignToForce(unit);
}

void AiWorkComplete(CUnit * /*worker*/, CUnit &building)
{
	PlayerAi *ai = building.Player ? building.Player->Ai : nullptr;
	if (ai && building.Type) {
		AiRequestCompleteWithEquivs(*ai, *building.Type);
	}
}

void AiCanNotReach(CUnit &worker, const CUnitType &type)
{
	if (worker.Player && worker.Player->Ai) {
		AiRequestReopen(*worker.Player->Ai, type);
	}
}

void AiCanNotBuild(CUnit &worker, const CUnitType &type)
{
	if (worker.Player && worker.Player->Ai) {
		AiRequestReopen(*worker.Player->Ai, type);
	}
}

void AiUnitLost(CUnit &unit)
{
	PlayerAi *ai = unit.Player ? unit.Player->Ai : nullptr;
	if (!ai || unit.Orders.empty()) {
		return;
	}
	// Only the current order counts. Both cases lower Made alone, leaving Want to ask for the
	// building again.
	const COrder &order = *unit.Orders[0];
	if (order.Action == UnitActionBuilt) {
		// A building site lost before it was finished: it is to be built again.
		AiRequestReopen(*ai, *unit.Type);
	} else if (order.Action == UnitActionBuild && !order.Goal && order.Type) {
		// A worker lost on its way to a site.
		AiRequestReopen(*ai, *order.Type);
	}
}

void AiCanNotMove(CUnit &unit)
{
	if (!unit.Player || !unit.Player->Ai || unit.Orders.empty()) {
		return;
	}
	CurrentAi = unit.Player->Ai;
	const COrder &order = *unit.Orders[0];
	int x;
	int y;
	int w;
	int h;
	if (order.Goal && order.Goal->Type) {
		x = order.Goal->X;
		y = order.Goal->Y;
		w = order.Goal->Type->TileWidth;
		h = order.Goal->Type->TileHeight;
	} else {
		x = order.X;
		y = order.Y;
		w = order.Width;
		h = order.Height;
	}
	// Flying units skip the reachability test. For others, a result of 0 means no neighbour is
	// asked to move.
	if (unit.Type->UnitType != UnitTypeFly &&
	    PlaceReachable(unit, x, y, w, h, order.MinRange, order.Range) == 0) {
		return;
	}
	AiMoveUnitInTheWay(unit);
}

// The field steps of AiMoveUnitInTheWay, by direction.
static const int StepAsideX[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
// Read together with StepAsideX: direction 0 is (-1, -1), direction 3 is (0, 1), and the eight
// entries cover each neighbouring field once.
static const int StepAsideY[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

// Whether the two closed ranges [a1, a2] and [b1, b2] share a value.
static bool Overlap(int a1, int a2, int b1, int b2)
{
	return a1 <= b2 && b1 <= a2;
}

void AiMoveUnitInTheWay(CUnit &unit)
{
	CurrentAi = unit.Player->Ai;
	// At most one unit is moved aside per computer player and game cycle.
	if (!CurrentAi || CurrentAi->LastCanNotMoveGameCycle == GameCycle) {
		return;
	}
	const CUnitType &type = *unit.Type;
	const int x1 = unit.X;
	const int y1 = unit.Y;
	const int x2 = unit.X + type.TileWidth - 1;
	const int y2 = unit.Y + type.TileHeight - 1;

	constexpr int MaxCandidates = 16;
	CUnit *movers[MaxCandidates];
	int toX[MaxCandidates];
	int toY[MaxCandidates];
	int count = 0;

	for (int i = 0; i < NumUnits && count < MaxCandidates; ++i) {
		CUnit &other = *Units[i];
		if (&other == &unit || IsUnitUnusable(other) || !other.Type) {
			continue;
		}
		if (other.CurrentAction() != UnitActionStill || other.OrderCount != 1) {
			continue;
		}
		// A unit of another player qualifies only if that player has this unit's player set in its
		// Allied mask.
		if (other.Player != unit.Player &&
		    !(other.Player && (other.Player->Allied & (1u << unit.Player->Index)))) {
			continue;
		}
		const CUnitType &otherType = *other.Type;
		if (otherType.UnitType != type.UnitType || !CanMove(other)) {
			continue;
		}
		const int ox1 = other.X;
		const int oy1 = other.Y;
		const int ox2 = other.X + otherType.TileWidth - 1;
		const int oy2 = other.Y + otherType.TileHeight - 1;
		// Corners are inclusive. A 2 x 2 unit at (5, 5) covers 5 to 6, so a 1 x 1 unit at (7, 6)
		// is beside it, while one at (7, 7) touches only diagonally and is passed over.
		const bool beside = (ox2 + 1 == x1 || ox1 - 1 == x2) && Overlap(oy1, oy2, y1, y2);
		const bool aboveOrBelow = (oy2 + 1 == y1 || oy1 - 1 == y2) && Overlap(ox1, ox2, x1, x2);
		if (!beside && !aboveOrBelow) {
			continue;
		}
		// A random start, then all eight directions in turn: d = 6 tries 7, 0, 1 and so on up to
		// 6. SyncRand is drawn once per neighbour and once for the final pick, so changing the
		// number or order of draws shifts the sequence for everything after.
		const int d = SyncRand() & 7;
		for (int k = 1; k <= 8; ++k) {
			const int dir = (d + k) & 7;
			const int fx = other.X + StepAsideX[dir];
			const int fy = other.Y + StepAsideY[dir];
			if (Map.IsOnMap(fx, fy) && !(fx == x1 && fy == y1)) {
				movers[count] = &other;
				toX[count] = fx;
				toY[count] = fy;
				++count;
				break;
			}
		}
	}
	if (count == 0) {
		return;
	}
	const int chosen = SyncRand() % count;
	CommandMove(*movers[chosen], toX[chosen], toY[chosen], true);
	// Stamped only when a move was ordered, so a call that found nobody does not block another in
	// the same cycle.
	CurrentAi->LastCanNotMoveGameCycle = GameCycle;
}

void AiHelpMe(const CUnit *attacker, CUnit &defender)
{
	PlayerAi *ai = defender.Player ? defender.Player->Ai : nullptr;
	if (!ai) {
		return;
	}
	CurrentAi = ai;
	// Nothing is sent while force 0 is already attacking, or when the defender belongs to another
	// attacking force.
	if (ai->Force[0].Attacking) {
		return;
	}
	for (int f = 1; f < AiMaxForces; ++f) {
		if (ai->Force[f].Attacking && AiForceHasUnit(ai->Force[f], defender)) {
			return;
		}
	}
	// Without a known attacker the forces go to the defender's own position.
	const int x = attacker ? attacker->X : defender.X;
	const int y = attacker ? attacker->Y : defender.Y;
	AiForceAttackAt(0, x, y);
	ai->Force[0].Defending = true;
	if (!ai->Force[1].Attacking) {
		ai->Force[1].Defending = true;
		AiForceAttackAt(1, x, y);
	}
}
