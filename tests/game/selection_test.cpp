// The local selection and the unit groups: who may be selected with whom, the capacity,
// the selection group numbers, rectangles and by-type selections, the team mates'
// selections, and the selection and groups sections of save games with their readers.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/play_world.h"
#include "tarvenoth/iolib.h"
#include "unit/unit_damage.h"

namespace {

using Units = std::vector<CUnit *>;

// The tests compare Selection() as an ordered list, so they fix the place each unit takes as well
// as who is selected; a change that only reorders the units breaks them.
class SelectionTest : public PlayWorldTest
{
protected:
	// Gives a unit as the save sections write it: its slot as at least four upper-case hexadecimal
	// digits, in double quotes. Slot 18 becomes "U0012" with the quotes part of the text, so the
	// result can be pasted into Lua code as it is.
	std::string Ref(const CUnit &unit) const
	{
		char text[16];
		snprintf(text, sizeof(text), "\"U%04X\"", unsigned(unit.Slot));
		return text;
	}

	// Runs one of the save functions on a file in the user folder and returns the text it wrote.
	// The file must be closed before it is read back, or part of the text might still be
	// unwritten.
	std::string Saved(void (*save)(CFile &))
	{
		const std::string path = UserDirectory + "section.lua";
		{
			CFile file;
			EXPECT_EQ(0, file.open(path.c_str(), CL_OPEN_WRITE));
			save(file);
			file.close();
		}
		std::ifstream in(path);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	// The map pixel rectangle of the fields (x0, y0) .. (x1, y1).
	static int Px(int field) { return field * 32; }
};

TEST_F(SelectionTest, TheCapacityRefusesAFourthUnitWhileToggleStillReportsOne)
{
	// Lowering the limit works at once, without a new InitSelections; raising it does not, as the
	// next test shows.
	MaxSelectable = 3;
	CUnit *u[4];
	for (int i = 0; i < 4; ++i) {
		u[i] = &Place("unit-soldier", 2 + i, 2);
	}
	for (int i = 0; i < 3; ++i) {
		EXPECT_TRUE(SelectUnit(*u[i]));
	}
	EXPECT_FALSE(SelectUnit(*u[3]));
	// The 1 does not prove that the unit was selected: the count stays 3 and the unit's flag stays
	// clear. Callers that need to know must look at the flag.
	EXPECT_EQ(1, ToggleSelectUnit(*u[3]));
	EXPECT_EQ(3, NumSelected);
	EXPECT_FALSE(u[3]->Selected);
	EXPECT_FALSE(SelectUnit(*u[0])) << "a unit is never selected twice";
	EXPECT_EQ(0, ToggleSelectUnit(*u[0]));
	// Removal fills the gap with the last unit instead of shifting the rest: u0, u1, u2 without u0
	// becomes u2, u1.
	EXPECT_EQ((Units{u[2], u[1]}), Selection());
}

TEST_F(SelectionTest, ALargerCapacitySetDuringAGameCountsFromTheNextGame)
{
	std::vector<CUnit *> soldiers;
	for (int i = 0; i < 12; ++i) {
		soldiers.push_back(&Place("unit-soldier", 2 + i, 3));
	}
	MaxSelectable = 12;
	ChangeSelectedUnits(soldiers.data(), 12);
	EXPECT_EQ(9, NumSelected) << "the selection was set up for 9";
	// Adding the units one by one meets the same bound of 9 as replacing the whole selection did.
	for (CUnit *unit : soldiers) {
		SelectUnit(*unit);
	}
	EXPECT_EQ(9, NumSelected);

	CleanSelections();
	// The soldiers outlive the clean-up here, so their flags are reset by hand; the new selection
	// then starts from units that do not count as selected already.
	for (CUnit *unit : soldiers) {
		unit->Selected = 0;
	}
	// Only here is the limit of 12 taken up.
	InitSelections();
	ChangeSelectedUnits(soldiers.data(), 12);
	EXPECT_EQ(12, NumSelected);
}

TEST_F(SelectionTest, AnUnselectableTypeIsSelectableOnlyOutsideAGameAndNeverByReplacement)
{
	CUnit &statue = Place("unit-statue", 4, 4);
	CUnit &soldier = Place("unit-soldier", 5, 4);
	GameRunning = true;
	EXPECT_FALSE(SelectUnit(statue));
	GameRunning = false;
	EXPECT_TRUE(SelectUnit(statue)) << "the editor selects anything";

	// GameRunning is still false, so the statue is dropped by the replacement itself and not by
	// the rule for running games. It was selected just before, which makes the flag check below
	// also cover the clearing of the old selection.
	CUnit *both[] = {&statue, &soldier};
	ChangeSelectedUnits(both, 2);
	EXPECT_EQ((Units{&soldier}), Selection());
	EXPECT_FALSE(statue.Selected);
}

TEST_F(SelectionTest, UnselectingRenumbersTheRestOnlyWhenSeveralRemain)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit &c = Place("unit-soldier", 4, 2);
	CUnit *three[] = {&a, &b, &c};
	ChangeSelectedUnits(three, 3);
	const int group = SelectionGroupId;
	EXPECT_EQ(group, a.LastGroup);

