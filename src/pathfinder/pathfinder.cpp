#include "pathfinder/pathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/game.h"
#include "map/fog.h"
#include "map/map.h"
#include "orders/order.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unit_find.h"
#include "unit/unittype.h"

bool AStarKnowUnseenTerrain = false;
AStarCounters AStarStats;
bool AStarOpenSetOneSided = false;
bool AStarGoalSideCheck = true;

namespace {

int MovingUnitCrossingCost = 5;
int FixedUnitCrossingCost = 0;
int UnknownTerrainCost = 2;

// Path costs saturate here, so that settings made large by a script cannot overflow them.
constexpr int64_t MaxPathCost = 0x3FFFFFFF;
// Largest map side the tables take (the open-set keys hold coordinates in 16 bits).
constexpr int MaxAStarSide = 4096;
// Flags that make a field impassable when they hit the movement mask (all but the unit
// occupancy bits).
constexpr unsigned NonOccupancyFlags = 0x8FFF;
// A cost cache entry not computed in this search.
constexpr int CostNotComputed = -5;
constexpr uint8_t StartDirection = 8;
// A long search first looks whether its goal area is closed off after this many nodes.
constexpr int FirstGoalSideLook = 128;
// Plans a cycle may spend on units whose step was refused again.
constexpr int MaxReplansPerCycle = 16;

// The plans after refused steps taken in the cycle ReplanCycle. A new game starts the count
// afresh: a loaded game must not inherit what another game spent on the same cycle number.
unsigned ReplanCycle = 0;
int ReplansUsed = 0;

// One node per field, valid for the current search only when Generation matches; a
// node of an older search reads as cleared (not visited, not in the goal, cost unknown).
// The heuristic is not kept: it follows from the field and the goal point.
struct Node {
	uint32_t Generation;
	int32_t Cost;           // the cost cache of the field
	int32_t CostFromStart;  // 0: not visited yet
	uint8_t Direction;      // heading by which the search entered; 8 at the start
	uint8_t InGoal;
	uint8_t InOpen;
	uint8_t Flooded;        // the last look at the goal's side that reached the field
};

// What an open-set entry stands for: the node and its field.
struct OpenItem {
	int32_t Node;
	int16_t X;
	int16_t Y;
};

// The open set: a sorted array whose best entry is the last one. An entry's key orders
// it: a lower key is better (priority first, then the node's heuristic, then its
// Manhattan distance to the goal point). Entries are placed by a binary search that puts
// a new entry before the first equal one it meets, so where equal entries go (and with
// it the order of expansion and the path found) depends on that exact search. A new
// entry's place is found outwards from where the last one went, and by the binary search
// itself only where the key meets equal ones. The keys and the items are kept in
// two arrays (the search reads only keys), each with free room on both of its ends so that
// an insertion or removal moves the shorter side.
class OpenSet
{
public:
	void Init(int maxsize)
	{
		MaxSize = maxsize;
		Keys.assign(static_cast<size_t>(maxsize) * 2 + 4, 0);
		Items.assign(Keys.size(), OpenItem());
		Clear();
	}
	void Free()
	{
		Keys.clear();
		Keys.shrink_to_fit();
		Items.clear();
		Items.shrink_to_fit();
		MaxSize = Begin = Size = Peak = 0;
	}
	void Clear()
	{
		Begin = AStarOpenSetOneSided ? 0 : static_cast<int>(Keys.size() / 2);
		Size = 0;
	}
	bool Empty() const { return Size == 0; }

	// Adds an entry; false (with the internal-error message) when the set is full.
	bool Add(uint64_t key, int node, int x, int y)
	{
		if (Size >= MaxSize - 1) {
			std::fprintf(stderr, "A* internal error: raise Open Set Max Size (current value %d)\n", MaxSize);
			++AStarStats.OpenSetFull;
			return false;
		}
		const uint64_t *keys = &Keys[Begin];
		int place;
		if (AStarOpenSetOneSided) {
			place = BinaryPlace(keys, Size, key);
		} else {
			// The first entry not worse than the key, searched outwards from where the last
			// entry went (a node's neighbours have nearly the same keys): where the binary
			// search ends too, unless it meets an equal key on its way.
			int lo;
			int hi;
			const int hint = std::min(LastPlace, Size);
			if (hint < Size && keys[hint] > key) {
				lo = hint + 1;
				hi = lo;
				for (int step = 1; hi < Size && keys[hi] > key; step *= 2) {
					lo = hi + 1;
					hi = std::min(lo + step, Size);
				}
			} else {
				hi = hint;
				lo = hi;
				for (int step = 1; lo > 0 && keys[lo - 1] <= key; step *= 2) {
					hi = lo - 1;
					lo = std::max(hi - step, 0);
				}
			}
			place = static_cast<int>(
				std::partition_point(keys + lo, keys + hi, [key](uint64_t k) { return k > key; }) - keys);
			if (place < Size && keys[place] == key) {
				place = BinaryPlace(keys, Size, key);
			}
		}
		LastPlace = place;
		InsertAt(place, key, OpenItem{node, static_cast<int16_t>(x), static_cast<int16_t>(y)});
		Peak = std::max(Peak, Size);
		return true;
	}

