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

void AiCanNotMove(CUnit &)
{
}

void FreeAi()
{
}

void CleanAi()
{
}
