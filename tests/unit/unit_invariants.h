#ifndef TESTS_UNIT_UNIT_INVARIANTS_H
#define TESTS_UNIT_UNIT_INVARIANTS_H

// Consistency of the units with the map, recomputed from scratch: the tables of live
// units and slots, the container rings, the occupancy flags and the unit cache, the
// per-player sight, radar and jammer counters and each unit's VisCount. Tests call
// ExpectUnitInvariants() after every operation that moves units around.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"
#include "unit/variables.h"

namespace unit_invariants {

inline int StatValue(const CUnit &unit, int index)
{
	if (!unit.Stats || static_cast<size_t>(index) >= unit.Stats->Variables.size()) {
		return 0;
	}
	return unit.Stats->Variables[index].Value;
}

inline const CUnit *Outermost(const CUnit &unit)
{
	const CUnit *c = &unit;
	while (c->Container) {
		c = c->Container;
	}
	return c;
}

// Distance of a field to a rectangle as the sight code defines it.
inline int RectDistance(int fx, int fy, int x, int y, int w, int h)
{
	const int dx = fx < x ? x - fx : fx >= x + w ? fx - (x + w - 1) : 0;
	const int dy = fy < y ? y - fy : fy >= y + h ? fy - (y + h - 1) : 0;
	return isqrt(dx * dx + dy * dy);
}

inline void AddCoverage(std::vector<int> &counts, int player, int x, int y, int w, int h, int range)
{
	if (range <= 0) {
		return;
	}
	const int width = Map.Info.MapWidth;
	for (int fy = std::max(0, y - range); fy < std::min(Map.Info.MapHeight, y + h + range); ++fy) {
		for (int fx = std::max(0, x - range); fx < std::min(width, x + w + range); ++fx) {
			if (RectDistance(fx, fy, x, y, w, h) <= range) {
				++counts[(fx + fy * width) * PlayerMax + player];
			}
		}
	}
}

} // namespace unit_invariants

