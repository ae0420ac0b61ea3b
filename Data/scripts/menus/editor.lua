--  Korrindel: the map editor and the patch editor from the menus, and the editor's own menu.
--
--  The main menu's "Map editor" opens RunEditorMenu: a new map of a chosen size, one of the
--  maps to edit, or the patch types to paint. In the editor the menu button and F10 open
--  RunEditorGameMenu, a dialog over the editor that saves the map into maps/, opens another
--  map or leaves the editor. The editor's own layout is scripts/editor.lua.

-- The maps that can be played and edited: the map files of maps/ and the maps the editor
-- saved there (a folder "<name>.map" that holds the map's two scripts).
function EditableMaps()
	local files = {}
	for _, name in ipairs(ListFilesInDirectory("maps")) do
		if string.match(name, "%.smp$") then
			table.insert(files, "maps/" .. name)
		end
	end
	for _, name in ipairs(ListDirsInDirectory("maps")) do
		if string.match(name, "%.map$") then
			table.insert(files, "maps/" .. name .. "/presentation.smp")
		end
	end
	table.sort(files)
	return files
end

-- The map that the editor's "Open map" chose: the editor ends, and starts again on it.
local nextMap = nil
-- The name the map was saved under last, offered again by the save dialog.
local savedName = nil

-- Runs the editor on the map file ("" for a new map of the size in Map.Info), and on each
-- map that its menu opens after it.
function EditMap(file)
	repeat
		nextMap = nil
		StartEditor(file)
		if LeaveEditorLayout then
			LeaveEditorLayout()
		end
		file = nextMap
	until not file
end

-- A map name from the save dialog: letters, digits, "-" and "_" only; the engine refuses
-- names that leave the data folder whatever they are.
local function IsMapName(name)
	return string.match(name, "^[%w_%-]+$") ~= nil
end

function RunEditorSaveMenu()
	local menu = KorrindelDialog(_("Save the map"))
	local x = menu.x + 40
	menu:addLabel(_("Name of the map:"), x, menu.y + 70)
	local field = menu:addTextField(savedName or "new-map", x, menu.y + 94, DialogWidth - 80)
	local status = menu:addLabel("", x, menu.y + 124)
	local function say(text)
		status:setCaption(text)
		status:adjustSize()
	end
	menu:addButton(_("~!Save"), "s", x, menu.y + 200, function()
		local name = field:getText()
		if not IsMapName(name) then
			say(_("Use letters, digits, - and _ only."))
		elseif EditorSaveMap("maps/" .. name .. ".map") == 0 then
			savedName = name
			say(string.format(_("Saved as %s."), name))
		else
			say(_("The map could not be saved."))
		end
	end, "button-small")
	menu:addButton(_("~!Back"), "b", menu.x + DialogWidth - 160, menu.y + 200, function() menu:stop() end,
		"button-small")
	menu:run(false)
end

function RunEditorOpenMenu()
	local menu = KorrindelDialog(_("Open a map"))
	local maps = EditableMaps()
	local titles = {}
	for i, file in ipairs(maps) do
		titles[i] = MapTitle(file)
	end
	local chosen = maps[1]
	local list = menu:addListBox(titles, menu.x + 40, menu.y + 60, DialogWidth - 80, 120, function(row)
		chosen = maps[row + 1]
	end)
	list:setSelected(0)
	local open = menu:addButton(_("~!Open"), "o", menu.x + 40, menu.y + 200, function()
		-- What is not saved is lost, as when the editor is left.
		nextMap = chosen
		menu:stopAll()
		Editor.Running = EditorNotRunning
	end, "button-small")
	open:setEnabled(chosen ~= nil)
	menu:addButton(_("~!Back"), "b", menu.x + DialogWidth - 160, menu.y + 200, function() menu:stop() end,
		"button-small")
	menu:run(false)
end

function RunEditorGameMenu()
	local menu = KorrindelDialog(_("Editor menu"))
	local x = menu.x + (DialogWidth - 200) / 2
	local y = menu.y + 60
	local function row(caption, key, action)
		menu:addButton(caption, key, x, y, action)
		y = y + 36
	end
	row(_("~!Save map"), "s", function() RunEditorSaveMenu() end)
	row(_("~!Open map"), "o", function() RunEditorOpenMenu() end)
	row(_("E~!xit editor"), "x", function()
		RunConfirmMenu(_("Leave the editor? What is not saved is lost."), function()
			Editor.Running = EditorNotRunning
		end)
	end)
	row(_("~!Return to the editor"), "r", function() menu:stop() end)
	menu:run(false)
end

-- The patch types, to paint one in the patch editor (it saves "user-<name>" into the user
-- folder's patches/, which the start script loads at the next start).
function RunPatchTypesMenu()
	local menu = KorrindelMenu()
	menu:addLabel(_("Patch types"), 320, 40, Fonts.large, true)
	local names = {}
	local all = Map.PatchManager:getPatchTypeNames()
	for i = 0, all:size() - 1 do
		table.insert(names, all[i])
	end
	local chosen = names[1]
	local list = menu:addListBox(names, 170, 110, 300, 200, function(row)
		chosen = names[row + 1]
	end)
	list:setSelected(0)
	local paint = menu:addButton(_("~!Paint the flags"), "p", 220, 360, function()
		StartPatchEditor(chosen)
	end)
	paint:setEnabled(chosen ~= nil)
	menu:addButton(_("~!Back"), "b", 220, 400, function() menu:stop() end)
	menu:run()
end

local sizes = {32, 48, 64, 96, 128, 192, 256}

function RunEditorMenu()
	local menu = KorrindelMenu()
	menu:addLabel(_("Map editor"), 320, 40, Fonts.large, true)
	local ListMaps

	-- A new map of the chosen size.
	local names = {}
	for i, size in ipairs(sizes) do
		names[i] = tostring(size)
	end
	local width, height = sizes[1], sizes[1]
	menu:addLabel(_("New map, fields across:"), 100, 96)
	menu:addDropDown(names, 320, 96, 80, function(row) width = sizes[row + 1] end):setSelected(0)
	menu:addLabel(_("fields down:"), 100, 122)
	menu:addDropDown(names, 320, 122, 80, function(row) height = sizes[row + 1] end):setSelected(0)
	menu:addButton(_("~!New map"), "n", 420, 104, function()
		Map.Info.MapWidth = width
		Map.Info.MapHeight = height
		EditMap("")
		ListMaps()
	end, "button-small")

	-- Or one of the maps; the list is read again after each run, which may have saved one.
	local maps, chosen, list, edit
	menu:addLabel(_("Edit a map:"), 100, 170)
	function ListMaps()
		maps = EditableMaps()
		local titles = {}
		for i, file in ipairs(maps) do
			titles[i] = MapTitle(file)
		end
		chosen = maps[1]
		list:setList(titles)
		list:setSelected(0)
		edit:setEnabled(chosen ~= nil)
	end
	list = menu:addListBox({}, 220, 170, 300, 120, function(row)
		chosen = maps[row + 1]
	end)
	edit = menu:addButton(_("~!Edit map"), "e", 220, 310, function()
		if chosen then
			EditMap(chosen)
			ListMaps()
		end
	end)
	ListMaps()
	menu:addButton(_("~!Patch types"), "p", 220, 350, function() RunPatchTypesMenu() end)
	menu:addButton(_("~!Back"), "b", 220, 400, function() menu:stop() end)
	menu:run()
end
