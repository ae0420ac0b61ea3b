#include "game/game.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "ai/ai.h"
#include "game/construct.h"
#include "game/groups.h"
#include "game/missile.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/savegame.h"
#include "game/selection.h"
#include "game/spells.h"
#include "game/trigger.h"
#include "map/fog.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/minimap.h"
#include "map/viewport.h"
#include "network/network.h"
#include "orders/actions.h"
#include "orders/commands.h"
#include "particles/particles.h"
#include "pathfinder/pathfinder.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "sound/sound_server.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/util.h"
#include "ui/button_action.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/mainscr.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/piemenu.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"
#include "unit/unit.h"
#include "unit/unit_damage.h"
#include "unit/unit_draw.h"
#include "unit/unittype.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/video.h"

char CurrentMapPath[1024];
int SyncHash = 0;
bool GameRunning = false;
bool GamePaused = false;
uint32_t GameCycle = 0;
uint32_t FastForwardCycle = 0;
bool SaveGameLoading = false;
Settings GameSettings;
void (*GameStepObserver)(const char *step) = nullptr;

// Tells the observer (tests) which step runs next.
static void Step(const char *name)
{
	if (GameStepObserver) {
		GameStepObserver(name);
	}
}

void InitSettings()
{
	for (SettingsPresets &preset : GameSettings.Presets) {
		preset.Team = -1;
		preset.Type = -1;
	}
	GameSettings.Resources = -1;
	GameSettings.NumUnits = -1;
	GameSettings.Opponents = -1;
	GameSettings.Difficulty = -1;
	GameSettings.GameType = SettingsGameTypeMapDefault;
	GameSettings.MapRichness = -1;
	GameSettings.NetGameType = 1;
}

// ---------------------------------------------------------------------------------------
// Speed and pause

void SetGamePaused(bool paused)
{
	GamePaused = paused;
}

bool GetGamePaused()
{
	return GamePaused;
}

int GetGameSpeed()
{
	return static_cast<int>(static_cast<long long>(VideoSyncSpeed) * 30 / 100);
}

void SetGameSpeed(int speed)
{
	// While the game runs up to FastForwardCycle the speed belongs to the fast-forward.
	if (GameCycle != 0 && GameCycle <= FastForwardCycle) {
		return;
	}
	// No speed or a negative one would leave the frame timing without a frame and the
	// scrolling dividing by zero: such a speed is refused.
	if (speed < 1) {
		return;
	}
	const long long percent = static_cast<long long>(speed) * 100 / 30;
	VideoSyncSpeed = percent > INT_MAX ? INT_MAX : static_cast<int>(percent);
	SetVideoSync();
}

// ---------------------------------------------------------------------------------------
// Game creation

bool IsRecognizedMapFormat(const std::string &filename)
{
	const size_t dot = filename.rfind('.');
	if (dot == std::string::npos) {
		return false;
	}
	std::string ext = filename.substr(dot);
	if (ext == ".gz") {
		const size_t before = dot == 0 ? std::string::npos : filename.rfind('.', dot - 1);
		if (before == std::string::npos) {
			return false;
		}
		ext = filename.substr(before);
	}
	return ext == ".smp" || ext == ".smp.gz";
}

// Players on the same side are allied and share their vision; the other side are enemies.
static void ApplySides(bool (*side)(const CPlayer &))
{
	for (int i = 0; i < PlayerMax - 1; ++i) {
		for (int j = 0; j < PlayerMax - 1; ++j) {
			if (i == j) {
				continue;
			}
			if (side(Players[i]) == side(Players[j])) {
				CommandDiplomacy(i, DiplomacyAllied, j);
				Players[i].SharedVision |= 1u << j;
			} else {
				CommandDiplomacy(i, DiplomacyEnemy, j);
			}
		}
	}
}

static void ApplyManVsMachine(bool teams)
{
	for (int i = 0; i < PlayerMax - 1; ++i) {
		const int type = Players[i].Type;
		if (type != PlayerComputer && type != PlayerPerson) {
			continue;
		}
		for (int j = 0; j < PlayerMax - 1; ++j) {
			if (i == j) {
				continue;
			}
			if (Players[j].Type == type) {
				CommandDiplomacy(i, DiplomacyAllied, j);
				Players[i].SharedVision |= 1u << j;
			} else {
				CommandDiplomacy(i, DiplomacyEnemy, j);
			}
		}
		if (teams) {
			Players[i].Team = type == PlayerPerson ? 2 : 1;
		}
	}
}