	// Taking out the middle unit leaves two, which get a new common group number; the entry behind
	// the last unit must be null again.
	UnSelectUnit(b);
	EXPECT_EQ((Units{&a, &c}), Selection());
	EXPECT_NE(group, a.LastGroup);
	EXPECT_EQ(a.LastGroup, c.LastGroup);
	EXPECT_EQ(nullptr, Selected[2]);

	const int pair = a.LastGroup;
	UnSelectUnit(a);
	EXPECT_EQ((Units{&c}), Selection());
	EXPECT_EQ(pair, c.LastGroup) << "one unit left keeps its group";
	EXPECT_FALSE(a.Selected);
}

TEST_F(SelectionTest, TheGroupNumberSkipsZeroWhenItWraps)
{
	// The next number after -1 would be 0, so UnSelectAll, which moves the number on, has to end
	// at 1.
	SelectionGroupId = -1;
	UnSelectAll();
	EXPECT_EQ(1, SelectionGroupId);
}

TEST_F(SelectionTest, UnitsChosenTogetherAreReselectedFromOneOfThem)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit &c = Place("unit-soldier", 4, 2);
	CUnit *pair[] = {&a, &c};
	ChangeSelectedUnits(pair, 2);
	// Selecting b alone empties the pair's selection but leaves the group number that a and c
	// share, and that number brings both back from c.
	SelectSingleUnit(b);
	EXPECT_EQ(2, SelectGroupFromUnit(c));
	EXPECT_TRUE(a.Selected);
	EXPECT_FALSE(b.Selected);
	EXPECT_EQ(0, SelectGroupFromUnit(b)) << "b was never chosen with another unit";
	EXPECT_EQ(0, AddGroupFromUnitToSelection(b));
}

// One rectangle over the layout below and the selection it must give.
struct RectCase
{
	const char *Name;
	int X0, Y0, X1, Y1; // fields
	int (*Select)(int, int, int, int);
	std::vector<const char *> Expected; // names of the layout's units, in order; empty: unchanged
};

