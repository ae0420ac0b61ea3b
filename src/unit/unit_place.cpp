/*
 * Keeps the records of where a unit is in step with each other: its tile position, its cache
 * entry, the flags on its fields, the sight it gives and the per-player counts of its seen fields.
 * PlaceUnit, RemoveUnit and MoveUnitToTile are the transitions; what depends on the old position
 * is undone before the position changes and done again after. When a count makes the unit appear
 * or disappear for a player, UnitLeavesFog or UnitEntersFog updates what that player remembers and
 * the reference held for it. Dropping a reference can release the unit and clear its Type, so Type
 * is tested again after such steps.
 */
#include "unit/unit_place.h"

#include <algorithm>
#include <vector>

#include "game/player.h"
#include "game/selection.h"
#include "map/fog.h"
#include "map/map.h"
#include "ui/ui_hooks.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"

namespace {

// Without stats, or with an index past their end, the value is 0, which callers treat as no radar
// or jammer.
int StatValue(const CUnit &unit, int index)
{
	if (!unit.Stats || static_cast<size_t>(index) >= unit.Stats->Variables.size()) {
		return 0;
	}
	return unit.Stats->Variables[index].Value;
}

// Containers may nest; the outermost one gives the place on the map.
CUnit *OutermostContainer(CUnit &unit)
{
	CUnit *c = &unit;
	while (c->Container) {
		c = c->Container;
	}
	return c;
}

// Whether the player counts for unit visibility (the nobody slots do not).
bool CountsForVisibility(const CPlayer &player)
{
	return player.Type != PlayerNobody;
}

bool SeesOrSharesWith(const CPlayer &player, int p)
{
	return p == player.Index || player.IsBothSharedVision(Players[p]);
}

// Marking and unmarking share this path and differ just in the marker functions. They cancel out
// only if position, container, sight range and Removed are the same both times, so unmark before
// changing any of them.
void MapSightOfUnit(CUnit &unit, MapMarkerFunc *sight, MapMarkerFunc *radar, MapMarkerFunc *jammer)
{
	if (!unit.Type || !unit.Player) {
		return;
	}
	CUnit *c = OutermostContainer(unit);
	MapSightOfUnitAndPassengers(unit, c->X, c->Y, c->Type->TileWidth, c->Type->TileHeight, sight);
	const uint8_t action = unit.CurrentAction();
	// Radar and jammer work just for a unit standing on the map itself, not for passengers or for
	// units that are dying or under construction.
	if (c == &unit && !unit.Removed && !unit.Destroyed && action != UnitActionDie && action != UnitActionBuilt) {
		const int w = unit.Type->TileWidth;
		const int h = unit.Type->TileHeight;
		const int radarRange = StatValue(unit, VarRadarRange);
		if (radarRange) {
			MapSight(*unit.Player, unit.X, unit.Y, w, h, radarRange, radar);
		}
		const int jammerRange = StatValue(unit, VarRadarJammerRange);
		if (jammerRange) {
			MapSight(*unit.Player, unit.X, unit.Y, w, h, jammerRange, jammer);
		}
	}
}

// Lets go of remembered, destroyed units at the field once the player sees it: the
// player learns that they are gone and gives back the reference that kept the record.
void ReleaseFogGhostsAt(const CPlayer &player, int x, int y)
{
	if (FogGhosts.empty()) {
		return;
	}
	// The loop runs over a copy, so a change to FogGhosts caused by a dropped reference cannot
	// disturb it.
	const std::vector<CUnit *> ghosts = FogGhosts;
	for (CUnit *ghost : ghosts) {
		if (!ghost->Type || x < ghost->X || y < ghost->Y || x >= ghost->X + ghost->Type->TileWidth ||
		    y >= ghost->Y + ghost->Type->TileHeight) {
			continue;
		}
		// Type is tested for each player because dropping the last reference can release the ghost
		// in the middle of the loop.
		for (int p = 0; p < PlayerMax && ghost->Type; ++p) {
			const unsigned bit = 1u << p;
			if (SeesOrSharesWith(player, p) && (ghost->Seen.Held & bit)) {
				// Both marks are changed before the drop, since the record may be gone after it.
				ghost->Seen.Held &= ~bit;
				ghost->Seen.Destroyed |= bit;
				DropUnitReference(*ghost);
			}
		}
	}
}

} // namespace

