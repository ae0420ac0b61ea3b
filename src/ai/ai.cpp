#include "ai/ai.h"

void InitAiModule()
{
}

void AiCclRegister()
{
}

void AiHelpMe(const CUnit *, CUnit &)
{
}

void AiUnitLost(CUnit &)
{
}

void FreeAi()
{
}

void CleanAi()
{
}
