/*
 * Writes the unit slots and live units as Lua calls into a save game and rebuilds the same records
 * when that script runs. SaveUnits emits one SlotUsage call and then one Unit call for each live
 * unit. On loading, CclSlotUsage must run first: it makes a blank record for each slot, so that a
 * Unit call can point to a unit whose own call comes later. CclUnit fills its record and parks in
 * LoadedUnits, keyed by slot, what cannot be applied yet. FinishLoadedUnits then checks the links
 * between records, restores the saved orders of the lists and puts the units on the map.
 */
#include "unit/unit_save.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>
#include <vector>

#include "game/construct.h"
#include "game/game.h"
#include "game/player.h"
#include "game/spells.h"
#include "map/map.h"
#include "map/patch.h"
#include "orders/order.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace {

// ---------------------------------------------------------------------------------------
// Writing

// The order in which the map's field lists hold the units on the map. A unit enters the
// lists of all its fields at once, so every list is ordered by the units' last entry: any
// order that keeps each list's order puts them back as they were. Ties (units that share
// no field) keep the order of the live-unit list.
std::unordered_map<const CUnit *, int> CacheOrder()
{
	// Positions in Units stand for the units in the sort below, so a smaller number means earlier
	// in the live-unit list.
	std::unordered_map<const CUnit *, int> index;
	for (int i = 0; i < NumUnits; ++i) {
		index[Units[i]] = i;
	}
	// Neighbours in a field list become an edge from the earlier unit to the later one, and a
	// topological sort turns the edges into one numbering that suits every list. With the lists
	// {A, B} and {B, C}, the edges A to B and B to C give A 0, B 1 and C 2.
	std::vector<std::vector<int>> after(static_cast<size_t>(NumUnits));
	std::vector<int> before(static_cast<size_t>(NumUnits), 0);
	std::vector<char> cached(static_cast<size_t>(NumUnits), 0);
	for (int y = 0; y < UnitCache.Height; ++y) {
		for (int x = 0; x < UnitCache.Width; ++x) {
			const std::vector<CUnit *> &list = UnitCache.FieldList(x, y);
			int previous = -1;
			for (const CUnit *unit : list) {
				const auto it = index.find(unit);
				// A unit that is not in Units gets no number. As previous keeps its value, the
				// units on either side of it are still linked to each other.
				if (it == index.end()) {
					continue;
				}
				const int i = it->second;
				cached[i] = 1;
				if (previous >= 0 && previous != i) {
					// Two units that share several fields get the same edge once for each field.
					// before counts every copy and the loop over after takes every copy off again,
					// so the repeats do no harm.
					after[previous].push_back(i);
					++before[i];
				}
				previous = i;
			}
		}
	}
	// With std::greater the queue hands out the smallest position first, which is what settles the
	// ties in favour of the live-unit list.
	std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
	for (int i = 0; i < NumUnits; ++i) {
		if (cached[i] && before[i] == 0) {
			ready.push(i);
		}
	}
	// Units that stand in no field list get no entry here, and so no "cache-order" key in the
	// file.
	std::unordered_map<const CUnit *, int> order;
	int next = 0;
	while (!ready.empty()) {
		const int i = ready.top();
		ready.pop();
		order[Units[i]] = next++;
		for (int j : after[i]) {
			if (--before[j] == 0) {
				ready.push(j);
			}
		}
	}
	// Lists that contradict each other cannot come from the cache's own operations; the
	// units caught in such a knot follow in list order.
	for (int i = 0; i < NumUnits; ++i) {
		if (cached[i] && !order.count(Units[i])) {
			order[Units[i]] = next++;
		}
	}
	return order;
}

// Set while SaveUnits writes the section.
const std::unordered_map<const CUnit *, int> *SavingCacheOrder = nullptr;

// One character for each player, player 0 first, as ReadMask reads it back. Mask 5 has bits 0 and
// 2 set, so the text starts with "X_X".
std::string MaskText(unsigned mask)
{
	std::string s(PlayerMax, '_');
	for (int p = 0; p < PlayerMax; ++p) {
		if (mask & (1u << p)) {
			s[p] = 'X';
		}
	}
	return s;
}

// Position of a frame in a construction's frame list, -1 when it is not there.
int ConstructionFramePosition(const CConstruction *construction, const CConstructionFrame *frame)
{
	if (!construction || !frame) {
		return -1;
	}
	// Frames are saved by position because a pointer means nothing to the game that loads the
	// file. ConstructionFrameAt walks the same list to turn the position back into a frame.
	int n = 0;
	for (const CConstructionFrame *f = construction->Frames; f; f = f->Next, ++n) {
		if (f == frame) {
			return n;
		}
	}
	return -1;
}

// Ops in an op array, the closing op included.
int AnimationScriptLength(const CUnitAnimationOp *script)
{
	// The loop has no other end than the closing op, so an array without AnimationEnd would be
	// overrun. Two ops and the closing one give 3, which makes 0 to 2 the valid op positions.
	int n = 0;
	while (script[n].Kind != AnimationEnd) {
		++n;
	}
	return n + 1;
}

// The actions for which SaveOrderData writes the walk. An action that is not listed here is saved
// without its path.
bool WalkingAction(uint8_t action)
{
	switch (action) {
		case UnitActionFollow:
		case UnitActionMove:
		case UnitActionAttack:
		case UnitActionAttackGround:
		case UnitActionSpellCast:
		case UnitActionBoard:
		case UnitActionUnload:
		case UnitActionPatrol:
		case UnitActionBuild:
		case UnitActionRepair:
			return true;
		default:
			return false;
	}
}

void SaveOrderData(const CUnit &unit, CFile &file)
{
	// The current action decides which part of Data is written, as the parts may share storage and
	// only one of them has a meaning at a time. An action that none of the branches knows writes
	// nothing.
	const uint8_t action = unit.CurrentAction();
	const UnitOrderData &data = unit.Data;
	if (action == UnitActionTrain) {
		file.printf(",\n  \"data-train\", {");
		file.printf("\"ticks\", %d, ", data.Train.Ticks);
		file.printf("}");
	} else if (action == UnitActionBuilt) {
		file.printf(",\n  \"data-built\", {");
		if (data.Built.Worker) {
			file.printf("\"worker\", \"%s\", ", UnitReference(*data.Built.Worker).c_str());
		}
		file.printf("\"progress\", %d, \"frame\", %d,", data.Built.Progress,
		            ConstructionFramePosition(unit.Type->Construction, data.Built.Frame));
		if (data.Built.Cancel) {
			file.printf(" \"cancel\",");
		}
		file.printf("}");
	} else if (action == UnitActionResource) {
		file.printf(",\n  \"data-harvest\", {");
		file.printf("\"current-production\", {");
		file.printf("%d", data.Harvest.CurrentProduction[0]);
		file.printf(", %d", data.Harvest.CurrentProduction[1]);
		file.printf("}}");
	} else if (WalkingAction(action)) {
		file.printf(",\n  \"data-move\", {");
		// The reader sets Fast to 1 on "fast" and lets "fast-value" replace it, so the two keys
		// must keep this order. A Fast of 3 becomes "fast", "fast-value", 3, while a Fast of 1
		// needs the first key alone.
		if (data.Move.Fast) {
			file.printf("\"fast\", ");
			// The path step counts blocked steps down in it.
			if (data.Move.Fast != 1) {
				file.printf("\"fast-value\", %d, ", data.Move.Fast);
			}
		}
		if (data.Move.Length < 0) {
			// No usable path, and why (the walk looks at it).
			file.printf("\"length\", %d, ", data.Move.Length);
		}
		// A positive length is not written as a number: ReadDataMove takes it from the number of
		// path entries. A length of 0 writes neither key.
		if (data.Move.Length > 0) {
			file.printf("\"path\", {");
			for (int i = 0; i < data.Move.Length && i < MaxPathLength; ++i) {
				file.printf("%d, ", data.Move.Path[i]);
			}
			file.printf("},");
		}
		file.printf("}");
		if (action == UnitActionRepair) {
			// The repair points share their storage with the walk; both read back in turn.
			file.printf(",\n  \"data-repair\", {\"progress\", %d}", data.Repair.Progress);
		}
	}
}

