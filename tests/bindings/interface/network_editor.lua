-- Network set-up and editor items.
-- An object made with new is the engine's; the checks hand it to Lua afterwards, so that the
-- test leaves nothing behind.
local handed = AuditHelpers.handed

local rows, row = AuditHelpers.rowList()

-- The game options of a network game.
row("CServerSetup", "class", "the game options that the server owns and each client mirrors")
for _, field in ipairs({ "ResourcesOption", "UnitsOption", "FogOfWar", "RevealMap", "GameTypeOption",
		"Difficulty", "MapRichness" }) do
	row("CServerSetup." .. field, "member", "a byte option: keeps the low 8 bits", function(a)
		LocalSetupState[field] = 258
		a.eq(2, LocalSetupState[field])
		LocalSetupState[field] = 0
	end)
end
for _, field in ipairs({ "CompOpt", "Ready" }) do
	row("CServerSetup." .. field, "member", "per slot 0 to 8, a byte", function(a)
		ServerSetupState[field][8] = 256 + 1
		a.eq(1, ServerSetupState[field][8])
		ServerSetupState[field][8] = 0
		a.fails("out of range", function() return ServerSetupState[field][9] end)
		a.fails("out of range", function() ServerSetupState[field][-1] = 1 end)
	end, { array = true })
end
row("CServerSetup.LastFrame", "member", "per slot, an unsigned 32-bit frame counter", function(a)
	ServerSetupState.LastFrame[0] = 4294967296 + 7
	a.eq(7, ServerSetupState.LastFrame[0])
	ServerSetupState.LastFrame[0] = -1
	a.eq(4294967295, ServerSetupState.LastFrame[0])
	ServerSetupState.LastFrame[0] = 0
	a.fails("out of range", function() return ServerSetupState.LastFrame[9] end)
end, { array = true })

row("CNetworkHost", "class", "one host of a network game; Lua-owned hosts are collected, there is no delete",
	function(a)
		a.eq(nil, rawget(CNetworkHost, "delete"))
	end)
row("CNetworkHost:new", "method", "a host that the engine owns", function(a)
	a.eq(0, handed(CNetworkHost:new()).Port)
end)
row("CNetworkHost:new_local", "method", "a host that Lua owns, also the call of the class", function(a)
	local h = CNetworkHost()
	h.Port = 3
	Hosts[4] = h
	a.eq(3, Hosts[4].Port)
	a.eq(0, CNetworkHost:new_local().PlyNr)
	Hosts[4] = CNetworkHost()
end)
row("CNetworkHost.Host", "member", "the IPv4 address, unsigned 32 bits", function(a)
	Hosts[1].Host = 4294967296 + 0x7f000001
	a.eq(0x7f000001, Hosts[1].Host)
	Hosts[1].Host = 0
end)
row("CNetworkHost.Port", "member", "the UDP port, low 16 bits", function(a)
	Hosts[1].Port = 70000
	a.eq(4464, Hosts[1].Port)
	Hosts[1].Port = 0
end)
row("CNetworkHost.PlyNr", "member", "the player slot, low 16 bits", function(a)
	Hosts[1].PlyNr = 65536 + 5
	a.eq(5, Hosts[1].PlyNr)
	Hosts[1].PlyNr = 0
end)
row("CNetworkHost.PlyName", "member", "the player name, cut to 15 characters", function(a)
	Hosts[2].PlyName = "abcdefghijklmnopqrst"
	a.eq("abcdefghijklmno", Hosts[2].PlyName)
	Hosts[2].PlyName = 5
	a.eq("5", Hosts[2].PlyName)
	Hosts[2].PlyName = ""
end)

row("InitNetwork1", "function", "opens the game's UDP socket", function(a)
	NetworkPort = a.port
	a.eq(false, IsNetworkGame())
	InitNetwork1()
	a.eq(true, IsNetworkGame())
	ExitNetwork1()
	a.eq(false, IsNetworkGame())
	NetworkPort = 6660
end)
row("ExitNetwork1", "function", "closes the game's UDP socket (exercised with InitNetwork1)")
row("IsNetworkGame", "function", "whether the game's UDP socket is open", function(a)
	a.eq(false, IsNetworkGame())
end)
row("NetworkSetupServerAddress", "function", "resolves the server's address: 0 on success, 1 on failure",
	function(a)
		a.eq(0, NetworkSetupServerAddress("127.0.0.1"))
		a.eq(1, NetworkSetupServerAddress("no such host.invalid"))
	end)
