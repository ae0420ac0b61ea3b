/*
 * Answers "which unit" questions by scanning the field cache, a player's units or the global unit
 * list and keeping the first or best candidate. Attack searches go through AttackTargetInDistance,
 * which picks the plain or the splash evaluation from the weapon's missile; both drop units that
 * fail IsUnitVisibleAsGoal or CanTarget before scoring. FindResource spreads outwards ring by ring
 * and asks ResourceUnitOnTile about the fields it reaches. A search without a match returns null,
 * or a count of 0. The target searches fill static tables, so they must not run on two threads at
 * once.
 */
#include "unit/unit_find.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/missile.h"
#include "game/player.h"
#include "game/selection.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/order.h"
#include "pathfinder/pathfinder.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"

// The target's kind selects which bits of the attacker's CanTarget count, so the result is a bit
// mask, not 0 or 1. A shore building answers to land and sea weapons alike: an attacker with just
// CanTargetSea still gets a non-zero result. A kind outside the three leaves the mask empty and
// cannot be targeted.
int CanTarget(const CUnitType &attacker, const CUnitType &target)
{
	int mask = 0;
	switch (target.UnitType) {
		case UnitTypeLand:
			mask = target.ShoreBuilding ? (CanTargetLand | CanTargetSea) : CanTargetLand;
			break;
		case UnitTypeFly:
			mask = CanTargetAir;
			break;
		case UnitTypeNaval:
			mask = CanTargetSea;
			break;
		default:
			break;
	}
	return attacker.CanTarget & mask;
}

static int CurrentHitPoints(const CUnit &unit)
{
	return unit.Variable[VarHitPoints].Value;
}

static int MaxAttackRange(const CUnit &unit)
{
	return unit.Variable[VarAttackRange].Max;
}

// Plain evaluation: the cheapest enemy, costs in 64 bits (priorities and distances come
// from definitions and scripts and can be large).
static CUnit *PlainTargetInDistance(const CUnit &unit, int range)
{
	// Kept between calls, so its contents hold only until the next search.
	static CUnit *table[UnitMax];
	const CUnitType &type = *unit.Type;
	// The box is a coarse preselection; the loop measures the distance of each unit again.
	int n = UnitCache.Select(unit.X - range, unit.Y - range, unit.X + type.TileWidth + range,
	                         unit.Y + type.TileHeight + range, table, UnitMax);
	// With the nearest units first, a good target tends to be found early, and later units that
	// are not cheaper skip the reachability test below. Slot gives units at equal distance a fixed
	// order, which std::sort alone would not.
	if (range > 25 && n > 9) {
		std::sort(table, table + n, [&unit](const CUnit *a, const CUnit *b) {
			const int da = MapDistanceBetweenUnits(unit, *a);
			const int db = MapDistanceBetweenUnits(unit, *b);
			return da != db ? da < db : a->Slot < b->Slot;
		});
	}
	const int attackrange = MaxAttackRange(unit);
	// Also a ceiling: a unit whose cost is not below this is never picked. Out of attack range,
	// 2048 fields alone cost 2048 * 1048576 = 2^31, which is too much unless priority brings it
	// down.
	int64_t bestcost = INT32_MAX;
	CUnit *best = nullptr;
	for (int i = 0; i < n; ++i) {
		CUnit &c = *table[i];
		if (!IsUnitVisibleAsGoal(c, *unit.Player) || !unit.Player->IsEnemy(*c.Player) ||
		    !CanTarget(type, *c.Type)) {
			continue;
		}
		const int d = MapDistanceBetweenUnits(unit, c);
		if (d > range) {
			continue;
		}
		// Lower is better. One point of priority is worth 65536, far more than usual hit points,
		// so hit points mostly decide between equal priorities.
		int64_t cost = static_cast<int64_t>(CurrentHitPoints(c)) - static_cast<int64_t>(c.Type->Priority) * 65536;
		// Out of attack range, or too close, a field of distance weighs as much as 16 priority
		// points; in range it weighs one, and a bonus of 256 points applies. With priority 60 and
		// 40 hit points, a target 3 fields away in range costs 40 - 3932160 + 196608 - 16777216 =
		// -20512728, while one 5 fields away out of range costs 1310760.
		if (d > attackrange || d < type.MinAttackRange) {
			cost += static_cast<int64_t>(d) * 1048576;
		} else {
			cost += static_cast<int64_t>(d) * 65536 - 16777216;
		}
		// A target that can hit back gains the worth of 16 priority points.
		if (CanTarget(*c.Type, type)) {
			cost -= 1048576;
		}
		// Reachability is tested last, just for a unit that would win and lies beyond attack
		// range. On equal cost the earlier unit stays.
		if (cost < bestcost && (d <= attackrange || UnitReachable(unit, c, attackrange))) {
			bestcost = cost;
			best = &c;
		}
	}
	return best;
}