// Each case picks one rectangle and one of the selecting functions, and checks both the returned
// count and the resulting list. The order of preference shows in the fifth case: its rectangle
// covers the enemy at (12, 2) and the vent at (13, 5), and only the vent is taken.
TEST_F(SelectionTest, RectanglesTakeOwnUnitsFirstThenOneUnitAlone)
{
	std::map<std::string, CUnit *> u;
	u["s1"] = &Place("unit-soldier", 2, 2);
	u["s2"] = &Place("unit-soldier", 2, 3);
	u["fly"] = &Place("unit-flyer", 3, 2);
	u["hall"] = &Place("unit-hall", 8, 2);
	u["enemy"] = &Place("unit-soldier", 12, 2, 1);
	u["vent"] = &Place("unit-vent", 13, 5, PlayerNumNeutral);
	u["lone"] = &Place("unit-soldier", 17, 8, 1);
	u["keep"] = &Place("unit-soldier", 6, 10);

	const RectCase cases[] = {
		{"own units of every kind", 1, 1, 3, 3, SelectUnitsInRectangle, {"s1", "s2", "fly"}},
		{"only fly units", 1, 1, 3, 3, SelectAirUnitsInRectangle, {"fly"}},
		{"only ground units", 1, 1, 3, 3, SelectGroundUnitsInRectangle, {"s1", "s2"}},
		{"an own building alone", 8, 2, 9, 3, SelectUnitsInRectangle, {"hall"}},
		{"a resource before an enemy", 12, 2, 14, 6, SelectUnitsInRectangle, {"vent"}},
		{"an enemy alone", 17, 8, 17, 8, SelectUnitsInRectangle, {"lone"}},
		{"nothing leaves the selection", 24, 12, 25, 13, SelectUnitsInRectangle, {}},
		{"no fly unit leaves the selection", 8, 2, 9, 3, SelectAirUnitsInRectangle, {}},
	};
	for (const RectCase &c : cases) {
		// This soldier stands at (6, 10), outside all the rectangles, so finding it still selected
		// means that the call left the selection alone.
		SelectSingleUnit(*u["keep"]);
		// The corners lie 8 pixels inside the outer fields, so no neighbouring field is touched:
		// fields 1 to 3 give the pixels 40 to 120, while field 3 ends at 127.
		const int n = c.Select(Px(c.X0) + 8, Px(c.Y0) + 8, Px(c.X1) + 24, Px(c.Y1) + 24);
		Units expected;
		for (const char *name : c.Expected) {
			expected.push_back(u[name]);
		}
		// An empty list stands for a call that found nothing: it returns 0 and the soldier
		// selected beforehand remains.
		if (expected.empty()) {
			EXPECT_EQ(0, n) << c.Name;
			expected.push_back(u["keep"]);
		} else {
			EXPECT_EQ(int(expected.size()), n) << c.Name;
		}
		EXPECT_EQ(expected, Selection()) << c.Name;
	}
}

TEST_F(SelectionTest, AddingByRectangleKeepsABuildingOrForeignUnitAlone)
{
	CUnit &s1 = Place("unit-soldier", 2, 2);
	CUnit &s2 = Place("unit-soldier", 3, 2);
	CUnit &hall = Place("unit-hall", 8, 2);
	CUnit &enemy = Place("unit-soldier", 12, 2, 1);
	// The rectangle covers the two soldiers' fields exactly, to their last pixel: x from 64 to 127
	// and y from 64 to 95.
	const int x0 = Px(2), y0 = Px(2), x1 = Px(3) + 31, y1 = Px(2) + 31;

	for (CUnit *alone : {&hall, &enemy}) {
		SelectSingleUnit(*alone);
		// The result is the size of the selection, not the number of units added: the building or
		// enemy alone still counts as 1.
		EXPECT_EQ(1, AddSelectedUnitsInRectangle(x0, y0, x1, y1));
		EXPECT_EQ((Units{alone}), Selection());
	}
	SelectSingleUnit(s1);
	// Only s2 is new here, yet the result is 2, and s1 inside the rectangle is not added a second
	// time.
	EXPECT_EQ(2, AddSelectedUnitsInRectangle(x0, y0, x1, y1));
	EXPECT_EQ((Units{&s1, &s2}), Selection());

	UnSelectAll();
	EXPECT_EQ(2, AddSelectedGroundUnitsInRectangle(x0, y0, x1, y1)) << "an empty selection is replaced";
}

