#ifndef UI_INTERFACE_H
#define UI_INTERFACE_H

// The user-interface object and the pointer state.

#include <deque>
#include <string>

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
	std::string Name;
	CCursor *Cursor = nullptr;
};

// Viewport records of the interface layout.
constexpr int MaxViewports = 8;

class CUserInterface
{
public:
	void Load();

	CCursorConfig PointCursor;

	int MouseScrollSpeedDefault = 0; // drag-scroll speed
	int MouseScrollSpeedControl = 0; // drag-scroll speed with Ctrl held

	int ViewportMode = 0;  // the layout mode of the map viewports
	int NumViewports = 0;  // viewport records in use
};

// What the player chose to see on the map.
class CPreference
{
public:
	bool ShowSightRange = false;
	bool ShowReactionRange = false;
	bool ShowAttackRange = false;
	int ShowOrders = 0;
};

extern CUserInterface UI;
extern CPreference Preference;
extern int InterfaceState;
extern int ButtonUnderCursor;
extern CursorStates CursorState;

// Settings from the interface scripts.
extern std::string ClickMissile;  // missile type shown where a targeted order is clicked
extern std::string DamageMissile; // missile type that shows damage numbers
extern bool RightClickAttacks;    // a right click on open ground attacks instead of moving
extern std::string GroupKeys;     // the characters that select unit groups

// On-screen messages. The message area of the game screen shows them; until it exists
// they are kept here in the order they were posted.
extern std::deque<std::string> Messages;
void SetMessage(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

void InitUserInterface();
void UserInterfaceCclRegister();

#endif
