/*
 * Records the commands of a running game as a Lua script and plays such a script back. LogCommand
 * adds entries to the list held by ActiveReplay and writes them to the log file. LoadReplay runs a
 * log in Lua, where ReplayLog builds a new record and sets up the game and Log adds the commands;
 * ReplayEachCycle then walks that list and sends entries when their game cycle comes. A save game
 * carries the same text, so loading one rebuilds the history. Playback depends on the recorded
 * random seed matching the running one, and CleanReplayLog must run before another replay is
 * loaded.
 */
#include "game/replay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

#include "game/game.h"
#include "game/savegame.h"
#include "map/map_file.h"
#include "game/player.h"
#include "map/map.h"
#include "network/commands.h"
#include "network/network.h"
#include "orders/commands.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/translate.h"
#include "tarvenoth/util.h"
#include "ui/messages.h"
#include "unit/unit.h"
#include "unit/unittype.h"


// Owns the record and, through it, the command list; null when nothing is recorded or loaded. Both
// recording and playback use it.
ReplayRecord *ActiveReplay = nullptr;
// Opened by the first logged command, not at game start, and kept open until EndReplayLog.
CFile *CommandLogFile = nullptr;
// Set while a replay is loaded, so that LogCommand neither opens a log nor appends to the list
// that playback is walking.
bool CommandLoggingDisabled = false;
ReplayType ReplayMode = ReplayNone;
// Tells the first ReplayEachCycle after a load to set the player names and place the cursor.
bool ReplayNeedsInit = false;
// Points into the list owned by ActiveReplay, so it has to be cleared whenever that record is
// deleted during playback.
ReplayLogEntry *ReplayCursor = nullptr;
// Cycle of the entry under the cursor, or -1 when there is no entry to wait for.
int NextReplayCycle = -1;
bool GameObserve = false;

// The record owns its entries. They are freed in a loop, so a long game's list needs no deep
// recursion.
ReplayRecord::~ReplayRecord()
{
	while (Commands) {
		// The link has to be read before the entry holding it is deleted.
		ReplayLogEntry *next = Commands->Next;
		delete Commands;
		Commands = next;
	}
}

// Takes ownership of the entry and links it at the tail. LastCommand spares a walk through the
// list, so logging costs the same late in a long game as at its start.
void ReplayRecord::Append(ReplayLogEntry *entry)
{
	entry->Next = nullptr;
	if (LastCommand) {
		LastCommand->Next = entry;
	} else {
		Commands = entry;
	}
	LastCommand = entry;
}

namespace {

// Also frees the whole command list. It leaves ReplayCursor alone, so callers that may be in
// playback clear that themselves.
void DeleteReplayRecord()
{
	delete ActiveReplay;
	ActiveReplay = nullptr;
}

// A record of the running game, made when its log opens.
ReplayRecord *NewReplayRecord()
{
	ReplayRecord *record = new ReplayRecord;
	record->Comment1 = ApplicationName() + ", Version 2.5.0";
	record->Comment2 = "Visit the Tarvenoth web site for the latest version";
	record->Comment3 = "$Id: game/replay.cpp, command log format 2.5.0 $";
	const time_t now = time(nullptr);
	char date[64] = "";
	// ctime may return null; the date then stays empty, which is why the newline is stripped only
	// from a non-empty string.
	if (const char *text = ctime(&now)) {
		tvn::strcpy_s(date, sizeof(date), text);
	}
	record->Date = date;
	if (!record->Date.empty() && record->Date.back() == '\n') {
		record->Date.pop_back();
	}
	record->Map = Map.Info.Description;
	record->MapPath = CurrentMapPath;
	record->MapId = Map.Info.MapUID;
	// A net game type of 1 marks a single player game here, and CclReplayLog sets the same value
	// when it prepares such a replay.
	record->Type = GameSettings.NetGameType == 1 ? ReplaySinglePlayer : ReplayMultiPlayer;
	record->LocalPlayer = ThisPlayer ? ThisPlayer->Index : 0;
	for (int i = 0; i < PlayerMax; ++i) {
		record->Players[i].Name = Players[i].Name;
		record->Players[i].Team = GameSettings.Presets[i].Team;
		record->Players[i].Type = GameSettings.Presets[i].Type;
	}
	record->Resource = GameSettings.Resources;
	record->NumUnits = GameSettings.NumUnits;
	record->Difficulty = GameSettings.Difficulty;
	record->NoFow = GameSettings.NoFogOfWar;
	record->RevealMap = GameSettings.RevealMap;
	record->MapRichness = GameSettings.MapRichness;
	record->GameType = GameSettings.GameType;
	record->Opponents = GameSettings.Opponents;
	for (int i = 0; i < 3; ++i) {
		// Gives both version arrays the values 2, 5, 0, matching the version in the comments
		// above.
		record->Engine[i] = record->Network[i] = i == 0 ? 2 : i == 1 ? 5 : 0;
	}
	return record;
}

// A Lua long string reads back exactly only without "]]", a closing "]" or line breaks
// (which the reader drops or converts); other values are written as quoted strings.
bool FitsLongString(const std::string &text)
{
	// In "a]" the last bracket would join the closing pair: "[[a]]]" ends after "a" and leaves a
	// stray "]" that is a syntax error.
	return text.find("]]") == std::string::npos && (text.empty() || text.back() != ']')
	       && text.find_first_of("\r\n") == std::string::npos;
}

} // namespace

