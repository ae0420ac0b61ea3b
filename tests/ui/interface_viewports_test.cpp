// The interface object's viewport layouts: the five modes, fitting the map area to the
// map, the viewport under a point, and the viewport section of saved games.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "map/map.h"
#include "support/lua_test.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/cursor.h"
#include "video/video.h"

namespace {

// Lays viewports out without Lua, directly on the globals UI, Video and Map. The map area and the
// screen size are saved and put back, and everything else returns to an empty state before and
// after each test.
class ViewportLayout : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Has to come before Reset, which replaces the map area with an empty one.
		savedArea = UI.MapArea;
		savedW = Video.Width;
		savedH = Video.Height;
		Reset();
	}
	void TearDown() override
	{
		Reset();
		UI.MapArea = savedArea;
		Video.Width = savedW;
		Video.Height = savedH;
		Map.Info.MapWidth = 0;
		Map.Info.MapHeight = 0;
	}
	static void Reset()
	{
		// The records are overwritten in place, since pointers such as SelectedViewport refer to
		// elements of this array. Those pointers are cleared below.
		for (CViewport &vp : UI.Viewports) {
			vp = CViewport();
		}
		UI.NumViewports = 0;
		UI.ViewportMode = 0;
		UI.SelectedViewport = nullptr;
		UI.MouseViewport = nullptr;
		UI.MapArea = CMapArea();
		// No real edge is -1, so edges remembered from an earlier test cannot be mistaken for the
		// ones now in the map area.
		UI.ConfiguredMapAreaEndX = UI.ConfiguredMapAreaEndY = -1;
		UI.FittedMapAreaEndX = UI.FittedMapAreaEndY = -1;
	}
	// The area's edges are pixels and inclusive, so 799 means 800 pixels wide; the map's size is
	// in tiles of 32 pixels.
	static void Area(int endX, int endY, int mapW, int mapH)
	{
		UI.MapArea.X = 0;
		UI.MapArea.Y = 0;
		UI.MapArea.EndX = endX;
		UI.MapArea.EndY = endY;
		Map.Info.MapWidth = mapW;
		Map.Info.MapHeight = mapH;
	}
	// Writes each viewport in use as X..EndX, an x, then Y..EndY, so a whole layout can be
	// compared as one string.
	static std::string Bounds()
	{
		std::ostringstream out;
		for (int i = 0; i < UI.NumViewports; ++i) {
			const CViewport &vp = UI.Viewports[i];
			out << (i ? " " : "") << vp.X << ".." << vp.EndX << "x" << vp.Y << ".." << vp.EndY;
		}
		return out.str();
	}

	CMapArea savedArea;
	int savedW = 0;
	int savedH = 0;
};

TEST_F(ViewportLayout, ModesLayTheAreaOut)
{
	// When the area is split, the first part gets the middle pixel: 0..300 is 301 rows and
	// 301..599 is 299. On the small map a viewport ends after 320 pixels and its neighbour starts
	// right there, at 320 rather than 401. The halves in height are already below 320 and stay as
	// they are.
	struct
	{
		int mode;
		int mapW;
		const char *bounds;
	} cases[] = {
		{0, 100, "0..799x0..599"},
		{1, 100, "0..799x0..300 0..799x301..599"},
		{2, 100, "0..799x0..300 0..400x301..599 401..799x301..599"},
		{3, 100, "0..400x0..599 401..799x0..599"},
		{4, 100, "0..400x0..300 401..799x0..300 0..400x301..599 401..799x301..599"},
		// A map of 10 x 10 tiles is 320 pixels: each viewport shows at most the map.
		{0, 10, "0..319x0..319"},
		{3, 10, "0..319x0..319 320..639x0..319"},
		{4, 10, "0..319x0..300 320..639x0..300 0..319x301..599 320..639x301..599"},
	};
	for (const auto &c : cases) {
		// Each case starts from no viewports, so neither the count nor a map position of the
		// layout before has an influence.
		Reset();
		Area(799, 599, c.mapW, c.mapW);
		SetViewportMode(c.mode);
		EXPECT_EQ(c.mode, UI.ViewportMode);
		EXPECT_EQ(c.bounds, Bounds()) << "mode " << c.mode << " map " << c.mapW;
	}
	// Another mode is only stored.
	SetViewportMode(7);
	// Mode 7 names no layout, so the four viewports of the last case stay in use.
	EXPECT_EQ(7, UI.ViewportMode);
	EXPECT_EQ(4, UI.NumViewports);
}

