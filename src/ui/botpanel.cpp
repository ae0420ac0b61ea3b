/*
 * Turns the current selection into a set of command buttons, draws them and carries out clicks and
 * hot keys. CButtonPanel::Update filters ButtonDefinitions by level, unit mask and permission and
 * copies the matches into CurrentButtons, which the drawing, click and key code then read.
 * Whatever changes CurrentButtonLevel here calls Update afterwards, because the set does not
 * follow the level by itself. Clicks either send a command at once, switch the level, or set the
 * cursor state so that a later map click supplies the target. Hot keys go through the same path as
 * clicks.
 */
#include "ui/botpanel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/player.h"
#include "game/selection.h"
#include "game/spells.h"
#include "map/map.h"
#include "network/commands.h"
#include "orders/commands.h"
#include "sound/sound.h"
#include "tarvenoth/translate.h"
#include "ui/button_checks.h"
#include "ui/button_style.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mainscr.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/video.h"

// Either empty, when there is nothing to command, or one entry per panel place. Entry i belongs to
// place i and to definitions with Pos i + 1; a Pos of -1 marks a free place.
std::vector<ButtonAction> CurrentButtons;
// Selects which definitions Update considers: 0 is the starting level, and TargetButtonLevel
// applies while a target or a building site is being chosen.
int CurrentButtonLevel = 0;

// The widget library's value of the escape key, which the button definitions store.
constexpr int EscapeKeyValue = 1016;

void InitButtons()
{
	for (ButtonAction *b : ButtonDefinitions) {
		b->Icon.Load();
	}
	// The set holds copies of the definitions, so copies made before the icons were loaded are
	// dropped.
	CurrentButtons.clear();
}

void CleanButtons()
{
	// ButtonDefinitions owns its entries; CurrentButtons holds copies by value and needs no
	// deleting.
	for (ButtonAction *b : ButtonDefinitions) {
		delete b;
	}
	ButtonDefinitions.clear();
	CurrentButtonLevel = 0;
	CurrentButtons.clear();
}

// Whether the local player may command the unit: its own or a team mate's.
static bool Commandable(const CUnit &unit)
{
	return ThisPlayer && (unit.Player == ThisPlayer || ThisPlayer->IsTeamed(unit));
}

static bool Matches(const ButtonAction &b, const std::string &match)
{
	// A mask starting with "*" fits every selection. Otherwise the searched text carries a comma
	// on both sides, so that ",unit-a," is not found inside ",unit-ab,"; a mask therefore needs
	// commas around each name, the first and last included.
	return b.Level == CurrentButtonLevel &&
	       (b.UnitMask.compare(0, 1, "*") == 0 || b.UnitMask.find(match) != std::string::npos);
}

void CButtonPanel::Update()
{
	// Cleared before the early returns, so that a lost or foreign selection leaves an empty set,
	// which the click, key and drawing code treat as no buttons.
	CurrentButtons.clear();
	if (NumSelected == 0) {
		return;
	}
	const CUnit &first = *Selected[0];
	if (!Commandable(first)) {
		return;
	}
	const size_t places = Buttons.size();
	CurrentButtons.assign(places, ButtonAction());
	for (ButtonAction &b : CurrentButtons) {
		b.Pos = -1;
	}

	bool mixed = false;
	for (int i = 1; i < NumSelected; ++i) {
		mixed = mixed || Selected[i]->Type != first.Type;
	}
	std::string match;
	// Different types share one group mask, and this test comes first: a mixed selection gets the
	// group buttons even if its first unit is still being built.
	if (mixed) {
		match = ",elites-group,";
	} else if (first.CurrentAction() == UnitActionBuilt) {
		match = ",cancel-build,";
	} else {
		match = "," + first.Type->Ident + ",";
	}
	for (const ButtonAction *d : ButtonDefinitions) {
		if (!Matches(*d, match)) {
			continue;
		}
		bool allowed = true;
		// In a mixed selection each unit must allow the button; units of one type are represented
		// by the first.
		const int tested = mixed ? NumSelected : 1;
		for (int i = 0; i < tested && allowed; ++i) {
			allowed = IsButtonAllowed(*Selected[i], *d);
		}
		// A place outside the panel has nowhere to show.
		if (!allowed || d->Pos < 1 || size_t(d->Pos) > places) {
			continue;
		}
		// Pos counts from 1. When two allowed definitions name the same place, the later one in
		// ButtonDefinitions wins.
		CurrentButtons[d->Pos - 1] = *d;
	}
}

