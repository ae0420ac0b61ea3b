#ifndef GAME_SAVEGAME_H
#define GAME_SAVEGAME_H

// Save games: a gzip-compressed Lua script in the user folder's "save/" with a header, the
// game cycle, the sections of every module in a fixed order and the script globals.
// Loading runs the script, whose calls are the modules' Lua functions, and then re-derives
// what the file does not hold.

#include <string>
#include <vector>

struct lua_State;
class CFile;

// Whether the name may be used for a save game: not empty, no "/", "\", ".." and no
// control characters (the name is written into the file's header).
bool IsValidSaveGameName(const std::string &name);

// Writes the running game under UserDirectory + "save/" + name + ".gz": into a temporary
// file first, which replaces the old save only once it is complete. 0, or -1 with a
// message on the standard error stream.
int SaveGame(const std::string &name);
// The core's section.
void SaveCcl(CFile &file);

// Loads the save game at the full path. On any error (a file that cannot be read, a Lua
// error in the script, units or links that do not fit) the message goes to the standard
// error stream (and into error when given), everything the load made is cleaned up and
// the result is -1.
int LoadGame(const std::string &path, std::string *error = nullptr);
// Loads the save game (a data file name, "~" for the user folder) and runs it until it
// ends. -1 when it could not be loaded, or when a game is running or being loaded.
int StartSavedGame(const std::string &file);
// True while the script of a save game runs: no other game may start then.
bool IsSaveGameScriptRunning();

// The header of a save game as SavedGameInfo reads it, with the items that the header
// keeps for people.
struct SavedGameHeader
{
	std::string Name;      // the save name (the file name without ".gz")
	std::string Generator; // the first comment item
	std::string Type;
	std::string Date;
	std::string Map;       // the map's description
	std::string SaveFile;  // the map file
	int SyncHash = 0;
	int SyncRandSeed = 0;
};
// Reads the header of the file without running anything of it; false when the file does
// not start as a save game.
bool ReadSavedGameHeader(const std::string &path, SavedGameHeader &header);
// Every save game in the user folder's "save/", by name.
std::vector<SavedGameHeader> ListSavedGameHeaders();

// Lua functions: SavedGameInfo (the header reader of a save game) and ListSavedGames (the
// headers of the saved games, for the menus: a list of tables with Name, Map, Date, Type
// and MapFile).
int CclSavedGameInfo(lua_State *l);
int CclListSavedGames(lua_State *l);

#endif
