/*
 * Draws the panels around the map: resources, costs, timer, menu buttons, status line and the
 * information panel. DrawInfoPanel picks the view from the selection or the unit under the cursor
 * and passes single units to DrawUnitInfo, which chooses between training, passengers and
 * statistics. Hover and pressed looks come from the shared ButtonAreaUnderCursor and
 * ButtonUnderCursor, which this code just reads. Costs and status text are stored by setters and
 * drawn later by their own draw functions, so a drawing function can also leave a hovered unit's
 * name for the status line.
 */
#include "ui/mainscr.h"

#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "game/player.h"
#include "game/selection.h"
#include "game/trigger.h"
#include "network/network.h"
#include "orders/order.h"
#include "tarvenoth/script.h"
#include "tarvenoth/translate.h"
#include "ui/button_style.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/ui_hooks.h"
#include "unit/unit.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "video/font.h"
#include "video/video.h"

// Means something just together with ButtonUnderCursor: the area says which set of buttons the
// index counts in. The value -1 is no area.
int ButtonAreaUnderCursor = -1;
bool GameMenuButtonClicked = false;
bool GameDiplomacyButtonClicked = false;

// The prices DrawCosts shows. An entry of 0 is left out of the line, so clearing the costs means
// setting zeros.
int CostsMana = 0;
int Costs[2] = {0, 0};

/*----------------------------------------------------------------------------
--  Helpers
----------------------------------------------------------------------------*/

// A screen colour of an RGB value in the current screen format; 0 without a screen.
static uint32_t MapScreenColor(const CColor &c)
{
	if (UseOpenGL) {
		// Red is the lowest byte and alpha, fully opaque, the highest: pure red gives 0xFF0000FF.
		return 0xFF000000u | uint32_t(c.R) | (uint32_t(c.G) << 8) | (uint32_t(c.B) << 16);
	}
	return ScreenSurface ? SDL_MapRGB(ScreenSurface->format, c.R, c.G, c.B) : 0;
}

static bool PlacePresent(const CUIButton *place)
{
	// An X of -1 marks a place that has not been laid out; a null pointer counts the same.
	return place && place->X != -1;
}

// The hover and pressed flags of button index in a panel area.
static unsigned AreaButtonFlags(int area, int index)
{
	if (ButtonAreaUnderCursor != area || ButtonUnderCursor != index) {
		return 0;
	}
	// Pressed comes together with hover, so callers can test the hover flag alone to know that the
	// cursor is on the button.
	return (MouseButtons & LeftButton) ? ButtonDrawHover | ButtonDrawPressed : ButtonDrawHover;
}

static CIcon *TypeIcon(const CUnitType *type)
{
	return type ? type->Icon.Icon : nullptr;
}

// The icon of the type as a button in the place, when icon and style are there.
static void DrawTypeIconIn(const CUnitType *type, const CUIButton &place, unsigned flags)
{
	CIcon *icon = TypeIcon(type);
	if (icon && place.Style) {
		// Without a local player the icon is drawn for the first player.
		icon->DrawUnitIcon(ThisPlayer ? *ThisPlayer : Players[0], *place.Style, flags, place.X, place.Y, "");
	}
}

static int VariableValue(const std::vector<CUnitVariable> &vars, int index)
{
	// A vector too short for the index reads as 0, so a type whose variables are not filled in
	// shows zeros and is not read past its end.
	return index < static_cast<int>(vars.size()) ? vars[index].Value : 0;
}

static int VariableMax(const std::vector<CUnitVariable> &vars, int index)
{
	return index < static_cast<int>(vars.size()) ? vars[index].Max : 0;
}

/*----------------------------------------------------------------------------
--  Status line and costs
----------------------------------------------------------------------------*/

void CStatusLine::Set(const std::string &status)
{
	// The chat input owns the line while it is open.
	if (KeyState != KeyStateInput) {
		StatusText = status;
	}
}

