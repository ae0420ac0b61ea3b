// The map editor's runs: a new map and its size, a map file, the palettes and their pages,
// the screen it draws, and the maps it saves, loaded back by the game.

#include "editor/editor_fixture.h"

#include <SDL.h>
#include <guichan/mouseevent.hpp>
#include <guichan/widgets/slider.hpp>

#include "map/map_file.h"
#include "support/test_support.h"
#include "ui/gcn_ext.h"
#include "ui/widgets.h"
#include "video/graphic.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;

// Drives whole editor runs on the demo's definitions: a map is opened, edited with simulated mouse
// input, drawn to the software screen, saved and read back, and the globals are checked along the
// way. What a test puts into Editor or EditorStartFile is read while the editor opens, so it has
// to be set before OpenEditor. Map, Players and Units are shared by the editor and the game, so a
// test closes one run before it starts the next. TearDown closes a run that is still open.
class EditorMapTest : public EditorTest
{
protected:
	// The editor without the demo's start script: the test fills the palette itself.
	void WithoutStartScript() { EditorStartFile = "scripts/no-such-editor.lua"; }

	// Stores names alone; the unit types behind them are looked up when the editor opens. Call it
	// before OpenEditor and after any reset of Editor, and together with WithoutStartScript so
	// that the demo's script does not fill the palette.
	static void FillPalette(const std::vector<std::string> &idents)
	{
		Editor.UnitTypes = idents;
		Editor.Select.Name = "icon-editor-select";
		Editor.Units.Name = "icon-editor-units";
		Editor.Patch.Name = "icon-editor-patch";
		Editor.StartUnitName = "unit-kiln-hall";
	}

	static Uint32 Pixel(int x, int y) { return graphic_test::GetPixel(x, y); }
};

TEST_F(EditorMapTest, ANewMapGetsASupportedSizeAndTheSlotsOfANewMap)
{
	// Both sides are held to 32..256 independently, going to the nearer bound: 20 becomes 32 and
	// 257 becomes 256. 33 passes unchanged and without a message, so sizes are not rounded to a
	// multiple.
	const struct {
		int Width, Height;
		int ExpectedWidth, ExpectedHeight;
		bool WidthMessage, HeightMessage;
	} cases[] = {
		{20, 300, 32, 256, true, true},
		{0, 32, 32, 32, true, false},
		{33, 256, 33, 256, false, false},
		{257, -4, 256, 32, true, true},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
		testing::internal::CaptureStderr();
		OpenEditor("", c.Width, c.Height);
		const std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(c.WidthMessage, err.find("Invalid map width, using default value\n") != std::string::npos);
		EXPECT_EQ(c.HeightMessage, err.find("Invalid map height, using default value\n") != std::string::npos);
		EXPECT_EQ(c.ExpectedWidth, Map.Info.MapWidth);
		EXPECT_EQ(c.ExpectedHeight, Map.Info.MapHeight);
		ASSERT_NE(nullptr, Map.Fields);
		// The unit cache has to match the corrected size, not the requested one: for 20 x 300 the
		// last field is (31, 255).
		EXPECT_TRUE(UnitCache.IsOnCache(c.ExpectedWidth - 1, c.ExpectedHeight - 1));
		for (int slot = 0; slot < PlayerMax; ++slot) {
			const int type = slot < 2 ? PlayerPerson : slot == PlayerNumNeutral ? PlayerNeutral : PlayerNobody;
			EXPECT_EQ(type, Map.Info.PlayerType[slot]) << slot;
		}
		EXPECT_EQ(0, Editor.SelectedPlayer);
		EXPECT_EQ(&Players[0], ThisPlayer);
		EXPECT_EQ(EditorEditing, Editor.Running);
		// These are global switches that a later game would see too, so the checks after
		// CloseEditor make sure that command logging is given back.
		EXPECT_TRUE(CommandLoggingDisabled);
		EXPECT_EQ(1, ReplayRevealMap);
		EXPECT_EQ(&EditorCallbacks, GetCallbacks());
		CloseEditor();
		EXPECT_FALSE(CommandLoggingDisabled);
		EXPECT_EQ(nullptr, Map.Fields);
	}
}