void ApplyGameTypePresets(int gameType)
{
	switch (gameType) {
		case SettingsGameTypeFreeForAll:
			for (int i = 0; i < PlayerMax - 1; ++i) {
				for (int j = 0; j < PlayerMax - 1; ++j) {
					if (i != j) {
						CommandDiplomacy(i, DiplomacyEnemy, j);
					}
				}
			}
			break;
		case SettingsGameTypeTopVsBottom:
			ApplySides([](const CPlayer &p) { return p.StartY <= Map.Info.MapHeight / 2; });
			break;
		case SettingsGameTypeLeftVsRight:
			ApplySides([](const CPlayer &p) { return p.StartX <= Map.Info.MapWidth / 2; });
			break;
		case SettingsGameTypeManVsMachine:
			ApplyManVsMachine(false);
			break;
		case SettingsGameTypeManTeamVsMachine:
			ApplyManVsMachine(true);
			break;
		default: // map default, melee and unknown types keep the map's diplomacy
			break;
	}
}

// Whether the name holds ".smp" in any letter case (the presentation script's test).
static bool ContainsSmpIgnoringCase(const std::string &name)
{
	for (size_t i = 0; i + 4 <= name.size(); ++i) {
		if (strncasecmp(name.c_str() + i, ".smp", 4) == 0) {
			return true;
		}
	}
	return false;
}

void CreateGame(const std::string &filename, CMap *map)
{
	if (SaveGameLoading) {
		// The loaded save game already holds the state; only the command log is opened.
		SaveGameLoading = false;
		Step("LogCommand");
		LogCommand(nullptr, nullptr, 0, -1, -1, nullptr, nullptr, -1);
		return;
	}

	// The units that the map's setup makes take their first heading from the cycle: it must
	// not be the cycle at which the previous game ended (a replay, a peer, a loaded game's
	// history would see other headings).
	GameCycle = 0;
	Step("InitVisionTable");
	InitVisionTable();
	Step("InitPlayers");
	InitPlayers();

	if (map->Info.Filename.empty() && !filename.empty()) {
		char buf[259];
		LibraryFileName(filename.c_str(), buf, sizeof(buf));
		if (ContainsSmpIgnoringCase(filename)) {
			Step("LuaLoadFile");
			LuaLoadFile(buf);
		}
	}

	Step("CreatePlayer");
	for (int i = 0; i < PlayerMax; ++i) {
		const int type = GameSettings.Presets[i].Type;
		CreatePlayer(type != -1 ? type : map->Info.PlayerType[i]);
	}

	if (!filename.empty()) {
		if (filename != CurrentMapPath) {
			strncpy(CurrentMapPath, filename.c_str(), sizeof(CurrentMapPath) - 1);
			CurrentMapPath[sizeof(CurrentMapPath) - 1] = '\0';
		}
		Step("InitUnitTypes");
		InitUnitTypes(1);
		if (!IsRecognizedMapFormat(filename)) {
			fprintf(stderr, "Unrecognized map format\n");
			ExitFatal(-1);
		}
		if (map->Info.Filename.empty()) {
			Step("LoadMapPresentation");
			LoadMapPresentation(filename);
		}
		Step("CMap::Create");
		map->Create();
		Step("LoadTarvenothMap");
		LoadTarvenothMap(filename, map->Info.Filename);
	}

	GameCycle = 0;
	FastForwardCycle = 0;
	SyncHash = 0;
	InitSyncRand();

	if (NetworkSocket == -1) {
		if (ThisPlayer && !LocalPlayerName.empty() && LocalPlayerName != "Anonymous") {
			ThisPlayer->SetName(LocalPlayerName);
		}
	} else {
		Step("InitNetwork2");
		InitNetwork2();
	}
	MusicCallbackEnabled = true;

	if (RevealMapPending) {
		Step("CMap::Reveal");
		map->Reveal();
	}

	Step("ApplyGameTypePresets");
	ApplyGameTypePresets(GameSettings.GameType);

	Step("SetPlayersPalette");
	SetPlayersPalette();
	Step("InitIcons");
	InitIcons();
	Step("LoadIcons");
	LoadIcons();
	Step("LoadCursors");
	LoadCursors();
	UnitUnderCursor = nullptr;
	Step("InitMissileTypes");
	InitMissileTypes();
	Step("LoadMissileSprites");
	LoadMissileSprites();
	Step("InitConstructions");
	InitConstructions();
	Step("LoadConstructions");
	LoadConstructions();
	Step("LoadUnitTypes");
	LoadUnitTypes();
	Step("LoadDecorations");
	LoadDecorations();
	Step("InitSelections");
	InitSelections();
	Step("InitUserInterface");
	InitUserInterface();
	Step("CUserInterface::Load");
	UI.Load();
	Step("CMap::Init");
	map->Init();
	Step("CMinimap::Create");
	UI.Minimap.Create();
	Step("LoadUnitSounds");
	LoadUnitSounds();
	Step("MapUnitSounds");
	MapUnitSounds();
	if (IsSoundInitialized()) {
		Step("InitGameSounds");
		InitGameSounds();
	}
	Step("InitSpells");
	InitSpells();
	Step("InitGroups");
	InitGroups();
	Step("PlayersInitAi");
	PlayersInitAi();
	Step("InitButtons");
	InitButtons();
	Step("InitTriggers");
	InitTriggers();
	Step("SetDefaultTextColors");
	SetDefaultTextColors(UI.NormalFontColor, UI.ReverseFontColor);
	if (UI.SelectedViewport && ThisPlayer) {
		Step("CViewport::Center");
		UI.SelectedViewport->Center(ThisPlayer->StartX, ThisPlayer->StartY, PixelTileSize.x / 2,
		                            PixelTileSize.y / 2);
	}
	Step("InitPathfinder");
	InitPathfinder();

	for (int i = 0; i < NumUnits; ++i) {
		CUnit &unit = *Units[i];
		const CPlayer *owner = unit.RescuedFrom ? unit.RescuedFrom : unit.Player;
		if (owner) {
			unit.Colors = &owner->UnitColors;
		}
	}

	GameResult = GameNoResult;
	Step("LogCommand");
	LogCommand(nullptr, nullptr, 0, -1, -1, nullptr, nullptr, -1);
	Step("ClearScreen");
	Video.ClearScreen();
}

