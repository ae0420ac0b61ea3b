#ifndef TESTS_EDITOR_EDITOR_FIXTURE_H
#define TESTS_EDITOR_EDITOR_FIXTURE_H

// The map editor on the demo's own definitions: a software screen of 640 x 480, the demo's
// unit types, icons, patch types, fonts and layout, and its editor start script. The data
// folder is one of the test's own whose folders link to the demo's, so that saved maps land
// in the test's folder. OpenEditor runs a new map or a map file up to the editor's frame
// loop; the handlers are then called as the frame wait would.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "editor/editor.h"
#include "editor/editor_input.h"
#include "editor/editor_undo.h"
#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "map/map.h"
#include "map/patch.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mainscr.h"
#include "ui/mouse.h"
#include "ui/ui_hooks.h"
#include "unit/cache_world_fixture.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic_test_screen.h"

class EditorTest : public CacheWorldTest
{
protected:
	void SetUp() override
	{
		CacheWorldTest::SetUp();
		ASSERT_NE(nullptr, graphic_test::OpenScreen(640, 480, 32, false));
		const std::string demo = std::string(TARVENOTH_SOURCE_DIR) + "/Data/";
		for (const char *folder : {"scripts", "graphics", "fonts", "maps"}) {
			ASSERT_EQ(0, symlink((demo + folder).c_str(), (data / folder).c_str())) << folder;
		}
		EditorStartFile = "scripts/editor.lua";
		Eval("DefineDefaultResourceNames('energy', 'magma')");
		for (const char *script : {"variables", "animations", "constructions", "units", "icons",
		                           "patches", "fonts", "ui"}) {
			ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
		}
		LoadFonts();
		CleanUnits();
		InitUnits();
		Map.Clean();
		CleanPlayers();
		InitSettings();
		Editor = CEditor();
		ResetPointer();
	}

	void TearDown() override
	{
		CloseEditor();
		Editor = CEditor();
		ResetPointer();
		CleanIcons();
		CleanCursors();
		CleanUserInterface();
		UI = CUserInterface();
		CleanFonts();
		CacheWorldTest::TearDown();
	}

	static void ResetPointer()
	{
		CursorBuilding = nullptr;
		CursorOn = CursorOnUnknown;
		CursorX = CursorY = CursorStartX = CursorStartY = 0;
		MouseButtons = 0;
		KeyModifiers = 0;
		KeyScrollBits = MouseScrollBits = 0;
		UnitUnderCursor = nullptr;
		ButtonAreaUnderCursor = -1;
		ButtonUnderCursor = -1;
		GameMenuButtonClicked = false;
	}

	// Runs the editor up to its frame loop: on a new map of the size (file empty) or on a map.
	void OpenEditor(const std::string &file = "", int width = 32, int height = 32)
	{
		Map.Info.MapWidth = width;
		Map.Info.MapHeight = height;
		ASSERT_TRUE(PrepareEditorMap(file));
		EnterEditor();
		open = true;
		UI.StatusLine.Clear();
	}

	void CloseEditor()
	{
		if (!open) {
			return;
		}
		open = false;
		Editor.Running = EditorNotRunning;
		LeaveEditor();
		EndEditorRun();
		Eval("if LeaveEditorLayout then LeaveEditorLayout() end");
	}

	// The screen point over the middle of a map field in the selected viewport.
	static void PointAt(int x, int y, int *sx = nullptr, int *sy = nullptr)
	{
		const CViewport &vp = *UI.SelectedViewport;
		const int px = vp.Map2ViewportX(x) + 16;
		const int py = vp.Map2ViewportY(y) + 16;
		if (sx) {
			*sx = px;
			*sy = py;
		}
		EditorOnMouseMove(px, py);
	}

	// A left press and release where the cursor is.
	static void Click()
	{
		Press();
		Release();
	}

	static void Press(int bit = LeftButton)
	{
		MouseButtons |= bit;
		EditorOnButtonDown(bit == LeftButton ? 1 : bit == MiddleButton ? 2 : 3);
	}