// The keys of our own that a loaded game needs to go on exactly as this one.
void SaveContinuationKeys(const CUnit &unit, CFile &file)
{
	std::vector<std::string> keys;
	char buf[160];
	std::string text = "\"vis-count\", {";
	for (int p = 0; p < PlayerMax; ++p) {
		text += (p ? ", " : "") + std::to_string(unit.VisCount[p]);
	}
	keys.push_back(text + "}");
	if (unit.Seen.Held) {
		keys.push_back("\"seen-held\", \"" + MaskText(unit.Seen.Held) + "\"");
	}
	// A unit saved through SaveUnit alone, or one that stands in no field list, goes without this
	// key. PlaceLoadedUnits then puts it behind the numbered ones.
	if (SavingCacheOrder) {
		const auto it = SavingCacheOrder->find(&unit);
		if (it != SavingCacheOrder->end()) {
			keys.push_back("\"cache-order\", " + std::to_string(it->second));
		}
	}
	// PlayerSlot points into the owner's Units array, so the difference of the pointers is the
	// unit's position there: Units + 4 gives 4. The range test comes first because the difference
	// means nothing for a pointer outside the used part of the array.
	if (unit.Player && unit.PlayerSlot && unit.PlayerSlot >= unit.Player->Units &&
	    unit.PlayerSlot < unit.Player->Units + unit.Player->TotalNumUnits) {
		keys.push_back("\"owner-position\", " + std::to_string(unit.PlayerSlot - unit.Player->Units));
	}
	// The position in FogGhosts is saved, and not just the membership, because FinishLoadedUnits
	// fills the list again in this order.
	const auto ghost = std::find(FogGhosts.begin(), FogGhosts.end(), &unit);
	if (ghost != FogGhosts.end()) {
		keys.push_back("\"fog-ghost\", " + std::to_string(ghost - FogGhosts.begin()));
	}
	if (unit.Player) {
		// The maps are keyed by non-const pointers. The cast serves only the two lookups, which do
		// not change the unit.
		CUnit *key = const_cast<CUnit *>(&unit);
		const auto requested = unit.Player->UnitsConsumingResourcesRequested.find(key);
		const auto actual = unit.Player->UnitsConsumingResourcesActual.find(key);
		// The unit must be in both maps for the key to be written. The two requested rates come
		// first and the two actual ones after them, the order in which RestoreConsumers takes them
		// apart.
		if (requested != unit.Player->UnitsConsumingResourcesRequested.end() &&
		    actual != unit.Player->UnitsConsumingResourcesActual.end()) {
			snprintf(buf, sizeof(buf), "\"resource-claims\", {%d, %d, %d, %d}", requested->second[0],
			         requested->second[1], actual->second[0], actual->second[1]);
			keys.push_back(buf);
		}
	}
	// The first key brings the comma that ends the text before it, the later ones just a
	// separator. "vis-count" is pushed for every unit, so the list is never empty.
	for (size_t i = 0; i < keys.size(); ++i) {
		file.printf("%s%s", i ? ", " : ",\n  ", keys[i].c_str());
	}
}

} // namespace

// The slot in hexadecimal with four digits after the "U": slot 26 becomes "U001A". That takes six
// bytes of the buffer with the closing zero. ReferencedRecord is the reverse.
std::string UnitReference(const CUnit &unit)
{
	char ref[8];
	snprintf(ref, sizeof(ref), "U%04X", unsigned(unit.Slot) & 0xFFFFu);
	return ref;
}

void SaveOrder(const COrder &order, CFile &file)
{
	// The order becomes a flat Lua list in which the action keyword stands alone and every other
	// key is followed by its value. Null pointers are left out: CclParseOrder resets the order
	// before it reads, so a missing key means the reset value.
	file.printf("{");
	// The test keeps the index inside the keyword table. An order with an action outside it is
	// written without a keyword.
	if (order.Action < UnitActionCount) {
		file.printf("\"%s\",", UnitActionKeywords[order.Action]);
	}
	file.printf(" \"range\", %d,", order.Range);
	file.printf(" \"width\", %d,", order.Width);
	file.printf(" \"height\", %d,", order.Height);
	file.printf(" \"min-range\", %d,", order.MinRange);
	if (order.Goal) {
		file.printf(" \"goal\", \"%s\",", UnitReference(*order.Goal).c_str());
	}
	file.printf(" \"tile\", {%d, %d},", order.X, order.Y);
	if (order.Type) {
		file.printf(" \"type\", %s,", LuaQuote(order.Type->Ident).c_str());
	}
	if (order.Action == UnitActionSpellCast) {
		if (order.Spell) {
			file.printf(" \"spell\", %s,", LuaQuote(order.Spell->Ident).c_str());
		}
	} else if (order.Action == UnitActionPatrol || order.PatrolX || order.PatrolY) {
		// The two numbers of any other order are written too, so that nothing is lost.
		file.printf(" \"patrol\", {%d, %d},", order.PatrolX, order.PatrolY);
	}
	file.printf("}");
}

