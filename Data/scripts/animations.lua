--  Korrindel: the animations of the units.
--
--  A frame number picks a row of steps in the sheet (in steps of 5 for eight headings:
--  frame 0, 5, 10, ...); the engine adds the column of the unit's heading itself.
--  Loaded before the unit types, which name these sets.

-- Moving one field takes eight steps of four pixels.
local function Walk(frames)
	local script = {"unbreakable begin"}
	for i = 1, 8 do
		table.insert(script, "frame " .. frames[(i - 1) % #frames + 1])
		table.insert(script, "move 4")
		table.insert(script, "wait 2")
	end
	table.insert(script, "unbreakable end")
	table.insert(script, "wait 1")
	return script
end

DefineAnimations("animations-cinderhand", {
	Still = {"frame 0", "wait 4"},
	Move = Walk({5, 10, 15, 10}),
	Attack = {"unbreakable begin", "frame 20", "wait 3", "frame 25", "sound cinderhand-strike", "attack", "wait 5",
		"frame 0", "wait 12", "unbreakable end", "wait 1"},
	Repair = {"unbreakable begin", "frame 20", "wait 4", "frame 25", "wait 4",
		"unbreakable end", "wait 1"},
	Harvest = {"frame 20", "wait 6", "frame 25", "sound magma-harvest", "wait 6"},
	Death = {"unbreakable begin", "frame 30", "wait 3", "frame 35", "wait 100",
		"unbreakable end", "wait 1"},
})

DefineAnimations("animations-ashguard", {
	Still = {"frame 0", "wait 4", "random-goto 10 look", "goto end",
		"label look", "random-rotate 1", "wait 8", "label end", "wait 1"},
	Move = Walk({5, 10, 15, 20}),
	Attack = {"unbreakable begin", "frame 25", "wait 2", "frame 30", "wait 2", "sound ashguard-strike", "attack",
		"frame 35", "wait 4", "frame 0", "wait 10", "unbreakable end", "wait 1"},
	Death = {"unbreakable begin", "frame 40", "wait 3", "frame 45", "wait 3", "frame 50",
		"wait 100", "unbreakable end", "wait 1"},
})

-- Draws the lance back, flings the bolt, then readies the next one.
DefineAnimations("animations-emberlancer", {
	Still = {"frame 0", "wait 4"},
	Move = Walk({5, 10, 15, 10}),
	Attack = {"unbreakable begin", "frame 20", "wait 6", "frame 25", "sound emberlancer-throw", "attack", "wait 4",
		"frame 0", "wait 20", "unbreakable end", "wait 1"},
	Death = {"unbreakable begin", "frame 30", "wait 3", "frame 35", "wait 100",
		"unbreakable end", "wait 1"},
})

-- Raises the staff, calls (the "attack" step casts the spell of a cast order), then lowers
-- it again.
DefineAnimations("animations-shardseer", {
	Still = {"frame 0", "wait 4"},
	Move = Walk({5, 10, 15, 10}),
	Attack = {"unbreakable begin", "frame 20", "wait 6", "frame 25", "attack", "wait 8",
		"frame 20", "wait 4", "frame 0", "wait 4", "unbreakable end", "wait 1"},
	Death = {"unbreakable begin", "frame 30", "wait 3", "frame 35", "wait 100",
		"unbreakable end", "wait 1"},
})

-- The skiff is rowed: the oars swing back and forward with each field.
DefineAnimations("animations-brine-skiff", {
	Still = {"frame 0", "wait 6"},
	Move = Walk({5, 10}),
	Death = {"unbreakable begin", "frame 15", "wait 60", "unbreakable end", "wait 1"},
})

-- Buildings have one heading: frame 0 stands, the others show work in progress.
DefineAnimations("animations-building", {
	Still = {"frame 0", "wait 4"},
	Train = {"frame 1", "wait 6", "frame 0", "wait 6"},
})

DefineAnimations("animations-sun-vane", {
	Still = {"label turn", "exact-frame 0", "wait 6", "exact-frame 1", "wait 6",
		"exact-frame 2", "wait 6", "goto turn"},
})

-- A vent flickers at an uneven pace.
DefineAnimations("animations-magma-vent", {
	Still = {"label glow", "exact-frame 0", "random-wait 4 9", "exact-frame 1", "wait 3",
		"random-goto 50 glow", "exact-frame 2", "wait 3", "goto glow"},
})
