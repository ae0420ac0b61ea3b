/*
 * Answers whether a building may be placed at a position. CanBuildUnitType starts with
 * CanBuildHere, which checks the map edge and the coast and then tries the type's rule groups
 * through their Check methods. An on-top rule hands the unit it found back through the ontoptarget
 * reference, and that unit then becomes the answer and skips the field test. Otherwise the
 * footprint's fields are tested one by one with the builder's own flags lifted.
 */
#include "unit/build_rules.h"

#include <algorithm>

#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"

namespace {

// Most units one cache search returns.
constexpr int MaxSearchUnits = 2048;

// Lifts a builder's own occupancy flags from the map while its building's fields are
// tested, and puts them back on every way out. A builder that is not on the map has no
// flags there to lift.
class LiftedFieldFlags
{
public:
	// Unit stays null when there is nothing to lift, so the destructor puts back flags only if the
	// constructor took them away.
	explicit LiftedFieldFlags(const CUnit *unit) : Unit(unit && !unit->Removed ? unit : nullptr)
	{
		if (Unit) {
			UnmarkUnitFieldFlags(*Unit);
		}
	}
	~LiftedFieldFlags()
	{
		if (Unit) {
			MarkUnitFieldFlags(*Unit);
		}
	}
	// A copy would mark the flags again from its own destructor, possibly while the test still
	// runs.
	LiftedFieldFlags(const LiftedFieldFlags &) = delete;
	LiftedFieldFlags &operator=(const LiftedFieldFlags &) = delete;

private:
	const CUnit *Unit;
};

} // namespace

/*----------------------------------------------------------------------------
--  The rules
----------------------------------------------------------------------------*/

bool CBuildRestrictionAnd::Check(const CUnitType &type, int x, int y, CUnit *&ontoptarget) const
{
	// An empty group passes. When a later rule fails, ontoptarget may still hold the unit of an
	// earlier on-top rule, so it counts only if the result is true.
	for (const CBuildRestriction *rule : Rules) {
		if (!rule->Check(type, x, y, ontoptarget)) {
			return false;
		}
	}
	return true;
}

bool CBuildRestrictionAddOn::Check(const CUnitType &, int x, int y, CUnit *&) const
{
	// The offset runs from the parent to the add-on: with x 10 and OffsetX 3 the parent must have
	// its X at 7.
	const int px = x - OffsetX;
	const int py = y - OffsetY;
	if (!Parent || !Map.Fields || !Map.IsOnMap(px, py)) {
		return false;
	}
	CUnit *table[MaxSearchUnits];
	const int n = UnitCache.Select(px, py, table, MaxSearchUnits);
	for (int i = 0; i < n; ++i) {
		if (table[i]->Type == Parent && table[i]->X == px && table[i]->Y == py) {
			return true;
		}
	}
	return false;
}

bool CBuildRestrictionOnTop::Check(const CUnitType &, int x, int y, CUnit *&ontoptarget) const
{
	ontoptarget = nullptr;
	if (!Map.Fields || !Map.IsOnMap(x, y)) {
		return false;
	}
	CUnit *table[MaxSearchUnits];
	const int n = UnitCache.Select(x, y, table, MaxSearchUnits);
	for (int i = 0; i < n; ++i) {
		CUnit *unit = table[i];
		// Units positioned elsewhere and destroyed or dying ones neither block the place nor count
		// as the parent.
		if (unit->X != x || unit->Y != y || unit->Destroyed) {
			continue;
		}
		const uint8_t action = unit->CurrentAction();
		if (action == UnitActionDie) {
			continue;
		}
		// One other live unit at this position refuses the place, even after a parent was found. A
		// null Parent therefore passes nowhere: a live unit fails here and an empty place fails at
		// the end.
		if (!Parent || unit->Type != Parent || action == UnitActionBuilt) {
			ontoptarget = nullptr;
			return false;
		}
		ontoptarget = unit;
	}
	return ontoptarget != nullptr;
}

bool CBuildRestrictionDistance::Check(const CUnitType &type, int x, int y, CUnit *&) const
{
	if (!Map.Fields) {
		return false;
	}
	const int width = Map.Info.MapWidth;
	const int height = Map.Info.MapHeight;
	int threshold;
	int margin;
	switch (DistanceType) {
		case DistanceTypeEqual:
		case DistanceTypeNotEqual:
		case DistanceTypeLessThanEqual:
		case DistanceTypeGreaterThan:
			threshold = Distance;
			margin = Distance;
			break;
		case DistanceTypeLessThan:
		case DistanceTypeGreaterThanEqual:
			// Whole distances let the strict comparisons share the "at or below" test: "less than
			// 5" becomes d <= 4, and "at least 5" is its negation.
			threshold = Distance - 1;
			margin = Distance + 1;
			break;
		default:
			// A comparison that the rule syntax does not know passes nowhere.
			return false;
	}
	// The search box is the footprint widened by the margin and clipped to the map. With x 2,
	// width 3 and margin 5 it runs from 0 up to, but not including, 10.
	const int x1 = std::max(x - margin, 0);
	const int y1 = std::max(y - margin, 0);
	const int x2 = std::min(x + type.TileWidth + margin, width);
	const int y2 = std::min(y + type.TileHeight + margin, height);

	bool equal = false;    // some unit at exactly the threshold
	bool within = false;   // some unit at or below the threshold
	// Without a RestrictType both flags stay false, so the not-equal and greater comparisons pass
	// and the others fail.
	if (RestrictType) {
		CUnit *table[MaxSearchUnits];
		const int n = UnitCache.Select(x1, y1, x2, y2, table, MaxSearchUnits);
		for (int i = 0; i < n; ++i) {
			const CUnit *unit = table[i];
			if (unit->Type != RestrictType) {
				continue;
			}
			const int d = MapDistanceBetweenTypes(type, x, y, *unit->Type, unit->X, unit->Y);
			equal = equal || d == threshold;
			within = within || d <= threshold;
		}
	}
	switch (DistanceType) {
		case DistanceTypeEqual:
			return equal;
		case DistanceTypeNotEqual:
			return !equal;
		case DistanceTypeLessThan:
		case DistanceTypeLessThanEqual:
			return within;
		default:
			return !within;
	}
}

