#include "game/construct.h"

void ConstructionCclRegister()
{
}
