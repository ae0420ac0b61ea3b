#ifndef UI_INTERFACE_H
#define UI_INTERFACE_H

// The user-interface object and the pointer state.

class CCursor;

enum {
	InterfaceStateNormal = 0,
	InterfaceStateMenu = 1,
};

enum CursorStates {
	CursorStatePoint = 0,
	CursorStateSelectTarget = 1,
	CursorStateRectangle = 2,
	CursorStatePieMenu = 3,
};

// The cursor settings of the interface layout: the name a script gave and the cursor found for it.
struct CCursorConfig
{
	CCursor *Cursor = nullptr;
};

class CUserInterface
{
public:
	void Load();

	CCursorConfig PointCursor;
};

extern CUserInterface UI;
extern int InterfaceState;
extern int ButtonUnderCursor;
extern CursorStates CursorState;

void InitUserInterface();
void UserInterfaceCclRegister();

#endif
