--  Korrindel: the early raider.
--
--  Strikes before its opponent is ready: three Ashguards out of the gate, then a Sun Vane
--  and a Magma Tap to pay for what follows, and raid after raid, each a little stronger,
--  with Emberlancers and at last a Shardseer among them. It attacks with what it has when
--  a band takes too long to gather.

local opening = {
	AiStep.Own("unit-cinderhand", 3),
	AiStep.Force(0, {"unit-ashguard", 3}),
	AiStep.WaitForce(0, 150),
	AiStep.Attack(0),
	AiStep.Own("unit-sun-vane", 1),
	AiStep.Own("unit-magma-tap", 1),
	AiStep.Force(1, {"unit-ashguard", 1}),
	AiStep.Force(0, {"unit-ashguard", 3, "unit-emberlancer", 2}),
	AiStep.WaitForce(0, 150),
	AiStep.Attack(0),
	AiStep.Own("unit-cinderhand", 5),
}

local round = {
	AiStep.Force(0, {"unit-ashguard", 4, "unit-emberlancer", 3, "unit-shardseer", 1}),
	AiStep.WaitForce(0, 120),
	AiStep.Attack(0),
	AiStep.Sleep(10 * 30),
}

function AiEarlyRaider()
	RunAiPlan("raider", opening, round)
end
DefineAi("raider", "ai-raider", AiEarlyRaider)
