// The map: its fields, the map description and the tests of where units may stand.

#include "map/map.h"

#include "map/fog.h"
#include "map/fog_draw.h"

#include <cstdio>
#include <cstring>

#include "tarvenoth/script.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"

CMap Map;
const char MapSizeFixedMessage[] = "the map's size cannot change while the map is loaded";
int RevealMapPending = 0;
int ReplayRevealMap = 0;

void CMapInfo::Clear()
{
	Description.clear();
	Filename.clear();
	MapWidth = 0;
	MapHeight = 0;
	for (int &type : PlayerType) {
		type = 0;
	}
	MapUID = 0;
}

void CMap::Create()
{
	delete[] Fields;
	Fields = nullptr;
	// Radar counts beyond a field's byte belong to the fields just freed.
	CleanFogOfWar();
	// A map with no fields, or with a side that the minimap tables have no room for,
	// gets no fields. The sides may come unchecked from a script: an unsupported size is
	// forgotten, so that nothing sized by the map (the cache, the fog, the minimap, the
	// viewports) is made for fields that do not exist, and the map loader refuses the map.
	if (!ValidMapSide(Info.MapWidth) || !ValidMapSide(Info.MapHeight)) {
		if (Info.MapWidth || Info.MapHeight) {
			std::fprintf(stderr, "Map size %d x %d is not supported: the sides must be from 1 to %d\n",
			             Info.MapWidth, Info.MapHeight, MaxMapWidth);
		}
		Info.MapWidth = 0;
		Info.MapHeight = 0;
		UnitCache.Init(0, 0);
		return;
	}
	Fields = new CMapField[Info.MapWidth * Info.MapHeight];
	std::memset(Fields, 0, sizeof(CMapField) * Info.MapWidth * Info.MapHeight);
	UnitCache.Init(Info.MapWidth, Info.MapHeight);
}

void CMap::Init()
{
	InitFogOfWar();
	PatchManager.load();
}

void CMap::Reveal()
{
	if (!Fields) {
		return;
	}
	const int n = Info.MapWidth * Info.MapHeight;
	for (int i = 0; i < n; ++i) {
		for (uint16_t &visible : Fields[i].Visible) {
			if (visible == 0) {
				visible = 1;
			}
		}
	}
}

void CMap::Clean()
{
	delete[] Fields;
	Fields = nullptr;
	CleanFogOfWar();
	Info.Clear();
	NoFogOfWar = false;
	PatchManager.clear();
	RevealMapPending = 0;
	ReplayRevealMap = 0;
}

bool CheckedCanMoveToMask(int x, int y, int mask)
{
	if (!Map.Fields || !Map.IsOnMap(x, y)) {
		return false;
	}
	return (Map.Field(x, y)->Flags & mask) == 0;
}

bool UnitTypeCanBeAt(const CUnitType &type, int x, int y)
{
	for (int j = 0; j < type.TileHeight; ++j) {
		for (int i = 0; i < type.TileWidth; ++i) {
			if (!CheckedCanMoveToMask(x + i, y + j, type.MovementMask)) {
				return false;
			}
		}
	}
	return true;
}

int LoadMapPresentation(const std::string &mapname)
{
	const std::string::size_type pos = mapname.find(".smp");
	if (pos != std::string::npos) {
		std::string setup = mapname;
		setup.replace(pos, 4, ".sms");
		Map.Info.Filename = setup;
	}
	return LuaLoadFile(mapname);
}
