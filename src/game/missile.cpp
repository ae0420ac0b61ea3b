#include "game/missile.h"

void FireMissile(CUnit &)
{
}

void MissileCclRegister()
{
}

MissileType *MissileTypeByIdent(const char *)
{
	return nullptr;
}

int MissileTypeRange(const MissileType *)
{
	return 0;
}

Missile *MakeMissile(MissileType *, int, int, int, int)
{
	return nullptr;
}

Missile *MakeLocalMissile(MissileType *, int, int, int, int)
{
	return nullptr;
}

MissileType *MissileBurningBuilding(int)
{
	return nullptr;
}

void SetMissileDamage(Missile &, int)
{
}

void SetMissileSourceUnit(Missile &, CUnit &)
{
}

void InitMissileTypes()
{
}

void LoadMissileSprites()
{
}

void InitMissiles()
{
}

void MissileActions()
{
}

void FreeMissiles()
{
}

void CleanMissileTypes()
{
}