TEST_F(SelectionTest, ByTypeTakesTheOwnUnitsOfTheTypeInTheView)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 9, 9);
	Place("unit-soldier", 30, 30); // beyond the view
	Place("unit-peon", 3, 2);
	Place("unit-soldier", 4, 2, 1);
	CUnit &enemy = Place("unit-soldier", 5, 2, 1);

	EXPECT_EQ(2, SelectUnitsByType(a));
	EXPECT_EQ((Units{&a, &b}), Selection());
	EXPECT_EQ(a.LastGroup, b.LastGroup);

	// The other enemy soldier at (4, 2) is of the same type and in view, but is not taken along.
	EXPECT_EQ(1, SelectUnitsByType(enemy));
	EXPECT_EQ((Units{&enemy}), Selection()) << "a foreign unit is selected alone";

	SelectSingleUnit(Place("unit-peon", 6, 6));
	// The selected peon stays and the two own soldiers in view join it, which makes 3. An enemy as
	// the model adds nothing and gives 0.
	EXPECT_EQ(3, AddSelectedUnitsByType(b));
	EXPECT_EQ(0, AddSelectedUnitsByType(enemy));
}

TEST_F(SelectionTest, TeamMatesSelectionsFollowTheirMessages)
{
	CUnit &a = Place("unit-soldier", 2, 2, 1);
	CUnit &b = Place("unit-soldier", 3, 2, 1);
	CUnit &c = Place("unit-soldier", 4, 2, 1);
	CPlayer &mate = Players[1];
	// Each unit keeps a mask of the players who hold it, one bit per player index; player 1 has
	// the bit with value 2.
	const uint32_t bit = 1u << 1;

	CUnit *three[] = {&a, &b, &c, &a};
	// The third argument chooses the change: 0 makes the units the mate's whole list, 1 takes them
	// out of it. The last argument is the length of the array.
	ChangeTeamSelectedUnits(mate, three, 0, 4);
	EXPECT_EQ(3, TeamNumSelected[1]) << "a unit listed twice is held once";
	CUnit *one[] = {&b};
	ChangeTeamSelectedUnits(mate, one, 1, 1);
	EXPECT_EQ(2, TeamNumSelected[1]);
	EXPECT_EQ(&a, TeamSelected[1][0]);
	EXPECT_EQ(&c, TeamSelected[1][1]);
	EXPECT_EQ(0u, b.TeamSelected & bit);
	EXPECT_EQ(bit, c.TeamSelected & bit);

	// A unit a team mate holds is not taken by the local selection.
	CUnit *taken[] = {&a, &b};
	// The mate still holds a, while b was released above, so only b can be taken.
	ChangeSelectedUnits(taken, 2);
	EXPECT_EQ((Units{&b}), Selection());

	// A unit leaving the map leaves every selection.
	UnSelectUnit(c);
	EXPECT_EQ(1, TeamNumSelected[1]);
	EXPECT_EQ(0u, c.TeamSelected);

	std::vector<CUnit *> many;
	for (int i = 0; i < 12; ++i) {
		many.push_back(&Place("unit-soldier", 2 + i, 8, 1));
	}
	ChangeTeamSelectedUnits(mate, many.data(), 2, 12);
	EXPECT_EQ(SelectionCapacity, TeamNumSelected[1]) << "the list never grows past its capacity";
	// An empty list with mode 0 is how a mate's selection is cleared; the units' bits must go with
	// it.
	ChangeTeamSelectedUnits(mate, nullptr, 0, 0);
	EXPECT_EQ(0, TeamNumSelected[1]);
	EXPECT_EQ(0u, a.TeamSelected);
}

TEST_F(SelectionTest, TheSectionListsTheGroupNumberAndTheSelectedUnits)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit *pair[] = {&a, &b};
	ChangeSelectedUnits(pair, 2);
	// The number is set after the selection is made, so that making it cannot change the value the
	// text is compared with.
	SelectionGroupId = 5;
	// Each unit is followed by a comma, the last one too, which Lua accepts in a table. With slots
	// 0 and 1 the last line reads Selection(2, {"U0000", "U0001", }).
	EXPECT_EQ("\n--- -----------------------------------------\n--- MODULE: selection\n\n"
	          "SetGroupId(5)\nSelection(2, {" + Ref(a) + ", " + Ref(b) + ", })\n",
	          Saved(SaveSelections));
}

