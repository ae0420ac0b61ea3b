#include "pathfinder/pathfinder.h"

int UnitReachable(const CUnit &, const CUnit &, int)
{
	return 1;
}

void InitPathfinder()
{
}

void FreePathfinder()
{
}
