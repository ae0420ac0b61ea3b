--  Korrindel: the cursors and the title screens.
--
--  The start script loads this file after the fonts. The cursor pictures and the title
--  picture are drawn by tools/make-demo-ui-media.py; the frame sizes, frame counts and hot
--  spots here follow that script. Cursor frames lie side by side in their sheet.

-- The pointer: a basalt arrow, its tip at the hot spot.
DefineCursor({Name = "cursor-point", File = "ui/cursor-point.png", HotSpot = {1, 1}, Size = {32, 32}})
-- Choosing a target: a ring of embers whose bright arc turns (four frames; a step every
-- 2 x 60 milliseconds).
DefineCursor({Name = "cursor-target", File = "ui/cursor-target.png", HotSpot = {15, 15},
	Size = {32, 32}, Rate = 60})
-- Looking at the map: a lens of cooled glass.
DefineCursor({Name = "cursor-glass", File = "ui/cursor-glass.png", HotSpot = {12, 12}, Size = {32, 32}})
-- Drawing a selection: a thin cross.
DefineCursor({Name = "cursor-cross", File = "ui/cursor-cross.png", HotSpot = {15, 15}, Size = {32, 32}})

SetGameCursor("cursor-point")

-- Damage shows as a rising number over the unit hit; a clicked order leaves a ring of
-- embers on the spot (both defined in missiles.lua).
SetDamageMissile("missile-hit-number")
SetClickMissile("missile-click-ring")

-- One title screen: the ember wastes at dusk, until a key or a mouse button, at most eight
-- seconds. Label positions are on a layout 640 units wide.
SetTitleScreens({
	Image = "title/ember-wastes.png",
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
