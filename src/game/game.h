#ifndef GAME_GAME_H
#define GAME_GAME_H

// Game creation, the main loop and clean-up, game speed, pause and the settings of the
// next game.

#include <cstdint>
#include <string>

class CMap;

extern char CurrentMapPath[1024]; // the map file of the game, relative to the data folder
extern int SyncHash;              // running hash of the game-relevant events
extern bool GameRunning;          // a game is running
extern bool GamePaused;           // the running game is paused
extern uint32_t GameCycle;        // game cycles since the game started
extern uint32_t FastForwardCycle; // run without frame waits and sparse drawing below it; 0 = off
extern bool SaveGameLoading;      // a save game is being loaded

// Game types of Settings::GameType.
enum GameTypes {
	SettingsGameTypeMapDefault = -1,
	SettingsGameTypeMelee = 0,
	SettingsGameTypeFreeForAll = 1,
	SettingsGameTypeTopVsBottom = 2,
	SettingsGameTypeLeftVsRight = 3,
	SettingsGameTypeManVsMachine = 4,
	SettingsGameTypeManTeamVsMachine = 5,
};

// A preset value that leaves the map's own choice.
constexpr int SettingsPresetMapDefault = -1;

struct SettingsPresets
{
	int Team = -1; // -1: the map's default
	int Type = -1;
};

// The options of the next game, set by the menu scripts. -1 means the map's default.
class Settings
{
public:
	int NetGameType = 1;
	SettingsPresets Presets[9];
	int Resources = -1;
	int NumUnits = -1;
	int Opponents = -1;
	int Difficulty = -1;
	int GameType = SettingsGameTypeMapDefault;
	bool NoFogOfWar = false;
	int RevealMap = 0;
	int MapRichness = -1;
};

extern Settings GameSettings;

// Resets the presets and options of GameSettings (NoFogOfWar and RevealMap stay).
void InitSettings();

// Runs one game on the map file and returns when it has ended; clean first frees the
// players of a previous setup. A name with a ".." component, or an absolute one outside
// the data and user folders, is refused with a message and nothing happens.
void StartMap(const std::string &filename, bool clean = true);
// True from the start of a game until it has been cleaned up, also while its loop ends
// after StopGame: no other game may start then (it would run nested in this one and leave
// it with freed units).
bool IsGameInProgress();
// Whether a game may start now: none is in progress and the video is set up. Otherwise
// false, after a message that begins with the starter's name.
bool CanStartGame(const char *starter);
// Prepares a game on the map file (also used by the editor). A map name whose format
// is not ".smp" or ".smp.gz" ends the program.
void CreateGame(const std::string &filename, CMap *map);
// Runs the game until GameRunning becomes false.
void GameMainLoop();
// One game cycle of the loop: the replay and network commands due, the orders, missiles,
// economy, timer, triggers and the once-per-second work.
void RunGameCycle();
// Frees the per-game state; definitions made by scripts stay.
void CleanGame();

// The module chains shared with save-game loading and the editor.
void LoadModules();
void InitModules();
void CleanModules();

// Draws one frame of the game screen.
void UpdateDisplay();

void SetGamePaused(bool paused);
bool GetGamePaused();
// Game cycles per second.
int GetGameSpeed();
// Sets game cycles per second; ignored while the game fast-forwards and for speeds below 1.
void SetGameSpeed(int speed);

// Whether the map file name has a format the engine reads: ".smp" or ".smp.gz" exactly.
bool IsRecognizedMapFormat(const std::string &filename);
// Applies the diplomacy presets of the game type to player slots 0 to 7.
void ApplyGameTypePresets(int gameType);

// When set, called with the name of each step the game creation, the loop and the
// clean-up carry out ("InitPlayers", "PlayersEachSecond 2", "UpdateDisplay", ...), so that
// their order can be checked.
extern void (*GameStepObserver)(const char *step);

#endif