// Like Set, it has no effect while the chat line is open. The chat code therefore leaves the input
// state before it clears or writes the line.
void CStatusLine::Clear()
{
	if (KeyState != KeyStateInput) {
		StatusText.clear();
	}
}

void CStatusLine::Draw()
{
	if (StatusText.empty() || !Font) {
		return;
	}
	PushClipping();
	// The right edge is inclusive: TextX 10 and Width 100 clip at 109. The pushed clipping has to
	// be popped again, or later drawing would be confined to the status line.
	SetClipping(TextX, TextY, TextX + Width - 1, Video.Height - 1);
	DrawTextClip(TextX, TextY, Font, StatusText);
	PopClipping();
}

void SetCosts(int mana, const int *costs)
{
	CostsMana = mana;
	// A null pointer stands for no costs; otherwise two entries are read.
	Costs[0] = costs ? costs[0] : 0;
	Costs[1] = costs ? costs[1] : 0;
}

void ClearCosts()
{
	SetCosts(0, nullptr);
}

void DrawCosts()
{
	int x = UI.StatusLine.TextX + 268;
	const int y = UI.StatusLine.TextY;
	if (CostsMana) {
		const CGraphic *g = UI.Resources[0].G;
		// Mana uses frame 2 of the first resource's picture, so the picture needs at least three
		// frames. The number is drawn even without it.
		if (g && g->NumFrames > 2) {
			g->DrawFrameClip(2, x, y);
		}
		DrawNumber(x + 15, y, GameFont, CostsMana);
		x += 60;
	}
	for (int i = 0; i < MaxCosts; ++i) {
		if (!Costs[i]) {
			continue;
		}
		const CResourceInfo &info = UI.Resources[i];
		if (info.G) {
			info.G->DrawFrameClip(info.IconFrame, x, y);
		}
		// Costs are kept in thirtieths of the shown unit: 900 is shown as 30. The test above looks
		// at the stored value, so a cost below 30 appears as 0 and is not left out.
		DrawNumber(x + 15, y, GameFont, Costs[i] / 30);
		x += 60;
		// Stops when another entry, 60 wide, would not fit: on a screen 800 wide x may be 740 at
		// most. As x moves on for drawn entries alone, skipped resources leave no gap.
		if (x >= Video.Width - 59) {
			break;
		}
	}
}

/*----------------------------------------------------------------------------
--  Resources line and timer
----------------------------------------------------------------------------*/

std::string ResourceLineText(const CPlayer &player, int resource)
{
	const std::string name = resource == EnergyCost ? _("Energy") : _("Magma");
	char buffer[128];
	// Stock and capacity are divided by 3000, the rates are shown as they are. Rates 12 and 8 with
	// 6000 stored of 30000 give "Energy:+12-8 2/10".
	const int n = snprintf(buffer, sizeof(buffer), "%s:+%d-%d %d/%d", name.c_str(),
	                       player.ProductionRate[resource], player.RequestedUtilizationRate[resource],
	                       player.StoredResources[resource] / 3000, player.StorageCapacity[resource] / 3000);
	// A text that did not fit is dropped as a whole, since a number cut short would read as a
	// different one.
	if (n < 0 || static_cast<size_t>(n) >= sizeof(buffer)) {
		return std::string();
	}
	return buffer;
}

int ResourceBalance(const CPlayer &player)
{
	// Summed in 64 bits: the rates of a large economy would overflow the product below.
	long long p = 0;
	long long r = 0;
	for (int i = 0; i < MaxCosts; ++i) {
		p += player.ProductionRate[i];
		r += player.RequestedUtilizationRate[i];
	}
	// An economy without production or demand has no ratio; this also avoids the division by zero.
	if (p + r == 0) {
		return 0;
	}
	// Equal rates give 100, and a side that is zero gives 0. Production 30 and demand 10 give 100
	// - 20 * 100 / 40 = 50. A surplus and a shortage of the same size look alike.
	return static_cast<int>(100 - (llabs(p - r) * 100) / (p + r));
}