	// Takes the best entry out.
	OpenItem PopBest()
	{
		--Size;
		return Items[Begin + Size];
	}
	// The best entry, which the set must hold.
	const OpenItem &Best() const { return Items[Begin + Size - 1]; }

	// Removes the node's entry, which has the given key.
	void Remove(uint64_t key, int node)
	{
		const uint64_t *first = &Keys[Begin];
		const uint64_t *last = first + Size;
		// Keys do not increase along the array: the entries of this key form one block.
		const uint64_t *from = std::partition_point(first, last, [key](uint64_t k) { return k > key; });
		const uint64_t *to = std::partition_point(from, last, [key](uint64_t k) { return k == key; });
		for (const uint64_t *k = from; k != to; ++k) {
			const int pos = static_cast<int>(k - first);
			if (Items[Begin + pos].Node == node) {
				EraseAt(pos);
				return;
			}
		}
	}

	int Peak = 0;

private:
	// The place of a new entry by the binary search over the size keys: an equal entry at
	// mid takes it at mid, a worse one sends it before mid, a better one after.
	static int BinaryPlace(const uint64_t *keys, int size, uint64_t key)
	{
		int lo = 0;
		int hi = size;
		while (lo < hi) {
			const int mid = (lo + hi) >> 1;
			const uint64_t at = keys[mid];
			if (at == key) {
				return mid;
			}
			// Worse entries go towards the front.
			const bool worse = key > at;
			hi = worse ? mid : hi;
			lo = worse ? lo : (lo == mid ? mid + 1 : mid);
		}
		return lo;
	}

	template <class T>
	static void Shift(std::vector<T> &v, int to, int from, int count)
	{
		std::memmove(&v[to], &v[from], sizeof(T) * count);
	}

	void InsertAt(int pos, uint64_t key, const OpenItem &item)
	{
		const bool front = !AStarOpenSetOneSided && pos < Size / 2;
		if (front ? Begin == 0 : Begin + Size == static_cast<int>(Keys.size())) {
			Recentre();
		}
		if (front) {
			Shift(Keys, Begin - 1, Begin, pos);
			Shift(Items, Begin - 1, Begin, pos);
			--Begin;
		} else {
			Shift(Keys, Begin + pos + 1, Begin + pos, Size - pos);
			Shift(Items, Begin + pos + 1, Begin + pos, Size - pos);
		}
		Keys[Begin + pos] = key;
		Items[Begin + pos] = item;
		++Size;
	}
	void EraseAt(int pos)
	{
		if (!AStarOpenSetOneSided && pos < Size / 2) {
			Shift(Keys, Begin + 1, Begin, pos);
			Shift(Items, Begin + 1, Begin, pos);
			++Begin;
		} else {
			Shift(Keys, Begin + pos, Begin + pos + 1, Size - pos - 1);
			Shift(Items, Begin + pos, Begin + pos + 1, Size - pos - 1);
		}
		--Size;
	}
	void Recentre()
	{
		const int begin = AStarOpenSetOneSided ? 0 : (static_cast<int>(Keys.size()) - Size) / 2;
		Shift(Keys, begin, Begin, Size);
		Shift(Items, begin, Begin, Size);
		Begin = begin;
	}

