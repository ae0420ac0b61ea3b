#include "tarvenoth/script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include <SDL.h>

#include "ai/ai.h"
#include "bindings/bindings.h"
#include "game/construct.h"
#include "game/groups.h"
#include "game/missile.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/savegame.h"
#include "game/selection.h"
#include "game/spells.h"
#include "game/trigger.h"
#include "map/map.h"
#include "sound/sound.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/icons.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unit_draw.h"
#include "unit/unittype.h"
#include "unit/upgrade.h"

lua_State *Lua = nullptr;
std::string CurrentLuaFile;

bool GodMode = false;
int SpeedBuild = 1;
int SpeedTrain = 1;
int NoRandomPlacement = 0;
std::string DefaultResourceNames[2];

/*----------------------------------------------------------------------------
--  Errors and calls
----------------------------------------------------------------------------*/

void LuaScriptError(lua_State *l, const char *file, int line, const char *format, ...)
{
	char message[1024];
	va_list ap;
	va_start(ap, format);
	vsnprintf(message, sizeof(message), format, ap);
	va_end(ap);
	fprintf(stdout, "%s:%d: %s\n", file, line, message);
	fflush(stdout);
	lua_pushstring(l, message);
	lua_error(l);
	// lua_error does not return; this keeps the compiler's noreturn check satisfied.
	abort();
}

int LuaTraceback(lua_State *l)
{
	lua_getglobal(l, "debug");
	if (!lua_istable(l, -1)) {
		lua_pop(l, 1);
		return 1;
	}
	lua_getfield(l, -1, "traceback");
	if (!lua_isfunction(l, -1)) {
		lua_pop(l, 2);
		return 1;
	}
	lua_pushvalue(l, 1);
	lua_pushinteger(l, 2);
	lua_call(l, 2, 1);
	return 1;
}

// Raised from the hook at the next call, return or instruction after an interrupt.
static void LuaStop(lua_State *l, lua_Debug *)
{
	lua_sethook(l, nullptr, 0, 0);
	lua_pushstring(l, "interrupted!");
	lua_error(l);
}

