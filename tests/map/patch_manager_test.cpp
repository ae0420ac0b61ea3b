// Map patches: which patch supplies a field's flags, and the Lua text of patch types and
// placed patches.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "map/map.h"
#include "map/patch.h"

namespace {

class PatchTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Map.Clean();
		Map.Info.MapWidth = 6;
		Map.Info.MapHeight = 6;
		Map.Create();
	}
	void TearDown() override { Map.Clean(); }

	// Patch types live for the whole program: every test uses names of its own.
	CPatchManager &pm = Map.PatchManager;

	// A type of one flag word everywhere, optionally with one transparent tile.
	CPatchType *Type(const std::string &name, int w, int h, int word, int transparentAt = -1)
	{
		std::vector<int> flags(w * h, word);
		if (transparentAt >= 0) {
			flags[transparentAt] = MapFieldTransparent;
		}
		return pm.newPatchType(name, "tiles/" + name + ".png", w, h, flags.data());
	}
	int Flags(int x, int y) { return Map.Field(x, y)->Flags; }
};

TEST_F(PatchTest, TopmostPatchSuppliesTheFlagsAndCost)
{
	Type("pm-grass", 3, 3, MapFieldLand | 2);
	Type("pm-water", 2, 2, MapFieldWater, 0); // its top-left tile lets the patch below show
	CPatch *grass = pm.add("pm-grass", 0, 0);
	CPatch *water = pm.add("pm-water", 1, 1);
	ASSERT_NE(nullptr, grass);
	ASSERT_NE(nullptr, water);

	EXPECT_EQ(static_cast<int>(MapFieldLand | 2), Flags(1, 1)); // transparent tile of water
	EXPECT_EQ(4, Map.Field(1, 1)->Cost);
	EXPECT_EQ(static_cast<int>(MapFieldWater), Flags(2, 2));
	EXPECT_EQ(1, Map.Field(2, 2)->Cost);
	EXPECT_EQ(0, Flags(4, 4));

	int dx = -1, dy = -1;
	EXPECT_EQ(water, pm.getPatch(2, 1, &dx, &dy));
	EXPECT_EQ(1, dx);
	EXPECT_EQ(0, dy);
	EXPECT_EQ(grass, pm.getPatch(1, 1));
	EXPECT_EQ(nullptr, pm.getPatch(5, 5));

	pm.moveToBottom(water);
	EXPECT_EQ(static_cast<int>(MapFieldLand | 2), Flags(2, 2));
	EXPECT_EQ(static_cast<int>(MapFieldLand | 2), Flags(2, 1));
	pm.moveToTop(water);
	EXPECT_EQ(static_cast<int>(MapFieldWater), Flags(2, 2));

	// Moving re-flags the old and the new place; fields left uncovered keep their flags.
	Map.Field(4, 4)->Flags = MapFieldBlock;
	pm.move(water, 4, 4);
	EXPECT_EQ(static_cast<int>(MapFieldLand | 2), Flags(2, 2));
	EXPECT_EQ(static_cast<int>(MapFieldBlock), Flags(4, 4)); // transparent, nothing below
	EXPECT_EQ(static_cast<int>(MapFieldWater), Flags(5, 5));

	pm.remove(water);
	EXPECT_EQ(static_cast<int>(MapFieldWater), Flags(5, 5));
	EXPECT_EQ(1u, pm.getPatches().size());
}

TEST_F(PatchTest, ReflaggingStaysOnTheMapAndReplacesOccupancyBits)
{
	Type("pm-big", 4, 4, MapFieldLand);
	Map.Field(5, 5)->Flags = MapFieldGroundUnit;
	pm.add("pm-big", 4, 4); // three quarters off the map
	EXPECT_EQ(static_cast<int>(MapFieldLand), Flags(5, 5));
	pm.add("pm-big", -2, -2);
	EXPECT_EQ(static_cast<int>(MapFieldLand), Flags(0, 0));
	EXPECT_EQ(0, Flags(2, 2));
	pm.updateMapFlags(-100, -100, 100, 100);
	EXPECT_EQ(0, Flags(3, 3));

	// Patches at the far ends of the int range cover no field, wherever a script puts them,
	// and their extent does not overflow into the map.
	CPatch *far = pm.add("pm-big", 2147483647, 2147483647);
	ASSERT_NE(nullptr, far);
	CPatch *near = pm.add("pm-big", -2147483647 - 1, 0);
	pm.move(near, 0, -2147483647 - 1);
	pm.move(far, 2147483647, 5);
	far->setPos(2147483647, -2147483647 - 1);
	pm.updateMapFlags(0, 0, 5, 5);
	EXPECT_EQ(0, Flags(3, 3));
	EXPECT_EQ(0, Flags(0, 5));
	EXPECT_EQ(static_cast<int>(MapFieldLand), Flags(1, 1));
	EXPECT_EQ(CPatch::PositionLimit, far->getX());
	EXPECT_EQ(-CPatch::PositionLimit, far->getY());
}

