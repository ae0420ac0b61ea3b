#ifndef TARVENOTH_SCRIPT_H
#define TARVENOTH_SCRIPT_H

// The one Lua interpreter of the program, the functions through which every module reads
// Lua arguments, runs Lua code and reports Lua errors, and the dump of Lua tables as source.

#include <string>

extern "C" {
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
}

extern lua_State *Lua;      // the program's one Lua state
#define LuaState Lua

extern std::string CurrentLuaFile;

// Game options kept by the core and set from scripts.
extern bool GodMode;
extern int SpeedBuild;
extern int SpeedTrain;
extern int NoRandomPlacement;
extern std::string DefaultResourceNames[2];

void InitLua();
void InitCcl();

int LuaCall(int narg, int clear, bool exitOnError = true);
int LuaReportError(int status, bool exitOnError);

// SIGTERM ends the program cleanly (through Exit, with status 0): at the next frame wait
// (CheckTermination), or inside running Lua code at once. The handler is installed first
// thing at start-up, so that the video layer leaves it in place.
void InstallTerminationHandler();
void CheckTermination();
void EndOnTermination();
int LuaTraceback(lua_State *l);
int LuaLoadBuffer(const std::string &code, bool exitOnError);
int LuaLoadFile(const std::string &file);
void LuaGarbageCollect();

bool LuaToBoolean(lua_State *l, int index);
const char *LuaToString(lua_State *l, int index);
int LuaToNumber(lua_State *l, int index);

// The Lua source text of the table on top of the stack (root false, the table is popped)
// or of the global table (root true) into out; false when the table gives no text.
bool SaveGlobal(lua_State *l, bool is_root, std::string &out);
void WritePreferencesFile();

// Writes the location of the check and the message to the standard output, then raises a
// Lua error whose message is the message alone. Never returns.
[[noreturn]] void LuaScriptError(lua_State *l, const char *file, int line, const char *format, ...)
	__attribute__((format(printf, 4, 5)));
#define LuaError(l, ...) LuaScriptError(l, __FILE__, __LINE__, __VA_ARGS__)
#define LuaCheckArgs(l, n) \
	do { if (lua_gettop(l) != (n)) { LuaError(l, "incorrect argument"); } } while (0)

#endif