void SaveUnit(const CUnit &unit, CFile &file)
{
	// The sequence of the keys is part of the format, because CclUnit refuses a line that breaks
	// it. "type" and "seen-type" stand before "player" and everything else after it, "order-count"
	// before "orders", and "curr-anim" before "anim".
	const CUnitType &type = *unit.Type;
	file.printf("\nUnit(%d, ", unit.Slot);
	file.printf("\"type\", %s, ", LuaQuote(type.Ident).c_str());
	if (unit.Seen.Type) {
		file.printf("\"seen-type\", %s, ", LuaQuote(unit.Seen.Type->Ident).c_str());
	}
	// CclUnit needs an owner for every unit, so a unit without a player is written as belonging to
	// player 0.
	file.printf("\"player\", %d,\n  ", unit.Player ? unit.Player->Index : 0);
	if (unit.Next) {
		file.printf("\"next\", %d, ", unit.Next->Slot);
	}
	file.printf("\"tile\", {%d, %d}, ", unit.X, unit.Y);
	file.printf("\"seen-tile\", {%d, %d}, ", unit.Seen.X, unit.Seen.Y);
	file.printf("\"refs\", %lu, ", static_cast<unsigned long>(unit.Refs));
	// Stats points into the Stats array of the unit's own type, so the difference is an index that
	// CclUnit can apply to the type it loads. A unit without stats gets the index of its owner, or
	// 0 without one.
	const int stats = unit.Stats ? static_cast<int>(unit.Stats - type.Stats) : (unit.Player ? unit.Player->Index : 0);
	file.printf("\"stats\", %d,\n  ", stats);
	file.printf("\"pixel\", {%d, %d}, ", unit.IX, unit.IY);
	file.printf("\"seen-pixel\", {%d, %d}, ", unit.Seen.IX, unit.Seen.IY);
	file.printf("\"frame\", %d, ", unit.Frame);
	// This value stands for a frame that was not seen. It is written as the lone key "not-seen",
	// for which CclUnit puts the same value back.
	if (unit.Seen.Frame == 0x7FFFFFFF) {
		file.printf("\"not-seen\", ");
	} else {
		file.printf("\"seen\", %d, ", unit.Seen.Frame);
	}
	file.printf("\"direction\", %d,\n  ", unit.Direction);
	file.printf("\"attacked\", %lu,\n ", static_cast<unsigned long>(unit.Attacked));
	file.printf(" \"current-sight-range\", %d,", unit.CurrentSightRange);
	if (unit.Burning) {
		file.printf(" \"burning\",");
	}
	if (unit.Destroyed) {
		file.printf(" \"destroyed\",");
	}
	if (unit.Removed) {
		file.printf(" \"removed\",");
	}
	if (unit.Selected) {
		file.printf(" \"selected\",");
	}
	if (unit.RescuedFrom) {
		file.printf(" \"rescued-from\", %d,", unit.RescuedFrom->Index);
	}
	if (unit.Container && unit.Removed) {
		file.printf(" \"host-info\", {%d, %d, %d, %d}, ", unit.Container->X, unit.Container->Y,
		            unit.Container->Type->TileWidth, unit.Container->Type->TileHeight);
	}
	file.printf(" \"seen-by-player\", \"%s\",\n ", MaskText(unit.Seen.ByPlayer).c_str());
	file.printf(" \"seen-destroyed\", \"%s\",\n ", MaskText(unit.Seen.Destroyed).c_str());
	if (unit.Constructed) {
		file.printf(" \"constructed\",");
	}
	if (unit.Seen.Constructed) {
		file.printf(" \"seen-constructed\",");
	}
	// The frame is looked up in the construction of the type that was seen, which may differ from
	// the unit's present type; CclUnit does the same. A frame that is not found there is left out.
	if (unit.Seen.CFrame) {
		const int position =
			ConstructionFramePosition(unit.Seen.Type ? unit.Seen.Type->Construction : nullptr, unit.Seen.CFrame);
		if (position >= 0) {
			file.printf(" \"seen-cframe\", %d,", position);
		}
	}
	file.printf(" \"seen-state\", %d, ", unit.Seen.State);
	file.printf("\"ttl\", %lu, ", static_cast<unsigned long>(unit.TTL));
	// A variable's own name serves as its key, and CclUnit looks it up only when no fixed key
	// matches. A variable must therefore not be named like one of the fixed keys.
	for (int i = 0; i < UnitTypeVariables.Count && unit.Variable; ++i) {
		const CUnitVariable &var = unit.Variable[i];
		file.printf("%s, {Value = %d, Max = %d, Increase = %d, Enable = %s},\n  ",
		            LuaQuote(UnitTypeVariables.Names[i]).c_str(), var.Value, var.Max, var.Increase,
		            var.Enable ? "true" : "false");
	}
	file.printf("\"group-id\", %d,\n  ", unit.GroupId);
	file.printf("\"last-group\", %d,\n  ", unit.LastGroup);
	file.printf("\"resources-held\", {");
	file.printf("%d", unit.ResourcesHeld[0]);
	file.printf(", %d", unit.ResourcesHeld[1]);
	file.printf("},\n  ");
	file.printf("\"production-efficiency\", %d, ", unit.ProductionEfficiency);
	file.printf("\"sub-action\", %d, ", unit.SubAction);
	file.printf("\"wait\", %d, ", unit.Wait);
	file.printf("\"state\", %d,", unit.State);
	file.printf("\"anim-wait\", %d,", unit.Anim.Wait);
	// The script is saved as its index and the current op as its distance from the start of the
	// script, so CurrAnim + 3 becomes 3. Without a known script neither is written, since CclUnit
	// refuses "anim" without a script to apply it to.
	const int script = unit.Anim.CurrAnim ? AnimationScriptIndex(unit.Anim.CurrAnim) : -1;
	if (script >= 0) {
		file.printf("\"curr-anim\", %d,", script);
		const long op = unit.Anim.Anim ? unit.Anim.Anim - unit.Anim.CurrAnim : -1;
		if (op >= 0 && op < AnimationScriptLength(unit.Anim.CurrAnim)) {
			file.printf("\"anim\", %ld,", op);
		}
	}
	if (unit.Anim.Unbreakable) {
		file.printf(" \"unbreakable\",");
	}
	file.printf("\n  \"blink\", %d,", unit.Blink);
	if (unit.Moving) {
		file.printf(" \"moving\",");
	}
	if (unit.ReCast) {
		file.printf(" \"re-cast\",");
	}
	if (unit.Boarded) {
		file.printf(" \"boarded\",");
	}
	if (unit.AutoRepair) {
		file.printf(" \"auto-repair\",");
	}
	file.printf(" \"units-boarded-count\", %d,", unit.BoardCount);
	if (unit.UnitInside) {
		file.printf("\n  \"units-contained\", {");
		// Oldest first: read back in this order, they form the same ring.
		const CUnit *inside = unit.UnitInside->PrevContained;
		// The units inside form a ring without a null end, so InsideCount is what stops the walk.
		for (int i = 0; i < unit.InsideCount; ++i, inside = inside->PrevContained) {
			file.printf("%s\"%s\"", i ? ", " : "", UnitReference(*inside).c_str());
		}
		file.printf("},\n  ");
	}
	file.printf("\"order-count\", %d,\n  ", unit.OrderCount);
	file.printf("\"order-flush\", %d,\n  ", unit.OrderFlush);
	file.printf("\"orders\", {");
	for (int i = 0; i < unit.OrderCount && i < static_cast<int>(unit.Orders.size()); ++i) {
		file.printf("\n ");
		SaveOrder(*unit.Orders[i], file);
		file.printf(",");
	}
	file.printf("},\n  \"saved-order\", ");
	SaveOrder(unit.SavedOrder, file);
	file.printf(",\n  \"new-order\", ");
	SaveOrder(unit.NewOrder, file);
	// The handlers keep their data from the order's first cycle on (a building under
	// construction counts its progress with sub-action 0), so it is written whatever the
	// sub-action.
	if (unit.CurrentAction() != UnitActionDie) {
		SaveOrderData(unit, file);
	}
	if (unit.Goal) {
		file.printf(",\n  \"goal\", %d", unit.Goal->Slot);
	}
	if (unit.AutoCastSpell) {
		// Spells are named by ident and not by slot, one "auto-cast" key for each, so the key may
		// occur several times in a line. The slot is checked against CanCastSpell because
		// AutoCastSpell has one entry for each entry there.
		for (const SpellType *spell : SpellTypeTable) {
			if (spell->Slot >= 0 && static_cast<size_t>(spell->Slot) < type.CanCastSpell.size() &&
			    unit.AutoCastSpell[spell->Slot]) {
				file.printf(",\n  \"auto-cast\", %s", LuaQuote(spell->Ident).c_str());
			}
		}
	}
	SaveContinuationKeys(unit, file);
	file.printf(")\n");
}

void SaveUnitSlots(CFile &file)
{
	// The first number is how many slots have a record, and the tables name those among them that
	// are released. SlotUsage(5, {Slot = 2, FreeCycle = 900}) means slots 0 to 4, of which slot 2
	// is released. In a released record Refs holds the free cycle. The tables follow the order of
	// ReleasedUnits, and the reader releases in the same order.
	file.printf("SlotUsage(%d", UnitSlotFree);
	for (const CUnit *unit : ReleasedUnits) {
		file.printf(", {Slot = %d, FreeCycle = %lu}", unit->Slot, static_cast<unsigned long>(unit->Refs));
	}
	file.printf(")\n");
}

void SaveUnits(CFile &file)
{
	// Worked out once for the whole section, since it goes through every field of the map. The map
	// is a local object, so the pointer to it has to be cleared before the function returns.
	const std::unordered_map<const CUnit *, int> order = CacheOrder();
	SavingCacheOrder = &order;
	SaveUnitSlots(file);
	for (int i = 0; i < NumUnits; ++i) {
		SaveUnit(*Units[i], file);
	}
	SavingCacheOrder = nullptr;
}

// ---------------------------------------------------------------------------------------
// Reading

