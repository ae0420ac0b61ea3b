// The patch editor on the demo's patch types: the copy it edits, painting the field flags
// with the tools, the file it saves, scrolling, and a whole run worked through its buttons.

#include "editor/editor_fixture.h"

#include <SDL.h>
#include <new>
#include <sys/stat.h>

#include "editor/patch_editor.h"
#include "support/test_support.h"
#include "ui/gcn_ext.h"
#include "ui/widgets.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;

uint32_t FakeNow = 1000;
uint32_t FakeTicks()
{
	return FakeNow;
}
void FakeDelay(uint32_t ms)
{
	FakeNow += ms;
}

class PatchEditorTest : public EditorTest
{
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		mkdir((UserDirectory + "patches").c_str(), 0755);
		static const TickSource fake = {FakeTicks, FakeDelay};
		SetTickSource(&fake);
	}

	void TearDown() override
	{
		if (PatchEditorPatch) {
			ClosePatchEditor();
		}
		KeyScrollBits = MouseScrollBits = 0;
		PatchEditorPainting = false;
		SetTickSource(nullptr);
		EditorTest::TearDown();
		// Patch types live as long as the map and no call drops one; this test's types name
		// files of its own folder, which a later editor, loading every type, would not find.
		Map.PatchManager.~CPatchManager();
		new (&Map.PatchManager) CPatchManager();
	}

	// The screen point over the middle of field (x, y) of the edited patch.
	static void PointAtField(int x, int y) { PatchEditorOnMouseMove(x * 32 + 16, y * 32 + 16); }
	static void PressHere(unsigned code = 1) { PatchEditorOnButtonDown(code); }
	static void ReleaseHere() { PatchEditorOnButtonUp(1); }
	static void PointAtTool(int id)
	{
		for (const PatchEditorTool &tool : PatchEditorTools) {
			if (tool.Id == id) {
				PatchEditorOnMouseMove(tool.X + 10, tool.Y + 10);
				return;
			}
		}
		ADD_FAILURE() << "no tool " << id;
	}
	static void ChooseTool(int id)
	{
		PointAtTool(id);
		PressHere();
		ReleaseHere();
		ASSERT_EQ(id, PatchEditorSelectedTool);
	}
	static unsigned short Flag(int x, int y) { return PatchEditorPatch->getType()->getFlag(x, y); }
};

TEST_F(PatchEditorTest, ItEditsACopyNamedUserAndLeavesTheSourceAsItWas)
{
	const CPatchType *source = Map.PatchManager.getPatchType("ash-flats");
	ASSERT_NE(nullptr, source);
	ASSERT_EQ(nullptr, Map.PatchManager.getPatchType("user-ash-flats"));
	ASSERT_TRUE(OpenPatchEditor("ash-flats"));
	const CPatchType *copy = PatchEditorPatch->getType();
	EXPECT_EQ("user-ash-flats", copy->getName());
	EXPECT_EQ(source->getFile(), copy->getFile());
	EXPECT_EQ(4, copy->getTileWidth());
	EXPECT_EQ(4, copy->getTileHeight());
	EXPECT_EQ(source->getFlag(3, 3), copy->getFlag(3, 3));
	EXPECT_EQ(0, PatchEditorPatch->getX());

	PointAtField(1, 2);
	PressHere();
	ReleaseHere();
	EXPECT_EQ(MapFieldLand | MapFieldBlock, copy->getFlag(1, 2));
	EXPECT_EQ(MapFieldLand, source->getFlag(1, 2));
	ClosePatchEditor();
	// The copy stays, with its paint; the placed patch goes.
	EXPECT_TRUE(Map.PatchManager.getPatches().empty());
	ASSERT_EQ(copy, Map.PatchManager.getPatchType("user-ash-flats"));

	// The next start goes on from the copy, by either name.
	for (const char *name : {"ash-flats", "user-ash-flats"}) {
		ASSERT_TRUE(OpenPatchEditor(name)) << name;
		EXPECT_EQ(copy, PatchEditorPatch->getType()) << name;
		EXPECT_EQ(MapFieldLand | MapFieldBlock, Flag(1, 2)) << name;
		ClosePatchEditor();
	}

	testing::internal::CaptureStderr();
	EXPECT_FALSE(OpenPatchEditor("no-such-patch"));
	EXPECT_EQ("Patch not found: user-no-such-patch\nInvalid patch name: no-such-patch\n",
	          testing::internal::GetCapturedStderr());
	EXPECT_EQ(nullptr, Map.PatchManager.getPatchType("user-no-such-patch"));
}