	std::vector<uint64_t> Keys;
	std::vector<OpenItem> Items;
	int MaxSize = 0;
	int Begin = 0;
	int Size = 0;
	int LastPlace = 0; // where the last entry went
};

struct AStarTables {
	int Width = 0;
	int Height = 0;
	AStarCostFunc *Cost = nullptr;
	std::vector<Node> Nodes;
	uint32_t Generation = 0;
	OpenSet Open;
	// Circle outlines: for radius r the points OutlinePoints[2k], [2k + 1] for k from
	// OutlineStart[r] to OutlineStart[r + 1] - 1 (the chain and its fill points).
	int OutlineMax = 0;
	std::vector<int> OutlineStart;
	std::vector<int16_t> OutlinePoints;
	std::vector<unsigned char> SearchMatrix;
	int GoalX = 0;
	int GoalY = 0;
	// The fields of the current search's goal area, and the looks at its side so far.
	std::vector<int> GoalFields;
	std::vector<int> FloodStack;
	uint8_t FloodRound = 0;
};

AStarTables AStar;

// What UnitMoveCost reads of the unit and its owner, gathered once for a whole search.
struct MoveCostContext {
	const CUnit *Unit = nullptr;
	int OwnX = 0;            // the unit's own field, which costs 0
	int OwnY = 0;
	int TileWidth = 0;
	int TileHeight = 0;
	unsigned Mask = 0;       // the type's movement mask
	int Kind = 0;            // the type's UnitType, for UnitOnTile
	bool AddTerrain = false; // field costs count (not for flyers)
	bool KnowAll = false;    // every field counts as explored
	int Owner = 0;           // the owner's index into the fields' Visible
	int PartnerCount = 0;    // the players sharing vision with the owner both ways
	int Partners[PlayerMax] = {};
};

MoveCostContext MoveCostOf(const CUnit &unit)
{
	MoveCostContext c;
	const CUnitType &type = *unit.Type;
	c.Unit = &unit;
	c.OwnX = unit.X;
	c.OwnY = unit.Y;
	c.TileWidth = type.TileWidth;
	c.TileHeight = type.TileHeight;
	c.Mask = static_cast<unsigned>(type.MovementMask);
	c.Kind = type.UnitType;
	c.AddTerrain = type.UnitType != UnitTypeFly;
	c.KnowAll = AStarKnowUnseenTerrain || !unit.Player;
	if (!c.KnowAll) {
		const CPlayer &player = *unit.Player;
		c.Owner = player.Index;
		// The partners whose explored fields count as the owner's (as IsFieldVisible has them).
		for (int i = 0; i < PlayerMax; ++i) {
			if (player.IsBothSharedVision(Players[i]) && i != player.Index) {
				c.Partners[c.PartnerCount++] = i;
			}
		}
	}
	return c;
}

// UnitMoveCost with the unit's facts gathered: the same result for every field.
inline int MoveCost(const MoveCostContext &c, int x, int y)
{
	if (x == c.OwnX && y == c.OwnY) {
		return 0;
	}
	int64_t cost = 0;
	const int width = Map.Info.MapWidth;
	for (int j = 0; j < c.TileHeight; ++j) {
		for (int i = 0; i < c.TileWidth; ++i) {
			const int fx = x + i;
			const int fy = y + j;
			if (!Map.IsOnMap(fx, fy)) {
				return -1;
			}
			const CMapField &field = Map.Fields[fx + fy * width];
			// Explored by the owner, or by a player it shares vision with both ways.
			bool known = c.KnowAll || field.Visible[c.Owner] != 0;
			for (int k = 0; !known && k < c.PartnerCount; ++k) {
				known = field.Visible[c.Partners[k]] != 0;
			}
			if ((field.Flags & c.Mask) && known) {
				if (field.Flags & c.Mask & NonOccupancyFlags) {
					return -1;
				}
				// Only units stand in the way. The unit's own footprint does not count (a
				// unit larger than a field overlaps it with every step).
				const CUnit *there = UnitOnTile(fx, fy, c.Kind);
				if (there != c.Unit) {
					if (!there || !there->Moving) {
						return -1;
					}
					cost += MovingUnitCrossingCost;
				}
			}
			if (!known) {
				cost += UnknownTerrainCost;
			}
			if (c.AddTerrain) {
				cost += field.Cost;
			}
		}
	}
	return static_cast<int>(std::min(cost, MaxPathCost));
}

// The cost function of the current search: UnitMoveCost through the gathered facts, or
// the function InitAStar was given.
const MoveCostContext *SearchCost = nullptr;

inline int FieldCost(int x, int y, const CUnit &unit)
{
	return SearchCost ? MoveCost(*SearchCost, x, y) : AStar.Cost(x, y, unit);
}

// Starts a new search: every node and cost cache entry of the last one becomes stale.
void NextGeneration()
{
	if (++AStar.Generation == 0) {
		for (Node &node : AStar.Nodes) {
			node.Generation = 0;
		}
		AStar.Generation = 1;
	}
	AStar.Open.Clear();
}

Node &Touch(int index)
{
	Node &node = AStar.Nodes[index];
	if (node.Generation != AStar.Generation) {
		node.Generation = AStar.Generation;
		node.CostFromStart = 0;
		node.InGoal = 0;
		node.InOpen = 0;
		node.Flooded = 0;
		node.Cost = CostNotComputed;
	}
	return node;
}

bool Fits(int x, int y, int tw, int th)
{
	return x >= 0 && y >= 0 && x + tw <= AStar.Width && y + th <= AStar.Height;
}

// The open-set key of a field reached at the cost from the start.
uint64_t OpenKey(int x, int y, int costfromstart)
{
	const int dx = std::abs(x - AStar.GoalX);
	const int dy = std::abs(y - AStar.GoalY);
	const int costtogoal = std::max(dx, dy);
	return (static_cast<uint64_t>(costfromstart + costtogoal) << 32)
		| (static_cast<uint64_t>(costtogoal) << 16) | static_cast<uint64_t>(dx + dy);
}

int CachedCost(int x, int y, const CUnit &unit)
{
	Node &node = Touch(x + y * AStar.Width);
	if (node.Cost == CostNotComputed) {
		node.Cost = FieldCost(x, y, unit);
	}
	return node.Cost;
}

// isqrt of dx^2 + dy^2 for gaps of any size.
int64_t Distance(int64_t dx, int64_t dy)
{
	const int64_t sq = dx * dx + dy * dy;
	if (sq <= 0x7FFFFFFF) {
		return isqrt(static_cast<int>(sq));
	}
	int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(sq)));
	while (r * r > sq) {
		--r;
	}
	while ((r + 1) * (r + 1) <= sq) {
		++r;
	}
	return r;
}

