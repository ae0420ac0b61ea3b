#ifndef TESTS_PATHFINDER_PATHFINDER_FIXTURE_H
#define TESTS_PATHFINDER_PATHFINDER_FIXTURE_H

// The order test world with terrain drawn as text and walking unit types: one field and
// two by two on land, a boat, and an idle-standing soldier. '.' is open land, '#' blocks
// land units, '~' is water. Every field counts as explored unless a test says otherwise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map.h"
#include "orders/orders_fixture.h"
#include "pathfinder/pathfinder.h"
#include "unit/unit_cache.h"

const char *const WalkingTypes =
	"DefineAnimations('anim-walk', {Still = {'frame 0', 'wait 5'},"
	"  Move = {'unbreakable begin', 'move 8', 'wait 1', 'move 8', 'wait 1', 'move 8', 'wait 1',"
	"          'move 8', 'unbreakable end', 'wait 1'}})"
	"DefineUnitType('unit-walker', {Animations = 'anim-walk', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, SightRange = 4})"
	"DefineUnitType('unit-big', {Animations = 'anim-walk', HitPoints = 80, TileSize = {2, 2},"
	"  NumDirections = 8, SightRange = 4})"
	"DefineUnitType('unit-boat', {Animations = 'anim-walk', HitPoints = 80, TileSize = {1, 1},"
	"  NumDirections = 8, Type = 'naval', SightRange = 4})"
	"DefineUnitType('unit-block', {HitPoints = 100, TileSize = {2, 2}, Building = true})";

// The rows of a 32 x 32 map: the drawn rows at its top left, open land elsewhere.
inline std::vector<std::string> Drawn(std::vector<std::string> rows)
{
	for (std::string &row : rows) {
		row.resize(32, '.');
	}
	rows.resize(32, std::string(32, '.'));
	return rows;
}

class PathWorldTest : public OrdersWorldTest
{
protected:
	void SetUp() override
	{
		OrdersWorldTest::SetUp();
		Define(WalkingTypes);
		AStarKnowUnseenTerrain = false;
		RevealAll();
	}

	void TearDown() override
	{
		AStarKnowUnseenTerrain = false;
		SetAStarMovingUnitCrossingCost(5);
		SetAStarUnknownTerrainCost(2);
		AStarOpenSetOneSided = false;
		AStarGoalSideCheck = true;
		OrdersWorldTest::TearDown();
	}

	// A new map drawn by the rows (all of one width), before any unit is placed; the
	// pathfinder's tables follow its size.
	void Terrain(const std::vector<std::string> &rows)
	{
		FreePathfinder();
		Map.Info.MapWidth = int(rows[0].size());
		Map.Info.MapHeight = int(rows.size());
		Map.Create();
		for (int y = 0; y < Map.Info.MapHeight; ++y) {
			for (int x = 0; x < Map.Info.MapWidth; ++x) {
				CMapField &field = *Map.Field(x, y);
				switch (rows[y][x]) {
					case '#':
						field.Flags = MapFieldLand | MapFieldBlock | 3;
						break;
					case '~':
						field.Flags = MapFieldWater | 3;
						break;
					default:
						field.Flags = MapFieldLand | 3;
						break;
				}
				field.Cost = 8;
			}
		}
		InitPathfinder();
		RevealAll();
	}

	// An open map of the size.
	void OpenTerrain(int width, int height)
	{
		Terrain(std::vector<std::string>(height, std::string(width, '.')));
	}

	void RevealAll()
	{
		for (int i = 0; i < Map.Info.MapWidth * Map.Info.MapHeight; ++i) {
			for (uint16_t &v : Map.Fields[i].Visible) {
				v = 1;
			}
		}
	}

	// The path as heading names, first step first ("SE SE E").
	static std::string Steps(const int8_t *path, int length)
	{
		static const char *const names[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
		std::string text;
		for (int i = length - 1; i >= 0; --i) {
			text += text.empty() ? "" : " ";
			text += path[i] >= 0 && path[i] < 8 ? names[path[i]] : "?";
		}
		return text;
	}

	// AStarFindPath for the unit from its field; the steps of the path in *steps.
	int Find(const CUnit &unit, int gx, int gy, int gw, int gh, int minrange, int maxrange,
	         std::string *steps = nullptr)
	{
		int8_t path[256] = {};
		const int result = AStarFindPath(unit.X, unit.Y, gx, gy, gw, gh, unit.Type->TileWidth,
		                                 unit.Type->TileHeight, minrange, maxrange, path, 256, unit);
		if (steps) {
			*steps = result > 0 ? Steps(path, result < 256 ? result : 256) : "";
		}
		return result;
	}

	// Makes the unit's current order a move to the field.
	static void OrderMove(CUnit &unit, int x, int y, int range = 0)
	{
		COrder &order = *unit.Orders[0];
		order.Action = UnitActionMove;
		order.X = x;
		order.Y = y;
		order.Range = range;
		unit.Data.Move.Length = 0;
	}
};

#endif
