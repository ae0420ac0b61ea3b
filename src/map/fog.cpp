/*
 * Counts, for each map field and player, the sources of sight, radar and jamming, and answers from
 * these counts what a player can see. MapSight enumerates the fields around a rectangle and hands
 * each to a marker function; the mark and unmark functions here change the counters one source at
 * a time. A source therefore has to be unmarked with the same position, size and range it was
 * marked with, or counts are left behind. The corners of the area come from rim tables built once,
 * and radar counts too large for a byte continue in an overflow map.
 */
#include "map/fog.h"
#include "map/fog_draw.h"

#include <map>

#include "game/player.h"
#include "map/map.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"

uint8_t *VisionTable[3] = {nullptr, nullptr, nullptr};
int VisionTableEntries = 0;

namespace {

// Radar and jammer sources beyond the 255 that a field's byte holds, by field, player and
// kind. Only fields covered by that many sources have an entry.
std::map<uint32_t, uint32_t> RadarOverflow;

// Packs field, player and kind (0 radar, 1 jammer) into one number without collisions. On a map
// 128 wide, field (3, 2) is 259; with 9 players, player 1 and kind 1 give (259 * 9 + 1) * 2 + 1 =
// 4665. The key depends on the map's width, so entries mean nothing on another map.
uint32_t OverflowKey(int player, int x, int y, int kind)
{
	const uint32_t field = static_cast<uint32_t>(x + y * Map.Info.MapWidth);
	return (field * PlayerMax + static_cast<uint32_t>(player)) * 2 + static_cast<uint32_t>(kind);
}

void IncrementCounter(uint8_t &count, int player, int x, int y, int kind)
{
	// The byte stops at 255 and the rest goes to the overflow: 300 sources are 255 here and 45
	// there.
	if (count < 255) {
		++count;
	} else {
		++RadarOverflow[OverflowKey(player, x, y, kind)];
	}
}

void DecrementCounter(uint8_t &count, int player, int x, int y, int kind)
{
	// The overflow is used up first, so the byte stays at 255 as long as there are more sources
	// than it can hold.
	if (count == 255) {
		auto it = RadarOverflow.find(OverflowKey(player, x, y, kind));
		if (it != RadarOverflow.end()) {
			if (--it->second == 0) {
				RadarOverflow.erase(it);
			}
			return;
		}
	}
	// Taking a source off an empty field does nothing; the byte would otherwise wrap to 255.
	if (count > 0) {
		--count;
	}
}

int FullCount(uint8_t count, int player, int x, int y, int kind)
{
	if (count < 255) {
		return count;
	}
	auto it = RadarOverflow.find(OverflowKey(player, x, y, kind));
	return 255 + (it != RadarOverflow.end() ? static_cast<int>(it->second) : 0);
}

int Distance(int i, int j)
{
	return isqrt(i * i + j * j);
}

void AppendVisionEntry(int a, int b, int c)
{
	if (VisionTableEntries < VisionTableSize) {
		VisionTable[0][VisionTableEntries] = static_cast<uint8_t>(a);
		VisionTable[1][VisionTableEntries] = static_cast<uint8_t>(b);
		VisionTable[2][VisionTableEntries] = static_cast<uint8_t>(c);
		++VisionTableEntries;
	}
}

void MarkIfOnMap(const CPlayer &player, int x, int y, MapMarkerFunc *marker)
{
	if (Map.IsOnMap(x, y)) {
		marker(player, x, y);
	}
}

} // namespace

void InitVisionTable()
{
	FreeVisionTable();
	for (uint8_t *&table : VisionTable) {
		table = new uint8_t[VisionTableSize]();
	}
	VisionTableEntries = 0;
	RadarOverflow.clear();

	// Each radius starts with an entry of steps 0, 0 that holds the radius, followed by runs of
	// equal steps. Radius 3 gives (3, 0, 0), (2, 1, 0), (1, 1, 1), (1, 0, 1): from offset (0, 3)
	// two steps right, one diagonal and one down, ending at (3, 1).
	for (int r = 1; r <= 255; ++r) {
		AppendVisionEntry(r, 0, 0);
		int i = 0;
		int j = r;
		bool done = false;
		while (!done) {
			const bool right = Distance(i + 1, j) == r;
			const bool up = Distance(i, j - 1) == r;
			int sx;
			int sy;
			if (right) {
				sx = 1, sy = 0;
			} else if (up) {
				sx = 0, sy = 1;
			} else if (Distance(i + 1, j - 1) == r) {
				sx = 1, sy = 1;
			} else {
				break; // the rim cannot go on (does not happen for these radii)
			}
			int count = 0;
			for (;;) {
				i += sx;
				j -= sy;
				++count;
				// The walk ends in the row next to the rectangle's own rows, which MapSight marks
				// in full by itself.
				if (j <= 1) {
					done = true;
					break;
				}
				if (Distance(i + sx, j - sy) != r) {
					break;
				}
				// A diagonal run ends once a straight step would stay on the rim, since the
				// straight step is preferred and reaches a field the diagonal would skip.
				if (sx == 1 && sy == 1 && (Distance(i + 1, j) == r || Distance(i, j - 1) == r)) {
					break;
				}
			}
			AppendVisionEntry(count, sx, sy);
		}
	}
}