// Traces the outline of every radius 1 .. max: from (0, r) towards (r, 1), a step in +i
// while that stays on the outline, else in -j, else diagonally; a diagonal step from
// (i, j) also takes the fill point (i, j - 1), one unit inside.
void BuildOutlines(int max)
{
	AStar.OutlineMax = max;
	AStar.OutlineStart.assign(static_cast<size_t>(max) + 2, 0);
	AStar.OutlinePoints.clear();
	for (int r = 1; r <= max; ++r) {
		AStar.OutlineStart[r] = static_cast<int>(AStar.OutlinePoints.size() / 2);
		const int64_t lo = static_cast<int64_t>(r) * r;
		const int64_t hi = static_cast<int64_t>(r + 1) * (r + 1);
		auto on = [lo, hi](int i, int j) {
			const int64_t d = static_cast<int64_t>(i) * i + static_cast<int64_t>(j) * j;
			return i >= 1 && j >= 1 && d >= lo && d < hi;
		};
		int i = 0;
		int j = r;
		for (int guard = 0; guard <= 4 * r + 4; ++guard) {
			if (on(i + 1, j)) {
				++i;
			} else if (on(i, j - 1)) {
				--j;
			} else {
				AStar.OutlinePoints.push_back(static_cast<int16_t>(i));
				AStar.OutlinePoints.push_back(static_cast<int16_t>(j - 1));
				++i;
				--j;
			}
			AStar.OutlinePoints.push_back(static_cast<int16_t>(i));
			AStar.OutlinePoints.push_back(static_cast<int16_t>(j));
			if (j <= 1) {
				break;
			}
		}
	}
	AStar.OutlineStart[0] = 0;
	AStar.OutlineStart[max + 1] = static_cast<int>(AStar.OutlinePoints.size() / 2);
}

// Marks the goal area; returns the number of fields marked.
int MarkGoal(int gx, int gy, int gw, int gh, int tw, int th, int minrange, int maxrange, const CUnit &unit)
{
	int marked = 0;
	AStar.GoalFields.clear();
	auto mark = [&](int x, int y) {
		if (!Fits(x, y, tw, th) || CachedCost(x, y, unit) == -1) {
			return;
		}
		Node &node = Touch(x + y * AStar.Width);
		if (!node.InGoal) {
			node.InGoal = 1;
			AStar.GoalFields.push_back(x + y * AStar.Width);
		}
		++marked;
	};
	if (minrange == 0 && maxrange == 0 && gw == 0 && gh == 0) {
		mark(gx, gy);
		return marked;
	}
	if (minrange == 0) {
		for (int y = gy; y < gy + gh; ++y) {
			for (int x = gx; x < gx + gw; ++x) {
				mark(x, y);
			}
		}
	}
	const int gw1 = std::max(gw - 1, 0);
	const int gh1 = std::max(gh - 1, 0);
	// Beyond the outline tables no field of the map lies at that distance from a goal on
	// the map.
	const int last = std::min(maxrange, AStar.OutlineMax);
	for (int r = std::max(minrange, 0); r <= last; ++r) {
		for (int x = gx; x <= gx + gw1; ++x) {
			mark(x, gy - r);
			mark(x, gy + gh1 + r);
		}
		for (int y = gy; y <= gy + gh1; ++y) {
			mark(gx - r, y);
			mark(gx + gw1 + r, y);
		}
		if (r == 0) {
			continue;
		}
		const int16_t *p = &AStar.OutlinePoints[2 * static_cast<size_t>(AStar.OutlineStart[r])];
		const int16_t *end = &AStar.OutlinePoints[0] + 2 * static_cast<size_t>(AStar.OutlineStart[r + 1]);
		for (; p != end; p += 2) {
			const int i = p[0];
			const int j = p[1];
			mark(gx + gw1 + i, gy - j);
			mark(gx - i, gy - j);
			mark(gx - i, gy + gh1 + j);
			mark(gx + gw1 + i, gy + gh1 + j);
		}
	}
	return marked;
}

