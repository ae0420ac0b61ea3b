// Computer-player forces and unit-type equivalences. Wanted types are compared by their
// equivalence class, so that equivalent unit types stand in for each other.

#include <algorithm>

#include "ai/ai_local.h"
#include "game/player.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "unit/unit.h"
#include "unit/unit_find.h"
#include "unit/unittype.h"

int UnitTypeEquivs[UnitTypeMax];
AiHelperTables AiHelpers;

// ---------------------------------------------------------------------------------------
// Helper tables and equivalences

const std::vector<CUnitType *> &AiHelperList(const std::vector<std::vector<CUnitType *>> &table, int slot)
{
	static const std::vector<CUnitType *> none;
	return slot >= 0 && static_cast<size_t>(slot) < table.size() ? table[slot] : none;
}

void AiHelperInsert(std::vector<std::vector<CUnitType *>> &table, int slot, CUnitType &type)
{
	if (slot < 0) {
		return;
	}
	if (table.size() <= static_cast<size_t>(slot)) {
		table.resize(slot + 1);
	}
	std::vector<CUnitType *> &list = table[slot];
	if (std::find(list.begin(), list.end(), &type) == list.end()) {
		list.push_back(&type);
	}
}

void AiResetUnitTypeEquiv()
{
	for (int i = 0; i < UnitTypeMax; ++i) {
		UnitTypeEquivs[i] = i;
	}
}

// Every type is its own class from the start, before the first module initialisation.
static const bool EquivsStartReset = (AiResetUnitTypeEquiv(), true);

void AiNewUnitTypeEquiv(const CUnitType &a, const CUnitType &b)
{
	const int ca = UnitTypeEquivs[a.Slot];
	const int cb = UnitTypeEquivs[b.Slot];
	const int keep = std::min(ca, cb);
	const int gone = std::max(ca, cb);
	for (int &c : UnitTypeEquivs) {
		if (c == gone) {
			c = keep;
		}
	}
}

std::vector<int> AiFindUnitTypeEquiv(const CUnitType &type)
{
	std::vector<int> slots;
	const int c = UnitTypeEquivs[type.Slot];
	const int types = static_cast<int>(std::min<size_t>(UnitTypes.size(), UnitTypeMax));
	for (int i = 0; i < types; ++i) {
		if (UnitTypeEquivs[i] == c) {
			slots.push_back(i);
		}
	}
	return slots;
}

std::vector<CUnitType *> AiFindAvailableUnitTypeEquiv(const CUnitType &type)
{
	std::vector<CUnitType *> list;
	for (int slot : AiFindUnitTypeEquiv(type)) {
		list.push_back(UnitTypes[slot]);
	}
	// Selection by priority: each later entry of strictly higher priority than the one at k
	// takes its place, so that equal priorities keep their slot order.
	for (size_t k = 0; k < list.size(); ++k) {
		for (size_t j = k + 1; j < list.size(); ++j) {
			if (list[j]->Priority > list[k]->Priority) {
				std::swap(list[j], list[k]);
			}
		}
	}
	return list;
}

// ---------------------------------------------------------------------------------------
// Forces

bool AiForceHasUnit(const AiForceSlot &force, const CUnit &unit)
{
	return std::find(force.Units.begin(), force.Units.end(), &unit) != force.Units.end();
}

// Members per equivalence class.
static void CountMembersByClass(const AiForceSlot &force, int counts[UnitTypeMax])
{
	std::fill(counts, counts + UnitTypeMax, 0);
	for (const CUnit *unit : force.Units) {
		if (unit->Type) {
			++counts[AiEquivClass(*unit->Type)];
		}
	}
}