row("NetworkInitClientConnect", "function", "starts the client side of the set-up", function(a)
	a.runs(NetworkInitClientConnect)
	a.runs(NetworkDetachFromServer)
end)
row("NetworkInitServerConnect", "function", "starts the server side with the open slots", function(a)
	a.runs(NetworkInitServerConnect, 2)
end)
row("NetworkServerStartGame", "function", "the server starts the game (run by the network tests)")
row("NetworkProcessClientRequest", "function", "the client's per-frame set-up step (run by the network tests)")
row("GetNetworkState", "function", "the client's set-up state, 0 to 17", function(a)
	local state = GetNetworkState()
	a.ok(state >= 0 and state <= 17, "state in range")
end)
row("NetworkServerResyncClients", "function", "flags the synchronised clients for the new set-up", function(a)
	a.runs(NetworkServerResyncClients)
end)
row("NetworkDetachFromServer", "function", "the client leaves the set-up (run by the network tests)")
row("LocalSetupState", "variable", "this client's choices: a reference; assignment copies", function(a)
	local s = LocalSetupState
	s.Difficulty = 3
	a.eq(3, LocalSetupState.Difficulty)
	ServerSetupState.Difficulty = 4
	LocalSetupState = ServerSetupState
	a.eq(4, LocalSetupState.Difficulty)
	ServerSetupState.Difficulty = 5
	a.eq(4, LocalSetupState.Difficulty, "a copy")
	a.fails("invalid type", function() LocalSetupState = nil end)
	LocalSetupState.Difficulty = 0
	ServerSetupState.Difficulty = 0
end)
row("ServerSetupState", "variable", "the server's set-up, as LocalSetupState", function(a)
	ServerSetupState.RevealMap = 1
	a.eq(1, ServerSetupState.RevealMap)
	ServerSetupState.RevealMap = 0
end)
row("NetLocalHostsSlot", "variable", "this client's slot in Hosts", function(a)
	NetLocalHostsSlot = 3.7
	a.eq(3, NetLocalHostsSlot)
	NetLocalHostsSlot = 0
end)
row("Hosts", "variable", "the hosts by slot 0 to 8; assigning copies the whole host", function(a)
	local h = CNetworkHost()
	h.PlyName = "Ada"
	Hosts[8] = h
	h.PlyName = "Bea"
	a.eq("Ada", Hosts[8].PlyName)
	a.fails("out of range", function() return Hosts[9] end)
	a.fails("invalid type", function() Hosts[1] = nil end)
	Hosts[8] = CNetworkHost()
end, { array = true })
row("NetworkMapName", "variable", "path of the map the server offers", function(a)
	NetworkMapName = "maps/x.smp"
	a.eq("maps/x.smp", NetworkMapName)
	NetworkMapName = ""
end)
-- The network's settings, read when the network opens (the demo's lobby sets the port).
for _, v in ipairs({ { "NetworkPort", 6660 }, { "NetworkUpdates", 5 }, { "NetworkLag", 10 }, { "NetworkTimeout", 45 } }) do
	row(v[1], "variable", "a setting of the next network game, " .. v[2] .. " at start", function(a)
		a.eq(v[2], _G[v[1]])
		_G[v[1]] = v[2] + 1.5
		a.eq(v[2] + 1, _G[v[1]])
		_G[v[1]] = v[2]
	end)
end
row("SetupPlayerMax", "constant", "the slots of a network set-up", nil, { value = 9 })
row("HostMax", "constant", "the hosts of a network game", nil, { value = 9 })
row("NetworkGamePrepareGameSettings", "function", "turns ServerSetupState into the coming game's settings",
	function(a)
		ServerSetupState.CompOpt[1] = 1
		a.runs(NetworkGamePrepareGameSettings)
		ServerSetupState.CompOpt[1] = 0
	end)

-- Editor
row("EditorNotRunning", "constant", "the editor is not running", nil, { value = 0 })
row("EditorStarted", "constant", "the editor was started", nil, { value = 1 })
row("EditorCommandLine", "constant", "the editor was started from the command line", nil, { value = 2 })
row("EditorEditing", "constant", "the editor is editing", nil, { value = 4 })
row("CEditor", "class", "the map editor's settings")
row("CEditor.UnitTypes", "member", "the unit palette's idents: a reference; assignment copies", function(a)
	Editor.UnitTypes:push_back("unit-a")
	a.eq("unit-a", Editor.UnitTypes[0])
	local v = vector_string_()
	v:push_back("unit-b")
	Editor.UnitTypes = v
	v:push_back("unit-c")
	a.eq(1, Editor.UnitTypes:size())
	Editor.UnitTypes:clear()
end)
row("CEditor.StartUnit", "member", "the type drawn at start locations; read-only", function(a)
	a.eq(nil, Editor.StartUnit)
	Editor.StartUnit = 5
	a.eq(5, Editor.StartUnit, "kept as a field of the Lua object only")
end, { readonly = true })
row("CEditor.Running", "member", "one of the editor constants", function(a)
	Editor.Running = EditorEditing
	a.eq(4, Editor.Running)
	Editor.Running = EditorNotRunning
end)
for _, f in ipairs({ "SetEditorSelectIcon", "SetEditorUnitsIcon", "SetEditorPatchIcon", "SetEditorStartUnit" }) do
	row(f, "function", "stores a name for the next editor start and returns it", function(a)
		a.eq("icon-x", _G[f]("icon-x"))
	end)
end
row("Editor", "variable", "the editor object; assignment copies it", function(a)
	Editor.Running = 0
	Editor = Editor
	a.eq(0, Editor.Running)
	a.fails("invalid type", function() Editor = nil end)
end)
row("StartEditor", "function", "runs the map editor on a map file and returns the file (run by the editor tests)")
row("EditorSaveMap", "function", "saves the edited map: 0 or -1, then the file", function(a)
	local status, file = EditorSaveMap("../outside.smp")
	a.eq(-1, status)
	a.eq("../outside.smp", file)
end)
row("StartPatchEditor", "function", "runs the patch editor on a patch type (run by the editor tests)")

return rows
