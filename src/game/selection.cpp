/*
 * Keeps the local player's list of selected units and one list for each player's team selection,
 * together with flags in the units that mirror both. Clicks, groups, unit types and rectangles all
 * end in writes to these lists, and the caps on their length come from a capacity that
 * InitSelections fixes and CleanSelections drops. Until InitSelections has run the capacity is 0
 * and nothing can be selected. Units selected together are stamped with a shared group number,
 * through which the same group can be found again later. The list and the group number go into
 * save games as script calls, which the functions at the end read back.
 */
#include "game/selection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "game/groups.h"
#include "game/player.h"
#include "game/script_player.h"
#include "map/map.h"
#include "network/network.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "ui/interface.h"
#include "unit/unit_cache.h"
#include "unit/unit_draw.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"

int NumSelected = 0;
// The first NumSelected entries are in use and the rest are null. The team lists below follow the
// same rule with TeamNumSelected.
CUnit *Selected[UnitMax] = {};
int TeamNumSelected[PlayerMax] = {};
CUnit *TeamSelected[PlayerMax][UnitMax] = {};
int SelectionGroupId = 0;
int SelectionCapacity = 0;

static bool SelectionsSetUp = false;

// The unit cache never hands out more than this many units per search.
constexpr int SearchMax = UnitMax;

// How many units a selection may hold now: MaxSelectable, but never more than the capacity
// the game set the selections up with.
static int SelectionLimit()
{
	// Example: set up with 18, a later MaxSelectable of 50 still gives 18, while 9 takes effect at
	// once. A negative setting gives 0, so callers may cast the result to an unsigned type.
	return std::max(0, std::min(MaxSelectable, SelectionCapacity));
}

void InitSelections()
{
	// Later calls do nothing, so the capacity stays fixed until CleanSelections. MaxSelectable
	// must have its value before the first call.
	if (SelectionsSetUp) {
		return;
	}
	SelectionCapacity = std::max(0, std::min(MaxSelectable, UnitMax));
	SelectionsSetUp = true;
}

void CleanSelections()
{
	SelectionGroupId = 0;
	// Clears the used part alone, which is enough because the entries behind it are null already.
	// The count has to be reset after the fill that uses it.
	std::fill(Selected, Selected + NumSelected, nullptr);
	NumSelected = 0;
	for (int p = 0; p < PlayerMax; ++p) {
		std::fill(TeamSelected[p], TeamSelected[p] + TeamNumSelected[p], nullptr);
		TeamNumSelected[p] = 0;
	}
	SelectionCapacity = 0;
	SelectionsSetUp = false;
}

bool IsOwnOrTeamed(const CUnit &unit)
{
	// Without a local player, or for a unit without an owner, nothing counts as own.
	if (!ThisPlayer || !unit.Player) {
		return false;
	}
	return unit.Player == ThisPlayer || ThisPlayer->IsTeamed(*unit.Player);
}

static bool IsDying(const CUnit &unit)
{
	return unit.CurrentAction() == UnitActionDie;
}

// A unit that a team mate has selected is left to that team mate.
static bool InTeamSelection(const CUnit &unit)
{
	return unit.TeamSelected != 0;
}

// The next selection group number; 0 stays reserved for "no group".
static void NewGroupId()
{
	// A LastGroup of 0 makes the group functions return at once, so a count that arrives at 0
	// moves on to 1.
	++SelectionGroupId;
	if (SelectionGroupId == 0) {
		SelectionGroupId = 1;
	}
}

static void SendSelection()
{
	SendSelectionToTeam(std::vector<CUnit *>(Selected, Selected + NumSelected));
}

void UnSelectAll()
{
	// Takes a fresh number, so that units selected next do not join the group just dropped. The
	// dropped units keep their LastGroup, which lets SelectGroupFromUnit bring them back.
	NewGroupId();
	while (NumSelected > 0) {
		CUnit *unit = Selected[--NumSelected];
		Selected[NumSelected] = nullptr;
		unit->Selected = 0;
	}
}