namespace {

// What a unit line carries for the steps after the script.
struct LoadedUnit
{
	// The flags and the values of -1 tell a key that was missing from one that was 0, as 0 is a
	// valid count and a valid position. The later steps fall back to what they work out themselves
	// where a key was missing.
	bool HasVisCount = false;
	int VisCount[PlayerMax] = {};
	unsigned SeenHeld = 0;
	int CacheOrder = -1;
	int OwnerPosition = -1;
	int FogGhost = -1;
	bool HasClaims = false;
	// The two requested rates, then the two actual ones.
	int Claims[4] = {};
};

// Keyed by unit slot. CclUnit fills it, the steps after the script read it, and ForgetLoadedUnits
// empties it. It lives outside CclUnit because a Lua error may leave that function at almost any
// key.
std::map<int, LoadedUnit> LoadedUnits;
// A unit line carried claims: the consumers the file lists are all there are.
bool LoadedClaims = false;

void RequireLoading(lua_State *l, const char *function)
{
	// Like the other checks in the reader, this one counts on LuaError not returning. The code
	// behind a failed check goes on as if the value were good.
	if (!SaveGameLoading) {
		LuaError(l, "%s: only a save game that is being loaded restores units", function);
	}
}

// An integer number at the index within [lo, hi], else a Lua error naming the key.
long long IntegerIn(lua_State *l, int index, const char *key, long long lo, long long hi)
{
	// The type itself is compared because lua_isnumber would also accept a string such as "12".
	if (lua_type(l, index) != LUA_TNUMBER) {
		LuaError(l, "%s: a number is needed", key);
	}
	const double value = lua_tonumber(l, index);
	// The comparison is negated so that NaN fails it too, since NaN compares false with
	// everything. The floor test refuses fractions: 2.5 is an error and is not cut down to 2. The
	// range is checked before the cast because casting a double that does not fit is undefined.
	if (!(value >= static_cast<double>(lo) && value <= static_cast<double>(hi)) || std::floor(value) != value) {
		LuaError(l, "%s: %.14g is out of range", key, value);
	}
	return static_cast<long long>(value);
}

int IntIn(lua_State *l, int index, const char *key, int lo, int hi)
{
	// Nothing is lost in the cast, as both bounds are ints themselves.
	return static_cast<int>(IntegerIn(l, index, key, lo, hi));
}

int AnyInt(lua_State *l, int index, const char *key)
{
	return IntIn(l, index, key, INT32_MIN, INT32_MAX);
}

uint32_t Unsigned32(lua_State *l, int index, const char *key)
{
	// Goes through the 64-bit reader because the upper half of this range does not fit an int.
	return static_cast<uint32_t>(IntegerIn(l, index, key, 0, 0xFFFFFFFFLL));
}

// Entry k (from 1) of the table at the index, as an integer within [lo, hi].
int TableIntIn(lua_State *l, int index, int k, const char *key, int lo, int hi)
{
	// The value is pushed and popped again, which leaves the stack as it was. A caller's index,
	// even one counted from the top, stays valid for the next entry.
	lua_rawgeti(l, index, k);
	const int value = IntIn(l, -1, key, lo, hi);
	lua_pop(l, 1);
	return value;
}

// A table of exactly n entries at the index, else "incorrect argument".
void CheckTable(lua_State *l, int index, size_t n)
{
	if (!lua_istable(l, index) || lua_objlen(l, index) != n) {
		LuaError(l, "incorrect argument");
	}
}

void ReadPair(lua_State *l, int index, const char *key, int lo, int hi, int &a, int &b)
{
	CheckTable(l, index, 2);
	a = TableIntIn(l, index, 1, key, lo, hi);
	b = TableIntIn(l, index, 2, key, lo, hi);
}

const char *StringAt(lua_State *l, int index)
{
	// A number is refused here, because lua_tostring would turn it into a string in place, inside
	// the stack slot it is read from.
	if (lua_type(l, index) != LUA_TSTRING) {
		LuaError(l, "incorrect argument");
	}
	// The text belongs to Lua and lives as long as something still refers to the string. The
	// readers below pop a key and go on using its text, which works because the table they took it
	// from still holds it.
	return lua_tostring(l, index);
}

// The record of a slot that the slot table holds (released ones excepted, and blank ones
// too unless allowed).
CUnit *SlotRecord(lua_State *l, long long slot, const char *key)
{
	// A record that is still blank passes, because a unit line may name a unit whose own line
	// comes later. CheckLinks refuses the goals, "next" units and containers that are still blank
	// when the script is done.
	if (slot < 0 || slot >= UnitSlotFree || !UnitSlots[slot]) {
		LuaError(l, "%s: no unit slot %lld", key, slot);
	}
	CUnit *unit = UnitSlots[slot];
	if (std::find(ReleasedUnits.begin(), ReleasedUnits.end(), unit) != ReleasedUnits.end()) {
		LuaError(l, "%s: unit slot %lld is released", key, slot);
	}
	return unit;
}

// A unit reference "U" followed by the slot in hexadecimal.
CUnit *ReferencedRecord(lua_State *l, int index, const char *key)
{
	const char *ref = StringAt(l, index);
	char *end = nullptr;
	// "U001A" gives slot 26. A lone "U" gives -1, and in "U001Ax" the parse stops before the end
	// of the text; both are refused below.
	const long slot = ref[0] == 'U' && ref[1] ? strtol(ref + 1, &end, 16) : -1;
	if (slot < 0 || !end || *end != '\0') {
		LuaError(l, "%s: not a unit reference: %s", key, ref);
	}
	return SlotRecord(l, slot, key);
}

CUnitType &TypeNamed(lua_State *l, int index, const char *key)
{
	const char *ident = StringAt(l, index);
	CUnitType *type = UnitTypeByIdent(ident);
	if (!type) {
		LuaError(l, "%s: unknown unit type: %s", key, ident);
	}
	return *type;
}

CPlayer &PlayerNumbered(lua_State *l, int index, const char *key)
{
	return Players[IntIn(l, index, key, 0, PlayerMax - 1)];
}

unsigned ReadMask(const char *text, unsigned mask)
{
	// A blank, '-' or '_' clears the player's bit and any other character sets it. Players past
	// the end of the text keep the bit they had in the mask passed in: "X_X" turns mask 0 into 5
	// and mask 8 into 13.
	for (int p = 0; p < PlayerMax && text[p]; ++p) {
		if (text[p] == ' ' || text[p] == '-' || text[p] == '_') {
			mask &= ~(1u << p);
		} else {
			mask |= 1u << p;
		}
	}
	return mask;
}

CConstructionFrame *ConstructionFrameAt(lua_State *l, const CConstruction *construction, int position,
                                        const char *key)
{
	if (!construction) {
		LuaError(l, "%s: the unit type has no construction", key);
	}
	// The reverse of ConstructionFramePosition. Running off the end of the list is an error, so a
	// caller never gets a null frame back.
	int n = 0;
	for (CConstructionFrame *f = construction->Frames; f; f = f->Next, ++n) {
		if (n == position) {
			return f;
		}
	}
	LuaError(l, "%s: construction %s has no frame %d", key, construction->Ident.c_str(), position);
}

// Must stay above every action number, or ActionByKeyword could not tell that action from an
// unknown word.
const uint8_t NoAction = 0xFF;

uint8_t ActionByKeyword(const char *word)
{
	for (int a = 0; a < UnitActionCount; ++a) {
		if (!strcmp(word, UnitActionKeywords[a])) {
			return static_cast<uint8_t>(a);
		}
	}
	return NoAction;
}

void ReadDataBuilt(lua_State *l, int index, CUnit &unit)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, index));
	// The list mixes lone keys with pairs, so k moves by one and once more for a key that takes a
	// value. In {"progress", 40, "cancel"}, "progress" uses entries 1 and 2 and "cancel" uses
	// entry 3.
	for (int k = 1; k <= n; ++k) {
		lua_rawgeti(l, index, k);
		const char *key = StringAt(l, -1);
		lua_pop(l, 1);
		if (!strcmp(key, "cancel")) {
			unit.Data.Built.Cancel = 1;
			continue;
		}
		if (++k > n) {
			LuaError(l, "data-built: \"%s\" has no value", key);
		}
		lua_rawgeti(l, index, k);
		if (!strcmp(key, "worker")) {
			unit.Data.Built.Worker = ReferencedRecord(l, -1, "data-built worker");
		} else if (!strcmp(key, "progress")) {
			unit.Data.Built.Progress = AnyInt(l, -1, "data-built progress");
		} else if (!strcmp(key, "frame")) {
			// The frame is looked up in the construction of the unit's type, so the type has to be
			// in the record before this key is read.
			unit.Data.Built.Frame = ConstructionFrameAt(l, unit.Type->Construction,
			                                            IntIn(l, -1, "data-built frame", 0, INT32_MAX),
			                                            "data-built frame");
		} else {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_pop(l, 1);
	}
}

void ReadDataTrain(lua_State *l, int index, CUnit &unit)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, index));
	for (int k = 1; k <= n; k += 2) {
		lua_rawgeti(l, index, k);
		const char *key = StringAt(l, -1);
		lua_pop(l, 1);
		// A "ticks" without a value ends in the same error as an unknown key.
		if (strcmp(key, "ticks") || k + 1 > n) {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_rawgeti(l, index, k + 1);
		unit.Data.Train.Ticks = AnyInt(l, -1, "data-train ticks");
		lua_pop(l, 1);
	}
}

void ReadDataHarvest(lua_State *l, int index, CUnit &unit)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, index));
	for (int k = 1; k <= n; k += 2) {
		lua_rawgeti(l, index, k);
		const char *key = StringAt(l, -1);
		lua_pop(l, 1);
		if (strcmp(key, "current-production") || k + 1 > n) {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_rawgeti(l, index, k + 1);
		ReadPair(l, lua_gettop(l), "current-production", INT32_MIN, INT32_MAX,
		         unit.Data.Harvest.CurrentProduction[0], unit.Data.Harvest.CurrentProduction[1]);
		lua_pop(l, 1);
	}
}

void ReadDataMove(lua_State *l, int index, CUnit &unit)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	// A dying unit's walk is passed over without a look at its entries. SaveUnit writes the walk
	// after the orders, so the orders of the line are already in the record when the action is
	// asked for here.
	if (unit.CurrentAction() == UnitActionDie) {
		return;
	}
	auto &move = unit.Data.Move;
	const int n = static_cast<int>(lua_objlen(l, index));
	for (int k = 1; k <= n; ++k) {
		lua_rawgeti(l, index, k);
		const char *key = StringAt(l, -1);
		lua_pop(l, 1);
		if (!strcmp(key, "fast")) {
			move.Fast = 1;
			continue;
		}
		if (++k > n) {
			LuaError(l, "data-move: \"%s\" has no value", key);
		}
		lua_rawgeti(l, index, k);
		const int value = lua_gettop(l);
		if (!strcmp(key, "fast-value")) {
			move.Fast = static_cast<uint8_t>(IntIn(l, value, "fast-value", 0, 255));
		} else if (!strcmp(key, "length")) {
			// Only lengths that mean "no path" are taken here. A positive one comes from the
			// "path" entries, so that the length and the steps cannot disagree.
			move.Length = static_cast<int8_t>(IntIn(l, value, "length", -128, 0));
		} else if (!strcmp(key, "path")) {
			if (!lua_istable(l, value)) {
				LuaError(l, "incorrect argument");
			}
			const int steps = static_cast<int>(lua_objlen(l, value));
			// Must stand before the loop, which writes to Path without a bound of its own.
			if (steps > MaxPathLength) {
				LuaError(l, "path data is too long");
			}
			for (int i = 0; i < steps; ++i) {
				move.Path[i] = static_cast<int8_t>(TableIntIn(l, value, i + 1, "path", 0, 7));
			}
			move.Length = static_cast<int8_t>(steps);
		} else {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_pop(l, 1);
	}
}