void DrawResources()
{
	if (!ThisPlayer) {
		return;
	}
	DrawText(40, 1, GameFont, ResourceLineText(*ThisPlayer, EnergyCost));
	DrawText(216, 1, GameFont, ResourceLineText(*ThisPlayer, MagmaCost));
	char balance[16];
	snprintf(balance, sizeof(balance), "%d%%", ResourceBalance(*ThisPlayer));
	DrawText(400, 1, GameFont, balance);
}

// Counts 30 cycles to a second, 1800 to a minute and 108000 to an hour. The hours appear just when
// there are any: 2700 cycles give "1:30", 110730 give "1:01:31".
std::string GameTimerText(long cycles)
{
	const long hours = cycles / 108000;
	const int minutes = static_cast<int>((cycles / 1800) % 60);
	const int seconds = static_cast<int>((cycles / 30) % 60);
	char buffer[48];
	if (hours) {
		snprintf(buffer, sizeof(buffer), "%ld:%02d:%02d", hours, minutes, seconds);
	} else {
		snprintf(buffer, sizeof(buffer), "%d:%02d", minutes, seconds);
	}
	return buffer;
}

void DrawTimer()
{
	if (!GameTimer.Init || !UI.Timer.Font) {
		return;
	}
	DrawText(UI.Timer.X, UI.Timer.Y, UI.Timer.Font, GameTimerText(GameTimer.Cycles));
}

/*----------------------------------------------------------------------------
--  Buttons
----------------------------------------------------------------------------*/

void DrawUIButton(ButtonStyle *style, unsigned flags, int x, int y, const std::string &text)
{
	if (!style) {
		return;
	}
	// Pressed goes before hover. The chosen state governs text and border even when the picture
	// below is borrowed from another state.
	ButtonStateStyle *state = (flags & ButtonDrawPressed) ? &style->Clicked
	                          : (flags & ButtonDrawHover) ? &style->Hover
	                                                      : &style->Default;

	// A state without a picture shows the hover one while hovered, else the default one.
	const ButtonStateStyle *pictured = state;
	if (!pictured->Sprite) {
		if ((flags & ButtonDrawHover) && style->Hover.Sprite) {
			pictured = &style->Hover;
		} else if (style->Default.Sprite) {
			pictured = &style->Default;
		}
	}
	if (pictured->Sprite) {
		// Load comes before the frame is drawn, so callers need not have loaded the picture.
		pictured->Sprite->Load();
		pictured->Sprite->DrawFrame(pictured->Frame, x, y);
	}

	if (!text.empty() && style->Font) {
		std::string savedNormal;
		std::string savedReverse;
		GetDefaultTextColors(savedNormal, savedReverse);
		// The first colour that is set wins: the state's, then the style's, then the current
		// default. The references may point to the saved strings, which therefore have to outlive
		// the drawing.
		const std::string &normal = !state->TextNormalColor.empty() ? state->TextNormalColor
		                            : !style->TextNormalColor.empty() ? style->TextNormalColor
		                                                              : savedNormal;
		const std::string &reverse = !state->TextReverseColor.empty() ? state->TextReverseColor
		                             : !style->TextReverseColor.empty() ? style->TextReverseColor
		                                                                : savedReverse;
		SetDefaultTextColors(normal, reverse);
		// ButtonStyleNoTextX marks a state without an x offset of its own, which then takes the
		// style's. The y offset has no such fallback.
		const int textX = x + (state->TextX == ButtonStyleNoTextX ? style->TextX : state->TextX);
		const int textY = y + state->TextY;
		switch (state->TextAlign) {
			case TextAlignUndefined:
			case TextAlignCenter:
				DrawTextCentered(textX, textY, style->Font, text);
				break;
			case TextAlignLeft:
				DrawText(textX, textY, style->Font, text);
				break;
			// Any other alignment puts the end of the text at textX.
			default:
				DrawText(textX - style->Font->Width(text), textY, style->Font, text);
				break;
		}
		// The default colours are global, so they are put back; otherwise the button's colours
		// would carry over to the next text.
		SetDefaultTextColors(savedNormal, savedReverse);
	}

	// The colour is converted at the first drawing and kept in the style. A 0 counts as not
	// converted yet, so a style drawn before the screen exists tries again later.
	if (!state->BorderColor) {
		state->BorderColor = MapScreenColor(state->BorderColorRGB);
	}
	// The border grows outwards: with size 2 and width 50 the rectangles are 50 wide at x and 52
	// wide at x - 1.
	for (int i = 0; i < state->BorderSize; ++i) {
		Video.DrawRectangleClip(state->BorderColor, x - i, y - i, style->Width + 2 * i,
		                        style->Height + 2 * i);
	}
}

