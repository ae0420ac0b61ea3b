#include "game/selection.h"

void SelectionCclRegister()
{
}