TEST_F(ViewportLayout, CyclingWraps)
{
	Area(799, 599, 100, 100);
	SetViewportMode(4);
	// There are five modes, 0 to 4. From 4 one step up wraps to 0, from 0 one step down gives 4,
	// and a step of -2 from there lands on 2.
	CycleViewportMode(1);
	EXPECT_EQ(0, UI.ViewportMode);
	EXPECT_EQ(1, UI.NumViewports);
	CycleViewportMode(-1);
	EXPECT_EQ(4, UI.ViewportMode);
	CycleViewportMode(-2);
	EXPECT_EQ(2, UI.ViewportMode);
}

TEST_F(ViewportLayout, NewViewportsKeepTheMapUnderTheirCorners)
{
	Area(799, 599, 100, 100);
	SetViewportMode(0);
	// The arguments are tile x, tile y and the pixel offsets within that tile, so the corner shows
	// map pixel 10 * 32 + 5 = 325 across and 20 * 32 + 7 = 647 down.
	UI.Viewports[0].Set(10, 20, 5, 7);
	SetViewportMode(1);
	// The second viewport's corner (0, 301) showed map pixel (325, 647 + 301).
	EXPECT_EQ(10, UI.Viewports[0].MapX);
	EXPECT_EQ(5, UI.Viewports[0].OffsetX);
	EXPECT_EQ(20, UI.Viewports[0].MapY);
	EXPECT_EQ(7, UI.Viewports[0].OffsetY);
	const CViewport &second = UI.Viewports[1];
	// Compared in pixels, because the position is stored split into tile and offset: 948 is tile
	// 29 and offset 20.
	EXPECT_EQ(325, second.MapX * 32 + second.OffsetX);
	EXPECT_EQ(647 + 301, second.MapY * 32 + second.OffsetY);

	// Back to one: the first keeps its position.
	UI.Viewports[1].Set(50, 50, 0, 0);
	SetViewportMode(0);
	EXPECT_EQ(10, UI.Viewports[0].MapX);
	EXPECT_EQ(20, UI.Viewports[0].MapY);
	EXPECT_EQ(5, UI.Viewports[0].OffsetX);
}

TEST_F(ViewportLayout, SelectedAndMouseViewport)
{
	Area(799, 599, 100, 100);
	// The cursor has to be placed before the mode is set, since setting it also works out the
	// viewport under the cursor. (500, 100) falls in the upper right one, 401..799 x 0..300.
	CursorX = 500;
	CursorY = 100;
	SetViewportMode(4);
	EXPECT_EQ(&UI.Viewports[1], UI.MouseViewport);
	// This is the last column of the left half and the first row of the lower half, so both shared
	// edges are tested at once.
	EXPECT_EQ(&UI.Viewports[2], GetViewport(400, 301));
	// The area ends at 799, so 800 is the first column outside it, and the result is null.
	EXPECT_EQ(nullptr, GetViewport(800, 10));
	// Mode 3 has only two viewports, so the selection may not stay on the fourth record. The place
	// of the old lower right one now belongs to the right half, record 1.
	UI.SelectedViewport = &UI.Viewports[3];
	SetViewportMode(3);
	EXPECT_EQ(&UI.Viewports[1], UI.SelectedViewport);
	UI.SelectedViewport = &UI.Viewports[0];
	SetViewportMode(1);
	EXPECT_EQ(&UI.Viewports[0], UI.SelectedViewport);
	// The cursor position is global too, and the fixture does not reset it.
	CursorX = CursorY = 0;
}

