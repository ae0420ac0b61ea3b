#ifndef UI_MAINSCR_H
#define UI_MAINSCR_H

// The panels of the in-game main screen besides the map, the minimap and the command
// buttons: the costs line, the resources line, the timer, the menu buttons and the
// information panel, and the drawing of a button in a button style that they share.

#include <string>

class ButtonStyle;
class CPlayer;
class CUnit;

// Flags of a button drawing.
enum {
	ButtonDrawHover = 1,    // the cursor is over the button
	ButtonDrawPressed = 2,  // the button is held down
	ButtonDrawActive = 4,   // the button's command is the current one
	ButtonDrawAutoCast = 16 // the button's spell is cast automatically
};

// Button areas of the panels, for ButtonAreaUnderCursor.
enum {
	ButtonAreaSelected = 0,
	ButtonAreaTraining = 1,
	ButtonAreaTransporting = 2,
	ButtonAreaButton = 3,
	ButtonAreaMenu = 4,
};

// The hover and click state the mouse code keeps for the panels.
extern int ButtonAreaUnderCursor;       // the area of ButtonUnderCursor, -1 for none
extern bool GameMenuButtonClicked;      // the menu button is held down
extern bool GameDiplomacyButtonClicked; // the diplomacy button is held down

// The costs line beside the status line: mana as is, energy and magma in thirtieths.
extern int CostsMana;
extern int Costs[2];

void SetCosts(int mana, const int *costs);
void ClearCosts();
void DrawCosts();

// The texts of the resources line: one resource's and the production balance.
std::string ResourceLineText(const CPlayer &player, int resource);
int ResourceBalance(const CPlayer &player);
void DrawResources();

// The timer as shown: "h:mm:ss" from one hour on, else "m:ss".
std::string GameTimerText(long cycles);
void DrawTimer();

void DrawMenuButtonArea();
void DrawUIButton(ButtonStyle *style, unsigned flags, int x, int y, const std::string &text);

void DrawLifeBar(const CUnit &unit, int x, int y);
void DrawUnitInfo(CUnit &unit);
void DrawUnitStats(const CUnit &unit);
void DrawInfoPanel();

// The map fills the screen and the panels are hidden (placeholder: nothing sets it yet).
extern bool BigMapMode;

#endif
