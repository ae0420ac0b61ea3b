// The panels of the main screen: the status and costs lines, the resources line, the
// timer, the buttons, the life bars and the information panel, checked pixel by pixel on a
// software screen.

#include <memory>

#include "game/game.h"
#include "game/player.h"
#include "game/selection.h"
#include "game/trigger.h"
#include "panel_fixture.h"
#include "ui/button_style.h"
#include "ui/icons.h"
#include "ui/ui_hooks.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "unit/variables.h"

using graphic_test::GetPixel;
using graphic_test::Rgb;
using panel_test::FramePixel;
using panel_test::PanelTest;

namespace {

// The body ink of the test font in the default colours.
uint32_t Yellow()
{
	return Rgb(250, 250, 1);
}

// True when some pixel of the row segment [x, x + w) differs from the background.
bool Drawn(int x, int y, int w = 1)
{
	// Counts colour 0 as background, so it only works on a screen cleared to 0; tests that clear
	// to another colour compare pixels directly.
	for (int i = 0; i < w; ++i) {
		if (GetPixel(x + i, y) != 0) {
			return true;
		}
	}
	return false;
}

// Holds one unit type with a one-frame icon of 46 by 38 and a button style of the same size, from
// which the expected pixel positions follow. The frames written to the picture files differ in
// colour, so FramePixel(n) tells which frame was drawn.
class MainScreenTest : public PanelTest
{
protected:
	void SetUp() override
	{
		PanelTest::SetUp();
		ASSERT_TRUE(panel_test::WriteFrames(dir / "icon.png", 46, 38, 1));
		ASSERT_TRUE(panel_test::WriteFrames(dir / "res.png", 10, 8, 4));
		icon = CIcon::New("icon-test");
		icon->G = CGraphic::New(dir / "icon.png", 46, 38);
		icon->G->Load();
		type.Ident = "unit-test";
		type.Name = "Tester";
		type.Icon.Name = "icon-test";
		type.Icon.Icon = icon;
		// The type's variables are indexed directly, as with VarArmor below, so the vector needs
		// its full size first.
		type.Variable.resize(BuiltinVariableCount);
		style.Width = 46;
		style.Height = 38;
		ThisPlayer = &Players[0];
		for (int i = 0; i < PlayerMax; ++i) {
			Players[i].Index = i;
		}
	}
	void TearDown() override
	{
		// The selection and the cursor refer to units that this fixture owns, so they are reset
		// before those units are destroyed.
		NumSelected = 0;
		UnitUnderCursor = nullptr;
		ThisPlayer = nullptr;
		ButtonAreaUnderCursor = -1;
		ButtonUnderCursor = -1;
		for (CPlayer &p : Players) {
			p.Enemy = p.Allied = 0;
			p.Type = 0;
			p.Name.clear();
		}
		CleanIcons();
		PanelTest::TearDown();
	}

	CUnit &MakeUnit(int hp, int max, CPlayer &owner)
	{
		// The vector holds pointers, so references returned earlier stay valid when it grows. The
		// unit's Variable is a plain pointer into an array that the second vector owns.
		units.emplace_back(new CUnit);
		variables.emplace_back(new CUnitVariable[BuiltinVariableCount]);
		CUnit &u = *units.back();
		u.Type = &type;
		u.Player = &owner;
		u.Variable = variables.back().get();
		u.Variable[VarHitPoints].Value = hp;
		u.Variable[VarHitPoints].Max = max;
		return u;
	}