// ---------------------------------------------------------------------------------------
// The main loop

// The once-per-second work of game cycle `cycle`.
static void EachSecond(uint32_t cycle)
{
	const int s = int(cycle % 30);
	if (s == 3) {
		Step("CMinimap::Update");
		UI.Minimap.Update();
	} else if (s == 6) {
		Step("RescueUnits");
		RescueUnits();
	} else if (s >= 7 && s - 7 < NumPlayers) {
		char name[32];
		snprintf(name, sizeof(name), "PlayersEachSecond %d", s - 7);
		Step(name);
		PlayersEachSecond(s - 7);
	}
}

void RunGameCycle()
{
	SinglePlayerReplayEachCycle();
	++GameCycle;
	Step("GameCycle");
	MultiPlayerReplayEachCycle();
	NetworkEachCycle();
	UnitActions();
	MissileActions();
	PlayersEachCycle();
	UpdateGameTimer();
	EachSecond(GameCycle);
	// Triggers run once per advanced cycle, so that a trigger that changes the game fires
	// on the same cycle on every peer and in a replay; and last, so that a game saved by a
	// trigger's action holds a finished cycle.
	Step("TriggersEachCycle");
	TriggersEachCycle();
}

static bool FastForwarding()
{
	return FastForwardCycle > GameCycle;
}

void GameMainLoop()
{
	GameCallbacks.NetworkEvent = ReceiveNetworkPacket;
	EventCallback *previous = GetCallbacks();
	SetCallbacks(&GameCallbacks);

	SetVideoSync();
	GameCursor = UI.PointCursor.Cursor;
	GameRunning = true;
	CParticleManager::init();
	MultiPlayerReplayEachCycle();

	LuaLoadBuffer("GameStarting()", true);

	while (GameRunning) {
		SaveGameLoading = false;

		if (!GamePaused && NetworkInputReady && SkipGameCycle == 0) {
			RunGameCycle();
		}

		UpdateMessages();
		ParticleManager.update();
		CheckMusicFinished(false);
		DoScrollArea(KeyScrollBits | MouseScrollBits, (KeyModifiers & ModifierControl) != 0);

		if (!FastForwarding() || GameCycle <= 10 || GameCycle % 64 == 0) {
			UpdateDisplay();
			PresentFrame();
		}
		if (!FastForwarding() || GameCycle % 64 == 0) {
			WaitForNextFrame();
		}
		if (!NetworkInputReady) {
			NetworkRecover();
		}
	}

	NetworkQuit();
	EndReplayLog();
	CParticleManager::exit();
	RevealMapPending = 0;
	ReplayRevealMap = 0;
	GamePaused = false;
	GodMode = false;
	SetCallbacks(previous);
}

