#ifndef AI_AI_H
#define AI_AI_H

// Computer players. Until their rules are built the module keeps no state.

void InitAiModule();
void AiCclRegister();

#endif