// Passengers share the tile of their host, at any depth. Just the coordinates change here; cache,
// field flags and sight are left to the caller. The passenger list is circular, so InsideCount
// ends the loop and not a null pointer.
void SetUnitTilePosition(CUnit &unit, int x, int y)
{
	unit.X = x;
	unit.Y = y;
	CUnit *inside = unit.UnitInside;
	for (int i = 0; i < unit.InsideCount; ++i, inside = inside->NextContained) {
		SetUnitTilePosition(*inside, x, y);
	}
}

// A passenger sees as far as its host: with 9 in its own stats and a host at 5, it gets 5. The
// unit is set before its passengers because they read its new value. While under construction a
// unit gets 0, and so do its passengers unless they are themselves under construction, which gives
// 0 too.
void UpdateUnitSightRange(CUnit &unit)
{
	if (unit.Constructed) {
		unit.CurrentSightRange = 0;
	} else if (unit.Container) {
		unit.CurrentSightRange = unit.Container->CurrentSightRange;
	} else if (unit.Stats && static_cast<size_t>(VarSightRange) < unit.Stats->Variables.size()) {
		unit.CurrentSightRange = unit.Stats->Variables[VarSightRange].Max;
	} else {
		unit.CurrentSightRange = 0;
	}
	CUnit *inside = unit.UnitInside;
	for (int i = 0; i < unit.InsideCount; ++i, inside = inside->NextContained) {
		UpdateUnitSightRange(*inside);
	}
}

void MarkUnitFieldFlags(const CUnit &unit)
{
	const unsigned flags = static_cast<unsigned>(unit.Type->FieldFlags);
	for (int j = 0; j < unit.Type->TileHeight; ++j) {
		for (int i = 0; i < unit.Type->TileWidth; ++i) {
			if (Map.IsOnMap(unit.X + i, unit.Y + j)) {
				Map.Field(unit.X + i, unit.Y + j)->Flags |= flags;
			}
		}
	}
}

// Clears all flags of the type first and then restores those of the other units on the field.
// Clearing alone would open a field that another unit still occupies.
void UnmarkUnitFieldFlags(const CUnit &unit)
{
	const unsigned flags = static_cast<unsigned>(unit.Type->FieldFlags);
	for (int j = 0; j < unit.Type->TileHeight; ++j) {
		for (int i = 0; i < unit.Type->TileWidth; ++i) {
			const int x = unit.X + i;
			const int y = unit.Y + j;
			if (!Map.IsOnMap(x, y)) {
				continue;
			}
			CMapField &field = *Map.Field(x, y);
			field.Flags &= ~flags;
			// Units sharing the field keep their flags.
			if (UnitCache.IsOnCache(x, y)) {
				for (const CUnit *other : UnitCache.FieldList(x, y)) {
					// The unit may still be in the cache here, so it is skipped explicitly. Dying
					// units no longer claim their field.
					if (other != &unit && other->CurrentAction() != UnitActionDie) {
						field.Flags |= other->Type->FieldFlags;
					}
				}
			}
		}
	}
}

// Each unit marks sight for its own player, so a passenger of another player gives sight to that
// player. The area passed in is that of the outermost container and stays the same through the
// recursion.
void MapSightOfUnitAndPassengers(CUnit &unit, int x, int y, int w, int h, MapMarkerFunc *marker)
{
	if (unit.Player) {
		const int range = unit.Container ? unit.Container->CurrentSightRange : unit.CurrentSightRange;
		MapSight(*unit.Player, x, y, w, h, range, marker);
	}
	CUnit *inside = unit.UnitInside;
	for (int i = 0; i < unit.InsideCount; ++i, inside = inside->NextContained) {
		MapSightOfUnitAndPassengers(*inside, x, y, w, h, marker);
	}
}