// Splash evaluation: paint what a hit would gain (enemies) and what it would cost (own,
// allied and neutral units) into two maps around the unit, then pick the target whose
// surrounding square has the best ratio.
static CUnit *SplashTargetInDistance(const CUnit &unit, int range, int splash)
{
	static CUnit *table[UnitMax];
	// A hit on a target at full range still spreads splash - 1 fields further, so the maps reach D
	// fields to each side: range 6 and splash 3 give D = 8 and 17 by 17 fields. The caller's limit
	// of 14 on range + splash keeps them at 27 by 27 or less.
	const int D = range + splash - 1;
	const int size = 2 * D + 1;
	// A unit inside another searches from its container, whose position and size count for the
	// distances.
	const CUnit &centre = unit.Container ? *unit.Container : unit;
	const int n = UnitCache.Select(centre.X - D, centre.Y - D, centre.X + centre.Type->TileWidth + D,
	                               centre.Y + centre.Type->TileHeight + D, table, UnitMax);
	if (n == 0) {
		return nullptr;
	}
	std::vector<int64_t> good(static_cast<size_t>(size) * size, 0);
	std::vector<int64_t> bad(static_cast<size_t>(size) * size, 0);
	const int dmg = unit.Variable[VarPiercingDamage].Value + unit.Variable[VarBasicDamage].Value;
	const int attackrange = MaxAttackRange(unit);
	const CUnitType &type = *unit.Type;
	int targets = 0;
	for (int i = 0; i < n; ++i) {
		CUnit *c = table[i];
		// Cleared first and set again below for units that may be aimed at, so the second pass
		// sees just those.
		table[i] = nullptr;
		if (!IsUnitVisibleAsGoal(*c, *unit.Player) || !CanTarget(type, *c->Type)) {
			continue;
		}
		const int64_t hp = CurrentHitPoints(*c);
		const int w = std::max(c->Type->TileWidth, 1);
		int64_t weight;
		std::vector<int64_t> *paint;
		if (unit.Player->IsEnemy(*c->Player)) {
			// Adds up to dmg to the score of an enemy that is nearly dead. With dmg 20, 50 hit
			// points add 0, 30 add 10, and 10 add 20, the limit.
			const int64_t e = std::clamp<int64_t>(hp - 2 * int64_t(dmg), -int64_t(dmg), 0);
			int64_t score = static_cast<int64_t>(c->Type->Priority) * 65536 - e;
			if (CanTarget(*c->Type, type)) {
				score += 1048576;
			}
			// The score is spread over the w * w painted fields, so a large unit does not count in
			// full on each of them. The minimum of 1 keeps an enemy of low priority from vanishing
			// in the division.
			weight = std::max<int64_t>(score / (w * w), 1);
			paint = &good;
			const int d = MapDistanceBetweenUnits(centre, *c);
			// Enemies that fail this test are still painted, so they raise the value of a
			// neighbour that can be aimed at.
			if (d <= attackrange || (d <= range && UnitReachable(unit, *c, attackrange))) {
				table[i] = c;
				++targets;
			}
		} else {
			// A unit worth sparing weighs more the closer the hit brings it to death: with dmg 20
			// and one field, 10 hit points give 30, while 60 give -20, raised to 1.
			const int64_t v = (2 * int64_t(dmg) - hp) / (w * w);
			weight = v > 0 ? v : 1;
			paint = &bad;
		}
		const int cx = c->X - unit.X + D + 1;
		const int cy = c->Y - unit.Y + D + 1;
		for (int yy = cy; yy < cy + w; ++yy) {
			for (int xx = cx; xx < cx + w; ++xx) {
				if (xx >= 0 && yy >= 0 && xx < size && yy < size) {
					(*paint)[xx + yy * size] += weight;
				}
			}
		}
	}
	if (targets == 0) {
		return nullptr;
	}
	CUnit *best = nullptr;
	// Below any possible ratio, so a target whose ratio rounds down to 0 is still chosen over
	// none.
	int64_t bestvalue = -1;
	for (int i = 0; i < n; ++i) {
		CUnit *t = table[i];
		if (!t) {
			continue;
		}
		// The field of the target nearest to the unit is taken as the point of impact: from X 10,
		// a target at X 14 that is 3 wide is hit at 14.
		const int px = std::clamp(unit.X, t->X, t->X + t->Type->TileWidth - 1);
		const int py = std::clamp(unit.Y, t->Y, t->Y + t->Type->TileHeight - 1);
		const int cx = px - unit.X + D + 1;
		const int cy = py - unit.Y + D + 1;
		int64_t goodsum = 0;
		int64_t badsum = 0;
		for (int yy = cy - (splash - 1); yy <= cy + (splash - 1); ++yy) {
			for (int xx = cx - (splash - 1); xx <= cx + (splash - 1); ++xx) {
				if (xx < 0 || yy < 0 || xx >= size || yy >= size) {
					continue;
				}
				// The impact field itself counts double.
				const int times = (xx == cx && yy == cy) ? 2 : 1;
				goodsum += times * good[xx + yy * size];
				badsum += times * bad[xx + yy * size];
			}
		}
		// Avoids a division by zero and keeps slight harm from dominating: a badsum of 3 counts
		// the same as 20.
		badsum = std::max<int64_t>(badsum, 20);
		const int64_t value = goodsum / badsum;
		if (value > bestvalue) {
			bestvalue = value;
			best = t;
		}
	}
	return best;
}

