#include "game/trigger.h"

void TriggerCclRegister()
{
}
