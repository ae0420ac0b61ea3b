--  Korrindel: the computer players.
--
--  The start script loads this file after the unit types and the command buttons: the
--  engine learns who builds, trains and repairs what from the buttons that exist when
--  DefineAiHelper runs.
--
--  Each DefineAi(name, class, strategy) makes a computer player type. A map's player slot
--  names the class in its AiName; the engine calls the strategy function once a second
--  while that player plays, with the player current for the Ai functions.
--
--  A strategy runs inside the simulation, on every machine of a network game and again in
--  every replay, and must decide alike everywhere. It may read the game (Players, units,
--  GameCycle, the Ai functions) and draw random numbers with SyncRand. It must not use
--  math.random or os.time, must not look at ThisPlayer, the selection, the screen or the
--  menus, and must not walk a table with pairs() whose keys are tables, functions or units
--  (their order follows memory addresses): walk lists with ipairs or numeric loops.

DefineAiHelper()

-- Passive: stays at home and does nothing of its own accord; its units still fight back.
DefineAi("passive", "ai-passive", function() end)
