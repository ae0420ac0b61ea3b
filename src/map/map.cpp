#include "map/map.h"

void MapCclRegister()
{
}
