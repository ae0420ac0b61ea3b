#ifndef AI_AI_H
#define AI_AI_H

// Computer players: the state of each computer player, the registry of AI types that the
// scripts define, the per-cycle and per-second entry points of the game loop, and the
// notices that the orders and the unit code send to a computer player.
//
// Everything here runs inside the simulation: it reads and changes only game state, draws
// random numbers only from SyncRand and walks lists in a fixed order, so that every peer
// and every replay plays the computer players alike.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CUnit;
class CUnitType;
class CPlayer;
class CFile;

// One computer-player definition (DefineAi). Script is always Name followed by Class: the
// key of its strategy function in the Lua table "_ai_scripts_".
struct AiType
{
	std::string Name;
	std::string Class;
	std::string Script;
};

// The definitions, newest first.
extern std::vector<AiType *> AiTypes;

// A number of units of a type. In a player's UnitTypeRequests the type is the one the
// script named; in a force's wants it is the representative of an equivalence class.
struct AiUnitTypeRequest
{
	int Count = 0;
	CUnitType *Type = nullptr;
};

// An open build or train request. Invariant: 0 <= Made <= Want; a request whose Want
// reaches 0 is removed.
struct AiBuildRequest
{
	int Want = 0;            // units still to be delivered
	int Made = 0;            // of those, how many a producer or worker has been told to make
	CUnitType *Type = nullptr;
	uint32_t RetryCycle = 0; // a failed building is not tried again before this cycle; 0 none
};

enum {
	AiForceRoleAttack = 0,
	AiForceRoleDefend = 1,
};

// Forces 0..AiScriptForces-1 are filled by the strategy; the rest hold attacks under way.
constexpr int AiMaxForces = 30;
constexpr int AiScriptForces = 10;

struct AiForceSlot
{
	bool Completed = false;   // every wanted count is present
	bool Defending = false;
	bool Attacking = false;
	uint8_t Role = AiForceRoleAttack; // kept and saved; nothing depends on it
	std::vector<AiUnitTypeRequest> UnitTypes; // wanted counts per equivalence class
	std::vector<CUnit *> Units;  // members, each held with one unit reference
	int State = 0;
	int GoalX = 0;
	int GoalY = 0;

	// Empties the force: flags false, role attack, no wants, no members (references are
	// not touched: drop them first), state and goal 0.
	void Reset();
};

// The state of one computer player.
struct PlayerAi
{
	CPlayer *Player = nullptr;
	struct AiType *AiType = nullptr; // null: no type had the player's class
	std::string Script;          // key into "_ai_scripts_"; empty: no strategy function runs
	bool ScriptDebug = false;    // set from Lua and saved; nothing depends on it
	uint32_t SleepCycles = 0;    // cycle at which an AiSleep ends; 0 not sleeping
	AiForceSlot Force[AiMaxForces];
	int Needed[2] = {0, 0};      // kept and saved
	unsigned NeedMask = 0;       // bit 0 energy, bit 1 magma: lacking for an open request
	bool NeedSupply = false;     // kept and saved
	uint32_t LastCanNotMoveGameCycle = 0; // cycle of the last neighbour asked to step aside
	std::vector<AiUnitTypeRequest> UnitTypeRequests; // the totals the strategy wants to own
	std::vector<AiBuildRequest> UnitTypeBuilt;       // open requests, oldest first
	uint32_t LastRepairBuilding = 0; // unit slot at which the last repair scan stopped
	// Per unit slot of a damaged unit: candidate repairers tried so far. Only counts other
	// than 0 are kept.
	std::map<int, int> TriedRepairWorkers;
};

// The computer player that every AI function and AI script function acts on.
extern PlayerAi *CurrentAi;

// Game creation: makes the player's PlayerAi from the AI type whose Class is its AiName (the
// newest type when AiName is empty). Without such a type the player runs no strategy (its
// AiType is null) and a message says so.
void AiInit(CPlayer &player);
// Every cycle: makes the player's computer player current.
void AiEachCycle(CPlayer &player);
// Once a second: the strategy function, then the requests, the economy, the forces and
// magic.
void AiEachSecond(CPlayer &player);
// Appends an open request for count units of the type to the current computer player.
void AiAddBuildRequest(CUnitType &type, int count);

// Engine start and module initialisation: resets the unit-type equivalences.
void InitAiModule();
// Registers the AI script functions.
void AiCclRegister();
// Deletes every player's PlayerAi (the unit records are not touched).
void FreeAi();
// FreeAi, the AI types, the helper tables and the equivalences.
void CleanAi();

// The computer players' section of a save game: a separator line, then one
// DefineAiPlayer(...) call per player slot that has a computer player.
void SaveAi(CFile &file);

// Notices. Each is called only for a unit whose owner has AiEnabled.
// An attacked unit asks its forces for help (the attacker may be null).
void AiHelpMe(const CUnit *attacker, CUnit &defender);
// The unit leaves its owner (dies or changes side).
void AiUnitLost(CUnit &unit);
// A walking unit found no way to its goal.
void AiCanNotMove(CUnit &unit);
// A building finished (the worker may be null), a unit trained, a site that the worker
// could not reach or where the building could not be placed.
void AiWorkComplete(CUnit *worker, CUnit &building);
void AiTrainingComplete(CUnit &producer, CUnit &unit);
void AiCanNotReach(CUnit &worker, const CUnitType &type);
void AiCanNotBuild(CUnit &worker, const CUnitType &type);

#endif
