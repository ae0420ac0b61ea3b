// The command button panel: which definitions the current set takes for a selection, the
// availability checks, what a click or a hot key does (read back from the command log),
// and the hot-key labels.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/play_world.h"
#include "game/spells.h"
#include "network/network.h"
#include "ui/button_checks.h"
#include "ui/button_style.h"

namespace {

// Sets up a world with a panel of nine places. Tests define buttons through Lua, select units, and
// then read CurrentButtons or the command log.
class ButtonPanelTest : public PlayWorldTest
{
protected:
	void SetUp() override
	{
		PlayWorldTest::SetUp();
		style.Width = 46;
		style.Height = 38;
		// The places form three rows of three, 4 pixels apart: steps of 50 and 42 for buttons of
		// 46 by 38. The fifth place, i = 4, lies at X 60 and Y 342.
		for (int i = 0; i < 9; ++i) {
			CUIButton place;
			place.X = 10 + 50 * (i % 3);
			place.Y = 300 + 42 * (i / 3);
			place.Style = &style;
			UI.ButtonPanel.Buttons.push_back(place);
		}
	}

	// The argument is raw Lua text for the inside of the table, so a test names just the fields it
	// cares about and the icon is filled in here.
	void Button(const std::string &fields)
	{
		Eval("DefineButton({Icon = 'icon-none', " + fields + "})");
	}

	// The current set as place number -> action name.
	static std::map<int, std::string> Panel()
	{
		std::map<int, std::string> out;
		for (size_t i = 0; i < CurrentButtons.size(); ++i) {
			// An empty place stays in the set with Pos -1, so the index and not the number of
			// buttons tells the place. Index 0 becomes key 1, like Pos in the definitions.
			if (CurrentButtons[i].Pos != -1) {
				out[int(i) + 1] = ButtonActionNames[CurrentButtons[i].Action];
			}
		}
		return out;
	}

	// Changing the selection alone does not refresh the set; Update rebuilds it. The current
	// button level is kept, so a test that needs another level sets it beforehand.
	void Select(std::vector<CUnit *> units)
	{
		ChangeSelectedUnits(units.data(), int(units.size()));
		UI.ButtonPanel.Update();
	}

