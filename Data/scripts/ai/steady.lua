--  Korrindel: the steady builder.
--
--  Builds up its economy first: more Cinderhands, a Sun Vane for energy and a Magma Tap on
--  a vent, a guard of Ashguards at home, then a second Sun Vane. Only then does it gather a
--  full war band of Ashguards, Emberlancers and a Shardseer, sends it out, waits, and
--  gathers a bigger one.

local opening = {
	AiStep.Own("unit-cinderhand", 4),
	AiStep.Own("unit-sun-vane", 1),
	AiStep.Own("unit-magma-tap", 1),
	AiStep.Force(1, {"unit-ashguard", 2}),
	AiStep.WaitOwn("unit-sun-vane", 120),
	AiStep.Own("unit-cinderhand", 6),
	AiStep.Own("unit-sun-vane", 2),
	AiStep.Force(1, {"unit-ashguard", 2, "unit-emberlancer", 2}),
	AiStep.Force(0, {"unit-ashguard", 4, "unit-emberlancer", 3, "unit-shardseer", 1}),
	AiStep.WaitForce(0, 300),
	AiStep.Attack(0),
	AiStep.Sleep(30 * 30),
}

local round = {
	AiStep.Own("unit-cinderhand", 8),
	AiStep.Own("unit-magma-tap", 2),
	AiStep.Force(0, {"unit-ashguard", 5, "unit-emberlancer", 4, "unit-shardseer", 2}),
	AiStep.WaitForce(0, 240),
	AiStep.Attack(0),
	AiStep.Sleep(20 * 30),
}

function AiSteadyBuilder()
	RunAiPlan("steady", opening, round)
end
DefineAi("steady", "ai-steady", AiSteadyBuilder)