	CIcon *icon = nullptr;
	CUnitType type;
	ButtonStyle style;
	std::vector<std::unique_ptr<CUnit>> units;
	std::vector<std::unique_ptr<CUnitVariable[]>> variables;
};

TEST_F(MainScreenTest, TheStatusLineKeepsToItsWidthAndYieldsToTheChatInput)
{
	UI.StatusLine.TextX = 10;
	UI.StatusLine.TextY = 400;
	// With 2 pixels a character, 6 pixels hold "abc" at x 10 to 15, so nothing may appear from 16
	// on.
	UI.StatusLine.Width = 6;
	UI.StatusLine.Font = GameFont;
	UI.StatusLine.Set("abcdef");
	UI.StatusLine.Draw();
	EXPECT_EQ(Yellow(), GetPixel(10, 400));
	EXPECT_EQ(Yellow(), GetPixel(14, 402));
	EXPECT_FALSE(Drawn(16, 400, 20)) << "cut at the line's width";

	// While the chat line is open, both Set and Clear leave the text alone; back in the command
	// state, Clear works again.
	KeyState = KeyStateInput;
	UI.StatusLine.Set("other");
	UI.StatusLine.Clear();
	EXPECT_EQ("abcdef", UI.StatusLine.Get());
	KeyState = KeyStateCommand;
	UI.StatusLine.Clear();
	EXPECT_EQ("", UI.StatusLine.Get());
}

TEST_F(MainScreenTest, TheCostsLineShowsEachNonZeroCostWithItsIcon)
{
	const int costs[2] = {60, 90};
	SetCosts(7, costs);
	EXPECT_EQ(7, CostsMana);
	EXPECT_EQ(90, Costs[1]);
	ClearCosts();
	EXPECT_EQ(0, CostsMana);
	EXPECT_EQ(0, Costs[0]);
	EXPECT_EQ(0, Costs[1]);

	UI.StatusLine.TextX = 2;
	UI.StatusLine.TextY = 440;
	UI.Resources[0].G = CGraphic::New(dir / "res.png", 10, 8);
	UI.Resources[0].G->Load();
	UI.Resources[0].IconFrame = 1;
	// The second entry borrows the first one's sheet without a New of its own, which is why the
	// end of the test frees it only once.
	UI.Resources[1].G = UI.Resources[0].G;
	UI.Resources[1].IconFrame = 3;
	// The first place starts 268 pixels right of TextX and the following ones 60 pixels apart.
	// Costs of 0 take no place, so the others move up.
	const int x = 2 + 268;

	const int magmaOnly[2] = {0, 90};
	SetCosts(0, magmaOnly);
	DrawCosts();
	EXPECT_EQ(FramePixel(3), GetPixel(x, 440)) << "magma takes the first place";
	// The number follows 15 pixels after the icon's left edge; 90 is shown divided by 30.
	EXPECT_EQ(Yellow(), GetPixel(x + 15, 440)) << "3 units";
	EXPECT_FALSE(Drawn(x + 60, 440, 40));

	graphic_test::Clear(0);
	SetCosts(5, costs);
	DrawCosts();
	EXPECT_EQ(FramePixel(2), GetPixel(x, 440)) << "the mana icon is frame 2 of the first sheet";
	EXPECT_EQ(FramePixel(1), GetPixel(x + 60, 440));
	EXPECT_EQ(FramePixel(3), GetPixel(x + 120, 440));
	EXPECT_EQ(Yellow(), GetPixel(x + 135, 440));
	CGraphic::Free(UI.Resources[0].G);
}

TEST_F(MainScreenTest, TheResourcesLineAndTheBalance)
{
	CPlayer p;
	p.ProductionRate[EnergyCost] = 12;
	p.RequestedUtilizationRate[EnergyCost] = 5;
	// 125999 divided by 3000 is 41 with a remainder of 2999, so the stored amount is rounded down.
	p.StoredResources[EnergyCost] = 3000 * 41 + 2999;
	p.StorageCapacity[EnergyCost] = 3000 * 100;
	EXPECT_EQ("Energy:+12-5 41/100", ResourceLineText(p, EnergyCost));
	EXPECT_EQ("Magma:+0-0 0/0", ResourceLineText(p, MagmaCost));

	// Both resources are summed first, then the result is 100 less the surplus times 100 over the
	// sum of production and demand. For 7 against 3 that is 100 - 40 = 60. With nothing at all the
	// divisor would be 0, so this case needs its own answer, and the last one has a sum of
	// 4000000000, too large for a 32-bit int.
	const struct
	{
		int p0, p1, r0, r1, balance;
	} cases[] = {
		{10, 20, 20, 10, 100}, // production equals demand
		{30, 0, 0, 0, 0},      // production without demand
		{0, 0, 0, 0, 0},       // nothing at all
		{30, 0, 10, 0, 50},    // 100 - 20 * 100 / 40
		{7, 0, 0, 3, 60},      // 100 - 4 * 100 / 10
		{2000000000, 2000000000, 0, 0, 0}, // large rates do not overflow
	};
	for (const auto &c : cases) {
		CPlayer q;
		q.ProductionRate[0] = c.p0;
		q.ProductionRate[1] = c.p1;
		q.RequestedUtilizationRate[0] = c.r0;
		q.RequestedUtilizationRate[1] = c.r1;
		EXPECT_EQ(c.balance, ResourceBalance(q)) << c.p0 << " " << c.p1 << " " << c.r0 << " " << c.r1;
	}

	Players[0].ProductionRate[0] = 1;
	DrawResources();
	EXPECT_EQ(Yellow(), GetPixel(40, 1));
	EXPECT_EQ(Yellow(), GetPixel(216, 1));
	EXPECT_EQ(Yellow(), GetPixel(400, 1));
	// The players are global, so the rate is taken back for the tests that follow.
	Players[0].ProductionRate[0] = 0;
}

TEST_F(MainScreenTest, TheTimerTexts)
{
	// A second has 30 cycles and parts of one are dropped: 29 cycles still show 0:00. The hours
	// appear from 3600 seconds on, and the minutes then get two digits.
	const struct
	{
		long cycles;
		const char *text;
	} cases[] = {
		{0, "0:00"}, {29, "0:00"}, {30, "0:01"}, {3599L * 30, "59:59"}, {3600L * 30, "1:00:00"},
		{(10 * 3600L + 61) * 30, "10:01:01"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.text, GameTimerText(c.cycles)) << c.cycles;
	}

	UI.Timer.X = 300;
	UI.Timer.Y = 20;
	UI.Timer.Font = GameFont;
	GameTimer.Clear();
	DrawTimer();
	EXPECT_FALSE(Drawn(300, 20, 10)) << "nothing before the timer is set";
	GameTimer.Init = true;
	DrawTimer();
	EXPECT_EQ(Yellow(), GetPixel(300, 20));

	// A falling timer stops at 0.
	GameTimer.Running = true;
	GameTimer.Increasing = false;
	GameTimer.Cycles = 40;
	// With the last update set to now, exactly 100 cycles pass below. 40 - 100 would be -60, so
	// the result shows the stop at 0.
	GameTimer.LastUpdate = GameCycle;
	const uint32_t savedCycle = GameCycle;
	GameCycle += 100;
	UpdateGameTimer();
	EXPECT_EQ(0, GameTimer.Cycles);
	GameCycle = savedCycle;
	GameTimer.Clear();
}

TEST_F(MainScreenTest, ButtonsChooseTheirStateSpriteAndTextPlace)
{
	CGraphic *sheet = CGraphic::New(dir / "res.png", 10, 8);
	ButtonStyle b;
	b.Width = 10;
	b.Height = 8;
	b.Font = GameFont;
	b.Default.Sprite = sheet;
	b.Default.Frame = 0;
	b.Clicked.Sprite = sheet;
	b.Clicked.Frame = 2;
	// The fallback takes the default state's frame along with its sprite, so frame 0 is expected
	// and not this 3.
	b.Hover.Frame = 3; // no sprite of its own
	b.Default.TextX = 5;
	b.Default.TextY = 20;
	b.Default.TextAlign = TextAlignLeft;

	DrawUIButton(&b, ButtonDrawHover, 100, 100, "");
	EXPECT_EQ(FramePixel(0), GetPixel(100, 100)) << "hover falls back to the default picture";
	// Pressed wins over hover when both flags are given.
	DrawUIButton(&b, ButtonDrawHover | ButtonDrawPressed, 120, 100, "");
	EXPECT_EQ(FramePixel(2), GetPixel(120, 100));

	const struct
	{
		int align;
		// The anchor is x 200 + 5, so right-aligned text starts at 201 and centred text at 203. An
		// undefined alignment counts as centred. The text row is 200 + 20 = 220, below the 8-pixel
		// picture, so the picture cannot disturb the check.
		int start; // left edge of the 4-pixel text "ab" relative to x + TextX
	} aligns[] = {{TextAlignUndefined, -2}, {TextAlignCenter, -2}, {TextAlignLeft, 0}, {TextAlignRight, -4}};
	for (const auto &c : aligns) {
		graphic_test::Clear(0);
		b.Default.TextAlign = c.align;
		DrawUIButton(&b, 0, 200, 200, "ab");
		EXPECT_FALSE(Drawn(200 + 5 + c.start - 2, 220, 2)) << c.align;
		EXPECT_EQ(Yellow(), GetPixel(200 + 5 + c.start, 220)) << c.align;
	}

	// The text colours of the state win over the style's; the saved colours come back.
	b.TextNormalColor = "red";
	b.Default.TextNormalColor = "green";
	graphic_test::Clear(0);
	DrawUIButton(&b, 0, 200, 200, "ab");
	// The loop ended with right alignment, which puts the text's left edge at 201.
	EXPECT_EQ(Rgb(0, 200, 1), GetPixel(201, 220));
	std::string normal, reverse;
	GetDefaultTextColors(normal, reverse);
	EXPECT_EQ("yellow", normal);
	CGraphic::Free(sheet);
}

TEST_F(MainScreenTest, LifeBarsShowTheShareOfHitPoints)
{
	// The width is 46 * hp / max rounded down: 76 and 75 both give 34. The colour changes when the
	// share reaches a bound, not below it: 76 is green but 75 yellow, 51 yellow but 50 orange.
	const struct
	{
		int hp, max;
		uint32_t color;
		int width;
	} cases[] = {
		{100, 100, ColorDarkGreen, 46}, {76, 100, ColorDarkGreen, 34}, {75, 100, ColorYellow, 34},
		{51, 100, ColorYellow, 23},     {50, 100, ColorOrange, 23},    {25, 100, ColorRed, 11},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.hp);
		// A grey background lets the black frame be told from untouched screen.
		graphic_test::Clear(Rgb(9, 9, 9));
		DrawLifeBar(MakeUnit(c.hp, c.max, Players[0]), 20, 30);
		// The bar lies directly under the 38-pixel icon: its frame runs from row 68 to row 74, and
		// row 75 must stay grey.
		EXPECT_EQ(ColorBlack, GetPixel(20, 30 + 38));
		EXPECT_EQ(ColorBlack, GetPixel(65, 30 + 44));
		EXPECT_EQ(Rgb(9, 9, 9), GetPixel(20, 30 + 45));
		EXPECT_EQ(c.color, GetPixel(21, 69));
		EXPECT_EQ(c.color, GetPixel(20 + c.width, 73));
		EXPECT_NE(c.color, GetPixel(21 + c.width, 69));
		EXPECT_EQ(ColorBlack, GetPixel(21, 74));
	}
	// No hit points, or no maximum: only the black frame.
	for (const auto &hp : {std::pair<int, int>{0, 100}, {10, 0}}) {
		graphic_test::Clear(Rgb(9, 9, 9));
		DrawLifeBar(MakeUnit(hp.first, hp.second, Players[0]), 20, 30);
		EXPECT_EQ(ColorBlack, GetPixel(21, 69));
	}
}