// Builds a quoted Lua literal on a single line, whatever line breaks the text holds. Bytes from
// 128 up are copied unchanged, so UTF-8 text stays readable.
std::string QuoteLuaString(const std::string &text)
{
	std::string out = "\"";
	for (size_t i = 0; i < text.size(); ++i) {
		// The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative
		// and pass the test for control characters below 32.
		const unsigned char c = static_cast<unsigned char>(text[i]);
		switch (c) {
			case '"': out += "\\\""; break;
			case '\\': out += "\\\\"; break;
			case '\n': out += "\\n"; break;
			case '\r': out += "\\r"; break;
			case '\t': out += "\\t"; break;
			default:
				if (c < 32 || c == 127) {
					char buf[8];
					// Lua reads up to three decimal digits after a backslash, so the code is
					// padded to three. Byte 1 followed by the character 5 becomes \0015, which
					// reads back as those two; an unpadded \15 would be one carriage return.
					snprintf(buf, sizeof(buf), "\\%03u", unsigned(c));
					out += buf;
				} else {
					out += char(c);
				}
				break;
		}
	}
	out += "\"";
	return out;
}

// The name depends on the local player's index, so two players who share a user directory write
// different logs. SaveReplay uses the same function to find the file to copy.
std::string CommandLogFileName()
{
	const int player = ThisPlayer ? ThisPlayer->Index : 0;
	return UserDirectory + "logs/log_of_tarvenoth_" + std::to_string(player) + ".log";
}

// Writes the header call and then the commands collected so far. The header must come first,
// because CclLog refuses an entry while no record exists. Without a record nothing is written.
void WriteReplayLog(CFile &file)
{
	if (!ActiveReplay) {
		return;
	}
	const ReplayRecord &r = *ActiveReplay;
	file.printf("ReplayLog( {\n");
	file.printf("  Comment1 = %s,\n", QuoteLuaString(r.Comment1).c_str());
	file.printf("  Comment2 = %s,\n", QuoteLuaString(r.Comment2).c_str());
	file.printf("  Comment3 = %s,\n", QuoteLuaString(r.Comment3).c_str());
	file.printf("  Date = %s,\n", QuoteLuaString(r.Date).c_str());
	// Quoting writes the description's line breaks as backslash and n.
	file.printf("  Map = %s,\n", QuoteLuaString(r.Map).c_str());
	file.printf("  MapPath = %s,\n", QuoteLuaString(r.MapPath).c_str());
	file.printf("  MapId = %u,\n", unsigned(r.MapId));
	file.printf("  Type = %d,\n", r.Type);
	file.printf("  LocalPlayer = %d,\n", r.LocalPlayer);
	file.printf("  Players = {\n");
	// All slots are written, even unnamed ones, because ReadPlayers accepts only a table of
	// exactly PlayerMax elements. An empty name is left out, and playback then keeps the name the
	// player already has.
	for (int i = 0; i < PlayerMax; ++i) {
		if (r.Players[i].Name.empty()) {
			file.printf("\t{");
		} else {
			file.printf("\t{ Name = %s,", QuoteLuaString(r.Players[i].Name).c_str());
		}
		file.printf(" Team = %d,", r.Players[i].Team);
		file.printf(" Type = %d }%s", r.Players[i].Type, i == PlayerMax - 1 ? "\n" : ",\n");
	}
	file.printf("  },\n");
	file.printf("  Resource = %d,\n", r.Resource);
	file.printf("  NumUnits = %d,\n", r.NumUnits);
	file.printf("  Difficulty = %d,\n", r.Difficulty);
	file.printf("  NoFow = %s,\n", r.NoFow ? "true" : "false");
	file.printf("  RevealMap = %d,\n", r.RevealMap);
	file.printf("  GameType = %d,\n", r.GameType);
	file.printf("  Opponents = %d,\n", r.Opponents);
	file.printf("  MapRichness = %d,\n", r.MapRichness);
	file.printf("  Engine = { %d, %d, %d },\n", r.Engine[0], r.Engine[1], r.Engine[2]);
	file.printf("  Network = { %d, %d, %d }\n", r.Network[0], r.Network[1], r.Network[2]);
	file.printf("} )\n");
	for (const ReplayLogEntry *entry = r.Commands; entry; entry = entry->Next) {
		WriteReplayLogEntry(*entry, file);
	}
}

