#ifndef ORDERS_ACTION_SPELLCAST_H
#define ORDERS_ACTION_SPELLCAST_H

// The spell-cast order: the caster walks into the spell's range of its goal or field and
// casts, again and again while the spell allows it.

class CUnit;

void HandleActionSpellCast(CUnit &caster);

#endif
