-- Core, game, preferences, pathfinder and trigger items.
return {
	-- Core
	{ "Translate", "function", "the translation of a text, or the text itself",
		check = function(a)
			AddTranslation("Smithy", "Forge")
			a.eq("Forge", Translate("Smithy"))
			a.eq("Quarry", Translate("Quarry"))
		end },
	{ "_", "function", "the same as Translate",
		check = function(a)
			AddTranslation("Smithy", "Forge")
			a.eq("Forge", _("Smithy"))
			a.eq("Quarry", _("Quarry"))
		end },
	{ "AddTranslation", "function", "adds or replaces one translation",
		check = function(a)
			AddTranslation("Gate", "Door")
			AddTranslation("Gate", "Portal")
			a.eq("Portal", _("Gate"))
		end },
	{ "LoadPO", "function", "reads a PO file into the translation table",
		check = function(a)
			a.write("po/game.po", 'msgid "Ember"\nmsgstr "Glut"\n')
			LoadPO("po/game.po")
			a.eq("Glut", _("Ember"))
		end },
	{ "SetTranslationsFiles", "function", "loads both PO files and records their names",
		check = function(a)
			a.write("po/engine.po", 'msgid "Save"\nmsgstr "Sichern"\n')
			a.write("po/game.po", 'msgid "Ember"\nmsgstr "Glut"\n')
			SetTranslationsFiles("po/engine.po", "po/game.po")
			a.eq("Sichern", _("Save"))
			a.eq("Glut", _("Ember"))
			a.eq("po/engine.po", TarvenothTranslation)
			a.eq("po/game.po", GameTranslation)
		end },
	{ "SaveGame", "function", "writes the running game under the user folder's save/",
		check = function(a)
			-- Without a game there is nothing to save, and a name with a path is refused.
			a.contains("no game to save", a.stderr(SaveGame, "first.sav"))
			a.contains("not allowed", a.stderr(SaveGame, "../first.sav"))
		end },
	{ "SyncRand", "function", "the synchronised generator: 0 to 65535, or 0 to max - 1 with one number",
		check = function(a)
			for _ = 1, 20 do
				local n = SyncRand()
				a.ok(n >= 0 and n <= 65535 and n == math.floor(n), "SyncRand() in range")
				local m = SyncRand(10)
				a.ok(m >= 0 and m < 10 and m == math.floor(m), "SyncRand(10) in range")
			end
		end },
	{ "Exit", "function", "shuts the engine down and ends the process with a status" },
	{ "ShowHelp", "function", "the application shell shows its help window" },
	{ "TarvenothTranslation", "variable", "file name of the engine's PO file",
		check = function(a)
			TarvenothTranslation = "po/engine.po"
			a.eq("po/engine.po", TarvenothTranslation)
		end },
	{ "GameTranslation", "variable", "file name of the game's PO file",
		check = function(a)
			GameTranslation = "po/game.po"
			a.eq("po/game.po", GameTranslation)
			GameTranslation = nil
			a.eq("", GameTranslation, "a missing text")
		end },
	{ "CliMapName", "variable", "a map name kept for the scripts, initially empty",
		check = function(a)
			CliMapName = "maps/ridge.smp"
			a.eq("maps/ridge.smp", CliMapName)
		end },

	-- Game
	{ "IsReplayGame", "function", "true while a replay is playing",
		check = function(a) a.eq(false, IsReplayGame()) end },
	{ "StartMap", "function", "runs one game on a map file (clean defaults to true)",
		check = function(a)
			a.contains("invalid map file name", a.stderr(StartMap, "../../outside.smp"))
		end },
	{ "StartReplay", "function", "plays a replay log (reveal defaults to false)",
		check = function(a)
			-- A log without its header plays nothing and leaves no replay running.
			a.write("logs/headless.log", "x = 1\n")
			a.contains("no ReplayLog header", a.stderr(StartReplay, "logs/headless.log"))
			a.eq(false, IsReplayGame())
		end },
	{ "StartSavedGame", "function", "loads and runs a save game",
		check = function(a)
			GameRunning = true
			a.contains("a game is running", a.stderr(StartSavedGame, "save/any.sav.gz"))
			GameRunning = false
		end },
	{ "SaveReplay", "function", "copies the current replay log under logs/: 0, or -1 on failure",
		check = function(a)
			local result
			a.contains("not allowed", a.stderr(function() result = SaveReplay("a/b.log") end))
			a.eq(-1, result)
		end },
	{ "StopGame", "function", "ends the running game with a result",
		check = function(a)
			GameRunning = true
			StopGame(GameDraw)
			a.eq(GameDraw, GameResult)
			a.eq(false, GameRunning)
			a.eq(true, GetGamePaused())
		end },
	{ "SetGamePaused", "function", "pauses or resumes the game",
		check = function(a)
			SetGamePaused(true)
			a.eq(true, GamePaused)
			SetGamePaused(false)
			a.eq(false, GamePaused)
		end },
	{ "GetGamePaused", "function", "whether the game is paused",
		check = function(a)
			GamePaused = true
			a.eq(true, GetGamePaused())
		end },
	{ "SetGameSpeed", "function", "game cycles per second, as an integer",
		check = function(a)
			SetGameSpeed(45.7)
			a.eq(45, GetGameSpeed())
		end },
	{ "GetGameSpeed", "function", "game cycles per second",
		check = function(a) a.eq(30, GetGameSpeed(), "the initial speed") end },
	{ "GameResult", "variable", "the result of the last game",
		check = function(a)
			GameResult = GameVictory
			a.eq(1, GameResult)
		end },
	{ "GameRunning", "variable", "a game is running; the game loop ends once it is false",
		check = function(a)
			a.eq(false, GameRunning)
			GameRunning = true
			a.eq(true, GameRunning)
		end },
	{ "GamePaused", "variable", "read through GetGamePaused, written through SetGamePaused",
		check = function(a)
			GamePaused = true
			a.eq(true, GetGamePaused())
			SetGamePaused(false)
			a.eq(false, GamePaused)
		end },
	{ "GameSpeed", "variable", "read through GetGameSpeed, written through SetGameSpeed",
		check = function(a)
			GameSpeed = 45
			a.eq(45, GetGameSpeed())
			a.eq(45, GameSpeed)
			SetGameSpeed(60)
			a.eq(60, GameSpeed)
			a.eq(nil, rawget(_G, "GameSpeed"), "a plain global")
		end },
	{ "GameObserve", "variable", "the local player only watches",
		check = function(a)
			a.eq(false, GameObserve)
			GameObserve = true
			a.eq(true, GameObserve)
			GameObserve = false
		end },
	{ "GameCycle", "variable", "the game cycle counter, unsigned 32-bit",
		check = function(a)
			GameCycle = 1234
			a.eq(1234, GameCycle)
			GameCycle = -1
			a.eq(4294967295, GameCycle, "-1 kept in 32 bits")
			GameCycle = 4294967296 + 7
			a.eq(7, GameCycle, "the low 32 bits")
			GameCycle = 0
		end },
	{ "GameSettings", "variable", "the settings for the next game; assignment copies a whole Settings",
		check = function(a)
			GameSettings.Resources = 3
			a.eq(3, GameSettings.Resources)
			a.ok(rawequal(GameSettings, GameSettings), "the engine's one object")
			a.fails("", function() GameSettings = nil end)
		end },
	{ "AlliedUnitRecyclingEfficiency", "variable", "percent of each resource back from an own or allied unit",
		array = true,
		check = function(a)
			a.eq(0, AlliedUnitRecyclingEfficiency[0])
			a.eq(50, AlliedUnitRecyclingEfficiency[1])
			AlliedUnitRecyclingEfficiency[1] = 75
			a.eq(75, AlliedUnitRecyclingEfficiency[1])
			a.fails("out of range", function() return AlliedUnitRecyclingEfficiency[MaxCosts] end)
			a.fails("out of range", function() AlliedUnitRecyclingEfficiency[-1] = 3 end)
		end },
	{ "EnemyUnitRecyclingEfficiency", "variable", "percent of each resource back from an enemy unit",
		array = true,
		check = function(a)
			a.eq(0, EnemyUnitRecyclingEfficiency[0])
			a.eq(40, EnemyUnitRecyclingEfficiency[1])
			EnemyUnitRecyclingEfficiency[0] = 10
			a.eq(10, EnemyUnitRecyclingEfficiency[0])
			a.fails("out of range", function() return EnemyUnitRecyclingEfficiency[2] end)
		end },
	{ "GameNoResult", "constant", "game result: none", value = 0 },
	{ "GameVictory", "constant", "game result: victory", value = 1 },
	{ "GameDefeat", "constant", "game result: defeat", value = 2 },
	{ "GameDraw", "constant", "game result: draw", value = 3 },
	{ "GameQuitToMenu", "constant", "game result: quit to the menu", value = 4 },
	{ "GameRestart", "constant", "game result: restart", value = 5 },
	{ "SettingsPresetMapDefault", "constant", "a preset left to the map", value = -1 },
	{ "SettingsGameTypeMapDefault", "constant", "game type left to the map", value = -1 },
	{ "SettingsGameTypeMelee", "constant", "game type: melee", value = 0 },
	{ "SettingsGameTypeFreeForAll", "constant", "game type: free for all", value = 1 },
	{ "SettingsGameTypeTopVsBottom", "constant", "game type: top against bottom", value = 2 },
	{ "SettingsGameTypeLeftVsRight", "constant", "game type: left against right", value = 3 },
	{ "SettingsGameTypeManVsMachine", "constant", "game type: people against computers", value = 4 },
	{ "SettingsGameTypeManTeamVsMachine", "constant", "game type: a team of people against computers", value = 5 },

	-- The settings of the next game
	{ "Settings", "class", "the options chosen in the menus for the next game" },
	{ "Settings.NetGameType", "member", "1 single-player, 2 network game",
		check = function(a)
			GameSettings.NetGameType = 2
			a.eq(2, GameSettings.NetGameType)
		end },
	{ "Settings.Presets", "member", "per player slot, 0 to PlayerMax - 1", array = true,
		check = function(a)
			GameSettings.Presets[3].Type = SettingsPresetMapDefault
			a.eq(-1, GameSettings.Presets[3].Type, "read back signed")
			GameSettings.Presets[PlayerMax - 1].Team = 2
			a.eq(2, GameSettings.Presets[PlayerMax - 1].Team)
			-- Assigning an element copies Team and Type of the given preset.
			GameSettings.Presets[0].Team = 4
			GameSettings.Presets[0].Type = PlayerComputer
			GameSettings.Presets[1] = GameSettings.Presets[0]
			a.eq(4, GameSettings.Presets[1].Team)
			a.eq(PlayerComputer, GameSettings.Presets[1].Type)
			GameSettings.Presets[0].Team = 5
			a.eq(4, GameSettings.Presets[1].Team, "a copy")
			a.fails("out of range", function() return GameSettings.Presets[PlayerMax] end)
			a.fails("", function() GameSettings.Presets[2] = nil end)
		end },
	{ "Settings.Resources", "member", "starting resources option, -1 = map default",
		check = function(a) a.eq(-1, GameSettings.Resources) GameSettings.Resources = 2 a.eq(2, GameSettings.Resources) end },
	{ "Settings.NumUnits", "member", "starting units option, -1 = map default",
		check = function(a) a.eq(-1, GameSettings.NumUnits) GameSettings.NumUnits = 1 a.eq(1, GameSettings.NumUnits) end },
	{ "Settings.Opponents", "member", "number of opponents, -1 = map default",
		check = function(a) a.eq(-1, GameSettings.Opponents) GameSettings.Opponents = 3 a.eq(3, GameSettings.Opponents) end },
	{ "Settings.Difficulty", "member", "difficulty, -1 = map default",
		check = function(a) a.eq(-1, GameSettings.Difficulty) GameSettings.Difficulty = 2 a.eq(2, GameSettings.Difficulty) end },
	{ "Settings.GameType", "member", "a game type constant, -1 = map default",
		check = function(a)
			a.eq(SettingsGameTypeMapDefault, GameSettings.GameType)
			GameSettings.GameType = SettingsGameTypeLeftVsRight
			a.eq(3, GameSettings.GameType)
		end },
	{ "Settings.NoFogOfWar", "member", "play without fog of war",
		check = function(a)
			GameSettings.NoFogOfWar = 0
			a.eq(true, GameSettings.NoFogOfWar, "0 is true to Lua")
			GameSettings.NoFogOfWar = false
			a.eq(false, GameSettings.NoFogOfWar)
		end },
	{ "Settings.RevealMap", "member", "reveal-the-map option",
		check = function(a) GameSettings.RevealMap = 1 a.eq(1, GameSettings.RevealMap) GameSettings.RevealMap = 0 end },
	{ "Settings.MapRichness", "member", "resource richness option, -1 = map default",
		check = function(a) a.eq(-1, GameSettings.MapRichness) GameSettings.MapRichness = 4 a.eq(4, GameSettings.MapRichness) end },
	{ "SettingsPresets", "class", "the settings of one player slot" },
	{ "SettingsPresets.Team", "member", "team, -1 = map default",
		check = function(a) GameSettings.Presets[2].Team = -1 a.eq(-1, GameSettings.Presets[2].Team) end },
	{ "SettingsPresets.Type", "member", "a player type constant, -1 = map default",
		check = function(a) GameSettings.Presets[2].Type = PlayerPerson a.eq(5, GameSettings.Presets[2].Type) end },

	-- Preferences
	{ "CPreference", "class", "what the player chose to see on the map" },
	{ "CPreference.ShowSightRange", "member", "draw the sight range of a single selected unit",
		check = function(a)
			a.eq(false, Preference.ShowSightRange)
			Preference.ShowSightRange = true
			a.eq(true, Preference.ShowSightRange)
		end },
	{ "CPreference.ShowReactionRange", "member", "draw its reaction range",
		check = function(a)
			Preference.ShowReactionRange = 1
			a.eq(true, Preference.ShowReactionRange)
		end },
	{ "CPreference.ShowAttackRange", "member", "draw its attack range",
		check = function(a)
			Preference.ShowAttackRange = true
			a.eq(true, Preference.ShowAttackRange)
		end },
	{ "CPreference.ShowOrders", "member", "seconds the orders stay drawn; negative: always",
		check = function(a)
			Preference.ShowOrders = -1
			a.eq(-1, Preference.ShowOrders)
			Preference.ShowOrders = 2.9
			a.eq(2, Preference.ShowOrders)
		end },
	{ "Preference", "variable", "the engine's preferences; assignment copies all four fields",
		check = function(a)
			Preference.ShowOrders = 3
			a.ok(rawequal(Preference, Preference), "the engine's one object")
			Preference = Preference
			a.eq(3, Preference.ShowOrders)
			a.fails("", function() Preference = 5 end)
		end },

	-- Pathfinder
	{ "AStarFixedUnitCrossingCost", "variable", "a stored value; below 4 is refused with a message",
		check = function(a)
			a.eq(0, AStarFixedUnitCrossingCost)
			a.contains("AStarFixedUnitCrossingCost must be greater than 3",
				a.stderr(function() AStarFixedUnitCrossingCost = 3 end))
			a.eq(0, AStarFixedUnitCrossingCost)
			AStarFixedUnitCrossingCost = 6
			a.eq(6, AStarFixedUnitCrossingCost)
		end },
	{ "AStarMovingUnitCrossingCost", "variable", "cost of a step through a moving unit; below 4 refused",
		check = function(a)
			a.eq(5, AStarMovingUnitCrossingCost)
			a.contains("AStarMovingUnitCrossingCost must be greater than 3",
				a.stderr(function() AStarMovingUnitCrossingCost = 2 end))
			a.eq(5, AStarMovingUnitCrossingCost)
			AStarMovingUnitCrossingCost = 8
			a.eq(8, AStarMovingUnitCrossingCost)
			AStarMovingUnitCrossingCost = 5
		end },
	{ "AStarKnowUnseenTerrain", "variable", "plan through unexplored terrain as if known",
		check = function(a)
			a.eq(false, AStarKnowUnseenTerrain)
			AStarKnowUnseenTerrain = true
			a.eq(true, AStarKnowUnseenTerrain)
			AStarKnowUnseenTerrain = false
		end },
	{ "AStarUnknownTerrainCost", "variable", "extra cost of a step into unexplored terrain; negative refused",
		check = function(a)
			a.eq(2, AStarUnknownTerrainCost)
			a.contains("AStarUnknownTerrainCost must be non-negative",
				a.stderr(function() AStarUnknownTerrainCost = -5 end))
			a.eq(2, AStarUnknownTerrainCost)
			AStarUnknownTerrainCost = 0
			a.eq(0, AStarUnknownTerrainCost)
			AStarUnknownTerrainCost = 2
		end },

	-- Triggers
	{ "GetNumOpponents", "function", "players at war with the slot that still have units",
		check = function(a)
			a.eq(0, GetNumOpponents(0), "no units")
			a.eq(0, GetNumOpponents(PlayerMax), "a slot outside")
		end },
	{ "GetTimer", "function", "the game timer's cycles, 0 while it is not set up",
		check = function(a) a.eq(0, GetTimer()) end },
	{ "ActionVictory", "function", "ends the game as a victory",
		check = function(a)
			GameRunning = true
			ActionVictory()
			a.eq(GameVictory, GameResult)
			a.eq(false, GameRunning)
		end },
	{ "ActionDefeat", "function", "ends the game as a defeat",
		check = function(a) GameRunning = true ActionDefeat() a.eq(GameDefeat, GameResult) a.eq(false, GameRunning) end },
	{ "ActionDraw", "function", "ends the game as a draw",
		check = function(a) GameRunning = true ActionDraw() a.eq(GameDraw, GameResult) a.eq(false, GameRunning) end },
	{ "ActionSetTimer", "function", "sets up the game timer (counting down unless increasing)",
		check = function(a)
			ActionSetTimer(300)
			a.eq(300, GetTimer())
			ActionSetTimer(12.8, true)
			a.eq(12, GetTimer())
		end },
	{ "ActionStartTimer", "function", "starts the game timer",
		check = function(a) ActionSetTimer(25) ActionStartTimer() a.eq(25, GetTimer()) end },
	{ "ActionStopTimer", "function", "stops the game timer",
		check = function(a) ActionSetTimer(40) ActionStartTimer() ActionStopTimer() a.eq(40, GetTimer()) end },
	{ "SetTrigger", "function", "the trigger the trigger check tests next" },
}
