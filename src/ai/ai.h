#ifndef AI_AI_H
#define AI_AI_H

// Computer players. Until their rules are built the module keeps no state.

void InitAiModule();
void AiCclRegister();

// Computer-player notices. Placeholders until the computer players are built.
class CUnit;
void AiHelpMe(const CUnit *attacker, CUnit &defender);
void AiUnitLost(CUnit &unit);
// A walking unit of a computer player found no way to its goal.
void AiCanNotMove(CUnit &unit);
class CUnitType;
// Production notices: a building finished (the worker may be null), a unit trained, a site
// that the worker could not reach or where the building could not be placed.
void AiWorkComplete(CUnit *worker, CUnit &building);
void AiTrainingComplete(CUnit &producer, CUnit &unit);
void AiCanNotReach(CUnit &worker, const CUnitType &type);
void AiCanNotBuild(CUnit &worker, const CUnitType &type);

// Frees the computer players' per-game state and their definitions (placeholders).
void FreeAi();
void CleanAi();

#endif
