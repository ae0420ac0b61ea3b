#ifndef MAP_FOG_H
#define MAP_FOG_H

// Fog of war, vision and radar: the circle tables that enumerate the fields within a
// sight range, the sight, radar and jammer markers on the map's per-player counters,
// and the tests of what a player sees.

#include <cstdint>

#include "unit/unit_place.h"

class CPlayer;
class CUnit;

// The circle rims of the ranges 1..255: step counts, x steps, y steps.
constexpr int VisionTableSize = 65536;
extern uint8_t *VisionTable[3];
extern int VisionTableEntries; // entries in use

void InitVisionTable();
void FreeVisionTable();

// Calls marker once for every map field whose distance to the w x h rectangle at (x, y)
// is 1..range (the rectangle itself included); range 0 marks nothing.
void MapSight(const CPlayer &player, int x, int y, int w, int h, int range, MapMarkerFunc *marker);

void MapMarkTileSight(const CPlayer &player, int x, int y);
void MapUnmarkTileSight(const CPlayer &player, int x, int y);
// The radar and jammer counts do not wrap: sources beyond what a field's byte holds are
// kept in an overflow table and taken off it first.
void MapMarkTileRadar(const CPlayer &player, int x, int y);
void MapUnmarkTileRadar(const CPlayer &player, int x, int y);
void MapMarkTileRadarJammer(const CPlayer &player, int x, int y);
void MapUnmarkTileRadarJammer(const CPlayer &player, int x, int y);
// The full counts of a field, overflow included.
int MapRadarCount(int player, int x, int y);
int MapRadarJammerCount(int player, int x, int y);

// Visibility level of the field for the player with shared vision: 0 unexplored, 1
// explored, 2 or more seen.
uint16_t IsFieldVisible(const CPlayer &player, int x, int y);
int IsTileRadarVisible(const CPlayer &observer, const CPlayer &owner, int x, int y);
bool IsUnitVisibleOnRadar(const CPlayer &player, const CUnit &unit);
int FogFilterFieldMask(const CPlayer &player, int x, int y, int mask);
void UpdateFogOfWarChange();
void CleanFogOfWar();

#endif