TEST_F(PatchEditorTest, ToggleToolsSetOrClearAlongADragAsThePressFoundTheField)
{
	ASSERT_TRUE(OpenPatchEditor("ash-flats"));
	EXPECT_EQ(PatchToolImpassable, PatchEditorSelectedTool);
	// Field (2, 0) is impassable already.
	PatchEditorPatch->getType()->setFlag(2, 0, MapFieldLand | MapFieldBlock);

	PointAtField(0, 0);
	PressHere();
	PointAtField(1, 0);
	PointAtField(2, 0);
	PointAtField(3, 0);
	ReleaseHere();
	for (int x = 0; x < 4; ++x) {
		EXPECT_EQ(MapFieldLand | MapFieldBlock, Flag(x, 0)) << x;
	}
	// Moving without the button paints nothing.
	PointAtField(0, 1);
	EXPECT_EQ(MapFieldLand, Flag(0, 1));

	// A press on a field with the bit clears it, and the drag clears it on the fields entered.
	PointAtField(1, 0);
	PressHere();
	PointAtField(1, 1);
	PointAtField(2, 0);
	ReleaseHere();
	EXPECT_EQ(MapFieldLand, Flag(1, 0));
	EXPECT_EQ(MapFieldLand, Flag(1, 1));
	EXPECT_EQ(MapFieldLand, Flag(2, 0));
	EXPECT_EQ(MapFieldLand | MapFieldBlock, Flag(3, 0));

	// A long press repeats the press: the field under the cursor flips again.
	PointAtField(3, 3);
	PressHere();
	EXPECT_EQ(MapFieldLand | MapFieldBlock, Flag(3, 3));
	PressHere(1 | 1 << 24);
	EXPECT_EQ(MapFieldLand, Flag(3, 3));
	ReleaseHere();

	// Other buttons paint nothing.
	PointAtField(0, 3);
	PressHere(3);
	EXPECT_EQ(MapFieldLand, Flag(0, 3));
}

TEST_F(PatchEditorTest, SpeedToolsSetTheClassAndKeepTheOtherBits)
{
	ASSERT_TRUE(OpenPatchEditor("lava-field")); // crust: land, no building, class 3
	const unsigned short crust = Flag(0, 0);
	ASSERT_EQ(3, crust & MapFieldSpeedMask);
	// Clicking a tool selects it and paints nothing: the tools lie beside the patch.
	ChooseTool(PatchToolSpeed0 + 6);
	EXPECT_EQ(-1, PatchEditorTileX);
	EXPECT_EQ(crust, Flag(0, 0));

	PointAtField(0, 0);
	PressHere();
	PointAtField(1, 0);
	ReleaseHere();
	EXPECT_EQ((crust & ~MapFieldSpeedMask) | 6, Flag(0, 0));
	EXPECT_EQ((crust & ~MapFieldSpeedMask) | 6, Flag(1, 0));
	// The molten heart keeps its block bit under a new class.
	ChooseTool(PatchToolSpeed0);
	PointAtField(1, 1);
	PressHere();
	ReleaseHere();
	EXPECT_EQ(MapFieldLand | MapFieldMud | MapFieldBlock, Flag(1, 1));
	ChooseTool(PatchToolWater);
	PointAtField(2, 2);
	PressHere();
	ReleaseHere();
	EXPECT_EQ(crust | MapFieldWater, Flag(2, 2));
	ChooseTool(PatchToolTransparent);
	PointAtField(2, 2);
	PressHere();
	ReleaseHere();
	EXPECT_EQ(crust | MapFieldWater | MapFieldTransparent, Flag(2, 2));
	EXPECT_EQ("2,2", std::to_string(PatchEditorTileX) + "," + std::to_string(PatchEditorTileY));
}

