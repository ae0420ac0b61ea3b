#include "ui/widgets.h"

void InitGuichan()
{
}

void HandleGuichanInput(const SDL_Event *)
{
}

void DrawGuichanWidgets()
{
}