static void LuaInterruptSignal(int sig)
{
	signal(sig, SIG_DFL);
	lua_sethook(Lua, LuaStop, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

// A termination signal ends the program from wherever it is: at the next frame wait, or
// while Lua code runs, at its next call, return or instruction (a script that loops
// forever never reaches a frame wait).
static volatile sig_atomic_t TerminationRequested = 0;

static void LuaTerminate(lua_State *l, lua_Debug *)
{
	lua_sethook(l, nullptr, 0, 0);
	EndOnTermination();
}

static void TerminateSignal(int)
{
	TerminationRequested = 1;
	if (Lua) {
		lua_sethook(Lua, LuaTerminate, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
	}
}

void InstallTerminationHandler()
{
	signal(SIGTERM, TerminateSignal);
}

void CheckTermination()
{
	if (TerminationRequested) {
		EndOnTermination();
	}
}

void EndOnTermination()
{
	static bool ending = false;
	if (ending) {
		return;
	}
	ending = true;
	fprintf(stderr, "Terminated\n");
	Exit(0);
}

int LuaReportError(int status, bool exitOnError)
{
	if (status == 0) {
		return 0;
	}
	const char *msg = lua_tostring(Lua, -1);
	fprintf(stderr, "%s\n", msg ? msg : "(error with no message)");
	if (exitOnError) {
		ExitFatal(1);
	}
	lua_pop(Lua, 1);
	return status;
}

int LuaCall(int narg, int clear, bool exitOnError)
{
	const int base = lua_gettop(Lua) - narg; // the function's index
	lua_pushcfunction(Lua, LuaTraceback);
	lua_insert(Lua, base);
	void (*previous)(int) = signal(SIGINT, LuaInterruptSignal);
	const int status = lua_pcall(Lua, narg, clear ? 0 : LUA_MULTRET, base);
	// An inner call must not take the handler away from the call that encloses it.
	signal(SIGINT, previous == LuaInterruptSignal ? LuaInterruptSignal : SIG_DFL);
	lua_remove(Lua, base);
	return LuaReportError(status, exitOnError);
}

int LuaLoadBuffer(const std::string &code, bool exitOnError)
{
	int status = luaL_loadbuffer(Lua, code.data(), code.size(), code.c_str());
	if (status != 0) {
		return LuaReportError(status, exitOnError);
	}
	// A run-time error is a failure too: report its status rather than the compile status.
	return LuaCall(0, 1, exitOnError);
}

int LuaLoadFile(const std::string &file)
{
	const std::string previous = CurrentLuaFile;
	CurrentLuaFile = file;

	std::string content;
	ReadFileToString(file, content);
	if (content.empty()) {
		CurrentLuaFile = previous;
		return -1;
	}
	const std::string chunkname = "@" + file;
	const int status = luaL_loadbuffer(Lua, content.data(), content.size(), chunkname.c_str());
	if (status != 0) {
		LuaReportError(status, true);
	} else {
		LuaCall(0, 1, true);
	}
	CurrentLuaFile = previous;
	return 0;
}

void LuaGarbageCollect()
{
	lua_gc(Lua, LUA_GCCOLLECT, 0);
}

bool LuaToBoolean(lua_State *l, int index)
{
	luaL_checktype(l, index, LUA_TBOOLEAN);
	return lua_toboolean(l, index) != 0;
}

const char *LuaToString(lua_State *l, int index)
{
	luaL_checktype(l, index, LUA_TSTRING);
	return lua_tostring(l, index);
}

int LuaToNumber(lua_State *l, int index)
{
	luaL_checktype(l, index, LUA_TNUMBER);
	const double value = lua_tonumber(l, index);
	// Out of the int range the plain conversion is undefined: clamp instead.
	if (std::isnan(value)) {
		return 0;
	}
	if (value >= static_cast<double>(INT_MAX)) {
		return INT_MAX;
	}
	if (value <= static_cast<double>(INT_MIN)) {
		return INT_MIN;
	}
	return static_cast<int>(value);
}

/*----------------------------------------------------------------------------
--  Tables as Lua source
----------------------------------------------------------------------------*/

static bool IsIdentifier(const char *key)
{
	static const std::set<std::string> reserved = {
		"and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
		"local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};
	if (!*key) {
		return false;
	}
	for (const char *p = key; *p; ++p) {
		const unsigned char c = static_cast<unsigned char>(*p);
		if (!(isalnum(c) || c == '_')) {
			return false;
		}
	}
	// A leading digit or a reserved word would not read back as a name.
	return !isdigit(static_cast<unsigned char>(*key)) && reserved.count(key) == 0;
}

static const char *const RootSkipped[] = {
	"assert", "gcinfo", "getfenv", "unpack", "tostring", "tonumber", "setmetatable", "require",
	"pcall", "rawequal", "collectgarbage", "type", "getmetatable", "next", "print", "xpcall",
	"rawset", "setfenv", "rawget", "newproxy", "ipairs", "loadstring", "dofile", "_TRACEBACK",
	"_VERSION", "pairs", "__pow", "error", "loadfile", "arg", "_LOADED", "loadlib", "string",
	"os", "io", "debug", "coroutine", "Icons", "Upgrades", "Fonts", "FontColors"};

static bool IsRootSkipped(const char *key)
{
	for (const char *name : RootSkipped) {
		if (strcmp(name, key) == 0) {
			return true;
		}
	}
	return false;
}

static std::string NumberText(lua_State *l, int index)
{
	lua_pushvalue(l, index);
	std::string text = lua_tostring(l, -1);
	lua_pop(l, 1);
	return text;
}

static std::string QuotedString(const char *s, size_t len)
{
	std::string out = "\"";
	for (size_t i = 0; i < len; ++i) {
		const unsigned char c = static_cast<unsigned char>(s[i]);
		if (c == '"' || c == '\\') {
			out += '\\';
			out += static_cast<char>(c);
		} else if (c < 32) {
			char esc[8];
			snprintf(esc, sizeof(esc), "\\%03d", c);
			out += esc;
		} else {
			out += static_cast<char>(c);
		}
	}
	return out + "\"";
}

// How deep tables are written below the one saved. A deeper table is left out: the text
// would come back only with a parser that allows as much nesting, and every level uses
// room of the Lua stack and the C stack.
static constexpr int MaxSavedDepth = 32;

// The values that have no text: an entry of such a value spoils its table; a table nested
// too deep is only left out.
enum class ValueKind { Written, NoText, TooDeep };

static bool SaveTable(lua_State *l, bool is_root, int depth, std::set<const void *> &open, std::string &out);

// The text of the value at the top of the stack.
static ValueKind ValueText(lua_State *l, int depth, std::set<const void *> &open, std::string &out)
{
	switch (lua_type(l, -1)) {
		case LUA_TNIL:
			out = "nil";
			return ValueKind::Written;
		case LUA_TBOOLEAN:
			out = lua_toboolean(l, -1) ? "true" : "false";
			return ValueKind::Written;
		case LUA_TNUMBER:
			// Infinities and NaN would read back as undefined names.
			if (!std::isfinite(lua_tonumber(l, -1))) {
				return ValueKind::NoText;
			}
			out = NumberText(l, -1);
			return ValueKind::Written;
		case LUA_TSTRING: {
			size_t len;
			const char *s = lua_tolstring(l, -1, &len);
			out = QuotedString(s, len);
			return ValueKind::Written;
		}
		case LUA_TTABLE: {
			if (depth >= MaxSavedDepth || !lua_checkstack(l, 4)) {
				return ValueKind::TooDeep;
			}
			std::string nested;
			lua_pushvalue(l, -1);
			if (!SaveTable(l, false, depth + 1, open, nested)) {
				return ValueKind::NoText;
			}
			out = "{" + nested + "}";
			return ValueKind::Written;
		}
		default:
			return ValueKind::NoText;
	}
}

// Dumps the table on top of the stack and pops it. A table that is already being written
// (a table that contains itself, directly or through others) gives no text.
static bool SaveTable(lua_State *l, bool is_root, int depth, std::set<const void *> &open, std::string &out)
{
	const void *self = lua_topointer(l, -1);
	if (!open.insert(self).second) {
		lua_pop(l, 1);
		return false;
	}
	const char *sep = is_root ? "" : ", ";
	bool first = true;
	bool ok = true;
	lua_Number positional = 0; // the last index written as a bare value
	std::vector<std::string> positionalEntries;
	std::vector<std::pair<std::string, std::string>> namedEntries;
	out.clear();

	lua_pushnil(l);
	while (lua_next(l, -2)) {
		// key at -2, value at -1
		std::string keyText;
		bool named = false;
		bool keyOk = true;
		if (lua_type(l, -2) == LUA_TSTRING) {
			const char *key = lua_tostring(l, -2);
			if (strcmp(key, "_G") == 0 || (is_root && IsRootSkipped(key))) {
				lua_pop(l, 1);
				continue;
			}
			keyOk = IsIdentifier(key);
			keyText = key;
			named = true;
		} else if (is_root) {
			// Statements at the root need a name.
			keyOk = false;
		} else if (lua_type(l, -2) == LUA_TNUMBER && lua_tonumber(l, -2) == positional + 1) {
			positional = lua_tonumber(l, -2);
		} else if (lua_type(l, -2) == LUA_TNUMBER && std::isfinite(lua_tonumber(l, -2))) {
			// Any other number key keeps its place only in the explicit form.
			keyText = "[" + NumberText(l, -2) + "]";
			named = true;
		} else if (lua_type(l, -2) == LUA_TBOOLEAN) {
			keyText = lua_toboolean(l, -2) ? "[true]" : "[false]";
			named = true;
		} else {
			keyOk = false;
		}

		std::string valueText;
		const ValueKind kind = keyOk ? ValueText(l, depth, open, valueText) : ValueKind::NoText;
		const bool valueOk = kind == ValueKind::Written;
		lua_pop(l, 1);
		if (kind == ValueKind::TooDeep) {
			fprintf(stderr, "A table nested more than %d deep is not saved: %s\n", MaxSavedDepth,
			        named ? keyText.c_str() : "(a list entry)");
			// A list entry keeps its place, so that the entries after it keep theirs.
			if (!named) {
				positionalEntries.push_back("nil");
			}
			continue;
		}
		if (!valueOk) {
			if (is_root) {
				continue;
			}
			ok = false;
			lua_pop(l, 1); // the key: the traversal ends here
			break;
		}
		if (named && keyText == valueText) {
			continue;
		}
		if (named) {
			namedEntries.emplace_back(keyText, keyText + "=" + valueText);
		} else {
			positionalEntries.push_back(valueText);
		}
	}
	lua_pop(l, 1); // the table
	open.erase(self);
	if (!ok) {
		out.clear();
		return false;
	}
	// The bare values keep their order; the named entries follow in the order of their
	// names, so that the same table always gives the same text, however its entries came in.
	std::stable_sort(namedEntries.begin(), namedEntries.end(),
	                 [](const auto &a, const auto &b) { return a.first < b.first; });
	for (const std::string &text : positionalEntries) {
		out += (first ? "" : sep) + text + "\n";
		first = false;
	}
	for (const auto &entry : namedEntries) {
		out += (first ? "" : sep) + entry.second + "\n";
		first = false;
	}
	return ok;
}

bool SaveGlobal(lua_State *l, bool is_root, std::string &out)
{
	std::set<const void *> open;
	if (is_root) {
		lua_pushvalue(l, LUA_GLOBALSINDEX);
	}
	return SaveTable(l, is_root, 0, open, out);
}

void WritePreferencesFile()
{
	const int top = lua_gettop(Lua);
	lua_getglobal(Lua, "preferences");
	if (!lua_istable(Lua, -1)) {
		lua_settop(Lua, top);
		return;
	}
	std::string text;
	if (!SaveGlobal(Lua, false, text)) {
		// Writing would replace the saved preferences by an empty table.
		fprintf(stderr, "The preferences hold values that cannot be saved; preferences.lua is left as it was\n");
		lua_settop(Lua, top);
		return;
	}
	const std::string path = UserDirectory + "preferences.lua";
	FILE *fd = fopen(path.c_str(), "w");
	if (fd) {
		fprintf(fd, "preferences = {\n%s}\n", text.c_str());
		fclose(fd);
	}
	lua_settop(Lua, top);
}

/*----------------------------------------------------------------------------
--  The core's Lua functions
----------------------------------------------------------------------------*/

static int CclCompileFeature(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const char *feature = LuaToString(l, 1);
	lua_pushboolean(l, CompileFeatures.find(feature) != std::string::npos);
	return 1;
}

static int CclLibraryPath(lua_State *l)
{
	lua_pushstring(l, DataPath.c_str());
	return 1;
}

static int CclSetLocalPlayerName(lua_State *l)
{
	LuaCheckArgs(l, 1);
	LocalPlayerName = LuaToString(l, 1);
	return 0;
}

static int CclGetLocalPlayerName(lua_State *l)
{
	lua_pushstring(l, LocalPlayerName.c_str());
	return 1;
}

static int CclSetGodMode(lua_State *l)
{
	LuaCheckArgs(l, 1);
	GodMode = LuaToBoolean(l, 1);
	return 0;
}

static int CclGetGodMode(lua_State *l)
{
	lua_pushboolean(l, GodMode);
	return 1;
}

static int CclSetSpeedBuild(lua_State *l)
{
	LuaCheckArgs(l, 1);
	SpeedBuild = LuaToNumber(l, 1);
	return 0;
}

static int CclGetSpeedBuild(lua_State *l)
{
	lua_pushnumber(l, SpeedBuild);
	return 1;
}

static int CclSetSpeedTrain(lua_State *l)
{
	LuaCheckArgs(l, 1);
	SpeedTrain = LuaToNumber(l, 1);
	return 0;
}

static int CclGetSpeedTrain(lua_State *l)
{
	lua_pushnumber(l, SpeedTrain);
	return 1;
}

static int CclSetSpeeds(lua_State *l)
{
	LuaCheckArgs(l, 1);
	SpeedBuild = SpeedTrain = LuaToNumber(l, 1);
	return 0;
}

static int CclDefineDefaultResourceNames(lua_State *l)
{
	const int args = lua_gettop(l);
	DefaultResourceNames[0].clear();
	DefaultResourceNames[1].clear();
	if (args >= 1) {
		DefaultResourceNames[0] = LuaToString(l, 1);
	}
	if (args >= 2) {
		DefaultResourceNames[1] = LuaToString(l, 2);
	}
	return 0;
}

static int CclNoRandomPlacementMultiplayer(lua_State *)
{
	NoRandomPlacement = 1;
	return 0;
}

static int CclSavePreferences(lua_State *)
{
	WritePreferencesFile();
	return 0;
}

// Whether the file (or its ".gz" twin) can be read.
static bool Readable(const char *path)
{
	char buf[1024];
	snprintf(buf, sizeof(buf), "%s", path);
	return CanAccessFile(buf, sizeof(buf));
}

static int CclLoad(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const char *name = LuaToString(l, 1);
	char buf[1024];
	LibraryFileName(name, buf, sizeof(buf));
	// An empty file has nothing to run; a script that cannot be read is an error of the
	// script that wants it, which would otherwise go on without what it loads.
	if (LuaLoadFile(buf) != 0 && !Readable(buf)) {
		LuaError(l, "Load: cannot read %s", name);
	}
	return 0;
}

static int CclLoadBuffer(lua_State *l)
{
	LuaCheckArgs(l, 1);
	char buf[1024];
	LibraryFileName(LuaToString(l, 1), buf, sizeof(buf));
	std::string content;
	ReadFileToString(buf, content);
	if (content.empty()) {
		return 0;
	}
	lua_pushlstring(l, content.data(), content.size());
	return 1;
}

static int CclGetCurrentLuaPath(lua_State *l)
{
	const size_t slash = CurrentLuaFile.rfind('/');
	const std::string path = slash == std::string::npos ? "" : CurrentLuaFile.substr(0, slash);
	lua_pushstring(l, path.c_str());
	return 1;
}

static int CclListVideoModes(lua_State *l)
{
	std::vector<std::pair<int, int>> modes;
	SDL_Rect **list = nullptr;
	if (SDL_WasInit(SDL_INIT_VIDEO)) {
		list = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
	}
	if (list && list != reinterpret_cast<SDL_Rect **>(-1)) {
		for (int i = 0; list[i]; ++i) {
			modes.emplace_back(list[i]->w, list[i]->h);
		}
	} else {
		modes = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200},
		         {720, 480}, {896, 600}, {1152, 768}, {1536, 1024}, {1920, 1200}};
	}
	std::sort(modes.begin(), modes.end());

	lua_newtable(l);
	int index = 1;
	for (const auto &mode : modes) {
		lua_newtable(l);
		lua_pushnumber(l, mode.first);
		lua_rawseti(l, -2, 1);
		lua_pushnumber(l, mode.second);
		lua_rawseti(l, -2, 2);
		lua_rawseti(l, -2, index++);
	}
	return 1;
}

/*----------------------------------------------------------------------------
--  The interpreter
----------------------------------------------------------------------------*/

void InitLua()
{
	Lua = luaL_newstate();
	static const luaL_Reg libraries[] = {
		{"", luaopen_base},
		{LUA_TABLIBNAME, luaopen_table},
		{LUA_STRLIBNAME, luaopen_string},
		{LUA_MATHLIBNAME, luaopen_math},
		{LUA_DBLIBNAME, luaopen_debug},
	};
	for (const luaL_Reg &lib : libraries) {
		lua_pushcfunction(Lua, lib.func);
		lua_pushstring(Lua, lib.name);
		lua_call(Lua, 1, 0);
	}
	// Maps, save games and menus are scripts from outside. They load files through Load,
	// which looks in the data and user folders; dofile and loadfile, which run any file by
	// any name, are not offered. Of the debug library they keep the traceback that error
	// messages use: the rest reaches the registry, the hooks and the metatables of the
	// engine's objects, where a script could make one class's methods run on another's.
	lua_pushnil(Lua);
	lua_setglobal(Lua, "dofile");
	lua_pushnil(Lua);
	lua_setglobal(Lua, "loadfile");
	lua_getglobal(Lua, LUA_DBLIBNAME);
	lua_createtable(Lua, 0, 1);
	lua_getfield(Lua, -2, "traceback");
	lua_setfield(Lua, -2, "traceback");
	lua_setglobal(Lua, LUA_DBLIBNAME);
	lua_pop(Lua, 1);
	tolua_engine_open(Lua);
	lua_settop(Lua, 0);
}

void InitCcl()
{
	InitLua();

	lua_register(Lua, "CompileFeature", CclCompileFeature);
	lua_register(Lua, "LibraryPath", CclLibraryPath);
	lua_register(Lua, "ListDirectory", CclListDirectory);
	lua_register(Lua, "ListFilesInDirectory", CclListFilesInDirectory);
	lua_register(Lua, "ListDirsInDirectory", CclListDirsInDirectory);
	lua_register(Lua, "SetLocalPlayerName", CclSetLocalPlayerName);
	lua_register(Lua, "GetLocalPlayerName", CclGetLocalPlayerName);
	lua_register(Lua, "SetGodMode", CclSetGodMode);
	lua_register(Lua, "GetGodMode", CclGetGodMode);
	lua_register(Lua, "SetSpeedBuild", CclSetSpeedBuild);
	lua_register(Lua, "GetSpeedBuild", CclGetSpeedBuild);
	lua_register(Lua, "SetSpeedTrain", CclSetSpeedTrain);
	lua_register(Lua, "GetSpeedTrain", CclGetSpeedTrain);
	lua_register(Lua, "SetSpeeds", CclSetSpeeds);
	lua_register(Lua, "DefineDefaultResourceNames", CclDefineDefaultResourceNames);
	lua_register(Lua, "NoRandomPlacementMultiplayer", CclNoRandomPlacementMultiplayer);
	lua_register(Lua, "SavePreferences", CclSavePreferences);
	lua_register(Lua, "Load", CclLoad);
	lua_register(Lua, "LoadBuffer", CclLoadBuffer);
	lua_register(Lua, "GetCurrentLuaPath", CclGetCurrentLuaPath);
	lua_register(Lua, "SavedGameInfo", CclSavedGameInfo);
	lua_register(Lua, "ListSavedGames", CclListSavedGames);
	lua_register(Lua, "ListVideoModes", CclListVideoModes);

	ReplayCclRegister();
	IconCclRegister();
	MissileCclRegister();
	PlayerCclRegister();
	MapCclRegister();
	ConstructionCclRegister();
	DecorationCclRegister();
	UnitTypeCclRegister();
	AllowCclRegister();
	SelectionCclRegister();
	GroupCclRegister();
	UnitCclRegister();
	SoundCclRegister();
	UserInterfaceCclRegister();
	AiCclRegister();
	TriggerCclRegister();
	SpellCclRegister();
}