void MapMarkUnitSight(CUnit &unit)
{
	MapSightOfUnit(unit, MapMarkTileSight, MapMarkTileRadar, MapMarkTileRadarJammer);
}

void MapUnmarkUnitSight(CUnit &unit)
{
	MapSightOfUnit(unit, MapUnmarkTileSight, MapUnmarkTileRadar, MapUnmarkTileRadarJammer);
}

// Puts the unit at the front of the host's circular list: A, B becomes C, A, B, with B linked on
// to C. Just the links, the container and the count change; RemoveUnit takes care of position and
// sight.
void AddUnitInContainer(CUnit &unit, CUnit &host)
{
	if (host.UnitInside) {
		CUnit *first = host.UnitInside;
		unit.NextContained = first;
		unit.PrevContained = first->PrevContained;
		// The last unit is reached through first->PrevContained, so its link must be set before
		// that pointer is overwritten.
		first->PrevContained->NextContained = &unit;
		first->PrevContained = &unit;
	} else {
		unit.NextContained = &unit;
		unit.PrevContained = &unit;
	}
	host.UnitInside = &unit;
	unit.Container = &host;
	++host.InsideCount;
}

void PlaceUnit(CUnit &unit, int x, int y)
{
	if (!unit.Type) {
		return;
	}
	if (unit.Container) {
		// The sight still comes from the container's place and range, so it must be taken back
		// before the link is cut.
		MapUnmarkUnitSight(unit);
		RemoveUnitFromContainer(unit);
	}
	// While a saved game loads, the sight range is left as it is.
	if (!SaveGameLoading) {
		UpdateUnitSightRange(unit);
	}
	// Cleared before sight is marked, because a removed unit would get no radar or jammer marks.
	unit.Removed = 0;
	SetUnitTilePosition(unit, x, y);
	MarkUnitFieldFlags(unit);
	// The unit goes into the cache before its sight is marked, since UnitsOnTileMarkSeen finds
	// units through the cache.
	UnitCache.Insert(&unit);
	UnitCountSeen(unit);
	if (!unit.Type) {
		return; // a dropped fog reference released it
	}
	MapMarkUnitSight(unit);
}

// Takes the unit off the map, into host when one is given. A unit already removed is left alone,
// so this cannot move a passenger from one host to another.
void RemoveUnit(CUnit &unit, CUnit *host)
{
	if (unit.Removed) {
		return;
	}
	UnitCache.Remove(&unit);
	MapUnmarkUnitSight(unit);
	UnmarkUnitFieldFlags(unit);
	// Inside the host the unit gives sight again, now from the host's place and with the host's
	// range, so link, range and position must be set before the marking.
	if (host) {
		AddUnitInContainer(unit, *host);
		UpdateUnitSightRange(unit);
		SetUnitTilePosition(unit, host->X, host->Y);
		MapMarkUnitSight(unit);
	}
	// Set after the unmarking above; set earlier, it would make MapSightOfUnit skip radar and
	// jammer and leave their marks on the map.
	unit.Removed = 1;

	if (unit.Selected) {
		if (NumSelected == 1) {
			CancelBuildingMode();
		}
		UnSelectUnit(unit);
		SelectionChanged();
		if (!unit.Selected && unit.TeamSelected) {
			UnSelectUnit(unit);
		}
	} else if (unit.TeamSelected) {
		UnSelectUnit(unit);
	}
	if (UnitUnderCursor == &unit) {
		UnitUnderCursor = nullptr;
	}
}

// For a unit standing on the map. Sight, cache entry and flags are all found through the old
// coordinates, so they are removed before the position changes.
void MoveUnitToTile(CUnit &unit, int x, int y)
{
	MapUnmarkUnitSight(unit);
	UnitCache.Remove(&unit);
	UnmarkUnitFieldFlags(unit);
	SetUnitTilePosition(unit, x, y);
	UnitCache.Insert(&unit);
	MarkUnitFieldFlags(unit);
	UnitCountSeen(unit);
	// The recount can drop the last fog reference and release the unit, which then has no sight to
	// mark.
	if (!unit.Type) {
		return;
	}
	MapMarkUnitSight(unit);
}