TEST_F(PatchEditorTest, SaveWritesTheTypesDefinitionIntoTheUserFolder)
{
	ASSERT_TRUE(OpenPatchEditor("vent-site")); // 2 x 2, land of class 1
	PointAtField(1, 0);
	PressHere();
	ReleaseHere();
	ChooseTool(PatchToolSpeed0 + 7);
	PointAtField(0, 1);
	PressHere();
	ReleaseHere();
	ASSERT_TRUE(SavePatchEditorPatch());
	EXPECT_EQ("patchType(\"user-vent-site\", \"graphics/patches/vent-site.png\", 2, 2, {\n"
	          " 0x0011, 0x0111,\n"
	          " 0x0017, 0x0011,\n"
	          "})\n",
	          ReadFile(UserDirectory + "patches/user-vent-site.lua"));
	// Saving again writes the file anew.
	PointAtField(1, 1);
	PressHere();
	ReleaseHere();
	ASSERT_TRUE(SavePatchEditorPatch());
	EXPECT_NE(std::string::npos, ReadFile(UserDirectory + "patches/user-vent-site.lua").find(" 0x0017, 0x0017,\n"));
}

TEST_F(PatchEditorTest, ATypeNameThatLeavesTheFolderIsNotSaved)
{
	const unsigned short land[] = {MapFieldLand};
	for (const char *name : {"../escape", "sub/escape", "back\\slash"}) {
		SCOPED_TRACE(name);
		Map.PatchManager.addPatchType(name, "graphics/patches/vent-site.png", 1, 1, land);
		ASSERT_TRUE(OpenPatchEditor(name));
		EXPECT_EQ("", PatchEditorFileName(*PatchEditorPatch->getType()));
		EXPECT_FALSE(SavePatchEditorPatch());
		ClosePatchEditor();
	}
	EXPECT_FALSE(FileExists(UserDirectory + "escape.lua"));
	EXPECT_FALSE(FileExists(UserDirectory + "patches/user-../escape.lua"));
}

TEST_F(PatchEditorTest, ItStartsOnlyWithoutAMapAndTouchesNoFields)
{
	// From the menus there is no map: nothing is re-flagged.
	ASSERT_EQ(nullptr, Map.Fields);
	ASSERT_TRUE(OpenPatchEditor("basalt-ridge"));
	EXPECT_EQ(nullptr, Map.Fields);
	ClosePatchEditor();

	// Over a loaded map it would re-flag the map and take its patches: it does not start.
	OpenEditor();
	ChoosePatch("ash-flats");
	PointAt(0, 0);
	Click();
	testing::internal::CaptureStderr();
	EXPECT_FALSE(OpenPatchEditor("basalt-ridge"));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("not while a map is loaded"));
	EXPECT_EQ(1u, Map.PatchManager.getPatches().size());
	EXPECT_EQ(MapFieldLand, Map.Field(0, 0)->Flags);
}

