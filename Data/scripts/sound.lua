--  Korrindel: the sounds and the music.
--
--  The start script loads this file with the other definitions. Unit types and animations
--  name the sounds made here; the engine looks the names up when a game starts, so the order
--  of the files does not matter. The sound files and the music are synthesised by
--  tools/make-demo-sounds.py.

local function Effect(name)
	return MakeSound(name, "sounds/" .. name .. ".wav")
end

-- The interface: buttons, building placement and chat.
DefineGameSounds(
	"click", Effect("click"),
	"placement-success", Effect("placement-success"),
	"placement-error", Effect("placement-error"),
	"work-complete", Effect("work-complete"),
	"chat-message", Effect("chat-message"))
-- The engine asks for the construction sound by this name.
MakeSound("building construction", "sounds/building-construction.wav")

-- Cinderhand: a short word when selected, grumbling when it is selected again and again.
MakeSoundGroup("cinderhand-selected",
	MakeSound("cinderhand-what", {"sounds/cinderhand-selected-1.wav", "sounds/cinderhand-selected-2.wav"}),
	MakeSound("cinderhand-annoyed", {"sounds/cinderhand-annoyed-1.wav", "sounds/cinderhand-annoyed-2.wav"}))
Effect("cinderhand-acknowledge")
Effect("cinderhand-ready")
Effect("cinderhand-strike")
Effect("magma-harvest")

-- Ashguard: slag armour and a low horn.
Effect("ashguard-selected")
Effect("ashguard-acknowledge")
Effect("ashguard-ready")
Effect("ashguard-strike")

-- Emberlancer: sparks, the throw of a bolt and its burst.
Effect("emberlancer-selected")
Effect("emberlancer-acknowledge")
Effect("emberlancer-ready")
Effect("emberlancer-throw")
Effect("ember-impact")

-- Shared by every unit and building.
Effect("unit-help")
Effect("unit-dead")
Effect("building-selected")
Effect("building-dead")

-- The music of a game: the pieces take turns whenever one ends.
local pieces = {"music/game_01.ogg", "music/title.ogg"}
local piece = 0
function MusicStopped()
	piece = piece % #pieces + 1
	PlayMusic(pieces[piece])
end