bool AiForceWantsUnitType(int f, const CUnitType &type)
{
	AiForceSlot &force = CurrentAi->Force[f];
	int counts[UnitTypeMax];
	CountMembersByClass(force, counts);
	const int typeClass = AiEquivClass(type);
	bool wants = false;
	force.Completed = true;
	for (const AiUnitTypeRequest &want : force.UnitTypes) {
		const int c = AiEquivClass(*want.Type);
		if (counts[c] >= want.Count) {
			continue;
		}
		if (c == typeClass) {
			wants = true;
			// The unit about to join fills the last place.
			if (counts[c] < want.Count - 1) {
				force.Completed = false;
			}
		} else {
			force.Completed = false;
		}
	}
	return wants;
}

void AiAssignToForce(CUnit &unit)
{
	if (!unit.Type) {
		return;
	}
	for (int f = 0; f < AiScriptForces; ++f) {
		AiForceSlot &force = CurrentAi->Force[f];
		if (force.Attacking && !force.Defending) {
			continue;
		}
		if (AiForceWantsUnitType(f, *unit.Type)) {
			force.Units.push_back(AddUnitReference(unit));
			return;
		}
	}
}

void AiAssignFreeUnitsToForce()
{
	AiCleanForces();
	PlayerAi &ai = *CurrentAi;
	std::vector<int> members;
	for (const AiForceSlot &force : ai.Force) {
		for (const CUnit *unit : force.Units) {
			members.push_back(unit->Slot);
		}
	}
	std::sort(members.begin(), members.end());

	// A unit that joins a force takes no other place in this pass; the list of the
	// player's units does not change while units join.
	const CPlayer &player = *ai.Player;
	for (int i = 0; i < player.TotalNumUnits; ++i) {
		CUnit *unit = player.Units[i];
		if (unit && !std::binary_search(members.begin(), members.end(), unit->Slot)) {
			AiAssignToForce(*unit);
		}
	}
}

// Takes the member at position i out of the force and gives back its reference.
static void RemoveMember(AiForceSlot &force, size_t i)
{
	CUnit *unit = force.Units[i];
	force.Units.erase(force.Units.begin() + i);
	DropUnitReference(*unit);
}

void AiCleanForce(int f)
{
	AiForceSlot &force = CurrentAi->Force[f];
	// The dead leave.
	for (size_t i = 0; i < force.Units.size();) {
		const CUnit &unit = *force.Units[i];
		if (unit.Destroyed || !unit.Type || unit.CurrentAction() == UnitActionDie) {
			RemoveMember(force, i);
		} else {
			++i;
		}
	}

	int counts[UnitTypeMax];
	CountMembersByClass(force, counts);
	force.Completed = true;
	for (const AiUnitTypeRequest &want : force.UnitTypes) {
		const int c = AiEquivClass(*want.Type);
		if (counts[c] < want.Count) {
			force.Completed = false;
		}
		counts[c] -= want.Count;
	}

	// What is left over beyond the wants returns to the free units.
	if (!force.Attacking) {
		for (size_t i = 0; i < force.Units.size();) {
			const int c = AiEquivClass(*force.Units[i]->Type);
			if (counts[c] > 0) {
				--counts[c];
				RemoveMember(force, i);
			} else {
				++i;
			}
		}
	}
}

void AiCleanForces()
{
	for (int f = 0; f < AiMaxForces; ++f) {
		AiCleanForce(f);
	}
}

// Sends every member to the field: fighters attack their way there, the others walk.
// Member i starts i cycles after the first.
static void SendForceTo(AiForceSlot &force, int x, int y)
{
	for (size_t i = 0; i < force.Units.size(); ++i) {
		CUnit &unit = *force.Units[i];
		unit.Wait = static_cast<int>(i);
		if (unit.Type->CanAttack) {
			CommandAttack(unit, x, y, nullptr, true);
		} else {
			CommandMove(unit, x, y, true);
		}
	}
}

void AiForceAttackAt(int f, int x, int y)
{
	AiCleanForce(f);
	AiForceSlot &force = CurrentAi->Force[f];
	if (force.Units.empty()) {
		return;
	}
	force.Attacking = true;
	SendForceTo(force, x, y);
}