TEST_F(PatchEditorTest, TheViewScrolls400PixelsASecondWithinThePicture)
{
	// A picture larger than the view: 30 x 20 fields.
	SDL_Surface *big = SDL_CreateRGBSurface(SDL_SWSURFACE, 960, 640, 32, 0xFF0000, 0xFF00, 0xFF, 0);
	ASSERT_EQ(0, SDL_SaveBMP(big, (data / "big.bmp").c_str()));
	SDL_FreeSurface(big);
	std::vector<unsigned short> flags(30 * 20, MapFieldLand);
	Map.PatchManager.addPatchType("big", "big.bmp", 30, 20, flags.data());
	ASSERT_TRUE(OpenPatchEditor("big"));
	Map.PatchManager.load();
	const int viewW = Video.Width - 150;

	auto step = [](int bits, uint32_t ms) {
		KeyScrollBits = bits;
		FakeNow += ms;
		ScrollPatchEditor();
	};
	step(0, 0); // the first call only starts the clock
	step(ScrollRight, 250);
	EXPECT_FLOAT_EQ(100, PatchEditorScrollX);
	step(ScrollRight | ScrollLeft | ScrollDown, 100);
	EXPECT_FLOAT_EQ(100, PatchEditorScrollX);
	EXPECT_FLOAT_EQ(40, PatchEditorScrollY);
	step(ScrollRight | ScrollDown, 10000);
	EXPECT_FLOAT_EQ(960 - viewW, PatchEditorScrollX);
	EXPECT_FLOAT_EQ(640 - 480, PatchEditorScrollY);
	// The fields under the cursor follow the view.
	PatchEditorOnMouseMove(10, 10);
	EXPECT_EQ((10 + 960 - viewW) / 32, PatchEditorTileX);
	EXPECT_EQ((10 + 160) / 32, PatchEditorTileY);
	step(ScrollLeft | ScrollUp, 10000);
	EXPECT_FLOAT_EQ(0, PatchEditorScrollX);
	EXPECT_FLOAT_EQ(0, PatchEditorScrollY);
	ClosePatchEditor();

	// A picture smaller than the view stays at the corner.
	ASSERT_TRUE(OpenPatchEditor("ash-flats"));
	step(0, 0);
	step(ScrollRight | ScrollDown, 1000);
	EXPECT_FLOAT_EQ(0, PatchEditorScrollX);
	EXPECT_FLOAT_EQ(0, PatchEditorScrollY);
}

TEST_F(PatchEditorTest, ARunSavesWithItsSaveButtonAndEndsWithExit)
{
	if (!Gui) {
		InitGuichan();
	}
	EventCallback before;
	SetCallbacks(&before);
	gcn::Widget *top = Gui->getTop();
	auto push = [](Uint8 type, int x, int y) {
		SDL_Event e = {};
		e.type = type;
		if (type == SDL_MOUSEMOTION) {
			e.motion.x = x;
			e.motion.y = y;
		} else {
			e.button.button = SDL_BUTTON_LEFT;
			e.button.x = x;
			e.button.y = y;
		}
		ASSERT_EQ(0, SDL_PushEvent(&e));
	};
	// The Save button at the top of the side panel, the Exit button at its bottom.
	const int bx = Video.Width - 75;
	push(SDL_MOUSEMOTION, bx, 34);
	push(SDL_MOUSEBUTTONDOWN, bx, 34);
	push(SDL_MOUSEBUTTONUP, bx, 34);
	push(SDL_MOUSEMOTION, bx, Video.Height - 34);
	push(SDL_MOUSEBUTTONDOWN, bx, Video.Height - 34);
	push(SDL_MOUSEBUTTONUP, bx, Video.Height - 34);
	StartPatchEditor("shallow-brine");
	EXPECT_FALSE(PatchEditorRunning);
	EXPECT_TRUE(FileExists(UserDirectory + "patches/user-shallow-brine.lua"));
	EXPECT_EQ(&before, GetCallbacks());
	EXPECT_EQ(top, Gui->getTop());
	EXPECT_EQ(nullptr, PatchEditorPatch);
	EXPECT_TRUE(PatchEditorTools.empty());
	EXPECT_TRUE(Map.PatchManager.getPatches().empty());
	SetCallbacks(nullptr);
}

} // namespace
