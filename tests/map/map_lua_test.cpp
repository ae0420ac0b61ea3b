// The map and its patches as the scripts see them.

#include <gtest/gtest.h>

#include <string>

#include "map/map.h"
#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The Lua fixture runs inside a cleaned global Map: emptied before the Lua setup and again after
// its teardown, so no patch type, size or player type passes from one test to the next.
class MapLuaTest : public LuaTest
{
protected:
	void SetUp() override
	{
		Map.Clean();
		LuaTest::SetUp();
	}
	void TearDown() override
	{
		LuaTest::TearDown();
		Map.Clean();
	}
};

TEST_F(MapLuaTest, MapInfoFieldsAndTheirRange)
{
	Eval("Map.Info.Description = 'Twin Rivers'; Map.Info.MapWidth = 256; Map.Info.MapHeight = 1;"
	     " Map.Info.PlayerType[8] = PlayerNeutral");
	EXPECT_EQ("Twin Rivers", Map.Info.Description);
	EXPECT_EQ(256, Map.Info.MapWidth);
	EXPECT_EQ(1, Map.Info.MapHeight);
	EXPECT_EQ(2, Map.Info.PlayerType[8]);
	EXPECT_EQ("256", Eval("return Map.Info.MapWidth"));

	// A side that is no whole number of the int range is refused; any other is stored, and
	// the places that use the size keep it to 1 to 256.
	for (const char *bad : {"Map.Info.MapHeight = 0/0", "Map.Info.MapWidth = 1e12", "Map.Info.MapWidth = -1e12"}) {
		EXPECT_NE("<no error>", Fail(bad)) << bad;
	}
	// 1e10 is whole but too large for an int, and gets the same message as a fraction would.
	EXPECT_EQ("Map width must be a whole number", Fail("Map.Info.MapWidth = 1e10"));
	// A refused assignment leaves the earlier value in place.
	EXPECT_EQ(256, Map.Info.MapWidth);
	EXPECT_EQ(1, Map.Info.MapHeight);
	Eval("Map.Info.MapWidth = 300 Map.Info.MapHeight = -1");
	EXPECT_EQ(300, Map.Info.MapWidth);
	EXPECT_EQ(-1, Map.Info.MapHeight);
	// Such a map gets no fields, and its size is forgotten so that nothing is made for it.
	testing::internal::CaptureStderr();
	Map.Create();
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Map size 300 x -1 is not supported"));
	EXPECT_EQ(nullptr, Map.Fields);
	EXPECT_EQ(0, Map.Info.MapWidth);
	EXPECT_EQ(0, Map.Info.MapHeight);
	Eval("Map.Info.MapWidth = 256 Map.Info.MapHeight = 1");
	// There are nine slots, 0 to 8, so 9 is the first index outside.
	EXPECT_NE(std::string::npos, Fail("Map.Info.PlayerType[9] = 1").find("array indexing out of range"));
}