/*----------------------------------------------------------------------------
--  Placement tests
----------------------------------------------------------------------------*/

CUnit *CanBuildHere(CUnit *builder, const CUnitType &type, int x, int y)
{
	// The far edge may be touched: on a map 64 wide, a type 3 wide fits at x 61 but not at 62.
	if (!Map.Fields || x < 0 || y < 0 || x + type.TileWidth > Map.Info.MapWidth ||
	    y + type.TileHeight > Map.Info.MapHeight) {
		return nullptr;
	}
	// One coast field anywhere in the footprint is enough.
	if (type.ShoreBuilding) {
		bool coast = false;
		for (int j = 0; j < type.TileHeight && !coast; ++j) {
			for (int i = 0; i < type.TileWidth && !coast; ++i) {
				coast = Map.CoastOnMap(x + i, y + j);
			}
		}
		if (!coast) {
			return nullptr;
		}
	}
	CUnit *const success = builder ? builder : CanBuildNoBuilder();
	if (type.BuildingRules.empty()) {
		return success;
	}
	// The groups are alternatives: the first one whose rules all pass decides.
	for (const CBuildRestriction *group : type.BuildingRules) {
		// Starts at null for each group, so a unit found by a group that then failed can't become
		// the answer of a later one.
		CUnit *target = nullptr;
		if (group->Check(type, x, y, target)) {
			return target ? target : success;
		}
	}
	return nullptr;
}

CUnit *CanBuildUnitType(CUnit *builder, const CUnitType &type, int x, int y, int real)
{
	CUnit *result = CanBuildHere(builder, type, x, y);
	if (!result) {
		return nullptr;
	}
	if (result != builder && result != CanBuildNoBuilder()) {
		// Built on top of another unit: that unit's own fields are not tested.
		return result;
	}

	// Must stay a named local: it keeps the flags lifted until the function returns, so a builder
	// standing on the site doesn't block itself.
	const LiftedFieldFlags lifted(builder);
	const CPlayer *player = nullptr;
	if (builder && builder->Player && builder->Player->Type == PlayerPerson) {
		player = builder->Player;
	}
	for (int j = 0; j < type.TileHeight; ++j) {
		for (int i = 0; i < type.TileWidth; ++i) {
			const int fx = x + i;
			const int fy = y + j;
			if (!Map.IsOnMap(fx, fy)) {
				return nullptr;
			}
			// Taken afresh for each field, because the fog filter's result depends on the field.
			int mask = type.MovementMask;
			if (player && !real) {
				mask = FogFilterFieldMask(*player, fx, fy, mask);
			}
			if (Map.Field(fx, fy)->Flags & mask) {
				return nullptr;
			}
			// Applies with real set as well; only the fog filter is limited to previews.
			if (player && !IsFieldVisible(*player, fx, fy)) {
				return nullptr;
			}
		}
	}
	return result;
}

bool CanBuildOn(int x, int y, int mask)
{
	// The order matters: the field is read only once the map exists and the position lies on it.
	return Map.Fields && Map.IsOnMap(x, y) && (Map.Field(x, y)->Flags & mask) == 0;
}

CBuildRestrictionOnTop *FindOnTopRestriction(const CUnit &unit, const CUnitType *parent)
{
	if (!unit.Type) {
		return nullptr;
	}
	auto matches = [parent](CBuildRestriction *rule) -> CBuildRestrictionOnTop * {
		auto *ontop = dynamic_cast<CBuildRestrictionOnTop *>(rule);
		return ontop && (!parent || ontop->Parent == parent) ? ontop : nullptr;
	};
	for (CBuildRestriction *rule : unit.Type->BuildingRules) {
		if (CBuildRestrictionOnTop *ontop = matches(rule)) {
			return ontop;
		}
		if (auto *group = dynamic_cast<CBuildRestrictionAnd *>(rule)) {
			// Looks one level deep only: an on-top rule in a group nested inside this group isn't
			// found.
			for (CBuildRestriction *inner : group->Rules) {
				if (CBuildRestrictionOnTop *ontop = matches(inner)) {
					return ontop;
				}
			}
		}
	}
	return nullptr;
}