// Writes one Log call on one line. Fields holding -1 or an empty string are omitted, and the
// reader then leaves the value that a new entry starts with.
void WriteReplayLogEntry(const ReplayLogEntry &entry, CFile &file)
{
	std::string line = "Log( { ";
	char buf[64];
	snprintf(buf, sizeof(buf), "GameCycle = %lu, ", static_cast<unsigned long>(entry.GameCycle));
	line += buf;
	if (entry.UnitNumber != -1) {
		snprintf(buf, sizeof(buf), "UnitNumber = %d, ", entry.UnitNumber);
		line += buf;
	}
	if (!entry.UnitIdent.empty()) {
		line += "UnitIdent = " + QuoteLuaString(entry.UnitIdent) + ", ";
	}
	line += "Action = " + QuoteLuaString(entry.Action) + ", ";
	snprintf(buf, sizeof(buf), "Flush = %d, ", entry.Flush);
	line += buf;
	// The pair is dropped only when both are -1. With PosX = 3 and PosY = -1 both are written,
	// since some actions use the two fields for separate arguments.
	if (entry.PosX != -1 || entry.PosY != -1) {
		snprintf(buf, sizeof(buf), "PosX = %d, PosY = %d, ", entry.PosX, entry.PosY);
		line += buf;
	}
	if (entry.DestUnitNumber != -1) {
		snprintf(buf, sizeof(buf), "DestUnitNumber = %d, ", entry.DestUnitNumber);
		line += buf;
	}
	if (!entry.Value.empty()) {
		line += "Value = ";
		line += FitsLongString(entry.Value) ? "[[" + entry.Value + "]]" : QuoteLuaString(entry.Value);
		line += ", ";
	}
	if (entry.Num != -1) {
		snprintf(buf, sizeof(buf), "Num = %d, ", entry.Num);
		line += buf;
	}
	// The seed is printed as signed: 4294967295 appears as -1, and CclLog's conversion to uint32_t
	// turns it back into 4294967295.
	snprintf(buf, sizeof(buf), "SyncRandSeed = %d } )\n", static_cast<int32_t>(entry.SyncRandSeed));
	line += buf;
	// The finished line goes through "%s" because a value or identifier may contain percent signs,
	// which must not be taken as format directives.
	file.printf("%s", line.c_str());
}

void SaveReplayLog(CFile &file)
{
	WriteReplayLog(file);
}

// Records one command with the current cycle and seed. The file and the record are both created on
// demand, so the first call does the setup. A null action does that setup alone and adds no entry.
// The unit, dest and value may be null.
void LogCommand(const char *action, const CUnit *unit, int flush, int x, int y, const CUnit *dest,
                const char *value, int num)
{
	if (CommandLoggingDisabled) {
		return;
	}
	if (!CommandLogFile) {
		CFile *file = new CFile;
		if (file->open(CommandLogFileName().c_str(), CL_OPEN_WRITE) == -1) {
			// No log this time; the command still runs and the next one tries again.
			delete file;
			return;
		}
		CommandLogFile = file;
		if (ActiveReplay) {
			// A loaded save game: the new log starts with the history before the save.
			WriteReplayLog(*CommandLogFile);
			CommandLogFile->flush();
		}
	}
	if (!ActiveReplay) {
		ActiveReplay = NewReplayRecord();
		WriteReplayLog(*CommandLogFile);
		CommandLogFile->flush();
	}
	if (!action) {
		return;
	}

	ReplayLogEntry *entry = new ReplayLogEntry;
	entry->GameCycle = GameCycle;
	if (unit) {
		// Units are stored by slot number, not by pointer, and playback looks the slot up again.
		// It finds the same unit only as long as the replayed game fills its slots in the same
		// way.
		entry->UnitNumber = unit->Slot;
		if (unit->Type) {
			entry->UnitIdent = unit->Type->Ident;
		}
	}
	entry->Action = action;
	entry->Flush = flush;
	entry->PosX = x;
	entry->PosY = y;
	entry->DestUnitNumber = dest ? dest->Slot : -1;
	entry->Value = value ? value : "";
	entry->Num = num;
	// Playback compares this with its own seed just before sending the entry, which makes every
	// command a checkpoint for synchronisation.
	entry->SyncRandSeed = SyncRandSeed;
	ActiveReplay->Append(entry);

	WriteReplayLogEntry(*entry, *CommandLogFile);
	// Flushing after each entry lets SaveReplay, which opens the file separately, see the latest
	// command, and keeps the log useful if the program ends abruptly.
	CommandLogFile->flush();
}

// ---------------------------------------------------------------------------------------
// Reading a log back. A log comes from outside: every value is checked for its type and
// range before anything is stored, and the errors are Lua errors that the loader catches.

