#ifndef ORDERS_ACTION_BUILD_H
#define ORDERS_ACTION_BUILD_H

// Raising buildings: a worker walks to the site and places the building (the build order),
// and the building grows while it is under construction (the built order), fed by its own
// consumption or, when its builder stays outside, by the builder's repair. Also the economy
// arithmetic that every production order shares.

#include <string>

class CUnit;
class CUnitType;

// The translation of a notice whose "%s" marks take the names in turn. The translation is
// not used as a printf format, so a translator's text cannot reach the formatter.
std::string NoticeText(const char *format, const std::string &first, const std::string &second = std::string());

// What a job of the type costs in the one resource it is counted in: the energy cost, or
// the magma cost when the energy cost is 0 (internal amounts, 30 per shown unit).
int ProductionCost(const CUnitType &type);
// The rate the owner's economy grants the unit this cycle in the same resource: its energy
// rate, or its magma rate when that is 0; 0 for a unit that consumes nothing.
int GrantedRate(const CUnit &unit);
// The rates the unit's type asks for a job of the costs, registered with the unit's owner.
void StartConsuming(CUnit &unit, const CUnitType &type, const int costs[]);
// The unit no longer consumes (nothing happens when it did not).
void StopConsuming(CUnit &unit);

// The first unit on the field that is not destroyed, of the type, and owned by the
// builder's owner or an ally of it; null when there is none.
CUnit *FindBuildingOfTypeAt(const CUnit &builder, const CUnitType &type, int x, int y);
// Shows the construction frame that the building's progress has reached.
void UpdateConstructionFrame(CUnit &building);

void HandleActionBuild(CUnit &worker);
void HandleActionBuilt(CUnit &building);

#endif
