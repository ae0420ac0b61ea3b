#include "unit/unit_draw.h"

void DecorationCclRegister()
{
}
