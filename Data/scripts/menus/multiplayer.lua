--  Korrindel: games over the network.
--
--  One player hosts: chooses a map with places for several players and how many of them stay
--  open for others, and waits in the lobby until everyone who joined is ready. The others
--  join by the host's address and wait in the lobby until the host starts the game. While a
--  lobby shows, the engine exchanges the lobby's messages once a frame; the lobbies below
--  only show what the engine knows and pass on what the players choose.
--
--  RunServerLobby and RunClientLobby take an optional function that is called once a frame
--  with the lobby (its start, ready and leave actions, the same the buttons call), so that a
--  script can play a player's part.

-- The number of places for persons on a map: its presentation names them; it is run with
-- the map functions standing in, so that reading it changes nothing.
local function PersonPlaces(file)
	local count = 0
	local define, present, setup = DefinePlayerTypes, PresentMap, DefineMapSetup
	DefinePlayerTypes = function(...)
		for _, kind in ipairs({...}) do
			if kind == "person" then
				count = count + 1
			end
		end
	end
	PresentMap = function() end
	DefineMapSetup = function() end
	Load(file)
	DefinePlayerTypes, PresentMap, DefineMapSetup = define, present, setup
	return count
end

-- The maps with places for two players or more, with their places.
local function NetworkMaps()
	local maps = {}
	for _, name in ipairs(ListFilesInDirectory("maps")) do
		if string.match(name, "%.smp$") then
			local file = "maps/" .. name
			local places = PersonPlaces(file)
			if places >= 2 then
				table.insert(maps, {file = file, places = places})
			end
		end
	end
	table.sort(maps, function(a, b) return a.file < b.file end)
	return maps
end

-- What a client's set-up state means to its player.
local ClientStateTexts = {
	[1] = _("Calling the host..."),
	[2] = _("Joined: receiving the map..."),
	[3] = _("Receiving the game's options..."),
	[4] = _("The host's map is not the one here."),
	[5] = _("In the lobby."),
	[6] = _("In the lobby."),
	[7] = _("In the lobby."),
	[8] = _("Leaving..."),
	[9] = _("Leaving..."),
	[10] = _("The host does not answer."),
	[11] = _("You have left the game."),
	[12] = _("The game is full."),
	[13] = _("The host has closed the game."),
	[14] = _("The game starts..."),
	[15] = _("The game starts..."),
	[16] = _("The host runs another version of the game."),
	[17] = _("The host speaks another version of the network protocol."),
}

-- A network game on the map: played, then its result shown; the network closes after it.
local function PlayNetworkGame(file)
	NetworkGamePrepareGameSettings()
	-- The computer players of a network game play alike on every machine: the host's choice
	-- reaches every client in the server's options (0: none made, the map's default).
	local strategy = ServerSetupState.Difficulty
	GameSettings.Difficulty = strategy > 0 and strategy or -1
	StartMap(file)
	ExitNetwork1()
	local result = GameResult
	if result == GameVictory or result == GameDefeat or result == GameDraw then
		RunResultMenu(result, MapTitle(file))
	end
end

-- The rows of the lobby: one per place of the map, with the player's name and state.
local function AddPlayerRows(menu, places)
	local rows = {}
	for i = 0, places - 1 do
		local y = 110 + 26 * i
		rows[i] = {name = menu:addLabel("", 140, y), state = menu:addLabel("", 340, y)}
	end
	return rows
end

local function SetRow(row, name, state)
	row.name:setCaption(name)
	row.name:adjustSize()
	row.state:setCaption(state)
	row.state:adjustSize()
end

local SlotOptionTexts = {[0] = _("open"), [1] = _("computer"), [2] = _("closed")}

