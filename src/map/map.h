#ifndef MAP_MAP_H
#define MAP_MAP_H

// The map: the grid of square fields with their terrain and occupancy flags, movement
// costs and per-player vision and radar counters, and the map's description.

#include <cstdint>
#include <string>

#include "map/patch.h"

class CFile;
class CUnit;
class CUnitType;

// Size of one map field in pixels.
struct PixelSize {
	int x;
	int y;
};
constexpr PixelSize PixelTileSize = {32, 32};

// Most fields on a side of the map (the minimap tables have this many entries).
constexpr int MaxMapWidth = 256;
constexpr int MaxMapHeight = 256;

// Field flag bits.
constexpr unsigned MapFieldSpeedMask = 0x0007;   // speed class; Cost = 1 << class
constexpr unsigned MapFieldLand = 0x0010;
constexpr unsigned MapFieldCoast = 0x0020;
constexpr unsigned MapFieldWater = 0x0040;
constexpr unsigned MapFieldMud = 0x0080;         // no buildings may be placed here
constexpr unsigned MapFieldBlock = 0x0100;       // impassable for land and naval units
constexpr unsigned MapFieldTransparent = 0x0200; // patch tiles only: the patch below shows
constexpr unsigned MapFieldGroundUnit = 0x1000;
constexpr unsigned MapFieldAirUnit = 0x2000;
constexpr unsigned MapFieldSeaUnit = 0x4000;
constexpr unsigned MapFieldBuilding = 0x8000;

// Movement masks (the bits that bar a type from a field) and the bits a unit sets.
constexpr unsigned MovementMaskLand = 0xD160;
constexpr unsigned MovementMaskFly = 0x2000;
constexpr unsigned MovementMaskNavalTransport = 0xD010;
constexpr unsigned MovementMaskNaval = 0xD130;
constexpr unsigned MovementMaskShoreBuilding = 0xD090;

// One field of the map.
struct CMapField {
	uint16_t Flags;          // flag bits above
	uint8_t Cost;            // movement cost for the pathfinder
	uint16_t Visible[9];     // per player: 0 unexplored, 1 explored, n >= 2 seen by n - 1
	uint8_t Radar[9];        // per player: radar sources covering the field
	uint8_t RadarJammer[9];  // per player: radar jammers covering the field
};
static_assert(sizeof(CMapField) == 40, "a map field is 40 bytes");

// Description of the loaded map.
class CMapInfo
{
public:
	void Clear();

	std::string Description; // title text
	std::string Filename;    // the setup file (".sms")
	int MapWidth = 0;
	int MapHeight = 0;
	int PlayerType[9] = {};  // PlayerTypes code of each slot; 8 is the neutral player
	unsigned int MapUID = 0; // identity of the map
};

class CMap
{
public:
	// The field at (x, y); the caller guarantees the position lies on the map.
	CMapField *Field(int x, int y) const { return Fields + x + y * Info.MapWidth; }
	bool IsOnMap(int x, int y) const
	{
		return x >= 0 && y >= 0 && x < Info.MapWidth && y < Info.MapHeight;
	}

	bool WaterOnMap(int x, int y) const { return (Field(x, y)->Flags & MapFieldWater) != 0; }
	bool CoastOnMap(int x, int y) const { return (Field(x, y)->Flags & MapFieldCoast) != 0; }

	void Create();
	void Init();
	void Reveal();
	void Clean();
	// Appends the map section of a saved game to the open file.
	void Save(CFile &file) const;

	CMapField *Fields = nullptr; // MapWidth x MapHeight, row-major; null while no map
	bool NoFogOfWar = false;
	CPatchManager PatchManager;
	CMapInfo Info;
};

extern CMap Map;
extern int RevealMapPending; // reveal the whole map once the game has been created
extern int ReplayRevealMap;  // show the whole map regardless of fog

// Whether a map side is one that the engine supports (1 .. 256).
inline bool ValidMapSide(int n) { return n >= 1 && n <= MaxMapWidth; }

// Once the map's fields exist, everything sized by the map (the fog, the unit cache, the
// minimap, the viewports) is made for them: a script may then set the sides only to what
// they are. The message of a refused change.
extern const char MapSizeFixedMessage[];

bool CheckedCanMoveToMask(int x, int y, int mask);
bool UnitTypeCanBeAt(const CUnitType &type, int x, int y);

// Runs the map's presentation script; a ".smp" path also sets Info.Filename to the
// matching ".sms" path.
int LoadMapPresentation(const std::string &mapname);

// Registers the map's Lua functions.
void MapCclRegister();

#endif
