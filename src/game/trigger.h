#ifndef GAME_TRIGGER_H
#define GAME_TRIGGER_H

// Triggers, the game timer and the end of a game.
//
// A map's victory and defeat conditions and its scripted events are Lua triggers, kept in the
// global table "_triggers_": trigger k holds its condition at entry 2k + 1 and its list of actions
// at entry 2k + 2; a spent trigger holds -1 in both.

#include <string>

struct lua_State;
class CFile;
class CUnit;
class CUnitType;

// Results of a game, readable by the scripts as the Lua variable GameResult.
enum GameResults {
	GameNoResult = 0,
	GameVictory = 1,
	GameDefeat = 2,
	GameDraw = 3,
	GameQuitToMenu = 4,
	GameRestart = 5
};

extern int GameResult; // result of the game that ended last

// What a unit-type argument of a trigger or unit function selects.
struct TriggerUnitFilter
{
	enum Kind {
		AnyUnit,      // "any": every unit
		AllUnits,     // "all": matches no unit in the counting functions
		UnitsOnly,    // "units": units that are not buildings
		BuildingsOnly,// "buildings": buildings
		OfType        // exactly the unit type Type
	};
	Kind Filter = AnyUnit;
	const CUnitType *Type = nullptr; // set for OfType only

	// Whether a unit of the given type passes the filter.
	bool Matches(const CUnitType &type) const;
};

// The unit-type filter given by the value on top of the stack: "any", "all", "units",
// "buildings", or a unit type (an ident or a bound unit type; anything else raises
// "CclGetUnitType: not a unit-type").
TriggerUnitFilter TriggerGetUnitType(lua_State *l);

// The player given by the value on top of the stack: a number 0 to 9 (9 names no player and
// owns no unit), "any" (-1) or "this" (the local player's index). Raises "bad player: %d" for
// any other number and "bad player: %s" for any other string.
int TriggerGetPlayer(lua_State *l);

// The game timer, shown by the user interface and advanced once per game cycle by
// UpdateGameTimer.
struct GameTimerState
{
	bool Init = false;       // set or started
	bool Running = false;
	bool Increasing = false; // counts up; otherwise down to 0
	long Cycles = 0;         // current value, in game cycles
	unsigned long LastUpdate = 0; // game cycle of the last update

	void Clear() { *this = GameTimerState(); }
};

extern GameTimerState GameTimer;
extern int CurrentTrigger; // position in "_triggers_" where the next test starts (even)

// Functions bound to Lua.
int GetNumOpponents(int player);
int GetTimer();
void StopGame(int result);
void ActionVictory();
void ActionDefeat();
void ActionDraw();
void ActionSetTimer(int cycles, bool increase);
void ActionStartTimer();
void ActionStopTimer();
void SetTrigger(int trigger);

// Advances the game timer by the cycles passed since its last update. The game loop calls it
// once per game cycle, after the cycle's other work.
void UpdateGameTimer();

// Tests one live trigger, in turn, and runs its actions when its condition holds. The game loop
// calls it once in each pass in which a game cycle advanced, right after UpdateGameTimer.
void TriggersEachCycle();

void TriggerCclRegister();
void InitTriggers();
void CleanTriggers();
void SaveTriggers(CFile &file);

#endif