TEST_F(SelectionTest, TheSelectionReaderTakesOnlyLiveUnitsOnceWithinTheCapacity)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CleanSelections();
	// SetGroupId returns the number it replaces: 0 after the clean-up, then the 7 set here.
	EXPECT_EQ("0", Eval("return SetGroupId(7)"));
	EXPECT_EQ("7", Eval("return SetGroupId(8)"));
	// Of the six entries only a and b remain: the three references that lead to no unit and the
	// repeated a are skipped without an error, and the reading goes on to b behind them.
	Eval("Selection(6, {" + Ref(a) + ", 'UFFFF', 'U12', 'junk', " + Ref(a) + ", " + Ref(b) + "})");
	EXPECT_EQ((Units{&a, &b}), Selection());
	EXPECT_TRUE(b.Selected);

	// Each call replaces the selection before it. The shorter of count and list decides how much
	// is read: a count of 1 stops before a, and a count of 5 does not read past a list of one.
	Eval("Selection(1, {" + Ref(b) + ", " + Ref(a) + "})");
	EXPECT_EQ((Units{&b}), Selection()) << "the count bounds the list";
	Eval("Selection(5, {" + Ref(a) + "})");
	EXPECT_EQ((Units{&a}), Selection()) << "the list bounds the count";

	EXPECT_EQ("incorrect argument", Fail("Selection(1)"));
	EXPECT_EQ("incorrect argument", Fail("Selection(1, 'U0001')"));
	EXPECT_EQ("incorrect argument", Fail("SetGroupId()"));
}

// ---------------------------------------------------------------------------------------
// Unit groups

class GroupsTest : public SelectionTest
{
protected:
	// Copies the members out, so the result stays as it was when the group changes later.
	Units Group(int n) const
	{
		return Units(GroupUnits(n), GroupUnits(n) + GroupUnitCount(n));
	}
};

TEST_F(GroupsTest, ABuildingFormsAGroupOnlyAlone)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit &c = Place("unit-soldier", 4, 2);
	CUnit &hall = Place("unit-hall", 8, 2);
	// The hall stands between the soldiers to show that it is left out wherever it comes in the
	// list, without ending the loop over the rest.
	CUnit *four[] = {&a, &hall, &b, &c};
	SetGroup(four, 4, 3);
	EXPECT_EQ((Units{&a, &b, &c}), Group(3));
	// GroupId is a mask with one bit per group, so membership in group 3 is the value 8 and not 3.
	EXPECT_EQ(1 << 3, a.GroupId);
	EXPECT_EQ(0, hall.GroupId);

	CUnit *alone[] = {&hall};
	SetGroup(alone, 1, 3);
	EXPECT_EQ((Units{&hall}), Group(3));
	EXPECT_EQ(0, a.GroupId) << "setting a group clears the old members";

	CUnit *more[] = {&a};
	AddToGroup(more, 1, 3);
	EXPECT_EQ((Units{&hall}), Group(3)) << "nothing joins a building";
}

TEST_F(GroupsTest, AGroupGrowsToTheCapacityAndHoldsEachUnitOnce)
{
	std::vector<CUnit *> soldiers;
	for (int i = 0; i < 12; ++i) {
		soldiers.push_back(&Place("unit-soldier", 2 + i, 2));
	}
	SetGroup(soldiers.data(), 2, 1);
	AddToGroup(soldiers.data(), 4, 1);
	EXPECT_EQ((Units{soldiers[0], soldiers[1], soldiers[2], soldiers[3]}), Group(1))
	    << "the overlap is not added twice";
	// Four of the twelve are members already; of the eight new ones only five fit, which fills the
	// group to 9.
	AddToGroup(soldiers.data(), 12, 1);
	EXPECT_EQ(9, GroupUnitCount(1));

	// A lost unit leaves no stale entry behind.
	RemoveUnitFromGroups(*soldiers[1]);
	EXPECT_EQ(8, GroupUnitCount(1));
	for (CUnit *unit : Group(1)) {
		EXPECT_NE(soldiers[1], unit);
	}
}

