#ifndef GAME_MISSILE_H
#define GAME_MISSILE_H

// Missiles and their definitions.

class CUnit;

void MissileCclRegister();

// Fires the unit's weapon at its current order's goal (an animation's "attack" op).
// Placeholder: missiles come with the missile issue; it fires nothing yet.
void FireMissile(CUnit &unit);

class MissileType;
class Missile;
// Missile types and missiles used by the damage code. Placeholders until missiles are
// built: no type is known, nothing is made, and a type has no splash range.
MissileType *MissileTypeByIdent(const char *ident);
// Splash range (Range) of a missile type, 0 for none.
int MissileTypeRange(const MissileType *type);
// A missile of the simulation and a missile seen only by the local player.
Missile *MakeMissile(MissileType *type, int sx, int sy, int dx, int dy);
Missile *MakeLocalMissile(MissileType *type, int sx, int sy, int dx, int dy);
// The fire missile of a building with that hit-point percentage, or null.
MissileType *MissileBurningBuilding(int percent);

// The damage a missile shows or deals, and the unit it belongs to (a fire on a building).
void SetMissileDamage(Missile &missile, int damage);
void SetMissileSourceUnit(Missile &missile, CUnit &unit);

// The module chains of the game (placeholders until missiles are built): definitions,
// the sprites of a game, the per-cycle work of the missiles in flight and the clean-up.
void InitMissileTypes();
void LoadMissileSprites();
void InitMissiles();
void MissileActions();
void FreeMissiles();
void CleanMissileTypes();

#endif
