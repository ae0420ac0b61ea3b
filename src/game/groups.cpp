#include "game/groups.h"

void GroupCclRegister()
{
}

void RemoveUnitFromGroups(CUnit &)
{
}

void InitGroups()
{
}

void CleanGroups()
{
}
