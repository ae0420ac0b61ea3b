#include "ui/mouse.h"

int CursorOn = CursorOnUnknown;

void UIHandleButtonDown(unsigned)
{
}

void UIHandleButtonUp(unsigned)
{
}

void UIHandleMouseMove(int, int)
{
}

void DrawPieMenu()
{
}
