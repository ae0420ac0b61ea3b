--  Korrindel: saving a game and loading one.
--
--  The game menu saves the running game under a name and loads a saved game in its place;
--  the main menu loads one. A game loaded from the game menu replaces the running one: that
--  game ends first, and the saved game starts once it has been cleaned up (RunMap and
--  RunSavedGame look for it when their game is over). The lists show what the header of
--  each saved game tells: its name, its map and when it was saved.

-- The saved game that the game menu chose to load once the running game has ended.
SavedGameToLoad = nil

local function SavedGames()
	local games = ListSavedGames()
	local rows = {}
	for i, game in ipairs(games) do
		rows[i] = game.Name .. "  -  " .. game.Map .. ", " .. string.sub(game.Date, 5, 16)
	end
	return games, rows
end

-- A short message with a button that closes it; over a game it floats above the game.
local function RunMessage(title, text)
	local menu = KorrindelDialog(title)
	menu:addText(text, menu.x + 40, menu.y + 80, DialogWidth - 80)
	menu:addButton(_("~!OK"), "o", menu.x + (DialogWidth - 120) / 2, menu.y + 200, function()
		menu:stop()
	end, "button-small")
	menu:run(not GameRunning)
end

-- Plays the saved game, and the games the game menu loads from it, until the player is
-- back in the menus; a game restarted from the game menu plays its map from the start.
function RunSavedGame(name)
	while name do
		SavedGameToLoad = nil
		local map
		for _, game in ipairs(ListSavedGames()) do
			if game.Name == name then
				map = game.MapFile
			end
		end
		if StartSavedGame("~save/" .. name) ~= 0 then
			RunMessage(_("Load game"), string.format(_("The saved game %s could not be loaded."), name))
			return
		end
		name = SavedGameToLoad
		if not name then
			local result = GameResult
			if map and (result == GameVictory or result == GameDefeat or result == GameDraw) then
				RunResultMenu(result, MapTitle(map))
			end
			if map and result == GameRestart then
				RunMap(map)
			end
		end
	end
end

local function Overwrite(name, save)
	for _, game in ipairs(ListSavedGames()) do
		if game.Name == name then
			RunConfirmMenu(string.format(_("Replace the saved game %s?"), name), save)
			return
		end
	end
	save()
end

-- The game menu's save: a name (a new one, or one of the list to replace it).
function RunSaveGameMenu()
	if IsNetworkGame() then
		RunMessage(_("Save game"), _("A network game cannot be saved."))
		return
	end
	local menu = KorrindelDialog(_("Save game"))
	local games, rows = SavedGames()
	local name = menu:addTextField(string.format("%s %d", Map.Info.Description, #games + 1),
		menu.x + 30, menu.y + 186, DialogWidth - 60)
	local list = menu:addListBox(rows, menu.x + 30, menu.y + 60, DialogWidth - 60, 110, function(row)
		if games[row + 1] then
			name:setText(games[row + 1].Name)
		end
	end)
	local status = menu:addLabel("", menu.x + 30, menu.y + 210)
	menu:addButton(_("~!Save"), "s", menu.x + 40, menu.y + 236, function()
		local chosen = name:getText()
		Overwrite(chosen, function()
			if SaveGame(chosen) == 0 then
				menu:stop()
			else
				status:setCaption(_("The game could not be saved under that name."))
				status:adjustSize()
			end
		end)
	end, "button-small")
	menu:addButton(_("~!Cancel"), "c", menu.x + DialogWidth - 160, menu.y + 236, function()
		menu:stop()
	end, "button-small")
	menu:run(false)
end

-- The saved games to choose from: over a running game a dialog, in the main menu a screen.
function RunLoadGameMenu()
	local overGame = GameRunning
	if overGame and IsNetworkGame() then
		RunMessage(_("Load game"), _("A network game cannot be left for a saved one."))
		return
	end
	local games, rows = SavedGames()
	local menu
	local x, y, width, height
	if overGame then
		menu = KorrindelDialog(_("Load game"))
		x, y, width, height = menu.x + 30, menu.y + 60, DialogWidth - 60, 150
	else
		menu = KorrindelMenu()
		menu:addLabel(_("Load game"), 320, 40, Fonts.large, true)
		x, y, width, height = 70, 110, 500, 200
	end
	local chosen = games[1] and games[1].Name
	if #games == 0 then
		menu:addText(_("No saved games yet: save one from the game menu."), x, y + 10, width)
	else
		local list = menu:addListBox(rows, x, y, width, height, function(row)
			chosen = games[row + 1] and games[row + 1].Name
		end)
		list:setSelected(0)
	end
	local function load()
		if overGame then
			RunConfirmMenu(_("Leave this game for the saved one?"), function()
				SavedGameToLoad = chosen
				StopGame(GameQuitToMenu)
			end)
		else
			RunSavedGame(chosen)
		end
	end
	local buttonY = overGame and menu.y + 236 or 360
	local loadButton = menu:addButton(_("~!Load"), "l", overGame and menu.x + 40 or 220, buttonY, load,
		overGame and "button-small" or nil)
	loadButton:setEnabled(chosen ~= nil)
	menu:addButton(_("~!Back"), "b", overGame and menu.x + DialogWidth - 160 or 220, overGame and buttonY or 400,
		function() menu:stop() end, overGame and "button-small" or nil)
	menu:run(not overGame)
end