	// The places point at this style, so it has to live as long as the fixture does.
	ButtonStyle style;
};

// The definitions overlap on purpose. Two claim place 2, so the soldier gets the later patrol
// while the peon, missing from that list, keeps stop. A mixed selection is matched by the group
// name 'elites-group' and by '*', not by the type of one of its units, and a site under
// construction answers to 'cancel-build'.
TEST_F(ButtonPanelTest, TheSetTakesTheDefinitionsOfTheSelectionLevelAndPlace)
{
	Button("Pos = 1, Action = 'attack', ForUnit = {'unit-soldier'}");
	Button("Pos = 2, Action = 'stop', ForUnit = {'unit-soldier', 'unit-peon'}");
	Button("Pos = 3, Action = 'move', ForUnit = {'*', 'unit-peon'}");
	Button("Pos = 4, Action = 'move', ForUnit = {'unit-sold'}");
	Button("Pos = 2, Action = 'patrol', ForUnit = {'unit-soldier'}");
	Button("Pos = 5, Action = 'stand-ground', ForUnit = {'elites-group'}");
	Button("Pos = 6, Action = 'cancel-build', ForUnit = {'cancel-build'}");
	Button("Pos = 7, Action = 'harvest', ForUnit = {'unit-peon', '*'}");
	Button("Pos = 8, Level = 1, Action = 'cancel', ForUnit = {'*'}");
	Button("Pos = 9, Action = 'attack-ground', ForUnit = {'unit-soldier'}");
	Button("Pos = 12, Action = 'stop', ForUnit = {'*'}");
	Button("Pos = 0, Action = 'stop', ForUnit = {'*'}");

	CUnit &s1 = Place("unit-soldier", 2, 2);
	CUnit &s2 = Place("unit-soldier", 3, 2);
	CUnit &peon = Place("unit-peon", 4, 2);
	// The last argument makes player 1 the owner, so this unit can be selected but not commanded.
	CUnit &enemy = Place("unit-soldier", 5, 2, 1);
	CUnit &site = Place("unit-hall", 8, 2);
	// A first order of this kind is what makes the hall count as still being built.
	site.Orders[0]->Action = UnitActionBuilt;

	using P = std::map<int, std::string>;
	struct Case
	{
		const char *Name;
		std::vector<CUnit *> Units;
		int Level;
		P Expected;
	} cases[] = {
		// A later definition wins its place; "unit-sold" is not "unit-soldier"; the
		// ground attack is not available to a soldier; places outside the panel are skipped.
		{"one soldier", {&s1}, 0, P{{1, "attack"}, {2, "patrol"}, {3, "move"}}},
		{"two of one type", {&s1, &s2}, 0, P{{1, "attack"}, {2, "patrol"}, {3, "move"}}},
		{"a peon", {&peon}, 0, P{{2, "stop"}, {3, "move"}, {7, "harvest"}}},
		{"a mixed selection", {&s1, &peon}, 0, P{{3, "move"}, {5, "stand-ground"}}},
		{"an enemy", {&enemy}, 0, P{}},
		{"a site under construction", {&site}, 0, P{{3, "move"}, {6, "cancel-build"}}},
		{"another level", {&s1}, 1, P{{8, "cancel"}}},
	};
	for (const Case &c : cases) {
		// The level goes first because Update, called inside Select, picks the definitions by it.
		CurrentButtonLevel = c.Level;
		Select(c.Units);
		EXPECT_EQ(c.Expected, Panel()) << c.Name;
		// A filled set has one entry for each of the nine places. A foreign selection is left out
		// here because its set may have no entries.
		if (!c.Expected.empty()) {
			EXPECT_EQ(9u, CurrentButtons.size()) << c.Name;
		}
	}

	// An allied player of another team may not be commanded.
	Players[0].Allied = 1u << 1;
	// Allied is a bit mask with one bit per player, and both directions are set so that the
	// alliance is mutual.
	Players[1].Allied = 1u << 0;
	CurrentButtonLevel = 0;
	Select({&enemy});
	EXPECT_TRUE(CurrentButtons.empty());
}

// One refusal removes the button for the whole selection. The soldier cannot repair and the flyer
// cannot attack, so those two together are left with nothing; swapping the order of peon and
// soldier changes nothing.
TEST_F(ButtonPanelTest, InAMixedSelectionEveryUnitMustAllowTheButton)
{
	Button("Pos = 1, Action = 'attack', ForUnit = {'*'}");
	Button("Pos = 2, Action = 'repair', ForUnit = {'*'}");
	CUnit &soldier = Place("unit-soldier", 2, 2);
	CUnit &peon = Place("unit-peon", 3, 2);
	CUnit &flyer = Place("unit-flyer", 4, 2);
	Select({&soldier, &peon});
	EXPECT_EQ((std::map<int, std::string>{{1, "attack"}}), Panel());
	Select({&soldier, &flyer});
	EXPECT_TRUE(Panel().empty());
	Select({&peon, &soldier});
	EXPECT_EQ((std::map<int, std::string>{{1, "attack"}}), Panel()) << "repair needs a repair range";
}

// One availability question: the definition, the unit and the answer.
struct AllowCase
{
	const char *Name;
	// Lua text for the definition; the test adds the ForUnit list after it.
	const char *Fields;
	// A key of the test's unit map, not a unit type.
	const char *Unit;
	bool Allowed;
};

// Without an Allowed field the action itself decides which check runs; a named check replaces it.
// That is why 'check-true' allows attack on a hall, which has no weapon, while plain 'attack'
// refuses it.
TEST_F(ButtonPanelTest, EachAvailabilityCheckAnswersForItsUnit)
{
	CUnit &soldier = Place("unit-soldier", 2, 2);
	CUnit &peon = Place("unit-peon", 3, 2);
	CUnit &hall = Place("unit-hall", 8, 2);
	CUnit &site = Place("unit-hall", 12, 2);
	site.Orders[0]->Action = UnitActionBuilt;
	// With this order and the hall's first order both marked as training, 'check-no-work' refuses
	// the hall and 'cancel-train-unit' accepts it.
	COrder *training = GetNextOrder(hall, false);
	training->Action = UnitActionTrain;
	hall.Orders[0]->Action = UnitActionTrain;
	// Looking up a name that is not listed here would insert a null pointer, which the loop then
	// dereferences, so each case must use one of these four keys.
	std::map<std::string, CUnit *> units = {{"soldier", &soldier}, {"peon", &peon}, {"hall", &hall}, {"site", &site}};

	// For an empty list "or" is false and "and" is true. Both ask what the player owns, not what
	// the asked unit is: the soldier's answer is true because a peon stands on the map.
	const AllowCase cases[] = {
		{"units-or, empty list", "Allowed = 'check-units-or'", "soldier", false},
		{"units-or, one owned", "Allowed = 'check-units-or', AllowArg = {'unit-flyer', 'unit-peon'}", "soldier", true},
		{"units-or, an unknown type", "Allowed = 'check-units-or', AllowArg = {'unit-nothing'}", "soldier", false},
		{"units-and, empty list", "Allowed = 'check-units-and'", "soldier", true},
		{"units-and, the first missing", "Allowed = 'check-units-and', AllowArg = {'unit-flyer', 'unit-peon'}", "soldier", false},
		{"units-and, all owned", "Allowed = 'check-units-and', AllowArg = {'unit-peon', 'unit-hall'}", "soldier", true},
		{"true", "Allowed = 'check-true', Action = 'attack'", "hall", true},
		{"false", "Allowed = 'check-false'", "soldier", false},
		{"no network game", "Allowed = 'check-no-network'", "soldier", true},
		{"network game", "Allowed = 'check-network'", "soldier", false},
		{"no work while training", "Allowed = 'check-no-work'", "hall", false},
		{"no work while idle", "Allowed = 'check-no-work'", "soldier", true},
		{"attack check", "Allowed = 'check-attack'", "hall", false},
		{"attack", "Action = 'attack'", "soldier", true},
		{"attack without a weapon", "Action = 'attack'", "hall", false},
		{"repair with a range", "Action = 'repair'", "peon", true},
		{"repair without one", "Action = 'repair'", "soldier", false},
		{"patrol moves", "Action = 'patrol'", "soldier", true},
		{"patrol of a building", "Action = 'patrol'", "hall", false},
		{"ground attack", "Action = 'attack-ground'", "soldier", false},
		{"cancel training", "Action = 'cancel-train-unit'", "hall", true},
		{"cancel training when idle", "Action = 'cancel-train-unit'", "soldier", false},
		{"a site cancels its building", "Action = 'cancel-build'", "site", true},
		{"a site trains nothing", "Action = 'cancel-train-unit'", "site", false},
		{"a finished hall cancels no building", "Action = 'cancel-build'", "hall", false},
		{"stop", "Action = 'stop'", "hall", true},
	};
	for (const AllowCase &c : cases) {
		// Definitions pile up from one DefineButton to the next, so they are cleared to keep the
		// current case at index 0.
		CleanButtons();
		Button(std::string(c.Fields) + ", ForUnit = {'*'}");
		ASSERT_EQ(1u, ButtonDefinitions.size()) << c.Name;
		EXPECT_EQ(c.Allowed, IsButtonAllowed(*units[c.Unit], *ButtonDefinitions[0])) << c.Name;
	}

	// A socket other than -1 stands for a running network game. The variable is global, so it is
	// set back below for the tests that follow.
	NetworkSocket = 3;
	CleanButtons();
	Button("Allowed = 'check-network', ForUnit = {'*'}");
	EXPECT_TRUE(IsButtonAllowed(soldier, *ButtonDefinitions[0]));
	NetworkSocket = -1;
}

// The check looks at the head of the selection and not at the unit it is asked about. With the
// ferry first even the soldier gets a yes; with the soldier first the loaded ferry itself gets a
// no.
TEST_F(ButtonPanelTest, UnloadIsAvailableWhenTheFirstSelectedUnitCarriesSomeone)
{
	CleanButtons();
	Button("Action = 'unload', ForUnit = {'*'}");
	const ButtonAction &unload = *ButtonDefinitions[0];
	CUnit &ferry = Place("unit-ferry", 2, 2);
	CUnit &soldier = Place("unit-soldier", 3, 2);
	CUnit *both[] = {&ferry, &soldier};
	ChangeSelectedUnits(both, 2);
	EXPECT_FALSE(IsButtonAllowed(soldier, unload));
	// Just the count is raised and no unit is really aboard, so it goes back to 0 before the world
	// is taken down.
	ferry.BoardCount = 1;
	EXPECT_TRUE(IsButtonAllowed(soldier, unload)) << "the first selected unit decides for every unit";
	CUnit *reversed[] = {&soldier, &ferry};
	ChangeSelectedUnits(reversed, 2);
	EXPECT_FALSE(IsButtonAllowed(ferry, unload));
	ferry.BoardCount = 0;
}

// DoClicked takes an index from 0, so DoClicked(2) presses the button with Pos = 3. TakeCommands
// also empties the log, so each comparison sees what was sent since the one before.
TEST_F(ButtonPanelTest, ClickingSendsTheCommandsOfTheButton)
{
	Button("Pos = 1, Action = 'stop', ForUnit = {'*'}");
	Button("Pos = 2, Action = 'stand-ground', ForUnit = {'*'}");
	Button("Pos = 3, Action = 'attack', ForUnit = {'*'}, Hint = '~!Attack'");
	Button("Pos = 4, Action = 'build', Value = 'unit-hall', ForUnit = {'unit-peon'}");
	Button("Pos = 5, Action = 'button', Value = 2, ForUnit = {'*'}");
	// The two cancel buttons share place 1 but not a level: one serves target selection, the other
	// the level 2 that the button in place 5 switches to.
	Button("Pos = 1, Level = 9, Action = 'cancel', ForUnit = {'*'}");
	Button("Pos = 1, Level = 2, Action = 'cancel', ForUnit = {'*'}");
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit &peon = Place("unit-peon", 4, 2);
	Select({&a, &b});

	UI.ButtonPanel.DoClicked(0);
	// The 1 after the unit means that the command replaces the orders it has; with Shift held it
	// becomes 0 and the command is queued.
	EXPECT_EQ((std::vector<std::string>{Cmd("stop", a, 1, -1, -1), Cmd("stop", b, 1, -1, -1)}), TakeCommands());
	KeyModifiers = ModifierShift;
	UI.ButtonPanel.DoClicked(1);
	KeyModifiers = 0;
	EXPECT_EQ((std::vector<std::string>{Cmd("stand-ground", a, 0, -1, -1), Cmd("stand-ground", b, 0, -1, -1)}),
	          TakeCommands()) << "Shift queues";

	// A targeted button waits for the map and shows the target level.
	UI.ButtonPanel.DoClicked(2);
	EXPECT_TRUE(TakeCommands().empty());
	EXPECT_EQ(CursorStateSelectTarget, CursorState);
	EXPECT_EQ(int(ButtonAttack), CursorAction);
	EXPECT_EQ(TargetButtonLevel, CurrentButtonLevel);
	EXPECT_EQ("Select Target", UI.StatusLine.Get());
	EXPECT_EQ((std::map<int, std::string>{{1, "cancel"}}), Panel());
	// Index 0 now holds cancel and no longer stop, so this click ends the targeting and sends
	// nothing.
	UI.ButtonPanel.DoClicked(0);
	EXPECT_EQ(CursorStatePoint, CursorState);
	EXPECT_EQ(0, CurrentButtonLevel);
	EXPECT_EQ("", UI.StatusLine.Get());

	// A level change.
	UI.ButtonPanel.DoClicked(4);
	EXPECT_EQ(2, CurrentButtonLevel);
	EXPECT_EQ((std::map<int, std::string>{{1, "cancel"}}), Panel());
	// Cancel leads back to level 0, where the build button for the peon is defined.
	UI.ButtonPanel.DoClicked(0);

	// A building to place: the cursor state stays.
	Select({&peon});
	UI.ButtonPanel.DoClicked(3);
	EXPECT_EQ(&Type("unit-hall"), CursorBuilding);
	EXPECT_EQ(CursorStatePoint, CursorState);
	EXPECT_EQ("Select Location", UI.StatusLine.Get());
	EXPECT_EQ(TargetButtonLevel, CurrentButtonLevel);
	UI.ButtonPanel.DoClicked(0);
	EXPECT_EQ(nullptr, CursorBuilding);

	// Nothing for an empty place, a place outside the set, or a foreign selection.
	UI.ButtonPanel.DoClicked(7);
	UI.ButtonPanel.DoClicked(40);
	UI.ButtonPanel.DoClicked(-1);
	Select({&Place("unit-soldier", 5, 5, 1)});
	// Update leaves no button for an enemy, so a stop button is put in by hand. This shows that
	// DoClicked checks the owner itself and does not rely on an empty panel.
	CurrentButtons.assign(9, ButtonAction());
	CurrentButtons[0].Action = ButtonStop;
	UI.ButtonPanel.DoClicked(0);
	EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(ButtonPanelTest, TrainingAndCancellingGoToTheFirstSelectedUnit)
{
	Button("Pos = 1, Action = 'train-unit', Value = 'unit-peon', ForUnit = {'unit-hall'}");
	// The hall is idle, and the action's own check would hide the button; 'check-true' keeps it in
	// the panel.
	Button("Pos = 2, Action = 'cancel-train-unit', ForUnit = {'unit-hall'}, Allowed = 'check-true'");
	Button("Pos = 3, Action = 'cancel-build', ForUnit = {'cancel-build'}");
	CUnit &hall = Place("unit-hall", 8, 2);
	Select({&hall});
	UI.ButtonPanel.DoClicked(0);
	UI.ButtonPanel.DoClicked(1);
	EXPECT_EQ((std::vector<std::string>{Cmd("train", hall, 1, -1, -1, nullptr, "unit-peon"),
	                                    Cmd("cancel-train", hall, 1, -1, -1)}),
	          TakeCommands());

	// At the unit limit nothing is sent.
	Players[0].UnitLimit = 0;
	// The hall already counts against the limit of 0, so the same click that trained a peon above
	// is now refused.
	UI.ButtonPanel.DoClicked(0);
	EXPECT_TRUE(TakeCommands().empty());

	CUnit &site = Place("unit-hall", 12, 2);
	site.Orders[0]->Action = UnitActionBuilt;
	Select({&site});
	UI.ButtonPanel.DoClicked(2);
	// Cancelling a building under construction is sent as a dismiss of the site.
	EXPECT_EQ((std::vector<std::string>{Cmd("dismiss", site, 1, -1, -1)}), TakeCommands());
}

TEST_F(ButtonPanelTest, CtrlOnRepairSwitchesAutoRepairWhereItDiffers)
{
	Button("Pos = 1, Action = 'repair', ForUnit = {'*'}");
	CUnit &a = Place("unit-peon", 2, 2);
	CUnit &b = Place("unit-peon", 3, 2);
	b.AutoRepair = 1;
	Select({&a, &b});
	KeyModifiers = ModifierControl;
	UI.ButtonPanel.DoClicked(0);
	// One unit is off and one is on, so the click means "on", and b, which is on already, gets no
	// command. The second 1 carries the new setting.
	EXPECT_EQ((std::vector<std::string>{Cmd("auto-repair", a, 1, 1, -1)}), TakeCommands());
	// The flag changes at once with the click, which the next click depends on: it finds both on
	// and turns both off.
	EXPECT_TRUE(a.AutoRepair);
	UI.ButtonPanel.DoClicked(0);
	EXPECT_EQ(2u, TakeCommands().size()) << "both on: both switch off";
	EXPECT_FALSE(a.AutoRepair);
	EXPECT_FALSE(b.AutoRepair);
	EXPECT_EQ(CursorStatePoint, CursorState);
}

TEST_F(ButtonPanelTest, CtrlOnASpellWithoutAutoCastRulesSendsNothing)
{
	// The name must be set before the button is defined, because the definition looks the spell up
	// and stores its slot as the value.
	spell.Ident = "spell-spark";
	Button("Pos = 1, Action = 'cast-spell', Value = 'spell-spark', ForUnit = {'*'}, Allowed = 'check-true'");
	ASSERT_EQ(1u, ButtonDefinitions.size());
	EXPECT_EQ(spell.Slot, ButtonDefinitions[0]->Value);
	CUnit &a = Place("unit-soldier", 2, 2);
	Select({&a});
	KeyModifiers = ModifierControl;
	// With Ctrl the click is about auto-cast, so it does not fall back to choosing a target
	// either.
	UI.ButtonPanel.DoClicked(0);
	EXPECT_TRUE(TakeCommands().empty());
	EXPECT_EQ(CursorStatePoint, CursorState);
	KeyModifiers = 0;
	UI.ButtonPanel.DoClicked(0);
	EXPECT_EQ(CursorStateSelectTarget, CursorState);
	// The slot travels with the cursor, so the later click on the map knows which spell to cast.
	EXPECT_EQ(spell.Slot, CursorValue);
	Eval("DefineButton({Action = 'cast-spell', Value = 'spell-none', ForUnit = {'*'}})");
	EXPECT_EQ(1u, ButtonDefinitions.size()) << "an unknown spell is refused";
}

// The key comes from the hint: "~!S" marks the next character, stored in lower case, and
// "~<escape~>" names a key, stored as the widget library's value 1016. A hint without a mark gives
// no key, so 'h' does not press "Hold".
TEST_F(ButtonPanelTest, HotKeysClickTheFirstButtonWithThatKey)
{
	Button("Pos = 2, Action = 'stop', ForUnit = {'*'}, Hint = '~!Stop'");
	Button("Pos = 3, Action = 'stand-ground', ForUnit = {'*'}, Hint = 'Hold'");
	Button("Pos = 4, Action = 'stop', ForUnit = {'*'}, Hint = 'Back ~<escape~>'");
	CUnit &a = Place("unit-soldier", 2, 2);
	Select({&a});
	EXPECT_EQ('s', CurrentButtons[1].Key);
	EXPECT_EQ(1016, CurrentButtons[3].Key);

	EXPECT_TRUE(UI.ButtonPanel.DoKey('s'));
	EXPECT_EQ(1u, TakeCommands().size());
	// The SDL key has to be translated to the widget library's value before it can match the 1016
	// stored in the button.
	EXPECT_TRUE(UI.ButtonPanel.DoKey(SDLK_ESCAPE));
	EXPECT_EQ(1u, TakeCommands().size());
	EXPECT_FALSE(UI.ButtonPanel.DoKey('h'));
	// A key the widget library has no value for must not click the button without a key.
	EXPECT_FALSE(UI.ButtonPanel.DoKey(SDLK_MODE));
	EXPECT_TRUE(TakeCommands().empty());

	UnSelectAll();
	// Without a selection the rebuilt set has no stop button left for the key to find.
	UI.ButtonPanel.Update();
	EXPECT_FALSE(UI.ButtonPanel.DoKey('s'));
}

// Letters are shown in upper case. Values beyond ASCII give an empty label, apart from escape,
// which has its own text.
TEST_F(ButtonPanelTest, LabelsShowEscapeAndPrintableKeysOnly)
{
	EXPECT_EQ("ESC", ButtonKeyLabel(1016));
	EXPECT_EQ("A", ButtonKeyLabel('a'));
	EXPECT_EQ("7", ButtonKeyLabel('7'));
	EXPECT_EQ("", ButtonKeyLabel(0));
	EXPECT_EQ("", ButtonKeyLabel(1011)) << "the library's value of another named key";
	EXPECT_EQ("", ButtonKeyLabel(0xE9));
}

} // namespace
