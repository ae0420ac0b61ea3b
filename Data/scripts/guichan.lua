--  Korrindel: the menu script.
--
--  The engine runs this file after the start script and the title screens. The menus live
--  here and in scripts/menus/; a game, a replay or an editor started from a menu runs inside
--  it and comes back to it. When the main menu ends, this file returns and the program ends.

Load("scripts/menus/widgets.lua")
Load("scripts/menus/game.lua")
Load("scripts/menus/options.lua")
Load("scripts/menus/singleplayer.lua")
Load("scripts/menus/multiplayer.lua")
Load("scripts/menus/editor.lua")
Load("scripts/menus/savegame.lua")

-- The volumes the player chose, once the program has sound.
if SetEffectsVolume and SetMusicVolume then
	SetEffectsVolume(preferences.EffectsVolume)
	SetMusicVolume(preferences.MusicVolume)
end

function RunMainMenu()
	local menu = KorrindelMenu()
	menu:addLabel("Korrindel", 320, 36, Fonts.large, true)
	menu:addLabel(_("The ember wastes"), 320, 68, Fonts.game, true)
	local x, y = 220, 120
	local function row(caption, key, action, enabled)
		local button = menu:addButton(caption, key, x, y, action)
		button:setEnabled(enabled ~= false)
		y = y + 36
	end
	row(_("~!Single player game"), "s", function() RunSinglePlayerMenu() end)
	row(_("~!Load game"), "l", function() RunLoadGameMenu() end, RunLoadGameMenu ~= nil)
	row(_("~!Multiplayer game"), "m", function() RunMultiPlayerMenu() end, RunMultiPlayerMenu ~= nil)
	row(_("Watch a ~!replay"), "r", function() RunReplayMenu() end)
	row(_("Map ~!editor"), "e", function() RunEditorMenu() end, RunEditorMenu ~= nil)
	row(_("~!Options"), "o", function() RunOptionsMenu(false) end)
	row(_("~!Credits"), "c", function() RunCreditsMenu() end)
	row(_("E~!xit"), "x", function() menu:stop() end)
	menu:run()
end

print(_("Korrindel: the ember wastes await, ") .. GetLocalPlayerName() .. ".")
RunMainMenu()

-- Keep the player's preferences for the next start.
SavePreferences()