static void DrawMenuButton(CUIButton &place, unsigned flags)
{
	if (PlacePresent(&place)) {
		DrawUIButton(place.Style, flags, place.X, place.Y, place.Text);
	}
}

void DrawMenuButtonArea()
{
	// The index tells the buttons of the menu area apart: 0 is the single-player menu, 1 the
	// network menu and 2 diplomacy. The pressed look comes from the clicked flags and not from the
	// mouse buttons, so it does not depend on where the cursor is.
	const auto hover = [](int index) -> unsigned {
		return ButtonAreaUnderCursor == ButtonAreaMenu && ButtonUnderCursor == index ? ButtonDrawHover : 0;
	};
	if (NetworkSocket == -1) {
		DrawMenuButton(UI.MenuButton, (GameMenuButtonClicked ? ButtonDrawPressed : 0) | hover(0));
	} else {
		DrawMenuButton(UI.NetworkMenuButton, (GameMenuButtonClicked ? ButtonDrawPressed : 0) | hover(1));
		DrawMenuButton(UI.NetworkDiplomacyButton,
		               (GameDiplomacyButtonClicked ? ButtonDrawPressed : 0) | hover(2));
	}
}

/*----------------------------------------------------------------------------
--  Information panel
----------------------------------------------------------------------------*/

void DrawLifeBar(const CUnit &unit, int x, int y)
{
	const CIcon *icon = TypeIcon(unit.Type);
	if (!icon || !icon->G || !unit.Variable) {
		return;
	}
	const int w = icon->G->Width;
	const int h = icon->G->Height;
	// The black strip lies directly under the icon and is drawn first, so it remains as the
	// background of the missing share and is all that shows at 0 hit points.
	Video.FillRectangleClip(ColorBlack, x, y + h, w, 7);
	const CUnitVariable &hp = unit.Variable[VarHitPoints];
	// A variable without a maximum has no share to show.
	if (hp.Value == 0 || hp.Max <= 0) {
		return;
	}
	// Multiplied in 64 bits so that large hit points do not overflow. 45 of 60 gives 75, which is
	// not above 75 and is therefore yellow; an icon 46 wide then gets a bar of 34 pixels.
	const int p = static_cast<int>(static_cast<long long>(hp.Value) * 100 / hp.Max);
	const uint32_t color = p > 75 ? ColorDarkGreen : p > 50 ? ColorYellow : p > 25 ? ColorOrange : ColorRed;
	Video.FillRectangleClip(color, x + 1, y + h + 1, p * w / 100, 5);
}