// The target the button waits for: the next click on the map completes the order.
static void ChooseTarget(const ButtonAction &b)
{
	CursorState = CursorStateSelectTarget;
	GameCursor = UI.YellowHairCursor.Cursor;
	// Action and value are stored for the click to come and must be read before Update, which
	// rebuilds the set. DoClicked passes its own copy, so b stays valid throughout.
	CursorAction = b.Action;
	CursorValue = b.Value;
	CurrentButtonLevel = TargetButtonLevel;
	UI.ButtonPanel.Update();
	UI.StatusLine.Set(_("Select Target"));
}

static void ClearStatusAndCosts()
{
	UI.StatusLine.Clear();
	ClearCosts();
}

// Whether the unit's type may cast the spell, so that it has an auto-cast flag for it.
static bool CastsSpell(const CUnit &unit, int spell)
{
	// The spell is checked against the size of the type's list before indexing, and AutoCastSpell
	// must be present because the callers index it next.
	const std::vector<unsigned char> &can = unit.Type->CanCastSpell;
	return unit.AutoCastSpell && spell >= 0 && size_t(spell) < can.size() && can[spell];
}

static void ToggleAutoRepair()
{
	// One unit with the flag off is enough to switch all on; only when all are on does the click
	// switch them off. Flags 1, 0, 1 give on = true, and just the second unit gets a command.
	bool on = false;
	for (int i = 0; i < NumSelected; ++i) {
		on = on || !Selected[i]->AutoRepair;
	}
	for (int i = 0; i < NumSelected; ++i) {
		if (bool(Selected[i]->AutoRepair) != on) {
			SendCommandAutoRepair(*Selected[i], on);
		}
	}
}

// Units whose type casts no such spell have no flag: they take no part in the switch.
static void ToggleAutoCast(int spell)
{
	if (spell < 0 || size_t(spell) >= SpellTypeTable.size() || !SpellTypeTable[spell]->AutoCast) {
		PlayGameSound(GameSounds.PlacementError.Sound, 255);
		return;
	}
	// Same rule as for auto-repair, counted over the units that can cast the spell. If none can,
	// on stays false and nothing is sent.
	bool on = false;
	for (int i = 0; i < NumSelected; ++i) {
		on = on || (CastsSpell(*Selected[i], spell) && !Selected[i]->AutoCastSpell[spell]);
	}
	for (int i = 0; i < NumSelected; ++i) {
		CUnit &unit = *Selected[i];
		if (CastsSpell(unit, spell) && bool(unit.AutoCastSpell[spell]) != on) {
			SendCommandAutoSpellCast(unit, spell, on);
		}
	}
}

