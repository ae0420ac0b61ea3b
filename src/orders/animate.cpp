#include "orders/animate.h"

#include <climits>
#include <cstdint>

#include "game/missile.h"
#include "game/player.h"
#include "game/spells.h"
#include "map/map.h"
#include "orders/order.h"
#include "sound/sound.h"
#include "tarvenoth/util.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"

namespace {

// Picks the sound of a "random-sound" op. The op runs only where the unit is visible to
// the local player, so the choice must not touch SyncRand (peers would drift apart); a
// generator of its own keeps the synchronised sequence intact.
unsigned LocalSoundSeed = 0x2545F491u;

int LocalSoundRand(int max)
{
	LocalSoundSeed = LocalSoundSeed * 1103515245u + 12345u;
	return static_cast<int>((LocalSoundSeed >> 16) % static_cast<unsigned>(max));
}

// lowest + SyncRand() mod (highest - lowest + 1). One number is always drawn, so the
// sequence does not depend on the range; a reversed range yields lowest instead of a
// division by zero or a negative modulus.
int RandomInRange(int lowest, int highest)
{
	const int r = SyncRand();
	const int64_t span = int64_t(highest) - int64_t(lowest) + 1;
	if (span <= 0) {
		return lowest;
	}
	return static_cast<int>(lowest + int64_t(r) % span);
}

bool SoundAudible(const CUnit &unit)
{
	return ReplayRevealMap || (ThisPlayer && IsUnitVisible(unit, *ThisPlayer));
}

// The "attack" op: the spell of a spell-cast order, the weapon for every other order.
void AnimateAttack(CUnit &unit)
{
	if (unit.Orders.empty()) {
		return;
	}
	COrder &order = *unit.Orders[0];
	if (order.Action == UnitActionSpellCast) {
		if (order.Goal && unit.Player && !IsUnitVisibleAsGoal(*order.Goal, *unit.Player)) {
			unit.ReCast = 0;
		} else {
			unit.ReCast = SpellCast(unit, order.Spell, order.Goal, order.X, order.Y) ? 1 : 0;
		}
	} else {
		FireMissile(unit);
	}
}

// Performs one op; a "move" op leaves its pixels in moved.
void RunOp(CUnit &unit, const CUnitAnimationOp &op, int scale, int &moved)
{
	switch (op.Kind) {
		case AnimationFrame:
			unit.Frame = op.Frame;
			UpdateUnitHeadingFrame(unit);
			break;
		case AnimationExactFrame:
			unit.Frame = op.Frame;
			break;
		case AnimationRandomFrame:
			unit.Frame = RandomInRange(op.MinFrame, op.MaxFrame);
			UpdateUnitHeadingFrame(unit);
			break;
		case AnimationWait:
			unit.Anim.Wait = ScaledAnimationWait(op.Wait, scale);
			break;
		case AnimationRandomWait:
			// A negative draw would never count down to 0 and freeze the script.
			unit.Anim.Wait = RandomInRange(op.MinWait, op.MaxWait);
			if (unit.Anim.Wait < 0) {
				unit.Anim.Wait = 0;
			}
			break;
		case AnimationSound:
			if (SoundAudible(unit)) {
				PlayUnitSound(unit, op.Sound);
			}
			break;
		case AnimationRandomSound:
			if (op.NumSounds > 0 && SoundAudible(unit)) {
				const int pick = LocalSoundRand(op.NumSounds);
				PlayUnitSound(unit, pick < int(op.Sounds.size()) ? op.Sounds[pick] : nullptr);
			}
			break;
		case AnimationAttack:
			AnimateAttack(unit);
			break;
		case AnimationRotate:
			UnitRotate(unit, op.Rotate);
			break;
		case AnimationRandomRotate:
			UnitRotate(unit, (SyncRand() & 256) ? -op.Rotate : op.Rotate);
			break;
		case AnimationMove:
			moved = op.Move;
			break;
		case AnimationUnbreakable:
			unit.Anim.Unbreakable = op.Begin ? 1 : 0;
			break;
		case AnimationGoto:
			if (op.Goto) {
				unit.Anim.Anim = op.Goto;
			}
			break;
		case AnimationRandomGoto:
			if (SyncRand() % 100 < op.Random && op.Goto) {
				unit.Anim.Anim = op.Goto;
			}
			break;
		default:
			// End markers, labels and unknown kinds do nothing.
			break;
	}
}

// The op after the running one; a script loops to its first op after its last.
void AdvanceOp(CUnit &unit)
{
	CUnitAnimationOp *next = unit.Anim.Anim ? unit.Anim.Anim->Next : nullptr;
	unit.Anim.Anim = next ? next : unit.Anim.CurrAnim;
}

} // namespace

int ScaledAnimationWait(int cycles, int scale)
{
	// (cycles << scale) >> 8 in a wide type: terrain costs reach 128, and shifting a
	// 32-bit value that far is undefined. Scales beyond 40 cannot change the saturated
	// result of any non-zero wait.
	if (scale < 0) {
		scale = 0;
	} else if (scale > 40) {
		scale = 40;
	}
	const int64_t scaled = (int64_t(cycles) * (int64_t(1) << scale)) >> 8;
	if (scaled <= 0) {
		return 1;
	}
	return scaled > INT_MAX ? INT_MAX : static_cast<int>(scaled);
}

int UnitShowAnimationScaled(CUnit &unit, CUnitAnimationOp *script, int scale)
{
	if (!script) {
		return 0;
	}
	if (script == unit.Anim.CurrAnim) {
		if (unit.Anim.Wait) {
			if (--unit.Anim.Wait == 0) {
				AdvanceOp(unit);
			}
			return 0;
		}
		if (!unit.Anim.Anim) {
			unit.Anim.Anim = script;
		}
	} else {
		unit.Anim.CurrAnim = script;
		unit.Anim.Anim = script;
		unit.Anim.Wait = 0;
	}

	int moved = 0;
	for (int ops = 0; ops < MaxAnimationOpsPerCall; ++ops) {
		RunOp(unit, *unit.Anim.Anim, scale, moved);
		if (unit.Anim.Wait) {
			if (--unit.Anim.Wait == 0) {
				AdvanceOp(unit);
			}
			return moved;
		}
		AdvanceOp(unit);
	}
	return moved;
}

int UnitShowAnimation(CUnit &unit, CUnitAnimationOp *script)
{
	return UnitShowAnimationScaled(unit, script, AnimationScaleNormal);
}

void UnitRotate(CUnit &unit, int steps)
{
	const int directions = unit.Type ? unit.Type->NumDirections : 0;
	if (directions <= 0) {
		// A type without headings cannot turn.
		return;
	}
	const int turn = static_cast<int>(int64_t(steps) * 256 / directions);
	unit.Direction = static_cast<uint8_t>((unit.Direction + turn) & 0xFF);
	UpdateUnitHeadingFrame(unit);
}
