--  Korrindel: the missiles, the fires of burning buildings and the debris of impacts.
--
--  The start script loads this file before the unit types, which name their weapons here.
--  The pictures are drawn by tools/make-demo-combat-media.py; the frame sizes and counts
--  follow that script. Names that one type gives another (impact and smoke missiles) are
--  resolved when a game starts, so their order here does not matter.

-- Blows struck by hand: no missile flies, the hit lands at once.
DefineMissileType("missile-maul", {Class = "missile-class-none"})
DefineMissileType("missile-ladle", {Class = "missile-class-none"})

-- Debris where an ember bolt strikes: a few glowing chunks fly off trailing ash smoke, and
-- a puff rises from the spot. Particles are only seen on this screen; they change nothing
-- in the game.
EmberSmoke = CGraphic:New("graphics/particles/smoke-puff.png", 16, 16)

function EmberDebris(x, y)
	EmberSmoke:Load()
	local puff = GraphicAnimation(EmberSmoke, 70)
	for i = 1, 3 do
		ParticleManager:add(CChunkParticle:new(CPosition(x, y), puff))
	end
	ParticleManager:add(StaticParticle:new(CPosition(x, y - 4), puff))
end

-- The Emberlancer's bolt: eight headings (the west ones mirrored), two flickering steps.
DefineMissileType("missile-ember-bolt", {
	File = "graphics/missiles/ember-bolt.png", Size = {16, 16}, Frames = 10, NumDirections = 8,
	Class = "missile-class-point-to-point", Sleep = 1, Speed = 10, DrawLevel = 60,
	ImpactMissile = "missile-ember-burst", ImpactParticle = EmberDebris, ImpactSound = "ember-impact",
})

-- The flash of an impact, and of a building that falls.
DefineMissileType("missile-ember-burst", {
	File = "graphics/missiles/ember-burst.png", Size = {32, 32}, Frames = 5,
	Class = "missile-class-stay", Sleep = 2, DrawLevel = 65,
})

-- A building on fire: small flames below 60% of its hit points, a blaze below 30%.
DefineMissileType("missile-fire-small", {
	File = "graphics/missiles/fire-small.png", Size = {32, 32}, Frames = 4,
	Class = "missile-class-fire", Sleep = 4, DrawLevel = 45,
})
DefineMissileType("missile-fire-big", {
	File = "graphics/missiles/fire-big.png", Size = {48, 48}, Frames = 4,
	Class = "missile-class-fire", Sleep = 3, DrawLevel = 45,
})
DefineBurningBuilding({"percent", 60}, {"percent", 30, "missile", "missile-fire-small"},
	{"percent", 0, "missile", "missile-fire-big"})

-- The damage a unit takes, as a number that rises 16 pixels over the unit.
DefineMissileType("missile-hit-number", {
	Class = "missile-class-hit", Sleep = 1, Speed = 1, Range = 16, DrawLevel = 200,
})

-- Where the player clicked an order: a ring of embers closing on the spot.
DefineMissileType("missile-click-ring", {
	File = "graphics/missiles/click-ring.png", Size = {16, 16}, Frames = 4,
	Class = "missile-class-stay", Sleep = 3, DrawLevel = 150,
})

-- The Shardseer's spells: a splinter of sky glass that falls slantwise and bursts where it
-- lands, hurting whoever stands on that field, and the light that rises round a unit it
-- mends (it hurts nobody).
DefineMissileType("missile-sky-shard", {
	File = "graphics/missiles/sky-shard.png", Size = {16, 16}, Frames = 2,
	Class = "missile-class-point-to-point", Sleep = 1, Speed = 6, Range = 1, DrawLevel = 70,
	ImpactMissile = "missile-ember-burst", ImpactSound = "ember-impact",
})
DefineMissileType("missile-mending-glow", {
	File = "graphics/missiles/mending-glow.png", Size = {32, 32}, Frames = 5,
	Class = "missile-class-stay", Sleep = 4, DrawLevel = 66,
})
