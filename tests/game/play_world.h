#ifndef TESTS_GAME_PLAY_WORLD_H
#define TESTS_GAME_PLAY_WORLD_H

// A small world for the selection, the groups and the play interface: the command world
// (a 32x32 map, the person player 0 and the computer player 1, a command log) with every
// field seen by player 0, a single viewport of 640x480 over the map's top-left corner,
// the selections and groups set up, and unit types for each rule that the selection, the
// button panel and the mouse tell apart. Commands are read back from the command log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/groups.h"
#include "game/replay.h"
#include "game/script_player.h"
#include "game/selection.h"
#include "network/command_world.h"
#include "ui/botpanel.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mainscr.h"
#include "ui/mouse.h"
#include "ui/ui_hooks.h"
#include "video/cursor.h"
#include "video/video.h"

class PlayWorldTest : public CommandWorldTest
{
protected:
	void SetUp() override
	{
		CommandWorldTest::SetUp();
		Define("DefineUnitType('unit-soldier', {Name = 'Soldier', Animations = 'anim-idler', HitPoints = 40,"
		       "  TileSize = {1, 1}, BoxSize = {30, 30}, NumDirections = 8, SelectableByRectangle = true,"
		       "  CanAttack = true, CanTargetLand = true, MaxAttackRange = 1, RightMouseAction = 'attack',"
		       "  Organic = true})"
		       "DefineUnitType('unit-peon', {Animations = 'anim-idler', HitPoints = 30, TileSize = {1, 1},"
		       "  BoxSize = {30, 30}, NumDirections = 8, SelectableByRectangle = true, Harvester = true,"
		       "  RepairRange = 1, RightMouseAction = 'harvest', CanAttack = true, CanTargetLand = true})"
		       "DefineUnitType('unit-flyer', {Animations = 'anim-idler', HitPoints = 20, TileSize = {1, 1},"
		       "  BoxSize = {30, 30}, NumDirections = 8, SelectableByRectangle = true, Type = 'fly',"
		       "  AirUnit = true, RightMouseAction = 'move'})"
		       "DefineUnitType('unit-hall', {HitPoints = 300, TileSize = {2, 2}, BoxSize = {62, 62},"
		       "  Building = true, RepairHp = 4})"
		       "DefineUnitType('unit-vent', {HitPoints = 100, TileSize = {2, 2}, BoxSize = {62, 62},"
		       "  Building = true, CanHarvestFrom = true, VisibleUnderFog = true})"
		       "DefineUnitType('unit-statue', {HitPoints = 10, TileSize = {1, 1}, BoxSize = {30, 30},"
		       "  IsNotSelectable = true})"
		       "DefineUnitType('unit-ferry', {Animations = 'anim-idler', HitPoints = 50, TileSize = {1, 1},"
		       "  BoxSize = {30, 30}, NumDirections = 8, SelectableByRectangle = true, CanTransport = true,"
		       "  MaxOnBoard = 4, RightMouseAction = 'move'})");
		// Player 0 sees every field (units placed later count as seen).
		for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
			Map.Fields[i].Visible[0] = 10;
		}
		Players[PlayerNumNeutral].Type = PlayerNeutral;
		Players[0].Enemy = 1u << 1;
		Players[1].Enemy = 1u << 0;
		Players[0].Team = 1;
		Players[1].Team = 2;
		Players[PlayerNumNeutral].Team = 9;

		savedMaxSelectable = MaxSelectable;
		MaxSelectable = 9;
		InitSelections();
		InitGroups();

		Video.Width = 640;
		Video.Height = 480;
		UI = CUserInterface();
		UI.MapArea = CMapArea();
		UI.MapArea.EndX = 639;
		UI.MapArea.EndY = 479;
		UI.NumViewports = 0;
		UI.SelectedViewport = &UI.Viewports[0];
		SetViewportMode(0);
		UI.MouseViewport = &UI.Viewports[0];
		UI.Minimap.X = UI.Minimap.Y = UI.Minimap.W = UI.Minimap.H = 0;
		UI.MenuButton.X = -1;
		UI.ButtonPanel.Buttons.clear();
		ResetPointer();
	}

	void TearDown() override
	{
		ResetPointer();
		UI.ButtonPanel.Buttons.clear();
		UI.SelectedButtons.clear();
		UI.TrainingButtons.clear();
		UI.TransportingButtons.clear();
		UI.NumViewports = 0;
		UI.SelectedViewport = nullptr;
		UI.MouseViewport = nullptr;
		UI = CUserInterface();
		CleanButtons();
		CleanGroups();
		CleanSelections();
		MaxSelectable = savedMaxSelectable;
		GameRunning = false;
		GamePaused = false;
		GameObserve = false;
		RightClickAttacks = false;
		Video.Width = Video.Height = 0;
		CommandWorldTest::TearDown();
	}

	static void ResetPointer()
	{
		CursorState = CursorStatePoint;
		CursorBuilding = nullptr;
		CursorOn = CursorOnUnknown;
		CursorX = CursorY = CursorStartX = CursorStartY = 0;
		MouseButtons = 0;
		ClickButton = 0;
		ClickPhase = 0;
		LastMotionX = LastMotionY = -1;
		KeyModifiers = 0;
		KeyState = KeyStateCommand;
		MouseDragScrolling = false;
		UnitUnderCursor = nullptr;
		CurrentButtonLevel = 0;
		CurrentButtons.clear();
		ButtonAreaUnderCursor = -1;
		ButtonUnderCursor = -1;
		GameMenuButtonClicked = false;
		GameDiplomacyButtonClicked = false;
		UI.StatusLine.StatusText.clear();
	}

	// The selection, in order.
	static std::vector<CUnit *> Selection()
	{
		return std::vector<CUnit *>(Selected, Selected + NumSelected);
	}

	// The commands logged so far as "action unit flush x,y dest [value]" with slot numbers; the
	// log is emptied, so that each step of a test reads only its own commands.
	std::vector<std::string> TakeCommands()
	{
		std::vector<std::string> out;
		if (!ActiveReplay) {
			return out;
		}
		for (const ReplayLogEntry *e = ActiveReplay->Commands; e; e = e->Next) {
			out.push_back(e->Action + " " + std::to_string(e->UnitNumber) + " " + std::to_string(e->Flush) +
			              " " + std::to_string(e->PosX) + "," + std::to_string(e->PosY) + " " +
			              std::to_string(e->DestUnitNumber) + (e->Value.empty() ? "" : " " + e->Value));
		}
		EndReplayLog();
		CleanReplayLog();
		return out;
	}

	// One command line as TakeCommands writes it.
	static std::string Cmd(const char *action, const CUnit &unit, int flush, int x, int y,
	                       const CUnit *dest = nullptr, const std::string &value = "")
	{
		return std::string(action) + " " + std::to_string(unit.Slot) + " " + std::to_string(flush) + " " +
		       std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(dest ? dest->Slot : -1) +
		       (value.empty() ? "" : " " + value);
	}

	// The screen point over the middle of a map field in the viewport.
	static void PointAtField(int x, int y)
	{
		const CViewport &vp = UI.Viewports[0];
		CursorX = vp.X + x * 32 + 16 - vp.OffsetX - vp.MapX * 32;
		CursorY = vp.Y + y * 32 + 16 - vp.OffsetY - vp.MapY * 32;
	}

	int savedMaxSelectable = 0;
};

#endif
