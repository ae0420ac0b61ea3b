#include "ui/interface.h"

CUserInterface UI;
int InterfaceState = InterfaceStateNormal;
int ButtonUnderCursor = -1;
CursorStates CursorState = CursorStatePoint;

void CUserInterface::Load()
{
}

void InitUserInterface()
{
}

void UserInterfaceCclRegister()
{
}