bool SelectUnit(CUnit &unit)
{
	const CUnitType &type = *unit.Type;
	// The test of unit.Selected keeps a unit from entering the list twice. Types marked as not
	// selectable are refused only while the game runs.
	if (type.Revealer || unit.Removed || NumSelected >= SelectionLimit() || unit.Selected ||
	    (type.IsNotSelectable && GameRunning)) {
		return false;
	}
	Selected[NumSelected++] = &unit;
	unit.Selected = 1;
	// A unit selected alone keeps its earlier group. When a second one joins, the first is stamped
	// too, since it was added without a stamp: with group number 4, both then carry 4.
	if (NumSelected > 1) {
		unit.LastGroup = SelectionGroupId;
		Selected[0]->LastGroup = SelectionGroupId;
	}
	return true;
}

// Takes the entry i out of a list: the last entry moves into its place.
static void RemoveEntry(CUnit **list, int &count, int i)
{
	// For {a, b, c, d} and i = 1 the list becomes {a, d, c, null} with count 3. The null is
	// written last, so removing the last entry itself works too. The order of the entries is not
	// kept, and count must be above 0.
	--count;
	list[i] = list[count];
	list[count] = nullptr;
}

void UnSelectUnit(CUnit &unit)
{
	// The team lists come first, because a unit can be in them without being selected locally, and
	// the check below would then return early.
	for (int p = 0; p < PlayerMax; ++p) {
		const uint32_t bit = 1u << p;
		if (!(unit.TeamSelected & bit)) {
			continue;
		}
		CUnit **list = TeamSelected[p];
		for (int i = 0; i < TeamNumSelected[p]; ++i) {
			if (list[i] == &unit) {
				RemoveEntry(list, TeamNumSelected[p], i);
				break;
			}
		}
		unit.TeamSelected &= ~bit;
	}

	if (!unit.Selected) {
		return;
	}
	for (int i = 0; i < NumSelected; ++i) {
		if (Selected[i] == &unit) {
			RemoveEntry(Selected, NumSelected, i);
			break;
		}
	}
	// The remaining units get a new number, so the removed unit no longer shares a group with
	// them. A single unit left over keeps its old number.
	if (NumSelected > 1) {
		NewGroupId();
		for (int i = 0; i < NumSelected; ++i) {
			Selected[i]->LastGroup = SelectionGroupId;
		}
	}
	unit.Selected = 0;
}

int ToggleSelectUnit(CUnit &unit)
{
	if (unit.Selected) {
		UnSelectUnit(unit);
		return 0;
	}
	SelectUnit(unit);
	return 1;
}

void ChangeSelectedUnits(CUnit **units, int count)
{
	// Has to come before the loop: it clears the Selected flags, which would otherwise make the
	// loop skip units that were selected before. It also nulls the entries of Selected, so the
	// units argument must not point into that array.
	UnSelectAll();
	count = std::max(0, count);
	// The team gets the list as it was passed in, before the filter and the limit below.
	SendSelectionToTeam(std::vector<CUnit *>(units, units + count));
	const int limit = SelectionLimit();
	int n = 0;
	for (int i = 0; i < count && n < limit; ++i) {
		CUnit &unit = *units[i];
		// Since the flag is set as units are taken, unit.Selected also drops duplicates within the
		// list.
		if (unit.Removed || InTeamSelection(unit) || unit.Type->IsNotSelectable || unit.Selected) {
			continue;
		}
		Selected[n++] = &unit;
		unit.Selected = 1;
		// A selection of one leaves LastGroup alone, so clicking a member of a group does not take
		// it out of the group.
		if (count != 1) {
			unit.LastGroup = SelectionGroupId;
		}
	}
	NumSelected = n;
}

