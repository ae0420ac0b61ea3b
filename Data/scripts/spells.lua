--  Korrindel: the spells.
--
--  The start script loads this file after the unit types, the missiles and the sounds, which
--  the spells name, and then gives the casters their spells. A spell's slot is the order of
--  its definition here: the first one a caster can cast is the one a right click on an
--  enemy casts.

-- Shard Fall: splinters of sky glass rain on a spot, three on each of five fields round it,
-- twelve damage each to whatever stands there, friend or foe.
DefineSpell("spell-shard-fall",
	"showname", _("Shard Fall"),
	"manacost", 60,
	"range", 6,
	"target", "position",
	"action", {{"area-bombardment", "missile", "missile-sky-shard", "fields", 5, "shards", 3,
		"damage", 12, "start-offset-x", -40, "start-offset-y", -96}},
	"sound-when-cast", "ember-impact")

-- Mending Glow: up to ten hit points back for a wounded living friend, two mana a point,
-- cast again and again by an idle Shardseer while anybody near it is hurt.
DefineSpell("spell-mending-glow",
	"showname", _("Mending Glow"),
	"manacost", 2,
	"range", 5,
	"target", "unit",
	"condition", {"alliance", "only", "Building", "false", "Organic", "only",
		"HitPoints", {MaxValuePercent = 100}},
	"action", {{"adjust-vitals", "hit-points", 1, "max-multi-cast", 10},
		{"spawn-missile", "missile", "missile-mending-glow",
			"start-point", {"base", "target"}, "end-point", {"base", "target"}}},
	"autocast", {"range", 6},
	"ai-cast", {"range", 6})

DefineUnitType("unit-shardseer", {
	CanCastSpell = {"spell-shard-fall", "spell-mending-glow"},
	AutoCastActive = {"spell-mending-glow"},
})