TEST_F(MainScreenTest, SeveralSelectedUnitsFillThePlacesAndCountTheRest)
{
	for (int i = 0; i < 9; ++i) {
		CUIButton place;
		place.X = 10 + i * 50;
		place.Y = 300;
		place.Style = &style;
		UI.SelectedButtons.push_back(place);
	}
	UI.MaxSelectedFont = GameFont;
	UI.MaxSelectedTextX = 100;
	UI.MaxSelectedTextY = 400;
	NumSelected = 12;
	for (int i = 0; i < 12; ++i) {
		Selected[i] = &MakeUnit(10, 10, Players[0]);
	}
	ButtonAreaUnderCursor = ButtonAreaSelected;
	// The index counts places from 0, so the cursor is over the fifth one.
	ButtonUnderCursor = 4;
	DrawInfoPanel();
	for (int i = 0; i < 9; ++i) {
		EXPECT_EQ(FramePixel(0), GetPixel(10 + i * 50 + 2, 302)) << "place " << i;
		// The coloured part of the bar starts one pixel inside its frame: 300 + 38 + 1 = 339.
		EXPECT_EQ(ColorDarkGreen, GetPixel(10 + i * 50 + 1, 339)) << "life bar " << i;
	}
	// A tenth place would start at x 460; the three units without a place are only counted.
	EXPECT_FALSE(Drawn(460, 302, 40));
	// "+3": two characters from the count's position.
	EXPECT_EQ(Yellow(), GetPixel(100, 400));
	EXPECT_EQ(Yellow(), GetPixel(102, 400));
	EXPECT_FALSE(Drawn(104, 400, 10));
	EXPECT_EQ("Tester", UI.StatusLine.Get()) << "the hovered place names its type";
}

