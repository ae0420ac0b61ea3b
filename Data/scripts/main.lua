--  Korrindel: the start script.
--
--  The engine runs this file once at start-up, before anything is shown. It sets up what the
--  whole program shares: the names of the two resources, the player's preferences and the
--  language of the texts.

DefineDefaultResourceNames("energy", "magma")

-- The world's definitions: variables come before any unit type, animations,
-- constructions and missiles before the unit types that name them.
Load("scripts/variables.lua")
Load("scripts/animations.lua")
Load("scripts/constructions.lua")
Load("scripts/missiles.lua")
Load("scripts/units.lua")
Load("scripts/icons.lua")
Load("scripts/patches.lua")
-- The patch types painted in the patch editor, which saves them into the user folder.
for _, name in ipairs(ListFilesInDirectory("~patches")) do
	if string.match(name, "^user%-.+%.lua$") then
		Load("~patches/" .. name)
	end
end
Load("scripts/fonts.lua")
Load("scripts/sound.lua")
-- The spells name missiles and sounds, and go to the unit types that cast them.
Load("scripts/spells.lua")

-- The defaults of every preference; the player's saved values replace them below.
preferences = {
	PlayerName = "Wayfarer",
	Language = "",
	GameSpeed = 30,
	UseOpenGL = false,
	FullScreen = false,
	EffectsVolume = 128,
	MusicVolume = 128,
}

-- The player's own preferences, written by SavePreferences into the user folder.
local function LoadUserPreferences()
	for _, name in ipairs(ListFilesInDirectory("~")) do
		if name == "preferences.lua" then
			local defaults = preferences
			Load("~preferences.lua")
			-- A saved file from an older version may lack newer entries.
			for key, value in pairs(defaults) do
				if preferences[key] == nil then
					preferences[key] = value
				end
			end
			return
		end
	end
end

LoadUserPreferences()
SetLocalPlayerName(preferences.PlayerName)
SetGameSpeed(preferences.GameSpeed)

-- The screen: 640 x 480, 32 bits a pixel, in a window or full screen and drawn in software
-- or with OpenGL as the options menu chose. It must exist before the fonts and the cursors
-- load.
SetVideoResolution(640, 480)
SetVideoFullScreen(preferences.FullScreen)
UseOpenGL = preferences.UseOpenGL
Video.Depth = 32
InitVideo()

Load("scripts/ui.lua")
Load("scripts/buttons.lua")
Load("scripts/ai.lua")

if preferences.Language ~= "" then
	SetTranslationsFiles("translations/engine-" .. preferences.Language .. ".po",
		"translations/korrindel-" .. preferences.Language .. ".po")
end