TEST_F(GroupsTest, OnlyUnitsOfTheLocalTeamAreGrouped)
{
	CUnit &own = Place("unit-soldier", 2, 2);
	CUnit &enemy = Place("unit-soldier", 3, 2, 1);
	CUnit *both[] = {&own, &enemy};
	SetGroup(both, 2, 0);
	EXPECT_EQ((Units{&own}), Group(0));

	// What counts is the team and not the owner: once the other player shares the local player's
	// team, the same call takes both units.
	Players[1].Team = Players[0].Team;
	SetGroup(both, 2, 0);
	EXPECT_EQ((Units{&own, &enemy}), Group(0));
}

TEST_F(GroupsTest, ALostUnitLeavesEveryGroupItWasIn)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit &c = Place("unit-soldier", 4, 2);
	CUnit *abc[] = {&a, &b, &c};
	CUnit *ac[] = {&a, &c};
	SetGroup(abc, 3, 1);
	SetGroup(ac, 2, 4);
	// A unit may be in several groups at once; groups 1 and 4 together give 2 + 16 = 18.
	EXPECT_EQ((1 << 1) | (1 << 4), a.GroupId);

	// The loss has to reach both groups and clear the whole mask. In group 1 the last member c
	// takes the place of a, so a, b, c becomes c, b.
	UnitLost(a);
	EXPECT_EQ((Units{&c, &b}), Group(1)) << "the last member moves into the place";
	EXPECT_EQ((Units{&c}), Group(4));
	EXPECT_EQ(0, a.GroupId);
}

TEST_F(GroupsTest, TheSectionWritesAllTenGroups)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CUnit *pair[] = {&a, &b};
	SetGroup(pair, 2, 2);
	std::string expected = "\n--- -----------------------------------------\n--- MODULE: groups\n\n";
	// Empty groups are written as well, as in Group(0, 0, {}), so the section has ten lines
	// however few groups are in use.
	for (int n = 0; n < 10; ++n) {
		expected += n == 2 ? "Group(2, 2, {" + Ref(a) + ", " + Ref(b) + ", })\n"
		                   : "Group(" + std::to_string(n) + ", 0, {})\n";
	}
	EXPECT_EQ(expected, Saved(SaveGroups));
}

TEST_F(GroupsTest, TheGroupReaderRefusesABadNumberAndKeepsToTheList)
{
	CUnit &a = Place("unit-soldier", 2, 2);
	CUnit &b = Place("unit-soldier", 3, 2);
	CleanGroups();
	Eval("Group(2, 2, {" + Ref(a) + ", " + Ref(b) + "})");
	EXPECT_EQ((Units{&a, &b}), Group(2));
	EXPECT_EQ(1 << 2, b.GroupId);

	// The count of 9 exceeds the list of three, the unknown unit is skipped and b is taken once;
	// that b is already in group 2 does not keep it out of group 5.
	Eval("Group(5, 9, {" + Ref(b) + ", 'U7777', " + Ref(b) + "})");
	EXPECT_EQ((Units{&b}), Group(5));

	// Valid group numbers run from 0 to 9, so 10 and -1 are the nearest wrong ones. The last two
	// calls fail for their form: a missing list, and a string in place of the table.
	EXPECT_EQ("incorrect argument", Fail("Group(10, 0, {})"));
	EXPECT_EQ("incorrect argument", Fail("Group(-1, 0, {})"));
	EXPECT_EQ("incorrect argument", Fail("Group(1, 0)"));
	EXPECT_EQ("incorrect argument", Fail("Group(1, 0, 'U0001')"));
}

} // namespace