// What a look at the goal's side of a search found.
enum class GoalSide {
	ClosedOff, // no field the search can enter leads from the goal area to the start
	Reached,   // the goal area leads to a field the search has visited
	Unknown,   // the look ran out of fields before either
};

// Floods from the goal area over the fields a unit of tw x th can enter, at most budget
// fields, looking for one the search from the start has visited already. A goal area
// closed off from the start (a target walled in by standing units, say) would make the
// search visit every field it can reach before it gives up, often most of the map; a
// goal area that closes off within the budget tells the same answer at once.
GoalSide LookAtGoalSide(int tw, int th, int budget, const CUnit &unit)
{
	if (++AStar.FloodRound == 0) {
		// A search looks only a few times; past 255 looks the field marks would repeat.
		return GoalSide::Unknown;
	}
	const uint8_t round = AStar.FloodRound;
	std::vector<int> &stack = AStar.FloodStack;
	stack.clear();
	for (const int index : AStar.GoalFields) {
		Node &node = AStar.Nodes[index];
		if (node.CostFromStart != 0) {
			return GoalSide::Reached;
		}
		node.Flooded = round;
		stack.push_back(index);
	}
	const int width = AStar.Width;
	for (int looked = 0; !stack.empty(); ++looked) {
		if (looked == budget) {
			return GoalSide::Unknown;
		}
		const int index = stack.back();
		stack.pop_back();
		const int x = index % width;
		const int y = index / width;
		for (int heading = 0; heading < 8; ++heading) {
			const int nx = x + Heading2X[heading];
			const int ny = y + Heading2Y[heading];
			if (!Fits(nx, ny, tw, th)) {
				continue;
			}
			const int nindex = nx + ny * width;
			Node &node = Touch(nindex);
			if (node.Flooded == round) {
				continue;
			}
			node.Flooded = round;
			// The start and every field the search entered are reachable from the start.
			if (node.CostFromStart != 0) {
				return GoalSide::Reached;
			}
			if (CachedCost(nx, ny, unit) != -1) {
				stack.push_back(nindex);
			}
		}
	}
	return GoalSide::ClosedOff;
}

} // namespace

void InitAStar(int width, int height, AStarCostFunc *cost)
{
	FreeAStar();
	if (width < 1 || height < 1 || width > MaxAStarSide || height > MaxAStarSide || !cost) {
		return;
	}
	AStar.Width = width;
	AStar.Height = height;
	AStar.Cost = cost;
	AStar.Nodes.assign(static_cast<size_t>(width) * height, Node());
	AStar.Generation = 0;
	AStar.Open.Init(std::max(width * height / 8, 1));
	// Wide enough for every distance between two fields of the map.
	BuildOutlines(static_cast<int>(Distance(width - 1, height - 1)) + 1);
	AStar.SearchMatrix.assign(static_cast<size_t>(height + 3) * (width + 2) + 2, 98);
	AStarStats = AStarCounters();
}

void FreeAStar()
{
	AStar.Nodes.clear();
	AStar.Nodes.shrink_to_fit();
	AStar.Open.Free();
	AStar.OutlineStart.clear();
	AStar.OutlinePoints.clear();
	AStar.OutlinePoints.shrink_to_fit();
	AStar.SearchMatrix.clear();
	AStar.SearchMatrix.shrink_to_fit();
	AStar.OutlineMax = 0;
	AStar.Width = AStar.Height = 0;
	AStar.Cost = nullptr;
}

void InitPathfinder()
{
	ReplanCycle = 0;
	ReplansUsed = 0;
	InitAStar(Map.Fields ? Map.Info.MapWidth : 0, Map.Fields ? Map.Info.MapHeight : 0, UnitMoveCost);
}

void FreePathfinder()
{
	FreeAStar();
}