TEST_F(EditorMapTest, TheDemoPalettesFillAPageOfThreeByThree)
{
	OpenEditor();
	EXPECT_EQ(46, PaletteCellWidth);
	EXPECT_EQ(38, PaletteCellHeight);
	EXPECT_EQ(160, PaletteAreaHeight);
	EXPECT_EQ(3, PaletteColumns());
	EXPECT_EQ(3, PaletteRows());
	EXPECT_EQ(9, PaletteCellsPerPage);
	ASSERT_EQ(7u, Editor.PaletteUnitTypes.size());
	EXPECT_EQ("unit-cinderhand", Editor.PaletteUnitTypes[0]->Ident);
	EXPECT_EQ(UnitTypeByIdent("unit-kiln-hall"), Editor.StartUnit);

	// Every patch type, in name order, each with a preview of one cell.
	const std::vector<std::string> names = Map.PatchManager.getPatchTypeNames();
	ASSERT_EQ(names.size(), Editor.PalettePatches.size());
	for (size_t i = 0; i < names.size(); ++i) {
		EXPECT_EQ(names[i], Editor.PalettePatches[i].Type->getName());
		ASSERT_NE(nullptr, Editor.PalettePatches[i].Preview);
		EXPECT_EQ(46, Editor.PalettePatches[i].Preview->GraphicWidth);
		EXPECT_EQ(38, Editor.PalettePatches[i].Preview->GraphicHeight);
	}

	// The cells: (10, 24) from the panel's corner, 54 apart across and 40 down; a point on a
	// cell's border belongs to no cell.
	int cx = 0;
	int cy = 0;
	// With three columns, cell 4 is row 1, column 1 (4 = 1 * 3 + 1), hence one step across and one
	// down from the first cell.
	ASSERT_TRUE(PaletteCell(4, cx, cy));
	EXPECT_EQ(UI.ButtonPanel.X + 10 + 54, cx);
	EXPECT_EQ(UI.ButtonPanel.Y + 24 + 40, cy);
	// Cells of a page count from 0 to 8, so 9 is the first index without a place.
	EXPECT_FALSE(PaletteCell(9, cx, cy));
	// The last two arguments are the page's first entry and the length of the list. The result is
	// first entry plus cell: 0 + 4 = 4 here, and 9 + 4 = 13 further down, which exists in a list
	// of 20 but not in one of 13.
	EXPECT_EQ(4, PaletteEntryAt(cx + 1, cy + 1, 0, 7));
	EXPECT_EQ(-1, PaletteEntryAt(cx, cy + 1, 0, 7));
	EXPECT_EQ(-1, PaletteEntryAt(cx + 46, cy + 1, 0, 7));
	EXPECT_EQ(13, PaletteEntryAt(cx + 1, cy + 1, 9, 20));
	EXPECT_EQ(-1, PaletteEntryAt(cx + 1, cy + 1, 9, 13)); // past the end of the list
}

TEST_F(EditorMapTest, PagesAndTheTopKeptAtAStart)
{
	// No editor is opened in this test, so the page size is set by hand.
	PaletteCellsPerPage = 4;
	// A top past the end goes back to the start of the last page that has entries: 12 of 10 gives
	// 8, but 12 of 8 gives 4, because the second page is exactly full. A top inside the list is
	// kept even off a page boundary, as 3 is; a negative one becomes 0.
	const struct {
		int Top, Count, Expected;
	} tops[] = {
		{12, 10, 8}, {12, 8, 4}, {12, 0, 0}, {3, 10, 3}, {-2, 10, 0},
	};
	for (const auto &c : tops) {
		EXPECT_EQ(c.Expected, CorrectedPaletteTop(c.Top, c.Count)) << c.Top << " of " << c.Count;
	}
	// Three pages of four: the slider's first third shows the first page, and so on.
	const struct {
		// The slider's position, from 0 to 1. Exactly on a boundary the earlier page still shows,
		// so 1/3 gives 0 and 0.34 gives 4. 1.5 is off the scale and leaves the top at the 5 passed
		// in.
		double Value;
		int Expected;
	} pages[] = {
		{0.0, 0}, {1.0 / 3, 0}, {0.34, 4}, {2.0 / 3, 4}, {0.67, 8}, {1.0, 8}, {1.5, 5},
	};
	for (const auto &c : pages) {
		EXPECT_EQ(c.Expected, PagedPaletteTop(5, 12, c.Value)) << c.Value;
	}
	// An empty list has no page to turn to, so the current top comes back unchanged.
	EXPECT_EQ(5, PagedPaletteTop(5, 0, 0.5));

	// A palette in which no cell fits has no pages: nothing divides by zero.
	PaletteCellsPerPage = 0;
	EXPECT_EQ(5, PagedPaletteTop(5, 12, 0.5));
	EXPECT_EQ(0, CorrectedPaletteTop(12, 10));
}

