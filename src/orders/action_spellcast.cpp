/*
 * Carries out a spell order in three stages kept in SubAction: a check that the spell can be cast,
 * the approach, and the casting. ReCast links the last stage to the handler: the attack
 * animation's script or a direct SpellCast sets it, and while it stays set the order remains in
 * the casting stage. Otherwise EndCast drops the goal and clears the order.
 */
#include "orders/action_spellcast.h"

#include "game/player.h"
#include "game/spells.h"
#include "orders/action_build.h"
#include "orders/action_move.h"
#include "orders/animate.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

constexpr uint8_t Approaching = 1;
constexpr uint8_t Casting = 2;

void EndCast(CUnit &caster)
{
	ReleaseOrder(*caster.Orders[0]);
	caster.ClearAction();
}

// Tells the owner why the spell cannot be cast.
void RefuseCast(CUnit &caster, const SpellType &spell)
{
	const char *notice = caster.Variable[VarMana].Value < spell.ManaCost
		? "%s: not enough mana for spell: %s" : "%s: can't cast spell: %s";
	caster.Player->Notify(1, caster.X, caster.Y, "%s", NoticeText(notice, caster.Type->Name, spell.Name).c_str());
}

// Walks into range; true once the caster may cast.
bool Approach(CUnit &caster, const SpellType &spell)
{
	COrder &order = *caster.Orders[0];
	if (spell.Range == SpellRangeInfinite) {
		return true;
	}
	int r = 1;
	// A caster that cannot move skips the step and only has its distance tested.
	if (CanMove(caster)) {
		r = DoActionMove(caster);
		// A move animation in progress must finish before the range is tested, so no cast begins
		// in the middle of a step.
		if (caster.Anim.Unbreakable) {
			return false;
		}
	}
	if (CUnit *goal = order.Goal) {
		if (MapDistanceBetweenUnits(caster, *goal) <= order.Range) {
			caster.State = 0;
			UnitHeadingFromDeltaXY(caster, goal->X + (goal->Type->TileWidth - 1) / 2 - caster.X,
			                       goal->Y + (goal->Type->TileHeight - 1) / 2 - caster.Y);
			return true;
		}
	} else if (MapDistanceToUnit(order.X, order.Y, caster) <= order.Range) {
		UnitHeadingFromDeltaXY(caster, order.X - caster.X, order.Y - caster.Y);
		return true;
	}
	// Tested after the distance, so a caster without a path still casts if it already stands in
	// range.
	if (r == MoveUnreachable) {
		EndCast(caster);
		caster.State = 0;
	}
	return false;
}

} // namespace

void HandleActionSpellCast(CUnit &caster)
{
	if (caster.Wait) {
		--caster.Wait;
		return;
	}
	COrder &order = *caster.Orders[0];
	const SpellType *spell = order.Spell;
	if (!spell || !caster.Variable) {
		EndCast(caster);
		return;
	}

	if (caster.SubAction == 0) {
		if (!CanCastSpell(caster, *spell, order.Goal, order.X, order.Y)) {
			RefuseCast(caster, *spell);
			EndCast(caster);
			return;
		}
		ResetPath(caster);
		// Cleared so that a value left by an earlier order cannot repeat this one.
		caster.ReCast = 0;
		caster.SubAction = Approaching;
	}

	if (caster.SubAction == Approaching) {
		if (!Approach(caster, *spell)) {
			return;
		}
		caster.SubAction = Casting;
		// A ranged spell starts casting in the next cycle, one of infinite range in this same
		// cycle.
		if (spell->Range != SpellRangeInfinite) {
			return;
		}
	}

	// An unknown stage starts the order over from its first check.
	if (caster.SubAction != Casting) {
		caster.SubAction = 0;
		return;
	}
	const CUnitAnimationSet *anims = caster.Type->Animations;
	if (anims && anims->Attack) {
		// The script's "attack" op casts and tells whether to cast again.
		UnitShowAnimation(caster, anims->Attack);
		if (caster.Anim.Unbreakable) {
			return;
		}
	} else if (!order.Goal || IsUnitVisibleAsGoal(*order.Goal, *caster.Player)) {
		caster.ReCast = SpellCast(caster, spell, order.Goal, order.X, order.Y) ? 1 : 0;
	} else {
		caster.ReCast = 0;
	}
	// The cast may have put the caster itself into the die order, which EndCast would wipe out.
	if (!caster.ReCast && caster.CurrentAction() != UnitActionDie) {
		EndCast(caster);
	}
}