namespace {

// The integer value of the table field at the top of the stack, within [lo, hi].
int64_t FieldInteger(lua_State *l, const char *func, const char *key, int64_t lo, int64_t hi)
{
	// Testing the type first refuses numeric strings such as "12", which lua_tonumber would
	// convert.
	if (lua_type(l, -1) != LUA_TNUMBER) {
		LuaError(l, "%s: %s must be a number", func, key);
	}
	const lua_Number n = lua_tonumber(l, -1);
	// The range test is written in the negative so that NaN, which fails every comparison, is
	// refused too. A fraction such as 1.5 fails the floor test. After this the cast to an integer
	// cannot overflow.
	if (!(n >= double(lo) && n <= double(hi)) || std::floor(n) != n) {
		LuaError(l, "%s: %s is out of range", func, key);
	}
	return static_cast<int64_t>(n);
}

std::string FieldString(lua_State *l, const char *func, const char *key)
{
	if (lua_type(l, -1) != LUA_TSTRING) {
		LuaError(l, "%s: %s must be a string", func, key);
	}
	size_t len = 0;
	// The length is taken from Lua, so a zero byte inside the string does not cut it short.
	const char *s = lua_tolstring(l, -1, &len);
	return std::string(s, len);
}

// The key of the current table pair; only string keys name fields.
const char *FieldKey(lua_State *l)
{
	// The check must precede lua_tostring, which converts a number key in place and would confuse
	// the lua_next that uses this key to continue.
	if (lua_type(l, -2) != LUA_TSTRING) {
		LuaError(l, "Unsupported key: %s", luaL_typename(l, -2));
	}
	return lua_tostring(l, -2);
}

// Written as a subtraction because 2147483648 does not fit in an int, so its negation would not be
// an int expression.
constexpr int64_t IntMin = -2147483647 - 1;
constexpr int64_t IntMax = 2147483647;

// Reads one Log call. The fields may come in any order, as lua_next promises none. The entry joins
// the list only after the whole table has been accepted, so an error leaves the list as it was.
int CclLog(lua_State *l)
{
	LuaCheckArgs(l, 1);
	if (!lua_istable(l, 1)) {
		LuaError(l, "incorrect argument");
	}
	if (!ActiveReplay) {
		LuaError(l, "Log: no ReplayLog came before");
	}
	std::unique_ptr<ReplayLogEntry> entry(new ReplayLogEntry);
	lua_pushnil(l);
	while (lua_next(l, 1)) {
		const char *key = FieldKey(l);
		if (!strcmp(key, "GameCycle")) {
			entry->GameCycle = uint32_t(FieldInteger(l, "Log", key, 0, 4294967295LL));
		} else if (!strcmp(key, "UnitNumber")) {
			// -1 stands for no unit; the upper limit keeps the number a valid index into
			// UnitSlots.
			entry->UnitNumber = int(FieldInteger(l, "Log", key, -1, UnitSlotMax - 1));
		} else if (!strcmp(key, "UnitIdent")) {
			entry->UnitIdent = FieldString(l, "Log", key);
		} else if (!strcmp(key, "Action")) {
			entry->Action = FieldString(l, "Log", key);
		} else if (!strcmp(key, "Flush")) {
			entry->Flush = int(FieldInteger(l, "Log", key, 0, 1));
		} else if (!strcmp(key, "PosX")) {
			entry->PosX = int(FieldInteger(l, "Log", key, IntMin, IntMax));
		} else if (!strcmp(key, "PosY")) {
			entry->PosY = int(FieldInteger(l, "Log", key, IntMin, IntMax));
		} else if (!strcmp(key, "DestUnitNumber")) {
			entry->DestUnitNumber = int(FieldInteger(l, "Log", key, -1, UnitSlotMax - 1));
		} else if (!strcmp(key, "Value")) {
			entry->Value = FieldString(l, "Log", key);
		} else if (!strcmp(key, "Num")) {
			entry->Num = int(FieldInteger(l, "Log", key, IntMin, IntMax));
		} else if (!strcmp(key, "SyncRandSeed")) {
			// Written as a signed 32-bit number; both readings give the same seed.
			entry->SyncRandSeed = uint32_t(FieldInteger(l, "Log", key, IntMin, 4294967295LL));
		} else {
			LuaError(l, "Unsupported key: %s", key);
		}
		// Pops the value but leaves the key, which lua_next needs to find the next pair.
		lua_pop(l, 1);
	}
	ActiveReplay->Append(entry.release());
	return 0;
}

// Expects the Players table on top of the stack and leaves it there for the caller to pop. Lua's
// element 1 fills player 0.
void ReadPlayers(lua_State *l, ReplayRecord &record)
{
	if (!lua_istable(l, -1) || lua_objlen(l, -1) != size_t(PlayerMax)) {
		LuaError(l, "incorrect argument");
	}
	for (int i = 0; i < PlayerMax; ++i) {
		lua_rawgeti(l, -1, i + 1);
		if (!lua_istable(l, -1)) {
			LuaError(l, "incorrect argument");
		}
		// An absolute index is needed, since the key and value pushed during the walk shift the
		// negative ones.
		const int t = lua_gettop(l);
		lua_pushnil(l);
		while (lua_next(l, t)) {
			const char *key = FieldKey(l);
			if (!strcmp(key, "Name")) {
				record.Players[i].Name = FieldString(l, "ReplayLog", key);
			} else if (!strcmp(key, "Team")) {
				record.Players[i].Team = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
			} else if (!strcmp(key, "Type")) {
				record.Players[i].Type = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
			} else {
				LuaError(l, "Unsupported key: %s", key);
			}
			lua_pop(l, 1);
		}
		lua_pop(l, 1);
	}
}

// Reads the three-part table on top of the stack, so { 2, 5, 0 } gives out[0] = 2, out[1] = 5 and
// out[2] = 0.
void ReadVersion(lua_State *l, int (&out)[3])
{
	if (!lua_istable(l, -1) || lua_objlen(l, -1) != 3) {
		LuaError(l, "incorrect argument");
	}
	for (int i = 0; i < 3; ++i) {
		lua_rawgeti(l, -1, i + 1);
		if (lua_type(l, -1) != LUA_TNUMBER) {
			LuaError(l, "incorrect argument");
		}
		out[i] = int(FieldInteger(l, "ReplayLog", "version", IntMin, IntMax));
		lua_pop(l, 1);
	}
}

// Builds the record apart from the active one, then takes one of two paths. While a save game
// loads, it only becomes the active record. For a replay it also overwrites the game settings, the
// map path and the network state with the recorded ones, ready for StartMap.
int CclReplayLog(lua_State *l)
{
	LuaCheckArgs(l, 1);
	if (!lua_istable(l, 1)) {
		LuaError(l, "incorrect argument");
	}
	std::unique_ptr<ReplayRecord> record(new ReplayRecord);
	lua_pushnil(l);
	while (lua_next(l, 1)) {
		const char *key = FieldKey(l);
		if (!strcmp(key, "Comment1")) {
			record->Comment1 = FieldString(l, "ReplayLog", key);
		} else if (!strcmp(key, "Comment2")) {
			record->Comment2 = FieldString(l, "ReplayLog", key);
		} else if (!strcmp(key, "Comment3")) {
			record->Comment3 = FieldString(l, "ReplayLog", key);
		} else if (!strcmp(key, "Date")) {
			record->Date = FieldString(l, "ReplayLog", key);
		} else if (!strcmp(key, "Map")) {
			record->Map = FieldString(l, "ReplayLog", key);
		} else if (!strcmp(key, "MapPath")) {
			record->MapPath = FieldString(l, "ReplayLog", key);
		} else if (!strcmp(key, "MapId")) {
			record->MapId = uint32_t(FieldInteger(l, "ReplayLog", key, 0, 4294967295LL));
		} else if (!strcmp(key, "Type")) {
			record->Type = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "LocalPlayer")) {
			// Limited to real player indexes because a multiplayer replay makes this the local
			// network player.
			record->LocalPlayer = int(FieldInteger(l, "ReplayLog", key, 0, PlayerMax - 1));
		} else if (!strcmp(key, "Players")) {
			ReadPlayers(l, *record);
		} else if (!strcmp(key, "Resource")) {
			record->Resource = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "NumUnits")) {
			record->NumUnits = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "Difficulty")) {
			record->Difficulty = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "NoFow")) {
			if (!lua_isboolean(l, -1)) {
				LuaError(l, "ReplayLog: NoFow must be a boolean");
			}
			record->NoFow = lua_toboolean(l, -1) != 0;
		} else if (!strcmp(key, "RevealMap")) {
			record->RevealMap = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "GameType")) {
			record->GameType = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "Opponents")) {
			record->Opponents = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "MapRichness")) {
			record->MapRichness = int(FieldInteger(l, "ReplayLog", key, IntMin, IntMax));
		} else if (!strcmp(key, "Engine")) {
			ReadVersion(l, record->Engine);
		} else if (!strcmp(key, "Network")) {
			ReadVersion(l, record->Network);
		} else {
			LuaError(l, "Unsupported key: %s", key);
		}
		lua_pop(l, 1);
	}

	if (SaveGameLoading) {
		// The save game's Log lines rebuild the command list; the log opened when the
		// loaded game starts continues the history.
		DeleteReplayRecord();
		ActiveReplay = record.release();
		CommandLoggingDisabled = false;
		return 0;
	}

	// Check the map before anything of the next game changes.
	if (record->MapPath.size() >= sizeof(CurrentMapPath)) {
		LuaError(l, "Replay map path is too long");
	}
	if (!ReplayMapPathAllowed(record->MapPath)) {
		LuaError(l, "Replay map path is not a map in the data directory: %s", record->MapPath.c_str());
	}

	DeleteReplayRecord();
	ActiveReplay = record.release();
	const ReplayRecord &r = *ActiveReplay;
	// Any type other than ReplayMultiPlayer plays as single player. The mode chosen here decides
	// which of the two per-cycle functions drives the playback.
	if (r.Type == ReplayMultiPlayer) {
		ExitNetwork1();
		NetworkPlayerCount = 2;
		GameSettings.NetGameType = 2;
		ReplayMode = ReplayMultiPlayer;
		NetworkLocalPlayer = r.LocalPlayer;
	} else {
		GameSettings.NetGameType = 1;
		ReplayMode = ReplaySinglePlayer;
	}
	for (int i = 0; i < PlayerMax; ++i) {
		GameSettings.Presets[i].Team = r.Players[i].Team;
		GameSettings.Presets[i].Type = r.Players[i].Type;
	}
	tvn::strcpy_s(CurrentMapPath, sizeof(CurrentMapPath), r.MapPath.c_str());
	GameSettings.Resources = r.Resource;
	GameSettings.NumUnits = r.NumUnits;
	GameSettings.Difficulty = r.Difficulty;
	GameSettings.GameType = r.GameType;
	GameSettings.MapRichness = r.MapRichness;
	GameSettings.Opponents = r.Opponents;
	GameSettings.NoFogOfWar = r.NoFow;
	Map.NoFogOfWar = r.NoFow;
	GameSettings.RevealMap = r.RevealMap;
	RevealMapPending = r.RevealMap;
	return 0;
}

} // namespace

