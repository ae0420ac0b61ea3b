--  Korrindel: the command buttons.
--
--  The start script loads this file after the unit types, the icons and the layout
--  (ui.lua, which places the nine buttons of the panel in three rows of three). Each button
--  names the panel place it takes (1 to 9), the button level on which it shows, the units it
--  serves ("elites-group" stands for a selection of several kinds of units, "cancel-build"
--  for a building still under construction) and its hot key, marked with "~!" in the hint.
--  The first eight places also make the pie menu.
--
--  Level 0 holds the usual commands; level 1 the worker's buildings; level 9 shows while a
--  target or a building site is being chosen.

local fighters = {"unit-cinderhand", "unit-ashguard", "unit-emberlancer", "unit-shardseer", "elites-group"}

local function Button(button)
	button.Level = button.Level or 0
	DefineButton(button)
end

-- Level 0: what every moving unit does. A unit type without the ability does not show the
-- button: the attack needs a weapon, the ground attack a weapon that can hit the ground.
Button({Pos = 1, Icon = "icon-move", Action = "move", Hint = _("~!Move"), ForUnit = fighters})
Button({Pos = 2, Icon = "icon-stop", Action = "stop", Hint = _("~!Stop"), ForUnit = fighters})
Button({Pos = 3, Icon = "icon-attack", Action = "attack", Hint = _("~!Attack"), ForUnit = fighters})
Button({Pos = 4, Icon = "icon-patrol", Action = "patrol", Hint = _("~!Patrol"), ForUnit = fighters})
Button({Pos = 5, Icon = "icon-stand-ground", Action = "stand-ground", Hint = _("S~!tand ground"),
	ForUnit = fighters})
Button({Pos = 6, Icon = "icon-attack-ground", Action = "attack-ground", Hint = _("Attack ~!ground"),
	ForUnit = fighters})

-- The Cinderhand gathers magma, mends buildings and raises new ones. Ctrl and a click on
-- the repair button switches automatic repairs on or off.
Button({Pos = 7, Icon = "icon-harvest", Action = "harvest", Hint = _("~!Harvest magma"),
	ForUnit = {"unit-cinderhand"}})
Button({Pos = 8, Icon = "icon-repair", Action = "repair", Hint = _("~!Repair (Ctrl: by itself)"),
	ForUnit = {"unit-cinderhand"}})
Button({Pos = 9, Icon = "icon-build", Action = "button", Value = 1, Hint = _("~!Build"),
	ForUnit = {"unit-cinderhand"}})

-- Those who cannot harvest step aboard a Brine Skiff: the move order aimed at the skiff
-- boards it.
Button({Pos = 7, Icon = "icon-board", Action = "move", Hint = _("B~!oard a skiff (click the skiff)"),
	ForUnit = {"unit-ashguard", "unit-emberlancer"}})
Button({Pos = 9, Icon = "icon-board", Action = "move", Hint = _("B~!oard a skiff (click the skiff)"),
	ForUnit = {"unit-shardseer"}})

-- The Shardseer's spells. Ctrl and a click on a spell switches its casting by itself on
-- or off (only Mending Glow has a rule for it).
Button({Pos = 7, Icon = "icon-shard-fall", Action = "cast-spell", Value = "spell-shard-fall",
	Hint = _("Shard ~!Fall (60 mana)"), ForUnit = {"unit-shardseer"}})
Button({Pos = 8, Icon = "icon-mending-glow", Action = "cast-spell", Value = "spell-mending-glow",
	Hint = _("Mending ~!Glow (Ctrl: by itself)"), ForUnit = {"unit-shardseer"}})

-- The Brine Skiff sails, stops and puts its passengers ashore: on the shore it stands at,
-- or at the shore nearest to the spot clicked.
Button({Pos = 1, Icon = "icon-move", Action = "move", Hint = _("~!Move"), ForUnit = {"unit-brine-skiff"}})
Button({Pos = 2, Icon = "icon-stop", Action = "stop", Hint = _("~!Stop"), ForUnit = {"unit-brine-skiff"}})
Button({Pos = 3, Icon = "icon-unload", Action = "unload", Hint = _("~!Unload"), ForUnit = {"unit-brine-skiff"}})

-- Level 1: the buildings, and the way back.
Button({Level = 1, Pos = 1, Icon = "icon-kiln-hall", Action = "build", Value = "unit-kiln-hall",
	Hint = _("Build a ~!Kiln Hall"), ForUnit = {"unit-cinderhand"}})
Button({Level = 1, Pos = 2, Icon = "icon-sun-vane", Action = "build", Value = "unit-sun-vane",
	Hint = _("Build a Sun ~!Vane"), ForUnit = {"unit-cinderhand"}})
Button({Level = 1, Pos = 3, Icon = "icon-magma-tap", Action = "build", Value = "unit-magma-tap",
	Hint = _("Build a Magma ~!Tap (on a vent)"), ForUnit = {"unit-cinderhand"}})
Button({Level = 1, Pos = 9, Icon = "icon-cancel", Action = "cancel", Hint = _("~<Esc~> Back"),
	ForUnit = {"unit-cinderhand"}})

-- The Kiln Hall trains every kind of unit; while it trains, the last place cancels the unit
-- in training.
Button({Pos = 1, Icon = "icon-cinderhand", Action = "train-unit", Value = "unit-cinderhand",
	Hint = _("Train a ~!Cinderhand"), ForUnit = {"unit-kiln-hall"}})
Button({Pos = 2, Icon = "icon-ashguard", Action = "train-unit", Value = "unit-ashguard",
	Hint = _("Train an ~!Ashguard"), ForUnit = {"unit-kiln-hall"}})
Button({Pos = 3, Icon = "icon-emberlancer", Action = "train-unit", Value = "unit-emberlancer",
	Hint = _("Train an ~!Emberlancer"), ForUnit = {"unit-kiln-hall"}})
Button({Pos = 4, Icon = "icon-shardseer", Action = "train-unit", Value = "unit-shardseer",
	Hint = _("Train a ~!Shardseer"), ForUnit = {"unit-kiln-hall"}})
Button({Pos = 9, Icon = "icon-cancel", Action = "cancel-train-unit", Hint = _("~<Esc~> Cancel training"),
	ForUnit = {"unit-kiln-hall"}})

-- A building under construction can be given up.
Button({Pos = 9, Icon = "icon-cancel", Action = "cancel-build", Hint = _("~<Esc~> Give up the building"),
	ForUnit = {"cancel-build"}})

-- Level 9: while the map waits for a target or a site.
Button({Level = 9, Pos = 9, Icon = "icon-cancel", Action = "cancel", Hint = _("~<Esc~> Cancel"),
	ForUnit = {"*"}})
