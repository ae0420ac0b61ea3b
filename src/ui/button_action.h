#ifndef UI_BUTTON_ACTION_H
#define UI_BUTTON_ACTION_H

// Command button definitions: what the scripts' DefineButton calls describe, kept in the
// order of the calls for the command panel.

#include <string>
#include <vector>

#include "unit/unittype.h" // IconConfig

enum ButtonActionType {
	ButtonMove = 0,
	ButtonAttack,
	ButtonRepair,
	ButtonHarvest,
	ButtonBuild,
	ButtonPatrol,
	ButtonAttackGround,
	ButtonSpellCast,
	ButtonUnload,
	ButtonStop,
	ButtonButton,
	ButtonTrain,
	ButtonStandGround,
	ButtonCancel,
	ButtonCancelTrain,
	ButtonCancelBuild,
};

class ButtonAction;
class CUnit;

// An availability predicate (ui/button_checks.h): whether the button is offered for a unit.
typedef bool (*ButtonCheckFunc)(const CUnit &unit, const ButtonAction &button);

// The Lua name of each action, indexed by ButtonActionType.
extern const char *const ButtonActionNames[16];


class ButtonAction
{
public:
	int Pos = 0;   // 1-based panel place; -1 in the current set for an empty place
	int Level = 0; // the button level on which the definition shows
	ButtonActionType Action = ButtonMove;
	int Value = 0;
	std::string ValueStr;
	ButtonCheckFunc Allowed = nullptr; // none: the rule of the action decides
	std::string AllowStr;
	std::string UnitMask; // ",ident,ident," or "*"
	IconConfig Icon;
	int Key = 0; // hot key as the GUI library's key value; 0 for none
	std::string Hint;
};

extern std::vector<ButtonAction *> ButtonDefinitions;

// Adds a definition: parses the value for the action and the hot key of the hint. Returns
// 1, or 0 (with a message, nothing added) when a "build" or "train-unit" value names no
// unit type or a "cast-spell" value no spell.
int AddButton(int pos, int level, const std::string &icon, ButtonActionType action,
              const std::string &value, ButtonCheckFunc allowed, const std::string &allowArg,
              const std::string &hint, const std::string &unitMask);
// Deletes every definition and drops the current button set.
void CleanButtons();

// Resolves the icon of every definition (the program ends on an icon that does not exist)
// and drops the current button set; called when a game is set up.
void InitButtons();

#endif