void SelectSingleUnit(CUnit &unit)
{
	CUnit *units[1] = {&unit};
	ChangeSelectedUnits(units, 1);
}

int SelectGroup(int group)
{
	const int n = GroupUnitCount(group);
	// An empty group leaves the current selection as it is.
	if (n == 0) {
		return 0;
	}
	ChangeSelectedUnits(GroupUnits(group), n);
	return NumSelected;
}

int AddGroupFromUnitToSelection(CUnit &unit)
{
	// Copied before the loop, because SelectUnit may write a new LastGroup into this very unit
	// while the others are still being compared with the old number.
	const int group = unit.LastGroup;
	if (group == 0) {
		return 0;
	}
	const int limit = SelectionLimit();
	for (int i = 0; i < NumUnits && NumSelected < limit; ++i) {
		CUnit &other = *Units[i];
		if (other.LastGroup == group && !other.Removed) {
			SelectUnit(other);
		}
	}
	return NumSelected;
}

int SelectGroupFromUnit(CUnit &unit)
{
	if (unit.LastGroup == 0) {
		return 0;
	}
	// Clears the list but not LastGroup, so the group can still be found through the unit
	// afterwards.
	UnSelectAll();
	return AddGroupFromUnitToSelection(unit);
}

// The units in the selected viewport's visible fields, widened by one field on each side.
static int SearchVisibleArea(std::vector<CUnit *> &found)
{
	// The cache writes into this buffer, so it needs its full size before the search and is cut to
	// the number found afterwards.
	found.assign(SearchMax, nullptr);
	const CViewport *vp = UI.SelectedViewport;
	if (!vp) {
		found.clear();
		return 0;
	}
	const int n = UnitCache.Select(vp->MapX - 1, vp->MapY - 1, vp->MapX + vp->MapWidth + 1,
	                               vp->MapY + vp->MapHeight + 1, found.data(), SearchMax);
	found.resize(n);
	return n;
}

// A found unit that a by-type selection takes besides the clicked one.
static bool TakesByType(const CUnit &candidate, const CUnit &unit)
{
	return &candidate != &unit && candidate.Type == unit.Type && IsOwnOrTeamed(candidate) &&
	       !IsUnitUnusable(candidate) && !InTeamSelection(candidate);
}

int SelectUnitsByType(CUnit &unit)
{
	std::vector<CUnit *> found;
	SearchVisibleArea(found);
	const CUnitType &type = *unit.Type;
	if (unit.Removed || IsDying(unit) || (type.IsNotSelectable && GameRunning) ||
	    InTeamSelection(unit)) {
		return 0;
	}
	UnSelectAll();
	// The entries below are written directly, without the limit test in SelectUnit, so a limit of
	// 0 has to be caught here.
	if (SelectionLimit() == 0) {
		return 0;
	}
	Selected[0] = &unit;
	NumSelected = 1;
	unit.Selected = 1;
	// A foreign unit, or one whose type is not taken by rectangles, stays selected alone.
	if (!IsOwnOrTeamed(unit) || !type.SelectableByRectangle) {
		return 1;
	}
	const int limit = SelectionLimit();
	for (CUnit *candidate : found) {
		if (NumSelected >= limit) {
			break;
		}
		if (TakesByType(*candidate, unit) && !candidate->Selected) {
			Selected[NumSelected++] = candidate;
			candidate->Selected = 1;
		}
	}
	if (NumSelected > 1) {
		for (int i = 0; i < NumSelected; ++i) {
			Selected[i]->LastGroup = SelectionGroupId;
		}
	}
	SendSelection();
	return NumSelected;
}

