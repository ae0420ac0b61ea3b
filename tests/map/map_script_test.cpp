// The map's Lua functions and the map section of saved games.

#include <gtest/gtest.h>

#include <string>

#include "map/map.h"
#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/unit_cache.h"

using testing_support::ReadFile;

namespace {

// Besides Map, these tests change CclInConfigFile and, through Create, the size of the unit cache.
// Both are globals too and are reset at the end, or a later test could see a reveal held back or a
// cache of the wrong size.
class MapScriptTest : public LuaTest
{
protected:
	void SetUp() override
	{
		Map.Clean();
		LuaTest::SetUp();
		CclInConfigFile = 0;
	}
	void TearDown() override
	{
		LuaTest::TearDown();
		Map.Clean();
		UnitCache.Init(0, 0);
		CclInConfigFile = 0;
	}

	void MakeMap(int w, int h)
	{
		Map.Info.MapWidth = w;
		Map.Info.MapHeight = h;
		Map.Create();
	}

	// Writes the map section to a file in the test's data directory and returns its text. The file
	// is closed before it is read, so that everything written has reached it.
	std::string Saved()
	{
		const std::string path = data / "map.lua";
		CFile file;
		EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
		Map.Save(file);
		file.close();
		return ReadFile(path);
	}
};

TEST_F(MapScriptTest, PlayerTypesFillTheRemainingSlots)
{
	struct Case
	{
		const char *Call;
		int Types[9];
	};
	// The values are 2 neutral, 3 nobody, 4 computer, 5 person, 6 rescue-passive and 7
	// rescue-active. Slots not named become nobody, except slot 8, which becomes neutral. A nil
	// ends the list: in the second case the 'person' after it is dropped and slot 5 gets 3. With
	// ten names the ninth sets slot 8 to 4 and the tenth is ignored.
	const Case cases[] = {
		{"DefinePlayerTypes('person', 'computer')", {5, 4, 3, 3, 3, 3, 3, 3, 2}},
		{"DefinePlayerTypes('rescue-passive', 'rescue-active', 'neutral', 'nobody', nil, 'person')",
		 {6, 7, 2, 3, 3, 3, 3, 3, 2}},
		{"DefinePlayerTypes('person', 'person', 'person', 'person', 'person', 'person', 'person', 'person')",
		 {5, 5, 5, 5, 5, 5, 5, 5, 2}},
		{"DefinePlayerTypes('person', 'person', 'person', 'person', 'person', 'person', 'person', 'person', "
		 "'computer', 'computer')",
		 {5, 5, 5, 5, 5, 5, 5, 5, 4}},
	};
	for (const Case &c : cases) {
		Eval(c.Call);
		for (int i = 0; i < 9; ++i) {
			EXPECT_EQ(c.Types[i], Map.Info.PlayerType[i]) << c.Call << " slot " << i;
		}
	}
	EXPECT_EQ("Not enough players", Fail("DefinePlayerTypes('person')"));
	EXPECT_EQ("Unsupported tag: human", Fail("DefinePlayerTypes('person', 'human')"));
}

TEST_F(MapScriptTest, RevealAndFogSwitches)
{
	EXPECT_EQ("incorrect argument", Fail("RevealMap(1)"));
	EXPECT_EQ("incorrect argument", Fail("GetFogOfWar(1)"));
	EXPECT_EQ("incorrect argument", Fail("SetFogOfWar()"));
	EXPECT_EQ("incorrect argument", Fail("CenterMap(1)"));
	EXPECT_EQ("incorrect argument", Fail("SetMinimapTerrain()"));
	EXPECT_EQ("incorrect argument", Fail("SetFogOfWarGraphics()"));
	EXPECT_EQ("invalid file name: ../fog.png", Fail("SetFogOfWarGraphics('../fog.png')"));
	// Fail gives this text when the script raises no error, so here the file name is accepted.
	EXPECT_EQ("<no error>", Fail("SetFogOfWarGraphics('graphics/fog.png')"));

	// Without a map the reveal waits for the game.
	Eval("RevealMap()");
	EXPECT_EQ(1, RevealMapPending);
	RevealMapPending = 0;
	MakeMap(2, 2);
	Map.Fields[1].Visible[4] = 3;
	// While a config file is read, RevealMap only notes the request, even though a map exists: the
	// field stays at 0. SetFogOfWar takes effect at once in either case.
	CclInConfigFile = 1;
	Eval("RevealMap(); SetFogOfWar(false)");
	EXPECT_EQ(1, RevealMapPending);
	EXPECT_EQ(0, Map.Fields[0].Visible[0]);
	EXPECT_TRUE(Map.NoFogOfWar);
	EXPECT_EQ("false", Eval("return tostring(GetFogOfWar())"));
	CclInConfigFile = 0;
	RevealMapPending = 0;
	// With a map and no config file being read, the reveal happens at once and leaves nothing
	// pending.
	Eval("RevealMap()");
	EXPECT_EQ(0, RevealMapPending);
	EXPECT_EQ(1, Map.Fields[0].Visible[0]);
	EXPECT_EQ(3, Map.Fields[1].Visible[4]) << "seen fields stay seen";
	Eval("SetFogOfWar(true)");
	EXPECT_EQ("true", Eval("return tostring(GetFogOfWar())"));
}

TEST_F(MapScriptTest, SavedSectionHasItsExactTextAndReadsBack)
{
	// Fields are numbered x + y * 3 here, so Fields[4] is 1,1 and Fields[5] is 2,1, the field the
	// pool patch turns to water.
	MakeMap(3, 2);
	const int flags[1] = {MapFieldWater};
	Map.PatchManager.newPatchType("pool", "tiles/pool.png", 1, 1, flags);
	Map.PatchManager.add("pool", 2, 1);
	Map.Fields[0].Visible[0] = 1;
	Map.Fields[0].Visible[3] = 1;
	Map.Fields[0].Visible[1] = 2; // seen now: rebuilt when the units are placed again
	Map.Fields[0].Flags = MapFieldLand | MapFieldBuilding;
	Map.Fields[4].Visible[8] = 1;
	// The speed bits are set on purpose: the saved text has no tag for them, and they are expected
	// to be clear after loading.
	Map.Fields[4].Flags = MapFieldCoast | MapFieldMud | MapFieldBlock | MapFieldGroundUnit | MapFieldAirUnit |
	                      MapFieldSeaUnit | MapFieldSpeedMask;
	Map.Info.Description = "Dune \"A\"";
	Map.Info.MapUID = 42;
	// Saving cuts the data path off, so the text holds only maps/dune.sms and the saved game does
	// not depend on where the data lies. Loading keeps that short name.
	Map.Info.Filename = DataPath + "/maps/dune.sms";
	Map.NoFogOfWar = true;

	const std::string text = Saved();
	// Kept apart from the patch lines, because only this part is run again below. The exact text
	// matters, since older saved games are read by the same tags.
	const std::string section =
		"\n--- -----------------------------------------\n"
		"--- MODULE: map\n\n"
		"TarvenothMap(\n"
		"  \"version\", \"2.5.0\",\n"
		"  \"description\", \"Dune \\\"A\\\"\",\n"
		"  \"uid\", 42,\n"
		"  \"the-map\", {\n"
		"  \"size\", {3, 2},\n"
		"  \"no-fog-of-war\",\n"
		"  \"filename\", \"maps/dune.sms\",\n"
		"  \"map-fields\", {\n"
		"  -- 0\n"
		"  { \"explored\", 0, \"explored\", 3, \"land\", \"building\",}, "
		"  {},\n"
		"  {}, "
		"  -- 1\n"
		"  {}, "
		"  { \"explored\", 8, \"coast\", \"mud\", \"block\", \"ground\", \"air\", \"sea\",},\n"
		"  { \"water\",}, "
		"}})\n";
	EXPECT_EQ(section +
	              "patchType(\"pool\", \"tiles/pool.png\", 1, 1, {\n 0x0040,\n})\n"
	              "patch(\"pool\", 2, 1)\n",
	          text);

	Map.Clean();
	// Map was just cleaned, so all that follows comes from the section alone. Loading also creates
	// the map, which sizes the unit cache. The patch is not placed again, so the water in
	// Fields[5] comes from its tag.
	Eval(section);
	ASSERT_NE(nullptr, Map.Fields);
	EXPECT_EQ(3, Map.Info.MapWidth);
	EXPECT_EQ(2, Map.Info.MapHeight);
	EXPECT_EQ(3, UnitCache.Width);
	EXPECT_EQ("Dune \"A\"", Map.Info.Description);
	EXPECT_EQ(42u, Map.Info.MapUID);
	EXPECT_EQ("maps/dune.sms", Map.Info.Filename);
	EXPECT_TRUE(Map.NoFogOfWar);
	EXPECT_EQ(MapFieldLand | MapFieldBuilding, Map.Fields[0].Flags);
	EXPECT_EQ(1, Map.Fields[0].Visible[3]);
	// Player 1 saw this field with a count of 2, which is not saved as explored, so it loads as 0.
	EXPECT_EQ(0, Map.Fields[0].Visible[1]);
	EXPECT_EQ(1, Map.Fields[4].Visible[8]);
	EXPECT_EQ(MapFieldCoast | MapFieldMud | MapFieldBlock | MapFieldGroundUnit | MapFieldAirUnit | MapFieldSeaUnit,
	          Map.Fields[4].Flags);
	EXPECT_EQ(MapFieldWater, Map.Fields[5].Flags);
}

TEST_F(MapScriptTest, MalformedSectionsAreRefused)
{
	struct Case
	{
		const char *Section, *Message;
	};
	// The size has to come before the fields, because it decides how many there are. Players run
	// from 0 to 8, so 9 and -1 are the nearest bad ones, and a file name may not climb out of the
	// data directory with "..".
	const Case cases[] = {
		{"TarvenothMap('the-map', {'size', {2, 1}, 'map-fields', {{'explored', 9}, {}}})", "bad player: 9"},
		{"TarvenothMap('the-map', {'size', {2, 1}, 'map-fields', {{'explored', -1}, {}}})", "bad player: -1"},
		{"TarvenothMap('the-map', {'map-fields', {{}}, 'size', {1, 1}})", "map-fields before the map size"},
		{"TarvenothMap('the-map', {'size', {0, 5}})", "invalid map size: 0 x 5"},
		{"TarvenothMap('the-map', {'size', {300, 1}})", "invalid map size: 300 x 1"},
		{"TarvenothMap('the-map', {'size', 4})", "incorrect argument"},
		{"TarvenothMap('the-map', 'x')", "incorrect argument"},
		{"TarvenothMap('the-map', {'size', {1, 1}, 'map-fields', {'land'}})", "incorrect argument"},
		{"TarvenothMap('the-map', {'size', {1, 1}, 'map-fields', {{'lava'}}})", "Unsupported tag: lava"},
		{"TarvenothMap('the-map', {'weather'})", "Unsupported tag: weather"},
		{"TarvenothMap('the-map', {'filename', '../../x.sms'})", "invalid map file name: ../../x.sms"},
		{"TarvenothMap('seed', 1)", "Unsupported tag: seed"},
	};
	for (const Case &c : cases) {
		// Each case starts without a map. Otherwise the third would find the 2 x 1 size left by
		// the one before it and not fail for its order.
		Map.Clean();
		EXPECT_EQ(c.Message, Fail(c.Section)) << c.Section;
	}

	// A field table longer than the map is read only as far as the map goes.
	Map.Clean();
	testing::internal::CaptureStderr();
	// Another version only brings a warning and the load goes on. The three entries against one
	// field bring a second warning, and only the first entry is stored.
	Eval("TarvenothMap('version', '2.4.0', 'the-map', {'size', {1, 1}, 'map-fields', {{'land'}, {'water'}, {'sea'}}})");
	EXPECT_EQ("Warning not saved with this version.\nWrong tile table length: 3\n",
	          testing::internal::GetCapturedStderr());
	EXPECT_EQ(MapFieldLand, Map.Fields[0].Flags);
}

} // namespace