void CButtonPanel::DoClicked(int i)
{
	// Checked again at the click, because the selection may have changed since the set was built.
	// Clicks on free places end here too.
	if (CurrentButtons.empty() || i < 0 || size_t(i) >= CurrentButtons.size() ||
	    CurrentButtons[i].Pos == -1 || NumSelected == 0 || !Commandable(*Selected[0])) {
		return;
	}
	PlayGameSound(GameSounds.Click.Sound, 255);
	// The set is rebuilt below: work on a copy of the button.
	const ButtonAction b = CurrentButtons[i];
	// Shift gives 0, otherwise 1; the unload, train and stand-ground commands pass it on.
	const int flush = !(KeyModifiers & ModifierShift);
	const bool ctrl = (KeyModifiers & ModifierControl) != 0;
	CUnit &first = *Selected[0];

	switch (b.Action) {
		case ButtonMove:
		case ButtonAttack:
		case ButtonHarvest:
		case ButtonPatrol:
		case ButtonAttackGround:
			ChooseTarget(b);
			break;
		case ButtonRepair:
			// With Control held the click switches the automatic mode of the selected units
			// instead of asking for a target.
			if (ctrl) {
				ToggleAutoRepair();
			} else {
				ChooseTarget(b);
			}
			break;
		case ButtonSpellCast:
			if (ctrl) {
				ToggleAutoCast(b.Value);
			} else {
				ChooseTarget(b);
			}
			break;
		case ButtonBuild:
			// The value comes from the button definition and is used as an index into UnitTypes,
			// so it is checked first.
			if (b.Value < 0 || size_t(b.Value) >= UnitTypes.size()) {
				break;
			}
			UI.StatusLine.Set(_("Select Location"));
			ClearCosts();
			// Placing a building is tracked by CursorBuilding rather than by CursorState; the
			// cancel button resets both.
			CursorBuilding = UnitTypes[b.Value];
			CurrentButtonLevel = TargetButtonLevel;
			Update();
			break;
		case ButtonUnload:
			// A single idle unit on the coast unloads where it stands. Otherwise a unit that can
			// move asks for a target, and one that cannot move unloads on its own position. The
			// map width is tested first so that the coast is looked up only when a map exists.
			if (NumSelected == 1 && first.CurrentAction() == UnitActionStill &&
			    Map.Info.MapWidth != 0 && Map.CoastOnMap(first.X, first.Y)) {
				SendCommandUnload(first, first.X, first.Y, nullptr, flush);
			} else if (CanMove(first)) {
				ChooseTarget(b);
			} else {
				SendCommandUnload(first, first.X, first.Y, nullptr, flush);
			}
			break;
		case ButtonStop:
			for (int j = 0; j < NumSelected; ++j) {
				SendCommandStop(*Selected[j]);
			}
			break;
		case ButtonButton:
			// For this action the value is a level number, which opens another page of buttons.
			CurrentButtonLevel = b.Value;
			Update();
			break;
		case ButtonTrain: {
			if (b.Value < 0 || size_t(b.Value) >= UnitTypes.size()) {
				break;
			}
			CUnitType &type = *UnitTypes[b.Value];
			// A negative result refuses the training before a command is sent. Only the first
			// selected unit trains, even when several are selected.
			if (first.Player->CheckLimits(type) < 0) {
				break;
			}
			SendCommandTrain(first, type, flush);
			ClearStatusAndCosts();
			break;
		}
		case ButtonStandGround:
			for (int j = 0; j < NumSelected; ++j) {
				SendCommandStandGround(*Selected[j], flush);
			}
			break;
		case ButtonCancel:
			// Undoes what choosing a target or a building site set up: the status text, the level,
			// the cursor picture, the building at the cursor and the cursor state. Leaving one out
			// would keep part of the old mode alive.
			ClearStatusAndCosts();
			CurrentButtonLevel = 0;
			Update();
			GameCursor = UI.PointCursor.Cursor;
			CursorBuilding = nullptr;
			CursorState = CursorStatePoint;
			break;
		case ButtonCancelTrain:
			SendCommandCancelTrain(first, -1, nullptr);
			ClearStatusAndCosts();
			break;
		case ButtonCancelBuild:
			// Dismissing is limited to a single selected unit; with more, the click just clears
			// the status line and costs.
			if (NumSelected == 1) {
				SendCommandDismiss(first);
			}
			ClearStatusAndCosts();
			break;
	}
}

// The button's key as the definitions store it: lower case for letters.
static int NormalizedKey(int key)
{
	// The range is tested first because isupper is defined only for unsigned char values and EOF,
	// while special keys have larger numbers.
	return key >= 0 && key < 128 && isupper(key) ? tolower(key) : key;
}