// A map path from a replay must name a map file inside the data directory: relative,
// without ".." or a home folder prefix, ending in ".smp" or ".smp.gz".
bool ReplayMapPathAllowed(const std::string &path)
{
	// A zero byte is refused because the path is later used as a C string: it would end at that
	// byte, and the suffix tested below would not belong to the file opened.
	if (path.empty() || path[0] == '/' || path[0] == '~' || path.find('\\') != std::string::npos
	    || path.find('\0') != std::string::npos) {
		return false;
	}
	size_t start = 0;
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos) {
			end = path.size();
		}
		// Compares whole path components. "maps/../a.smp" is split into "maps", ".." and "a.smp"
		// and refused, while "maps/a..b.smp" passes because no component equals "..".
		if (path.compare(start, end - start, "..") == 0) {
			return false;
		}
		start = end + 1;
	}
	auto endsWith = [&path](const char *suffix) {
		const size_t n = strlen(suffix);
		// The strict comparison requires something before the suffix, so ".smp" alone is no map,
		// and it keeps the subtraction from wrapping on short paths.
		return path.size() > n && path.compare(path.size() - n, n, suffix) == 0;
	};
	return endsWith(".smp") || endsWith(".smp.gz");
}

namespace {

// A replay is a list of calls; its chunk may run this many Lua instructions, far more than
// any log needs, so that a file that loops forever ends in an error instead of holding
// the program.
constexpr int ReplayHookInterval = 10000;
// With the hook called every 10000 instructions, the limit is reached at call 100000000 / 10000 =
// 10000.
constexpr int ReplayInstructionBudget = 100000000;
int ReplayHookCalls = 0;

void ReplayBudgetHook(lua_State *l, lua_Debug *)
{
	if (++ReplayHookCalls >= ReplayInstructionBudget / ReplayHookInterval) {
		// The hook is removed before the error is raised, so it cannot fire again while the error
		// is handled.
		lua_sethook(l, nullptr, 0, 0);
		luaL_error(l, "the file runs more than %d instructions, more than any log needs", ReplayInstructionBudget);
	}
}

} // namespace

