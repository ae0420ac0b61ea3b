#ifndef UNIT_UPGRADE_H
#define UNIT_UPGRADE_H

// Unit availability.

void AllowCclRegister();

#endif