bool CButtonPanel::DoKey(int key)
{
	// The key symbol is first translated to the widget library's value, since the definitions
	// store their keys in that form.
	const int value = NormalizedKey(gcn::keyValueOfSym(key));
	// A key the library cannot name would match every button without a hot key.
	if (CurrentButtons.empty() || value == 0) {
		return false;
	}
	for (size_t i = 0; i < CurrentButtons.size(); ++i) {
		// The first place with the key wins. The key counts as used even if DoClicked then refuses
		// the command, for example because of a unit limit.
		if (CurrentButtons[i].Pos != -1 && CurrentButtons[i].Key == value) {
			DoClicked(int(i));
			return true;
		}
	}
	return false;
}

std::string ButtonKeyLabel(int key)
{
	if (key == EscapeKeyValue) {
		return "ESC";
	}
	// Printable ASCII apart from the blank: 'a' becomes "A". Other keys get no label.
	if (key > ' ' && key < 127) {
		return std::string(1, char(toupper(key)));
	}
	return "";
}

// The order that shows a button as the one being carried out, -1 for none.
static int ActiveOrder(ButtonActionType action)
{
	// Move is absent because several orders light its button; ButtonFlags handles it. Stop appears
	// active while the units stand still.
	switch (action) {
		case ButtonAttack: return UnitActionAttack;
		case ButtonRepair: return UnitActionRepair;
		case ButtonHarvest: return UnitActionResource;
		case ButtonPatrol: return UnitActionPatrol;
		case ButtonAttackGround: return UnitActionAttackGround;
		case ButtonStop: return UnitActionStill;
		case ButtonStandGround: return UnitActionStandGround;
		default: return -1;
	}
}

// The test is a plain function pointer, so the lambdas passed in cannot capture anything; the
// button reaches them as an argument instead.
static bool AllSelected(bool (*test)(const CUnit &, const ButtonAction &), const ButtonAction &b)
{
	for (int i = 0; i < NumSelected; ++i) {
		if (!test(*Selected[i], b)) {
			return false;
		}
	}
	// Without this an empty selection would pass every test and light the button.
	return NumSelected > 0;
}

static unsigned ButtonFlags(const ButtonAction &b, int place)
{
	unsigned flags = 0;
	// The place number alone is not enough: ButtonUnderCursor counts within an area, so the area
	// must be the button panel.
	if (ButtonAreaUnderCursor == ButtonAreaButton && ButtonUnderCursor == place) {
		flags |= (MouseButtons & LeftButton) ? ButtonDrawPressed : ButtonDrawHover;
	}
	if (b.Action == ButtonMove) {
		// Building and following count as moving here, so the move button lights for a selection
		// that mixes these three orders.
		if (AllSelected([](const CUnit &u, const ButtonAction &) {
			    const int a = u.CurrentAction();
			    return a == UnitActionMove || a == UnitActionBuild || a == UnitActionFollow;
		    }, b)) {
			flags |= ButtonDrawActive;
		}
	} else if (ActiveOrder(b.Action) >= 0) {
		if (AllSelected([](const CUnit &u, const ButtonAction &button) {
			    return u.CurrentAction() == ActiveOrder(button.Action);
		    }, b)) {
			flags |= ButtonDrawActive;
		}
	}
	if (b.Action == ButtonRepair &&
	    AllSelected([](const CUnit &u, const ButtonAction &) { return u.AutoRepair != 0; }, b)) {
		flags |= ButtonDrawAutoCast;
	}
	if (b.Action == ButtonSpellCast &&
	    AllSelected([](const CUnit &u, const ButtonAction &button) {
		    // Units that cannot cast the spell count as switched on, in line with ToggleAutoCast,
		    // which leaves them out. One caster with the flag off is enough to remove the mark.
		    return !CastsSpell(u, button.Value) || u.AutoCastSpell[button.Value];
	    }, b)) {
		flags |= ButtonDrawAutoCast;
	}
	return flags;
}

