// Where a computer player puts a new building: a breadth-first search outward from the
// worker over the fields it can walk, preferring places whose surroundings stay open.

#include <algorithm>
#include <vector>

#include "ai/ai_local.h"
#include "map/map.h"
#include "orders/order.h"
#include "pathfinder/pathfinder.h"
#include "unit/build_rules.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_find.h"
#include "unit/unittype.h"

// Whether a field of the ring lies off the map or is taken by a building or a block.
static bool SurroundingBlocked(int x, int y)
{
	return !Map.IsOnMap(x, y) || (Map.Field(x, y)->Flags & (MapFieldBuilding | MapFieldBlock)) != 0;
}

bool AiCheckBuildingSurrounding(const CUnit & /*worker*/, const CUnitType &type, int x, int y, bool &acceptable)
{
	// The ring just outside the footprint, clockwise from the top-left corner, ending where
	// it started.
	std::vector<bool> ring;
	const int x2 = x + type.TileWidth;
	const int y2 = y + type.TileHeight;
	for (int i = x - 1; i < x2; ++i) {
		ring.push_back(SurroundingBlocked(i, y - 1));
	}
	for (int j = y - 1; j < y2; ++j) {
		ring.push_back(SurroundingBlocked(x2, j));
	}
	for (int i = x2; i > x - 1; --i) {
		ring.push_back(SurroundingBlocked(i, y2));
	}
	for (int j = y2; j > y - 1; --j) {
		ring.push_back(SurroundingBlocked(x - 1, j));
	}
	ring.push_back(ring.front());

	// Stretches of blocked fields: each place where a free field is followed by a blocked one.
	int count = 0;
	for (size_t i = 0; i + 1 < ring.size(); ++i) {
		if (!ring[i] && ring[i + 1]) {
			++count;
		}
	}
	if (count == 0 && ring.front()) {
		count = 1; // blocked all round
	}
	acceptable = count < (type.ShoreBuilding ? 3 : 5);
	return count == 0;
}

// The judgement of a place where the building may stand (result is the placement test's
// answer there): true and the place is the answer; otherwise the first place whose
// surroundings are acceptable becomes the fallback.
static bool JudgePlace(const CUnit *result, CUnit &worker, const CUnitType &type, int x, int y, bool &haveFallback,
                       int &fallbackX, int &fallbackY)
{
	if (result != &worker) {
		return true; // placed on top of another unit: its surroundings do not matter
	}
	bool acceptable = false;
	if (AiCheckBuildingSurrounding(worker, type, x, y, acceptable)) {
		return true;
	}
	if (acceptable && !haveFallback) {
		haveFallback = true;
		fallbackX = x;
		fallbackY = y;
	}
	return false;
}

bool AiFindBuildingPlaceNear(CUnit &worker, const CUnitType &type, int x0, int y0, int *outX, int *outY)
{
	bool haveFallback = false;
	int fallbackX = 0;
	int fallbackY = 0;
	const CUnit *first = CanBuildUnitType(&worker, type, x0, y0, 1);
	if (first && JudgePlace(first, worker, type, x0, y0, haveFallback, fallbackX, fallbackY)) {
		*outX = x0;
		*outY = y0;
		return true;
	}

	unsigned char *matrix = ResetSearchMatrix();
	if (!matrix || !Map.IsOnMap(x0, y0)) {
		if (haveFallback) {
			*outX = fallbackX;
			*outY = fallbackY;
		}
		return haveFallback;
	}
	const int w = Map.Info.MapWidth;
	enum { Visited = 1, Wall = 2 };

	// Each field enters the queue at most once, so a queue of the map's size never
	// overruns unread entries.
	std::vector<int> queue;
	queue.reserve(static_cast<size_t>(w) * Map.Info.MapHeight / 4 + 2);
	queue.push_back(y0 * w + x0);
	const int cx = x0 + type.TileWidth - 1;
	const int cy = y0 + type.TileHeight - 1;
	if ((type.TileWidth > 1 || type.TileHeight > 1) && Map.IsOnMap(cx, cy)) {
		queue.push_back(cy * w + cx);
	}
	matrix[SearchMatrixIndex(x0, y0, w)] = Visited;

	const unsigned walkMask =
		static_cast<unsigned>(worker.Type->MovementMask) & ~(MapFieldGroundUnit | MapFieldAirUnit | MapFieldSeaUnit);
	static const int dxs[8] = {0, -1, 1, 0, -1, 1, -1, 1};
	static const int dys[8] = {-1, 0, 0, 1, -1, -1, 1, 1};

	for (size_t read = 0; read < queue.size(); ++read) {
		const int fx = queue[read] % w;
		const int fy = queue[read] / w;
		for (int i = 0; i < 8; ++i) {
			const int x = fx + dxs[i];
			const int y = fy + dys[i];
			unsigned char &mark = matrix[SearchMatrixIndex(x, y, w)];
			if (mark) {
				continue; // seen, or the border around the map
			}
			const CUnit *result = CanBuildUnitType(&worker, type, x, y, 1);
			if (result && AiEnemyUnitsInDistance(*worker.Player, nullptr, x, y, 8) == 0 &&
			    JudgePlace(result, worker, type, x, y, haveFallback, fallbackX, fallbackY)) {
				*outX = x;
				*outY = y;
				return true;
			}
			if (Map.Field(x, y)->Flags & walkMask) {
				mark = Wall; // the worker cannot walk there: the search does not go on through it
			} else {
				mark = Visited;
				queue.push_back(y * w + x);
			}
		}
	}
	if (haveFallback) {
		*outX = fallbackX;
		*outY = fallbackY;
	}
	return haveFallback;
}

bool AiFindBuildingPlace(CUnit &worker, const CUnitType &type, int *outX, int *outY)
{
	return AiFindBuildingPlaceNear(worker, type, worker.X, worker.Y, outX, outY);
}

int AiEnemyUnitsInDistance(const CPlayer &player, const CUnitType *type, int x, int y, unsigned range)
{
	static CUnit *table[UnitMax];
	const int r = static_cast<int>(std::min<unsigned>(range, 0x7FFF));
	const int n = UnitCache.Select(x - r, y - r, x + r, y + r, table, UnitMax);
	int count = 0;
	for (int i = 0; i < n; ++i) {
		const CUnit &unit = *table[i];
		if (unit.Removed || unit.CurrentAction() == UnitActionDie || !unit.Type) {
			continue;
		}
		if (!player.IsEnemy(unit)) {
			continue;
		}
		if (type && !CanTarget(*unit.Type, *type)) {
			continue;
		}
		++count;
	}
	return count;
}

int AiEnemyUnitsInDistance(const CUnit &unit, unsigned range)
{
	const CUnitType &type = *unit.Type;
	const unsigned size = static_cast<unsigned>(std::max(type.TileWidth, type.TileHeight));
	return AiEnemyUnitsInDistance(*unit.Player, &type, unit.X, unit.Y, range + size);
}
