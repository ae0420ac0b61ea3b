-- Video, graphics, font, sound and particle items.

-- A software screen of 64 x 48 pixels on SDL's dummy driver.
local function screen()
	Video.Width = 64
	Video.Height = 48
	Video.Depth = 32
	Video.FullScreen = false
	UseOpenGL = false
	InitVideo()
end

-- A loaded graphic of 4 frames of 8 x 8 pixels (a 16 x 16 picture).
local function frames(a)
	screen()
	a.png("graphics/sheet.png", 16, 16)
	local g = CGraphic:New("graphics/sheet.png", 8, 8)
	g:Load()
	return g
end

-- Particles live in the manager's lists; a check ends by emptying the engine's own.
local function staticParticle(a)
	local g = frames(a)
	return StaticParticle:new(CPosition(10, 20), GraphicAnimation(g, 5))
end

return {
	-- Video
	{ "InitVideo", "function", "sets the video mode from Video and UseOpenGL",
		check = function(a)
			screen()
			a.eq(64, Video.Width)
			a.eq(48, Video.Height)
		end },
	{ "UseOpenGL", "variable", "draw through OpenGL instead of software surfaces",
		check = function(a)
			UseOpenGL = false
			a.eq(false, UseOpenGL)
			UseOpenGL = 1
			a.eq(true, UseOpenGL, "Lua truth")
			UseOpenGL = false
		end },
	{ "CVideo", "class", "the screen" },
	{ "CVideo.Width", "member", "screen width in pixels",
		check = function(a) Video.Width = 640.9 a.eq(640, Video.Width) end },
	{ "CVideo.Height", "member", "screen height in pixels",
		check = function(a) Video.Height = "480" a.eq(480, Video.Height, "a numeric string") end },
	{ "CVideo.Depth", "member", "bits per pixel",
		check = function(a) Video.Depth = 16 a.eq(16, Video.Depth) end },
	{ "CVideo.FullScreen", "member", "full screen instead of a window",
		check = function(a) Video.FullScreen = true a.eq(true, Video.FullScreen) Video.FullScreen = false end },
	{ "CVideo:ResizeScreen", "method", "sets a new screen size; false when refused",
		check = function(a)
			screen()
			a.eq(true, Video:ResizeScreen(80, 60))
			a.eq(80, Video.Width)
			a.eq(60, Video.Height)
			a.fails("invalid 'self'", CVideo.ResizeScreen, nil, 10, 10)
		end },
	{ "Video", "variable", "the screen object; assignment copies its four fields",
		check = function(a)
			a.ok(rawequal(Video, Video), "the engine's one object")
			Video.Width = 320
			Video = Video
			a.eq(320, Video.Width)
			a.fails("invalid type", function() Video = nil end)
		end },
	{ "ToggleFullScreen", "function", "switches between window and full screen keeping the picture",
		check = function(a)
			screen()
			ToggleFullScreen()
			a.eq(64, Video.Width, "the size kept")
		end },

	-- Graphics
	{ "CGraphic", "class", "an image sheet of equal frames, shared through the cache" },
	{ "CGraphic:New", "method", "the cached graphic of a file (one more reference) or a new one",
		check = function(a)
			local g = CGraphic:New("graphics/one.png")
			a.ok(rawequal(g, CGraphic:New("graphics/one.png")), "the cached graphic")
			CGraphic:Free(g)
			CGraphic:Free(g)
		end },
	{ "CGraphic:Free", "method", "drops one reference; the last one frees the graphic",
		check = function(a)
			local g = CGraphic:New("graphics/two.png")
			CGraphic:New("graphics/two.png")
			CGraphic:Free(g)
			a.ok(rawequal(g, CGraphic:New("graphics/two.png")), "still cached after one of two")
			CGraphic:Free(g)
			CGraphic:Free(g)
			CGraphic:Free(nil)
		end },
	{ "CGraphic:Load", "method", "loads the image once; a frame size of 0 is the whole image",
		check = function(a)
			screen()
			a.png("graphics/whole.png", 12, 6)
			local g = CGraphic:New("graphics/whole.png")
			g:Load()
			g:Load()
			local font = CFont:New("audit-whole", g)
			a.eq(6, font:Height(), "the frame is the whole image")
		end },
	{ "CGraphic:Resize", "method", "scales the image to w x h pixels",
		check = function(a)
			local g = frames(a)
			g:Resize(32, 32)
			a.eq(32, CFont:New("audit-resized", g):Height(), "one frame of the scaled image")
			a.fails("invalid 'self'", CGraphic.Resize, nil, 4, 4)
		end },
	{ "CPlayerColorGraphic", "class", "a graphic with player-colour variants", base = "CGraphic" },
	{ "CPlayerColorGraphic:New", "method", "the cached player-colour graphic of a file, or a new one",
		check = function(a)
			screen()
			a.png("graphics/unit.png", 8, 8)
			local g = CPlayerColorGraphic:New("graphics/unit.png", 4, 4)
			a.eq("CPlayerColorGraphic", tolua.type(g))
			a.ok(rawequal(g, CPlayerColorGraphic:New("graphics/unit.png")), "the cached graphic")
			g:Load()
			a.eq(4, CFont:New("audit-unit", g):Height(), "Load inherited")
		end },
	{ "CColor", "class", "a colour of four bytes; Lua-owned when made with new_local or the call",
		check = function(a)
			local c = CColor(300, -1, 0, 255)
			a.eq(44, c.R)
			a.eq(255, c.G)
			a.eq(0, c.B)
			a.eq(255, c.A)
		end },
	{ "CColor:new", "method", "an engine-owned colour",
		check = function(a)
			local c = CColor:new(1, 2, 3, 4)
			a.eq(3, c.B)
			tolua.takeownership(c) -- so that the collector frees it after all
		end },
	{ "CColor:new_local", "method", "a Lua-owned colour",
		check = function(a) local c = CColor:new_local(1, 2, 3, 4) a.eq(4, c.A) c = nil a.collect() end },
	{ "CColor.R", "member", "red, a byte", check = function(a) local c = CColor() c.R = 513 a.eq(1, c.R) end },
	{ "CColor.G", "member", "green, a byte", check = function(a) local c = CColor() c.G = -2 a.eq(254, c.G) end },
	{ "CColor.B", "member", "blue, a byte", check = function(a) local c = CColor() c.B = 77.9 a.eq(77, c.B) end },
	{ "CColor.A", "member", "alpha, a byte", check = function(a) local c = CColor() c.A = 256 a.eq(0, c.A) end },
	{ "UseGLTextureCompression", "variable", "upload textures compressed where the driver can",
		check = function(a)
			UseGLTextureCompression = true
			a.eq(true, UseGLTextureCompression)
			UseGLTextureCompression = false
		end },

	-- Fonts
	{ "CFont", "class", "a font" },
	{ "CFont:New", "method", "the font of an ident with the graphic as its glyphs, created when missing",
		check = function(a)
			local g = frames(a)
			local f = CFont:New("audit-font", g)
			a.ok(rawequal(f, CFont:New("audit-font", g)), "the same font")
			a.ok(rawequal(f, Fonts["audit-font"]), "the lookup table")
		end },
	{ "CFont:Get", "method", "the font of an ident, or nil",
		check = function(a)
			a.eq(nil, CFont:Get("audit-nowhere"))
			a.eq(nil, Fonts["audit-nowhere"])
		end },
	{ "CFont:Height", "method", "the glyph height in pixels",
		check = function(a) a.eq(8, CFont:New("audit-height", frames(a)):Height()) end },
	{ "CFont:Width", "method", "the width of a text in pixels, colour codes not counted",
		check = function(a)
			local f = CFont:New("audit-width", frames(a))
			a.eq(f:Width("ab"), f:Width("a~red~b~!"))
			a.eq(0, f:Width(""))
		end },
	{ "MaxFontColors", "constant", "colours in a font colour set", value = 9 },
	{ "CFontColor", "class", "a set of text colours" },
	{ "CFontColor:New", "method", "the font colour of an ident, all zero when new",
		check = function(a)
			local fc = CFontColor:New("audit-red")
			a.eq(0, fc.Colors[8].R)
			a.ok(rawequal(fc, CFontColor:New("audit-red")), "the same colour set")
			a.ok(rawequal(fc, FontColors["audit-red"]), "the lookup table")
		end },
	{ "CFontColor:Get", "method", "the font colour of an ident, or nil",
		check = function(a) a.eq(nil, CFontColor:Get("audit-nowhere")) end },
	{ "CFontColor.Colors", "member", "the set's colours, 0 to MaxFontColors - 1; assignment copies", array = true,
		check = function(a)
			local fc = CFontColor:New("audit-blue")
			local c = CColor(1, 2, 3, 4)
			fc.Colors[8] = c
			c.R = 9
			a.eq(1, fc.Colors[8].R, "a copy")
			fc.Colors[0].G = 77
			a.eq(77, fc.Colors[0].G, "a reference")
			a.fails("out of range", function() return fc.Colors[MaxFontColors] end)
			a.fails("out of range", function() fc.Colors[-1] = c end)
			a.fails("invalid type", function() fc.Colors[1] = nil end)
		end },

	-- Sound
	{ "GetEffectsVolume", "function", "the effects volume, 0 to 255",
		check = function(a) SetEffectsVolume(128) a.eq(128, GetEffectsVolume()) end },
	{ "SetEffectsVolume", "function", "sets the effects volume, clamped to 0 to 255",
		check = function(a)
			SetEffectsVolume(300)
			a.eq(255, GetEffectsVolume())
			SetEffectsVolume(-4)
			a.eq(0, GetEffectsVolume())
			SetEffectsVolume(128)
		end },
	{ "GetMusicVolume", "function", "the music volume, 0 to 255",
		check = function(a) SetMusicVolume(100) a.eq(100, GetMusicVolume()) end },
	{ "SetMusicVolume", "function", "sets the music volume, clamped to 0 to 255",
		check = function(a)
			SetMusicVolume(1000)
			a.eq(255, GetMusicVolume())
			SetMusicVolume(-1)
			a.eq(0, GetMusicVolume())
			SetMusicVolume(128)
		end },
	{ "SetEffectsEnabled", "function", "switches the sound effects",
		check = function(a)
			SetEffectsEnabled(false)
			a.eq(false, IsEffectsEnabled())
			SetEffectsEnabled(true)
			a.eq(true, IsEffectsEnabled())
		end },
	{ "IsEffectsEnabled", "function", "whether the sound effects play",
		check = function(a) a.eq("boolean", type(IsEffectsEnabled())) end },
	{ "SetMusicEnabled", "function", "switches the music; when on, starts music/game_01.ogg",
		check = function(a)
			SetMusicEnabled(false)
			a.eq(false, IsMusicEnabled())
			a.stderr(SetMusicEnabled, true)
			a.eq(true, IsMusicEnabled())
		end },
	{ "IsMusicEnabled", "function", "whether music plays",
		check = function(a) a.eq("boolean", type(IsMusicEnabled())) end },
	{ "PlayFile", "function", "plays a sound file on a free channel; the channel, or -1",
		check = function(a)
			local channel
			a.contains("missing.wav", a.stderr(function() channel = PlayFile("sounds/missing.wav", nil) end))
			a.eq(-1, channel)
		end },
	{ "PlaySoundFile", "function", "plays a sound file and calls a function when it ends",
		check = function(a)
			-- It hands PlayFile the file and a listener of its own for the function.
			local played
			PlayFile = function(file, listener)
				played = file .. " " .. tolua.type(listener)
				tolua.takeownership(listener)
				return 5
			end
			a.eq(5, PlaySoundFile("sounds/click.wav", function() end))
			a.eq("sounds/click.wav LuaActionListener", played)
		end },
	{ "PlayMusic", "function", "starts a file as the music stream: 0, or -1 on failure",
		check = function(a)
			local result
			a.stderr(function() result = PlayMusic("music/missing.ogg") end)
			a.eq(-1, result)
		end },
	{ "StopMusic", "function", "stops the music", check = function(a) StopMusic() end },
	{ "SetChannelVolume", "function", "sets a channel's volume (a negative one only reads it); -1 outside 0 to 31",
		check = function(a)
			a.eq(200, SetChannelVolume(3, 200))
			a.eq(200, SetChannelVolume(3, -1), "a negative volume reads")
			a.eq(255, SetChannelVolume(3, 999))
			a.eq(-1, SetChannelVolume(32, 10))
			a.eq(-1, SetChannelVolume(-1, 10))
		end },
	{ "SetChannelStereo", "function", "sets a channel's stereo position when -128 to 127; -1 outside 0 to 31",
		check = function(a)
			a.eq(-50, SetChannelStereo(4, -50))
			a.eq(-50, SetChannelStereo(4, 200), "another value reads")
			a.eq(-1, SetChannelStereo(40, 0))
		end },
	{ "StopChannel", "function", "ends the sound on a channel 0 to 31",
		check = function(a) StopChannel(2) StopChannel(40) StopChannel(-3) end },
	{ "StopAllChannels", "function", "ends every channel's sound", check = function(a) StopAllChannels() end },

	-- Particles
	{ "CPosition", "class", "a map pixel position",
		check = function(a)
			local p = CPosition(1.9, -1.9)
			a.eq(1, p.x)
			a.eq(-1, p.y)
		end },
	{ "CPosition:new", "method", "an engine-owned position",
		check = function(a)
			local p = CPosition:new(3, 4)
			a.eq(3, p.x)
			tolua.takeownership(p)
		end },
	{ "CPosition:new_local", "method", "a Lua-owned position", check = function(a) a.eq(4, CPosition:new_local(3, 4).y) end },
	{ "CPosition.x", "member", "x, a float", check = function(a) local p = CPosition(0, 0) p.x = 2.5 a.eq(2.5, p.x) end },
	{ "CPosition.y", "member", "y, a float", check = function(a) local p = CPosition(0, 0) p.y = -0.25 a.eq(-0.25, p.y) end },
	{ "Animation", "class", "an animation seen through its base (a clone)" },
	{ "GraphicAnimation", "class", "an animation through the frames of a graphic", base = "Animation",
		check = function(a)
			local anim = GraphicAnimation(frames(a), 3)
			a.eq("GraphicAnimation", tolua.type(anim))
			a.eq(nil, anim.delete, "deleted by the collector only")
			-- The animation holds a reference of its graphic: freeing the script's own leaves
			-- the frames to the animation.
			a.png("graphics/held.png", 8, 8)
			local g = CGraphic:New("graphics/held.png") -- the only reference
			g:Load()
			local held = GraphicAnimation(g, 1)
			CGraphic:Free(g)
			a.ok(rawequal(g, CGraphic:New("graphics/held.png")), "the graphic still cached")
			CGraphic:Free(g)
			held = nil
			a.collect()
		end },
	{ "GraphicAnimation:new", "method", "an engine-owned animation",
		check = function(a)
			local anim = GraphicAnimation:new(frames(a), 2)
			a.eq("GraphicAnimation", tolua.type(anim))
			tolua.takeownership(anim)
		end },
	{ "GraphicAnimation:new_local", "method", "a Lua-owned animation",
		check = function(a) a.eq("GraphicAnimation", tolua.type(GraphicAnimation:new_local(frames(a), 2))) end },
	{ "GraphicAnimation:clone", "method", "a new engine-owned Animation on the same graphic and speed",
		check = function(a)
			local copy = GraphicAnimation(frames(a), 4):clone()
			a.eq("Animation", tolua.type(copy))
			-- The copy is a graphic animation too: as one, the collector can free it.
			tolua.takeownership(tolua.cast(copy, "GraphicAnimation"))
			a.fails("invalid 'self'", GraphicAnimation.clone, nil)
		end },
	{ "CParticle", "class", "a particle" },
	{ "CParticle:clone", "method", "a new engine-owned copy of the particle",
		check = function(a)
			local original = staticParticle(a)
			local copy = original:clone()
			a.eq("CParticle", tolua.type(copy))
			a.ok(not rawequal(original, copy), "a particle of its own")
			ParticleManager:add(original)
			ParticleManager:add(copy)
		end },
	{ "StaticParticle", "class", "an animation played once in place", base = "CParticle",
		check = function(a)
			local p = StaticParticle(CPosition(1, 2), GraphicAnimation(frames(a), 1))
			a.eq("StaticParticle", tolua.type(p))
			-- The collector or the manager deletes a particle, never a script.
			a.eq(nil, p.delete)
		end },
	{ "StaticParticle:new", "method", "an engine-owned static particle",
		check = function(a) ParticleManager:add(staticParticle(a)) end },
	{ "StaticParticle:new_local", "method", "a Lua-owned static particle",
		check = function(a)
			local p = StaticParticle:new_local(CPosition(1, 2), GraphicAnimation(frames(a), 1))
			a.eq("StaticParticle", tolua.type(p))
		end },
	{ "CChunkParticle", "class", "a debris chunk trailing smoke", base = "CParticle",
		check = function(a)
			local p = CChunkParticle(CPosition(5, 5), GraphicAnimation(frames(a), 1))
			a.eq("CChunkParticle", tolua.type(p))
			a.eq(nil, p.delete, "deleted by the collector or the manager only")
		end },
	{ "CChunkParticle:new", "method", "an engine-owned chunk",
		check = function(a) ParticleManager:add(CChunkParticle:new(CPosition(5, 5), GraphicAnimation(frames(a), 1))) end },
	{ "CChunkParticle:new_local", "method", "a Lua-owned chunk",
		check = function(a) a.eq("CChunkParticle", tolua.type(CChunkParticle:new_local(CPosition(5, 5), nil))) end },
	{ "CSmokeParticle", "class", "a rising puff of smoke (no members)", base = "CParticle" },
	{ "CParticleManager", "class", "a list of particles that it updates, draws and deletes",
		check = function(a)
			local m = CParticleManager()
			m:add(staticParticle(a))
		end },
	{ "CParticleManager:new", "method", "an engine-owned manager",
		check = function(a) local m = CParticleManager:new() m:delete() end },
	{ "CParticleManager:new_local", "method", "a Lua-owned manager",
		check = function(a) local m = CParticleManager:new_local() m = nil a.collect() end },
	{ "CParticleManager:delete", "method", "deletes a manager made with new, with its particles",
		check = function(a)
			local m = CParticleManager:new()
			m:add(staticParticle(a))
			m:delete()
			a.fails("invalid 'self'", m.delete, m)
			a.fails("invalid 'self'", m.add, m, StaticParticle(CPosition(1, 2), nil))
			-- Neither the engine's own manager nor one that the collector deletes.
			a.fails("not deleted", ParticleManager.delete, ParticleManager)
			local owned = CParticleManager()
			a.fails("belongs to Lua", owned.delete, owned)
			owned = nil
			a.collect()
		end },
	{ "CParticleManager:add", "method", "queues a particle, which belongs to the manager from then on",
		check = function(a)
			-- A particle the collector owned is taken from it: it is deleted once, by the manager.
			local p = StaticParticle(CPosition(1, 2), GraphicAnimation(frames(a), 1))
			ParticleManager:add(p)
			p = nil
			a.collect()
			a.fails("invalid", ParticleManager.add, ParticleManager, nil)
			-- A particle held by a manager is refused by every manager.
			local q = staticParticle(a)
			local other = CParticleManager:new()
			other:add(q)
			a.fails("belongs to a particle manager", other.add, other, q)
			a.fails("belongs to a particle manager", ParticleManager.add, ParticleManager, q)
			other:delete()
		end },
	{ "ParticleManager", "variable", "the engine's particle manager, updated and drawn by the game loop",
		check = function(a)
			a.ok(rawequal(ParticleManager, ParticleManager), "the engine's one object")
			a.fails("invalid type", function() ParticleManager = nil end)
		end },
}
