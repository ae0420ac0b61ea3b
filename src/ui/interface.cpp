#include "ui/interface.h"

#include "video/cursor.h"

CUserInterface UI;
CPreference Preference;
int InterfaceState = InterfaceStateNormal;
int ButtonUnderCursor = -1;
CursorStates CursorState = CursorStatePoint;

std::string ClickMissile;
std::string DamageMissile;
bool RightClickAttacks = false;
std::string GroupKeys = "0123456789`";

void CUserInterface::Load()
{
	// The cursor entries are resolved once the scripts have defined every cursor.
	if (!PointCursor.Name.empty()) {
		PointCursor.Cursor = CursorByIdent(PointCursor.Name);
	}
}

void InitUserInterface()
{
}