int AddSelectedUnitsByType(CUnit &unit)
{
	std::vector<CUnit *> found;
	SearchVisibleArea(found);
	// SelectUnit stands last because it changes the selection: the clicked unit is added only once
	// the other tests have passed.
	if (unit.Removed || IsDying(unit) || !IsOwnOrTeamed(unit) ||
	    !unit.Type->SelectableByRectangle || !SelectUnit(unit)) {
		return 0;
	}
	for (CUnit *candidate : found) {
		if (TakesByType(*candidate, unit) && !SelectUnit(*candidate)) {
			return NumSelected;
		}
	}
	SendSelection();
	return NumSelected;
}

// ---------------------------------------------------------------------------------------
// Rectangles

enum class Kind { Any, Air, Ground };

static bool OfKind(const CUnit &unit, Kind kind)
{
	const bool fly = unit.Type->UnitType == UnitTypeFly;
	// For Ground the comparison is false == fly, so everything that does not fly counts as ground.
	return kind == Kind::Any || (kind == Kind::Air) == fly;
}

// The units whose selection box meets the rectangle, in the order the cache found them.
static std::vector<CUnit *> UnitsInRectangle(int x0, int y0, int x1, int y1)
{
	const int tw = PixelTileSize.x;
	const int th = PixelTileSize.y;
	std::vector<CUnit *> found(SearchMax);
	// The cache searches in tiles, and a unit's box can reach beyond its tile, hence the margin.
	// With tiles 32 pixels wide, x from 100 to 200 searches from 3 - 2 = 1 to 6 + 3 = 9. The exact
	// pixel test follows below.
	const int n = UnitCache.Select(x0 / tw - 2, y0 / th - 2, x1 / tw + 3, y1 / th + 3,
	                               found.data(), SearchMax);
	found.resize(n);
	std::vector<CUnit *> inside;
	for (CUnit *unit : found) {
		const CUnitType &type = *unit->Type;
		// Centres the box on the tiles the unit covers: a box 40 wide on one tile of 32 starts (40
		// - 32) / 2 = 4 pixels left of the tile. IX and OffsetX then shift it.
		const int left = tw * unit->X + unit->IX + type.OffsetX - (type.BoxWidth - tw * type.TileWidth) / 2;
		const int top = th * unit->Y + unit->IY + type.OffsetY - (type.BoxHeight - th * type.TileHeight) / 2;
		// Touching edges count as meeting. The corners must be ordered, with x0 <= x1 and y0 <=
		// y1.
		if (left + type.BoxWidth >= x0 && left <= x1 && top + type.BoxHeight >= y0 && top <= y1) {
			inside.push_back(unit);
		}
	}
	return inside;
}

// The units of the rectangle a rectangle selection may take, at most the selection limit.
static std::vector<CUnit *> RectangleCandidates(int x0, int y0, int x1, int y1, Kind kind)
{
	std::vector<CUnit *> taken;
	const size_t limit = size_t(SelectionLimit());
	for (CUnit *unit : UnitsInRectangle(x0, y0, x1, y1)) {
		if (taken.size() >= limit) {
			break;
		}
		if (IsOwnOrTeamed(*unit) && unit->Type->SelectableByRectangle && !IsUnitUnusable(*unit) &&
		    !InTeamSelection(*unit) && OfKind(*unit, kind)) {
			taken.push_back(unit);
		}
	}
	return taken;
}

// Whether the local player sees the unit in the selected viewport, a building also on the map.
static bool VisibleForRectangle(const CUnit &unit)
{
	// The viewport and the player are tested first, as both are dereferenced afterwards.
	if (!UI.SelectedViewport || !ThisPlayer || !IsUnitVisibleInViewport(unit, *UI.SelectedViewport)) {
		return false;
	}
	return !unit.Type->Building || IsUnitVisibleOnMap(unit, *ThisPlayer);
}

