--  Korrindel: how buildings look while they are raised.
--
--  Loaded before the unit types, which name these constructions.

-- A scaffold of cooled slag: the frame first, then the building shows through it.
DefineConstruction("construction-slag-scaffold", {
	Files = {File = "graphics/buildings/slag-scaffold.png", Size = {96, 96}},
	ShadowFiles = {File = "graphics/buildings/slag-scaffold-shadow.png", Size = {96, 96}},
	Constructions = {
		{Percent = 0, File = "construction", Frame = 0},
		{Percent = 30, File = "construction", Frame = 1},
		{Percent = 70, File = "main", Frame = 1},
	},
})