void CButtonPanel::Draw()
{
	if (G) {
		G->DrawClip(X, Y);
	}
	if (CurrentButtons.empty() || Buttons.empty() || NumSelected == 0) {
		return;
	}
	const CPlayer &player = *Selected[0]->Player;
	// The places may have changed since the set was built: walk the shorter of the two.
	const size_t n = std::min(CurrentButtons.size(), Buttons.size());
	for (size_t i = 0; i < n; ++i) {
		const ButtonAction &b = CurrentButtons[i];
		const CUIButton &place = Buttons[i];
		// A place is skipped when it is free, has no style, or its button has no loaded icon,
		// since style and icon are dereferenced below.
		if (b.Pos == -1 || !place.Style || !b.Icon.Icon) {
			continue;
		}
		const std::string label = ShowCommandKey ? ButtonKeyLabel(b.Key) : std::string();
		b.Icon.Icon->DrawUnitIcon(player, *place.Style, ButtonFlags(b, int(i)), place.X, place.Y, label);
		// Only the button under the cursor brings up the popup and sets the status line, and
		// neither happens while KeyState is KeyStateInput.
		if (ButtonAreaUnderCursor == ButtonAreaButton && ButtonUnderCursor == int(i) &&
		    KeyState != KeyStateInput) {
			DrawButtonPopup();
			UpdateStatusLineForButton(b);
		}
	}
}

void UpdateStatusLineForButton(const ButtonAction &button)
{
	UI.StatusLine.Set(button.Hint);
	// Each branch either sets or clears the costs, so that those of the button hovered before do
	// not stay on display.
	switch (button.Action) {
		case ButtonBuild:
		case ButtonTrain:
			if (button.Value >= 0 && size_t(button.Value) < UnitTypes.size()) {
				SetCosts(0, UnitTypes[button.Value]->Costs);
			} else {
				ClearCosts();
			}
			break;
		case ButtonSpellCast:
			if (button.Value >= 0 && size_t(button.Value) < SpellTypeTable.size()) {
				// The initialiser fills any further elements with zero, so a spell shows its mana
				// cost and no resource costs.
				const int none[MaxCosts] = {0, 0};
				SetCosts(SpellTypeTable[button.Value]->ManaCost, none);
			} else {
				ClearCosts();
			}
			break;
		default:
			ClearCosts();
			break;
	}
}

// ---------------------------------------------------------------------------------------
// Popup

static uint32_t PopupBackground()
{
	if (UseOpenGL) {
		return 0xFFC8FFFFu;
	}
	// The pixel value depends on the surface's format, so SDL computes it; with no surface to ask,
	// the result is 0.
	return ScreenSurface ? SDL_MapRGB(ScreenSurface->format, 255, 255, 200) : 0;
}

// A box at (x, y) of w x h, filled and outlined. Its top is kept on the screen: a place near
// the top edge would otherwise put the box above it.
static void DrawPopupBox(int x, int &y, int w, int h)
{
	// y is the caller's variable, so the corrected value also moves the text drawn afterwards. A
	// place at y 100 gives -25 in DrawTypePopup, which becomes 0 here.
	y = std::max(0, y);
	Video.FillRectangleClip(PopupBackground(), x, y, w, h);
	Video.DrawRectangleClip(ColorBlack, x, y, w, h);
}

static int DefaultValue(const CUnitType &type, int variable)
{
	// A type whose list is too short for the variable counts as having 0. The conversion to size_t
	// makes a negative index fail the test too.
	return size_t(variable) < type.Variable.size() ? type.Variable[variable].Value : 0;
}

