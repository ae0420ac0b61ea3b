/*
 * Checks how LuaCallback keeps a Lua function and calls it from C++. A call follows a fixed order:
 * pushPreamble, then one push per argument, then run, which reports errors on stderr and leaves
 * the stack at its former height. The fixture gives every test a fresh interpreter in the global
 * Lua. Its helpers move code, functions and results between C++ and that state.
 */
#include "tarvenoth/luacallback.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "tarvenoth/script.h"

namespace {

class LuaCallbackTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Lua = luaL_newstate();
		luaL_openlibs(Lua);
	}
	void TearDown() override
	{
		lua_close(Lua);
		// Clears the global so that it does not keep pointing at the closed state. Callbacks held
		// in a test body are destroyed before this runs, while the state they refer to is still
		// open.
		Lua = nullptr;
	}

	void Run(const char *code)
	{
		// A failed ASSERT leaves only this helper; the calling test carries on.
		ASSERT_EQ(luaL_dostring(Lua, code), 0) << lua_tostring(Lua, -1);
	}

	// A callback on the global function of that name; the stack is left as it was.
	std::unique_ptr<LuaCallback> CallbackOn(const char *global)
	{
		lua_getglobal(Lua, global);
		auto callback = std::make_unique<LuaCallback>(Lua, -1);
		// The callback must hold its own reference to the function, because the stack copy is
		// removed here.
		lua_pop(Lua, 1);
		return callback;
	}

	std::string GlobalString(const char *name)
	{
		lua_getglobal(Lua, name);
		std::string value = "(not a string)";
		if (lua_isstring(Lua, -1)) {
			size_t len = 0;
			// The length is taken along with the text, so strings with embedded zero bytes arrive
			// whole.
			const char *text = lua_tolstring(Lua, -1, &len);
			value.assign(text, len);
		}
		lua_pop(Lua, 1);
		return value;
	}

	// Runs the callback with one string argument and returns what it wrote to stderr.
	std::string RunCapturingErrors(LuaCallback &callback, const std::string &argument)
	{
		callback.pushPreamble();
		callback.pushString(argument);
		testing::internal::CaptureStderr();
		callback.run();
		fflush(stderr);
		return testing::internal::GetCapturedStderr();
	}
};

TEST_F(LuaCallbackTest, EachRunSeesOnlyItsOwnArguments)
{
	Run("function record(...)"
	    "  local parts = {select('#', ...)}"
	    "  for i = 1, select('#', ...) do parts[#parts + 1] = type((select(i, ...))) .. ':' .. tostring((select(i, ...))) end"
	    "  seen = table.concat(parts, ' ')"
	    "end");
	std::unique_ptr<LuaCallback> callback = CallbackOn("record");

	callback->pushPreamble();
	callback->pushInteger(7);
	callback->pushString("first");
	callback->pushInteger(-3);
	callback->run();
	EXPECT_EQ(GlobalString("seen"), "3 number:7 string:first number:-3");

	callback->pushPreamble();
	// The 10 counts the zero byte: 3 + 1 + 6. Without a length the text would end at "nul".
	callback->pushString(std::string("nul\0inside", 10));
	callback->run();
	EXPECT_EQ(GlobalString("seen"), std::string("1 string:nul\0inside", 19));

	callback->pushPreamble();
	callback->run();
	EXPECT_EQ(GlobalString("seen"), "0");
}

TEST_F(LuaCallbackTest, StackIsCutBackAfterSuccessAndAfterError)
{
	Run("function ok(x) return x, x, x end\n"
	    "function fails(x) error('failing with ' .. x) end");
	std::unique_ptr<LuaCallback> ok = CallbackOn("ok");
	std::unique_ptr<LuaCallback> fails = CallbackOn("fails");

	// Two values already on the stack act as the caller's data; run may remove what was pushed for
	// the call and the three results of ok, but not these.
	lua_pushstring(Lua, "below");
	lua_pushinteger(Lua, 99);
	const int height = lua_gettop(Lua);

	RunCapturingErrors(*ok, "a");
	EXPECT_EQ(lua_gettop(Lua), height);
	RunCapturingErrors(*fails, "b");
	EXPECT_EQ(lua_gettop(Lua), height);

	// The values below the base are untouched.
	EXPECT_STREQ(lua_tostring(Lua, -2), "below");
	EXPECT_EQ(lua_tointeger(Lua, -1), 99);
}