static int SelectInRectangle(int x0, int y0, int x1, int y1, Kind kind)
{
	std::vector<CUnit *> taken = RectangleCandidates(x0, y0, x1, y1, kind);
	if (!taken.empty()) {
		ChangeSelectedUnits(taken.data(), int(taken.size()));
		return int(taken.size());
	}
	// The air and ground forms do not fall back to a single unit, so an empty result leaves the
	// selection unchanged.
	if (kind != Kind::Any) {
		return 0;
	}
	// Nothing to take by rectangle: one unit alone, an own one first, then a resource
	// source the player sees, then any unit the player sees.
	const std::vector<CUnit *> inside = UnitsInRectangle(x0, y0, x1, y1);
	// Each pass goes through the whole list before the next begins, so an own unit found late
	// still wins over a foreign one found early.
	for (CUnit *unit : inside) {
		if (IsOwnOrTeamed(*unit) && !unit->Removed && !IsDying(*unit)) {
			SelectSingleUnit(*unit);
			return 1;
		}
	}
	for (CUnit *unit : inside) {
		if (VisibleForRectangle(*unit) && unit->Type->CanHarvestFrom && !unit->Removed) {
			SelectSingleUnit(*unit);
			return 1;
		}
	}
	for (CUnit *unit : inside) {
		if (VisibleForRectangle(*unit) && !unit->Removed && !IsDying(*unit)) {
			SelectSingleUnit(*unit);
			return 1;
		}
	}
	return 0;
}

static int AddInRectangle(int x0, int y0, int x1, int y1, Kind kind)
{
	if (NumSelected == 0) {
		return SelectInRectangle(x0, y0, x1, y1, kind);
	}
	// A lone foreign unit, or one not taken by rectangles, is not mixed with others; the selection
	// stays as it is.
	if (NumSelected == 1 && (!IsOwnOrTeamed(*Selected[0]) || !Selected[0]->Type->SelectableByRectangle)) {
		return NumSelected;
	}
	const int limit = SelectionLimit();
	for (CUnit *unit : RectangleCandidates(x0, y0, x1, y1, kind)) {
		if (NumSelected >= limit) {
			break;
		}
		// Units that are selected already are refused by SelectUnit, so no entry is doubled.
		SelectUnit(*unit);
	}
	return NumSelected;
}

int SelectUnitsInRectangle(int x0, int y0, int x1, int y1)
{
	return SelectInRectangle(x0, y0, x1, y1, Kind::Any);
}

int AddSelectedUnitsInRectangle(int x0, int y0, int x1, int y1)
{
	return AddInRectangle(x0, y0, x1, y1, Kind::Any);
}

int SelectAirUnitsInRectangle(int x0, int y0, int x1, int y1)
{
	return SelectInRectangle(x0, y0, x1, y1, Kind::Air);
}

int AddSelectedAirUnitsInRectangle(int x0, int y0, int x1, int y1)
{
	return AddInRectangle(x0, y0, x1, y1, Kind::Air);
}

int SelectGroundUnitsInRectangle(int x0, int y0, int x1, int y1)
{
	return SelectInRectangle(x0, y0, x1, y1, Kind::Ground);
}

int AddSelectedGroundUnitsInRectangle(int x0, int y0, int x1, int y1)
{
	return AddInRectangle(x0, y0, x1, y1, Kind::Ground);
}

// ---------------------------------------------------------------------------------------
// Team selections

