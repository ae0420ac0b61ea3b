// The scripting interface item by item. Every file of tests/bindings/interface/ returns a
// list of rows, one per bound item:
//
//   { "Name", "kind", "what it does", check = function(a) ... end, <options> }
//
// The name is the item as a script writes it: "F" for a global function, variable or
// constant, "C" for a class, "C.F" for a field or class constant, "C:M" for a method, a
// class function or a constructor. The kind is one of function, variable, class, member,
// method and constant. Options: readonly = true (no setter), array = true (an array),
// engine = "name" (a class whose engine name differs from its Lua name), base = "name" (a
// class's base class), value = n (the number of a constant).
//
// One walk loads every file in name order, tests that each item exists as its kind says
// and runs its check (when the item has an effect a script can see) in an interpreter of
// its own. The check gets the helper table described in the prelude below and fails by
// raising an error. Every failing row is reported with its file and name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "map/map.h"
#include "particles/particles.h"
#include "../video/graphic_test_screen.h"
#include "support/lua_test.h"
#include "support/test_ports.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "map/fog.h"
#include "video/video.h"

namespace {

// The helpers of the checks, and the test of an item's kind.
const char *const Prelude = R"lua(
local audit = {}

-- Fails unless the two values are equal.
function audit.eq(expected, actual, what)
	if expected ~= actual then
		error((what or "value") .. ": expected " .. tostring(expected) .. ", got " .. tostring(actual), 2)
	end
end

-- Fails unless the value holds.
function audit.ok(value, what)
	if not value then
		error((what or "condition") .. " does not hold", 2)
	end
	return value
end

-- Fails unless f(...) raises an error whose message contains the text; gives the message.
function audit.fails(text, f, ...)
	local ok, message = pcall(f, ...)
	if ok then
		error("no error; expected one with '" .. text .. "'", 2)
	end
	message = tostring(message)
	if not string.find(message, text, 1, true) then
		error("error '" .. message .. "' does not contain '" .. text .. "'", 2)
	end
	return message
end

-- Runs f(...), failing with its message when it raises an error; gives its results.
function audit.runs(f, ...)
	local results = { pcall(f, ...) }
	if not results[1] then
		error("unexpected error: " .. tostring(results[2]), 2)
	end
	return unpack(results, 2)
end

-- Fails unless the text contains the piece.
function audit.contains(piece, text, what)
	if type(text) ~= "string" or not string.find(text, piece, 1, true) then
		error((what or "text") .. " '" .. tostring(text) .. "' does not contain '" .. piece .. "'", 2)
	end
end

-- Hands an object made with new to Lua, so that a check leaves nothing behind; gives it.
function audit.handed(o)
	if o then
		tolua.takeownership(o)
	end
	return o
end

-- A list of rows and the function that adds one: row(name, kind, what, check, options),
-- where the options are merged into the row.
function audit.rowList()
	local rows = {}
	local function row(name, kind, what, check, options)
		local r = { name, kind, what, check = check }
		for k, v in pairs(options or {}) do
			r[k] = v
		end
		rows[#rows + 1] = r
	end
	return rows, row
end

-- audit.stderr(f, ...) and audit.stdout(f, ...) give what f printed on that stream (an
-- error of f is raised again afterwards); audit.map(w, h) makes a fresh map of w x h fields;
-- audit.world() makes a small map with players and the unit types "unit-audit-walker" and
-- "unit-audit-hall" (see the test program); audit.write(path, text) writes a file of the
-- data folder, audit.png(path, w, h) a picture there; audit.collect() runs a full
-- garbage collection. They are set by the test program.

AuditHelpers = audit

-- The kind test: nil when the item exists as the row says, else what is wrong.
local registry = ...

local function getters(t)
	return type(t) == "table" and rawget(t, ".get") or nil
end

local function setters(t)
	return type(t) == "table" and rawget(t, ".set") or nil
end

-- A class's own table and then its bases', as the runtime searches them.
local function lookup(class, key, tableName)
	local t = class
	while type(t) == "table" do
		local where = tableName and rawget(t, tableName) or t
		local value = type(where) == "table" and rawget(where, key) or nil
		if value ~= nil then
			return value, t
		end
		t = getmetatable(t)
	end
	return nil
end

local function classOf(name)
	local t = rawget(_G, name)
	if type(t) ~= "table" then
		return nil, "class " .. name .. " is not bound"
	end
	return t
end

local function checkAccess(row, get, set)
	if type(get) ~= (row.array and "table" or "function") then
		return row.array and "is not an array" or "has no getter"
	end
	if not row.array then
		if row.readonly and set then
			return "has a setter but should be read-only"
		elseif not row.readonly and not set then
			return "has no setter"
		end
	end
	return nil
end

function AuditKind(row)
	local name, kind = row[1], row[2]
	local owner, member = string.match(name, "^([%w_]+)[%.:]([%w_]+)$")
	if kind == "function" then
		if type(rawget(_G, name)) ~= "function" then
			return "is not a global function"
		end
		return nil
	elseif kind == "variable" then
		if rawget(_G, name) ~= nil then
			return "is a plain global, not a bound variable"
		end
		local get = getters(_G) or getters(getmetatable(_G))
		local set = setters(_G) or setters(getmetatable(_G))
		return checkAccess(row, get and get[name], set and set[name])
	elseif kind == "class" then
		local class, problem = classOf(name)
		if not class then
			return problem
		end
		if registry[row.engine or name] ~= class then
			return "is not registered under the engine name " .. (row.engine or name)
		end
		if row.base and getmetatable(class) ~= rawget(_G, row.base) then
			return "does not have the base class " .. row.base
		end
		return nil
	elseif kind == "member" or kind == "method" then
		if not owner then
			return "a " .. kind .. " is named Class" .. (kind == "member" and "." or ":") .. "name"
		end
		local class, problem = classOf(owner)
		if not class then
			return problem
		end
		if kind == "method" then
			if type(lookup(class, member)) ~= "function" then
				return "is not a function of the class"
			end
			return nil
		end
		local get, where = lookup(class, member, ".get")
		if get == nil then
			return "is not a field of the class"
		end
		local set = setters(where)
		return checkAccess(row, get, set and set[member])
	elseif kind == "constant" then
		local module = _G
		if owner then
			module = rawget(_G, owner)
			member = member
		else
			member = name
		end
		local value = type(module) == "table" and rawget(module, member) or nil
		if type(value) ~= "number" then
			return "is not a number constant"
		end
		if row.value ~= nil and row.value ~= value then
			return "is " .. value .. ", not " .. row.value
		end
		return nil
	end
	return "has the unknown kind '" .. tostring(kind) .. "'"
end
)lua";

// Runs the function at index 1 with the rest of the arguments and gives what it printed on
// one of the two output streams; an error of the function is raised again afterwards.
template <bool Stderr> int CaptureOutput(lua_State *l)
{
	if (Stderr) {
		testing::internal::CaptureStderr();
	} else {
		testing::internal::CaptureStdout();
	}
	const int status = lua_pcall(l, lua_gettop(l) - 1, 0, 0);
	fflush(Stderr ? stderr : stdout);
	const std::string text =
		Stderr ? testing::internal::GetCapturedStderr() : testing::internal::GetCapturedStdout();
	if (status != 0) {
		lua_error(l);
	}
	lua_pushstring(l, text.c_str());
	return 1;
}

int AuditMap(lua_State *l)
{
	Map.Clean();
	Map.Info.MapWidth = static_cast<int>(luaL_checknumber(l, 1));
	Map.Info.MapHeight = static_cast<int>(luaL_checknumber(l, 2));
	Map.Create();
	return 0;
}

// audit.world(): a 16 x 16 land map with its unit cache and vision tables; player 0 a person
// and the local player, 1 a computer, 2 a person, the others nobody; and two unit types,
// "unit-audit-walker" and the 2 x 2 building "unit-audit-hall", for CreateUnit.
int AuditWorld(lua_State *)
{
	Map.Clean();
	Map.Info.MapWidth = 16;
	Map.Info.MapHeight = 16;
	Map.Create();
	for (int i = 0; i < 16 * 16; ++i) {
		Map.Fields[i].Flags = MapFieldLand;
	}
	UnitCache.Init(16, 16);
	InitBuiltinUnitVariables();
	InitVisionTable();
	for (int p = 0; p < PlayerMax; ++p) {
		Players[p].Clear();
		Players[p].Index = p;
		Players[p].Type = PlayerNobody;
		Players[p].Team = p;
	}
	Players[0].Type = PlayerPerson;
	Players[1].Type = PlayerComputer;
	Players[2].Type = PlayerPerson;
	NumPlayers = 3;
	ThisPlayer = &Players[0];
	InitUnits();
	for (int building = 0; building < 2; ++building) {
		CUnitType *type = NewUnitTypeSlot(building ? "unit-audit-hall" : "unit-audit-walker");
		type->Name = building ? "Audit Hall" : "Audit Walker";
		type->TileWidth = type->TileHeight = building ? 2 : 1;
		type->Building = building;
		type->UnitType = UnitTypeLand;
		type->FieldFlags = building ? MapFieldBuilding : MapFieldGroundUnit;
		type->MovementMask = building ? MovementMaskLand | MapFieldBuilding : MovementMaskLand;
		type->Variable.assign(BuiltinVariableCount, CUnitVariable());
		type->Variable[VarHitPoints].Max = type->Variable[VarHitPoints].Value = 10;
		for (CUnitStats &stats : type->Stats) {
			stats.Variables = type->Variable;
		}
	}
	return 0;
}

// audit.write(path, text): a file of the test's data folder.
int AuditWrite(lua_State *l)
{
	size_t length = 0;
	const char *text = luaL_checklstring(l, 2, &length);
	testing_support::WriteFile(DataPath + "/" + luaL_checkstring(l, 1), std::string(text, length));
	return 0;
}

// audit.png(path, w, h): an opaque RGBA picture of w x h pixels in the data folder, each
// row a shade of grey of its own.
int AuditPng(lua_State *l)
{
	const std::string path = DataPath + "/" + luaL_checkstring(l, 1);
	const int w = static_cast<int>(luaL_checknumber(l, 2));
	const int h = static_cast<int>(luaL_checknumber(l, 3));
	std::vector<uint8_t> pixels;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			const uint8_t grey = static_cast<uint8_t>(y * 16);
			pixels.insert(pixels.end(), {grey, grey, grey, 255});
		}
	}
	testing_support::WriteFile(path, "");
	if (!graphic_test::WritePng(path, w, h, pixels)) {
		luaL_error(l, "cannot write %s", path.c_str());
	}
	return 0;
}