// Returns 0 with the replay ready for its first cycle, or -1 with the replay state and the map
// path cleared. It needs CleanReplayLog first, so that no entry or cursor of an earlier replay
// survives.
int LoadReplay(const std::string &path)
{
	CleanReplayLog();
	// Only a default: a multiplayer header changes it while the chunk runs.
	ReplayMode = ReplaySinglePlayer;

	std::string content;
	ReadFileToString(path, content);
	const std::string chunkname = "@" + path;
	// Lua's own error codes are positive, so -1 marks failures found here, for which no message
	// lies on the Lua stack. The "@" before the path makes Lua report the chunk as a file name.
	int status = content.empty() ? -1 : luaL_loadbuffer(Lua, content.data(), content.size(), chunkname.c_str());
	if (status == 0) {
		// The replay reaches only the two functions a log consists of.
		lua_newtable(Lua);
		lua_pushcfunction(Lua, CclReplayLog);
		lua_setfield(Lua, -2, "ReplayLog");
		lua_pushcfunction(Lua, CclLog);
		lua_setfield(Lua, -2, "Log");
		// Replaces the chunk's global table, so names such as dofile or os are nil inside it.
		lua_setfenv(Lua, -2);
		ReplayHookCalls = 0;
		lua_sethook(Lua, ReplayBudgetHook, LUA_MASKCOUNT, ReplayHookInterval);
		status = lua_pcall(Lua, 0, 0, 0);
		lua_sethook(Lua, nullptr, 0, 0);
		// A termination signal during the chunk ends the program at the next frame wait.
		if (status == 0 && !ActiveReplay) {
			fprintf(stderr, "Replay %s: no ReplayLog header\n", path.c_str());
			status = -1;
		}
	}
	if (status != 0) {
		if (status != -1) {
			const char *message = lua_tostring(Lua, -1);
			fprintf(stderr, "Replay %s: %s\n", path.c_str(), message ? message : "unknown error");
			lua_pop(Lua, 1);
		} else if (content.empty()) {
			fprintf(stderr, "Replay %s: cannot be read\n", path.c_str());
		}
		CleanReplayLog();
		// The header may already have stored its map path before a later line failed, so the path
		// is emptied too.
		CurrentMapPath[0] = '\0';
		return -1;
	}
	NextReplayCycle = -1;
	// These flags are set last, because CleanReplayLog resets them and a failed load must not
	// leave them on.
	CommandLoggingDisabled = true;
	GameObserve = true;
	ReplayNeedsInit = true;
	return 0;
}

