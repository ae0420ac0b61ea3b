// The demo's command buttons: loaded with the demo's unit types, icons and layout, each kind
// of unit gets the panel a player expects, and every button's icon exists.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/missile.h"
#include "game/selection.h"
#include "game/spells.h"
#include "orders/orders_fixture.h"
#include "ui/botpanel.h"
#include "ui/icons.h"
#include "ui/interface.h"
#include "video/font.h"

namespace {

class DemoButtonsTest : public OrdersWorldTest
{
protected:
	void SetUp() override
	{
		OrdersWorldTest::SetUp();
		ThisPlayer = &Players[0];
		DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
		UI = CUserInterface();
		for (const char *script : {"variables", "animations", "constructions", "missiles", "units", "spells",
		                           "icons", "fonts", "ui", "buttons"}) {
			ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
		}
		InitUnitTypes(1);
		InitSelections();
	}

	void TearDown() override
	{
		CleanSelections();
		CleanButtons();
		CleanUserInterface();
		UI = CUserInterface();
		// The demo's fonts name files of its own data folder, which a later test's
		// LoadFonts would look for in that test's folder.
		CleanFonts();
		CleanIcons();
		CleanSpells();
		FreeMissiles();
		CleanMissileTypes();
		// The smoke of the debris is the missile script's own graphic.
		Eval("if EmberSmoke then CGraphic:Free(EmberSmoke) end");
		ThisPlayer = nullptr;
		OrdersWorldTest::TearDown();
	}

	std::map<int, std::string> PanelOf(CUnit &unit, int level = 0)
	{
		SelectSingleUnit(unit);
		CurrentButtonLevel = level;
		UI.ButtonPanel.Update();
		std::map<int, std::string> out;
		for (size_t i = 0; i < CurrentButtons.size(); ++i) {
			if (CurrentButtons[i].Pos != -1) {
				out[int(i) + 1] = ButtonActionNames[CurrentButtons[i].Action] +
				                  (CurrentButtons[i].ValueStr.empty() ? "" : " " + CurrentButtons[i].ValueStr);
			}
		}
		return out;
	}
};

TEST_F(DemoButtonsTest, EachKindOfUnitGetsItsCommands)
{
	using P = std::map<int, std::string>;
	ASSERT_EQ(9u, UI.ButtonPanel.Buttons.size());
	CUnit &worker = Place("unit-cinderhand", 5, 5);
	CUnit &guard = Place("unit-ashguard", 7, 5);
	CUnit &lancer = Place("unit-emberlancer", 9, 5);
	CUnit &seer = Place("unit-shardseer", 11, 5);
	CUnit &skiff = Place("unit-brine-skiff", 3, 20);
	CUnit &hall = Place("unit-kiln-hall", 12, 12);
	CUnit &site = Place("unit-sun-vane", 20, 20);
	site.Orders[0]->Action = UnitActionBuilt;

	EXPECT_EQ((P{{1, "move"}, {2, "stop"}, {3, "attack"}, {4, "patrol"}, {5, "stand-ground"},
	             {7, "harvest"}, {8, "repair"}, {9, "button 1"}}),
	          PanelOf(worker));
	EXPECT_EQ((P{{1, "build unit-kiln-hall"}, {2, "build unit-sun-vane"}, {3, "build unit-magma-tap"},
	             {9, "cancel"}}),
	          PanelOf(worker, 1));
	// Fighters board a skiff by moving onto it (place 7).
	EXPECT_EQ((P{{1, "move"}, {2, "stop"}, {3, "attack"}, {4, "patrol"}, {5, "stand-ground"}, {7, "move"}}),
	          PanelOf(guard));
	EXPECT_EQ(PanelOf(guard), PanelOf(lancer));
	EXPECT_EQ((P{{1, "move"}, {2, "stop"}, {4, "patrol"}, {5, "stand-ground"},
	             {7, "cast-spell spell-shard-fall"}, {8, "cast-spell spell-mending-glow"}, {9, "move"}}),
	          PanelOf(seer));
	EXPECT_EQ((P{{1, "move"}, {2, "stop"}}), PanelOf(skiff)) << "nothing to unload";
	++skiff.BoardCount;
	EXPECT_EQ((P{{1, "move"}, {2, "stop"}, {3, "unload"}}), PanelOf(skiff));
	--skiff.BoardCount;
	EXPECT_EQ((P{{1, "train-unit unit-cinderhand"}, {2, "train-unit unit-ashguard"},
	             {3, "train-unit unit-emberlancer"}, {4, "train-unit unit-shardseer"}}),
	          PanelOf(hall));
	EXPECT_EQ((P{{9, "cancel-build"}}), PanelOf(site));
	EXPECT_EQ((P{{9, "cancel"}}), PanelOf(guard, TargetButtonLevel));

	CUnit *both[] = {&worker, &guard};
	ChangeSelectedUnits(both, 2);
	CurrentButtonLevel = 0;
	UI.ButtonPanel.Update();
	EXPECT_EQ(ButtonMove, CurrentButtons[0].Action) << "a mixed selection moves";
	EXPECT_EQ(-1, CurrentButtons[6].Pos) << "but does not harvest";

	// Every hint names a hot key; cancelling answers to the escape key.
	for (const ButtonAction *b : ButtonDefinitions) {
		EXPECT_NE(0, b->Key) << b->Hint;
		if (b->Action == ButtonCancel || b->Action == ButtonCancelTrain || b->Action == ButtonCancelBuild) {
			EXPECT_EQ(1016, b->Key) << b->Hint;
		}
	}
	// Every icon the buttons name is defined.
	for (const ButtonAction *b : ButtonDefinitions) {
		EXPECT_NE(nullptr, CIcon::Get(b->Icon.Name)) << b->Icon.Name;
	}
}

} // namespace
