#ifndef PATHFINDER_PATHFINDER_H
#define PATHFINDER_PATHFINDER_H

// The A* pathfinder: paths over map fields to a goal rectangle within a band of ranges,
// the move cost of a field for a unit, the walking order's path steps, reachability
// tests, the pathfinder settings and the border-framed search matrix that other field
// searches share. Every search runs on one set of tables sized for the map; searches are
// not reentrant.

#include <cstdint>

class CUnit;

// The eight headings, north first and clockwise: their field steps, and the heading of a
// step (dx, dy) as XY2Heading[dx + 1][dy + 1].
constexpr int Heading2X[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int Heading2Y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int XY2Heading[3][3] = {{7, 6, 5}, {0, 0, 4}, {1, 2, 3}};

// Results of AStarFindPath besides a path length.
constexpr int PathAlreadyThere = -1;  // the start lies in the goal area
constexpr int PathUnreachable = -2;   // no path to the goal area
constexpr int PathOpenSetFull = -3;   // the open set ran out of room

// A field's move cost for the unit, or -1 when the unit cannot stand there.
typedef int AStarCostFunc(int x, int y, const CUnit &unit);

// Sizes the tables for a width x height map and builds the circle outline tables; the
// cost function prices every field a search looks at. FreeAStar frees them again.
void InitAStar(int width, int height, AStarCostFunc *cost);
void FreeAStar();

// InitAStar for the current map with UnitMoveCost, and FreeAStar.
void InitPathfinder();
void FreePathfinder();

// Searches a path for a unit of tw x th fields from (sx, sy) to any field whose distance
// to the goal rectangle (gx, gy, gw x gh fields) lies between minrange and maxrange.
// Returns the number of steps, PathAlreadyThere, PathUnreachable or PathOpenSetFull. With
// a buffer, its first min(steps, pathlen) entries receive heading indexes 0..7, the first
// step of the path in the last used entry.
int AStarFindPath(int sx, int sy, int gx, int gy, int gw, int gh, int tw, int th,
                  int minrange, int maxrange, int8_t *path, int pathlen, const CUnit &unit);

// Computes the path to the unit's current order's goal into its Data.Move. Returns the
// search's result, with PathOpenSetFull reported as PathUnreachable.
int NewPath(CUnit &unit);

// The next step of the unit's current walking order, as a field delta in dx, dy.
// Returns the number of steps stored before the step (a positive value), 0 when the next
// field is taken (the caller waits; the path is planned again after the wait),
// PathAlreadyThere when the unit is in the goal area or PathUnreachable.
int NextPathElement(CUnit &unit, int *dx, int *dy);

// The length of a path to the w x h place within the ranges, 1 when the unit is within
// range already, 0 when the place cannot be reached.
int PlaceReachable(const CUnit &unit, int x, int y, int w, int h, int minrange, int maxrange);
// PlaceReachable to the target's footprint, minimum range 0.
int UnitReachable(const CUnit &unit, const CUnit &target, int range);

// What it costs the unit to stand with its top-left field on (x, y): 0 on its own field,
// -1 where it cannot go.
int UnitMoveCost(int x, int y, const CUnit &unit);
// UnitMoveCost through the cost cache of the current search.
int CostMoveTo(int x, int y, const CUnit &unit);

// The settings. The setters refuse values out of range with a message on the error stream
// and keep the old value.
int GetAStarMovingUnitCrossingCost();
void SetAStarMovingUnitCrossingCost(int cost);  // more than 3
int GetAStarFixedUnitCrossingCost();
void SetAStarFixedUnitCrossingCost(int cost);   // more than 3; no search uses it
int GetAStarUnknownTerrainCost();
void SetAStarUnknownTerrainCost(int cost);      // not negative
// When true, fields the unit's owner has not explored count as known.
extern bool AStarKnowUnseenTerrain;

// The shared search matrix of the other field searches, refilled: a byte per field, 0 on
// every field of the map and 98 on the border around it. Null while no map is set up.
unsigned char *ResetSearchMatrix();
// Position of field (x, y) in the search matrix of a map width wide.
inline int SearchMatrixIndex(int x, int y, int width)
{
	return (y + 2) * (width + 2) + x + 2;
}

// Counters of the searches since the tables were made, for measurements.
struct AStarCounters {
	uint64_t Searches = 0;  // calls of AStarFindPath
	uint64_t Expanded = 0;  // nodes taken from the open set
	uint64_t OpenSetFull = 0;
};
extern AStarCounters AStarStats;
// The most entries the open set held since the tables were made.
int AStarOpenSetPeak();
// For measurements and comparison: when set, the open set is a plain sorted array that
// moves the entries behind an insertion or removal point always instead of the shorter
// side, and places a new entry by the binary search itself instead of searching outwards
// from the last one's place. Both keep the same order; change it only between searches.
extern bool AStarOpenSetOneSided;
// For measurements and comparison: when false, a long search does not look whether its
// goal area is closed off from the start, and so visits every field it can reach before
// it reports an unreachable goal. The answer is the same either way.
extern bool AStarGoalSideCheck;

#endif