TEST_F(EditorMapTest, TheSliderPagesTheUnitPalette)
{
	WithoutStartScript();
	std::vector<std::string> idents;
	// Three rounds of seven types make 21 entries, with pages starting at 0, 9 and 18 and three
	// entries on the last. Repeated types stay separate entries.
	for (int i = 0; i < 3; ++i) {
		for (const char *ident : {"unit-cinderhand", "unit-ashguard", "unit-emberlancer", "unit-kiln-hall",
		                          "unit-sun-vane", "unit-magma-tap", "unit-magma-vent"}) {
			idents.push_back(ident);
		}
	}
	FillPalette(idents);
	Editor.UnitPaletteTop = 40; // past the list: the last page
	OpenEditor();
	ASSERT_EQ(21u, Editor.PaletteUnitTypes.size());
	EXPECT_EQ(18, Editor.UnitPaletteTop);
	ChooseMode(1);
	ASSERT_TRUE(EditorUnitSlider->isVisible());
	// Hands the press straight to the slider, with x counted from its left edge. This tests what
	// the slider does to the palette's top, not how SDL events reach it.
	auto pressAt = [](int x) {
		gcn::MouseEvent event(EditorUnitSlider, false, false, false, false, gcn::MouseEvent::PRESSED,
		                      gcn::MouseEvent::LEFT, x, 8, 1);
		EditorUnitSlider->mousePressed(event);
	};
	pressAt(0);
	EXPECT_EQ(0, Editor.UnitPaletteTop);
	pressAt(88);
	EXPECT_EQ(9, Editor.UnitPaletteTop);
	pressAt(175);
	EXPECT_EQ(18, Editor.UnitPaletteTop);
	// The hover over the third page's first cell finds entry 18.
	PointAtPaletteCell(0);
	EXPECT_EQ(18, Editor.CursorUnitIndex);
	// The slider's strip belongs to the slider.
	EditorOnMouseMove(UI.ButtonPanel.X + 50, UI.ButtonPanel.Y + 10);
	EXPECT_EQ(-1, Editor.CursorUnitIndex);
}

TEST_F(EditorMapTest, UnknownTypesAreLeftOutAndNoStartTypeLeavesTheStartModeOut)
{
	WithoutStartScript();
	FillPalette({"unit-ashguard", "unit-no-such-type", "unit-sun-vane"});
	// Has to follow FillPalette, which sets this name and the patch icon as well.
	Editor.StartUnitName = "unit-nowhere";
	Editor.Patch.Name.clear(); // an empty icon name leaves its button out
	testing::internal::CaptureStderr();
	OpenEditor();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("unit-no-such-type")) << err;
	EXPECT_NE(std::string::npos, err.find("unit-nowhere")) << err;
	ASSERT_EQ(2u, Editor.PaletteUnitTypes.size());
	// The unknown name leaves no hole: unit-sun-vane moves up from index 2 to 1, so palette
	// indices need not match those of Editor.UnitTypes.
	EXPECT_EQ("unit-sun-vane", Editor.PaletteUnitTypes[1]->Ident);
	EXPECT_EQ(nullptr, Editor.StartUnit);

	// The start-location and patch buttons are not there; the others are.
	for (int k : {2, 3}) {
		PointAtModeButton(k);
		EXPECT_NE(CursorOnButton, CursorOn) << k;
	}
	ChooseMode(1);
	EXPECT_EQ(EditModeUnit, Editor.Mode);
	// Drawing every mode needs no start type.
	for (int mode : {EditModeSelect, EditModeUnit, EditModePatch}) {
		// The mode is set directly because the patch mode has no button to click in this run.
		EditorSetMode(mode);
		EditorUpdateDisplay();
	}
}

