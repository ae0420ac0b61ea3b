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

// Frees the computer players' per-game state and their definitions (placeholders).
void FreeAi();
void CleanAi();

#endif