function RunServerLobby(file, openPlaces, automation)
	InitNetwork1()
	if not IsNetworkGame() then
		return _("No network port is free for the game.")
	end
	NetworkMapName = file
	Load(file)
	local places = PersonPlaces(file)
	NetworkInitServerConnect(openPlaces + 1)
	-- The opponents of the game follow the strategy this player last chose for a
	-- single-player game; the clients learn it with the server's options.
	ServerSetupState.Difficulty = AiStrategyNumber and AiStrategyNumber(OpponentStrategy) or 0

	local menu = KorrindelMenu()
	menu:addLabel(string.format(_("Hosting: %s"), MapTitle(file)), 320, 40, Fonts.large, true)
	menu:addLabel(_("The players join at this computer's address."), 320, 76, Fonts.game, true)
	local rows = AddPlayerRows(menu, places)
	local status = menu:addLabel("", 140, 330)
	local lobby = {started = false, over = false}

	-- Everyone who joined has declared themselves ready.
	function lobby.allReady()
		for i = 1, places - 1 do
			if Hosts[i].PlyNr ~= 0 and ServerSetupState.Ready[i] ~= 1 then
				return false
			end
		end
		return true
	end
	function lobby.start()
		if lobby.over or lobby.started then
			return
		end
		if NetworkServerStartGame() then
			lobby.started = true
			menu:stop()
		else
			lobby.over = not IsNetworkGame() or Hosts[0].PlyName == ""
			status:setCaption(lobby.over and _("A player did not answer: the game could not start.")
				or _("The map has no place for every player."))
			status:adjustSize()
		end
	end
	function lobby.leave()
		ExitNetwork1()
		menu:stop()
	end

	local start = menu:addButton(_("~!Start game"), "s", 120, 400, function() lobby.start() end)
	menu:addButton(_("~!Leave"), "l", 340, 400, function() lobby.leave() end)

	menu._logic = LuaActionListener(function()
		for i = 0, places - 1 do
			local host = Hosts[i]
			if i == 0 then
				SetRow(rows[i], host.PlyName, _("hosting"))
			elseif host.PlyNr ~= 0 then
				SetRow(rows[i], host.PlyName, ServerSetupState.Ready[i] == 1 and _("ready") or _("not ready"))
			else
				SetRow(rows[i], "-", SlotOptionTexts[ServerSetupState.CompOpt[i]] or "")
			end
		end
		start:setEnabled(not lobby.over and lobby.allReady())
		if automation then
			automation(lobby)
		end
	end)
	menu:addLogicCallback(menu._logic)
	menu:run()

	if lobby.started then
		PlayNetworkGame(file)
	else
		ExitNetwork1()
	end
end

