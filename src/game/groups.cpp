#include "game/groups.h"

void GroupCclRegister()
{
}

void RemoveUnitFromGroups(CUnit &)
{
}