// Tries fields in a widening spiral around a footprint of addx by addy and places the unit on the
// first that fits. With a 2 by 2 footprint at (10, 10) and heading 128, it tries (10, 12) and (11,
// 12), then goes north from (12, 12) to (12, 10), then west from (12, 9). Returns false without
// moving the unit when no field fits.
bool DropOutOnSide(CUnit &unit, int heading, int addx, int addy)
{
	if (!unit.Type || !Map.Fields) {
		return false;
	}
	const CUnit &base = unit.Container ? *unit.Container : unit;
	const int x = base.X;
	const int y = base.Y;

	// Sides in walking order: north (walked westwards), west (southwards), south
	// (eastwards), east (northwards).
	static const int stepX[4] = {-1, 0, 1, 0};
	static const int stepY[4] = {0, 1, 0, -1};
	// Folds the heading into 0..255, so 256 becomes 0 and -10 becomes 246, both north. 32 to 95 is
	// east, 96 to 159 south and 160 to 224 west.
	heading &= 0xFF;
	int side;
	int px;
	int py;
	int lenNS;
	int lenEW;
	if (heading < 32 || heading > 224) {
		side = 0, px = x + addx - 1, py = y - 1;
		lenNS = addx, lenEW = addy + 1;
	} else if (heading < 96) {
		side = 3, px = x + addx, py = y + addy - 1;
		lenEW = addy, lenNS = addx + 1;
	} else if (heading < 160) {
		side = 2, px = x, py = y + addy;
		lenNS = addx, lenEW = addy + 1;
	} else {
		side = 1, px = x - 1, py = y;
		lenEW = addy, lenNS = addx + 1;
	}

	// Once the spiral has gone round often enough to enclose the whole map, no later
	// field can lie on it.
	const int rounds = std::max(Map.Info.MapWidth, Map.Info.MapHeight) + std::max(addx, addy) + 2;
	for (int s = 0; s < rounds * 4; ++s) {
		int &len = (side % 2 == 0) ? lenNS : lenEW;
		for (int n = 0; n < len; ++n) {
			if (UnitTypeCanBeAt(*unit.Type, px, py)) {
				PlaceUnit(unit, px, py);
				return true;
			}
			px += stepX[side];
			py += stepY[side];
		}
		// Each side is one field longer than the last one along the same axis, so the path widens
		// and does not run over itself.
		++len;
		side = (side + 1) % 4;
	}
	return false;
}

// The players must be on the same Team, but need not be the same. Distance is not considered here.
bool CanTransport(const CUnit &transporter, const CUnit &unit)
{
	if (!transporter.Type || !unit.Type || !transporter.Type->CanTransport) {
		return false;
	}
	if (transporter.CurrentAction() == UnitActionBuilt || &transporter == &unit) {
		return false;
	}
	if (transporter.BoardCount >= transporter.Type->MaxOnBoard) {
		return false;
	}
	if (unit.Type->UnitType != UnitTypeLand) {
		return false;
	}
	if (!transporter.Player || !unit.Player || transporter.Player->Team != unit.Player->Team) {
		return false;
	}
	return unit.Type->Organic;
}

// VisCount holds what each player sees alone. Shared vision is looked up at the time of asking, so
// a change in sharing takes effect without a recount.
bool IsUnitVisible(const CUnit &unit, const CPlayer &player)
{
	if (unit.VisCount[player.Index]) {
		return true;
	}
	for (int p = 0; p < PlayerMax; ++p) {
		if (p != player.Index && unit.VisCount[p] && player.IsBothSharedVision(Players[p])) {
			return true;
		}
	}
	return false;
}