// The first target that a fighting member finds within 256 fields, or null.
static CUnit *FindForceTarget(const AiForceSlot &force)
{
	for (const CUnit *unit : force.Units) {
		if (unit->Type->CanAttack) {
			if (CUnit *target = AttackTargetInDistance(*unit, 256)) {
				return target;
			}
		}
	}
	return nullptr;
}

void AiStartForceAttack(int f)
{
	PlayerAi &ai = *CurrentAi;
	int used = f;
	for (int a = AiScriptForces; a < AiMaxForces; ++a) {
		if (!ai.Force[a].Attacking) {
			used = a;
			break;
		}
	}
	if (used != f) {
		AiForceSlot &slot = ai.Force[used];
		// Survivors of an earlier attack that still stand in the slot become free units.
		for (CUnit *unit : slot.Units) {
			DropUnitReference(*unit);
		}
		// The members move with their references.
		slot = std::move(ai.Force[f]);
		ai.Force[f].Reset();
	}

	AiCleanForce(used);
	AiForceSlot &force = ai.Force[used];
	force.Attacking = false;
	if (force.Units.empty()) {
		return;
	}
	force.Attacking = true;
	if (CUnit *target = FindForceTarget(force)) {
		force.State = 0;
		SendForceTo(force, target->X, target->Y);
	}
	// Without a target the force waits; the force manager ends the attack.
}

// Whether the member has nothing to do.
static bool IsIdle(const CUnit &unit)
{
	return unit.CurrentAction() == UnitActionStill && unit.OrderCount == 1;
}

// Keeps an attack going: idle members follow the leader, or the force looks for the next
// target; without one the attack is over.
static void KeepAttacking(int f)
{
	AiCleanForce(f);
	AiForceSlot &force = CurrentAi->Force[f];
	if (force.Units.empty()) {
		force.Attacking = false;
		return;
	}

	const CUnit *leader = nullptr;
	for (const CUnit *unit : force.Units) {
		if (!IsIdle(*unit) && unit->Orders[0]->Goal) {
			leader = unit;
			break;
		}
	}
	if (!leader) {
		for (const CUnit *unit : force.Units) {
			if (!IsIdle(*unit)) {
				leader = unit;
				break;
			}
		}
	}

	if (leader) {
		const COrder &order = *leader->Orders[0];
		int x;
		int y;
		if (order.Goal) {
			x = order.Goal->X;
			y = order.Goal->Y;
		} else if (order.X != -1 && order.Y != -1) {
			x = order.X;
			y = order.Y;
		} else {
			x = leader->X;
			y = leader->Y;
		}
		for (CUnit *unit : force.Units) {
			if (!IsIdle(*unit)) {
				continue;
			}
			if (unit->Type->CanAttack) {
				CommandAttack(*unit, x, y, nullptr, true);
			} else {
				CommandMove(*unit, x, y, true);
			}
		}
		return;
	}

	// Everyone stands: look for the next target from the first fighter.
	for (CUnit *unit : force.Units) {
		if (!unit->Type->CanAttack) {
			continue;
		}
		CUnit *target = AttackTargetInDistance(*unit, 256);
		if (!target) {
			break;
		}
		for (CUnit *member : force.Units) {
			if (member->Type->CanAttack) {
				CommandAttack(*member, target->X, target->Y, nullptr, true);
			} else {
				CommandMove(*member, target->X, target->Y, true);
			}
		}
		return;
	}
	force.Attacking = false;
}

void AiForceManager()
{
	PlayerAi &ai = *CurrentAi;
	for (int f = 0; f < AiMaxForces; ++f) {
		AiForceSlot &force = ai.Force[f];
		if (force.Defending) {
			AiCleanForce(f);
			bool threatened = false;
			for (const CUnit *unit : force.Units) {
				if (unit->Type->CanAttack && AttackTargetInReactRange(*unit)) {
					threatened = true;
					break;
				}
			}
			if (!threatened) {
				force.Defending = false;
				force.Attacking = false;
				continue;
			}
		}
		if (force.Attacking) {
			KeepAttacking(f);
		}
	}
	AiAssignFreeUnitsToForce();
}
