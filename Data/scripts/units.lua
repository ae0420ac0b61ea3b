--  Korrindel: the unit types.
--
--  Needs the variables, animations, constructions and missiles (variables.lua,
--  animations.lua, constructions.lua, missiles.lua) loaded first. Values are in shown amounts of energy and magma.

-- The worker of the ember wastes: gathers magma, raises and mends buildings.
DefineUnitType("unit-cinderhand", {
	Name = "Cinderhand",
	Image = {"file", "graphics/units/cinderhand.png", "size", {48, 48}},
	Shadow = {"file", "graphics/units/cinderhand-shadow.png", "size", {48, 48}, "offset", {2, 3}},
	Animations = "animations-cinderhand", Icon = "icon-cinderhand",
	Sounds = {"selected", "cinderhand-selected", "acknowledge", "cinderhand-acknowledge",
		"ready", "cinderhand-ready", "help", "unit-help", "dead", "unit-dead"},
	EnergyValue = 50, MagmaValue = 10,
	MaxEnergyUtilizationRate = 4, MaxMagmaUtilizationRate = 2,
	HitPoints = 40, RegenerationRate = 0, Armor = 1, BasicDamage = 3, PiercingDamage = 0,
	SightRange = 4, MaxAttackRange = 1, Missile = "missile-ladle",
	ComputerReactionRange = 4, PersonReactionRange = 3,
	TileSize = {1, 1}, BoxSize = {30, 30}, DrawLevel = 40,
	Priority = 50, Points = 25,
	Type = "land", RightMouseAction = "harvest",
	CanAttack = true, CanTargetLand = true, LandUnit = true,
	Harvester = true, RepairRange = 1, RepairHp = 2,
	Organic = true, SelectableByRectangle = true,
})

-- The fighter: a warden in slag armour whose blows build up heat.
DefineUnitType("unit-ashguard", {
	Name = "Ashguard",
	Image = {"file", "graphics/units/ashguard.png", "size", {56, 56}},
	Animations = "animations-ashguard", Icon = "icon-ashguard",
	Sounds = {"selected", "ashguard-selected", "acknowledge", "ashguard-acknowledge",
		"ready", "ashguard-ready", "help", "unit-help", "dead", "unit-dead"},
	EnergyValue = 90, MagmaValue = 40,
	MaxEnergyUtilizationRate = 5, MaxMagmaUtilizationRate = 3,
	HitPoints = 80, RegenerationRate = 0, Armor = 4, BasicDamage = 9, PiercingDamage = 2,
	SightRange = 5, MaxAttackRange = 1, Missile = "missile-maul",
	Heat = {Max = 100, Value = 0, Increase = -1, Enable = true},
	ComputerReactionRange = 6, PersonReactionRange = 4,
	TileSize = {1, 1}, BoxSize = {32, 32}, DrawLevel = 40,
	Priority = 60, Points = 50,
	Type = "land", RightMouseAction = "attack",
	CanAttack = true, CanTargetLand = true, LandUnit = true,
	Organic = true, SelectableByRectangle = true,
})

-- The skirmisher: flings ember bolts from afar, frail up close.
DefineUnitType("unit-emberlancer", {
	Name = "Emberlancer",
	Image = {"file", "graphics/units/emberlancer.png", "size", {48, 48}},
	Animations = "animations-emberlancer", Icon = "icon-emberlancer",
	Sounds = {"selected", "emberlancer-selected", "acknowledge", "emberlancer-acknowledge",
		"ready", "emberlancer-ready", "help", "unit-help", "dead", "unit-dead"},
	EnergyValue = 70, MagmaValue = 50,
	MaxEnergyUtilizationRate = 5, MaxMagmaUtilizationRate = 3,
	HitPoints = 45, RegenerationRate = 0, Armor = 1, BasicDamage = 4, PiercingDamage = 5,
	SightRange = 6, MaxAttackRange = 4, Missile = "missile-ember-bolt",
	ComputerReactionRange = 6, PersonReactionRange = 5,
	TileSize = {1, 1}, BoxSize = {28, 30}, DrawLevel = 40,
	Priority = 55, Points = 45,
	Type = "land", RightMouseAction = "attack",
	CanAttack = true, CanTargetLand = true, LandUnit = true,
	Organic = true, SelectableByRectangle = true,
})

-- The seer of the sky glass: calls shards down on a spot and mends the living near it by
-- itself (its spells are in spells.lua, which gives it them once they are defined).
DefineUnitType("unit-shardseer", {
	Name = "Shardseer",
	Image = {"file", "graphics/units/shardseer.png", "size", {48, 48}},
	Animations = "animations-shardseer", Icon = "icon-shardseer",
	Sounds = {"help", "unit-help", "dead", "unit-dead"},
	EnergyValue = 80, MagmaValue = 60,
	MaxEnergyUtilizationRate = 5, MaxMagmaUtilizationRate = 4,
	HitPoints = 35, RegenerationRate = 0, Armor = 0,
	Mana = {Max = 120, Value = 120, Increase = 2, Enable = true},
	SightRange = 6, ComputerReactionRange = 6, PersonReactionRange = 5,
	TileSize = {1, 1}, BoxSize = {28, 32}, DrawLevel = 40,
	Priority = 58, Points = 55,
	Type = "land", RightMouseAction = "spell-cast", LandUnit = true,
	Organic = true, SelectableByRectangle = true,
})