TEST_F(MapLuaTest, NewPatchTypeReadsMissingFlagsAsZeroAndWritesThemBack)
{
	// A 2 x 2 type needs four flags and the table has three. They run row by row, so the third
	// belongs to 0,1 and the missing fourth to 1,1. The table is a Lua global so that the 0
	// written back to flags[4] can be read below. The call returns the name and file after the
	// type, which fill n and f.
	Eval("flags = {1, 2, 3}\n"
	     "t, n, f = Map.PatchManager:newPatchType('rock', 'tiles/rock.png', 2, 2, flags)");
	CPatchType *type = Map.PatchManager.getPatchType("rock");
	ASSERT_NE(nullptr, type);
	EXPECT_EQ(3, type->getFlag(0, 1));
	EXPECT_EQ(0, type->getFlag(1, 1));
	EXPECT_EQ("0 rock tiles/rock.png", Eval("return flags[4] .. ' ' .. n .. ' ' .. f"));
	EXPECT_EQ("2 2 2", Eval("return t:getTileWidth() .. ' ' .. t:getTileHeight() .. ' ' .. t:getFlag(1, 0)"));

	// Longer tables are read only as far as the type goes; non-numbers read as 0.
	Eval("Map.PatchManager:newPatchType('big', 'b.png', 1, 2, {32768, 'x', 5, 6})");
	CPatchType *big = Map.PatchManager.getPatchType("big");
	ASSERT_NE(nullptr, big);
	EXPECT_EQ(32768, big->getFlag(0, 0));
	EXPECT_EQ(0, big->getFlag(0, 1));
	// A name already in use gives back the existing type: its flag is still 32768, although this
	// table is empty and the size differs.
	EXPECT_EQ("32768", Eval("return Map.PatchManager:newPatchType('big', '', 1, 1, {}):getFlag(0, 0)"));

	EXPECT_NE(std::string::npos, Fail("Map.PatchManager:newPatchType('w0', 'f', 0, 2, {})").find("width and height"));
	EXPECT_NE(std::string::npos, Fail("Map.PatchManager:newPatchType('h', 'f', 2, -3, {})").find("width and height"));
	// 100000 * 100000 is 10000000000, which does not fit a 32-bit int, so the size must be refused
	// before the flags are read. The checks below show that a refused type is not registered.
	EXPECT_NE("<no error>", Fail("Map.PatchManager:newPatchType('huge', 'f', 100000, 100000, {})"));
	EXPECT_EQ(nullptr, Map.PatchManager.getPatchType("w0"));
	EXPECT_EQ(nullptr, Map.PatchManager.getPatchType("huge"));
}

TEST_F(MapLuaTest, PlacingAndQueryingPatches)
{
	Map.Info.MapWidth = 4;
	Map.Info.MapHeight = 4;
	Map.Create();
	// The patch covers 1,1 to 2,2. Its fourth flag belongs to field 2,2, where getPatch then finds
	// no patch.
	Eval("Map.PatchManager:newPatchType('land', 'l.png', 2, 2, {0x10, 0x10, 0x10, 0x211})\n"
	     "p = Map.PatchManager:add('land', 1, 1)");
	EXPECT_EQ(0x10, Map.Field(2, 1)->Flags);
	EXPECT_EQ("1 1 land", Eval("local q = Map.PatchManager:getPatch(1, 2); "
	                           "return q:getX() .. ' ' .. q:getY() .. ' ' .. tostring(q == p and 'land')"));
	EXPECT_EQ("nil", Eval("return tostring(Map.PatchManager:getPatch(2, 2))")); // transparent

	Eval("p:setX(5)");
	EXPECT_EQ("5", Eval("return p:getX()"));
	EXPECT_EQ(0x10, Map.Field(2, 1)->Flags); // the setters do not re-flag

	testing::internal::CaptureStderr();
	// The name still comes back as the second result when no patch was made, so n is set while p
	// is nil.
	EXPECT_EQ("nil nothing", Eval("local p, n = Map.PatchManager:add('nothing', 3, 4); return tostring(p) .. ' ' .. n"));
	EXPECT_EQ("Patch not found: nothing\n", testing::internal::GetCapturedStderr());
}

TEST_F(MapLuaTest, PresentationPathNamesTheSetupFile)
{
	WriteFile(data / "maps/river/presentation.smp", "Map.Info.Description = 'River'\n");
	const std::string path = data / "maps/river/presentation.smp";
	LoadMapPresentation(path);
	// Loading the presentation also sets Filename, the same path with the ending .sms in place of
	// .smp, which names the setup script.
	EXPECT_EQ(data / "maps/river/presentation.sms", Map.Info.Filename);
	EXPECT_EQ("River", Map.Info.Description);

	WriteFile(data / "other.lua", "Map.Info.Description = 'Other'\n");
	// A path that is no presentation is still run as a script, so the description changes, but
	// Filename keeps the value of the load before.
	LoadMapPresentation(data / "other.lua");
	EXPECT_EQ(data / "maps/river/presentation.sms", Map.Info.Filename);
	EXPECT_EQ("Other", Map.Info.Description);
}

} // namespace