void UnitCountSeen(CUnit &unit)
{
	// Visibility also depends on the counts of players who share vision, so the old state of all
	// players is taken before any count changes, and the fog changes are reported after all counts
	// are new.
	bool before[PlayerMax];
	for (int p = 0; p < PlayerMax; ++p) {
		if (CountsForVisibility(Players[p])) {
			before[p] = IsUnitVisible(unit, Players[p]);
		}
	}
	// With fog, a field must have a Visible value above 1 to count as seen; without fog, 1 is
	// enough.
	const int threshold = Map.NoFogOfWar ? 0 : 1;
	for (int p = 0; p < PlayerMax; ++p) {
		if (!CountsForVisibility(Players[p])) {
			continue;
		}
		int count = 0;
		if (Map.Fields) {
			for (int j = 0; j < unit.Type->TileHeight; ++j) {
				for (int i = 0; i < unit.Type->TileWidth; ++i) {
					const int x = unit.X + i;
					const int y = unit.Y + j;
					if (Map.IsOnMap(x, y) && Map.Field(x, y)->Visible[p] > threshold) {
						++count;
					}
				}
			}
		}
		unit.VisCount[p] = count;
	}
	for (int p = 0; p < PlayerMax && unit.Type; ++p) {
		if (!CountsForVisibility(Players[p])) {
			continue;
		}
		const bool now = IsUnitVisible(unit, Players[p]);
		if (before[p] && !now) {
			UnitEntersFog(unit, Players[p]);
		} else if (!before[p] && now) {
			UnitLeavesFog(unit, Players[p]);
		}
	}
}

// Players are told before the count rises, because IsUnitVisible would otherwise already report
// the unit as visible and the change would be missed.
void UnitsOnTileMarkSeen(const CPlayer &player, int x, int y)
{
	CUnit *table[UnitMax];
	const int n = UnitCache.Select(x, y, table, UnitMax);
	for (int k = n - 1; k >= 0; --k) {
		CUnit &unit = *table[k];
		if (!unit.Type) {
			continue;
		}
		for (int p = 0; p < PlayerMax; ++p) {
			if (SeesOrSharesWith(player, p) && !IsUnitVisible(unit, Players[p])) {
				UnitLeavesFog(unit, Players[p]);
			}
		}
		++unit.VisCount[player.Index];
	}
	// Handles remembered units that were destroyed, which are kept in FogGhosts.
	ReleaseFogGhostsAt(player, x, y);
}

// The count drops first, so IsUnitVisible gives the new state. A drop from 2 to 1 changes nothing;
// from 1 to 0 the unit fogs for the player and for those sharing vision who have no other view of
// it. A count of 0 stays there.
void UnitsOnTileUnmarkSeen(const CPlayer &player, int x, int y)
{
	CUnit *table[UnitMax];
	const int n = UnitCache.Select(x, y, table, UnitMax);
	for (int k = n - 1; k >= 0; --k) {
		CUnit &unit = *table[k];
		if (!unit.Type || unit.VisCount[player.Index] <= 0) {
			continue;
		}
		if (--unit.VisCount[player.Index] == 0) {
			for (int p = 0; p < PlayerMax; ++p) {
				if (SeesOrSharesWith(player, p) && !IsUnitVisible(unit, Players[p])) {
					UnitEntersFog(unit, Players[p]);
				}
			}
		}
	}
}

// Applies to types that stay visible under fog. Each person player holds at most one reference,
// guarded by its Held bit, so the record outlives the unit while somebody still remembers it. A
// unit already destroyed is noted as gone and not held.
void UnitEntersFog(CUnit &unit, const CPlayer &player)
{
	if (!unit.Type || !unit.Type->VisibleUnderFog) {
		return;
	}
	const unsigned bit = 1u << player.Index;
	if (unit.Destroyed) {
		unit.Seen.Destroyed |= bit;
	} else if (player.Type == PlayerPerson && !SaveGameLoading && !(unit.Seen.Held & bit)) {
		AddUnitReference(unit);
		unit.Seen.Held |= bit;
	}
	// There is one snapshot per unit, taken for the local player alone.
	if (&player == ThisPlayer) {
		const uint8_t action = unit.CurrentAction();
		unit.Seen.X = unit.X;
		unit.Seen.Y = unit.Y;
		unit.Seen.IX = unit.IX;
		unit.Seen.IY = unit.IY;
		unit.Seen.Frame = unit.Frame;
		unit.Seen.State = action == UnitActionBuilt ? 1 : action == UnitActionDie ? 3 : 0;
		unit.Seen.Type = unit.Type;
		unit.Seen.Constructed = unit.Constructed;
		unit.Seen.CFrame = action == UnitActionBuilt ? unit.Data.Built.Frame : nullptr;
	}
}

