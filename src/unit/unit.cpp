#include "unit/unit.h"

void CleanUnitSlots()
{
}

void UnitCclRegister()
{
}