void DrawUnitStats(const CUnit &unit)
{
	const CUnitType &type = *unit.Type;
	const int x = UI.InfoPanel.X + 16;
	const int y = UI.InfoPanel.Y;
	// Armour, ranges and damage are read from the type; kills and mana belong to the single unit.
	const std::vector<CUnitVariable> &vars = type.Variable;
	const auto line = [](int lx, int ly, const std::string &label, int value) {
		DrawText(lx, ly, GameFont, label + std::to_string(value));
	};

	line(x, y + 83, _("Armor: "), VariableValue(vars, VarArmor));
	// Radar and sight share one row, and a radar range hides the sight range.
	if (VariableValue(vars, VarRadarRange)) {
		line(x, y + 97, _("Radar Range: "), VariableValue(vars, VarRadarRange));
	} else {
		line(x, y + 97, _("Sight Range: "), VariableValue(vars, VarSightRange));
	}
	if (type.CanAttack) {
		const int kills = unit.Variable ? unit.Variable[VarKill].Value : 0;
		DrawTextCentered(UI.InfoPanel.X + 114, y + 52, GameFont,
		                 _("Kills: ") + "~<" + std::to_string(kills) + "~>");
		line(x, y + 111, _("Attack Range: "), VariableValue(vars, VarAttackRange));
		const int piercing = VariableValue(vars, VarPiercingDamage);
		// The lower bound is half the piercing damage but at least 1, the upper one piercing plus
		// basic. Piercing 9 and basic 6 give "4-15".
		const int minDamage = piercing / 2 < 1 ? 1 : piercing / 2;
		const int maxDamage = piercing + VariableValue(vars, VarBasicDamage);
		DrawText(x, y + 125, GameFont,
		         _("Damage: ") + std::to_string(minDamage) + "-" + std::to_string(maxDamage));
	} else if (unit.Variable && unit.Variable[VarMana].Max) {
		// Uses the row of the attack range, which is free here because this branch is for units
		// that cannot attack.
		line(x, y + 111, _("Mana: "), unit.Variable[VarMana].Value);
	}
}

// The training view of a unit whose first order trains.
static void DrawTraining(const CUnit &unit)
{
	// Reads the first order unchecked, so there must be one; DrawUnitInfo has tested that. A
	// second order that does not train still counts as a single training.
	const bool single = unit.Orders.size() == 1 || unit.Orders[1]->Action != UnitActionTrain;
	if (single) {
		if (!UI.SingleTrainingText.empty() && UI.SingleTrainingFont) {
			DrawText(UI.SingleTrainingTextX, UI.SingleTrainingTextY, UI.SingleTrainingFont,
			         UI.SingleTrainingText);
		}
		if (PlacePresent(UI.SingleTrainingButton)) {
			DrawTypeIconIn(unit.Orders[0]->Type, *UI.SingleTrainingButton,
			               AreaButtonFlags(ButtonAreaTraining, 0));
		}
		return;
	}
	if (!UI.TrainingText.empty() && UI.TrainingFont) {
		DrawTextCentered(UI.TrainingTextX, UI.TrainingTextY, UI.TrainingFont, UI.TrainingText);
	}
	size_t place = 0;
	for (size_t i = 0; i < unit.Orders.size() && place < UI.TrainingButtons.size(); ++i) {
		if (unit.Orders[i]->Action != UnitActionTrain) {
			continue;
		}
		DrawTypeIconIn(unit.Orders[i]->Type, UI.TrainingButtons[place],
		               AreaButtonFlags(ButtonAreaTraining, static_cast<int>(i)));
		// Moves on for training orders alone, so other orders between them leave no empty place.
		// The loop ends when the places run out.
		++place;
	}
}

