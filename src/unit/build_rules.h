#ifndef UNIT_BUILD_RULES_H
#define UNIT_BUILD_RULES_H

// Whether a building may stand with its footprint's top-left field on a given field: the
// building rules of its type (distance to other units, add-on next to a parent building,
// on top of a parent unit) and the field test (free, explored fields that do not block it).
// The rule classes themselves are declared with the unit types.

#include <cstdint>

#include "unit/unittype.h"

class CUnit;

// The non-null answer of CanBuildHere and CanBuildUnitType when placement is allowed, no
// builder was given and no on-top rule named a unit. It only marks success: never
// dereference it.
inline CUnit *CanBuildNoBuilder()
{
	return reinterpret_cast<CUnit *>(static_cast<std::uintptr_t>(1));
}

// The rule test: null when refused, else the unit to build on when an on-top rule matched,
// else the builder (CanBuildNoBuilder() without one). Fields off the map (negative
// coordinates included) are refused before the map is read.
CUnit *CanBuildHere(CUnit *builder, const CUnitType &type, int x, int y);
// The rule test, then (unless an on-top target was found) the field test of every field of
// the footprint. A person-owned builder only builds on fields its owner has explored; with
// real 0 (a preview) units that owner cannot see do not block.
CUnit *CanBuildUnitType(CUnit *builder, const CUnitType &type, int x, int y, int real);
// Whether the field lies on the map and its flags share no bit with the mask.
bool CanBuildOn(int x, int y, int mask);
// The first on-top rule of the unit's type whose parent is the given type (any parent for
// null), searched in rule order: a top-level rule, or one inside a group.
CBuildRestrictionOnTop *FindOnTopRestriction(const CUnit &unit, const CUnitType *parent);

#endif
