// What the setters of the binding layer refuse: a value of the wrong class for an object
// field, variable or array element, nil where the engine follows the pointer, and changes to
// the bookkeeping that the engine uses as indexes and counts. Each of these wrote through a
// null or foreign pointer, or past the end of an engine array.

#include <gtest/gtest.h>

#include <string>

#include "binding_world.h"
#include "ui/icons.h"
#include "ui/interface.h"
#include "unit/unit_damage.h"
#include "video/graphic.h"

namespace {

using SetterChecksTest = BindingWorldTest;

struct Refused {
	std::string code;
	const char *message;
};

TEST_F(SetterChecksTest, ObjectElementsTakeOnlyAnObjectOfTheirClass)
{
	const Refused cases[] = {
		{"Players[1] = nil", "invalid type in variable assignment"},
		{"Players[1] = 5", "invalid type in variable assignment"},
		{"Players[1] = Map.Info", "invalid type in variable assignment"},
		{"UI.Resources[0] = nil", "invalid type in variable assignment"},
		{"UI.Resources[1] = Players[0]", "invalid type in variable assignment"},
		{"GameSettings.Presets[0] = nil", "invalid type in variable assignment"},
		{"GameSettings.Presets[0] = UI", "invalid type in variable assignment"},
		{"Hosts[0] = nil", "invalid type in variable assignment"},
		{"Hosts[0] = GameSettings", "invalid type in variable assignment"},
		// Pointer elements take nil, never another class.
		{"Players[0].Units[0] = Map.Info", "invalid type in variable assignment"},
	};
	for (const Refused &c : cases) {
		const std::string message = Fail(c.code);
		EXPECT_NE(std::string::npos, message.find(c.message)) << c.code << ": " << message;
	}
	// An object of the element's class is still copied in.
	GameSettings.Presets[0].Team = 3;
	Eval("GameSettings.Presets[1] = GameSettings.Presets[0]");
	EXPECT_EQ(3, GameSettings.Presets[1].Team);
	GameSettings.Presets[0].Team = GameSettings.Presets[1].Team = 0;
}

TEST_F(SetterChecksTest, PointerFieldsTakeOnlyTheirClassAndNilWhereTheEngineFollowsThem)
{
	CUnitType &type = MakeType({});
	Place(type, 0, 3, 3);
	const Refused cases[] = {
		// Another class is never stored.
		{"ThisPlayer = Map.Info", "invalid type in variable assignment"},
		{"UI.MenuButton.Style = Players[0]", "invalid type in variable assignment"},
		{"UI.StatusLine.Font = Players[3]", "invalid type in variable assignment"},
		{"UI.MessageFont = Map.Info", "invalid type in variable assignment"},
		{"UI.Resources[0].G = UI", "invalid type in variable assignment"},
		{"UI.SingleSelectedButton = Map.Info", "invalid type in variable assignment"},
		{"Players[0].Units[0].Type = Players[1]", "invalid type in variable assignment"},
		// The engine follows these without a test: nil is refused.
		{"ThisPlayer = nil", "invalid type in variable assignment"},
		{"Players[0].Units[0].Type = nil", "invalid type in variable assignment"},
		{"Players[0].Units[0].Player = nil", "invalid type in variable assignment"},
	};
	for (const Refused &c : cases) {
		const std::string message = Fail(c.code);
		EXPECT_NE(std::string::npos, message.find(c.message)) << c.code << ": " << message;
	}
	EXPECT_EQ(&Players[0], ThisPlayer);
	EXPECT_EQ(nullptr, UI.MessageFont);

	// Nil stores none where the engine tests for it; the right class is stored.
	EXPECT_EQ("", Eval("UI.MenuButton.Style = nil UI.StatusLine.Font = nil"));
	EXPECT_EQ(nullptr, UI.MenuButton.Style);
	Eval("ThisPlayer = Players[2]");
	EXPECT_EQ(&Players[2], ThisPlayer);
}

TEST_F(SetterChecksTest, TheEngineBookkeepingCannotBeChanged)
{
	CUnitType &type = MakeType({});
	CUnitType &other = MakeType({});
	CUnit &unit = Place(type, 0, 3, 3);
	Place(type, 0, 5, 5);
	Place(other, 1, 9, 9);
	const Refused cases[] = {
		{"Players[0].Index = 100000", "value of 'Index' cannot be changed"},
		{"Players[0].Index = 1", "value of 'Index' cannot be changed"},
		{"Players[0].TotalNumUnits = 100000", "value of 'TotalNumUnits' cannot be changed"},
		{"Players[3].TotalNumUnits = 1", "value of 'TotalNumUnits' cannot be changed"},
		{"Players[0].Units[0] = nil", "value of 'Units' cannot be changed"},
		{"Players[0].Units[1] = Players[0].Units[0]", "value of 'Units' cannot be changed"},
		{"Players[1].Units[0] = Players[0].Units[0]", "value of 'Units' cannot be changed"},
		{"Players[0].Units[0].Type = Players[1].Units[0].Type", "value of 'Type' cannot be changed"},
	};
	for (const Refused &c : cases) {
		const std::string message = Fail(c.code);
		EXPECT_NE(std::string::npos, message.find(c.message)) << c.code << ": " << message;
	}
	EXPECT_EQ(0, Players[0].Index);
	EXPECT_EQ(2, Players[0].TotalNumUnits);
	EXPECT_EQ(0, Players[3].TotalNumUnits);
	EXPECT_EQ(1, Players[1].TotalNumUnits);
	EXPECT_EQ(&unit, Players[0].Units[0]);
	EXPECT_EQ(&type, unit.Type);
	EXPECT_EQ(&Players[0], unit.Player);
	ExpectUnitInvariants("after the refused writes");

	// Writing back what the engine holds is harmless and allowed.
	EXPECT_EQ("", Eval("local p = Players[0] p.Index = p.Index p.TotalNumUnits = p.TotalNumUnits "
	                   "p.Units[1] = p.Units[1] p.Units[7] = nil "
	                   "local u = p.Units[0] u.Type = u.Type u.Player = u.Player"));
}

TEST_F(SetterChecksTest, UnitPositionsAndOwnersChangeThroughTheEngine)
{
	CUnitType &type = MakeType({});
	CUnitType &wide = MakeType({2, 2});
	CUnit &unit = Place(type, 0, 3, 3);
	CUnit &hall = Place(wide, 0, 10, 10);
	Eval("local u = Players[0].Units[0] u.X = 7 u.Y = 8");
	EXPECT_EQ(7, unit.X);
	EXPECT_EQ(8, unit.Y);
	ExpectUnitInvariants("after the move");

	// Off the map, the footprint's last field included, is refused.
	for (const char *code : {"Players[0].Units[0].X = -1", "Players[0].Units[0].Y = 32",
	                         "Players[0].Units[1].X = 31", "Players[0].Units[1].Y = 100000"}) {
		EXPECT_NE(std::string::npos, Fail(code).find("must lie on the map")) << code;
	}
	EXPECT_EQ(10, hall.X);
	EXPECT_EQ(10, hall.Y);

	// A new owner takes the unit into its books; the unit can then die as the new owner's.
	Eval("Players[0].Units[0].Player = Players[1]");
	EXPECT_EQ(&Players[1], unit.Player);
	EXPECT_EQ(1, Players[0].TotalNumUnits);
	EXPECT_EQ(1, Players[1].TotalNumUnits);
	EXPECT_EQ(&unit, Players[1].Units[0]);
	ExpectUnitInvariants("after the change of owner");
	LetUnitDie(unit);
	EXPECT_EQ(0, Players[1].TotalNumUnits);
	EXPECT_EQ(&hall, Players[0].Units[0]);
}

TEST_F(SetterChecksTest, APlayerSlotTakesTheSettingsButKeepsItsUnits)
{
	CUnitType &type = MakeType({});
	CUnit &unit = Place(type, 0, 3, 3);
	Place(type, 1, 6, 6);
	Place(type, 1, 8, 8);
	Players[1].Name = "Raider";
	Players[1].UnitLimit = 50;
	Eval("Players[0] = Players[1]");
	EXPECT_EQ("Raider", Players[0].Name);
	EXPECT_EQ(50, Players[0].UnitLimit);
	EXPECT_EQ(PlayerComputer, Players[0].Type);
	EXPECT_EQ(0, Players[0].Index);
	EXPECT_EQ(1, Players[0].TotalNumUnits);
	EXPECT_EQ(&unit, Players[0].Units[0]);
	EXPECT_EQ(nullptr, Players[0].Units[1]);
	EXPECT_EQ(1, Players[0].UnitTypesCount[type.Slot]);
	ExpectUnitInvariants("after the slot copy");
	// Losing the unit afterwards takes it from the right list.
	LetUnitDie(unit);
	EXPECT_EQ(0, Players[0].TotalNumUnits);
	EXPECT_EQ(2, Players[1].TotalNumUnits);
}

TEST_F(SetterChecksTest, TheSingleButtonPlacesDeleteOnlyButtonsOfTheirOwn)
{
	// A part of the interface given to a place is copied: the place deletes its copy, never
	// the interface's member, and one button never sits in both places.
	Eval("UI.MenuButton.Y = 5 UI.SingleTrainingButton = UI.MenuButton");
	ASSERT_NE(nullptr, UI.SingleTrainingButton);
	EXPECT_NE(&UI.MenuButton, UI.SingleTrainingButton);
	EXPECT_EQ(5, UI.SingleTrainingButton->Y);
	Eval("UI.SingleSelectedButton = UI.SingleTrainingButton");
	ASSERT_NE(nullptr, UI.SingleSelectedButton);
	EXPECT_NE(UI.SingleSelectedButton, UI.SingleTrainingButton);
	EXPECT_EQ(5, UI.SingleSelectedButton->Y);
	// Giving a place another button deletes the one it held: a handle on that is dead.
	Eval("Old = UI.SingleSelectedButton UI.SingleSelectedButton = CUIButton:new() collectgarbage()");
	EXPECT_NE(std::string::npos, Fail("return Old.X").find("invalid 'self'"));
	Eval("UI.SingleTrainingButton = nil");
	EXPECT_EQ(nullptr, UI.SingleTrainingButton);
	CleanUserInterface();
	EXPECT_EQ(nullptr, UI.SingleSelectedButton);
	UI.MenuButton.Y = 0;
}

TEST_F(SetterChecksTest, AGraphicGivenToTwoOwnersIsFreedOnceByEach)
{
	Eval("local g = CGraphic:New('shared-sheet.png') CIcon:New('shared-icon').G = g UI.Resources[0].G = g "
	     "UI.PieMenu.G = g");
	ASSERT_EQ(1u, GraphicCache.count("shared-sheet.png"));
	EXPECT_EQ(3, GraphicCache.at("shared-sheet.png")->Refs);
	CleanUserInterface();
	ASSERT_EQ(1u, GraphicCache.count("shared-sheet.png"));
	EXPECT_EQ(1, GraphicCache.at("shared-sheet.png")->Refs);
	CleanIcons();
	EXPECT_EQ(0u, GraphicCache.count("shared-sheet.png"));

	// One reference per New: two owners of two references take none of their own.
	Eval("local a = CGraphic:New('twice-sheet.png') local b = CGraphic:New('twice-sheet.png') "
	     "CIcon:New('twice-icon').G = a UI.Resources[1].G = b");
	EXPECT_EQ(2, GraphicCache.at("twice-sheet.png")->Refs);
	CleanUserInterface();
	CleanIcons();
	EXPECT_EQ(0u, GraphicCache.count("twice-sheet.png"));
}

TEST_F(SetterChecksTest, FunctionsTakeOnlyObjectsOfTheirArgumentsClasses)
{
	CUnitType &type = MakeType({});
	Place(type, 1, 3, 3);
	const Refused cases[] = {
		// An object of another class as an argument, as the object called on, or given by
		// value (copied from).
		{"CGraphic:Free(Players[0])", "invalid type of argument"},
		{"Players[0]:IsEnemy(Map.Info)", "invalid type of argument"},
		{"Players[0]:IsAllied(UI, 5)", "invalid type of argument"},
		{"CGraphic.Load(Players[0])", "invalid type of argument"},
		{"Map.PatchManager:moveToTop(Players[1].Units[0])", "invalid type of argument"},
		{"UI.Fillers:push_back(CFiller()) UI.Fillers[0] = Players[0]", "invalid type"},
		{"UI.Fillers[0] = nil", "invalid type"},
	};
	for (const Refused &c : cases) {
		const std::string message = Fail(c.code);
		EXPECT_NE(std::string::npos, message.find(c.message)) << c.code << ": " << message;
	}
	EXPECT_EQ(1u, UI.Fillers.size());
	UI.Fillers.clear();
	// The right classes, derived ones and nil where a pointer is taken still pass.
	EXPECT_EQ("false true", Eval("return tostring(Players[0]:IsEnemy(Players[2])) .. ' ' .. "
	                             "tostring(Players[1]:IsTeamed(Players[1].Units[0]))"));
	EXPECT_EQ("", Eval("CGraphic:Free(nil) Map.PatchManager:moveToTop(nil)"));
}

} // namespace