void ReadDataRepair(lua_State *l, int index, CUnit &unit)
{
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	const int n = static_cast<int>(lua_objlen(l, index));
	for (int k = 1; k <= n; k += 2) {
		lua_rawgeti(l, index, k);
		const char *key = StringAt(l, -1);
		lua_pop(l, 1);
		if (strcmp(key, "progress") || k + 1 > n) {
			LuaError(l, "Unsupported tag: %s", key);
		}
		lua_rawgeti(l, index, k + 1);
		unit.Data.Repair.Progress = AnyInt(l, -1, "data-repair progress");
		lua_pop(l, 1);
	}
}

// Keys that stand alone.
bool IsFlagKey(const char *key)
{
	// This list decides whether CclUnit takes the next argument as a value. A new lone key has to
	// be added both here and in CclUnit: if it were missing here, it would swallow the key that
	// follows it.
	static const char *const flags[] = {"burning", "destroyed", "removed", "selected", "constructed",
	                                    "seen-constructed", "unbreakable", "moving", "re-cast", "boarded",
	                                    "auto-repair", "not-seen"};
	for (const char *flag : flags) {
		if (!strcmp(key, flag)) {
			return true;
		}
	}
	return false;
}

} // namespace

void CclParseOrder(lua_State *l, COrder &order)
{
	// Reads the table on top of the stack, so a caller whose table lies deeper pushes a copy
	// first. The stack is left as it was found.
	const int index = lua_gettop(l);
	if (!lua_istable(l, index)) {
		LuaError(l, "incorrect argument");
	}
	order.Reset();
	const int n = static_cast<int>(lua_objlen(l, index));
	for (int k = 1; k <= n; ++k) {
		lua_rawgeti(l, index, k);
		const char *key = StringAt(l, -1);
		lua_pop(l, 1);
		// Keywords are tried before the other keys, so an action keyword must not be spelled like
		// one of them.
		const uint8_t action = ActionByKeyword(key);
		if (action != NoAction) {
			order.Action = action;
			continue;
		}
		// Unknown keys are sorted out before a value is fetched, so they are reported as
		// unsupported even at the end of the list. It also means that the last branch below can
		// only be "spell".
		if (strcmp(key, "range") && strcmp(key, "min-range") && strcmp(key, "width") && strcmp(key, "height") && strcmp(key, "goal") &&
		    strcmp(key, "tile") && strcmp(key, "type") && strcmp(key, "patrol") && strcmp(key, "spell")) {
			LuaError(l, "Unsupported tag: %s", key);
		}
		if (++k > n) {
			LuaError(l, "order: \"%s\" has no value", key);
		}
		lua_rawgeti(l, index, k);
		const int value = lua_gettop(l);
		if (!strcmp(key, "range")) {
			order.Range = AnyInt(l, value, "range");
		} else if (!strcmp(key, "min-range")) {
			order.MinRange = AnyInt(l, value, "min-range");
		} else if (!strcmp(key, "width")) {
			order.Width = static_cast<uint8_t>(IntIn(l, value, "width", 0, 255));
		} else if (!strcmp(key, "height")) {
			order.Height = static_cast<uint8_t>(IntIn(l, value, "height", 0, 255));
		} else if (!strcmp(key, "goal")) {
			// The goal may still be a blank record at this point. CheckLinks looks at it again
			// once every unit line has been read.
			order.Goal = ReferencedRecord(l, value, "order goal");
		} else if (!strcmp(key, "tile")) {
			ReadPair(l, value, "order tile", INT32_MIN, INT32_MAX, order.X, order.Y);
		} else if (!strcmp(key, "type")) {
			order.Type = &TypeNamed(l, value, "order type");
		} else if (!strcmp(key, "patrol")) {
			ReadPair(l, value, "patrol", INT32_MIN, INT32_MAX, order.PatrolX, order.PatrolY);
		} else {
			const char *ident = StringAt(l, value);
			SpellType *spell = SpellTypeByIdent(ident);
			if (!spell) {
				LuaError(l, "order: unknown spell: %s", ident);
			}
			order.Spell = spell;
		}
		lua_pop(l, 1);
	}
}

int CclSlotUsage(lua_State *l)
{
	RequireLoading(l, "SlotUsage");
	const int args = lua_gettop(l);
	if (args == 0) {
		if (UnitSlotFree != 0) {
			LuaError(l, "SlotUsage: the unit slots are already in use");
		}
		UnitSlotFree = 0;
		return 0;
	}
	// The call makes new records for the slots from 0 on and would overwrite the pointers to
	// existing ones, so it works on empty slots only.
	if (UnitSlotFree != 0 || NumUnits != 0 || !ReleasedUnits.empty()) {
		LuaError(l, "SlotUsage: the unit slots are already in use");
	}
	const int n = IntIn(l, 1, "SlotUsage", 0, UnitSlotMax);
	// The released records are checked before any record is made. A Lua error leaves this
	// function without running destructors, so the lists are kept from call to call.
	static std::vector<std::pair<int, uint32_t>> released;
	static std::vector<char> seen;
	released.clear();
	// One flag for each slot. assign sets the size and clears whatever an earlier call left
	// behind.
	seen.assign(static_cast<size_t>(n), 0);
	for (int i = 2; i <= args; ++i) {
		if (!lua_istable(l, i)) {
			LuaError(l, "incorrect argument");
		}
		int slot = -1;
		uint32_t freeCycle = 0;
		lua_pushnil(l);
		while (lua_next(l, i)) {
			// lua_tostring would turn a numeric key into a string in place and so confuse
			// lua_next, which needs the key unchanged to find the next one. Keys of other types
			// than string are therefore reported as "?" and never converted.
			const char *key = lua_type(l, -2) == LUA_TSTRING ? lua_tostring(l, -2) : "?";
			if (!strcmp(key, "Slot")) {
				// With n at 0 the range is 0 to -1, so a file without slots cannot release one.
				slot = IntIn(l, -1, "Slot", 0, n - 1);
			} else if (!strcmp(key, "FreeCycle")) {
				freeCycle = Unsigned32(l, -1, "FreeCycle");
			} else {
				LuaError(l, "Wrong key %s", key);
			}
			// Only the value is popped. The key stays on the stack for the next call of lua_next.
			lua_pop(l, 1);
		}
		if (slot < 0) {
			LuaError(l, "SlotUsage: a released slot without \"Slot\"");
		}
		if (seen[slot]) {
			LuaError(l, "SlotUsage: slot %d is released twice", slot);
		}
		seen[slot] = 1;
		released.emplace_back(slot, freeCycle);
	}
	// Every slot gets a blank record, the released ones too, because ReleaseUnitSlot works on an
	// existing record.
	for (int i = 0; i < n; ++i) {
		CUnit *unit = new CUnit;
		unit->Slot = i;
		UnitSlots[i] = unit;
	}
	UnitSlotFree = n;
	for (const auto &entry : released) {
		CUnit *unit = UnitSlots[entry.first];
		ReleaseUnitSlot(*unit);
		// Written after the release, so that the free cycle from the file is the value that stays.
		unit->Refs = entry.second;
	}
	return 0;
}