// A splash below 2 does not spread past the impact field, so the plain evaluation is enough.
// Larger areas fall back to it too: range 10 with splash 4 still uses the maps, range 11 does not.
// A type without a missile counts as splash 0.
CUnit *AttackTargetInDistance(const CUnit &unit, int range)
{
	const MissileType *missile = unit.Type->Missile.Missile;
	const int splash = missile ? missile->Range : 0;
	if (splash >= 2 && range + splash <= 14) {
		return SplashTargetInDistance(unit, range, splash);
	}
	return PlainTargetInDistance(unit, range);
}

// Owners of any type other than PlayerPerson use the computer range.
CUnit *AttackTargetInReactRange(const CUnit &unit)
{
	const int range = unit.Player->Type == PlayerPerson ? unit.Type->ReactRangePerson : unit.Type->ReactRangeComputer;
	return AttackTargetInDistance(unit, range);
}

CUnit *AttackTargetInAttackRange(const CUnit &unit)
{
	return AttackTargetInDistance(unit, MaxAttackRange(unit));
}

// Hostility is not tested, so own and allied units can be returned as well. Among equal priorities
// the first one found stays.
CUnit *BestTargetInRect(const CUnit &unit, int x1, int y1, int x2, int y2)
{
	static CUnit *table[UnitMax];
	const int n = UnitCache.Select(x1, y1, x2, y2, table, UnitMax);
	CUnit *best = nullptr;
	for (int i = 0; i < n; ++i) {
		CUnit &c = *table[i];
		if (!IsUnitVisibleAsGoal(c, *unit.Player)) {
			continue;
		}
		// Compares the whole footprint: a unit at X 3 that is 2 wide covers 3 and 4, so it matches
		// x1 = 4 but not x1 = 5.
		if (!(c.X <= x2 && x1 < c.X + c.Type->TileWidth && c.Y <= y2 && y1 < c.Y + c.Type->TileHeight)) {
			continue;
		}
		if (!CanTarget(*unit.Type, *c.Type)) {
			continue;
		}
		if (!best || c.Type->Priority > best->Type->Priority) {
			best = &c;
		}
	}
	return best;
}

CUnit *UnitOnTile(int x, int y, int type)
{
	if (!UnitCache.IsOnCache(x, y)) {
		return nullptr;
	}
	for (CUnit *unit : UnitCache.FieldList(x, y)) {
		if (!unit->Type->Vanishes && (type == -1 || unit->Type->UnitType == type)) {
			return unit;
		}
	}
	return nullptr;
}

