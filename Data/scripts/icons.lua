--  Korrindel: the icons of the unit types and of the commands, one picture of 46 x 38
--  pixels each (drawn by tools/make-demo-icons.py). Loaded before the unit types are set up
--  for a game.

local function DefineIcon(ident, file)
	local icon = CIcon:New(ident)
	icon.G = CGraphic:New(file, 46, 38)
	icon.Frame = 0
end

DefineIcon("icon-cinderhand", "graphics/icons/icon-cinderhand.png")
DefineIcon("icon-ashguard", "graphics/icons/icon-ashguard.png")
DefineIcon("icon-emberlancer", "graphics/icons/icon-emberlancer.png")
DefineIcon("icon-shardseer", "graphics/icons/icon-shardseer.png")
DefineIcon("icon-brine-skiff", "graphics/icons/icon-brine-skiff.png")
DefineIcon("icon-kiln-hall", "graphics/icons/icon-kiln-hall.png")
DefineIcon("icon-sun-vane", "graphics/icons/icon-sun-vane.png")
DefineIcon("icon-magma-tap", "graphics/icons/icon-magma-tap.png")
DefineIcon("icon-magma-vent", "graphics/icons/icon-magma-vent.png")

-- The commands of the button panel.
for _, command in ipairs({"move", "stop", "attack", "patrol", "stand-ground", "attack-ground",
		"harvest", "repair", "build", "cancel", "board", "unload", "shard-fall", "mending-glow"}) do
	DefineIcon("icon-" .. command, "graphics/icons/icon-" .. command .. ".png")
end

-- The map editor's mode buttons (drawn by tools/make-demo-editor-media.py).
for _, mode in ipairs({"select", "units", "patch"}) do
	DefineIcon("icon-editor-" .. mode, "graphics/icons/icon-editor-" .. mode .. ".png")
end