TEST_F(MainScreenTest, OneUnitShowsItsIconNameHitPointsAndStatistics)
{
	UI.InfoPanel.X = 0;
	UI.InfoPanel.Y = 200;
	CUIButton single;
	single.X = 4;
	single.Y = 204;
	single.Style = &style;
	UI.SingleSelectedButton = &single;
	type.Variable[VarArmor].Value = 3;

	CUnit &own = MakeUnit(10, 10, Players[0]); // "10/10": 5 characters, 10 pixels
	NumSelected = 1;
	Selected[0] = &own;
	DrawInfoPanel();
	EXPECT_EQ(FramePixel(0), GetPixel(6, 206));
	EXPECT_EQ(ColorDarkGreen, GetPixel(5, 204 + 39));
	// "Tester" has 6 characters and so 12 pixels, half of which lie left of the centre at x 114.
	EXPECT_EQ(Yellow(), GetPixel(114 - 6, 225)) << "the name, centred";
	EXPECT_EQ(Yellow(), GetPixel(38 - 5, 262)) << "the hit points, centred";
	EXPECT_FALSE(Drawn(38 - 7, 262, 2));
	EXPECT_EQ(Yellow(), GetPixel(16, 283)) << "the armour line";

	// An enemy shows neither hit points nor statistics.
	graphic_test::Clear(0);
	// Enemy is a mask with one bit for each player number: bit 0 makes player 1 hostile to
	// ThisPlayer.
	Players[1].Enemy = 1u << 0;
	CUnit &enemy = MakeUnit(10, 10, Players[1]);
	Selected[0] = &enemy;
	DrawInfoPanel();
	EXPECT_EQ(FramePixel(0), GetPixel(6, 206));
	EXPECT_FALSE(Drawn(30, 262, 20));
	EXPECT_FALSE(Drawn(16, 283, 40));

	// A neutral source holding nothing: an empty name, ": " and 0, centred on x 76.
	graphic_test::Clear(0);
	Players[PlayerNumNeutral].Type = PlayerNeutral;
	// The type is shared by the three units of this test, so the flag is set only once the other
	// two have been checked.
	type.CanHarvestFrom = true;
	CUnit &vent = MakeUnit(10, 10, Players[PlayerNumNeutral]);
	Selected[0] = &vent;
	DrawInfoPanel();
	// The text ": 0" is 3 characters or 6 pixels wide and so starts 3 pixels left of the centre.
	EXPECT_EQ(Yellow(), GetPixel(76 - 3, 286));
	EXPECT_FALSE(Drawn(76 - 5, 286, 2));
	EXPECT_FALSE(Drawn(5, 204 + 39, 40)) << "no life bar for a neutral unit";
	// The pointer refers to a local variable and must not outlive the test.
	UI.SingleSelectedButton = nullptr;
}