int AStarFindPath(int sx, int sy, int gx, int gy, int gw, int gh, int tw, int th,
                  int minrange, int maxrange, int8_t *path, int pathlen, const CUnit &unit)
{
	++AStarStats.Searches;
	if (AStar.Nodes.empty() || !Fits(sx, sy, tw, th)) {
		return PathUnreachable;
	}
	gw = std::max(gw, 0);
	gh = std::max(gh, 0);
	// Every cost looked at from here on is computed for this unit.
	NextGeneration();
	// The engine's own cost function reads the unit's facts once for the whole search.
	struct CostScope {
		MoveCostContext Context;
		CostScope(const CUnit &unit)
		{
			if (AStar.Cost == UnitMoveCost && unit.Type && Map.Fields) {
				Context = MoveCostOf(unit);
				SearchCost = &Context;
			}
		}
		~CostScope() { SearchCost = nullptr; }
	} scope(unit);
	AStar.GoalX = gx;
	AStar.GoalY = gy;

	if (sx == gx && sy == gy && minrange == 0) {
		return PathAlreadyThere;
	}
	const bool inside = sx >= gx && sx < gx + gw && sy >= gy && sy < gy + gh;
	if (!inside) {
		// Already in range of the goal rectangle?
		const int64_t right = static_cast<int64_t>(gx) + std::max(gw - 1, 0);
		const int64_t bottom = static_cast<int64_t>(gy) + std::max(gh - 1, 0);
		const int64_t gapx = sx < gx ? int64_t(gx) - sx : sx > right ? sx - right : 0;
		const int64_t gapy = sy < gy ? int64_t(gy) - sy : sy > bottom ? sy - bottom : 0;
		const int64_t d = Distance(gapx, gapy);
		if (minrange <= d && d <= maxrange) {
			return PathAlreadyThere;
		}
		// A plain step onto a neighbouring goal field needs no search.
		const int64_t dx = std::abs(int64_t(gx) - sx);
		const int64_t dy = std::abs(int64_t(gy) - sy);
		if (dx <= 1 && dy <= 1 && minrange == 0 && gw <= 1 && gh <= 1 && tw == 1 && th == 1
			&& Fits(gx, gy, 1, 1)) {
			if (CachedCost(gx, gy, unit) == -1) {
				return PathUnreachable;
			}
			if (path && pathlen > 0) {
				path[0] = static_cast<int8_t>(XY2Heading[gx - sx + 1][gy - sy + 1]);
			}
			return 1;
		}
	}

	// A goal this far off the map has no field of the map within the outline tables.
	const int far = AStar.Width + AStar.Height + AStar.OutlineMax + 256;
	if (gx < -far || gy < -far || gx > far || gy > far) {
		return PathUnreachable;
	}
	if (!MarkGoal(gx, gy, gw, gh, tw, th, minrange, maxrange, unit)) {
		return PathUnreachable;
	}

	const int width = AStar.Width;
	const int startIndex = sx + sy * width;
	Node &start = Touch(startIndex);
	start.CostFromStart = 1;
	start.Direction = StartDirection;
	if (!AStar.Open.Add(OpenKey(sx, sy, 1), startIndex, sx, sy)) {
		return PathOpenSetFull;
	}
	start.InOpen = 1;
	if (start.InGoal) {
		return PathAlreadyThere;
	}

	int offsets[8];
	for (int heading = 0; heading < 8; ++heading) {
		offsets[heading] = Heading2X[heading] + Heading2Y[heading] * width;
	}
	int goal = -1;
	// A search that goes on for long looks at the goal's side now and then, each time with
	// an eighth of the nodes it has taken so far: a goal area closed off from the start
	// ends it as unreachable, which is where it would end after visiting every field it
	// can reach. Those are the answer and the unit's state either way (a full open set
	// counts as unreachable too), so the game plays the same.
	AStar.FloodRound = 0;
	int expanded = 0;
	int lookAt = AStarGoalSideCheck ? FirstGoalSideLook : -1;
	while (!AStar.Open.Empty()) {
		if (++expanded == lookAt) {
			switch (LookAtGoalSide(tw, th, expanded / 8, unit)) {
			case GoalSide::ClosedOff:
				return PathUnreachable;
			case GoalSide::Reached:
				lookAt = -1;
				break;
			case GoalSide::Unknown:
				lookAt = expanded < (1 << 27) ? expanded * 8 : -1;
				break;
			}
		}
		const OpenItem best = AStar.Open.PopBest();
		++AStarStats.Expanded;
		if (!AStar.Open.Empty()) {
			// The next node is most often the one now best: its neighbours' nodes and map
			// fields are fetched while this node's are looked at.
			const OpenItem &next = AStar.Open.Best();
			for (int row = -1; row <= 1; ++row) {
				const int y = next.Y + row;
				if (y >= 0 && y < AStar.Height) {
					const int first = std::max(next.X - 1, 0) + y * width;
					const int last = std::min(next.X + 1, AStar.Width - 1) + y * width;
					__builtin_prefetch(&AStar.Nodes[first]);
					__builtin_prefetch(&AStar.Nodes[last]);
					if (SearchCost && y < Map.Info.MapHeight && AStar.Width <= Map.Info.MapWidth) {
						const CMapField *fields = Map.Fields + y * Map.Info.MapWidth - y * width;
						__builtin_prefetch(fields + first);
						__builtin_prefetch(fields + next.X + y * width);
						__builtin_prefetch(fields + last);
					}
				}
			}
		}
		Node &node = AStar.Nodes[best.Node];
		node.InOpen = 0;
		if (node.InGoal) {
			goal = best.Node;
			break;
		}
		const int x = best.X;
		const int y = best.Y;
		const int cost = node.CostFromStart;
		// The field the node was entered from is not looked at again.
		const int from = node.Direction < StartDirection ? (node.Direction + 4) & 7 : -1;
		for (int heading = 0; heading < 8; ++heading) {
			if (heading == from) {
				continue;
			}
			const int nx = x + Heading2X[heading];
			const int ny = y + Heading2Y[heading];
			if (!Fits(nx, ny, tw, th)) {
				continue;
			}
			const int nindex = best.Node + offsets[heading];
			Node &neighbour = Touch(nindex);
			if (neighbour.Cost == CostNotComputed) {
				neighbour.Cost = FieldCost(nx, ny, unit);
			}
			if (neighbour.Cost == -1) {
				continue;
			}
			const int next = static_cast<int>(std::min<int64_t>(int64_t(cost) + neighbour.Cost + 1, MaxPathCost));
			if (neighbour.CostFromStart == 0) {
				neighbour.CostFromStart = next;
				neighbour.Direction = static_cast<uint8_t>(heading);
				if (!AStar.Open.Add(OpenKey(nx, ny, next), nindex, nx, ny)) {
					return PathOpenSetFull;
				}
				neighbour.InOpen = 1;
			} else if (neighbour.CostFromStart > next) {
				if (neighbour.InOpen) {
					AStar.Open.Remove(OpenKey(nx, ny, neighbour.CostFromStart), nindex);
				}
				neighbour.CostFromStart = next;
				neighbour.Direction = static_cast<uint8_t>(heading);
				if (!AStar.Open.Add(OpenKey(nx, ny, next), nindex, nx, ny)) {
					return PathOpenSetFull;
				}
				neighbour.InOpen = 1;
			}
		}
	}
	if (goal < 0) {
		return PathUnreachable;
	}

	// Walk back to the start: count the steps, then write the first ones.
	int steps = 0;
	for (int i = goal; AStar.Nodes[i].Direction != StartDirection; ++steps) {
		const int heading = AStar.Nodes[i].Direction;
		i -= Heading2X[heading] + Heading2Y[heading] * width;
	}
	if (path && pathlen > 0) {
		const int used = std::min(steps, pathlen);
		int k = steps - 1;  // the step's position on the path, 0 first
		for (int i = goal; k >= 0; --k) {
			const int heading = AStar.Nodes[i].Direction;
			if (k < used) {
				path[used - 1 - k] = static_cast<int8_t>(heading);
			}
			i -= Heading2X[heading] + Heading2Y[heading] * width;
		}
	}
	return steps;
}

