#include "ui/widgets.h"

void InitGuichan()
{
}