static void DrawTypePopup(const CUnitType &type, const CUIButton &place)
{
	// Keeps the 140-pixel box inside the right edge: on a screen 640 wide, x is at most 499. The
	// box is 115 high and starts 125 above the place, leaving a gap of 10 unless it is pushed down
	// from the top edge.
	int x = std::min(place.X, Video.Width - 141);
	int y = place.Y - 125;
	DrawPopupBox(x, y, 140, 115);
	DrawText(x + 5, y + 3, SmallFont, type.Name);
	Video.DrawHLineClip(ColorBlack, x, y + 15, 140);

	// Columns follow the resource number, 60 pixels apart, so a resource without a cost leaves its
	// column blank instead of moving the others.
	for (int i = 0; i < MaxCosts; ++i) {
		if (type.Costs[i] == 0) {
			continue;
		}
		const CResourceInfo &info = UI.Resources[i];
		if (info.G) {
			info.G->DrawFrameClip(info.IconFrame, x + 5 + 60 * i, y + 20);
		}
		DrawNumber(x + 20 + 60 * i, y + 20, SmallFont, type.Costs[i] / 30);
	}

	// Each row moves line down by 15, so optional rows leave no gaps. At most five rows are
	// written, the last starting at y + 95, which fits the height of 115; a further row would need
	// a taller box.
	int line = y + 35;
	auto row = [&](const std::string &label, const std::string &value) {
		DrawText(x + 5, line, SmallFont, label + value);
		line += 15;
	};
	row(_("Hit Points: "), std::to_string(DefaultValue(type, VarHitPoints)));
	if (type.CanAttack) {
		// The lower figure is half the piercing damage, at least 1, and the upper one adds the
		// basic damage: piercing 9 and basic 6 show "4-15".
		const int piercing = DefaultValue(type, VarPiercingDamage);
		const int least = std::max(1, piercing / 2);
		const int most = piercing + DefaultValue(type, VarBasicDamage);
		row(_("Damage: "), std::to_string(least) + "-" + std::to_string(most));
		row(_("Attack Range: "), std::to_string(DefaultValue(type, VarAttackRange)));
	}
	row(_("Armor: "), std::to_string(DefaultValue(type, VarArmor)));
	// Radar takes the place of the sight row, so a type with a radar range does not show its sight
	// range here.
	const int radar = DefaultValue(type, VarRadarRange);
	if (radar != 0) {
		row(_("Radar Range: "), std::to_string(radar));
	} else {
		row(_("Sight Range: "), std::to_string(DefaultValue(type, VarSightRange)));
	}
}

static void DrawHintPopup(const std::string &hint, const CUIButton &place)
{
	// The box is sized from the text, with 5 pixels on each side, and ends 10 pixels above the
	// place. Without a font the width counts as 0.
	const int w = SmallFont ? SmallFont->Width(hint) : 0;
	int x = std::min(place.X, Video.Width - w - 11);
	int y = place.Y - 29;
	DrawPopupBox(x, y, w + 10, 19);
	DrawText(x + 5, y + 3, SmallFont, hint);
}

void DrawButtonPopup()
{
	const int i = ButtonUnderCursor;
	// Both lists are checked because the set may have been built for a different number of places.
	if (i < 0 || size_t(i) >= CurrentButtons.size() || size_t(i) >= UI.ButtonPanel.Buttons.size()) {
		return;
	}
	const ButtonAction &b = CurrentButtons[i];
	const CUIButton &place = UI.ButtonPanel.Buttons[i];
	std::string normal, reverse;
	// The default text colours are shared by all text drawing, so they are saved here and restored
	// after the popup is drawn. A return added in between would leave later texts in the popup's
	// colours.
	GetDefaultTextColors(normal, reverse);
	SetDefaultTextColors("black", "red");
	// Build and train buttons with a valid type number get the detailed box; all others, including
	// those with a number out of range, show their hint.
	if ((b.Action == ButtonBuild || b.Action == ButtonTrain) && b.Value >= 0 &&
	    size_t(b.Value) < UnitTypes.size()) {
		DrawTypePopup(*UnitTypes[b.Value], place);
	} else {
		DrawHintPopup(b.Hint, place);
	}
	SetDefaultTextColors(normal, reverse);
}
