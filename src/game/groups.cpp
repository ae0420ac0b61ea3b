#include "game/groups.h"

void GroupCclRegister()
{
}