// The passengers of a transporter, in their ring order.
static void DrawTransporting(const CUnit &unit)
{
	const CUnit *passenger = unit.UnitInside;
	size_t place = 0;
	// The passengers form a ring without a null end, so InsideCount is what stops the walk.
	for (int i = 0; i < unit.InsideCount && passenger; ++i, passenger = passenger->NextContained) {
		// Units inside that have not boarded are skipped without using up a place.
		if (!passenger->Boarded || place >= UI.TransportingButtons.size()) {
			continue;
		}
		const CUIButton &button = UI.TransportingButtons[place];
		const unsigned flags = AreaButtonFlags(ButtonAreaTransporting, static_cast<int>(place));
		DrawTypeIconIn(passenger->Type, button, flags);
		DrawLifeBar(*passenger, button.X, button.Y);
		const CIcon *icon = TypeIcon(passenger->Type);
		if (icon && icon->G && passenger->Variable && !passenger->Type->CanCastSpell.empty() &&
		    passenger->Variable[VarMana].Max) {
			const int w = icon->G->Width;
			const int h = icon->G->Height;
			Video.FillRectangleClip(ColorBlack, button.X, button.Y + h + 3, w, 4);
			const CPlayer *owner = passenger->Player;
			// The maximum comes from the type's figures for the passenger's owner, not from the
			// unit. Without an owner it is 0 and the strip stays black.
			const std::vector<CUnitVariable> *stats =
				owner ? &passenger->Type->Stats[owner->Index].Variables : nullptr;
			const int manaMax = stats ? VariableMax(*stats, VarMana) : 0;
			if (manaMax > 0) {
				// 40 mana of 160 gives 25, a quarter of the icon's width.
				const int q = static_cast<int>(static_cast<long long>(passenger->Variable[VarMana].Value) * 100 / manaMax);
				Video.FillRectangleClip(ColorBlue, button.X + 1, button.Y + h + 4, q * w / 100, 2);
			}
		}
		if (flags & ButtonDrawHover) {
			UI.StatusLine.Set(passenger->Type->Name);
		}
		++place;
	}
}

void DrawUnitInfo(CUnit &unit)
{
	if (!unit.Type) {
		return;
	}
	const CUnitType &type = *unit.Type;
	const int x = UI.InfoPanel.X;
	const int y = UI.InfoPanel.Y;
	const bool enemy = ThisPlayer && unit.IsEnemy(*ThisPlayer);
	const bool neutral = unit.Player && unit.Player->Type == PlayerNeutral;

	if (PlacePresent(UI.SingleSelectedButton)) {
		const CUIButton &place = *UI.SingleSelectedButton;
		DrawTypeIconIn(&type, place, AreaButtonFlags(ButtonAreaSelected, 0));
		// Neutral units get no life bar. An enemy's bar is drawn, but the test below keeps its
		// exact hit points from being shown.
		if (!neutral) {
			DrawLifeBar(unit, place.X, place.Y);
		}
	}
	DrawTextCentered(x + 114, y + 25, GameFont, type.Name);

	if (!enemy && !neutral && unit.Variable) {
		const CUnitVariable &hp = unit.Variable[VarHitPoints];
		DrawTextCentered(x + 38, y + 62, SmallFont, std::to_string(hp.Value) + "/" + std::to_string(hp.Max));
	}
	if (neutral && type.CanHarvestFrom) {
		std::string name;
		int amount = 0;
		// Shows the first resource the unit still holds, in thirtieths like the costs: 4500
		// appears as 150.
		for (int i = 0; i < MaxCosts; ++i) {
			if (unit.ResourcesHeld[i]) {
				name = DefaultResourceNames[i];
				amount = unit.ResourcesHeld[i] / 30;
				break;
			}
		}
		DrawTextCentered(x + 76, y + 86, GameFont, name + ": " + std::to_string(amount));
	}

	// The details below are for the one selected unit. A unit that is merely under the cursor, or
	// an enemy, ends here with icon, name and bar.
	if (NumSelected != 1 || Selected[0] != &unit || enemy) {
		return;
	}
	// Training hides the passengers, and both hide the statistics. A unit still under construction
	// shows no statistics.
	if (!unit.Orders.empty() && unit.Orders[0]->Action == UnitActionTrain) {
		DrawTraining(unit);
	} else if (type.CanTransport && unit.BoardCount > 0) {
		DrawTransporting(unit);
	} else if (!neutral && unit.CurrentAction() != UnitActionBuilt) {
		DrawUnitStats(unit);
	}
}

