--  Korrindel: the single-player game menu, the replays and the credits.

-- The maps of maps/, by file, with their titles.
local function Maps()
	local files = {}
	for _, name in ipairs(ListFilesInDirectory("maps")) do
		if string.match(name, "%.smp$") then
			table.insert(files, "maps/" .. name)
		end
	end
	-- The maps the editor saved: a folder "<name>.map" holding the map's scripts.
	for _, name in ipairs(ListDirsInDirectory("maps")) do
		if string.match(name, "%.map$") then
			table.insert(files, "maps/" .. name .. "/presentation.smp")
		end
	end
	table.sort(files)
	return files
end

-- The strategies a computer opponent may follow: the computer players' scripts list theirs in
-- AiStrategies ({name, title} pairs); until they do, the one the demo map names.
local function Strategies()
	return AiStrategies or {{"ai-passive", _("Passive: keeps to its own ground")}}
end

function RunSinglePlayerMenu()
	local menu = KorrindelMenu()
	menu:addLabel(_("Single player game"), 320, 40, Fonts.large, true)

	local maps = Maps()
	local titles = {}
	for i, file in ipairs(maps) do
		titles[i] = MapTitle(file)
	end
	local chosenMap = maps[1]
	menu:addLabel(_("Map:"), 120, 110)
	local mapList = menu:addListBox(titles, 220, 110, 300, 120, function(row)
		chosenMap = maps[row + 1]
	end)
	mapList:setSelected(0)

	local strategies = Strategies()
	local names = {}
	local current = 1
	for i, strategy in ipairs(strategies) do
		names[i] = strategy[2]
		if strategy[1] == OpponentStrategy then
			current = i
		end
	end
	menu:addLabel(_("Opponent:"), 120, 260)
	local opponent = menu:addDropDown(names, 220, 260, 300, function(row)
		OpponentStrategy = strategies[row + 1][1]
	end)
	opponent:setSelected(current - 1)
	OpponentStrategy = strategies[current][1]

	local start = menu:addButton(_("~!Start game"), "s", 220, 360, function()
		if chosenMap then
			RunMap(chosenMap)
		end
	end)
	start:setEnabled(chosenMap ~= nil)
	menu:addButton(_("~!Back"), "b", 220, 400, function() menu:stop() end)
	menu:run()
end

-- The replays kept from earlier games (a game's own command log is overwritten by the next
-- game, so only the kept copies are offered).
local function Replays()
	local replays = {}
	for _, name in ipairs(ListFilesInDirectory("~logs")) do
		if string.match(name, "%.log$") and not string.match(name, "^log_of_") then
			table.insert(replays, name)
		end
	end
	table.sort(replays)
	return replays
end

function RunReplayMenu()
	local menu = KorrindelMenu()
	menu:addLabel(_("Watch a replay"), 320, 40, Fonts.large, true)
	local replays = Replays()
	local chosen = replays[1]
	if #replays == 0 then
		menu:addText(_("No replays yet: keep one at the end of a game."), 120, 120, 400)
	else
		local list = menu:addListBox(replays, 120, 110, 400, 200, function(row)
			chosen = replays[row + 1]
		end)
		list:setSelected(0)
	end
	local reveal = false
	menu:addCheckBox(_("Show the ~!whole map"), 120, 330, false, function(marked) reveal = marked end):setHotKey("w")
	local watch = menu:addButton(_("~!Watch"), "w", 220, 360, function()
		StartReplay("~logs/" .. chosen, reveal)
	end)
	watch:setEnabled(chosen ~= nil)
	menu:addButton(_("~!Back"), "b", 220, 400, function() menu:stop() end)
	menu:run()
end

function RunCreditsMenu()
	local menu = KorrindelMenu()
	menu:addLabel(_("Credits"), 320, 40, Fonts.large, true)
	local credits = ScrollingWidget(400, 280)
	local text = MultiLineLabel(_("Korrindel\n\nA demo game of the Tarvenoth engine.\n\n" ..
		"The ember wastes, their people and their machines, every picture, every glyph and " ..
		"every line of script were made for this demo.\n\n" ..
		"Engine: simulation, drawing, sound, input, networking, saved games and scripting.\n\n" ..
		"Widgets: guichan.\nScripting: Lua and tolua++.\nScreen and sound: SDL.\nWindow: Qt.\n\n" ..
		"Thank you for playing."))
	text:setFont(Fonts.game)
	text:setLineWidth(400)
	text:setAlignment(MultiLineLabel.CENTER)
	text:adjustSize()
	text:setWidth(400)
	credits:add(text, 0, 280)
	credits:setSpeed(0.5)
	-- Once the text has gone, it starts again from below.
	credits:setActionCallback(function() credits:restart() end)
	menu:add(credits, 120, 90)
	menu:addButton(_("~!Back"), "b", 220, 400, function() menu:stop() end)
	menu:run()
end
