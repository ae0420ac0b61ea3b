--  Korrindel: the patch types that maps are made of.
--
--  Each type is an image of 32 x 32 pixels per field (drawn by tools/make-demo-media.py)
--  and one field-flag word per field, row by row from the top left. Maps place these
--  types by name; the start script defines them once for the whole program.

-- The field-flag bits (the low three bits are the speed class: moving costs 1 << class).
local Land = 0x0010
local Coast = 0x0020
local Water = 0x0040
local NoBuilding = 0x0080
local Block = 0x0100
local Transparent = 0x0200 -- the patch below shows through this field

local patches = Map.PatchManager

-- Grey ash over hard ground: open land, good for building.
local ash = Land
patches:newPatchType("ash-flats", "graphics/patches/ash-flats.png", 4, 4, {
	ash, ash, ash, ash,
	ash, ash, ash, ash,
	ash, ash, ash, ash,
	ash, ash, ash, ash,
})

-- A ridge of basalt columns that nothing on foot crosses; its two upper corners are open,
-- so the ground below shows there.
local rock = Land + NoBuilding + Block
patches:newPatchType("basalt-ridge", "graphics/patches/basalt-ridge.png", 4, 2, {
	Transparent, rock, rock, Transparent,
	rock, rock, rock, rock,
})

-- Cooling crust around a molten heart: slow going at the rim, no way through the middle,
-- nowhere to build.
local crust = Land + NoBuilding + 3 -- speed class 3
local molten = Land + NoBuilding + Block
patches:newPatchType("lava-field", "graphics/patches/lava-field.png", 3, 3, {
	crust, crust, crust,
	crust, molten, crust,
	crust, crust, crust,
})

-- A brine pool: units wade slowly through the salt shallows of its rim; the middle is
-- open water.
local shallows = Land + Coast + NoBuilding + 2 -- speed class 2
patches:newPatchType("shallow-brine", "graphics/patches/shallow-brine.png", 3, 3, {
	shallows, shallows, shallows,
	shallows, Water, shallows,
	shallows, shallows, shallows,
})

-- A channel of open brine between two salt-crusted shores, to lay side by side across the
-- land: nothing on foot crosses it, but a boat floats on the water and on the shallows of
-- either shore, where land units step on and off.
local shore = Coast + NoBuilding + 2 -- speed class 2
local open = Water
patches:newPatchType("brine-channel", "graphics/patches/brine-channel.png", 5, 4, {
	shore, shore, shore, shore, shore,
	open, open, open, open, open,
	open, open, open, open, open,
	shore, shore, shore, shore, shore,
})

-- Scorched, cracked ground where a magma vent comes up: rough to cross, but a magma tap
-- can be built over the vent.
local scorched = Land + 1 -- speed class 1
patches:newPatchType("vent-site", "graphics/patches/vent-site.png", 2, 2, {
	scorched, scorched,
	scorched, scorched,
})

-- Map setup scripts and the patch files of the patch editor place patches and define their
-- types with these two functions; the engine leaves them to the game's scripts.
function patchType(name, file, width, height, flags)
	return Map.PatchManager:newPatchType(name, file, width, height, flags)
end

function patch(name, x, y)
	return Map.PatchManager:add(name, x, y)
end
