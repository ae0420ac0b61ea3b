#ifndef UNIT_UNIT_H
#define UNIT_UNIT_H

// Units: records, slots and their Lua functions.

// Releases the slots of units that were freed and are no longer referenced.
void CleanUnitSlots();
void UnitCclRegister();

#endif