// Nothing selected and nothing visible under the cursor: the game and the players.
static void DrawDefaultPanel()
{
	const int x0 = UI.InfoPanel.X + 16;
	const int y0 = UI.InfoPanel.Y;
	DrawText(x0, y0 + 8, GameFont, "Korrindel");
	DrawText(x0, y0 + 24, GameFont, "Cycle:");
	DrawNumber(x0 + 48, y0 + 24, GameFont, static_cast<int>(GameCycle));
	// The speed is a percentage of 30 cycles a second: 100 shows 30, and 150 shows 45.
	DrawNumber(x0 + 110, y0 + 24, GameFont, VideoSyncSpeed * 30 / 100);

	std::string normal;
	std::string reverse;
	GetDefaultTextColors(normal, reverse);
	int y = y0 + 44;
	// Leaves out the last player slot.
	for (int i = 0; i < PlayerMax - 1; ++i) {
		const CPlayer &player = Players[i];
		if (player.Type == PlayerNobody) {
			continue;
		}
		// Points into the local string, which must stay unchanged until the loop has ended.
		const char *color = normal.c_str();
		if (ThisPlayer && ThisPlayer->IsAllied(player)) {
			color = "green";
		} else if (ThisPlayer && ThisPlayer->IsEnemy(player)) {
			color = "red";
		}
		SetDefaultTextColors(color, reverse);
		DrawNumber(x0 + 15, y, GameFont, i);
		Video.DrawRectangleClip(ColorWhite, x0, y, 12, 12);
		Video.FillRectangleClip(player.Color, x0 + 1, y + 1, 10, 10);
		DrawText(x0 + 27, y, GameFont, player.Name);
		DrawNumber(x0 + 117, y, GameFont, player.Score);
		// Moves down for listed players alone, so unused slots leave no blank row.
		y += 14;
	}
	// Puts back the colours that the rows have replaced, for the texts drawn afterwards.
	SetDefaultTextColors(normal, reverse);
}

void DrawInfoPanel()
{
	if (NumSelected > 1) {
		const size_t places = UI.SelectedButtons.size();
		// Bounded by the selection and by the number of places. With 12 units and 9 places the
		// first nine are drawn and the text below reads "+3".
		for (size_t i = 0; i < static_cast<size_t>(NumSelected) && i < places; ++i) {
			const CUnit &unit = *Selected[i];
			const CUIButton &place = UI.SelectedButtons[i];
			const unsigned flags = AreaButtonFlags(ButtonAreaSelected, static_cast<int>(i));
			DrawTypeIconIn(unit.Type, place, flags);
			DrawLifeBar(unit, place.X, place.Y);
			if ((flags & ButtonDrawHover) && unit.Type) {
				UI.StatusLine.Set(unit.Type->Name);
			}
		}
		if (static_cast<size_t>(NumSelected) > places && UI.MaxSelectedFont) {
			DrawText(UI.MaxSelectedTextX, UI.MaxSelectedTextY, UI.MaxSelectedFont,
			         "+" + std::to_string(NumSelected - static_cast<int>(places)));
		}
	} else if (NumSelected == 1) {
		DrawUnitInfo(*Selected[0]);
		if (ButtonAreaUnderCursor == ButtonAreaSelected && ButtonUnderCursor == 0 && Selected[0]->Type) {
			UI.StatusLine.Set(Selected[0]->Type->Name);
		}
	} else if (UnitUnderCursor && ThisPlayer && IsUnitVisible(*UnitUnderCursor, *ThisPlayer)) {
		// Reached with nothing selected, and just for a unit the local player can see; otherwise
		// the panel would give away hidden units.
		DrawUnitInfo(*UnitUnderCursor);
	} else {
		DrawDefaultPanel();
	}
}

// Switched by ToggleBigMap, which changes the map area along with it; setting the flag alone would
// leave the area as it was.
bool BigMapMode = false;
