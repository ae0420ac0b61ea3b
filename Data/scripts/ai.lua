--  Korrindel: the computer players.
--
--  The start script loads this file after the unit types and the command buttons: the
--  engine learns who builds, trains and repairs what from the buttons that exist when
--  DefineAiHelper runs.
--
--  Each DefineAi(name, class, strategy) makes a computer player type. A map's player slot
--  names the class in its AiName; once a second, in a cycle of its own, the engine calls
--  the strategy function of each computer player with that player current for the Ai
--  functions (AiSet, AiForce, AiAttackWithForce, AiSleep, ...). After the strategy the
--  engine's economy orders what the strategy asked for, keeps the harvesters busy, repairs
--  and lets casters cast by themselves; the forces recruit, attack and defend.
--
--  A strategy runs inside the simulation: on every machine of a network game and again in
--  every replay, and it must decide alike everywhere. It may read the game (Players, the
--  units, GameCycle, GameSettings, the Ai functions) and draw random numbers with SyncRand.
--  It must not use math.random or os.time, must not look at ThisPlayer, the selection, the
--  screen, the menus or the preferences, and must not walk with pairs() a table whose keys
--  are tables, functions or units (their order follows memory addresses): walk lists with
--  ipairs or a numeric loop. What it keeps between seconds belongs in a global table with
--  plain keys, so that a saved game keeps it (see scripts/ai/plan.lua).

DefineAiHelper()

Load("scripts/ai/plan.lua")
Load("scripts/ai/steady.lua")
Load("scripts/ai/raider.lua")

-- Passive: stays at home and starts nothing; its units still fight back, and its idle
-- Cinderhands go harvesting.
local function Passive()
end
DefineAi("passive", "ai-passive", Passive)

-- The strategies an opponent of the menus may follow: class and title. The single-player
-- menu offers them in this order.
AiStrategies = {
	{"ai-passive", _("Passive: keeps to its own ground")},
	{"ai-steady", _("Steady builder: a strong economy, then a war band")},
	{"ai-raider", _("Early raider: attacks soon and often")},
}

-- The opponent of the demo's single-player maps: their computer slots name the class
-- "ai-opponent", which follows the strategy that the game settings' Difficulty numbers in
-- AiStrategies when the game begins (the menu sets it; replays and network games carry
-- it, so every machine follows the same one). Without a known number it stays passive.
-- The choice is kept in AiOpponents by player, so that a saved game goes on with it.
local byClass = {
	["ai-passive"] = Passive,
	["ai-steady"] = AiSteadyBuilder,
	["ai-raider"] = AiEarlyRaider,
}
AiOpponents = AiOpponents or {}
local function Opponent()
	local player = AiPlayer()
	local choice = AiOpponents[player]
	if choice == nil or GameCycle <= choice.cycle then
		-- A new game: the game cycle has gone back.
		local chosen = AiStrategies[GameSettings.Difficulty]
		choice = {class = chosen and chosen[1] or "ai-passive"}
		AiOpponents[player] = choice
	end
	choice.cycle = GameCycle
	local strategy = byClass[choice.class] or Passive
	strategy()
end
DefineAi("opponent", "ai-opponent", Opponent)

-- The Difficulty of the next game for the strategy of that class (1 when unknown).
function AiStrategyNumber(class)
	for i, strategy in ipairs(AiStrategies) do
		if strategy[1] == class then
			return i
		end
	end
	return 1
end