int AuditCollect(lua_State *l)
{
	lua_gc(l, LUA_GCCOLLECT, 0);
	lua_gc(l, LUA_GCCOLLECT, 0);
	return 0;
}

std::string InterfaceFolder()
{
	return std::string(TARVENOTH_SOURCE_DIR) + "/tests/bindings/interface";
}

std::vector<std::string> AreaFiles()
{
	std::vector<std::string> files;
	for (const auto &entry : std::filesystem::directory_iterator(InterfaceFolder())) {
		if (entry.path().extension() == ".lua") {
			files.push_back(entry.path().filename().string());
		}
	}
	std::sort(files.begin(), files.end());
	return files;
}

class InterfaceAuditTest : public LuaTest
{
protected:
	void TearDown() override
	{
		ResetEngine();
		LuaTest::TearDown();
	}

	// A fresh interpreter with the helpers; false (and a failure) when the prelude breaks.
	void OpenInterpreter()
	{
		if (Lua) {
			ResetEngine();
			lua_close(Lua);
			Lua = nullptr;
		}
		CurrentLuaFile.clear();
		InitCcl();
		ASSERT_EQ(0, luaL_loadstring(Lua, Prelude)) << lua_tostring(Lua, -1);
		lua_pushvalue(Lua, LUA_REGISTRYINDEX);
		ASSERT_EQ(0, lua_pcall(Lua, 1, 0, 0)) << lua_tostring(Lua, -1);
		lua_getglobal(Lua, "AuditHelpers");
		lua_pushcfunction(Lua, CaptureOutput<true>);
		lua_setfield(Lua, -2, "stderr");
		lua_pushcfunction(Lua, CaptureOutput<false>);
		lua_setfield(Lua, -2, "stdout");
		lua_pushcfunction(Lua, AuditMap);
		lua_setfield(Lua, -2, "map");
		lua_pushcfunction(Lua, AuditWorld);
		lua_setfield(Lua, -2, "world");
		lua_pushcfunction(Lua, AuditPng);
		lua_setfield(Lua, -2, "png");
		lua_pushcfunction(Lua, AuditWrite);
		lua_setfield(Lua, -2, "write");
		lua_pushcfunction(Lua, AuditCollect);
		lua_setfield(Lua, -2, "collect");
		// A UDP port of this test process's own, for the checks that open the network.
		lua_pushinteger(Lua, testing_support::TestPort(0));
		lua_setfield(Lua, -2, "port");
		lua_pop(Lua, 1);
	}

