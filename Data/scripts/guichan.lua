--  Korrindel: the menu script.
--
--  All menus live here. The engine runs this file after the start script; when it returns,
--  the program ends.

print(_("Korrindel: the ember wastes await, ") .. GetLocalPlayerName() .. ".")

-- Until the menus exist, the program goes straight into the demo's one map; its triggers
-- end the game.
StartMap("maps/ember-basin.smp")

local results = {
	[GameVictory] = _("Victory in the Ember Basin."),
	[GameDefeat] = _("Defeat in the Ember Basin."),
	[GameDraw] = _("The embers cool: a draw."),
}
print(results[GameResult] or _("The game has ended."))

-- Keep the player's preferences for the next start.
SavePreferences()