// With -1 a site matches when it holds resource 0 or 1. Any other value outside 0..MaxCosts - 1
// matches nothing.
CUnit *ResourceUnitOnTile(int x, int y, int resource)
{
	if (!UnitCache.IsOnCache(x, y)) {
		return nullptr;
	}
	for (CUnit *unit : UnitCache.FieldList(x, y)) {
		if (IsUnitUnusable(*unit) || !unit->Type->CanHarvestFrom) {
			continue;
		}
		if (resource >= 0 && resource < MaxCosts) {
			if (unit->ResourcesHeld[resource] != 0) {
				return unit;
			}
		} else if (resource == -1 && (unit->ResourcesHeld[0] != 0 || unit->ResourcesHeld[1] != 0)) {
			return unit;
		}
	}
	return nullptr;
}

// Neighbour offsets of the resource search: N, W, E, S, NW, NE, SW, SE.
static const int ResourceSearchX[8] = {0, -1, 1, 0, -1, 1, -1, 1};
// Straight neighbours come before diagonal ones, so of two sites touching the same field the
// straight one is found first.
static const int ResourceSearchY[8] = {-1, 0, 0, 1, -1, -1, 1, 1};

// Breadth-first search: the fields queued when a pass begins form one ring, and a site is returned
// as soon as a neighbour of that ring shows it. The start field itself is not examined.
CUnit *FindResource(const CUnit &unit, int x, int y, int range, int resource)
{
	const int w = Map.Info.MapWidth;
	const int h = Map.Info.MapHeight;
	if (!Map.Fields || !Map.IsOnMap(x, y) || range <= 0) {
		return nullptr;
	}
	// Queue capacity: range^2 * 5 bounded by a quarter of the map, but never below one
	// ring of neighbours (a tiny map or range would otherwise give an empty ring buffer).
	long long q = std::min(static_cast<long long>(range) * range * 5, static_cast<long long>(w) * h / 4);
	const int capacity = static_cast<int>(std::max(q, 9LL));
	std::vector<std::pair<uint16_t, uint16_t>> queue(capacity);

	// Visited marks over the map with a blocked border: 0 free, 1 visited, 99 blocked.
	const int mw = w + 2;
	std::vector<uint8_t> matrix(static_cast<size_t>(mw) * (h + 2), 0);
	// The border lets the neighbour loop step one field off the map without a bounds check: the
	// mark is tested first, so off-map coordinates never reach the visibility or field lookups.
	for (int i = 0; i < mw; ++i) {
		matrix[i] = 99;
		matrix[i + static_cast<size_t>(h + 1) * mw] = 99;
	}
	for (int j = 0; j < h + 2; ++j) {
		matrix[static_cast<size_t>(j) * mw] = 99;
		matrix[static_cast<size_t>(j) * mw + w + 1] = 99;
	}
	auto cell = [&](int fx, int fy) -> uint8_t & { return matrix[(fx + 1) + static_cast<size_t>(fy + 1) * mw]; };

	// Without the unit flags, a field that is merely occupied by a unit does not stop the search.
	const unsigned mask = unit.Type->MovementMask & ~(MapFieldGroundUnit | MapFieldAirUnit | MapFieldSeaUnit);

	int rp = 0;  // read position
	int wp = 0;  // write position
	queue[wp++] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
	cell(x, y) = 1;
	int ringstart = 0;
	for (int rings = 0;;) {
		const int ringend = wp;
		ringstart = rp;
		while (rp != ringend) {
			const int cx = queue[rp].first;
			const int cy = queue[rp].second;
			rp = (rp + 1) % capacity;
			for (int i = 0; i < 8; ++i) {
				const int nx = cx + ResourceSearchX[i];
				const int ny = cy + ResourceSearchY[i];
				uint8_t &m = cell(nx, ny);
				if (m != 0 || !IsFieldVisible(*unit.Player, nx, ny)) {
					continue;
				}
				// Looked up before the movement test, because the site may itself block the field
				// it stands on.
				CUnit *site = ResourceUnitOnTile(nx, ny, resource);
				if (site && site->Type->CanHarvestFrom && site->Player->Type == PlayerNeutral) {
					return site;
				}
				if (Map.Field(nx, ny)->Flags & mask) {
					m = 99;
					continue;
				}
				const int next = (wp + 1) % capacity;
				// The limit is ringstart and not rp, so the ring being read is not overwritten. It
				// also keeps wp from lapping the reader, so rp == wp below means that nothing was
				// added.
				if (next == ringstart) {
					break;  // the queue is full: stop enqueuing from this field
				}
				m = 1;
				queue[wp] = {static_cast<uint16_t>(nx), static_cast<uint16_t>(ny)};
				wp = next;
			}
		}
		++rings;
		// A range of 1 thus examines just the neighbours of the start field.
		if (rp == wp || rings >= range) {
			return nullptr;
		}
	}
}

