// The demo's map, Ember Basin, set up on the demo's own definitions the way a game start
// runs it: the presentation, then the setup script with its patches, players and units.

#include <gtest/gtest.h>

#include <string>

#include "game/player.h"
#include "map/map.h"
#include "map/map_file.h"
#include "support/test_support.h"
#include "unit/cache_world_fixture.h"
#include "unit/unit.h"
#include "unit/unittype.h"

namespace {

class DemoMapTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
		for (const char *script : {"variables", "animations", "constructions", "units", "patches"}) {
			ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
		}
		InitUnitTypes(1);
	}
};

TEST_F(DemoMapTest, EmberBasinSetsUpItsPlayersPatchesAndUnits)
{
	const std::string map = DataPath + "/maps/ember-basin.smp";
	ASSERT_EQ(0, LoadMapPresentation(map));
	EXPECT_EQ("Ember Basin", Map.Info.Description);
	EXPECT_EQ(32, Map.Info.MapWidth);
	EXPECT_EQ(32, Map.Info.MapHeight);
	LoadTarvenothMap(map, Map.Info.Filename);

	// Shown amounts of 1000 energy and 500 magma, kept in thirtieths.
	EXPECT_EQ(1000 * 30, Players[0].StoredResources[EnergyCost]);
	EXPECT_EQ(500 * 30, Players[1].StoredResources[MagmaCost]);
	EXPECT_EQ(5, Players[0].StartX);
	EXPECT_EQ(25, Players[1].StartY);

	// Seven units a side, a skirmish squad of five a side and two neutral vents, all on the
	// map.
	EXPECT_EQ(17, Players[0].TotalNumUnits);
	EXPECT_EQ(12, Players[1].TotalNumUnits);
	EXPECT_EQ(2, Players[PlayerNumNeutral].TotalNumUnits);
	EXPECT_EQ(31, NumUnits);
	for (int i = 0; i < NumUnits; ++i) {
		EXPECT_FALSE(Units[i]->Removed) << Units[i]->Type->Ident;
	}
	// The patches have flagged every field.
	int unflagged = 0;
	for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
		unflagged += Map.Fields[i].Flags == 0;
	}
	EXPECT_EQ(0, unflagged);
	Check();
}

} // namespace