TEST_F(LuaCallbackTest, ErrorsAreReportedWithTheirOwnMessage)
{
	Run("function fails(x) error('callback failed: ' .. x, 0) end\n"
	    "function throwsTable() error({}) end");
	std::unique_ptr<LuaCallback> fails = CallbackOn("fails");

	// Without a "_TRACEBACK" of the scripts the engine's own handler reports the message.
	std::string err = RunCapturingErrors(*fails, "no handler");
	EXPECT_NE(err.find("callback failed: no handler"), std::string::npos) << err;
	EXPECT_EQ(err.find("error in error handling"), std::string::npos) << err;
	EXPECT_EQ(err.back(), '\n');

	// A "_TRACEBACK" function of the scripts is the handler when there is one.
	Run("_TRACEBACK = function(m) return 'handled: ' .. m end");
	// The callback was built before "_TRACEBACK" existed, so this also shows that the handler is
	// looked up at each run and not stored at construction.
	EXPECT_EQ(RunCapturingErrors(*fails, "own handler"), "handled: callback failed: own handler\n");

	Run("_TRACEBACK = 42");
	err = RunCapturingErrors(*fails, "not a function");
	EXPECT_NE(err.find("callback failed: not a function"), std::string::npos) << err;

	std::unique_ptr<LuaCallback> throwsTable = CallbackOn("throwsTable");
	// A table cannot be shown as text, so a fixed message takes its place.
	EXPECT_EQ(RunCapturingErrors(*throwsTable, ""), "(error with no message)\n");
}

TEST_F(LuaCallbackTest, DeletingTheCallbackReleasesTheFunction)
{
	// Mode 'v' makes the table's values weak: the entry disappears at a collection unless
	// something else refers to the function.
	Run("held = setmetatable({}, {__mode = 'v'})\n"
	    "held[1] = function() end");
	lua_getglobal(Lua, "held");
	lua_rawgeti(Lua, -1, 1);
	auto callback = std::make_unique<LuaCallback>(Lua, -1);
	// Pops the table and the function; a copy left on the stack would keep the function alive and
	// hide the release.
	lua_pop(Lua, 2);

	auto stillHeld = [this]() {
		// A full collection comes first, since a weak entry stays visible until the collector has
		// cleared it.
		lua_gc(Lua, LUA_GCCOLLECT, 0);
		Run("alive = held[1] ~= nil");
		lua_getglobal(Lua, "alive");
		bool alive = lua_toboolean(Lua, -1);
		lua_pop(Lua, 1);
		return alive;
	};
	EXPECT_TRUE(stillHeld());
	callback.reset();
	EXPECT_FALSE(stillHeld());
}

// Constructs a callback from the first argument, as a scripting function that attaches one.
int AttachCallback(lua_State *l)
{
	LuaCallback callback(l, 1);
	lua_pushboolean(l, 1);
	return 1;
}

TEST_F(LuaCallbackTest, ConstructorRefusesAValueThatIsNotAFunction)
{
	lua_pushcfunction(Lua, AttachCallback);
	lua_pushinteger(Lua, 42);
	testing::internal::CaptureStdout();
	const int status = lua_pcall(Lua, 1, 1, 0);
	fflush(stdout);
	const std::string out = testing::internal::GetCapturedStdout();
	ASSERT_NE(status, 0);
	EXPECT_STREQ(lua_tostring(Lua, -1), "Argument isn't a function");
	EXPECT_NE(out.find("luacallback.cpp:"), std::string::npos) << out;
	const std::string ending = ": Argument isn't a function\n";
	// Guards the subtraction below, which would wrap for a shorter text and make substr throw.
	ASSERT_GE(out.size(), ending.size()) << out;
	EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
	lua_pop(Lua, 1);

	lua_pushcfunction(Lua, AttachCallback);
	// The chunk's return value lands above AttachCallback and so becomes its first argument.
	luaL_dostring(Lua, "return function() end");
	ASSERT_EQ(lua_pcall(Lua, 1, 1, 0), 0) << lua_tostring(Lua, -1);
	EXPECT_TRUE(lua_toboolean(Lua, -1));
	lua_pop(Lua, 1);
}

} // namespace
