-- Map and patch items.

-- A 4 x 4 map with the patch type "land" (2 x 2, the last tile transparent) placed at (1, 1).
local function landPatch(a)
	a.map(4, 4)
	local flags = {0x10, 0x10, 0x10, 0x211}
	Map.PatchManager:newPatchType("land", "tiles/land.png", 2, 2, flags)
	return Map.PatchManager:add("land", 1, 1)
end

return {
	{ "CMapInfo", "class", "the map's description, size and player slot types" },
	{ "CMapInfo.Description", "member", "the map's description",
		check = function(a)
			Map.Info.Description = "Twin Rivers"
			a.eq("Twin Rivers", Map.Info.Description)
		end },
	{ "CMapInfo.MapWidth", "member", "width in tiles",
		check = function(a)
			Map.Info.MapWidth = 64
			a.eq(64, Map.Info.MapWidth)
			a.fails("whole number", function() Map.Info.MapWidth = 1e12 end)
		end },
	{ "CMapInfo.MapHeight", "member", "height in tiles",
		check = function(a)
			Map.Info.MapHeight = 32.5
			a.eq(32, Map.Info.MapHeight)
		end },
	{ "CMapInfo.PlayerType", "member", "the type of each player slot, 0 to 8", array = true,
		check = function(a)
			Map.Info.PlayerType[8] = PlayerNeutral
			a.eq(2, Map.Info.PlayerType[8])
			a.fails("out of range", function() Map.Info.PlayerType[9] = 1 end)
			a.fails("out of range", function() return Map.Info.PlayerType[-1] end)
		end },
	{ "CMap", "class", "the map object" },
	{ "CMap.Info", "member", "the map information; assignment copies it",
		check = function(a)
			local info = Map.Info
			info.Description = "By reference"
			a.eq("By reference", Map.Info.Description)
			Map.Info = info
			a.eq("By reference", Map.Info.Description)
			a.fails("invalid type", function() Map.Info = nil end)
		end },
	{ "CMap.PatchManager", "member", "the map's patches; assignment copies the manager",
		check = function(a)
			landPatch(a)
			a.ok(Map.PatchManager:getPatch(1, 1), "a reference to the engine's manager")
			a.fails("invalid type", function() Map.PatchManager = Map.Info end)
		end },
	{ "Map", "variable", "the engine's map object",
		check = function(a)
			a.ok(rawequal(Map, Map), "the engine's one object")
			a.fails("invalid type", function() Map = nil end)
		end },

	{ "CPatchType", "class", "a patch type, made by newPatchType" },
	{ "CPatchType:getGraphic", "method", "the type's image",
		check = function(a)
			landPatch(a)
			-- Not loaded until a game or an editor loads the patches.
			a.eq(nil, Map.PatchManager:getPatch(1, 1):getType():getGraphic())
		end },
	{ "CPatchType:getTileWidth", "method", "width in map tiles",
		check = function(a) a.eq(2, landPatch(a):getType():getTileWidth()) end },
	{ "CPatchType:getTileHeight", "method", "height in map tiles",
		check = function(a) a.eq(2, landPatch(a):getType():getTileHeight()) end },
	{ "CPatchType:getFlag", "method", "the 16-bit flags of a tile of the patch",
		check = function(a)
			a.map(4, 4)
			local t = Map.PatchManager:newPatchType("bits", "b.png", 2, 1, {0x8000, 0x1FFFF})
			a.eq(32768, t:getFlag(0, 0))
			a.eq(65535, t:getFlag(1, 0), "the low 16 bits")
			a.eq(0, t:getFlag(2, 0), "a tile outside the type")
			a.eq(0, t:getFlag(-1, 0), "a tile outside the type")
		end },

	{ "CPatch", "class", "one patch placed on the map" },
	{ "CPatch:getType", "method", "the patch's type",
		check = function(a) a.eq(2, landPatch(a):getType():getTileWidth()) end },
	{ "CPatch:setPos", "method", "stores both coordinates only",
		check = function(a)
			local p = landPatch(a)
			p:setPos(2, 0)
			a.eq(2, p:getX())
			a.eq(0, p:getY())
			a.ok(Map.PatchManager:getPatch(1, 1) == nil, "moved off (1, 1)")
		end },
	{ "CPatch:setX", "method", "stores the x coordinate only",
		check = function(a) local p = landPatch(a) p:setX(5) a.eq(5, p:getX()) end },
	{ "CPatch:getX", "method", "the x coordinate", check = function(a) a.eq(1, landPatch(a):getX()) end },
	{ "CPatch:setY", "method", "stores the y coordinate only",
		check = function(a) local p = landPatch(a) p:setY(3.7) a.eq(3, p:getY()) end },
	{ "CPatch:getY", "method", "the y coordinate", check = function(a) a.eq(1, landPatch(a):getY()) end },

	{ "CPatchManager", "class", "the map's patch types and placed patches" },
	{ "CPatchManager:add", "method", "places a patch of the named type on top; nil and a message for an unknown name",
		check = function(a)
			local p = landPatch(a)
			a.eq(1, p:getX())
			local q, name
			a.eq("Patch not found: nothing\n", a.stderr(function() q, name = Map.PatchManager:add("nothing", 3, 4) end))
			a.eq(nil, q)
			a.eq("nothing", name)
		end },
	{ "CPatchManager:moveToTop", "method", "the patch becomes the topmost",
		check = function(a)
			local p = landPatch(a)
			local q = Map.PatchManager:add("land", 1, 1)
			a.ok(rawequal(q, Map.PatchManager:getPatch(1, 1)), "the later patch on top")
			Map.PatchManager:moveToTop(p)
			a.ok(rawequal(p, Map.PatchManager:getPatch(1, 1)), "moved to the top")
			Map.PatchManager:moveToTop(nil)
		end },
	{ "CPatchManager:moveToBottom", "method", "the patch becomes the lowest",
		check = function(a)
			local p = landPatch(a)
			local q = Map.PatchManager:add("land", 1, 1)
			Map.PatchManager:moveToBottom(q)
			a.ok(rawequal(p, Map.PatchManager:getPatch(1, 1)), "the other on top")
			Map.PatchManager:moveToBottom(nil)
		end },
	{ "CPatchManager:getPatch", "method", "the topmost patch covering a tile that is not transparent there",
		check = function(a)
			local p = landPatch(a)
			a.ok(rawequal(p, Map.PatchManager:getPatch(2.9, 1)), "the patch")
			a.eq(nil, Map.PatchManager:getPatch(2, 2), "its transparent tile")
			a.eq(nil, Map.PatchManager:getPatch(0, 0))
		end },
	{ "CPatchManager:getPatchTypeNames", "method", "the names of all patch types in name order, a list of Lua's own",
		check = function(a)
			a.map(4, 4)
			-- The types stay with the manager from map to map, so others may be there too.
			Map.PatchManager:newPatchType("water", "w.png", 1, 1, {0})
			Map.PatchManager:newPatchType("cliff", "c.png", 1, 1, {0})
			local names = Map.PatchManager:getPatchTypeNames()
			local n = names:size()
			local at = {}
			for i = 0, n - 1 do
				at[names[i]] = i
				if i > 0 then a.ok(names[i - 1] < names:at(i), "name order") end
			end
			a.ok(at.cliff and at.water and at.cliff < at.water, "both names")
			-- A fresh list each time: changing it changes nothing in the manager.
			names:push_back("lava")
			a.eq(n, Map.PatchManager:getPatchTypeNames():size())
			a.eq("vector<string>", tolua.type(names))
			names = nil
			a.collect()
		end },
	{ "CPatchManager:newPatchType", "method", "defines a patch type; gives it, the name and the file; writes the flags back",
		check = function(a)
			a.map(4, 4)
			local flags = {1, 2, 3}
			local t, name, file = Map.PatchManager:newPatchType("rock", "tiles/rock.png", 2, 2, flags)
			a.eq(3, t:getFlag(0, 1))
			a.eq(0, flags[4], "a missing flag written back as 0")
			a.eq("rock", name)
			a.eq("tiles/rock.png", file)
			a.ok(rawequal(t, Map.PatchManager:newPatchType("rock", "other.png", 1, 1, {})), "an existing type unchanged")
			a.fails("width and height", Map.PatchManager.newPatchType, Map.PatchManager, "w0", "f", 0, 2, {})
			a.fails("width and height", Map.PatchManager.newPatchType, Map.PatchManager, "huge", "f", 100000, 100000, {})
		end },
}
