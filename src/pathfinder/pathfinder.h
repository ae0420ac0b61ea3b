#ifndef PATHFINDER_PATHFINDER_H
#define PATHFINDER_PATHFINDER_H

// Path finding.

class CUnit;

// Non-zero when the unit can come within range fields of the goal. Placeholder until the
// path finder is built: every goal counts as reachable.
int UnitReachable(const CUnit &unit, const CUnit &goal, int range);

// The path finder's tables of a game (placeholders until the path finder is built).
void InitPathfinder();
void FreePathfinder();

#endif
