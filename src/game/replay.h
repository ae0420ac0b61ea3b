#ifndef GAME_REPLAY_H
#define GAME_REPLAY_H

// The command log of every game and its replay. Each game writes a Lua script to the user
// folder: a ReplayLog header that describes the game, then one Log line per command
// carried out, stamped with its game cycle and the synchronised random seed. Loading the
// script again rebuilds the header and the command list, and playback feeds the commands
// cycle by cycle through the send functions; a seed that no longer matches the recording
// ends the playback as out of sync.

#include <cstdint>
#include <string>

#include "game/game.h" // GameSettings: what a replay records and restores

class CFile;
class CUnit;


enum ReplayType {
	ReplayNone = 0,
	ReplaySinglePlayer = 1,
	ReplayMultiPlayer = 2,
};

// One logged command.
struct ReplayLogEntry
{
	uint32_t GameCycle = 0;
	int UnitNumber = -1;
	std::string UnitIdent;
	std::string Action;
	int Flush = 0;
	int PosX = -1;
	int PosY = -1;
	int DestUnitNumber = -1;
	std::string Value;
	int Num = -1;
	uint32_t SyncRandSeed = 0;
	ReplayLogEntry *Next = nullptr;
};

struct ReplayPlayer
{
	std::string Name;
	int Team = 0;
	int Type = 0;
};

// The header of a game's log and its commands.
struct ReplayRecord
{
	~ReplayRecord();

	std::string Comment1;
	std::string Comment2;
	std::string Comment3;
	std::string Date;
	std::string Map;
	std::string MapPath;
	uint32_t MapId = 0;
	int Type = 0;
	int LocalPlayer = 0;
	ReplayPlayer Players[9];
	int Resource = 0;
	int NumUnits = 0;
	int Difficulty = 0;
	bool NoFow = false;
	int RevealMap = 0;
	int MapRichness = 0;
	int GameType = 0;
	int Opponents = 0;
	int Engine[3] = {0, 0, 0};
	int Network[3] = {0, 0, 0};
	ReplayLogEntry *Commands = nullptr; // owned, in log order
	ReplayLogEntry *LastCommand = nullptr;

	void Append(ReplayLogEntry *entry);
};

extern ReplayRecord *ActiveReplay;    // the record being written or played
extern CFile *CommandLogFile;         // the open log of the running game
extern bool CommandLoggingDisabled;   // while set nothing is logged
extern ReplayType ReplayMode;         // the kind of replay being played
extern bool ReplayNeedsInit;          // the next playback call names players and starts
extern ReplayLogEntry *ReplayCursor;  // the next entry to play
extern int NextReplayCycle;           // its game cycle, -1 when none
extern bool GameObserve;              // the local player only watches

// The file name of this game's log.
std::string CommandLogFileName();

// Records one command; a null action only opens the log (and writes its header).
void LogCommand(const char *action, const CUnit *unit, int flush, int x, int y, const CUnit *dest,
                const char *value, int num);

// Writers of the log text; the same text goes into save games.
void WriteReplayLog(CFile &file);
void WriteReplayLogEntry(const ReplayLogEntry &entry, CFile &file);
void SaveReplayLog(CFile &file);

// A Lua string literal that reads back as the text (quotes, backslashes, line breaks and
// control bytes escaped).
std::string QuoteLuaString(const std::string &text);

// Prepares the playback of a log file. The file runs with only Log and ReplayLog in
// reach; 0 on success, -1 after a message when the file cannot be read or is malformed
// (the replay state is then clean again).
int LoadReplay(const std::string &path);

// Plays the entries of the current game cycle.
void ReplayEachCycle();
// The game loop calls this before GameCycle advances (single-player replays) ...
void SinglePlayerReplayEachCycle();
// ... and this once before the first cycle and right after GameCycle advances, before
// the network commands of the cycle (multi-player replays).
void MultiPlayerReplayEachCycle();

void EndReplayLog();
void CleanReplayLog();
bool IsReplayGame();

// Whether a map path of a replay (or of a save game) names a map file inside the data
// directory: relative, without ".." or a home folder prefix, ending in ".smp" or ".smp.gz".
bool ReplayMapPathAllowed(const std::string &path);

// Loads a replay for playing: 0 when it is ready and CurrentMapPath names its map, -1 after
// a message otherwise.
int PrepareReplay(const std::string &file, bool reveal);
// Loads the replay and, when it is ready, plays it: the recorded map runs as a game.
void StartReplay(const std::string &file, bool reveal);
// Copies this game's log to the user folder's "logs/" under the name: 0 or -1.
int SaveReplay(const std::string &name);

// The Lua functions Log and ReplayLog (IsReplayGame, StartReplay and SaveReplay are bound
// in the game group).
void ReplayCclRegister();

#endif