namespace {

// Leaves ReplayMode and CommandLoggingDisabled as they are, so the game still counts as a replay
// and its further commands are not logged until CleanReplayLog runs.
void EndOfReplay()
{
	SetMessage("%s", _("End of replay").c_str());
	GameObserve = false;
}

// The unit in a recorded slot, or null when the slot holds no live unit.
CUnit *ReplayUnit(int number)
{
	if (number < 0 || number >= UnitSlotMax) {
		return nullptr;
	}
	CUnit *unit = UnitSlots[number];
	if (!unit || !unit->Type || unit->Destroyed) {
		return nullptr;
	}
	return unit;
}

// Turns a recorded state name back into its number from 0 to 3; a word that matches none gives -1.
int DiplomacyStateOf(const std::string &word)
{
	for (int state = 0; state <= 3; ++state) {
		if (word == DiplomacyStateName(state)) {
			return state;
		}
	}
	return -1;
}

// Feeds one entry through the send functions. An entry that names no live unit, no unit
// type or no player is skipped: the game then drifts and the seed check reports it.
void PlayReplayEntry(const ReplayLogEntry &e)
{
	const std::string &a = e.Action;
	// These first actions name players instead of units, with PosX and PosY carrying player
	// numbers, so they are handled before the unit lookup that would skip them.
	if (a == "diplomacy") {
		if (e.PosX >= 0 && e.PosX < PlayerMax && e.PosY >= 0 && e.PosY < PlayerMax) {
			SendCommandDiplomacy(e.PosX, DiplomacyStateOf(e.Value), e.PosY);
		}
		return;
	}
	if (a == "shared-vision") {
		if (e.PosX >= 0 && e.PosX < PlayerMax && e.PosY >= 0 && e.PosY < PlayerMax) {
			SendCommandSharedVision(e.PosX, atoi(e.Value.c_str()) != 0, e.PosY);
		}
		return;
	}
	if (a == "quit") {
		if (e.PosX >= 0 && e.PosX < PlayerMax) {
			CommandQuit(e.PosX);
		}
		return;
	}
	if (a == "input") {
		// Typed cheat lines are not replayed: a line starting with "-" would run Lua
		// from the file with the whole engine in reach.
		return;
	}

	CUnit *unit = ReplayUnit(e.UnitNumber);
	if (!unit) {
		return;
	}
	CUnit *dest = nullptr;
	// A target that was recorded but is gone skips the entry. Passing null instead would turn an
	// order against a unit into one against a position.
	if (e.DestUnitNumber != -1) {
		dest = ReplayUnit(e.DestUnitNumber);
		if (!dest) {
			return;
		}
	}
	const int flush = e.Flush;

	if (a == "stop") {
		SendCommandStop(*unit);
	} else if (a == "stand-ground") {
		SendCommandStandGround(*unit, flush);
	} else if (a == "follow") {
		if (dest) {
			SendCommandFollow(*unit, *dest, flush);
		}
	} else if (a == "move") {
		SendCommandMove(*unit, e.PosX, e.PosY, flush);
	} else if (a == "repair") {
		SendCommandRepair(*unit, e.PosX, e.PosY, dest, flush);
	} else if (a == "auto-repair") {
		SendCommandAutoRepair(*unit, e.PosX);
	} else if (a == "attack") {
		SendCommandAttack(*unit, e.PosX, e.PosY, dest, flush);
	} else if (a == "attack-ground") {
		SendCommandAttackGround(*unit, e.PosX, e.PosY, flush);
	} else if (a == "patrol") {
		SendCommandPatrol(*unit, e.PosX, e.PosY, flush);
	} else if (a == "board") {
		if (dest) {
			SendCommandBoard(*unit, e.PosX, e.PosY, *dest, flush);
		}
	} else if (a == "unload") {
		SendCommandUnload(*unit, e.PosX, e.PosY, dest, flush);
	} else if (a == "build") {
		if (CUnitType *type = UnitTypeByIdent(e.Value)) {
			SendCommandBuild(*unit, e.PosX, e.PosY, *type, flush);
		}
	} else if (a == "dismiss") {
		SendCommandDismiss(*unit);
	} else if (a == "resource") {
		if (dest) {
			SendCommandResource(*unit, *dest, flush);
		}
	} else if (a == "train") {
		if (CUnitType *type = UnitTypeByIdent(e.Value)) {
			SendCommandTrain(*unit, *type, flush);
		}
	} else if (a == "cancel-train") {
		// An empty value means no type was recorded, and null is passed on with the slot in Num. A
		// value that names an unknown type skips the entry, so it is not mistaken for that case.
		CUnitType *type = e.Value.empty() ? nullptr : UnitTypeByIdent(e.Value);
		if (e.Value.empty() || type) {
			SendCommandCancelTrain(*unit, e.Num, type);
		}
	} else if (a == "spell-cast") {
		SendCommandSpellCast(*unit, e.PosX, e.PosY, dest, e.Num, flush);
	} else if (a == "auto-spell-cast") {
		SendCommandAutoSpellCast(*unit, e.Num, e.PosX);
	}
	// Any other action is skipped.
}

} // namespace

// Plays the entries due in the current cycle. The list must be ordered by cycle, as LogCommand
// produces it, because an entry is matched by equality: one whose cycle has passed would hold up
// those behind it.
void ReplayEachCycle()
{
	if (!ActiveReplay) {
		return;
	}
	if (ReplayNeedsInit) {
		for (int i = 0; i < PlayerMax; ++i) {
			if (!ActiveReplay->Players[i].Name.empty()) {
				Players[i].SetName(ActiveReplay->Players[i].Name);
			}
		}
		// Done here and not in LoadReplay, which runs before StartMap has set up the game.
		ReplayCursor = ActiveReplay->Commands;
		NextReplayCycle = ReplayCursor ? int(ReplayCursor->GameCycle) : -1;
		ReplayNeedsInit = false;
	}
	if (!ReplayCursor) {
		EndOfReplay();
		return;
	}
	if (NextReplayCycle != -1 && uint32_t(NextReplayCycle) != GameCycle) {
		return;
	}
	// Several commands can share a cycle. With entries at 120, 120 and 135, the call at cycle 120
	// sends two and then waits for 135.
	while (ReplayCursor && ReplayCursor->GameCycle == GameCycle) {
		// The check comes before the entry is sent, matching the moment of recording. On a
		// mismatch the remaining commands would act on a different game, so the playback stops.
		if (ReplayCursor->SyncRandSeed != SyncRandSeed) {
			if (ThisPlayer) {
				ThisPlayer->Notify(1, -1, -1, "%s", _("Replay got out of sync !").c_str());
			}
			ReplayCursor = nullptr;
			NextReplayCycle = -1;
			EndOfReplay();
			return;
		}
		PlayReplayEntry(*ReplayCursor);
		ReplayCursor = ReplayCursor->Next;
		NextReplayCycle = ReplayCursor ? int(ReplayCursor->GameCycle) : -1;
	}
	if (!ReplayCursor) {
		EndOfReplay();
	}
}

