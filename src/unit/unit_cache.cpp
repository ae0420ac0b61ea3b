#include "unit/unit_cache.h"

#include <algorithm>
#include <climits>

#include "tarvenoth/util.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unittype.h"

CUnitCache UnitCache;

// Slot numbers run below this bound (save games name them with four hexadecimal digits).
static constexpr int CacheSlotMarks = 65535;

void CUnitCache::Init(int width, int height)
{
	Width = std::max(width, 0);
	Height = std::max(height, 0);
	Fields.clear();
	Fields.resize(static_cast<size_t>(Width) * Height);
	if (Marks.empty()) {
		Marks.assign(CacheSlotMarks, 0);
	}
}

void CUnitCache::Clear()
{
	for (std::vector<CUnit *> &list : Fields) {
		list.clear();
	}
}

void CUnitCache::Insert(CUnit *unit)
{
	const CUnitType &type = *unit->Type;
	for (int y = unit->Y; y < unit->Y + type.TileHeight; ++y) {
		for (int x = unit->X; x < unit->X + type.TileWidth; ++x) {
			if (IsOnCache(x, y)) {
				Fields[x + y * Width].push_back(unit);
			}
		}
	}
}

void CUnitCache::Remove(CUnit *unit)
{
	const CUnitType &type = *unit->Type;
	for (int y = unit->Y; y < unit->Y + type.TileHeight; ++y) {
		for (int x = unit->X; x < unit->X + type.TileWidth; ++x) {
			if (!IsOnCache(x, y)) {
				continue;
			}
			std::vector<CUnit *> &list = Fields[x + y * Width];
			const auto it = std::find(list.begin(), list.end(), unit);
			if (it != list.end()) {
				list.erase(it);
			}
		}
	}
}

int CUnitCache::Select(int x, int y, CUnit **table, int max) const
{
	if (!IsOnCache(x, y) || max <= 0) {
		return 0;
	}
	const std::vector<CUnit *> &list = Fields[x + y * Width];
	const int n = std::min(static_cast<int>(list.size()), max);
	std::copy(list.begin(), list.begin() + n, table);
	return n;
}

int CUnitCache::Select(int x1, int y1, int x2, int y2, CUnit **table, int max)
{
	if (x2 < x1 || y2 < y1 || max <= 0) {
		return 0;  // an inverted rectangle holds no field
	}
	// A request (x, y, x + 1, y + 1) means the single field (x, y). Scripts pass their
	// coordinates straight in, so the field is checked against the map here.
	if (x2 <= x1 + 1 && y2 <= y1 + 1) {
		return Select(x1, y1, table, max);
	}
	const int xmin = std::max(x1, 0);
	const int ymin = std::max(y1, 0);
	const int xmax = std::min(x2, Width - 1);
	const int ymax = std::min(y2, Height - 1);
	if (xmin > xmax || ymin > ymax) {
		return 0;
	}
	if (Marks.empty()) {
		Marks.assign(CacheSlotMarks, 0);
	}
	// Each query has its own generation, so the marks never need clearing but on wrap.
	if (++Generation == 0) {
		std::fill(Marks.begin(), Marks.end(), 0);
		Generation = 1;
	}
	int n = 0;
	for (int x = xmin; x <= xmax; ++x) {
		for (int y = ymin; y <= ymax; ++y) {
			for (CUnit *unit : Fields[x + y * Width]) {
				uint32_t &mark = Marks[unit->Slot];
				if (mark == Generation) {
					continue;
				}
				mark = Generation;
				if (unit->Type->Revealer) {
					continue;
				}
				table[n++] = unit;
				if (n == max) {
					return n;
				}
			}
		}
	}
	return n;
}

// Distances. Coordinates may come from scripts, so the squares are summed in 64 bits and
// limited to the largest int before the square root.
static int DeltaDistance(long long dx, long long dy)
{
	// Beyond 46341 fields on an axis the square alone exceeds the largest int.
	dx = std::min(dx < 0 ? -dx : dx, 46341LL);
	dy = std::min(dy < 0 ? -dy : dy, 46341LL);
	const long long sq = dx * dx + dy * dy;
	return isqrt(sq > INT_MAX ? INT_MAX : static_cast<int>(sq));
}

int MapDistance(int x1, int y1, int x2, int y2)
{
	return DeltaDistance(static_cast<long long>(x2) - x1, static_cast<long long>(y2) - y1);
}

// Gap along one axis between a point and a span [t, t + size - 1].
static long long PointGap(long long p, long long t, long long size)
{
	if (t >= p) {
		return t - p;
	}
	return std::max(0LL, p - (t + size - 1));
}

int MapDistanceToType(int x, int y, const CUnitType &type, int tx, int ty)
{
	return DeltaDistance(PointGap(x, tx, type.TileWidth), PointGap(y, ty, type.TileHeight));
}

int MapDistanceToUnit(int x, int y, const CUnit &unit)
{
	return MapDistanceToType(x, y, *unit.Type, unit.X, unit.Y);
}

// Gap along one axis between spans [a, a + asize - 1] and [b, b + bsize - 1].
static long long SpanGap(long long a, long long asize, long long b, long long bsize)
{
	if (b >= a + asize) {
		return b - (a + asize - 1);
	}
	return std::max(0LL, a - (b + bsize - 1));
}

int MapDistanceBetweenTypes(const CUnitType &type1, int x1, int y1, const CUnitType &type2, int x2, int y2)
{
	return DeltaDistance(SpanGap(x1, type1.TileWidth, x2, type2.TileWidth),
	                     SpanGap(y1, type1.TileHeight, y2, type2.TileHeight));
}

int MapDistanceBetweenUnits(const CUnit &unit1, const CUnit &unit2)
{
	return MapDistanceBetweenTypes(*unit1.Type, unit1.X, unit1.Y, *unit2.Type, unit2.X, unit2.Y);
}

int ViewPointDistance(int x, int y)
{
	const CViewport *vp = UI.SelectedViewport;
	if (!vp) {
		return 0;
	}
	return MapDistance(vp->MapX + vp->MapWidth / 2, vp->MapY + vp->MapHeight / 2, x, y);
}

int ViewPointDistanceToUnit(const CUnit &unit)
{
	const CViewport *vp = UI.SelectedViewport;
	if (!vp || !unit.Type) {
		return 0;
	}
	return MapDistanceToUnit(vp->MapX + vp->MapWidth / 2, vp->MapY + vp->MapHeight / 2, unit);
}
