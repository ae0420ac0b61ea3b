--  Korrindel: the map editor's start script.
--
--  The engine runs this file at every start of the map editor, before the map is loaded or
--  made. It says which unit types the unit palette offers, which icons the mode buttons
--  show and which type marks the players' start locations, and it lays the screen out for
--  the editor: a side panel 200 pixels wide (the palettes are that wide) instead of the
--  game's 176, with the panel pictures drawn by tools/make-demo-editor-media.py. The game's
--  layout comes back with LeaveEditorLayout, which the menu that started the editor calls
--  when the editor has ended.

-- The palette, in the order it shows the types: the people, the buildings, the vent.
Editor.UnitTypes:clear()
for _, ident in ipairs({"unit-cinderhand", "unit-ashguard", "unit-emberlancer", "unit-kiln-hall",
		"unit-sun-vane", "unit-magma-tap", "unit-magma-vent"}) do
	Editor.UnitTypes:push_back(ident)
end

SetEditorSelectIcon("icon-editor-select")
SetEditorUnitsIcon("icon-editor-units")
SetEditorPatchIcon("icon-editor-patch")
-- A player starts at their kiln hall.
SetEditorStartUnit("unit-kiln-hall")

-- What the editor's layout changes, as the game has it; kept once, on the first start.
if not GameLayout then
	GameLayout = {
		MapAreaX = UI.MapArea.X,
		StatusX = UI.StatusLine.TextX,
		StatusWidth = UI.StatusLine.Width,
		PanelG = UI.ButtonPanel.G,
		PanelX = UI.ButtonPanel.X,
		PanelY = UI.ButtonPanel.Y,
		MouseScroll = GetMouseScroll(),
		KeyScroll = GetKeyScroll(),
	}
end

-- The panel pictures are made once and kept for the whole program.
EditorPictures = EditorPictures or {
	panel = CGraphic:New("ui/editor/panel.png"),
	top = CGraphic:New("ui/editor/bar-top.png"),
	bottom = CGraphic:New("ui/editor/bar-bottom.png"),
	palette = CGraphic:New("ui/editor/palette.png"),
}

local function Filler(g, x, y)
	local filler = CFiller()
	filler.G = g
	filler.X = x
	filler.Y = y
	UI.Fillers:push_back(filler)
end

-- The side panel on the left, a bar above the map and one below it for the status line.
UI.MapArea.X = 200
UI.StatusLine.TextX = 204
UI.StatusLine.Width = 420
Filler(EditorPictures.panel, 0, 0)
Filler(EditorPictures.top, 200, 0)
Filler(EditorPictures.bottom, 200, 460)
local editorFillers = 3
-- The palettes lie on their tray below the player selector; the paging slider runs along
-- the tray's top.
UI.ButtonPanel.G = EditorPictures.palette
UI.ButtonPanel.X = 0
UI.ButtonPanel.Y = 256
-- The view scrolls at the screen's edges and with the arrow keys.
SetMouseScroll(true)
SetKeyScroll(true)

-- The menu button and F10 open the editor's menu (scripts/menus/editor.lua), when the menus
-- define it.
if RunEditorGameMenu then
	UI.MenuButton:SetCallback(function() RunEditorGameMenu() end)
end
local gameCommandKey = HandleCommandKey
function HandleCommandKey(key, ctrl, alt, shift)
	if key == "f10" and RunEditorGameMenu then
		RunEditorGameMenu()
		return true
	end
	return false
end

function LeaveEditorLayout()
	UI.MapArea.X = GameLayout.MapAreaX
	UI.StatusLine.TextX = GameLayout.StatusX
	UI.StatusLine.Width = GameLayout.StatusWidth
	for _ = 1, editorFillers do
		UI.Fillers:pop_back()
	end
	UI.ButtonPanel.G = GameLayout.PanelG
	UI.ButtonPanel.X = GameLayout.PanelX
	UI.ButtonPanel.Y = GameLayout.PanelY
	SetMouseScroll(GameLayout.MouseScroll)
	SetKeyScroll(GameLayout.KeyScroll)
	if RunGameMenu then
		UI.MenuButton:SetCallback(function() RunGameMenu() end)
	end
	HandleCommandKey = gameCommandKey
	LeaveEditorLayout = nil
end
