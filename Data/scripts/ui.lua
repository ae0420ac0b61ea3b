--  Korrindel: the cursors, the title screens and the layout of the game screen.
--
--  The start script loads this file after the fonts. The cursor pictures, the menu button
--  and the pie menu ring and the title picture are drawn by tools/make-demo-ui-media.py; the
--  frame sizes, frame counts and hot spots here follow that script. Cursor frames lie side
--  by side in their sheet.

-- The pointer: a basalt arrow, its tip at the hot spot.
DefineCursor({Name = "cursor-point", File = "ui/cursor-point.png", HotSpot = {1, 1}, Size = {32, 32}})
-- Choosing a target: a ring whose bright arc turns (four frames; a step every 2 x 60
-- milliseconds), amber over open ground, green over an own or allied unit, red over a foe.
for _, hair in ipairs({"yellow", "green", "red"}) do
	DefineCursor({Name = "cursor-" .. hair .. "-hair", File = "ui/cursor-" .. hair .. "-hair.png",
		HotSpot = {15, 15}, Size = {32, 32}, Rate = 60})
end
-- Looking at the map: a lens of cooled glass.
DefineCursor({Name = "cursor-glass", File = "ui/cursor-glass.png", HotSpot = {12, 12}, Size = {32, 32}})
-- Drawing a selection: a thin cross.
DefineCursor({Name = "cursor-cross", File = "ui/cursor-cross.png", HotSpot = {15, 15}, Size = {32, 32}})
-- Dragging the map along.
DefineCursor({Name = "cursor-scroll", File = "ui/cursor-scroll.png", HotSpot = {15, 15}, Size = {32, 32}})
-- Scrolling at the screen edges: an arrow towards the edge, its tip at the hot spot.
local arrowTips = {e = {30, 16}, ne = {25, 6}, n = {16, 2}, nw = {6, 6}, w = {2, 15},
	sw = {6, 25}, s = {15, 30}, se = {25, 25}}
for direction, tip in pairs(arrowTips) do
	DefineCursor({Name = "cursor-arrow-" .. direction, File = "ui/cursor-arrow-" .. direction .. ".png",
		HotSpot = tip, Size = {32, 32}})
end

SetGameCursor("cursor-point")

-- Damage shows as a rising number over the unit hit; a clicked order leaves a ring of
-- embers on the spot (both defined in missiles.lua).
SetDamageMissile("missile-hit-number")
SetClickMissile("missile-click-ring")

-- Two title screens: the intro movie (tools/make-demo-sounds.py), with its own sound track,
-- then the ember wastes at dusk with the title music, until a key or a mouse button, at
-- most five seconds. Label positions are on a layout 640 units wide.
SetTitleScreens({
	Image = "videos/intro.ogv",
}, {
	Image = "title/ember-wastes.png",
	Music = "music/title.ogg",
	Timeout = 5,
	Labels = {
		{Text = "Korrindel", Font = "large", Pos = {320, 60}, Flags = {"center"}},
		{Text = _("The ember wastes"), Font = "game", Pos = {320, 92}, Flags = {"center"}},
		{Text = _("Press any key"), Font = "game", Pos = {320, 452}, Flags = {"center"}},
	},
})

-- The panels of the game screen (640 x 480): the information panel on the left below the
-- minimap, the status line along the bottom edge with the costs line after it, the timer
-- at the top right and the message box over the map.
UI.MessageFont = Fonts.game
UI.MessageScrollSpeed = 5
UI.InfoPanel.X = 0
UI.InfoPanel.Y = 160
UI.StatusLine.TextX = 178
UI.StatusLine.TextY = 466
UI.StatusLine.Width = 266
UI.StatusLine.Font = Fonts.game
UI.Timer.X = 596
UI.Timer.Y = 16
UI.Timer.Font = Fonts.game

-- The map fills the screen right of the left-hand panels, between the resources line at the
-- top and the status line at the bottom; the minimap sits above the information panel.
UI.MapArea.X = 176
UI.MapArea.Y = 16
UI.MapArea.EndX = 639
UI.MapArea.EndY = 459
UI.Minimap.X = 24
UI.Minimap.Y = 24
UI.Minimap.W = 128
UI.Minimap.H = 128
UI.Minimap.WithTerrain = true

-- The panels' texts: yellow, with white for the highlighted parts.
UI.NormalFontColor = "yellow"
UI.ReverseFontColor = "white"