inline void ExpectUnitInvariants(const std::string &where = "")
{
	using namespace unit_invariants;
	SCOPED_TRACE(where);
	ASSERT_GE(NumUnits, 0);
	ASSERT_LE(NumUnits, UnitMax);

	// Tables.
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit *unit = Units[i];
		ASSERT_NE(unit, nullptr) << "live entry " << i;
		EXPECT_EQ(unit->UnitSlot, &Units[i]) << "slot " << unit->Slot;
		EXPECT_EQ(UnitSlots[unit->Slot], unit) << "slot " << unit->Slot;
		if (unit->Type) {
			EXPECT_GE(unit->Refs, 1u) << "slot " << unit->Slot;
			EXPECT_EQ(static_cast<size_t>(unit->OrderCount), unit->Orders.size());
			EXPECT_GE(unit->OrderCount, 1);
		}
	}
	for (int i = NumUnits; i < NumUnits + 8 && i < UnitSlotMax; ++i) {
		EXPECT_EQ(Units[i], nullptr) << "entry " << i << " past the live units";
	}

	// Container rings.
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit *host = Units[i];
		if (!host->UnitInside) {
			EXPECT_EQ(host->InsideCount, 0) << "slot " << host->Slot;
			continue;
		}
		const CUnit *u = host->UnitInside;
		for (int k = 0; k < host->InsideCount; ++k, u = u->NextContained) {
			EXPECT_EQ(u->Container, host);
			EXPECT_EQ(u->NextContained->PrevContained, u);
			EXPECT_TRUE(u->Removed);
			EXPECT_EQ(u->X, host->X);
			EXPECT_EQ(u->Y, host->Y);
		}
		EXPECT_EQ(u, host->UnitInside) << "ring of slot " << host->Slot << " is not InsideCount long";
	}

	if (!Map.Fields) {
		return;
	}
	const int width = Map.Info.MapWidth;
	const int height = Map.Info.MapHeight;

	// Occupancy and cache: a unit on the map is in the list of each footprint field once,
	// nothing else is, and the unit bits of a field are those of its units.
	const unsigned unitBits = MapFieldGroundUnit | MapFieldAirUnit | MapFieldSeaUnit | MapFieldBuilding;
	std::vector<std::vector<const CUnit *>> expected(static_cast<size_t>(width * height));
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit *unit = Units[i];
		if (!unit->Type || unit->Removed) {
			continue;
		}
		for (int j = 0; j < unit->Type->TileHeight; ++j) {
			for (int k = 0; k < unit->Type->TileWidth; ++k) {
				if (Map.IsOnMap(unit->X + k, unit->Y + j)) {
					expected[unit->X + k + (unit->Y + j) * width].push_back(unit);
				}
			}
		}
	}
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			std::vector<const CUnit *> want = expected[x + y * width];
			std::vector<const CUnit *> have(UnitCache.FieldList(x, y).begin(), UnitCache.FieldList(x, y).end());
			std::sort(want.begin(), want.end());
			std::sort(have.begin(), have.end());
			ASSERT_EQ(have, want) << "cache list of field " << x << "," << y;
			unsigned bits = 0;
			for (const CUnit *unit : want) {
				// A dying unit is shown on its fields but no longer stands in anybody's way.
				if (unit->CurrentAction() != UnitActionDie) {
					bits |= static_cast<unsigned>(unit->Type->FieldFlags);
				}
			}
			ASSERT_EQ(Map.Field(x, y)->Flags & unitBits, bits & unitBits) << "unit flags of field " << x << "," << y;
			// A unit type without hit points marks its fields with a terrain bit (mud, so that
			// nothing is built there), which the terrain may carry as well.
			ASSERT_EQ(Map.Field(x, y)->Flags & bits, bits) << "flags of field " << x << "," << y;
		}
	}

	// Sight, radar and jammer counters, recomputed from every source.
	std::vector<int> sight(static_cast<size_t>(width * height * PlayerMax));
	std::vector<int> radar(sight.size());
	std::vector<int> jammer(sight.size());
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit *unit = Units[i];
		if (!unit->Type || !unit->Player || (unit->Removed && !unit->Container)) {
			continue;
		}
		const CUnit *c = Outermost(*unit);
		const int range = unit->Container ? unit->Container->CurrentSightRange : unit->CurrentSightRange;
		AddCoverage(sight, unit->Player->Index, c->X, c->Y, c->Type->TileWidth, c->Type->TileHeight, range);
		const uint8_t action = unit->CurrentAction();
		if (c == unit && !unit->Removed && !unit->Destroyed && action != UnitActionDie && action != UnitActionBuilt) {
			AddCoverage(radar, unit->Player->Index, unit->X, unit->Y, unit->Type->TileWidth, unit->Type->TileHeight,
			            StatValue(*unit, VarRadarRange));
			AddCoverage(jammer, unit->Player->Index, unit->X, unit->Y, unit->Type->TileWidth,
			            unit->Type->TileHeight, StatValue(*unit, VarRadarJammerRange));
		}
	}
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			for (int p = 0; p < PlayerMax; ++p) {
				const size_t k = static_cast<size_t>((x + y * width) * PlayerMax + p);
				const int v = Map.Field(x, y)->Visible[p];
				if (sight[k] > 0) {
					ASSERT_EQ(v, sight[k] + 1) << "Visible of player " << p << " at " << x << "," << y;
				} else {
					ASSERT_LE(v, 1) << "Visible of player " << p << " at " << x << "," << y;
				}
				ASSERT_EQ(MapRadarCount(p, x, y), radar[k]) << "Radar of player " << p << " at " << x << "," << y;
				ASSERT_EQ(MapRadarJammerCount(p, x, y), jammer[k])
					<< "RadarJammer of player " << p << " at " << x << "," << y;
			}
		}
	}

	// VisCount of the units on the map.
	const int threshold = Map.NoFogOfWar ? 0 : 1;
	for (int i = 0; i < NumUnits; ++i) {
		const CUnit *unit = Units[i];
		if (!unit->Type || unit->Removed) {
			continue;
		}
		for (int p = 0; p < PlayerMax; ++p) {
			if (Players[p].Type == PlayerNobody) {
				continue;
			}
			int count = 0;
			for (int j = 0; j < unit->Type->TileHeight; ++j) {
				for (int k = 0; k < unit->Type->TileWidth; ++k) {
					const int x = unit->X + k;
					const int y = unit->Y + j;
					if (Map.IsOnMap(x, y) && Map.Field(x, y)->Visible[p] > threshold) {
						++count;
					}
				}
			}
			EXPECT_EQ(unit->VisCount[p], count) << "VisCount of player " << p << " for slot " << unit->Slot;
		}
	}
}

