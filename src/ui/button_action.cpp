/*
 * Turns one scripted button description into a ButtonAction at the end of ButtonDefinitions, or
 * rejects it. The value text is resolved here once, into a type id, a spell slot or a plain
 * number, and the hint yields the hot key.
 */
#include "ui/button_action.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "game/spells.h"
#include "unit/unittype.h"
#include "video/font.h"

const char *const ButtonActionNames[16] = {
	"move", "attack", "repair", "harvest", "build", "patrol", "attack-ground", "cast-spell",
	"unload", "stop", "button", "train-unit", "stand-ground", "cancel", "cancel-train-unit",
	"cancel-build",
};

std::vector<ButtonAction *> ButtonDefinitions;

// The leading decimal number of a text, 0 when it begins with none.
static int LeadingNumber(const std::string &text)
{
	// strtol stops at the first character that is no digit: "9abc" gives 9, "abc" gives 0.
	return int(strtol(text.c_str(), nullptr, 10));
}

int AddButton(int pos, int level, const std::string &icon, ButtonActionType action,
              const std::string &value, ButtonCheckFunc allowed, const std::string &allowArg,
              const std::string &hint, const std::string &unitMask)
{
	auto *b = new ButtonAction;
	b->Pos = pos;
	b->Level = level;
	b->Icon.Name = icon;
	b->Action = action;
	b->Allowed = allowed;
	b->AllowStr = allowArg;
	b->Hint = hint;
	b->UnitMask = unitMask;
	if (!value.empty()) {
		b->ValueStr = value;
		switch (action) {
			case ButtonBuild:
			case ButtonTrain:
				b->Value = UnitTypeIdByIdent(value);
				if (b->Value < 0) {
					// The panel would index the unit types with it.
					fprintf(stderr, "Button for the unknown unit type `%s' ignored\n", value.c_str());
					// The definition is not in ButtonDefinitions yet, so deleting it leaves no
					// dangling entry.
					delete b;
					return 0;
				}
				break;
			case ButtonSpellCast: {
				const SpellType *spell = SpellTypeByIdent(value);
				if (!spell) {
					fprintf(stderr, "Button for the unknown spell `%s' ignored\n", value.c_str());
					delete b;
					return 0;
				}
				// ActionAllowed later passes this slot to SpellIsAvailable.
				b->Value = spell->Slot;
				break;
			}
			default:
				b->Value = LeadingNumber(value);
				break;
		}
	}
	int key = GetHotKey(hint);
	// Only ASCII capitals are folded, 'A' (65) to 'a' (97); other key values stay as GetHotKey
	// returned them.
	if (key >= 0 && key < 128 && isupper(key)) {
		key = tolower(key);
	}
	b->Key = key;
	ButtonDefinitions.push_back(b);
	return 1;
}
