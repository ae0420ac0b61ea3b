#include "unit/upgrade.h"

void AllowCclRegister()
{
}