	// What a check may have changed in the engine, back to the state of a fresh start (while
	// the interpreter, which holds the triggers, still exists).
	static void ResetEngine()
	{
		CleanModules();
		UnitCache.Init(0, 0);
		GamePaused = false;
		GameRunning = false;
		GameCycle = 0;
		VideoSyncSpeed = 100;
		Preference = CPreference();
		InitSettings();
		// A script's map name stays in the engine after its interpreter; it starts empty.
		CliMapName.clear();
	}

	// Loads one area file and leaves its list of rows on the stack; the text of the
	// problem when it cannot.
	std::string LoadRows(const std::string &file)
	{
		const std::string path = InterfaceFolder() + "/" + file;
		if (luaL_loadfile(Lua, path.c_str()) != 0 || lua_pcall(Lua, 0, 1, 0) != 0) {
			const std::string message = lua_tostring(Lua, -1);
			lua_pop(Lua, 1);
			return message;
		}
		if (!lua_istable(Lua, -1)) {
			lua_pop(Lua, 1);
			return "does not return a list of rows";
		}
		return "";
	}

	// Runs row i of the list on top of the stack: its kind test, then its check. Gives the
	// row's name and leaves the problem in problem ("" when the row holds).
	std::string RunRow(int i, std::string &problem)
	{
		lua_rawgeti(Lua, -1, i);
		const int row = lua_gettop(Lua);
		lua_rawgeti(Lua, row, 1);
		const char *n = lua_tostring(Lua, -1);
		const std::string name = n ? n : "(row " + std::to_string(i) + " without a name)";
		lua_pop(Lua, 1);
		lua_rawgeti(Lua, row, 3);
		if (!lua_isstring(Lua, -1)) {
			problem = "says nothing of what it does";
		}
		lua_pop(Lua, 1);
		if (problem.empty()) {
			lua_getglobal(Lua, "AuditKind");
			lua_pushvalue(Lua, row);
			if (lua_pcall(Lua, 1, 1, 0) != 0 || !lua_isnil(Lua, -1)) {
				problem = lua_tostring(Lua, -1) ? lua_tostring(Lua, -1) : "kind test failed";
			}
			lua_pop(Lua, 1);
		}
		if (problem.empty()) {
			lua_getfield(Lua, row, "check");
			if (lua_isfunction(Lua, -1)) {
				lua_getglobal(Lua, "AuditHelpers");
				if (lua_pcall(Lua, 1, 0, 0) != 0) {
					const char *message = lua_tostring(Lua, -1);
					problem = message ? message : "check failed";
				}
			}
			lua_settop(Lua, row);
		}
		lua_settop(Lua, row - 1);
		return name;
	}
};

TEST_F(InterfaceAuditTest, EveryBoundItemExistsAsItsKindAndDoesWhatItsRowSays)
{
	const std::vector<std::string> files = AreaFiles();
	ASSERT_FALSE(files.empty()) << InterfaceFolder();
	std::set<std::string> seen;
	for (const std::string &file : files) {
		OpenInterpreter();
		std::string problem = LoadRows(file);
		if (!problem.empty()) {
			ADD_FAILURE() << file << ": " << problem;
			continue;
		}
		const int rows = static_cast<int>(lua_objlen(Lua, -1));
		lua_pop(Lua, 1);
		for (int i = 1; i <= rows; ++i) {
			// Each row runs in an interpreter of its own, so that no check sees another's
			// leftovers.
			OpenInterpreter();
			ASSERT_EQ("", LoadRows(file));
			problem.clear();
			const std::string name = RunRow(i, problem);
			lua_pop(Lua, 1);
			if (!seen.insert(name).second) {
				ADD_FAILURE() << file << ": " << name << ": listed twice";
			}
			if (!problem.empty()) {
				ADD_FAILURE() << file << ": " << name << ": " << problem;
			}
		}
	}
}

} // namespace