void UpdateDisplay()
{
	Step("UpdateDisplay");
	if (GameRunning) {
		DrawMapArea();
		DrawMessages();
		if (CursorState == CursorStateRectangle) {
			DrawCursor();
		}
		if (!BigMapMode) {
			for (const CFiller &filler : UI.Fillers) {
				if (filler.G) {
					filler.G->DrawClip(filler.X, filler.Y);
				}
			}
			DrawMenuButtonArea();
			UI.Minimap.Draw();
			if (UI.SelectedViewport) {
				UI.Minimap.DrawViewportArea(UI.SelectedViewport->MapX, UI.SelectedViewport->MapY);
			}
			DrawInfoPanel();
			UI.ButtonPanel.Draw();
			DrawResources();
			UI.StatusLine.Draw();
		}
		DrawCosts();
		DrawTimer();
	}
	DrawPieMenu();
	DrawGuichanWidgets();
	if (CursorState != CursorStateRectangle) {
		DrawCursor();
	}
	Invalidate();
}

// ---------------------------------------------------------------------------------------
// Starting and cleaning up

static bool GameInProgress = false;

bool IsGameInProgress()
{
	return GameInProgress;
}

bool CanStartGame(const char *starter)
{
	if (GameInProgress || GameRunning) {
		fprintf(stderr, "%s: a game is running\n", starter);
		return false;
	}
	// A game needs the screen and the clock that InitVideo sets up: without them its frame
	// wait would sleep for ever.
	if (!ScreenSurface) {
		fprintf(stderr, "%s: the video is not set up yet (InitVideo)\n", starter);
		return false;
	}
	return true;
}

void StartMap(const std::string &filename, bool clean)
{
	// A save game's script must not start a game of its own in the middle of the load.
	if (IsSaveGameScriptRunning()) {
		fprintf(stderr, "StartMap: a save game is being loaded\n");
		return;
	}
	// The name comes from a script and its presentation script is run before the map is
	// loaded: a name leading out of the data and user folders is refused.
	if (!filename.empty() && !IsSafeMapPath(filename)) {
		fprintf(stderr, "StartMap: invalid map file name `%s'\n", filename.c_str());
		return;
	}
	if (!CanStartGame("StartMap")) {
		return;
	}
	GameInProgress = true;
	EnterGameContainer();
	NetworkSetupMode = 0;
	InterfaceState = 0; // normal: a game runs
	if (clean) {
		CleanPlayers();
	}
	CreateGame(filename, &Map);

	ShowSystemCursor(0);
	GameMainLoop();
	ShowSystemCursor(1);

	Video.ClearScreen();
	Invalidate();
	CleanGame();
	GameInProgress = false;

	InterfaceState = 1; // back in the menus
	SetDefaultTextColors("yellow", "white");
	LeaveGameContainer();
}

void CleanGame()
{
	Step("CleanGame");
	EndReplayLog();
	CleanMessages();
	// The triggers live in the Lua state; the program may end (Exit) before it exists.
	if (Lua) {
		CleanTriggers();
	}
	CleanUnits();
	FreeAi();
	CleanSelections();
	CleanGroups();
	FreeMissiles();
	Map.Clean();
	CleanReplayLog();
	FreeVisionTable();
	FreePathfinder();
	CursorBuilding = nullptr;
	UnitUnderCursor = nullptr;
}

void LoadModules()
{
	LoadFonts();
	LoadIcons();
	LoadCursors();
	UI.Load();
	LoadMissileSprites();
	LoadConstructions();
	LoadDecorations();
	LoadUnitTypes();
	InitPathfinder();
	LoadUnitSounds();
	MapUnitSounds();
	if (IsSoundInitialized()) {
		InitGameSounds();
	}
	SetPlayersPalette();
	UI.Minimap.Create();
	SetDefaultTextColors(UI.NormalFontColor, UI.ReverseFontColor);
}

void InitModules()
{
	GameCycle = 0;
	FastForwardCycle = 0;
	SyncHash = 0;
	MusicCallbackEnabled = true;
	InitSyncRand();
	InitIcons();
	InitCursors();
	InitUserInterface();
	InitPlayers();
	InitMissileTypes();
	InitMissiles();
	InitConstructions();
	InitUnitTypes(0);
	InitUnits();
	InitSelections();
	InitGroups();
	InitSpells();
	InitButtons();
	InitTriggers();
	InitAiModule();
	Map.Init();
}

void CleanModules()
{
	EndReplayLog();
	CleanMessages();
	CleanIcons();
	CleanCursors();
	CleanUserInterface();
	CleanFonts();
	CleanTriggers();
	CleanAi();
	CleanPlayers();
	CleanConstructions();
	CleanDecorations();
	CleanUnitTypes();
	CleanUnits();
	CleanSelections();
	CleanGroups();
	CleanButtons();
	CleanMissileTypes();
	FreeMissiles();
	Map.Clean();
	CleanFogOfWar();
	CParticleManager::exit();
	CleanReplayLog();
	CleanSpells();
	FreeVisionTable();
	FreePathfinder();
}