TEST_F(MainScreenTest, WithNothingSelectedThePanelListsThePlayers)
{
	UI.InfoPanel.X = 0;
	UI.InfoPanel.Y = 100;
	// Every slot is emptied first, so the list holds just the two players set below.
	for (int i = 0; i < PlayerMax; ++i) {
		Players[i].Type = PlayerNobody;
	}
	Players[0].Type = PlayerPerson;
	Players[0].Color = Rgb(10, 20, 200);
	Players[2].Type = PlayerComputer;
	Players[2].Color = Rgb(200, 20, 10);
	Players[2].Name = "Ore";
	Players[0].Enemy = 1u << 2;
	DrawInfoPanel();
	const int x0 = 16;
	EXPECT_EQ(Yellow(), GetPixel(x0, 108)) << "the game's name";
	EXPECT_EQ(ColorWhite, GetPixel(x0, 144));
	EXPECT_EQ(Rgb(10, 20, 200), GetPixel(x0 + 1, 145));
	// Slot 1 is unused and takes up no row, so player 2 comes directly after player 0.
	EXPECT_EQ(ColorWhite, GetPixel(x0, 158)) << "the next used slot, 14 pixels lower";
	EXPECT_EQ(Rgb(200, 20, 10), GetPixel(x0 + 10, 167));
	EXPECT_EQ(Rgb(200, 0, 1), GetPixel(x0 + 27, 158)) << "an enemy's name in red";
	// A third row would start at 158 + 14 = 172.
	EXPECT_FALSE(Drawn(x0, 172, 40)) << "slots of nobody are left out";
}

