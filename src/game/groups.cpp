/*
 * Stores up to ten numbered lists of units in fixed arrays and mirrors each membership as a bit in
 * the unit's GroupId. The arrays and the bits must change together: a lost unit is found in its
 * groups by those bits alone. InitGroups has to run before units are added, because the capacity
 * is 0 until then. A save game writes the lists as calls of the script function Group, which fills
 * them again on loading.
 */
#include "game/groups.h"

#include <algorithm>

#include "game/player.h"
#include "game/script_player.h"
#include "game/selection.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "unit/unit.h"
#include "unit/unittype.h"

namespace {

struct UnitGroup
{
	CUnit *Units[UnitMax] = {};
	int NumUnits = 0;
};

UnitGroup UnitGroups[NumUnitGroups];
// The capacity of every group, taken from the selection's when the groups were set up.
int GroupCapacity = 0;
bool GroupsSetUp = false;

bool ValidGroup(int group)
{
	return group >= 0 && group < NumUnitGroups;
}

} // namespace

void InitGroups()
{
	if (GroupsSetUp) {
		return;
	}
	InitSelections();
	GroupCapacity = SelectionCapacity;
	GroupsSetUp = true;
}

void CleanGroups()
{
	for (UnitGroup &g : UnitGroups) {
		std::fill(g.Units, g.Units + g.NumUnits, nullptr);
		g.NumUnits = 0;
	}
	GroupCapacity = 0;
	GroupsSetUp = false;
}

int GroupUnitCount(int group)
{
	return ValidGroup(group) ? UnitGroups[group].NumUnits : 0;
}

CUnit **GroupUnits(int group)
{
	return ValidGroup(group) ? UnitGroups[group].Units : nullptr;
}

void ClearGroup(int group)
{
	if (!ValidGroup(group)) {
		return;
	}
	UnitGroup &g = UnitGroups[group];
	for (int i = 0; i < g.NumUnits; ++i) {
		g.Units[i]->GroupId &= ~(1 << group);
		g.Units[i] = nullptr;
	}
	g.NumUnits = 0;
}

void AddToGroup(CUnit **units, int count, int group)
{
	if (!ValidGroup(group)) {
		return;
	}
	UnitGroup &g = UnitGroups[group];
	const int bit = 1 << group;
	if (g.NumUnits == 1 && !g.Units[0]->Type->SelectableByRectangle) {
		return;
	}
	// Before InitGroups the capacity is 0, so the loop does not run and nothing is added.
	const int limit = std::min(GroupCapacity, MaxSelectable);
	for (int i = 0; i < count && g.NumUnits < limit; ++i) {
		CUnit &unit = *units[i];
		// A unit already in the group would stay listed once it is lost.
		if (!ThisPlayer || !ThisPlayer->IsTeamed(unit) || (unit.GroupId & bit)) {
			continue;
		}
		// The count is that of the whole call, before filtering: a building passed together with
		// one soldier is skipped even if the group is empty.
		if (unit.Type->SelectableByRectangle || (count == 1 && g.NumUnits == 0)) {
			g.Units[g.NumUnits++] = &unit;
			unit.GroupId |= bit;
		}
	}
}

void SetGroup(CUnit **units, int count, int group)
{
	ClearGroup(group);
	AddToGroup(units, count, group);
}

void RemoveUnitFromGroups(CUnit &unit)
{
	for (int n = 0; n < NumUnitGroups; ++n) {
		if (!(unit.GroupId & (1 << n))) {
			continue;
		}
		UnitGroup &g = UnitGroups[n];
		for (int i = 0; i < g.NumUnits; ++i) {
			if (g.Units[i] == &unit) {
				--g.NumUnits;
				// The last unit fills the gap, so the order may change: taking A out of A, B, C
				// leaves C, B.
				g.Units[i] = g.Units[g.NumUnits];
				g.Units[g.NumUnits] = nullptr;
				break;
			}
		}
	}
	unit.GroupId = 0;
}

void SaveGroups(CFile &file)
{
	file.printf("\n--- -----------------------------------------\n");
	file.printf("--- MODULE: groups\n\n");
	for (int n = 0; n < NumUnitGroups; ++n) {
		const UnitGroup &g = UnitGroups[n];
		file.printf("Group(%d, %d, {", n, g.NumUnits);
		for (int i = 0; i < g.NumUnits; ++i) {
			// The slot is written in hexadecimal with at least four digits, so slot 26 becomes
			// U001A.
			file.printf("\"U%04X\", ", unsigned(g.Units[i]->Slot));
		}
		file.printf("})\n");
	}
}

// Group(n, count, {"U0001", ...}): one group of a save game. The values come from a file:
// a group number outside 0 to 9 is refused; only live units are taken, each once, at most
// the capacity.
static int CclGroup(lua_State *l)
{
	LuaCheckArgs(l, 3);
	const int group = LuaToNumber(l, 1);
	if (!ValidGroup(group) || !lua_istable(l, 3)) {
		LuaError(l, "incorrect argument");
	}
	// A save game may be read before the groups are set up; without this the capacity could still
	// be 0 and the list would be dropped.
	InitGroups();
	const int count = LuaToNumber(l, 2);
	const int entries = int(lua_objlen(l, 3));
	UnitGroup &g = UnitGroups[group];
	std::fill(g.Units, g.Units + g.NumUnits, nullptr);
	g.NumUnits = 0;
	// The smallest value wins: a count of 5 with 3 entries and a capacity of 9 reads 3. A negative
	// count reads none.
	const int limit = std::min({count, entries, GroupCapacity});
	for (int i = 0; i < limit; ++i) {
		lua_rawgeti(l, 3, i + 1);
		CUnit *unit = lua_isstring(l, -1) ? UnitFromReference(lua_tostring(l, -1)) : nullptr;
		// Popped before the test below, so that skipped entries leave nothing on the Lua stack.
		lua_pop(l, 1);
		if (!unit || std::find(g.Units, g.Units + g.NumUnits, unit) != g.Units + g.NumUnits) {
			continue;
		}
		g.Units[g.NumUnits++] = unit;
		unit->GroupId |= 1 << group;
	}
	return 0;
}

void GroupCclRegister()
{
	lua_register(Lua, "Group", CclGroup);
}