TEST_F(ViewportLayout, InitFitsTheAreaToEachMap)
{
	Video.Width = 1024;
	Video.Height = 768;
	Area(1023, 767, 20, 15);
	InitUserInterface();
	// The layout is centred as a block of 640 x 480: (1024 - 640) / 2 = 192 and (768 - 480) / 2 =
	// 144.
	EXPECT_EQ(192, UI.LayoutOffsetX);
	EXPECT_EQ(144, UI.LayoutOffsetY);
	// The map is 20 x 15 tiles, 640 x 480 pixels, so the area shrinks from 1023 and 767 to the
	// last pixel of the map.
	EXPECT_EQ(639, UI.MapArea.EndX);
	EXPECT_EQ(479, UI.MapArea.EndY);
	EXPECT_EQ(&UI.Viewports[0], UI.SelectedViewport);
	EXPECT_EQ("0..639x0..479", Bounds());

	// A larger map played next gets the configured area back.
	Map.Info.MapWidth = 64;
	Map.Info.MapHeight = 64;
	InitUserInterface();
	// 64 tiles are 2048 pixels, more than the area holds. The configured edge must have been kept
	// apart from the fitted 639 for it to return.
	EXPECT_EQ(1023, UI.MapArea.EndX);
	EXPECT_EQ(767, UI.MapArea.EndY);

	// An edge a script changed in between is the configured one from then on.
	Map.Info.MapWidth = 20;
	InitUserInterface();
	EXPECT_EQ(639, UI.MapArea.EndX);
	// The edge now differs from the 639 that the last fitting stored. That is how the change is
	// told apart from a fitted value, and 900 replaces 1023 as the configured edge.
	UI.MapArea.EndX = 900;
	Map.Info.MapWidth = 64;
	InitUserInterface();
	EXPECT_EQ(900, UI.MapArea.EndX);

	Video.Width = 800;
	Video.Height = 600;
	InitUserInterface();
	// The same rule on 800 x 600 gives 80 and 60. The map is 64 tiles wide by now, so the offsets
	// depend on the screen and not on the map.
	EXPECT_EQ(80, UI.LayoutOffsetX);
	EXPECT_EQ(60, UI.LayoutOffsetY);
}

// Runs the saved text as a script, so it needs the Lua state. The viewports are cleared afterwards
// because one may follow a unit that lived on a test's stack.
class ViewportSave : public LuaTest
{
protected:
	void TearDown() override
	{
		for (CViewport &vp : UI.Viewports) {
			vp = CViewport();
		}
		UI.NumViewports = 0;
		UI.ViewportMode = 0;
		// The slot was pointed at a local unit, which no longer exists when TearDown runs.
		UnitSlots[5] = nullptr;
		LuaTest::TearDown();
	}
	std::string Saved()
	{
		const std::string path = user.path() + "/viewports.txt";
		CFile file;
		EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
		SaveUserInterface(file);
		// The file is closed before it is read again, so that everything written has reached it.
		file.close();
		// Binary mode keeps the line ends as written, since the tests compare the text exactly.
		std::ifstream in(path, std::ios::binary);
		std::ostringstream text;
		text << in.rdbuf();
		return text.str();
	}
};

TEST_F(ViewportSave, WritesModeAndViewports)
{
	UI.ViewportMode = 0;
	UI.NumViewports = 1;
	UI.Viewports[0].MapX = 12;
	UI.Viewports[0].MapY = 7;
	// The three numbers are the tile x, the tile y and the slot of the followed unit, with -1 for
	// none. The pixel offsets are not saved.
	EXPECT_EQ("DefineViewports(\"mode\", 0,\n  \"viewport\", {12, 7, -1})\n\n", Saved());

	CUnitType type;
	CUnit unit;
	unit.Type = &type;
	unit.Slot = 5;
	// A save names the unit by its slot, so the unit has to be in the table for the reading below
	// to find it again.
	UnitSlots[5] = &unit;
	UI.ViewportMode = 3;
	UI.NumViewports = 2;
	UI.Viewports[1].MapX = 40;
	UI.Viewports[1].MapY = 2;
	UI.Viewports[1].Unit = &unit;
	const std::string text = Saved();
	EXPECT_EQ("DefineViewports(\"mode\", 3,\n  \"viewport\", {12, 7, -1},\n  \"viewport\", {40, 2, 5})\n\n",
	          text);

	// Reading it back restores the positions and the followed unit.
	for (CViewport &vp : UI.Viewports) {
		// Emptied first, so that whatever is checked below can only have come from the text.
		vp = CViewport();
	}
	UI.NumViewports = 0;
	Eval(text);
	EXPECT_EQ(3, UI.ViewportMode);
	EXPECT_EQ(2, UI.NumViewports);
	EXPECT_EQ(12, UI.Viewports[0].MapX);
	EXPECT_EQ(7, UI.Viewports[0].MapY);
	EXPECT_EQ(nullptr, UI.Viewports[0].Unit);
	EXPECT_EQ(40, UI.Viewports[1].MapX);
	EXPECT_EQ(&unit, UI.Viewports[1].Unit);
	unit.Type = nullptr;
}

