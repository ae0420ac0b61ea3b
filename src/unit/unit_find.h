#ifndef UNIT_UNIT_FIND_H
#define UNIT_UNIT_FIND_H

// Unit finding: what a weapon can aim at, the best target of an attacking unit, units and
// resource sites on a field, units of a type, the nearest reachable resource site, the next
// idle worker and the unit under a map pixel.

class CUnit;
class CUnitType;
class CPlayer;

// Non-zero when the attacker type's weapons reach the target type's kind.
int CanTarget(const CUnitType &attacker, const CUnitType &target);

// The best enemy to attack within range fields, or null.
CUnit *AttackTargetInDistance(const CUnit &unit, int range);
// With the type's react range (person or computer owner).
CUnit *AttackTargetInReactRange(const CUnit &unit);
// With the maximum of the unit's attack range.
CUnit *AttackTargetInAttackRange(const CUnit &unit);
// The highest-priority targetable unit overlapping the rectangle (bounds inclusive).
CUnit *BestTargetInRect(const CUnit &unit, int x1, int y1, int x2, int y2);

// The first unit on the field whose type does not vanish, of kind type (land 0, fly 1,
// naval 2; -1 any).
CUnit *UnitOnTile(int x, int y, int type);
// The first usable resource site on the field holding that resource (-1 any).
CUnit *ResourceUnitOnTile(int x, int y, int resource);
// The nearest neutral resource site reachable over explored fields within range rings.
CUnit *FindResource(const CUnit &unit, int x, int y, int range, int resource);

// The player's usable units of the type, up to max.
int FindPlayerUnitsOfType(const CPlayer &player, const CUnitType &type, CUnit **table, int max);
// All usable units of the type in creation-list order, up to max.
int FindUnitsOfType(const CUnitType &type, CUnit **table, int max);

// The next idle harvester after the single selected unit (user interface only).
CUnit *FindIdleWorker(const CPlayer &player);
// The unit under a map pixel that the local player may see (user interface only).
CUnit *UnitOnScreenAt(int x, int y);

#endif