	static void Release(int bit = LeftButton)
	{
		MouseButtons &= ~bit;
		EditorOnButtonUp(bit == LeftButton ? 1 : bit == MiddleButton ? 2 : 3);
	}

	// The middle of mode button k, of palette cell n and of the player selector's slot.
	static void PointAtModeButton(int k)
	{
		EditorOnMouseMove(UI.InfoPanel.X + 4 + k * (PaletteCellWidth + 2) + 20, UI.InfoPanel.Y + 20);
	}

	static void PointAtPaletteCell(int n)
	{
		int cx = 0;
		int cy = 0;
		ASSERT_TRUE(PaletteCell(n, cx, cy));
		EditorOnMouseMove(cx + PaletteCellWidth / 2, cy + PaletteCellHeight / 2);
	}

	static void PointAtPlayer(int slot)
	{
		EditorOnMouseMove(UI.InfoPanel.X + 8 + 20 * slot + 10, UI.InfoPanel.Y + PaletteCellHeight + 14 + 10);
	}

	// Chooses a mode by its button (0 select, 1 unit, 2 patch, 3 start location).
	static void ChooseMode(int k)
	{
		PointAtModeButton(k);
		Click();
	}

	static int PaletteIndexOf(const std::string &ident)
	{
		for (size_t i = 0; i < Editor.PaletteUnitTypes.size(); ++i) {
			if (Editor.PaletteUnitTypes[i]->Ident == ident) {
				return static_cast<int>(i);
			}
		}
		return -1;
	}

	static int PatchIndexOf(const std::string &name)
	{
		for (size_t i = 0; i < Editor.PalettePatches.size(); ++i) {
			if (Editor.PalettePatches[i].Type->getName() == name) {
				return static_cast<int>(i);
			}
		}
		return -1;
	}

	// The unit mode with the palette entry of the type chosen.
	void ChooseUnit(const std::string &ident)
	{
		ChooseMode(1);
		const int i = PaletteIndexOf(ident);
		ASSERT_NE(-1, i) << ident;
		Editor.UnitPaletteTop = i - i % PaletteCellsPerPage;
		PointAtPaletteCell(i - Editor.UnitPaletteTop);
		Click();
		ASSERT_EQ(i, Editor.SelectedUnitIndex);
	}

	void ChoosePatch(const std::string &name)
	{
		ChooseMode(2);
		const int i = PatchIndexOf(name);
		ASSERT_NE(-1, i) << name;
		Editor.PatchPaletteTop = i - i % PaletteCellsPerPage;
		PointAtPaletteCell(i - Editor.PatchPaletteTop);
		Click();
		ASSERT_EQ(i, Editor.SelectedPatchIndex);
	}

	static void Key(unsigned key, int modifiers = 0)
	{
		KeyModifiers = modifiers;
		EditorOnKeyDown(key, key < 128 ? key : 0);
		EditorOnKeyUp(key, key < 128 ? key : 0);
		KeyModifiers = 0;
	}

	// Places a unit of the chosen type by a click on the field; the unit placed, or null.
	static CUnit *PlaceAt(int x, int y)
	{
		const size_t before = EditorUndoStack.size();
		PointAt(x, y);
		Click();
		if (EditorUndoStack.size() == before) {
			return nullptr;
		}
		for (CUnit *unit : UnitsAt(x, y)) {
			if (unit->Type == CursorBuilding) {
				return unit;
			}
		}
		return nullptr;
	}

	// The live units standing with their top-left corner on the field.
	static std::vector<CUnit *> UnitsAt(int x, int y)
	{
		std::vector<CUnit *> found;
		for (int i = 0; i < NumUnits; ++i) {
			if (Units[i]->X == x && Units[i]->Y == y) {
				found.push_back(Units[i]);
			}
		}
		return found;
	}

	bool open = false;
};

#endif
