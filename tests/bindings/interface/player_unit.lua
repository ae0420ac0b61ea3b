-- Player, unit type and unit items.

-- A round trip of a number field of the first player.
local function playerNumber(field, value)
	return function(a)
		Players[0][field] = value
		a.eq(value, Players[0][field], field)
		Players[0][field] = value + 0.75
		a.eq(value, Players[0][field], field .. " truncated")
	end
end

-- A round trip of a number field of a unit type.
local function typeNumber(field, value)
	return function(a)
		a.world()
		local t = UnitTypeByIdent("unit-audit-walker")
		t[field] = value
		a.eq(value, t[field], field)
		t[field] = value + 0.5
		a.eq(value, t[field], field .. " truncated")
	end
end

-- The five relation tests of a player: fn(a, name) sets up the relation between players 0
-- and 1 that makes Players[0]:name(Players[1]) true.
local function relation(name, setUp)
	return function(a)
		a.world()
		CreateUnit("unit-audit-walker", 1, {3, 3})
		local unit = Players[1].Units[0]
		a.eq(false, Players[0][name](Players[0], Players[1]), "before")
		a.eq(false, Players[0][name](Players[0], unit), "the unit form before")
		setUp()
		a.eq(true, Players[0][name](Players[0], Players[1]), "the player form")
		a.eq(true, Players[0][name](Players[0], unit), "the unit form tests the owner")
		-- A third argument falls back to the player form, which reads the unit as nothing.
		a.fails("invalid", Players[0][name], Players[0], nil)
	end
end