-- A flat boat rowed across the brine with up to four on board; it floats on open water
-- and on the shallows of the shore, where land units step on and off.
DefineUnitType("unit-brine-skiff", {
	Name = "Brine Skiff",
	Image = {"file", "graphics/units/brine-skiff.png", "size", {48, 48}},
	Animations = "animations-brine-skiff", Icon = "icon-brine-skiff",
	Sounds = {"help", "unit-help", "dead", "unit-dead"},
	EnergyValue = 100, MagmaValue = 20,
	HitPoints = 120, Armor = 2, SightRange = 4,
	TileSize = {1, 1}, BoxSize = {40, 32}, DrawLevel = 35,
	Priority = 30, Points = 40,
	Type = "naval", RightMouseAction = "move", SeaUnit = true,
	CanTransport = true, MaxOnBoard = 4, SelectableByRectangle = true,
})

-- The hall that trains Cinderhands and Ashguards and stores what the player gathers.
DefineUnitType("unit-kiln-hall", {
	Name = "Kiln Hall",
	Image = {"file", "graphics/buildings/kiln-hall.png", "size", {96, 96}},
	Animations = "animations-building", Icon = "icon-kiln-hall",
	Sounds = {"selected", "building-selected", "help", "unit-help", "dead", "building-dead"},
	Construction = "construction-slag-scaffold",
	EnergyValue = 300, MagmaValue = 150,
	MaxEnergyUtilizationRate = 10, MaxMagmaUtilizationRate = 6,
	EnergyStorageCapacity = 1000, MagmaStorageCapacity = 600,
	HitPoints = 900, Armor = 10, SightRange = 4,
	BurnPercent = 30, BurnDamageRate = 2, ExplodeWhenKilled = "missile-ember-burst",
	TileSize = {3, 3}, BoxSize = {94, 94}, DrawLevel = 20,
	Priority = 35, Points = 150,
	Type = "land", Building = true, VisibleUnderFog = true, BuilderOutside = true,
	BuildingRules = {{"distance", {Distance = 3, DistanceType = ">", Type = "unit-magma-vent"}}},
})

-- Catches the glow of the sky: a steady trickle of energy.
DefineUnitType("unit-sun-vane", {
	Name = "Sun Vane",
	Image = {"file", "graphics/buildings/sun-vane.png", "size", {64, 64}},
	Animations = "animations-sun-vane", Icon = "icon-sun-vane",
	Sounds = {"selected", "building-selected", "help", "unit-help", "dead", "building-dead"},
	Construction = "construction-slag-scaffold",
	EnergyValue = 60, MagmaValue = 40,
	MaxEnergyUtilizationRate = 4, MaxMagmaUtilizationRate = 4,
	EnergyProductionRate = 8, EnergyStorageCapacity = 200,
	HitPoints = 300, Armor = 5, SightRange = 2,
	BurnPercent = 30, BurnDamageRate = 1, ExplodeWhenKilled = "missile-ember-burst",
	TileSize = {2, 2}, BoxSize = {62, 62}, DrawLevel = 20,
	Priority = 20, Points = 60,
	Type = "land", Building = true, VisibleUnderFog = true, BuilderOutside = true,
})

-- Built over a magma vent; draws magma from it as long as it stands.
DefineUnitType("unit-magma-tap", {
	Name = "Magma Tap",
	Image = {"file", "graphics/buildings/magma-tap.png", "size", {64, 64}},
	Animations = "animations-building", Icon = "icon-magma-tap",
	Sounds = {"selected", "building-selected", "help", "unit-help", "dead", "building-dead"},
	Construction = "construction-slag-scaffold",
	EnergyValue = 80, MagmaValue = 0,
	MaxEnergyUtilizationRate = 5, MaxMagmaUtilizationRate = 0,
	MagmaProductionRate = 6, MagmaStorageCapacity = 200,
	HitPoints = 350, Armor = 6, SightRange = 2,
	BurnPercent = 30, BurnDamageRate = 1, ExplodeWhenKilled = "missile-ember-burst",
	TileSize = {2, 2}, BoxSize = {62, 62}, DrawLevel = 25,
	Priority = 25, Points = 70,
	Type = "land", Building = true, VisibleUnderFog = true, BuilderOutside = true,
	BuildingRules = {{"ontop", {Type = "unit-magma-vent", ReplaceOnDie = true, ReplaceOnBuild = true}}},
})

-- A crack in the wastes where magma wells up; nobody owns it.
DefineUnitType("unit-magma-vent", {
	Name = "Magma Vent",
	Image = {"file", "graphics/neutral/magma-vent.png", "size", {64, 64}},
	Animations = "animations-magma-vent", Icon = "icon-magma-vent",
	MagmaValue = 5000,
	TileSize = {2, 2}, BoxSize = {62, 62}, DrawLevel = 10,
	NeutralMinimapColor = {230, 90, 20},
	Type = "land", Building = true, Neutral = true, CanHarvestFrom = true,
	VisibleUnderFog = true, Indestructible = 1,
})

-- Every player may have every kind of unit and building, up to 200 units and 200 buildings.
SetAllPlayersUnitLimit(200)
SetAllPlayersBuildingLimit(200)
SetAllPlayersTotalUnitLimit(400)
for _, ident in ipairs({"unit-cinderhand", "unit-ashguard", "unit-emberlancer", "unit-shardseer",
		"unit-brine-skiff", "unit-kiln-hall", "unit-sun-vane", "unit-magma-tap", "unit-magma-vent"}) do
	DefineAllow(ident, "AAAAAAAAA")
end
