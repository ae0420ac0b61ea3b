--  Korrindel: the menu script.
--
--  All menus live here. The engine runs this file after the start script; when it returns,
--  the program ends.

print(_("Korrindel: the ember wastes await, ") .. GetLocalPlayerName() .. ".")

-- Keep the player's preferences for the next start.
SavePreferences()
