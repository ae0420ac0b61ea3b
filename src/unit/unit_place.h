#ifndef UNIT_UNIT_PLACE_H
#define UNIT_UNIT_PLACE_H

// Units on the map: placing, removing, moving one field, containers, the occupancy
// flags, the unit's sight on the map, what each player sees of a unit and the memory of
// units seen under the fog of war.

class CUnit;
class CPlayer;

typedef void MapMarkerFunc(const CPlayer &player, int x, int y);

void PlaceUnit(CUnit &unit, int x, int y);
// Takes the unit off the map; with a host, puts it inside the host.
void RemoveUnit(CUnit &unit, CUnit *host);
void MoveUnitToTile(CUnit &unit, int x, int y);
// Places the unit on the first field of a spiral around its container (or its own
// position) where it can stand. The spiral ends once it lies wholly outside the map:
// false then, and the unit stays where it was (removed or inside its container).
bool DropOutOnSide(CUnit &unit, int heading, int addx, int addy);
bool CanTransport(const CUnit &transporter, const CUnit &unit);
void AddUnitInContainer(CUnit &unit, CUnit &host);
void SetUnitTilePosition(CUnit &unit, int x, int y);
void UpdateUnitSightRange(CUnit &unit);
void MarkUnitFieldFlags(const CUnit &unit);
void UnmarkUnitFieldFlags(const CUnit &unit);
void MapMarkUnitSight(CUnit &unit);
void MapUnmarkUnitSight(CUnit &unit);
void MapSightOfUnitAndPassengers(CUnit &unit, int x, int y, int w, int h, MapMarkerFunc *marker);
void UnitCountSeen(CUnit &unit);
void UnitsOnTileMarkSeen(const CPlayer &player, int x, int y);
void UnitsOnTileUnmarkSeen(const CPlayer &player, int x, int y);
void UnitEntersFog(CUnit &unit, const CPlayer &player);
void UnitLeavesFog(CUnit &unit, const CPlayer &player);
bool IsUnitVisible(const CUnit &unit, const CPlayer &player);
bool IsUnitVisibleOnMap(const CUnit &unit, const CPlayer &player);
bool IsUnitVisibleAsGoal(const CUnit &unit, const CPlayer &player);
bool IsUnitVisibleOnMinimap(const CUnit &unit);
void NearestTileOfUnit(const CUnit &unit, int tx, int ty, int *dx, int *dy);
void GetUnitMapArea(const CUnit &unit, int *sx, int *sy, int *ex, int *ey);

#endif
