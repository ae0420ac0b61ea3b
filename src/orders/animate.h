#ifndef ORDERS_ANIMATE_H
#define ORDERS_ANIMATE_H

// The animation interpreter: runs a unit's animation script (a list of parsed ops) for
// one game cycle. Frames, waits, branches and turns that it picks change game state, so
// every random choice of a running script comes from SyncRand.

class CUnit;
class CUnitAnimationOp;

// Normal speed for UnitShowAnimationScaled; the "wait" ops are (cycles << scale) >> 8.
constexpr int AnimationScaleNormal = 8;

// Upper bound of ops one call runs. Every script should hold a "wait"; one that does not
// stops here for the cycle instead of hanging the game.
constexpr int MaxAnimationOpsPerCall = 1000;

// Runs the script for one cycle; returns the pixels of the last "move" op run in this call
// (0 when none ran). Another script than the running one restarts at its first op. A null
// script does nothing.
int UnitShowAnimationScaled(CUnit &unit, CUnitAnimationOp *script, int scale);
int UnitShowAnimation(CUnit &unit, CUnitAnimationOp *script);

// Turns the unit by steps of its type's heading sectors and updates its heading frame.
void UnitRotate(CUnit &unit, int steps);

// The length of a "wait" op of the given cycles at the given scale: at least 1, at most
// the largest int.
int ScaledAnimationWait(int cycles, int scale);

#endif