void UnitLeavesFog(CUnit &unit, const CPlayer &player)
{
	if (!unit.Type || !unit.Type->VisibleUnderFog) {
		return;
	}
	const unsigned bit = 1u << player.Index;
	unit.Seen.ByPlayer |= bit;
	// The bit is cleared before the drop, which may release the unit; callers must test Type
	// before using it further.
	if (unit.Seen.Held & bit) {
		unit.Seen.Held &= ~bit;
		DropUnitReference(unit);
	}
}

bool IsUnitVisibleOnMap(const CUnit &unit, const CPlayer &player)
{
	return !unit.Removed && !unit.Destroyed && unit.CurrentAction() != UnitActionDie &&
	       IsUnitVisible(unit, player);
}

// For a computer player the first test passes for any unit, seen or not. Others may also aim at a
// unit they remember under fog, and it stays a goal after its destruction until that player's
// Seen.Destroyed bit is set.
bool IsUnitVisibleAsGoal(const CUnit &unit, const CPlayer &player)
{
	if (IsUnitVisible(unit, player) || player.Type == PlayerComputer || IsUnitVisibleOnRadar(player, unit)) {
		return !unit.Removed && !unit.Destroyed && unit.CurrentAction() != UnitActionDie;
	}
	const unsigned bit = 1u << player.Index;
	if (unit.Type && unit.Type->VisibleUnderFog && (unit.Seen.ByPlayer & bit)) {
		return !(unit.Seen.Destroyed & bit);
	}
	return false;
}

bool IsUnitVisibleOnMinimap(const CUnit &unit)
{
	if (!ThisPlayer) {
		return false;
	}
	if (IsUnitVisible(unit, *ThisPlayer) || ReplayRevealMap || IsUnitVisibleOnRadar(*ThisPlayer, unit)) {
		return !unit.Removed && !unit.Destroyed && unit.CurrentAction() != UnitActionDie;
	}
	const unsigned bit = 1u << ThisPlayer->Index;
	// State 3 means the unit was dying when last seen, so it is not shown from memory.
	if (unit.Type && unit.Type->VisibleUnderFog && (unit.Seen.ByPlayer & bit) && unit.Seen.State != 3) {
		return !(unit.Seen.Destroyed & bit);
	}
	return false;
}

// Clamps the point into the footprint: for a unit at X 10 that is 3 wide, tx 20 gives 12, and tx
// 11 stays 11.
void NearestTileOfUnit(const CUnit &unit, int tx, int ty, int *dx, int *dy)
{
	*dx = std::min(std::max(tx, unit.X), unit.X + unit.Type->TileWidth - 1);
	*dy = std::min(std::max(ty, unit.Y), unit.Y + unit.Type->TileHeight - 1);
}

// Both ends are inclusive, and a unit between two tiles covers one more: at X 5 with width 1, IX 0
// gives 5 to 5, IX 8 gives 5 to 6 and IX -8 gives 4 to 5.
void GetUnitMapArea(const CUnit &unit, int *sx, int *sy, int *ex, int *ey)
{
	*sx = unit.IX < 0 ? unit.X - 1 : unit.X;
	*ex = *sx + unit.Type->TileWidth - (unit.IX == 0 ? 1 : 0);
	*sy = unit.IY < 0 ? unit.Y - 1 : unit.Y;
	*ey = *sy + unit.Type->TileHeight - (unit.IY == 0 ? 1 : 0);
}