int FindPlayerUnitsOfType(const CPlayer &player, const CUnitType &type, CUnit **table, int max)
{
	// Ends the scan once all units of the type have been met. Unusable ones use up the count too,
	// so UnitTypesCount must not be lower than the player's real number.
	int countdown = player.UnitTypesCount[type.Slot];
	int n = 0;
	for (int i = 0; i < player.TotalNumUnits && countdown > 0 && n < max; ++i) {
		CUnit *unit = player.Units[i];
		if (unit->Type != &type) {
			continue;
		}
		--countdown;
		if (!IsUnitUnusable(*unit)) {
			table[n++] = unit;
		}
	}
	return n;
}

int FindUnitsOfType(const CUnitType &type, CUnit **table, int max)
{
	int n = 0;
	for (int i = 0; i < NumUnits && n < max; ++i) {
		CUnit *unit = Units[i];
		if (unit->Type == &type && !IsUnitUnusable(*unit)) {
			table[n++] = unit;
		}
	}
	return n;
}

// A worker inside a container is Removed, so it does not count as idle even when its action is
// Still.
static bool IsIdleWorker(const CUnit &unit)
{
	return unit.Type->Harvester && !unit.Removed && unit.CurrentAction() == UnitActionStill;
}

// Steps through the idle workers in list order and wraps around: with A, B and C idle, B selected
// gives C, and C selected gives A. If the selected worker is the only idle one, the result is
// null.
CUnit *FindIdleWorker(const CPlayer &player)
{
	CUnit *selected = NumSelected == 1 ? Selected[0] : nullptr;
	if (selected && !IsIdleWorker(*selected)) {
		selected = nullptr;
	}
	CUnit *first = nullptr;
	bool after = false;
	for (int i = 0; i < player.TotalNumUnits; ++i) {
		CUnit *unit = player.Units[i];
		if (!IsIdleWorker(*unit)) {
			continue;
		}
		if (unit == selected) {
			after = true;
			continue;
		}
		if (after) {
			return unit;
		}
		if (!first) {
			first = unit;
		}
	}
	return first;
}

CUnit *UnitOnScreenAt(int x, int y)
{
	CUnit *best = nullptr;
	for (int i = 0; i < NumUnits; ++i) {
		CUnit *unit = Units[i];
		if (!ReplayRevealMap && !(ThisPlayer && IsUnitVisibleAsGoal(*unit, *ThisPlayer))) {
			continue;
		}
		const CUnitType &type = *unit->Type;
		const int ux = unit->X * PixelTileSize.x + unit->IX;
		const int uy = unit->Y * PixelTileSize.y + unit->IY;
		const int tw = type.TileWidth * PixelTileSize.x;
		const int th = type.TileHeight * PixelTileSize.y;
		// The selection box is centred on the footprint: with a footprint of 64 pixels and a box
		// of 48, x matches from ux + 8 to ux + 56.
		if (x + (type.BoxWidth - tw) / 2 < ux || ux + (type.BoxWidth + tw) / 2 < x) {
			continue;
		}
		if (y + (type.BoxHeight - th) / 2 < uy || uy + (type.BoxHeight + th) / 2 < y) {
			continue;
		}
		// The highest draw level wins; on a tie the unit earlier in the list stays.
		if (!best || type.DrawLevel > best->Type->DrawLevel) {
			best = unit;
		}
	}
	return best;
}