TEST_F(PatchTest, TypesAreKeptByName)
{
	CPatchType *a = Type("a", 1, 1, 5);
	EXPECT_EQ(a, Type("a", 2, 2, 7)); // the first definition holds
	EXPECT_EQ(1, a->getTileWidth());
	EXPECT_EQ(5, a->getFlag(0, 0));
	EXPECT_EQ(0, a->getFlag(1, 0));
	Type("0first", 1, 1, 0);
	const std::vector<std::string> names = pm.getPatchTypeNames();
	EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
	EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "0first"));
	EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "a"));
	EXPECT_EQ(nullptr, pm.getPatchType("none"));

	int flags[1] = {0x12345};
	EXPECT_EQ(0x2345, pm.newPatchType("wide", "f", 1, 1, flags)->getFlag(0, 0));
	EXPECT_EQ(nullptr, pm.newPatchType("empty", "f", 0, 3, flags));
	EXPECT_EQ(nullptr, pm.getPatchType("empty"));

	testing::internal::CaptureStderr();
	EXPECT_EQ(nullptr, pm.add("missing", 0, 0));
	EXPECT_EQ("Patch not found: missing\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ(nullptr, pm.getPatchType("missing"));
}

TEST_F(PatchTest, PatchTypeText)
{
	const int flags[] = {0x8000, 0x0007, 0x1010, 0xffff, 0, 0x0200};
	CPatchType *type = pm.newPatchType("cliff", "tiles/cliff.png", 3, 2, flags);
	EXPECT_EQ("patchType(\"cliff\", \"tiles/cliff.png\", 3, 2, {\n"
	          " 0x8000, 0x0007, 0x1010,\n"
	          " 0xffff, 0x0000, 0x0200,\n"
	          "})\n",
	          pm.savePatchType(type));
}

TEST_F(PatchTest, NamesAreWrittenAsLuaStrings)
{
	const int flags[] = {1};
	CPatchType *type = pm.newPatchType("a\"b\\c\nd", "x\")os.exit(", 1, 1, flags);
	EXPECT_EQ("patchType(\"a\\\"b\\\\c\\nd\", \"x\\\")os.exit(\", 1, 1, {\n 0x0001,\n})\n",
	          pm.savePatchType(type));
	pm.add("a\"b\\c\nd", 0, 0);
	EXPECT_EQ("patch(\"a\\\"b\\\\c\\nd\", 0, 0)\n", pm.savePatches(true));
	EXPECT_EQ("\"\\0011\"", LuaQuote(std::string("\x01") + "1"));
}

TEST_F(PatchTest, PatchListWritesEachTypeBeforeItsFirstPatch)
{
	Type("A", 1, 1, 0x10);
	Type("B", 2, 1, 0x40);
	pm.add("A", 0, 0);
	pm.add("B", 3, 4);
	pm.add("A", 5, 1);
	EXPECT_EQ("patchType(\"A\", \"tiles/A.png\", 1, 1, {\n 0x0010,\n})\n"
	          "patch(\"A\", 0, 0)\n"
	          "patchType(\"B\", \"tiles/B.png\", 2, 1, {\n 0x0040, 0x0040,\n})\n"
	          "patch(\"B\", 3, 4)\n"
	          "patch(\"A\", 5, 1)\n",
	          pm.savePatches(false));
	EXPECT_EQ("patch(\"A\", 0, 0)\npatch(\"B\", 3, 4)\npatch(\"A\", 5, 1)\n", pm.savePatches(true));

	pm.clear();
	EXPECT_EQ("", pm.savePatches(false));
	EXPECT_NE(nullptr, pm.getPatchType("A")); // types outlive the map
}

} // namespace