int CclUnit(lua_State *l)
{
	RequireLoading(l, "Unit");
	const int args = lua_gettop(l);
	if (args < 1) {
		LuaError(l, "incorrect argument");
	}
	const int slot = IntIn(l, 1, "Unit", 0, UnitSlotMax - 1);
	CUnit &unit = *SlotRecord(l, slot, "Unit");
	// A blank record has no type, which makes Type the mark of a filled one. It gets its type when
	// "player" is read.
	if (unit.Type) {
		LuaError(l, "Unit: slot %d is restored twice", slot);
	}
	LoadedUnit &extra = LoadedUnits[slot];
	// Clears what an earlier line for the same slot, broken off by an error, may have left.
	extra = LoadedUnit();

	CUnitType *type = nullptr;
	CUnitType *seenType = nullptr;
	CPlayer *owner = nullptr;
	int statsIndex = -1;
	bool assigned = false;
	bool haveOrderCount = false;
	int orderCount = 0;

	for (int j = 2; j <= args; ++j) {
		const char *key = StringAt(l, j);
		const char *k = key;
		const bool flag = IsFlagKey(key);
		// From here on j is the index of the value, or of the key itself when that stands alone.
		// In "removed", "frame", 7 the first key uses one argument and the second uses two.
		if (!flag && ++j > args) {
			LuaError(l, "Unit: \"%s\" has no value", k);
		}
		// Everything but the types needs the record that "player" makes.
		if (!strcmp(key, "type")) {
			if (owner) {
				LuaError(l, "Unit: \"type\" after \"player\"");
			}
			type = &TypeNamed(l, j, k);
			continue;
		}
		if (!strcmp(key, "seen-type")) {
			if (owner) {
				LuaError(l, "Unit: \"seen-type\" after \"player\"");
			}
			seenType = &TypeNamed(l, j, k);
			continue;
		}
		if (!strcmp(key, "player")) {
			if (owner) {
				LuaError(l, "Unit: a second \"player\"");
			}
			if (!type) {
				LuaError(l, "Unit: \"player\" before \"type\"");
			}
			// Checked before InitUnit turns the record into one more live unit.
			if (NumUnits >= UnitMax) {
				LuaError(l, "Unit: more than %d units", UnitMax);
			}
			owner = &PlayerNumbered(l, j, k);
			InitUnit(unit, *type);
			// "seen-type" was kept aside until now, so that InitUnit cannot overwrite it.
			unit.Seen.Type = seenType;
			// A line without "removed" describes a unit on the map, whatever InitUnit has set.
			// PlaceLoadedUnits picks the units to place by this flag.
			unit.Removed = 0;
			// Only the spells that the file names cast themselves.
			if (unit.AutoCastSpell) {
				std::fill(unit.AutoCastSpell, unit.AutoCastSpell + type->CanCastSpell.size(), 0);
			}
			continue;
		}
		if (!owner) {
			LuaError(l, "Unit: \"%s\" before \"player\"", k);
		}

		if (!strcmp(key, "burning")) {
			unit.Burning = 1;
		} else if (!strcmp(key, "destroyed")) {
			unit.Destroyed = 1;
		} else if (!strcmp(key, "removed")) {
			unit.Removed = 1;
		} else if (!strcmp(key, "selected")) {
			unit.Selected = 1;
		} else if (!strcmp(key, "constructed")) {
			unit.Constructed = 1;
		} else if (!strcmp(key, "seen-constructed")) {
			unit.Seen.Constructed = 1;
		} else if (!strcmp(key, "unbreakable")) {
			unit.Anim.Unbreakable = 1;
		} else if (!strcmp(key, "moving")) {
			unit.Moving = 1;
		} else if (!strcmp(key, "re-cast")) {
			unit.ReCast = 1;
		} else if (!strcmp(key, "boarded")) {
			unit.Boarded = 1;
		} else if (!strcmp(key, "auto-repair")) {
			unit.AutoRepair = 1;
		} else if (!strcmp(key, "not-seen")) {
			unit.Seen.Frame = 0x7FFFFFFF;
		} else if (!strcmp(key, "next")) {
			unit.Next = SlotRecord(l, IntIn(l, j, k, 0, UnitSlotMax - 1), k);
		} else if (!strcmp(key, "current-sight-range")) {
			unit.CurrentSightRange = IntIn(l, j, k, 0, 0xFFFF);
		} else if (!strcmp(key, "refs")) {
			unit.Refs = Unsigned32(l, j, k);
			if (unit.Refs == 0) {
				LuaError(l, "Unit: a live unit without references");
			}
		} else if (!strcmp(key, "host-info")) {
			// The sight of a unit inside comes with its outermost container, which is put
			// back on the map after the script; only the shape is checked here.
			CheckTable(l, j, 4);
			for (int e = 1; e <= 4; ++e) {
				TableIntIn(l, j, e, k, INT32_MIN, INT32_MAX);
			}
		} else if (!strcmp(key, "tile")) {
			int x, y;
			ReadPair(l, j, k, INT32_MIN, INT32_MAX, x, y);
			// The unit's whole area has to fit: one that is 2 wide may stand at x 62 on a map 64
			// wide, as 62 + 2 is 64. Without map fields every tile is refused, so the map has to
			// be there before the unit lines run.
			if (!Map.Fields || x < 0 || y < 0 || x + type->TileWidth > Map.Info.MapWidth ||
			    y + type->TileHeight > Map.Info.MapHeight) {
				LuaError(l, "Unit: tile (%d, %d) is off the map", x, y);
			}
			unit.X = x;
			unit.Y = y;
		} else if (!strcmp(key, "seen-tile")) {
			ReadPair(l, j, k, INT32_MIN, INT32_MAX, unit.Seen.X, unit.Seen.Y);
		} else if (!strcmp(key, "pixel") || !strcmp(key, "seen-pixel")) {
			int x, y;
			ReadPair(l, j, k, -128, 127, x, y);
			(!strcmp(key, "pixel") ? unit.IX : unit.Seen.IX) = static_cast<int8_t>(x);
			(!strcmp(key, "pixel") ? unit.IY : unit.Seen.IY) = static_cast<int8_t>(y);
		} else if (!strcmp(key, "stats")) {
			statsIndex = IntIn(l, j, k, 0, PlayerMax - 1);
		} else if (!strcmp(key, "frame")) {
			unit.Frame = AnyInt(l, j, k);
		} else if (!strcmp(key, "seen")) {
			unit.Seen.Frame = AnyInt(l, j, k);
		} else if (!strcmp(key, "direction")) {
			unit.Direction = static_cast<uint8_t>(IntIn(l, j, k, 0, 255));
		} else if (!strcmp(key, "attacked")) {
			unit.Attacked = Unsigned32(l, j, k);
		} else if (!strcmp(key, "ttl")) {
			unit.TTL = Unsigned32(l, j, k);
		} else if (!strcmp(key, "group-id")) {
			unit.GroupId = AnyInt(l, j, k);
		} else if (!strcmp(key, "last-group")) {
			unit.LastGroup = AnyInt(l, j, k);
		} else if (!strcmp(key, "production-efficiency")) {
			unit.ProductionEfficiency = static_cast<uint8_t>(IntIn(l, j, k, 0, 255));
		} else if (!strcmp(key, "sub-action")) {
			unit.SubAction = static_cast<uint8_t>(IntIn(l, j, k, 0, 255));
		} else if (!strcmp(key, "wait")) {
			unit.Wait = AnyInt(l, j, k);
		} else if (!strcmp(key, "state")) {
			unit.State = static_cast<uint8_t>(IntIn(l, j, k, 0, 255));
		} else if (!strcmp(key, "anim-wait")) {
			unit.Anim.Wait = AnyInt(l, j, k);
		} else if (!strcmp(key, "rescued-from")) {
			unit.RescuedFrom = &PlayerNumbered(l, j, k);
		} else if (!strcmp(key, "seen-by-player")) {
			unit.Seen.ByPlayer = ReadMask(StringAt(l, j), unit.Seen.ByPlayer);
		} else if (!strcmp(key, "seen-destroyed")) {
			unit.Seen.Destroyed = ReadMask(StringAt(l, j), unit.Seen.Destroyed);
		} else if (!strcmp(key, "seen-cframe")) {
			if (!unit.Seen.Type) {
				LuaError(l, "Unit: \"seen-cframe\" without \"seen-type\"");
			}
			unit.Seen.CFrame =
				ConstructionFrameAt(l, unit.Seen.Type->Construction, IntIn(l, j, k, 0, INT32_MAX), k);
		} else if (!strcmp(key, "seen-state")) {
			// Keeps the low three bits, so 9 becomes 1. "blink" below is cut in the same way and
			// not refused.
			unit.Seen.State = IntIn(l, j, k, INT32_MIN, INT32_MAX) & 7;
		} else if (!strcmp(key, "resources-held")) {
			ReadPair(l, j, k, INT32_MIN, INT32_MAX, unit.ResourcesHeld[0], unit.ResourcesHeld[1]);
		} else if (!strcmp(key, "blink")) {
			unit.Blink = IntIn(l, j, k, INT32_MIN, INT32_MAX) & 7;
		} else if (!strcmp(key, "curr-anim")) {
			const int index = IntIn(l, j, k, 0, INT32_MAX);
			if (index >= static_cast<int>(AnimationScripts.size())) {
				LuaError(l, "Unit: there is no animation script %d", index);
			}
			unit.Anim.CurrAnim = AnimationScripts[index];
			// An op that belongs to another script must not stay. The "anim" key that may follow
			// sets the op within the new script.
			unit.Anim.Anim = nullptr;
		} else if (!strcmp(key, "anim")) {
			if (!unit.Anim.CurrAnim) {
				LuaError(l, "Unit: \"anim\" before \"curr-anim\"");
			}
			const int op = IntIn(l, j, k, 0, INT32_MAX);
			if (op >= AnimationScriptLength(unit.Anim.CurrAnim)) {
				LuaError(l, "Unit: the animation script has no op %d", op);
			}
			unit.Anim.Anim = unit.Anim.CurrAnim + op;
		} else if (!strcmp(key, "units-boarded-count")) {
			unit.BoardCount = IntIn(l, j, k, 0, UnitMax);
		} else if (!strcmp(key, "units-contained")) {
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			for (int e = 1; e <= n; ++e) {
				lua_rawgeti(l, j, e);
				CUnit *inside = ReferencedRecord(l, -1, k);
				lua_pop(l, 1);
				if (inside == &unit) {
					LuaError(l, "Unit: slot %d contains itself", slot);
				}
				// A unit can be part of one ring only. Adding it a second time would break the
				// ring of its first container.
				if (inside->Container) {
					LuaError(l, "Unit: U%04X is already inside U%04X", unsigned(inside->Slot),
					         unsigned(inside->Container->Slot));
				}
				AddUnitInContainer(*inside, unit);
			}
		} else if (!strcmp(key, "order-count")) {
			orderCount = IntIn(l, j, k, 1, MaxOrderCount);
			haveOrderCount = true;
		} else if (!strcmp(key, "order-flush")) {
			unit.OrderFlush = static_cast<uint8_t>(IntIn(l, j, k, 0, 255));
		} else if (!strcmp(key, "orders")) {
			if (!haveOrderCount) {
				LuaError(l, "Unit: \"orders\" before \"order-count\"");
			}
			if (assigned) {
				LuaError(l, "Unit: a second \"orders\"");
			}
			if (!lua_istable(l, j)) {
				LuaError(l, "incorrect argument");
			}
			const int n = static_cast<int>(lua_objlen(l, j));
			// SaveUnit writes the count and the list separately, and a difference between them
			// shows that the line is not whole.
			if (n != orderCount) {
				LuaError(l, "Unit: \"order-count\" is %d but %d orders follow", orderCount, n);
			}
			// The orders go straight into the record, which the clean-up of a failed load
			// frees with everything else.
			for (COrder *order : unit.Orders) {
				// The vector holds plain pointers, so orders that are already in the record have
				// to be freed by hand before it is cleared.
				delete order;
			}
			unit.Orders.clear();
			for (int e = 1; e <= n; ++e) {
				unit.Orders.push_back(new COrder);
				// Counted up with each order, so that the count and the vector agree even when the
				// next order ends in a Lua error.
				unit.OrderCount = static_cast<int8_t>(e);
				lua_rawgeti(l, j, e);
				CclParseOrder(l, *unit.Orders.back());
				lua_pop(l, 1);
			}
			AssignUnitToPlayer(unit, *owner);
			assigned = true;
			if (unit.CurrentAction() == UnitActionBuilt && type->Slot >= 0 && type->Slot < UnitTypeMax) {
				// A unit still under construction is taken out of its owner's count for the type.
				// Its action is known only through its orders, so this has to follow them.
				--owner->UnitTypesCount[type->Slot];
			}
		} else if (!strcmp(key, "saved-order")) {
			// CclParseOrder reads the top of the stack, and this table lies among the arguments.
			lua_pushvalue(l, j);
			CclParseOrder(l, unit.SavedOrder);
			lua_pop(l, 1);
		} else if (!strcmp(key, "new-order")) {
			lua_pushvalue(l, j);
			CclParseOrder(l, unit.NewOrder);
			lua_pop(l, 1);
		} else if (!strcmp(key, "data-built")) {
			ReadDataBuilt(l, j, unit);
		} else if (!strcmp(key, "data-train")) {
			ReadDataTrain(l, j, unit);
		} else if (!strcmp(key, "data-harvest")) {
			ReadDataHarvest(l, j, unit);
		} else if (!strcmp(key, "data-move")) {
			ReadDataMove(l, j, unit);
		} else if (!strcmp(key, "data-repair")) {
			ReadDataRepair(l, j, unit);
		} else if (!strcmp(key, "goal")) {
			unit.Goal = SlotRecord(l, IntIn(l, j, k, 0, UnitSlotMax - 1), k);
		} else if (!strcmp(key, "auto-cast")) {
			const char *ident = StringAt(l, j);
			const SpellType *spell = SpellTypeByIdent(ident);
			if (!spell) {
				LuaError(l, "Unit: unknown spell: %s", ident);
			}
			if (spell->Slot < 0 || static_cast<size_t>(spell->Slot) >= type->CanCastSpell.size() ||
			    !unit.AutoCastSpell) {
				LuaError(l, "Unit: %s cannot cast %s", type->Ident.c_str(), ident);
			}
			unit.AutoCastSpell[spell->Slot] = 1;
		} else if (!strcmp(key, "vis-count")) {
			CheckTable(l, j, PlayerMax);
			for (int p = 0; p < PlayerMax; ++p) {
				extra.VisCount[p] = TableIntIn(l, j, p + 1, k, 0, INT32_MAX);
			}
			extra.HasVisCount = true;
		} else if (!strcmp(key, "seen-held")) {
			extra.SeenHeld = ReadMask(StringAt(l, j), 0);
		} else if (!strcmp(key, "cache-order")) {
			extra.CacheOrder = IntIn(l, j, k, 0, UnitSlotMax);
		} else if (!strcmp(key, "owner-position")) {
			extra.OwnerPosition = IntIn(l, j, k, 0, UnitMax - 1);
		} else if (!strcmp(key, "fog-ghost")) {
			extra.FogGhost = IntIn(l, j, k, 0, UnitSlotMax);
		} else if (!strcmp(key, "resource-claims")) {
			CheckTable(l, j, 4);
			for (int e = 0; e < 4; ++e) {
				extra.Claims[e] = TableIntIn(l, j, e + 1, k, INT32_MIN, INT32_MAX);
			}
			extra.HasClaims = true;
			LoadedClaims = true;
		} else {
			// Whatever no fixed key has matched can still be the name of a unit variable. Only
			// when that fails too is the key unsupported.
			const int var = UnitVariableIndex(key);
			if (var < 0 || var >= UnitTypeVariables.Count || !unit.Variable) {
				LuaError(l, "Unsupported tag: %s", k);
			}
			CclParseUnitVariable(l, unit.Variable[var], j);
		}
	}

	if (!owner) {
		LuaError(l, "Unit: slot %d has no \"player\"", slot);
	}
	// A line without "orders" has not been given to its owner yet. AssignUnitToPlayer has to run
	// once for each unit: the flag sees to that here, and a second "orders" is refused above.
	if (!assigned) {
		AssignUnitToPlayer(unit, *owner);
		AddUnitToPlayerEconomy(unit);
	}
	// Applied after AssignUnitToPlayer, so that the index from the file has the last word on the
	// stats. The colours of a rescued unit follow for the same reason.
	if (statsIndex >= 0) {
		unit.Stats = &type->Stats[statsIndex];
	}
	if (unit.RescuedFrom) {
		unit.Colors = &unit.RescuedFrom->UnitColors;
	}
	return 0;
}

