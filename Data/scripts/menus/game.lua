--  Korrindel: a game from the menus, the game menu over it, and the screens that end it.
--
--  RunMap plays a map until it ends, shows the victory or defeat screen, and plays it again
--  when the player restarted it. During the game the menu button and F10 open the game
--  menu, a dialog that floats over the game and pauses it.

-- "ember-basin.smp" as a title: "Ember Basin"; a map the editor saved is named by its folder
-- ("cinder-fork.map/presentation.smp": "Cinder Fork").
function MapTitle(file)
	local name = string.match(file, "([^/]+)%.map/presentation%.smp$") or string.match(file, "([^/]+)%.smp$") or file
	return (string.gsub(string.gsub(name, "-", " "), "(%a)(%w*)", function(first, rest)
		return string.upper(first) .. rest
	end))
end

-- The line that tells how a game on the map ended.
function GameResultText(result, title)
	if result == GameVictory then
		return string.format(_("Victory in the %s."), title)
	elseif result == GameDefeat then
		return string.format(_("Defeat in the %s."), title)
	elseif result == GameDraw then
		return _("The embers cool: a draw.")
	end
	return _("The game has ended.")
end

-- The strategy of the computer opponents of the next game, as the single-player menu chose
-- it. The game settings carry it (as the Difficulty) to the maps' "ai-opponent" computer
-- players, and the replay of the game keeps it.
OpponentStrategy = OpponentStrategy or "ai-passive"

function RunMap(file)
	repeat
		GameSettings.Difficulty = AiStrategyNumber and AiStrategyNumber(OpponentStrategy) or -1
		StartMap(file)
		-- The game menu loaded a saved game in this one's place.
		if SavedGameToLoad then
			RunSavedGame(SavedGameToLoad)
			return
		end
		local result = GameResult
		if result == GameVictory or result == GameDefeat or result == GameDraw then
			RunResultMenu(result, MapTitle(file))
		end
	until GameResult ~= GameRestart
end

-- --- the screens at the end of a game ---

local replayNumber = 0

function RunResultMenu(result, title)
	local text = GameResultText(result, title)
	print(text)
	local menu = KorrindelMenu()
	local heading = {
		[GameVictory] = _("Victory"),
		[GameDefeat] = _("Defeat"),
		[GameDraw] = _("Draw"),
	}
	menu:addLabel(heading[result], 320, 60, Fonts.large, true)
	menu:addLabel(text, 320, 100, Fonts.game, true)

	-- The game's command log can be kept as a replay under a name of the player's choice.
	replayNumber = replayNumber + 1
	menu:addLabel(_("Keep the replay as:"), 150, 300)
	local name = menu:addTextField(string.gsub(string.lower(title), " ", "-") .. "-" .. replayNumber,
		150, 320, 200)
	local status = menu:addLabel("", 150, 344)
	menu:addButton(_("~!Save replay"), "s", 370, 316, function(button)
		local file = name:getText()
		if SaveReplay(file .. ".log") == 0 then
			status:setCaption(_("Replay saved."))
			button:setEnabled(false)
		else
			status:setCaption(_("The replay could not be saved."))
		end
		status:adjustSize()
	end, "button-small")

	menu:addButton(_("~!Continue"), "c", 220, 400, function() menu:stop() end)
	menu:run()
end

-- --- the game menu ---

local function IsLocalGame()
	return not IsNetworkGame()
end

function RunGameMenu()
	if IsLocalGame() then
		SetGamePaused(true)
	end
	local menu = KorrindelDialog(_("Game menu"))
	local x = menu.x + (DialogWidth - 200) / 2
	local y = menu.y + 60
	local function row(caption, key, action, enabled)
		local button = menu:addButton(caption, key, x, y, action)
		button:setEnabled(enabled ~= false)
		y = y + 36
		return button
	end
	row(_("~!Return to game"), "r", function() menu:stop() end)
	row(_("~!Options"), "o", function() RunOptionsMenu(true) end)
	-- Saving and loading: scripts/menus/savegame.lua.
	row(_("~!Save game"), "s", function() RunSaveGameMenu() end, RunSaveGameMenu ~= nil)
	row(_("~!Load game"), "l", function() RunLoadGameMenu() end, RunLoadGameMenu ~= nil)
	row(_("~!End game"), "e", function() RunEndGameMenu() end)
	menu:run(false)
end

function RunEndGameMenu()
	local menu = KorrindelDialog(_("End the game"))
	local x = menu.x + (DialogWidth - 200) / 2
	local y = menu.y + 60
	local function row(caption, key, action)
		menu:addButton(caption, key, x, y, action)
		y = y + 36
	end
	row(_("~!Quit to the menu"), "q", function()
		RunConfirmMenu(_("Leave this game for the main menu?"), function() StopGame(GameQuitToMenu) end)
	end)
	row(_("Re~!start the map"), "s", function()
		RunConfirmMenu(_("Play this map again from its start?"), function() StopGame(GameRestart) end)
	end)
	row(_("E~!xit Korrindel"), "x", function()
		RunConfirmMenu(_("Leave Korrindel altogether?"), function() Exit(0) end)
	end)
	row(_("~!Back"), "b", function() menu:stop() end)
	menu:run(false)
end

-- The interface's menu button (scripts/ui.lua) and F10 open the game menu.
function HandleCommandKey(key, ctrl, alt, shift)
	if key == "f10" then
		RunGameMenu()
		return true
	end
	return false
end

-- Closing the window during a game asks first.
function RunExitConfirmMenu()
	RunConfirmMenu(_("Leave Korrindel altogether?"), function() Exit(0) end)
end
