#ifndef UI_BUTTON_CHECKS_H
#define UI_BUTTON_CHECKS_H

// Button availability: whether a command button definition that matches the selection by
// level and unit type is offered for a unit. A definition names one of the predicates
// below ("Allowed" of DefineButton, with its argument "AllowArg"), or the rule of its
// action decides.

#include "ui/button_action.h"

// The predicates by the names DefineButton gives them.
struct ButtonCheckName
{
	const char *Name;
	ButtonCheckFunc Check;
};
extern const ButtonCheckName ButtonCheckNames[8];

bool IsButtonAllowed(const CUnit &unit, const ButtonAction &button);

bool ButtonCheckTrue(const CUnit &unit, const ButtonAction &button);
bool ButtonCheckFalse(const CUnit &unit, const ButtonAction &button);
// Whether a network game runs, or does not.
bool ButtonCheckNetwork(const CUnit &unit, const ButtonAction &button);
bool ButtonCheckNoNetwork(const CUnit &unit, const ButtonAction &button);
// The unit is not training.
bool ButtonCheckNoWork(const CUnit &unit, const ButtonAction &button);
bool ButtonCheckAttack(const CUnit &unit, const ButtonAction &button);
// The unit's owner has a unit of at least one (or of every) type the comma-separated
// argument names; an ident that names no type counts as no unit. An empty list is false
// for "or" and true for "and".
bool ButtonCheckUnitsOr(const CUnit &unit, const ButtonAction &button);
bool ButtonCheckUnitsAnd(const CUnit &unit, const ButtonAction &button);

#endif
