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

void AiWorkComplete(CUnit *, CUnit &)
{
}

void AiTrainingComplete(CUnit &, CUnit &)
{
}

void AiCanNotReach(CUnit &, const CUnitType &)
{
}

void AiCanNotBuild(CUnit &, const CUnitType &)
{
}

void FreeAi()
{
}

void CleanAi()
{
}