TEST_F(EditorMapTest, TheScreenShowsStartLocationsOfPlayingSlotsAndFramesPatchesInThePatchMode)
{
	OpenEditor();
	ChoosePatch("ash-flats");
	PointAt(8, 2);
	Click();
	Players[0].StartX = 2;
	Players[0].StartY = 9;
	// Slot 2 is nobody and slot 8 neutral: never drawn.
	Players[2].StartX = 6;
	Players[2].StartY = 9;
	Players[PlayerNumNeutral].StartX = 10;
	Players[PlayerNumNeutral].StartY = 9;
	// Slot 1 does play, so its marker is put far from the three squares sampled below.
	Players[1].StartX = 20;
	Players[1].StartY = 20;
	const CViewport &vp = *UI.SelectedViewport;
	// Counts the non-black samples in a square of 64 x 64 pixels, taking every second pixel both
	// ways, so at most 32 * 32 = 1024. The zero counts below depend on the screen being cleared
	// first and on no patch lying on those fields.
	auto inkAround = [&](int tx, int ty) {
		int ink = 0;
		for (int y = 0; y < 64; y += 2) {
			for (int x = 0; x < 64; x += 2) {
				ink += Pixel(vp.Map2ViewportX(tx) + x, vp.Map2ViewportY(ty) + y) != 0;
			}
		}
		return ink;
	};
	graphic_test::Clear(0);
	EditorUpdateDisplay();
	EXPECT_GT(inkAround(2, 9), 100);
	EXPECT_EQ(0, inkAround(6, 9));
	EXPECT_EQ(0, inkAround(10, 9));

	// The patch mode frames the patch in black; the select mode shows it unframed.
	const int fx = vp.Map2ViewportX(8) + 40;
	// The sample sits on the patch's top pixel row, 40 pixels in from its left edge, where the
	// frame runs. The mask in the checks compares the colour bits alone.
	const int fy = vp.Map2ViewportY(2);
	ASSERT_EQ(EditModePatch, Editor.Mode);
	EditorUpdateDisplay();
	EXPECT_EQ(0u, Pixel(fx, fy) & 0xFFFFFF);
	EditorSetMode(EditModeSelect);
	// The screen is not cleared in between, so the patch's own picture has to paint over the black
	// frame pixel.
	EditorUpdateDisplay();
	EXPECT_NE(0u, Pixel(fx, fy) & 0xFFFFFF);
}

