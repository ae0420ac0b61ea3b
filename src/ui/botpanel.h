#ifndef UI_BOTPANEL_H
#define UI_BOTPANEL_H

// The command button panel: the current button set built from the button definitions for
// the local selection and the button level, what a click or a hot key on a button does,
// and the drawing of the panel with the popup and the status text of the hovered button.
// The panel's layout is UI.ButtonPanel (ui/interface.h).

#include <string>
#include <vector>

#include "ui/button_action.h"

// One copy of a definition per panel place as the places were at the last rebuild; an
// empty place has Pos -1. Empty when nothing the local player may command is selected.
extern std::vector<ButtonAction> CurrentButtons;
// The level whose definitions show: 0 at first, a "button" action's value, and 9 while a
// target or a building site is being chosen.
extern int CurrentButtonLevel;
constexpr int TargetButtonLevel = 9;

// The hot-key label of a button: "ESC" for the escape key, the key's character in upper
// case for a printable character, else empty.
std::string ButtonKeyLabel(int key);
// The status and costs lines for the hovered button: its hint, and the costs of what it
// builds, trains or casts.
void UpdateStatusLineForButton(const ButtonAction &button);
// The popup of the button under the cursor: the statistics of the unit type a build or
// train button makes, the hint for the others.
void DrawButtonPopup();

#endif