function RunClientLobby(address, automation)
	InitNetwork1()
	if not IsNetworkGame() then
		return _("No network port is free for the game.")
	end
	-- "host" or "host:port"; the game's port is the default.
	local host, port = string.match(address, "^(.-):(%d+)$")
	local ownPort = NetworkPort
	if port then
		address = host
		NetworkPort = tonumber(port)
	end
	if NetworkSetupServerAddress(address) ~= 0 then
		NetworkPort = ownPort
		ExitNetwork1()
		return string.format(_("No computer is called %s."), address)
	end
	NetworkInitClientConnect()
	NetworkPort = ownPort

	local menu = KorrindelMenu()
	menu:addLabel(string.format(_("Joining %s"), address), 320, 40, Fonts.large, true)
	local mapLabel = menu:addLabel("", 320, 76, Fonts.game, true)
	local rows = AddPlayerRows(menu, 8)
	local status = menu:addLabel("", 140, 330)
	local lobby = {started = false}

	function lobby.state()
		return GetNetworkState()
	end
	function lobby.setReady(ready)
		LocalSetupState.Ready[NetLocalHostsSlot] = ready and 1 or 0
	end
	function lobby.leave()
		if lobby.state() >= 1 and lobby.state() <= 7 then
			NetworkDetachFromServer()
		else
			ExitNetwork1()
			menu:stop()
		end
	end

	local ready = menu:addCheckBox(_("I am ~!ready"), 140, 360, false, function(marked) lobby.setReady(marked) end)
	ready:setHotKey("r")
	menu:addButton(_("~!Leave"), "l", 220, 400, function() lobby.leave() end)

	menu._logic = LuaActionListener(function()
		local state = lobby.state()
		status:setCaption(ClientStateTexts[state] or "")
		status:adjustSize()
		ready:setEnabled(state >= 5 and state <= 7)
		if NetworkMapName ~= "" then
			mapLabel:setCaption(string.format(_("Map: %s"), MapTitle(NetworkMapName)))
			mapLabel:adjustSize()
		end
		for i = 0, 7 do
			local host = Hosts[i]
			if host.PlyName ~= "" and (i == 0 or host.PlyNr ~= 0) then
				local what = i == 0 and _("hosting") or (ServerSetupState.Ready[i] == 1 and _("ready") or _("not ready"))
				SetRow(rows[i], host.PlyName, state >= 5 and what or "")
			else
				SetRow(rows[i], "", "")
			end
		end
		if state == 15 then
			lobby.started = true
			menu:stop()
		elseif state == 11 then
			-- left as asked
			ExitNetwork1()
			menu:stop()
		end
		if automation then
			automation(lobby)
		end
	end)
	menu:addLogicCallback(menu._logic)
	menu:run()

	if lobby.started then
		PlayNetworkGame(NetworkMapName)
	end
end

function RunMultiPlayerMenu()
	local menu = KorrindelMenu()
	menu:addLabel(_("Multiplayer game"), 320, 30, Fonts.large, true)

	menu:addLabel(_("Your name:"), 100, 80)
	local name = menu:addTextField(GetLocalPlayerName(), 260, 78, 200)
	local function TakeName()
		local text = name:getText()
		if text ~= "" then
			SetLocalPlayerName(text)
			preferences.PlayerName = text
		end
	end
	local status = menu:addLabel("", 100, 370)
	local function Tell(text)
		status:setCaption(text or "")
		status:adjustSize()
	end

	-- Hosting: the map, and how many of its places stay open for others.
	local maps = NetworkMaps()
	local titles = {}
	for i, map in ipairs(maps) do
		titles[i] = string.format(_("%s (%d players)"), MapTitle(map.file), map.places)
	end
	local chosen = maps[1]
	local open = chosen and chosen.places - 1 or 0
	menu:addLabel(_("Host a game on:"), 100, 116)
	local placeNames = {}
	local places
	local function ListPlaces()
		placeNames = {}
		for i = 1, chosen and chosen.places - 1 or 0 do
			placeNames[i] = tostring(i)
		end
		places:setList(placeNames)
		open = #placeNames
		places:setSelected(open - 1)
	end
	local mapList = menu:addListBox(titles, 260, 116, 260, 72, function(row)
		chosen = maps[row + 1]
		ListPlaces()
	end)
	menu:addLabel(_("Places for others:"), 100, 200)
	places = menu:addDropDown(placeNames, 260, 198, 60, function(row) open = row + 1 end)
	if chosen then
		mapList:setSelected(0)
		ListPlaces()
	end
	local host = menu:addButton(_("~!Host game"), "h", 260, 230, function()
		TakeName()
		Tell(RunServerLobby(chosen.file, open))
	end)
	host:setEnabled(chosen ~= nil)

	-- Joining: the host's address, "host" or "host:port".
	menu:addLabel(_("Join the game at:"), 100, 290)
	local address = menu:addTextField(preferences.ServerAddress or "127.0.0.1", 260, 288, 200)
	menu:addButton(_("~!Join game"), "j", 260, 320, function()
		TakeName()
		preferences.ServerAddress = address:getText()
		Tell(RunClientLobby(address:getText()))
	end)

	menu:addButton(_("~!Back"), "b", 220, 420, function() menu:stop() end)
	menu:run()
end