TEST_F(EditorMapTest, ASavedMapLoadsBackWithItsUnitsPatchesAndPlayers)
{
	// Neither square nor the default size, so swapped or forgotten dimensions would show after
	// loading.
	OpenEditor("", 40, 36);
	// The quotes would end the string early in the saved script if they were written unescaped.
	Map.Info.Description = "Cinder \"Fork\"";
	ChoosePatch("ash-flats");
	// The flats are 4 fields wide, so at 0 and 4 they touch without overlapping; an overlap would
	// take the first one away.
	for (int x : {0, 4}) {
		PointAt(x, 0);
		Click();
	}
	ChoosePatch("lava-field");
	PointAt(6, 6);
	Click();
	ChooseUnit("unit-ashguard");
	ASSERT_NE(nullptr, PlaceAt(1, 1));
	// Choosing a player keeps the unit mode and the chosen type, so the next click places an
	// Ashguard for slot 1.
	PointAtPlayer(1);
	Click();
	ASSERT_NE(nullptr, PlaceAt(12, 2));
	ChooseUnit("unit-magma-vent");
	// Slot 1 is still chosen, yet the vent is expected under the neutral slot 8 in the table
	// below.
	ASSERT_NE(nullptr, PlaceAt(2, 8));
	// The chosen slot carries over from the unit mode, so the click sets the start location of
	// slot 1.
	ChooseMode(3);
	PointAt(11, 12);
	Click();
	Players[1].AiName = "ai-passive";
	// Stored amounts count 30 to one whole unit: 15012 is 500 with 12 left over. The check after
	// loading divides by 30 and compares the whole amount.
	Players[0].StoredResources[EnergyCost] = 30 * 500 + 12;
	const unsigned uid = Map.Info.MapUID;

	EXPECT_EQ(0, EditorSaveMap("cinder-fork.map"));
	ASSERT_TRUE(FileExists(data / "cinder-fork.map/presentation.smp"));
	ASSERT_TRUE(FileExists(data / "cinder-fork.map/setup.sms"));
	// Each save gives the map a new identity.
	EXPECT_EQ(0, EditorSaveMap("cinder-fork.map"));
	EXPECT_NE(std::string::npos,
	          ReadFile(data / "cinder-fork.map/presentation.smp").find(", 40, 36, " + std::to_string(uid + 1) + ")"));
	CloseEditor();

	// The game plays the saved map.
	CreateGame("cinder-fork.map/presentation.smp", &Map);
	EXPECT_EQ("Cinder \"Fork\"", Map.Info.Description);
	EXPECT_EQ(40, Map.Info.MapWidth);
	EXPECT_EQ(36, Map.Info.MapHeight);
	EXPECT_EQ(PlayerPerson, Map.Info.PlayerType[0]);
	EXPECT_EQ(PlayerPerson, Map.Info.PlayerType[1]);
	EXPECT_EQ(PlayerNobody, Map.Info.PlayerType[2]);
	EXPECT_EQ(PlayerNeutral, Map.Info.PlayerType[8]);
	EXPECT_EQ(11, Players[1].StartX);
	EXPECT_EQ(12, Players[1].StartY);
	EXPECT_EQ("ai-passive", Players[1].AiName);
	EXPECT_EQ(500, Players[0].StoredResources[EnergyCost] / 30);
	ASSERT_EQ(3, NumUnits);
	const struct {
		const char *Ident;
		int Owner, X, Y;
	} units[] = {{"unit-ashguard", 0, 1, 1}, {"unit-ashguard", 1, 12, 2}, {"unit-magma-vent", 8, 2, 8}};
	// Units are compared by position, so loading must also keep the order in which they were
	// placed.
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(units[i].Ident, Units[i]->Type->Ident) << i;
		EXPECT_EQ(units[i].Owner, Units[i]->Player->Index) << i;
		EXPECT_EQ(units[i].X, Units[i]->X) << i;
		EXPECT_EQ(units[i].Y, Units[i]->Y) << i;
	}
	std::vector<std::string> patches;
	for (const CPatch *p : Map.PatchManager.getPatches()) {
		patches.push_back(p->getType()->getName() + " " + std::to_string(p->getX()) + "," + std::to_string(p->getY()));
	}
	EXPECT_EQ((std::vector<std::string>{"ash-flats 0,0", "ash-flats 4,0", "lava-field 6,6"}), patches);
	// Flags outside the mask are ignored, so the field may carry others without failing the check.
	EXPECT_EQ(MapFieldLand | MapFieldMud | MapFieldBlock, Map.Field(7, 7)->Flags & 0x01F0);
	// The editor is about to load into the same globals, and CloseEditor does nothing for a game
	// that CreateGame began.
	CleanGame();
	CleanPlayers();

	// And the editor opens it again.
	OpenEditor("cinder-fork.map/presentation.smp");
	EXPECT_EQ(3, NumUnits);
	EXPECT_EQ(3u, Map.PatchManager.getPatches().size());
	// The earlier run ended with slot 1 chosen; opening a map starts again from slot 0.
	EXPECT_EQ(0, Editor.SelectedPlayer);
}