// This and the multiplayer variant below test the mode, so a caller can call either one in any
// game and only the one matching the replay acts.
void SinglePlayerReplayEachCycle()
{
	if (ReplayMode == ReplaySinglePlayer) {
		ReplayEachCycle();
	}
}

void MultiPlayerReplayEachCycle()
{
	if (ReplayMode == ReplayMultiPlayer) {
		ReplayEachCycle();
	}
}

// Ends recording: the next logged command opens a new file and starts a new record. The playback
// flags and mode are left to CleanReplayLog.
void EndReplayLog()
{
	if (CommandLogFile) {
		CommandLogFile->close();
		delete CommandLogFile;
		CommandLogFile = nullptr;
	}
	DeleteReplayRecord();
	ReplayCursor = nullptr;
}

// Returns the playback state to that of a normal game and lets commands be logged again. It does
// not close the log file, which is the task of EndReplayLog.
void CleanReplayLog()
{
	DeleteReplayRecord();
	ReplayCursor = nullptr;
	NextReplayCycle = -1;
	ReplayNeedsInit = false;
	CommandLoggingDisabled = false;
	GameObserve = false;
	NetworkPlayerCount = 0;
	ReplayMode = ReplayNone;
}

bool IsReplayGame()
{
	return ReplayMode != ReplayNone;
}

// Resolves and checks the name before touching any state, so a refused name leaves the players and
// the current record intact. A failed load comes after the players were cleaned.
int PrepareReplay(const std::string &file, bool reveal)
{
	std::string path;
	ExpandPath(path, file);
	// The name comes from a script: a replay is a file of the data or the user folder.
	if (!IsSafeMapPath(path)) {
		fprintf(stderr, "StartReplay: invalid file name `%s'\n", file.c_str());
		return -1;
	}
	CleanPlayers();
	if (LoadReplay(path) != 0) {
		return -1;
	}
	ReplayRevealMap = reveal ? 1 : 0;
	return 0;
}

void StartReplay(const std::string &file, bool reveal)
{
	// Loading the replay would already clean the players and the replay log of the game
	// that runs.
	if (GameRunning || IsGameInProgress()) {
		fprintf(stderr, "StartReplay: a game is running\n");
		return;
	}
	if (PrepareReplay(file, reveal) == 0) {
		// A replay that cannot be played now (no video yet) is not left loaded.
		if (!CanStartGame("StartReplay")) {
			CleanReplayLog();
			CurrentMapPath[0] = '\0';
			return;
		}
		// The players were cleaned and the replay has set up the game it recorded.
		StartMap(CurrentMapPath, false);
	}
}

// Copies the current command log to a new name in the logs folder. The name may hold no separator,
// which keeps the copy in that folder. Returns 0, or -1 after printing the reason.
int SaveReplay(const std::string &name)
{
	if (name.find_first_of("\\/") != std::string::npos) {
		fprintf(stderr, "\\ or / not allowed in SaveReplay filename\n");
		return -1;
	}
	const std::string target = UserDirectory + "logs/" + name;
	const std::string source = CommandLogFileName();

	struct stat st;
	if (stat(source.c_str(), &st) != 0) {
		fprintf(stderr, "stat failed\n");
		return -1;
	}
	std::string buffer;
	try {
		buffer.resize(size_t(st.st_size));
	} catch (const std::exception &) {
		fprintf(stderr, "Out of memory\n");
		return -1;
	}
	FILE *in = fopen(source.c_str(), "rb");
	if (!in) {
		fprintf(stderr, "fopen failed\n");
		return -1;
	}
	const size_t got = fread(&buffer[0], 1, buffer.size(), in);
	fclose(in);
	// Fewer bytes may arrive than stat reported, so the buffer is cut to what was read and no zero
	// padding reaches the copy.
	buffer.resize(got);
	// The source has been read and closed by now, so the copy works even if the given name is that
	// of the log itself.
	FILE *out = fopen(target.c_str(), "wb");
	if (!out) {
		fprintf(stderr, "Can't save to `%s'\n", target.c_str());
		return -1;
	}
	const size_t put = fwrite(buffer.data(), 1, buffer.size(), out);
	// fclose stands first so that it runs even after a short write. Its result counts too, because
	// buffered data may fail to reach the disk only at that point.
	const bool ok = fclose(out) == 0 && put == buffer.size();
	if (!ok) {
		fprintf(stderr, "Can't save to `%s'\n", target.c_str());
		return -1;
	}
	return 0;
}

namespace {

// The global Log and ReplayLog serve the replay log section of a save game while it loads.
// Any other script (a map's trigger, a menu) would replace the replay that plays, or add
// commands to it, while the playback walks its list: refused. A replay file reaches the
// two functions only in the loader's own environment.
int CclSaveGameLog(lua_State *l)
{
	if (!IsSaveGameScriptRunning()) {
		LuaError(l, "Log: only a replay or a save game may call it");
	}
	return CclLog(l);
}

int CclSaveGameReplayLog(lua_State *l)
{
	if (!IsSaveGameScriptRunning()) {
		LuaError(l, "ReplayLog: only a replay or a save game may call it");
	}
	return CclReplayLog(l);
}

} // namespace

// Registers the guarded versions as globals. LoadReplay puts CclLog and CclReplayLog under the
// same names in its own table, so a replay file does not pass through this check.
void ReplayCclRegister()
{
	lua_register(Lua, "Log", CclSaveGameLog);
	lua_register(Lua, "ReplayLog", CclSaveGameReplayLog);
}