return {
	{ "PlayerNeutral", "constant", "player type: the neutral slot", value = 2 },
	{ "PlayerNobody", "constant", "player type: an empty slot", value = 3 },
	{ "PlayerComputer", "constant", "player type: a computer player", value = 4 },
	{ "PlayerPerson", "constant", "player type: a person", value = 5 },
	{ "PlayerRescuePassive", "constant", "player type: rescuable, passive", value = 6 },
	{ "PlayerRescueActive", "constant", "player type: rescuable, active", value = 7 },

	{ "CPlayer", "class", "a player slot with its economy, limits and statistics" },
	{ "CPlayer.Index", "member", "the player's slot, 0 to 8; a change is refused",
		check = function(a)
			a.world()
			a.eq(4, Players[4].Index)
			a.fails("cannot be changed", function() Players[4].Index = 5 end)
			a.eq(4, Players[4].Index)
		end },
	{ "CPlayer.Name", "member", "the player's name",
		check = function(a)
			Players[2].Name = "Ysolde"
			a.eq("Ysolde", Players[2].Name)
			Players[2].Name = nil
			a.eq("", Players[2].Name, "a missing text")
		end },
	{ "CPlayer.Type", "member", "a player type constant",
		check = function(a) Players[1].Type = PlayerComputer a.eq(4, Players[1].Type) end },
	{ "CPlayer.AiName", "member", "name of the computer player's strategy",
		check = function(a) Players[1].AiName = "steady-builder" a.eq("steady-builder", Players[1].AiName) end },
	{ "CPlayer.StartX", "member", "start position x (map tile)", check = playerNumber("StartX", 12) },
	{ "CPlayer.StartY", "member", "start position y (map tile)", check = playerNumber("StartY", 9) },
	{ "CPlayer:SetStartView", "method", "stores both start coordinates",
		check = function(a)
			Players[3]:SetStartView(5, 7)
			a.eq(5, Players[3].StartX)
			a.eq(7, Players[3].StartY)
		end },
	{ "CPlayer.EnergyProductionRate", "member", "energy produced per cycle (not converted)",
		check = playerNumber("EnergyProductionRate", 59) },
	{ "CPlayer.MagmaProductionRate", "member", "magma produced per cycle (not converted)",
		check = playerNumber("MagmaProductionRate", 61) },
	{ "CPlayer.EnergyStored", "member", "stored energy, shown amount", check = playerNumber("EnergyStored", 100) },
	{ "CPlayer.MagmaStored", "member", "stored magma, shown amount", check = playerNumber("MagmaStored", 7) },
	{ "CPlayer.EnergyStorageCapacity", "member", "energy storage, shown amount",
		check = playerNumber("EnergyStorageCapacity", 500) },
	{ "CPlayer.MagmaStorageCapacity", "member", "magma storage, shown amount",
		check = playerNumber("MagmaStorageCapacity", 300) },
	{ "CPlayer.UnitTypesCount", "member", "units of each type the player owns, by type slot 0 to 256",
		array = true,
		check = function(a)
			a.world()
			local t = UnitTypeByIdent("unit-audit-walker")
			CreateUnit("unit-audit-walker", 0, {2, 2})
			CreateUnit("unit-audit-walker", 0, {4, 2})
			a.eq(2, ThisPlayer.UnitTypesCount[t.Slot])
			a.eq(0, ThisPlayer.UnitTypesCount[256])
			a.fails("value of const array cannot be changed", function() ThisPlayer.UnitTypesCount[t.Slot] = 9 end)
			a.fails("out of range", function() return ThisPlayer.UnitTypesCount[257] end)
		end },
	{ "CPlayer.AiEnabled", "member", "non-zero while the computer player runs for the slot",
		check = playerNumber("AiEnabled", 1) },
	{ "CPlayer.Units", "member", "the player's units, index 0 to 2047, the first TotalNumUnits in use",
		array = true,
		check = function(a)
			a.world()
			CreateUnit("unit-audit-walker", 2, {5, 5})
			a.eq(5, Players[2].Units[0].X)
			a.eq(nil, Players[2].Units[1])
			a.eq(nil, Players[2].Units[2047])
			a.fails("out of range", function() return Players[2].Units[2048] end)
			a.fails("out of range", function() return Players[2].Units[-1] end)
		end },
	{ "CPlayer.TotalNumUnits", "member", "units the player owns; a change is refused",
		check = function(a)
			a.world()
			CreateUnit("unit-audit-walker", 0, {2, 2})
			a.eq(1, Players[0].TotalNumUnits)
			a.fails("cannot be changed", function() Players[0].TotalNumUnits = 100000 end)
		end },
	{ "CPlayer.NumBuildings", "member", "buildings the player owns",
		check = function(a)
			a.world()
			CreateUnit("unit-audit-hall", 0, {6, 6})
			CreateUnit("unit-audit-walker", 0, {2, 2})
			a.eq(1, Players[0].NumBuildings)
		end },
	{ "CPlayer.UnitLimit", "member", "most non-building units", check = playerNumber("UnitLimit", 200) },
	{ "CPlayer.BuildingLimit", "member", "most buildings", check = playerNumber("BuildingLimit", 150) },
	{ "CPlayer.TotalUnitLimit", "member", "most units and buildings together", check = playerNumber("TotalUnitLimit", 300) },
	{ "CPlayer.Score", "member", "score", check = playerNumber("Score", 1234) },
	{ "CPlayer.TotalUnits", "member", "non-building units that joined in this game", check = playerNumber("TotalUnits", 12) },
	{ "CPlayer.TotalBuildings", "member", "buildings that joined in this game", check = playerNumber("TotalBuildings", 4) },
	{ "CPlayer.TotalEnergy", "member", "energy produced in this game, shown amount", check = playerNumber("TotalEnergy", 900) },
	{ "CPlayer.TotalMagma", "member", "magma produced in this game, shown amount", check = playerNumber("TotalMagma", 45) },
	{ "CPlayer.TotalRazings", "member", "buildings the player's units destroyed", check = playerNumber("TotalRazings", 3) },
	{ "CPlayer.TotalKills", "member", "non-building units the player's units killed", check = playerNumber("TotalKills", 17) },
	{ "CPlayer:IsEnemy", "method", "hostile to the other player, or to the unit's owner",
		check = relation("IsEnemy", function() SetDiplomacy(0, "enemy", 1) end) },
	{ "CPlayer:IsAllied", "method", "allied with the other player, or with the unit's owner",
		check = relation("IsAllied", function() SetDiplomacy(0, "allied", 1) end) },
	{ "CPlayer:IsSharedVision", "method", "shares its vision with the other player or the unit's owner",
		check = relation("IsSharedVision", function() SetSharedVision(0, true, 1) end) },
	{ "CPlayer:IsBothSharedVision", "method", "vision shared both ways with the other player or the unit's owner",
		check = relation("IsBothSharedVision", function() SetSharedVision(0, true, 1) SetSharedVision(1, true, 0) end) },
	{ "CPlayer:IsTeamed", "method", "the other player, or the unit's owner, has the same team",
		check = function(a)
			a.world()
			CreateUnit("unit-audit-walker", 0, {3, 3})
			a.eq(true, Players[0]:IsTeamed(Players[0]))
			a.eq(true, Players[0]:IsTeamed(Players[0].Units[0]))
			a.eq(false, Players[0]:IsTeamed(Players[1]))
		end },
	{ "Players", "variable", "the nine player slots, index 0 to 8; assigning copies a whole player",
		array = true,
		check = function(a)
			a.world()
			a.ok(rawequal(Players[8], Players[8]), "one value per slot")
			a.eq(8, Players[8].Index)
			a.fails("out of range", function() return Players[9] end)
			a.fails("invalid type", function() Players[1] = nil end)
		end },
	{ "ThisPlayer", "variable", "the local player; assignment makes the given player the local one",
		check = function(a)
			a.world()
			a.ok(rawequal(Players[0], ThisPlayer), "the local player")
			ThisPlayer = Players[2]
			a.eq(2, ThisPlayer.Index)
			a.fails("invalid type", function() ThisPlayer = nil end)
			a.fails("invalid type", function() ThisPlayer = Map.Info end)
			a.eq(2, ThisPlayer.Index)
		end },
	{ "UnitTypeByIdent", "function", "the unit type of an ident, or nil",
		check = function(a)
			a.world()
			a.eq("Audit Walker", UnitTypeByIdent("unit-audit-walker").Name)
			a.eq(nil, UnitTypeByIdent("unit-nowhere"))
			a.eq(nil, UnitTypes["unit-nowhere"], "the lookup table")
			a.ok(rawequal(UnitTypes["unit-audit-hall"], UnitTypeByIdent("unit-audit-hall")), "the lookup table")
		end },

	{ "CUnitType", "class", "a unit type" },
	{ "CUnitType.Ident", "member", "the identifier of every definition and lookup",
		check = function(a) a.world() a.eq("unit-audit-hall", UnitTypeByIdent("unit-audit-hall").Ident) end },
	{ "CUnitType.Name", "member", "the name shown to the player",
		check = function(a)
			a.world()
			local t = UnitTypeByIdent("unit-audit-hall")
			t.Name = "Great Hall"
			a.eq("Great Hall", UnitTypeByIdent("unit-audit-hall").Name)
		end },
	{ "CUnitType.Slot", "member", "index of the type in the engine's table", readonly = true,
		check = function(a)
			a.world()
			local t = UnitTypeByIdent("unit-audit-hall")
			a.eq(0, UnitTypeByIdent("unit-audit-walker").Slot)
			a.eq(1, t.Slot)
		end },
	{ "CUnitType.MinAttackRange", "member", "shortest attack range", check = typeNumber("MinAttackRange", 2) },
	{ "CUnitType.MaxEnergyUtilizationRate", "member", "most energy per cycle a unit consumes",
		check = typeNumber("MaxEnergyUtilizationRate", 40) },
	{ "CUnitType.MaxMagmaUtilizationRate", "member", "most magma per cycle a unit consumes",
		check = typeNumber("MaxMagmaUtilizationRate", 35) },
	{ "CUnitType.EnergyProductionRate", "member", "energy per cycle a unit adds", check = typeNumber("EnergyProductionRate", 31) },
	{ "CUnitType.MagmaProductionRate", "member", "magma per cycle a unit adds", check = typeNumber("MagmaProductionRate", 29) },
	{ "CUnitType.EnergyValue", "member", "energy cost, shown amount", check = typeNumber("EnergyValue", 150) },
	{ "CUnitType.MagmaValue", "member", "magma cost, shown amount", check = typeNumber("MagmaValue", 75) },
	{ "CUnitType.EnergyStorageCapacity", "member", "energy storage a unit adds, shown amount",
		check = typeNumber("EnergyStorageCapacity", 1000) },
	{ "CUnitType.MagmaStorageCapacity", "member", "magma storage a unit adds, shown amount",
		check = typeNumber("MagmaStorageCapacity", 800) },

	{ "CUnit", "class", "a unit" },
	{ "CUnit.Slot", "member", "the unit's slot number", readonly = true,
		check = function(a)
			a.world()
			local slot = CreateUnit("unit-audit-walker", 0, {2, 2})
			a.eq(slot, Players[0].Units[0].Slot)
		end },
	{ "CUnit.X", "member", "map tile x; assignment stores it only",
		check = function(a)
			a.world()
			CreateUnit("unit-audit-walker", 0, {2, 3})
			local u = Players[0].Units[0]
			a.eq(2, u.X)
			u.X = 7
			a.eq(7, Players[0].Units[0].X)
		end },
	{ "CUnit.Y", "member", "map tile y; assignment stores it only",
		check = function(a)
			a.world()
			CreateUnit("unit-audit-walker", 0, {2, 3})
			local u = Players[0].Units[0]
			a.eq(3, u.Y)
			u.Y = 9
			a.eq(9, Players[0].Units[0].Y)
		end },
	{ "CUnit.Type", "member", "the unit's type",
		check = function(a)
			a.world()
			CreateUnit("unit-audit-hall", 0, {6, 6})
			local u = Players[0].Units[0]
			a.eq("unit-audit-hall", u.Type.Ident)
			a.fails("invalid type", function() u.Type = nil end)
			u.Type = u.Type
		end },
	{ "CUnit.Player", "member", "the unit's owner",
		check = function(a)
			a.world()
			CreateUnit("unit-audit-walker", 2, {6, 6})
			local u = Players[2].Units[0]
			a.ok(rawequal(Players[2], u.Player), "the owner")
			a.fails("invalid type", function() u.Player = nil end)
		end },
}