// ---------------------------------------------------------------------------------------
// After the script

namespace {

bool IsReleased(const CUnit *unit, const std::set<const CUnit *> &released)
{
	// The callers build the set once, which saves a search through the whole list of released
	// units for each link they check.
	return released.count(unit) != 0;
}

std::string Describe(const CUnit &unit)
{
	return UnitReference(unit);
}

// Every pointer between records must reach a unit that the file restored.
std::string CheckLinks(const std::set<const CUnit *> &released)
{
	// Returns the first broken link as a text, or an empty text when there is none. It has to run
	// after the last unit line, because only then does a record without a type mean that the file
	// has no such unit.
	auto live = [&](const CUnit *other) { return other && other->Type && !IsReleased(other, released); };
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit &unit = *Units[i];
		const COrder *orders[2] = {&unit.SavedOrder, &unit.NewOrder};
		for (const COrder *order : unit.Orders) {
			if (order->Goal && !live(order->Goal)) {
				return Describe(unit) + ": an order's goal is not a unit of the file";
			}
		}
		for (const COrder *order : orders) {
			if (order->Goal && !live(order->Goal)) {
				return Describe(unit) + ": an order's goal is not a unit of the file";
			}
		}
		if (unit.Goal && !live(unit.Goal)) {
			return Describe(unit) + ": its goal is not a unit of the file";
		}
		if (unit.Next && !live(unit.Next)) {
			return Describe(unit) + ": \"next\" is not a unit of the file";
		}
		if (unit.CurrentAction() == UnitActionBuilt && unit.SubAction && unit.Data.Built.Worker &&
		    !live(unit.Data.Built.Worker)) {
			return Describe(unit) + ": its worker is not a unit of the file";
		}
		if (unit.Container) {
			if (!live(unit.Container)) {
				return Describe(unit) + ": its container is not a unit of the file";
			}
			// PlaceLoadedUnits puts every unit that is not "removed" on the map, so such a unit
			// would be inside its container and on a field at once.
			if (!unit.Removed) {
				return Describe(unit) + ": a unit inside another is not \"removed\"";
			}
			// A ring of containers would never end.
			const CUnit *c = unit.Container;
			// The depth limit catches a ring higher up that does not include this unit. With A in
			// B, B in C and C in B, the walk from A never meets A again. A chain without a ring
			// cannot be longer than the number of units.
			for (int depth = 0; c; c = c->Container, ++depth) {
				if (c == &unit || depth > NumUnits) {
					return Describe(unit) + ": it is inside itself";
				}
			}
		}
	}
	return std::string();
}

