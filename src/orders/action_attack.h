#ifndef ORDERS_ACTION_ATTACK_H
#define ORDERS_ACTION_ATTACK_H

// Attack orders. For now only the attack animation that idle units play at a target in
// range; the attack handlers come with the combat rules.

class CUnit;

// Runs the type's attack script, or fires the weapon once when the type has none.
void PlayAttackScript(CUnit &unit);

#endif
