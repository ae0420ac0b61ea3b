#ifndef ORDERS_ACTION_ATTACK_H
#define ORDERS_ACTION_ATTACK_H

// Attack orders: one handler for the attack on a unit, the attack-move to a field (fighting
// whatever comes into reach on the way) and the attack on the ground. The unit walks into
// range, turns to its target and runs its attack script, whose "attack" op fires its
// weapon. A target the unit chose itself gives way to one of higher priority; when the
// target is gone the unit takes the next enemy in reach or goes back to its saved order.
//
// SubAction of an attacking unit: 0 the order has just started, 4 walking to the target,
// 5 attacking from within range; 6 and 7 are 4 and 5 for a target the unit chose itself
// (bit 2), which a better one may replace. Other values do nothing.

class CUnit;

// The handler of the attack and the attack-ground order.
void HandleActionAttack(CUnit &unit);

// True when the goal vanished and the unit went back to its saved order; when nothing
// was saved the order attacks the field where the goal was last seen instead (false).
bool AttackGoalGone(CUnit &unit);

// Chooses targets before and while walking: a self-chosen goal gives way to an enemy of
// higher priority in reaction range, an attack-move takes the enemy in reach. True when
// AttackGoalGone ended the attack.
bool AttackRetarget(CUnit &unit);

// Runs the type's attack script, or fires the weapon once when the type has none.
void PlayAttackScript(CUnit &unit);

// One cycle of attacking from within range.
void AttackInRangeStep(CUnit &unit);

#endif