int UnitMoveCost(int x, int y, const CUnit &unit)
{
	if (x == unit.X && y == unit.Y) {
		return 0;
	}
	if (!unit.Type || !Map.Fields) {
		return -1;
	}
	return MoveCost(MoveCostOf(unit), x, y);
}

int CostMoveTo(int x, int y, const CUnit &unit)
{
	if (AStar.Nodes.empty() || x < 0 || y < 0 || x >= AStar.Width || y >= AStar.Height) {
		return UnitMoveCost(x, y, unit);
	}
	return CachedCost(x, y, unit);
}

namespace {

// Whether the fields of the unit's footprint at (x, y) are barred to it only by units in
// the middle of a step (which the path search prices as passable).
bool OnlyWalkersInTheWay(const CUnit &unit, int x, int y)
{
	const CUnitType &type = *unit.Type;
	const unsigned mask = static_cast<unsigned>(type.MovementMask);
	for (int j = 0; j < type.TileHeight; ++j) {
		for (int i = 0; i < type.TileWidth; ++i) {
			if (!Map.IsOnMap(x + i, y + j)) {
				return false;
			}
			const unsigned flags = Map.Field(x + i, y + j)->Flags & mask;
			if (flags & NonOccupancyFlags) {
				return false;
			}
			if (flags) {
				const CUnit *there = UnitOnTile(x + i, y + j, type.UnitType);
				if (there != &unit && (!there || !there->Moving)) {
					return false;
				}
			}
		}
	}
	return true;
}

// Plans after a refused step, per game cycle: true while this cycle has room for one more.
bool TakeReplanShare()
{
	if (ReplanCycle != GameCycle) {
		ReplanCycle = GameCycle;
		ReplansUsed = 0;
	}
	return ReplansUsed++ < MaxReplansPerCycle;
}

} // namespace

