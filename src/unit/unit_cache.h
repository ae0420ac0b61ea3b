#ifndef UNIT_UNIT_CACHE_H
#define UNIT_UNIT_CACHE_H

// The unit cache: one list of unit pointers per map field, so that searches stay local to the
// fields they look at, and the map distances between fields and unit footprints.

#include <cstdint>
#include <vector>

class CUnit;
class CUnitType;

// A map coordinate that a script gives for a search, kept within a range where the
// arithmetic around it (the exclusive end x2 + 1, midpoints, pixel positions) cannot
// overflow. Every value beyond the range lies as far off the map as the range's end.
constexpr int ScriptCoordinateLimit = 1 << 20;
inline int ScriptCoordinate(int value)
{
	return value < -ScriptCoordinateLimit ? -ScriptCoordinateLimit
	                                      : value > ScriptCoordinateLimit ? ScriptCoordinateLimit : value;
}

class CUnitCache
{
public:
	// Empties every list and sizes the cache to width x height empty lists.
	void Init(int width, int height);
	// Empties every list and keeps the size (the units' records are being freed).
	void Clear();
	// Appends the unit to the list of every field of its footprint (fields off the map are
	// skipped).
	void Insert(CUnit *unit);
	// Removes the first occurrence of the unit from the list of every field of its footprint.
	void Remove(CUnit *unit);

	// Copies up to max pointers of the field's list, in list order; 0 for a field off the map.
	int Select(int x, int y, CUnit **table, int max) const;
	// Units in the rectangle (x1, y1) .. (x2, y2), bounds inclusive, each unit once, Revealer
	// types skipped. A request (x, y, x + 1, y + 1) or smaller means the single field (x, y),
	// which is taken unfiltered when it lies on the map; an inverted rectangle gives nothing.
	int Select(int x1, int y1, int x2, int y2, CUnit **table, int max);

	// The list of a field (for consistency checks and tests); the field must be on the map.
	const std::vector<CUnit *> &FieldList(int x, int y) const { return Fields[x + y * Width]; }
	bool IsOnCache(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }

	int Width = 0;
	int Height = 0;

private:
	std::vector<std::vector<CUnit *>> Fields; // Width x Height lists, index x + y * Width
	std::vector<uint32_t> Marks;              // per slot: the query generation that took it
	uint32_t Generation = 0;
};

extern CUnitCache UnitCache;

// Integer square root of dx^2 + dy^2 (computed without overflow for any coordinates).
int MapDistance(int x1, int y1, int x2, int y2);
// From field (x, y) to the nearest field of a type's footprint placed at (tx, ty).
int MapDistanceToType(int x, int y, const CUnitType &type, int tx, int ty);
int MapDistanceToUnit(int x, int y, const CUnit &unit);
// Between two footprints: 0 when they overlap, 1 when they touch.
int MapDistanceBetweenTypes(const CUnitType &type1, int x1, int y1, const CUnitType &type2, int x2, int y2);
int MapDistanceBetweenUnits(const CUnit &unit1, const CUnit &unit2);
// From the centre field of the selected viewport (the view point of sound volumes) to the
// field (x, y) and to a unit's footprint; 0 when no viewport is selected.
int ViewPointDistance(int x, int y);
int ViewPointDistanceToUnit(const CUnit &unit);

#endif