void ChangeTeamSelectedUnits(CPlayer &player, CUnit *const *units, int mode, int count)
{
	const int p = player.Index;
	// The index serves both as array position and as shift count, so it is checked before either
	// use.
	if (p < 0 || p >= PlayerMax) {
		return;
	}
	const uint32_t bit = 1u << p;
	CUnit **list = TeamSelected[p];
	// A reference, so the changes below go straight into TeamNumSelected.
	int &n = TeamNumSelected[p];
	if (!units) {
		count = 0;
	}
	switch (mode) {
		// Mode 0 replaces the list: it empties it and goes on into mode 2, which adds. Without
		// units, count is 0 and the list is just cleared.
		case 0:
			while (n > 0) {
				CUnit *unit = list[--n];
				list[n] = nullptr;
				unit->TeamSelected &= ~bit;
			}
			[[fallthrough]];
		case 2:
			// Bounded by the capacity and not by SelectionLimit, so a later change of
			// MaxSelectable does not affect team lists.
			for (int i = 0; i < count && n < SelectionCapacity; ++i) {
				CUnit *unit = units[i];
				if (!unit || !unit->Type || unit->Type->IsNotSelectable || (unit->TeamSelected & bit)) {
					continue;
				}
				list[n++] = unit;
				unit->TeamSelected |= bit;
			}
			break;
		case 1:
			for (int i = 0; i < count; ++i) {
				for (int j = 0; j < n; ++j) {
					// Entries in use are not null, so a null in units matches nothing and is not
					// dereferenced.
					if (list[j] == units[i]) {
						RemoveEntry(list, n, j);
						units[i]->TeamSelected &= ~bit;
						break;
					}
				}
			}
			break;
		default:
			break;
	}
}

// ---------------------------------------------------------------------------------------
// Save games

void SaveSelections(CFile &file)
{
	file.printf("\n--- -----------------------------------------\n");
	file.printf("--- MODULE: selection\n\n");
	file.printf("SetGroupId(%d)\n", SelectionGroupId);
	file.printf("Selection(%d, {", NumSelected);
	for (int i = 0; i < NumSelected; ++i) {
		// Slot 26 is written as "U001A", the form UnitFromReference reads. Lua allows the comma
		// left after the last entry.
		file.printf("\"U%04X\", ", unsigned(Selected[i]->Slot));
	}
	file.printf("})\n");
}

CUnit *UnitFromReference(const char *ref)
{
	// At least one character must follow the leading letter, which itself is not checked.
	if (!ref || !ref[0] || !ref[1]) {
		return nullptr;
	}
	char *end = nullptr;
	const long slot = strtol(ref + 1, &end, 16);
	// Anything left after the hexadecimal digits makes the reference invalid, and the range test
	// protects the array access below.
	if (*end != '\0' || slot < 0 || slot >= UnitSlotMax) {
		return nullptr;
	}
	CUnit *unit = UnitSlots[slot];
	return unit && unit->Type ? unit : nullptr;
}

static int CclSetGroupId(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int previous = SelectionGroupId;
	SelectionGroupId = LuaToNumber(l, 1);
	// Hands the previous number back to the script.
	lua_pushnumber(l, previous);
	return 1;
}

// Selection(count, {"U0001", ...}): the save game's list of the selected units. The list
// comes from a file: only live units are taken, each once, at most the capacity.
static int CclSelection(lua_State *l)
{
	LuaCheckArgs(l, 2);
	if (!lua_istable(l, 2)) {
		LuaError(l, "incorrect argument");
	}
	// Sets the capacity if the game has not done so yet; with a capacity of 0 the limit below
	// would let nothing in.
	InitSelections();
	const int count = LuaToNumber(l, 1);
	const int entries = int(lua_objlen(l, 2));
	std::fill(Selected, Selected + NumSelected, nullptr);
	NumSelected = 0;
	// The smallest of the three wins: a count of 12 with 9 entries reads 9. A negative count reads
	// none.
	const int limit = std::min({count, entries, SelectionCapacity});
	for (int i = 0; i < limit; ++i) {
		lua_rawgeti(l, 2, i + 1);
		CUnit *unit = lua_isstring(l, -1) ? UnitFromReference(lua_tostring(l, -1)) : nullptr;
		lua_pop(l, 1);
		if (!unit || std::find(Selected, Selected + NumSelected, unit) != Selected + NumSelected) {
			continue;
		}
		Selected[NumSelected++] = unit;
		unit->Selected = 1;
	}
	return 0;
}

void SelectionCclRegister()
{
	lua_register(Lua, "SetGroupId", CclSetGroupId);
	lua_register(Lua, "Selection", CclSelection);
}