TEST_F(ViewportSave, DefineViewportsRefusesAndBounds)
{
	Eval("DefineViewports('mode', 2, 'viewport', {1, 2, -1}, 'viewport', {3, 4, -1}, "
	     "'viewport', {5, 6, -1})");
	EXPECT_EQ(2, UI.ViewportMode);
	EXPECT_EQ(3, UI.NumViewports);
	EXPECT_EQ(5, UI.Viewports[2].MapX);
	EXPECT_EQ(6, UI.Viewports[2].MapY);

	// More pairs than records, and unit slots that name no unit.
	std::string call = "DefineViewports('mode', 0";
	// Twelve pairs are given but only MaxViewports are kept, the first ones: record 7 holds the
	// pair with x 7. The slot numbers alternate between 12, where no unit is, and the far higher
	// 70000.
	for (int i = 0; i < 12; ++i) {
		call += ", 'viewport', {" + std::to_string(i) + ", 0, " + (i % 2 ? "70000" : "12") + "}";
	}
	Eval(call + ")");
	EXPECT_EQ(MaxViewports, UI.NumViewports);
	EXPECT_EQ(7, UI.Viewports[7].MapX);
	for (const CViewport &vp : UI.Viewports) {
		EXPECT_EQ(nullptr, vp.Unit);
	}

	// A viewport needs all three numbers. An unknown tag raises an error as well and is not
	// skipped.
	EXPECT_NE(std::string::npos, Fail("DefineViewports('viewport', {1, 2})").find("incorrect argument"));
	EXPECT_NE(std::string::npos, Fail("DefineViewports('size', 3)").find("Unsupported tag: size"));

	// Extreme values from a save game: a mode that names no layout is refused (the keyboard
	// steps the mode by one), a position far off the map is kept near it, so that laying the
	// view out cannot overflow.
	testing::internal::CaptureStdout();
	// 5 and -1 are the nearest values outside the modes 0 to 4. 1e300 does not fit an int at all,
	// so it must not be cut down to a mode that happens to be valid.
	for (const char *mode : {"5", "-1", "2147483647", "1e300"}) {
		EXPECT_NE(std::string::npos,
		          Fail(std::string("DefineViewports('mode', ") + mode + ")").find("DefineViewports: mode "))
		    << mode;
	}
	testing::internal::GetCapturedStdout();
	// Positions are limited rather than refused: x ends at MaxMapWidth and y at -MaxMapHeight.
	// That holds for the limits of int and also for 1e300, which has no int value and must be
	// limited before it is converted.
	Eval("DefineViewports('mode', 4, 'viewport', {2147483647, -2147483648, -1}, 'viewport', {1e300, -1e300, -1})");
	EXPECT_EQ(4, UI.ViewportMode);
	for (int i = 0; i < 2; ++i) {
		EXPECT_EQ(MaxMapWidth, UI.Viewports[i].MapX) << i;
		EXPECT_EQ(-MaxMapHeight, UI.Viewports[i].MapY) << i;
	}
}

TEST_F(ViewportSave, LuaConvertsThroughTheMouseViewport)
{
	Map.Info.MapWidth = 64;
	Map.Info.MapHeight = 64;
	// TearDown of this fixture does not restore the map area, so the test keeps it and puts it
	// back itself.
	const CMapArea savedArea = UI.MapArea;
	UI.MapArea = CMapArea();
	UI.NumViewports = 1;
	CViewport &vp = UI.Viewports[0];
	vp.X = 0;
	vp.Y = 0;
	vp.EndX = 639;
	vp.EndY = 479;
	vp.Set(2, 3, 0, 0);
	UI.MouseViewport = &vp;
	// The viewport shows tile (2, 3) at its corner with no offset. Pixel 40 is in the second tile,
	// 40 / 32 = 1, which gives 2 + 1 = 3 and 3 + 1 = 4.
	EXPECT_EQ("3 4", Eval("return UI.MouseViewport:Viewport2MapX(40) .. ' ' .. UI.MouseViewport:Viewport2MapY(40)"));
	UI.MouseViewport = nullptr;
	// A null viewport reaches Lua as nil, so a script can test for it before calling a method on
	// it.
	EXPECT_EQ("true", Eval("return tostring(UI.MouseViewport == nil)"));
	// The minimap is part of the interface object.
	Eval("UI.Minimap.X = 17");
	EXPECT_EQ(17, UI.Minimap.X);
	UI.MapArea = savedArea;
	Map.Info.MapWidth = 0;
	Map.Info.MapHeight = 0;
}

} // namespace
