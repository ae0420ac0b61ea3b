#ifndef GAME_PLAYER_H
#define GAME_PLAYER_H

// Players: the nine player slots, their diplomacy, limits, statistics and colours, and
// the two-resource economy (energy and magma) that runs every game cycle.

#include <map>
#include <string>
#include <vector>

#include <SDL.h>

class CUnit;
class CUnitType;
class CGraphic;
class CPlayerColorGraphic;
class CFile;
struct PlayerAi;

// Player slots: 0..7 are the map's players, 8 is the neutral player.
constexpr int PlayerMax = 9;
constexpr int PlayerNumNeutral = PlayerMax - 1;

// Most live units at once (also the size of a player's unit table).
constexpr int UnitMax = 2048;
// Unit-type slots that the per-player tables (unit counts, allowances) have room for.
constexpr int UnitTypeMax = 257;

// The two resources.
constexpr int MaxCosts = 2;
constexpr int EnergyCost = 0;
constexpr int MagmaCost = 1;

// The percentage of each resource that recycling a unit gives back: for a unit of the player
// itself or of an ally, and for an enemy's unit (the units of other players give back
// everything). Initially {0, 50} and {0, 40}.
extern int AlliedUnitRecyclingEfficiency[MaxCosts];
extern int EnemyUnitRecyclingEfficiency[MaxCosts];

// Player slot types. 0 marks a slot whose type was never set.
enum PlayerTypes {
	PlayerNeutral = 2,
	PlayerNobody = 3,
	PlayerComputer = 4,
	PlayerPerson = 5,
	PlayerRescuePassive = 6,
	PlayerRescueActive = 7,
};

// Codes of CPlayer::CheckLimits.
enum {
	LimitOk = 1,
	LimitBuilding = -1,
	LimitUnit = -2,
	LimitTotalUnit = -4,
	LimitNoMoreUnits = -5,
	LimitUnitType = -6,
};

// Resource rates of one consumer: energy, magma.
struct ResourceRates {
	int Rate[MaxCosts] = {0, 0};
	int &operator[](int i) { return Rate[i]; }
	int operator[](int i) const { return Rate[i]; }
};

// Orders consumers by their unit's slot number, so that every machine walks them in the same
// order (addresses differ between machines).
struct UnitSlotOrder
{
	bool operator()(const CUnit *a, const CUnit *b) const;
};

class CPlayer
{
public:
	int Index = 0;          // slot number 0..8
	std::string Name;       // display name
	int Type = 0;           // PlayerTypes code
	std::string AiName;     // computer-player script name
	int Team = 0;           // team number

	unsigned int Enemy = 0;        // bit per player index: at war with
	unsigned int Allied = 0;       // bit per player index: allied with
	unsigned int SharedVision = 0; // bit per player index: shares its vision with

	int StartX = 0; // tile on which the view starts
	int StartY = 0;

	// Consumers of resources: each unit's actual and requested rates per cycle.
	std::map<CUnit *, ResourceRates, UnitSlotOrder> UnitsConsumingResourcesActual;
	std::map<CUnit *, ResourceRates, UnitSlotOrder> UnitsConsumingResourcesRequested;

	int ProductionRate[MaxCosts] = {};           // per cycle, sum over the producing units
	int ActualUtilizationRate[MaxCosts] = {};    // sum of the consumers' actual rates
	int RequestedUtilizationRate[MaxCosts] = {}; // sum of the consumers' requested rates
	int StoredResources[MaxCosts] = {};          // stock, in thirtieths of a shown unit
	int StorageCapacity[MaxCosts] = {};          // bound of the stock, in thirtieths

	int UnitTypesCount[UnitTypeMax] = {}; // units per unit-type slot

	int AiEnabled = 0;       // the computer player runs for this slot
	PlayerAi *Ai = nullptr;  // computer-player state

	CUnit *Units[UnitMax] = {}; // the player's units, the first TotalNumUnits used
	int TotalNumUnits = 0;
	int NumBuildings = 0;
	int UnitLimit = 0;       // most non-building units
	int BuildingLimit = 0;   // most buildings
	int TotalUnitLimit = 0;  // most units of any kind

	int Score = 0;
	int TotalUnits = 0;
	int TotalBuildings = 0;
	int TotalResources[MaxCosts] = {}; // produced so far, in thirtieths
	int TotalRazings = 0;
	int TotalKills = 0;

	Uint32 Color = 0;                  // display pixel of the player's colour
	std::vector<SDL_Color> UnitColors; // palette entries of player-colour graphics

	int Allow[UnitTypeMax] = {}; // per unit-type slot, the most units allowed

