#ifndef UNIT_UNIT_SAVE_H
#define UNIT_UNIT_SAVE_H

// The units section of save games: the slot table with its released records, then one
// Unit(...) call per live unit with all its fields, its orders and the data of its
// current order; and the readers that rebuild them while a save game loads.
//
// Besides the keys every save game has, a unit line carries keys of our own that let a
// loaded game go on exactly as the saved one would have (older files may lack them):
//   "vis-count", {n0, ..., n8}      the fields of its footprint each player sees
//   "seen-held", "X________"       person players that keep it in their fog memory
//   "cache-order", n               its place in the order in which the map's field lists
//                                  hold the units (units on the map only)
//   "owner-position", n            its place in its owner's list of units
//   "fog-ghost", n                 its place in the list of destroyed units remembered
//                                  under the fog
//   "resource-claims", {requested energy, requested magma, actual energy, actual magma}
//                                  its entry in its owner's resource consumers
// and inside the order data: "fast-value", n and "length", n in "data-move" (the step
// counter the path step keeps there, and a length below 0 that tells why there is no
// path), and "data-repair", {"progress", n} after it for repair orders.

#include <string>

struct lua_State;
class CFile;
class CUnit;
class COrder;

// "U" and the slot as four upper-case hexadecimal digits.
std::string UnitReference(const CUnit &unit);

void SaveUnits(CFile &file);
void SaveUnitSlots(CFile &file);
void SaveUnit(const CUnit &unit, CFile &file);
void SaveOrder(const COrder &order, CFile &file);

// Lua: SlotUsage(n, {Slot = , FreeCycle = }, ...) and Unit(slot, key, value, ...). Both
// run only while a save game loads.
int CclSlotUsage(lua_State *l);
int CclUnit(lua_State *l);
// Fills the order from the order table on top of the stack.
void CclParseOrder(lua_State *l, COrder &order);

// After the save script has run: checks that every slot and every link between units names
// a unit that the file restored, puts the units back on the map (in the order the map's
// field lists held them) and restores what placing them re-derives differently. Returns an
// empty text, or what is wrong with the file.
std::string FinishLoadedUnits();
// Forgets what the readers kept for FinishLoadedUnits (a load that failed).
void ForgetLoadedUnits();
// Frees the slot records that a failed load made but no unit line filled.
void FreeUnfilledUnitSlots();

#endif
