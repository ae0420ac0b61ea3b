/*
 * Decides whether a button is offered for a unit. IsButtonAllowed is the entry: it calls the
 * definition's own predicate if there is one, else the rule of the action in ActionAllowed.
 * ButtonCheckNames pairs the predicates with the names scripts use for them.
 */
#include "ui/button_checks.h"

#include <sstream>
#include <string>

#include "game/player.h"
#include "game/selection.h"
#include "game/spells.h"
#include "network/network.h"
#include "orders/commands.h"
#include "ui/button_action.h"
#include "unit/unit.h"
#include "unit/unittype.h"

bool ButtonCheckTrue(const CUnit &, const ButtonAction &)
{
	return true;
}

bool ButtonCheckFalse(const CUnit &, const ButtonAction &)
{
	return false;
}

bool ButtonCheckNetwork(const CUnit &, const ButtonAction &)
{
	return NetworkSocket != -1;
}

bool ButtonCheckNoNetwork(const CUnit &, const ButtonAction &)
{
	return NetworkSocket == -1;
}

bool ButtonCheckNoWork(const CUnit &unit, const ButtonAction &)
{
	// Only training counts as work here; a unit busy with another action passes.
	return unit.CurrentAction() != UnitActionTrain;
}

bool ButtonCheckAttack(const CUnit &unit, const ButtonAction &)
{
	return unit.Type->CanAttack;
}

// Calls f with the owner's count of each type the argument names, in order, until f
// returns false; returns false when f did.
template <typename F>
static bool ForEachListedCount(const CUnit &unit, const ButtonAction &button, F f)
{
	// Empty parts are skipped, so "a,,b" names two types. Idents are not trimmed: a blank after a
	// comma belongs to the ident.
	std::istringstream list(button.AllowStr);
	for (std::string ident; std::getline(list, ident, ',');) {
		if (ident.empty()) {
			continue;
		}
		if (!f(unit.Player->CountUnitsOfType(ident))) {
			return false;
		}
	}
	return true;
}

// The lambda goes on while the count is 0, so a walk cut short means a unit was found: counts 0
// and 3 stop at the second type and give true.
bool ButtonCheckUnitsOr(const CUnit &unit, const ButtonAction &button)
{
	// The walk stops at the first type the owner has.
	return !ForEachListedCount(unit, button, [](int count) { return count == 0; });
}

bool ButtonCheckUnitsAnd(const CUnit &unit, const ButtonAction &button)
{
	// A single count of 0 ends the walk and makes the answer false.
	return ForEachListedCount(unit, button, [](int count) { return count != 0; });
}

// The rule of a definition without a predicate.
static bool ActionAllowed(const CUnit &unit, const ButtonAction &button)
{
	const CUnitType &type = *unit.Type;
	switch (button.Action) {
		case ButtonMove:
		case ButtonHarvest:
		case ButtonBuild:
		case ButtonStop:
		case ButtonButton:
		case ButtonTrain:
		case ButtonStandGround:
		case ButtonCancel:
			return true;
		case ButtonAttack:
			return type.CanAttack;
		case ButtonRepair:
			return type.RepairRange > 0;
		case ButtonPatrol:
			return CanMove(unit);
		case ButtonAttackGround:
			return type.CanGroundAttack;
		case ButtonSpellCast:
			return SpellIsAvailable(*unit.Player, button.Value);
		case ButtonUnload: {
			// Decided by the first selected unit, whichever unit is asked.
			const CUnit *first = NumSelected > 0 ? Selected[0] : nullptr;
			return first && first->Type->CanTransport && first->BoardCount != 0;
		}
		case ButtonCancelTrain:
			return unit.CurrentAction() == UnitActionTrain;
		case ButtonCancelBuild:
			return unit.CurrentAction() == UnitActionBuilt;
	}
	// Reached only with an Action outside the enumerators above, since each case returns.
	return false;
}

bool IsButtonAllowed(const CUnit &unit, const ButtonAction &button)
{
	// A predicate replaces the rule of the action and does not add to it: "check-true" on an
	// attack button offers it even for a unit that cannot attack.
	return button.Allowed ? button.Allowed(unit, button) : ActionAllowed(unit, button);
}

const ButtonCheckName ButtonCheckNames[8] = {
	{"check-true", ButtonCheckTrue},
	{"check-false", ButtonCheckFalse},
	{"check-units-or", ButtonCheckUnitsOr},
	{"check-units-and", ButtonCheckUnitsAnd},
	{"check-network", ButtonCheckNetwork},
	{"check-no-network", ButtonCheckNoNetwork},
	{"check-no-work", ButtonCheckNoWork},
	{"check-attack", ButtonCheckAttack},
};