// A small world for unit tests: a land map of the given size with its unit cache and
// vision tables, player 0 a person (the local player), 1 a computer, 2 a person, the rest
// nobody, and unit types made directly in code.
class UnitWorldTest : public ::testing::Test
{
protected:
	struct TypeSpec {
		int Width = 1;
		int Height = 1;
		int Sight = 0;
		int Radar = 0;
		int Jammer = 0;
		bool Building = false;
		bool VisibleUnderFog = false;
		bool Transporter = false;
		bool Organic = true;
	};

	void CreateWorld(int width, int height)
	{
		Map.Clean();
		Map.Info.MapWidth = width;
		Map.Info.MapHeight = height;
		Map.Create();
		for (int i = 0; i < width * height; ++i) {
			Map.Fields[i].Flags = MapFieldLand;
		}
		UnitCache.Init(width, height);
	}

	void SetUp() override
	{
		GameCycle = 0;
		SaveGameLoading = false;
		InitBuiltinUnitVariables();
		InitVisionTable();
		for (int p = 0; p < PlayerMax; ++p) {
			Players[p].Clear();
			Players[p].Index = p;
			Players[p].Type = PlayerNobody;
			Players[p].Team = p;
		}
		Players[0].Type = PlayerPerson;
		Players[1].Type = PlayerComputer;
		Players[2].Type = PlayerPerson;
		ThisPlayer = &Players[0];
		InitUnits();
		CreateWorld(32, 32);
	}

	void TearDown() override
	{
		CleanUnits();
		CleanFogOfWar();
		FreeVisionTable();
		Map.Clean();
		UnitCache.Init(0, 0);
		Types.clear();
		CleanUnitVariables();
		for (int p = 0; p < PlayerMax; ++p) {
			Players[p].Clear();
		}
		ThisPlayer = nullptr;
		GameCycle = 0;
	}

	CUnitType &MakeType(const TypeSpec &spec)
	{
		Types.push_back(std::make_unique<CUnitType>());
		CUnitType &type = *Types.back();
		type.Ident = "unit-test-" + std::to_string(Types.size());
		type.Slot = static_cast<int>(Types.size());
		type.TileWidth = spec.Width;
		type.TileHeight = spec.Height;
		type.Building = spec.Building;
		type.VisibleUnderFog = spec.VisibleUnderFog;
		type.CanTransport = spec.Transporter;
		type.MaxOnBoard = spec.Transporter ? 4 : 0;
		type.Organic = spec.Organic;
		type.UnitType = UnitTypeLand;
		type.FieldFlags = spec.Building ? MapFieldBuilding : MapFieldGroundUnit;
		type.MovementMask = spec.Building ? MovementMaskLand | MapFieldBuilding : MovementMaskLand;
		type.Variable.assign(BuiltinVariableCount, CUnitVariable());
		type.Variable[VarSightRange].Max = type.Variable[VarSightRange].Value = spec.Sight;
		type.Variable[VarRadarRange].Max = type.Variable[VarRadarRange].Value = spec.Radar;
		type.Variable[VarRadarJammerRange].Max = type.Variable[VarRadarJammerRange].Value = spec.Jammer;
		type.Variable[VarHitPoints].Max = type.Variable[VarHitPoints].Value = 10;
		for (CUnitStats &stats : type.Stats) {
			stats.Variables = type.Variable;
		}
		return type;
	}

	CUnit &Place(CUnitType &type, int player, int x, int y)
	{
		CUnit *unit = MakeUnitAndPlace(x, y, type, &Players[player]);
		if (!unit) {
			throw std::runtime_error("no unit could be made");
		}
		return *unit;
	}

	std::vector<std::unique_ptr<CUnitType>> Types;
};

#endif