void FreeVisionTable()
{
	for (uint8_t *&table : VisionTable) {
		delete[] table;
		table = nullptr;
	}
	VisionTableEntries = 0;
}

void MapSight(const CPlayer &player, int x, int y, int w, int h, int range, MapMarkerFunc *marker)
{
	if (range <= 0 || !Map.Fields) {
		return;
	}
	const int width = Map.Info.MapWidth;
	const int height = Map.Info.MapHeight;

	// The band of the rectangle's rows, widened by the range.
	for (int fy = y; fy < y + h; ++fy) {
		if (fy < 0 || fy >= height) {
			continue;
		}
		// This band takes in the rectangle itself. It shares no field with the strips and corners
		// below, so no field is counted twice.
		for (int fx = x - range; fx < x + w + range; ++fx) {
			if (fx >= 0 && fx < width) {
				marker(player, fx, fy);
			}
		}
	}
	// The rows above and below, over the rectangle's columns.
	for (int fy = y - range; fy < y; ++fy) {
		if (fy < 0 || fy >= height) {
			continue;
		}
		for (int fx = x; fx < x + w; ++fx) {
			if (fx >= 0 && fx < width) {
				marker(player, fx, fy);
			}
		}
	}
	for (int fy = y + h; fy < y + h + range; ++fy) {
		if (fy < 0 || fy >= height) {
			continue;
		}
		for (int fx = x; fx < x + w; ++fx) {
			if (fx >= 0 && fx < width) {
				marker(player, fx, fy);
			}
		}
	}

	// The four corner regions, walked along the precomputed rims.
	if (!VisionTable[0]) {
		InitVisionTable();
	}
	const uint8_t *counts = VisionTable[0];
	const uint8_t *xsteps = VisionTable[1];
	const uint8_t *ysteps = VisionTable[2];
	int k = 0;
	while (k < VisionTableEntries) {
		const int r = counts[k];
		// Radii are stored in rising order, so the first one beyond the range ends the walk.
		if (r > range) {
			break;
		}
		int trx = x + w - 1, try_ = y - r;         // top-right
		int tlx = x, tly = y - r;                  // top-left
		int blx = x, bly = y + h - 1 + r;          // bottom-left
		int brx = x + w - 1, bry = y + h - 1 + r;  // bottom-right
		++k;
		while (k < VisionTableEntries && (xsteps[k] != 0 || ysteps[k] != 0)) {
			const int sx = xsteps[k];
			const int sy = ysteps[k];
			// Four mirrored walkers share each step and move before they mark, as their starting
			// fields belong to the strips above. For one tile at (10, 10) and radius 3 the
			// top-right walker marks (11, 7), (12, 7), (13, 8) and (13, 9).
			for (int n = counts[k]; n > 0; --n) {
				trx += sx, try_ += sy;
				tlx -= sx, tly += sy;
				blx -= sx, bly -= sy;
				brx += sx, bry -= sy;
				MarkIfOnMap(player, trx, try_, marker);
				MarkIfOnMap(player, tlx, tly, marker);
				MarkIfOnMap(player, blx, bly, marker);
				MarkIfOnMap(player, brx, bry, marker);
			}
			++k;
		}
	}
}

void MapMarkTileSight(const CPlayer &player, int x, int y)
{
	// The counter is 0 for unexplored, 1 for explored, and otherwise the number of sources plus
	// one: three sources give 4.
	uint16_t &v = Map.Field(x, y)->Visible[player.Index];
	if (v >= 2) {
		if (v < 0xFFFF) {
			++v;
		}
		return;
	}
	// Without fog an explored field already counts as seen, so its units are told only when the
	// field was unexplored.
	if (!(Map.NoFogOfWar && v == 1)) {
		UnitsOnTileMarkSeen(player, x, y);
	}
	v = 2;
}

