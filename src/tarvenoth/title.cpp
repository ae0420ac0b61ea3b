#include "tarvenoth/title.h"

void ShowTitleScreens()
{
}
