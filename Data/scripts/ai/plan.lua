--  Korrindel: the plans that the demo's strategies follow.
--
--  A plan is an opening, a list of steps run once, and a round, a list of steps run again
--  and again after it. Once a second RunAiPlan takes up the computer player's current step.
--  A step answers true when it is done (the next step follows in the same second), false
--  to be asked again next second.
--
--  Where each player stands in its plan is kept in the global table AiPlans by player
--  number, so that a saved game keeps it. A plan starts over when a new game begins (the
--  game cycle has gone back) or the player's strategy changed.
--
--  Everything here is decided from the game alone, as every strategy must be (see
--  scripts/ai.lua): no math.random, nothing of the local player or the screen, and lists
--  walked in order.

AiPlans = AiPlans or {}

function RunAiPlan(name, opening, round)
	local player = AiPlayer()
	local state = AiPlans[player]
	if state == nil or state.plan ~= name or GameCycle <= state.cycle then
		state = {plan = name, step = 1, cycle = 0, deadline = 0}
		AiPlans[player] = state
	end
	state.cycle = GameCycle
	-- At most one pass over the whole plan in a second.
	for _ = 1, #opening + #round do
		local step
		if state.step <= #opening then
			step = opening[state.step]
		elseif #round > 0 then
			step = round[(state.step - #opening - 1) % #round + 1]
		end
		if step == nil or not step(state) then
			return
		end
		state.step = state.step + 1
		state.deadline = 0
	end
end

-- Waits until done() answers true, at most the given seconds from the first try.
local function Until(seconds, done)
	return function(state)
		if done() then
			return true
		end
		if state.deadline == 0 then
			state.deadline = GameCycle + seconds * 30
		end
		return GameCycle >= state.deadline
	end
end

AiStep = {}

-- The player is to own count units of the type (workers and fighters are trained,
-- buildings raised by the economy).
function AiStep.Own(ident, count)
	return function()
		AiSet(ident, count)
		return true
	end
end

-- Waits until the player owns what it asked for with Own, or the seconds have passed.
function AiStep.WaitOwn(ident, seconds)
	return Until(seconds, function() return not AiWait(ident) end)
end

-- Force n wants these counts: {ident, count, ident, count, ...}.
function AiStep.Force(n, wants)
	return function()
		AiForce(n, wants)
		return true
	end
end

-- Waits until force n has every unit it wants, or the seconds have passed.
function AiStep.WaitForce(n, seconds)
	return Until(seconds, function() return AiCheckForce(n) end)
end

-- Sends force n against the nearest enemy; its place is free for the next force.
function AiStep.Attack(n)
	return function()
		AiAttackWithForce(n)
		return true
	end
end

-- A pause of the given cycles.
function AiStep.Sleep(cycles)
	return function()
		return not AiSleep(cycles)
	end
end
