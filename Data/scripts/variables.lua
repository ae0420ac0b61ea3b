--  Korrindel: unit variables and the decorations that show them.
--
--  Loaded before any unit type: every unit type copies the list of variables when it is
--  defined.

-- Heat builds up in an Ashguard while it fights and cools off by itself.
DefineVariables("Heat", {Max = 100, Value = 0, Increase = -1, Enable = false})

-- The bars drawn over units. Each sheet holds the frames of one bar from full to empty.
DefineSprites(
	{Name = "sprite-health", File = "graphics/ui/bar-health.png", Offset = {0, -5}, Size = {32, 4}},
	{Name = "sprite-heat", File = "graphics/ui/bar-heat.png", Offset = {0, -1}, Size = {32, 3}},
	{Name = "sprite-magma", File = "graphics/ui/bar-magma.png", Offset = {0, -5}, Size = {32, 4}})

DefineDecorations(
	-- Hit points of every unit that is not at full health, neutral sites excepted.
	{Index = "HitPoints", HideNeutral = true, CenterX = true, OffsetPercent = {50, 0},
		Method = {"sprite", {"sprite-health"}}},
	-- Heat only while the unit is selected.
	{Index = "Heat", ShowOnlySelected = true, CenterX = true, OffsetPercent = {50, 0},
		Method = {"sprite", {"sprite-heat"}}},
	-- What is left in a magma vent, shown whenever the vent is selected.
	{Index = "GiveResource", ShowOnlySelected = true, ShowWhenMax = true, CenterX = true,
		OffsetPercent = {50, 100}, Method = {"sprite", {"sprite-magma"}}})
