#include "ui/icons.h"

void IconCclRegister()
{
}