int NewPath(CUnit &unit)
{
	COrder &order = *unit.Orders[0];
	const CUnitType &type = *unit.Type;
	int gx;
	int gy;
	int gw;
	int gh;
	if (order.Goal && order.Goal->Type) {
		gx = order.Goal->X;
		gy = order.Goal->Y;
		gw = order.Goal->Type->TileWidth;
		gh = order.Goal->Type->TileHeight;
	} else {
		if (order.X + type.TileWidth > Map.Info.MapWidth) {
			order.X = Map.Info.MapWidth - type.TileWidth;
		}
		if (order.Y + type.TileHeight > Map.Info.MapHeight) {
			order.Y = Map.Info.MapHeight - type.TileHeight;
		}
		gx = order.X;
		gy = order.Y;
		gw = order.Width;
		gh = order.Height;
	}
	auto &move = unit.Data.Move;
	int result = AStarFindPath(unit.X, unit.Y, gx, gy, gw, gh, type.TileWidth, type.TileHeight,
	                           order.MinRange, order.Range, move.Path, MaxPathLength, unit);
	if (result == PathOpenSetFull) {
		move.Length = PathUnreachable;
		return PathUnreachable;
	}
	if (result >= MaxPathLength) {
		move.Length = MaxPathLength;
	} else {
		move.Length = static_cast<int8_t>(result == 0 ? 1 : result);
	}
	return result;
}

int NextPathElement(CUnit &unit, int *dx, int *dy)
{
	*dx = 0;
	*dy = 0;
	COrder &order = *unit.Orders[0];
	auto &move = unit.Data.Move;
	if (move.Length <= 0 || move.Length > MaxPathLength
		|| (order.Goal && (order.Goal->X != order.X || order.Goal->Y != order.Y))) {
		const int result = NewPath(unit);
		if (result == PathUnreachable) {
			move.Length = 0;
			return PathUnreachable;
		}
		if (result == PathAlreadyThere) {
			return PathAlreadyThere;
		}
		if (unit.Goal) {
			order.X = unit.Goal->X;
			order.Y = unit.Goal->Y;
		}
	}
	const int stored = move.Length;
	const int heading = move.Path[--move.Length];
	if (heading < 0 || heading > 7) {
		move.Length = 0;  // a damaged path: plan again
		return 0;
	}
	*dx = Heading2X[heading];
	*dy = Heading2Y[heading];
	if (!UnitTypeCanBeAt(*unit.Type, unit.X + *dx, unit.Y + *dy)) {
		// The step is not taken, and the path still starts where the unit stands. A unit
		// walking through the field is on its way out of it, and one that has just
		// stopped there may go on soon: the same step is tried again after the wait. Once
		// it is barred a second time in a row by anything but a walking unit, the path is
		// planned again after the wait, as far as this cycle's share of such plans allows
		// (in a crowd most units would plan at once, and most plans would be in vain).
		const bool first = move.Fast == 0;
		move.Fast = move.Fast ? move.Fast - 1 : 10;
		if (first || OnlyWalkersInTheWay(unit, unit.X + *dx, unit.Y + *dy) || !TakeReplanShare()) {
			++move.Length;
		} else {
			move.Length = 0;
		}
		return 0;
	}
	move.Fast = 0;
	return stored;
}

int PlaceReachable(const CUnit &unit, int x, int y, int w, int h, int minrange, int maxrange)
{
	const int result = AStarFindPath(unit.X, unit.Y, x, y, w, h, unit.Type->TileWidth,
	                                 unit.Type->TileHeight, minrange, maxrange, nullptr, 0, unit);
	if (result == PathAlreadyThere) {
		return 1;
	}
	return result < 0 ? 0 : result;
}

int UnitReachable(const CUnit &unit, const CUnit &target, int range)
{
	return PlaceReachable(unit, target.X, target.Y, target.Type->TileWidth, target.Type->TileHeight, 0, range);
}

int GetAStarMovingUnitCrossingCost()
{
	return MovingUnitCrossingCost;
}

void SetAStarMovingUnitCrossingCost(int cost)
{
	if (cost <= 3) {
		std::fputs("AStarMovingUnitCrossingCost must be greater than 3\n", stderr);
		return;
	}
	MovingUnitCrossingCost = cost;
}

int GetAStarFixedUnitCrossingCost()
{
	return FixedUnitCrossingCost;
}

void SetAStarFixedUnitCrossingCost(int cost)
{
	if (cost <= 3) {
		std::fputs("AStarFixedUnitCrossingCost must be greater than 3\n", stderr);
		return;
	}
	FixedUnitCrossingCost = cost;
}

int GetAStarUnknownTerrainCost()
{
	return UnknownTerrainCost;
}

void SetAStarUnknownTerrainCost(int cost)
{
	if (cost < 0) {
		std::fputs("AStarUnknownTerrainCost must be non-negative\n", stderr);
		return;
	}
	UnknownTerrainCost = cost;
}

unsigned char *ResetSearchMatrix()
{
	if (AStar.SearchMatrix.empty()) {
		return nullptr;
	}
	std::fill(AStar.SearchMatrix.begin(), AStar.SearchMatrix.end(), 98);
	for (int y = 0; y < AStar.Height; ++y) {
		std::memset(&AStar.SearchMatrix[SearchMatrixIndex(0, y, AStar.Width)], 0, AStar.Width);
	}
	return AStar.SearchMatrix.data();
}

int AStarOpenSetPeak()
{
	return AStar.Open.Peak;
}
