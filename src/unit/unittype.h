#ifndef UNIT_UNITTYPE_H
#define UNIT_UNITTYPE_H

// Unit types.

void UnitTypeCclRegister();

#endif
