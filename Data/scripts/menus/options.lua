--  Korrindel: the options menu.
--
--  The choices are kept in the preferences (scripts/main.lua reads them at the next start):
--  the drawing (software or OpenGL, taken at the next start), full screen, the game speed
--  and, once the program has sound, the volumes of the effects and of the music.

-- In the main menus the options are a menu of their own; over a game, a dialog.
function RunOptionsMenu(overGame)
	local menu, x, y
	if overGame then
		menu = KorrindelDialog(_("Options"))
		x, y = menu.x + 30, menu.y + 56
	else
		menu = KorrindelMenu()
		menu:addLabel(_("Options"), 320, 40, Fonts.large, true)
		x, y = 180, 110
	end

	menu:addLabel(_("Drawing:"), x, y)
	menu:addRadioButton(_("Software"), "drawing", x + 120, y, not preferences.UseOpenGL, function()
		preferences.UseOpenGL = false
	end)
	menu:addRadioButton(_("OpenGL"), "drawing", x + 220, y, preferences.UseOpenGL, function()
		preferences.UseOpenGL = true
	end)
	y = y + 22
	menu:addLabel(_("(from the next start on)"), x + 120, y, Fonts.small)
	y = y + 24

	menu:addCheckBox(_("~!Full screen"), x, y, Video.FullScreen, function(marked)
		if marked ~= Video.FullScreen then
			ToggleFullScreen()
		end
		preferences.FullScreen = Video.FullScreen
	end):setHotKey("f")
	y = y + 30

	local speedLabel = menu:addLabel("", x, y)
	local function ShowSpeed()
		speedLabel:setCaption(string.format(_("Game speed: %d"), preferences.GameSpeed))
		speedLabel:adjustSize()
	end
	ShowSpeed()
	menu:addSlider(10, 90, preferences.GameSpeed, x + 120, y, function(value)
		preferences.GameSpeed = math.floor(value + 0.5)
		SetGameSpeed(preferences.GameSpeed)
		ShowSpeed()
	end)
	y = y + 30

	-- The volumes, once the program has sound.
	if SetEffectsVolume and SetMusicVolume then
		menu:addLabel(_("Effects:"), x, y)
		menu:addSlider(0, 255, preferences.EffectsVolume, x + 120, y, function(value)
			preferences.EffectsVolume = math.floor(value + 0.5)
			SetEffectsVolume(preferences.EffectsVolume)
		end)
		y = y + 24
		menu:addLabel(_("Music:"), x, y)
		menu:addSlider(0, 255, preferences.MusicVolume, x + 120, y, function(value)
			preferences.MusicVolume = math.floor(value + 0.5)
			SetMusicVolume(preferences.MusicVolume)
		end)
		y = y + 24
	end

	local okX = overGame and menu.x + (DialogWidth - 120) / 2 or 260
	local okY = overGame and menu.y + DialogHeight - 40 or 400
	menu:addButton(_("~!OK"), "o", okX, okY, function()
		SavePreferences()
		menu:stop()
	end, "button-small")
	menu:run(not overGame)
end
