#include "ai/ai.h"

void InitAiModule()
{
}

void AiCclRegister()
{
}