void MapUnmarkTileSight(const CPlayer &player, int x, int y)
{
	uint16_t &v = Map.Field(x, y)->Visible[player.Index];
	if (v <= 1) {
		return;
	}
	// The last source is leaving. The field drops to 1 and stays explored; the units are told only
	// when there is fog.
	if (v == 2 && !Map.NoFogOfWar) {
		UnitsOnTileUnmarkSeen(player, x, y);
	}
	--v;
}

void MapMarkTileRadar(const CPlayer &player, int x, int y)
{
	IncrementCounter(Map.Field(x, y)->Radar[player.Index], player.Index, x, y, 0);
}

void MapUnmarkTileRadar(const CPlayer &player, int x, int y)
{
	DecrementCounter(Map.Field(x, y)->Radar[player.Index], player.Index, x, y, 0);
}

void MapMarkTileRadarJammer(const CPlayer &player, int x, int y)
{
	IncrementCounter(Map.Field(x, y)->RadarJammer[player.Index], player.Index, x, y, 1);
}

void MapUnmarkTileRadarJammer(const CPlayer &player, int x, int y)
{
	DecrementCounter(Map.Field(x, y)->RadarJammer[player.Index], player.Index, x, y, 1);
}

int MapRadarCount(int player, int x, int y)
{
	return FullCount(Map.Field(x, y)->Radar[player], player, x, y, 0);
}

int MapRadarJammerCount(int player, int x, int y)
{
	return FullCount(Map.Field(x, y)->RadarJammer[player], player, x, y, 1);
}

uint16_t IsFieldVisible(const CPlayer &player, int x, int y)
{
	const CMapField &field = *Map.Field(x, y);
	const uint16_t own = field.Visible[player.Index];
	if (own >= 2) {
		return own;
	}
	bool explored = own == 1;
	for (int i = 0; i < PlayerMax; ++i) {
		if (player.IsBothSharedVision(Players[i]) && i != player.Index) {
			// Sight through a partner is reported as 2, however many sources the partner has
			// there.
			if (field.Visible[i] >= 2) {
				return 2;
			}
			explored = explored || field.Visible[i] == 1;
		}
	}
	if (explored) {
		return Map.NoFogOfWar ? 2 : 1;
	}
	return 0;
}

int IsTileRadarVisible(const CPlayer &observer, const CPlayer &owner, int x, int y)
{
	const CMapField &field = *Map.Field(x, y);
	// A jammer of the owner beats any radar. The byte is enough for this test, because overflow
	// exists only on top of a full byte.
	if (field.RadarJammer[owner.Index]) {
		return 0;
	}
	int result = field.Radar[observer.Index];
	if (!observer.SharedVision) {
		return result;
	}
	for (int i = 0; i < PlayerMax; ++i) {
		if (field.RadarJammer[i] && owner.IsBothSharedVision(Players[i])) {
			return 0;
		}
		if (observer.IsBothSharedVision(Players[i])) {
			// The bytes are combined by bits, so the result tells zero from nonzero and is no
			// count: 1 and 2 give 3, but 4 and 4 give 4.
			result |= field.Radar[i];
		}
	}
	return result;
}

bool IsUnitVisibleOnRadar(const CPlayer &player, const CUnit &unit)
{
	if (!unit.Type || !unit.Player || !Map.Fields) {
		return false;
	}
	for (int j = 0; j < unit.Type->TileHeight; ++j) {
		for (int i = 0; i < unit.Type->TileWidth; ++i) {
			const int x = unit.X + i;
			const int y = unit.Y + j;
			if (Map.IsOnMap(x, y) && IsTileRadarVisible(player, *unit.Player, x, y)) {
				return true;
			}
		}
	}
	return false;
}

int FogFilterFieldMask(const CPlayer &player, int x, int y, int mask)
{
	if (!Map.Fields || !Map.IsOnMap(x, y)) {
		return mask;
	}
	CUnit *table[UnitMax];
	const int n = UnitCache.Select(x, y, table, UnitMax);
	for (int i = 0; i < n; ++i) {
		if (!IsUnitVisibleAsGoal(*table[i], player)) {
			// Drops the flags of units the player cannot see, so they do not affect the caller's
			// test: mask 15 with a hidden unit of flags 2 becomes 13.
			mask &= ~table[i]->Type->FieldFlags;
		}
	}
	return mask;
}

void UpdateFogOfWarChange()
{
	// The sight markers tell units about a change only when a field gains its first source or
	// loses its last; this recounts every unit that has a type.
	for (int i = 0; i < NumUnits; ++i) {
		CUnit *unit = Units[i];
		if (unit->Type) {
			UnitCountSeen(*unit);
		}
	}
}

void CleanFogOfWar()
{
	// The rim tables are kept, since they do not depend on the map.
	RadarOverflow.clear();
	CleanFogOfWarDrawing();
}