	// The Lua view of the economy: stocks, capacities and totals in shown units (a
	// thirtieth of the internal value), the production rates as they are.
	int get_EnergyProductionRate() const { return ProductionRate[EnergyCost]; }
	void set_EnergyProductionRate(int v) { ProductionRate[EnergyCost] = v; }
	int get_MagmaProductionRate() const { return ProductionRate[MagmaCost]; }
	void set_MagmaProductionRate(int v) { ProductionRate[MagmaCost] = v; }
	int get_EnergyStored() const { return StoredResources[EnergyCost] / 30; }
	void set_EnergyStored(int v) { StoredResources[EnergyCost] = ScaleShown(v); }
	int get_MagmaStored() const { return StoredResources[MagmaCost] / 30; }
	void set_MagmaStored(int v) { StoredResources[MagmaCost] = ScaleShown(v); }
	int get_EnergyStorageCapacity() const { return StorageCapacity[EnergyCost] / 30; }
	void set_EnergyStorageCapacity(int v) { StorageCapacity[EnergyCost] = ScaleShown(v); }
	int get_MagmaStorageCapacity() const { return StorageCapacity[MagmaCost] / 30; }
	void set_MagmaStorageCapacity(int v) { StorageCapacity[MagmaCost] = ScaleShown(v); }
	int get_TotalEnergy() const { return TotalResources[EnergyCost] / 30; }
	void set_TotalEnergy(int v) { TotalResources[EnergyCost] = ScaleShown(v); }
	int get_TotalMagma() const { return TotalResources[MagmaCost] / 30; }
	void set_TotalMagma(int v) { TotalResources[MagmaCost] = ScaleShown(v); }

	// A shown amount in thirtieths, held within the int range.
	static int ScaleShown(int v)
	{
		const long long scaled = static_cast<long long>(v) * 30;
		return scaled > 2147483647LL ? 2147483647 : scaled < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(scaled);
	}

	void SetName(const std::string &name) { Name = name; }
	void SetStartView(int x, int y) { StartX = x; StartY = y; }

	// Resets the slot; the limits, UnitColors and Allow keep their values.
	void Clear();
	// Empties the consumer lists and zeroes the rates, the stock and the capacity.
	void ClearEconomy();

	void AddToUnitsConsumingResources(CUnit *unit, const int rates[MaxCosts]);
	void RemoveFromUnitsConsumingResources(CUnit *unit);
	void UpdateActualConsumption(CUnit *unit, const int rates[MaxCosts]);
	// Registers the consumers again after a save game was loaded, by their current orders.
	void RebuildUnitsConsumingResourcesList();

	// How much of the requested consumption the player can serve, 0..100.
	int GetResourceEfficiency(int resource) const;
	int GetEfficiency() const;

	// The stock update and the new actual rates of one game cycle.
	void UpdateEconomy();

	int CountUnitsOfType(const std::string &ident) const;
	// 1 when one more unit of the type may be made, else a negative code.
	int CheckLimits(const CUnitType &type) const;

	// A message to the local player (or a team mate of it); x == -1: no map position.
	void Notify(int kind, int x, int y, const char *fmt, ...) const
		__attribute__((format(printf, 5, 6)));

	bool IsEnemy(const CPlayer &player) const;
	bool IsAllied(const CPlayer &player) const;
	bool IsSharedVision(const CPlayer &player) const;
	bool IsBothSharedVision(const CPlayer &player) const;
	bool IsTeamed(const CPlayer &player) const;
	// The same tests against a unit's owner (false for a unit without one).
	bool IsEnemy(const CUnit &unit) const;
	bool IsAllied(const CUnit &unit) const;
	bool IsSharedVision(const CUnit &unit) const;
	bool IsBothSharedVision(const CUnit &unit) const;
	bool IsTeamed(const CUnit &unit) const;
};

extern CPlayer Players[PlayerMax]; // the player slots
extern CPlayer *ThisPlayer;        // the local player, or none
extern int NumPlayers;             // player slots in use
extern int NoRescueCheck;          // the rescue scan found nothing to rescue

// Live units in the game (kept here until the unit records take it over).
extern int NumUnits;

// Where player notifications go: the message line of the interface, with the map
// position (-1, -1 for none). Null: notifications are dropped.
extern void (*PlayerMessageHandler)(int x, int y, const std::string &text);

// The colour sets of the players (from DefinePlayerColors), their display pixels and names.
extern std::vector<SDL_Color> PlayerColorsRGB[PlayerMax];
extern std::vector<Uint32> PlayerColors[PlayerMax];
extern std::string PlayerColorNames[PlayerMax];

// Fills the next free slot with a player of the type.
void CreatePlayer(int type);
void InitPlayers();
void CleanPlayers();
void PlayersInitAi();
// The economy step of every used slot, then the computer players.
void PlayersEachCycle();
void PlayersEachSecond(int player);

// Rates at which a job with the remaining costs asks for the two resources.
void CalculateRequestedRates(const CUnitType &type, const int costs[MaxCosts], int rates[MaxCosts]);

// Copies each colour set into the matching slot's UnitColors.
void SetPlayersPalette();

// Registers the player functions of the scripting interface.
void PlayerCclRegister();
// Appends the players section of a save game: one Player(...) call per used slot, then the
// local player.
void SavePlayers(CFile &file);

#endif