// Puts the units that stand on the map back: in the order their field lists held them
// when the game was saved, so that every search finds them as it did then.
void PlaceLoadedUnits()
{
	std::vector<CUnit *> onMap;
	for (int i = 0; i < NumUnits; ++i) {
		if (!Units[i]->Removed) {
			onMap.push_back(Units[i]);
		}
	}
	std::stable_sort(onMap.begin(), onMap.end(), [](const CUnit *a, const CUnit *b) {
		const auto ia = LoadedUnits.find(a->Slot);
		const auto ib = LoadedUnits.find(b->Slot);
		// A unit without a saved order gets a number above any that CclUnit accepts, so it goes
		// behind the numbered ones. As the sort is stable, such units stay among themselves in the
		// order of Units.
		const int oa = ia == LoadedUnits.end() || ia->second.CacheOrder < 0 ? UnitSlotMax + 1 : ia->second.CacheOrder;
		const int ob = ib == LoadedUnits.end() || ib->second.CacheOrder < 0 ? UnitSlotMax + 1 : ib->second.CacheOrder;
		return oa < ob;
	});
	for (CUnit *unit : onMap) {
		// The unit counts as off the map until it has been put back. The branch for dying units
		// does not go through PlaceUnit and has to clear the flag itself.
		unit->Removed = 1;
		if (unit->CurrentAction() == UnitActionDie) {
			// A dying unit is shown, but no longer stands in anybody's way.
			unit->Removed = 0;
			UnitCache.Insert(unit);
			MapMarkUnitSight(*unit);
		} else {
			PlaceUnit(*unit, unit->X, unit->Y);
		}
	}
	for (int i = 0; i < NumUnits; ++i) {
		CUnit &unit = *Units[i];
		// A revealer that is off the map and in no container still gives sight. The loop above
		// passed it over because it is removed, so its sight is marked here.
		if (unit.Removed && !unit.Container && unit.Type->Revealer) {
			MapMarkUnitSight(unit);
		}
	}
}

// The player's list of units in the order it had.
std::string OrderPlayerUnits(CPlayer &player)
{
	std::vector<std::pair<int, CUnit *>> listed;
	for (int i = 0; i < player.TotalNumUnits; ++i) {
		CUnit *unit = player.Units[i];
		const auto it = LoadedUnits.find(unit->Slot);
		if (it == LoadedUnits.end() || it->second.OwnerPosition < 0) {
			return std::string(); // an older file: the order of the unit lines it is
		}
		listed.emplace_back(it->second.OwnerPosition, unit);
	}
	std::sort(listed.begin(), listed.end());
	for (size_t i = 0; i < listed.size(); ++i) {
		// The sorted positions must run 0, 1, 2 and so on. A gap such as 0, 1, 3 and a repeat such
		// as 0, 1, 1 both fail at the third entry.
		if (listed[i].first != static_cast<int>(i)) {
			return "player " + std::to_string(player.Index) + ": the places of its units in its list do not fit";
		}
		player.Units[i] = listed[i].second;
		// PlayerSlot points into the Units array and has to move with the unit. The next save
		// works out "owner-position" from it.
		listed[i].second->PlayerSlot = &player.Units[i];
	}
	return std::string();
}

std::string RestoreConsumers()
{
	for (int p = 0; p < NumPlayers && p < PlayerMax; ++p) {
		// Works the consumers out afresh from the units. For a file without claims this result
		// stands.
		Players[p].RebuildUnitsConsumingResourcesList();
	}
	if (!LoadedClaims) {
		return std::string();
	}
	// The file lists every consumer with its rates as they were.
	for (int p = 0; p < NumPlayers && p < PlayerMax; ++p) {
		CPlayer &player = Players[p];
		// The units are copied out first, so that nothing is taken from the map while a loop is
		// walking it.
		std::vector<CUnit *> registered;
		for (const auto &entry : player.UnitsConsumingResourcesRequested) {
			registered.push_back(entry.first);
		}
		for (CUnit *unit : registered) {
			player.RemoveFromUnitsConsumingResources(unit);
		}
	}
	for (int i = 0; i < NumUnits; ++i) {
		CUnit &unit = *Units[i];
		const auto it = LoadedUnits.find(unit.Slot);
		if (it == LoadedUnits.end() || !it->second.HasClaims) {
			continue;
		}
		const int *c = it->second.Claims;
		// Claims of {3, 4, 1, 2} give requested rates of 3 and 4 and actual rates of 1 and 2. The
		// unit is registered with the requested rates before its actual ones are set.
		const int requested[MaxCosts] = {c[0], c[1]};
		const int actual[MaxCosts] = {c[2], c[3]};
		unit.Player->AddToUnitsConsumingResources(&unit, requested);
		unit.Player->UpdateActualConsumption(&unit, actual);
	}
	return std::string();
}

} // namespace

std::string FinishLoadedUnits()
{
	// Returns an empty text on success and otherwise what is wrong. The links are checked before
	// anything is moved, and the map is touched last. After an error LoadedUnits keeps its entries
	// until ForgetLoadedUnits is called.
	const std::set<const CUnit *> released(ReleasedUnits.begin(), ReleasedUnits.end());
	for (int slot = 0; slot < UnitSlotFree; ++slot) {
		const CUnit *unit = UnitSlots[slot];
		// Each slot that SlotUsage made must by now be filled by a unit line or be on the released
		// list. A blank record found here means that the file lacks the line for it.
		if (!unit || (!unit->Type && !IsReleased(unit, released))) {
			return "unit slot " + std::to_string(slot) + " is neither a unit nor released";
		}
	}
	std::string error = CheckLinks(released);
	if (!error.empty()) {
		return error;
	}
	for (int p = 0; p < PlayerMax; ++p) {
		error = OrderPlayerUnits(Players[p]);
		if (!error.empty()) {
			return error;
		}
	}
	error = RestoreConsumers();
	if (!error.empty()) {
		return error;
	}

	// Placing the units re-derives what each player sees of them; the file has it as it
	// was, which is kept.
	struct SeenState {
		decltype(CUnit::Seen) Seen;
	};
	// The copies are matched by position in Units, so nothing between here and the loop below may
	// change the order of that list.
	std::vector<SeenState> seen(static_cast<size_t>(NumUnits));
	for (int i = 0; i < NumUnits; ++i) {
		seen[i].Seen = Units[i]->Seen;
	}
	PlaceLoadedUnits();
	std::vector<std::pair<int, CUnit *>> ghosts;
	for (int i = 0; i < NumUnits; ++i) {
		CUnit &unit = *Units[i];
		unit.Seen = seen[i].Seen;
		const auto it = LoadedUnits.find(unit.Slot);
		if (it == LoadedUnits.end()) {
			continue;
		}
		// Set after Seen has been copied back, as the copy would otherwise overwrite it.
		unit.Seen.Held = it->second.SeenHeld & ((1u << PlayerMax) - 1);
		// Placing the units has counted their sight anew. The saved counts replace that result,
		// and a line without them keeps it.
		if (it->second.HasVisCount) {
			std::copy(it->second.VisCount, it->second.VisCount + PlayerMax, unit.VisCount);
		}
		if (it->second.FogGhost >= 0) {
			ghosts.emplace_back(it->second.FogGhost, &unit);
		}
	}
	std::sort(ghosts.begin(), ghosts.end());
	// Drops whatever placing the units may have entered. Only the order of the saved positions
	// counts here, so ghosts saved at 0, 2 and 5 simply become the first three.
	FogGhosts.clear();
	for (const auto &ghost : ghosts) {
		FogGhosts.push_back(ghost.second);
	}
	ForgetLoadedUnits();
	return std::string();
}

void ForgetLoadedUnits()
{
	// Also needed after a load that broke off, since FinishLoadedUnits clears this data only when
	// it succeeds.
	LoadedUnits.clear();
	LoadedClaims = false;
}

void FreeUnfilledUnitSlots()
{
	const std::set<const CUnit *> released(ReleasedUnits.begin(), ReleasedUnits.end());
	for (int slot = 0; slot < UnitSlotFree && slot < UnitSlotMax; ++slot) {
		CUnit *unit = UnitSlots[slot];
		// Frees the records that SlotUsage made and no unit line filled. Those with a type and
		// those on the released list are left alone. The slot is set to null so that no pointer to
		// the freed record stays in the table.
		if (unit && !unit->Type && !IsReleased(unit, released)) {
			delete unit;
			UnitSlots[slot] = nullptr;
		}
	}
}