TEST_F(EditorMapTest, SavingRefusesNamesThatLeaveTheDataFolder)
{
	OpenEditor();
	// Besides a leading "..", the names try a climb in the middle of a path, an absolute path, a
	// backslash, an empty name and the bare parent folder.
	for (const char *name : {"../escape.map", "maps/../../escape.map", "/tmp/escape.map", "a\\b.map", "", ".."}) {
		SCOPED_TRACE(name);
		testing::internal::CaptureStderr();
		EXPECT_EQ(-1, EditorSaveMap(name));
		EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Cannot save map\n"));
	}
	EXPECT_FALSE(FileExists(data.path() + "/../escape.map"));
	// A folder that cannot be made: the save fails and the editor goes on.
	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, EditorSaveMap("no-such-folder/x.map"));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Cannot save map\n"));
	EXPECT_EQ(EditorEditing, Editor.Running);
	// The same run can still save. sub.map needs just its own folder made, whereas the name before
	// it lacked a parent folder.
	EXPECT_EQ(0, EditorSaveMap("sub.map"));
}

TEST_F(EditorMapTest, TheDemoMapOpensInTheEditor)
{
	OpenEditor("maps/ember-basin.smp");
	EXPECT_EQ(32, Map.Info.MapWidth);
	EXPECT_EQ(31, NumUnits);
	EXPECT_FALSE(Map.PatchManager.getPatches().empty());
	EXPECT_STREQ("maps/ember-basin.smp", CurrentMapPath);
	// A name leading out of the data folder is not opened.
	CloseEditor();
	testing::internal::CaptureStderr();
	// Called directly, because OpenEditor asserts that the preparation succeeds.
	EXPECT_FALSE(PrepareEditorMap("../ember-basin.smp"));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("invalid map file name"));
}

TEST_F(EditorMapTest, StartEditorRunsFramesUntilAScriptEndsItAndCleansUp)
{
	WithoutStartScript();
	FillPalette({"unit-ashguard"});
	// The frame loop ends once Editor.Running is EditorNotRunning, and this key hook is what sets
	// it.
	Eval("frames = 0 function HandleCommandKey(key) if key == 'q' then Editor.Running = EditorNotRunning end "
	     "return true end");
	SetDefaultTextColors("red", "white");
	EventCallback before;
	SetCallbacks(&before);
	SDL_Event key = {};
	key.type = SDL_KEYDOWN;
	key.key.keysym.sym = SDLK_q;
	key.key.keysym.unicode = 'q';
	// StartEditor does not return until the loop ends, so the key press has to be waiting in the
	// queue beforehand.
	ASSERT_EQ(0, SDL_PushEvent(&key));
	Map.Info.MapWidth = 40;
	Map.Info.MapHeight = 40;
	StartEditor("");
	EXPECT_EQ(EditorNotRunning, Editor.Running);
	// The callbacks and the text colours belong to the caller, so the run has to put back those it
	// found.
	EXPECT_EQ(&before, GetCallbacks());
	EXPECT_TRUE(Editor.PalettePatches.empty());
	EXPECT_EQ(nullptr, Map.Fields);
	EXPECT_EQ(0, NumUnits);
	EXPECT_EQ(nullptr, EditorContainer);
	std::string normal;
	std::string reverse;
	GetDefaultTextColors(normal, reverse);
	EXPECT_EQ("red", normal);
	// before is a local object, so it is unregistered while it still exists.
	SetCallbacks(nullptr);
}

TEST_F(EditorMapTest, ADialogLeftOpenOverTheEditorGoesWithIt)
{
	// Gui is a global that may already be set up by the time this test runs.
	if (!Gui) {
		InitGuichan();
	}
	EventCallback before;
	SetCallbacks(&before);
	OpenEditor();
	ASSERT_EQ(EditorContainer, Gui->getTop());
	// With false, run returns at once and leaves the dialog on the menu stack; the test could not
	// go on otherwise.
	Eval("dialog = MenuScreen() dialog:run(false)");
	ASSERT_EQ(1u, MenuStack.size());
	EXPECT_EQ(&GuichanCallbacks, GetCallbacks());
	// Two sets of callbacks now lie over before, the editor's and the dialog's. Closing has to
	// take off both, not just the top one.
	CloseEditor();
	EXPECT_TRUE(MenuStack.empty());
	EXPECT_EQ(&before, GetCallbacks());
	SetCallbacks(nullptr);
}

} // namespace
