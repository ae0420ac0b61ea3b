#include "unit/unittype.h"

void UnitTypeCclRegister()
{
}