TEST_F(MainScreenTest, MenuButtonsFollowTheGameKindAndTheMouse)
{
	// The style has no pictures, only a one-pixel border in a different colour for each state, so
	// the corner pixel tells which state was drawn.
	ButtonStyle b;
	b.Width = 10;
	b.Height = 8;
	b.Default.BorderSize = 1;
	b.Default.BorderColorRGB = CColor(0, 0, 250);
	b.Hover.BorderSize = 1;
	b.Hover.BorderColorRGB = CColor(0, 250, 0);
	b.Clicked.BorderSize = 1;
	b.Clicked.BorderColorRGB = CColor(250, 0, 0);
	UI.MenuButton.X = 50;
	UI.MenuButton.Y = 50;
	UI.MenuButton.Style = &b;
	// The copy keeps the row and the style, and only the column differs.
	UI.NetworkMenuButton = UI.MenuButton;
	UI.NetworkMenuButton.X = 80;

	DrawMenuButtonArea();
	EXPECT_EQ(Rgb(0, 0, 250), GetPixel(50, 50));
	EXPECT_FALSE(Drawn(80, 50)) << "the network button only in network games";
	ButtonAreaUnderCursor = ButtonAreaMenu;
	ButtonUnderCursor = 0;
	DrawMenuButtonArea();
	EXPECT_EQ(Rgb(0, 250, 0), GetPixel(50, 50));
	// The cursor is still over the button, so this also shows that the clicked state wins over
	// hover.
	GameMenuButtonClicked = true;
	DrawMenuButtonArea();
	EXPECT_EQ(Rgb(250, 0, 0), GetPixel(50, 50));
	GameMenuButtonClicked = false;

	UI.MenuButton.X = -1;
	graphic_test::Clear(0);
	DrawMenuButtonArea();
	EXPECT_FALSE(Drawn(40, 50, 40)) << "a place at x -1 is absent";
}

} // namespace