-- Buttons with an icon: the icon fills the button, the hot key sits in its lower right
-- corner, and a rim shows the state (a warm one while the pointer is over it, a bright one
-- while it is pressed; the panel's auto-cast colour marks an automatic repair).
DefineButtonStyle("icon", {
	Size = {46, 38}, Font = "small", TextPos = {44, 27}, TextAlign = "Right",
	TextNormalColor = "yellow", TextReverseColor = "white",
	Default = {Border = {Color = {20, 14, 12}, Size = 1}},
	Hover = {Border = {Color = {255, 128, 32}, Size = 2}},
	Clicked = {Border = {Color = {255, 214, 120}, Size = 2}},
})
-- The menu button: a basalt slab, its three states stacked in one picture.
DefineButtonStyle("menu", {
	Size = {128, 20}, Font = "game", TextPos = {64, 5}, TextAlign = "Center",
	TextNormalColor = "yellow", TextReverseColor = "white",
	Default = {File = "ui/button-menu.png", Size = {128, 20}, Frame = 0},
	Hover = {File = "ui/button-menu.png", Size = {128, 20}, Frame = 1},
	Clicked = {File = "ui/button-menu.png", Size = {128, 20}, Frame = 2},
})

local iconStyle = FindButtonStyle("icon")

-- A button place of the layout.
local function Place(x, y, style)
	local b = CUIButton()
	b.X = x
	b.Y = y
	b.Style = style or iconStyle
	return b
end

-- The left-hand panel below the minimap, 176 pixels wide: three columns of buttons.
local columns = {8, 64, 120}

-- One unit selected: its icon at the top of the information panel. Several: up to nine
-- icons in three rows, with the number of the others ("+4") below them.
UI.SingleSelectedButton = CUIButton:new()
UI.SingleSelectedButton.X = 8
UI.SingleSelectedButton.Y = 166
UI.SingleSelectedButton.Style = iconStyle
for row = 0, 2 do
	for _, x in ipairs(columns) do
		UI.SelectedButtons:push_back(Place(x, 166 + row * 46))
	end
end
UI.MaxSelectedFont = Fonts.game
UI.MaxSelectedTextX = 150
UI.MaxSelectedTextY = 280

-- A building that trains: what it trains now, and its queue in two rows of three.
UI.SingleTrainingButton = CUIButton:new()
UI.SingleTrainingButton.X = 64
UI.SingleTrainingButton.Y = 226
UI.SingleTrainingButton.Style = iconStyle
UI.SingleTrainingText = _("Training:")
UI.SingleTrainingFont = Fonts.game
UI.SingleTrainingTextX = 8
UI.SingleTrainingTextY = 212
for row = 0, 1 do
	for _, x in ipairs(columns) do
		UI.TrainingButtons:push_back(Place(x, 226 + row * 40))
	end
end
UI.TrainingText = _("Training")
UI.TrainingFont = Fonts.game
UI.TrainingTextX = 88
UI.TrainingTextY = 212
-- A transporter: the units on board, in the same places.
for row = 0, 1 do
	for _, x in ipairs(columns) do
		UI.TransportingButtons:push_back(Place(x, 226 + row * 40))
	end
end

-- The command buttons: three rows of three below the information panel. Data/scripts/
-- buttons.lua says which button shows in which place.
for row = 0, 2 do
	for _, x in ipairs(columns) do
		UI.ButtonPanel.Buttons:push_back(Place(x, 306 + row * 42))
	end
end
UI.ButtonPanel.ShowCommandKey = true
UI.ButtonPanel.AutoCastBorderColorRGB = CColor(80, 200, 255, 255)

-- The menu button below the command buttons (the network game's buttons take its place in
-- a network game).
UI.MenuButton.X = 24
UI.MenuButton.Y = 436
UI.MenuButton.Text = _("Menu")
UI.MenuButton.Style = FindButtonStyle("menu")
UI.NetworkMenuButton.X = 24
UI.NetworkMenuButton.Y = 436
UI.NetworkMenuButton.Text = _("Menu")
UI.NetworkMenuButton.Style = FindButtonStyle("menu")
UI.NetworkDiplomacyButton.X = -1

-- The pie menu: holding the middle button on the map shows the first eight command buttons
-- in a ring around the pointer; releasing over one clicks it.
UI.PieMenu.G = CGraphic:New("ui/pie-menu.png", 176, 176)
UI.PieMenu.MouseButton = MiddleButton
UI.PieMenu:SetRadius(64)

-- Ctrl and a digit stores the selection as a group, the digit alone recalls it, twice
-- quickly centres the view on it; the backquote empties the selection.
SetGroupKeys("0123456789`")
SetMouseScrollSpeedDefault(1)
SetMouseScrollSpeedControl(3)

-- The menu buttons open the game menu (scripts/menus/game.lua); F10 does the same.
UI.MenuButton:SetCallback(function() RunGameMenu() end)
UI.NetworkMenuButton:SetCallback(function() RunGameMenu() end)
