#ifndef GAME_MISSILE_H
#define GAME_MISSILE_H

// Missiles: everything that flies or flashes on the battlefield (arrows, shells, bouncing
// and arcing projectiles, explosions, fires on damaged buildings, damage numbers), the
// types scripts define for them, the damage of one hit and the firing of a unit's weapon.
// The global list is part of the synchronised game; the local list holds effects only the
// local player sees (click markers, damage numbers) and never touches the game.

#include <map>
#include <string>
#include <vector>

#include "unit/unittype.h"

class CUnit;
class CGraphic;
class CViewport;
class CFile;
class LuaCallback;

// Behaviour classes; the value of "Class" in a definition names one by its keyword.
enum MissileClass {
	MissileClassNone = 0,             // waits until its time to live runs out
	MissileClassPointToPoint,         // flies to the goal animating, impact on arrival
	MissileClassPointToPointWithHit,  // flies; at the goal plays its animation, then impact
	MissileClassPointToPointCycleOnce,// frame follows the flight progress up and down
	MissileClassPointToPointBounce,   // impacts and flies on, NumBounces impacts in all
	MissileClassStay,                 // plays its animation once in place, then impact
	MissileClassCycleOnce,            // animation forward, a pause, backward, then impact
	MissileClassFire,                 // burns on a building, following its damage
	MissileClassHit,                  // a flying damage number
	MissileClassParabolic,            // flies on an arc
	MissileClassCount
};

// "missile-class-none" ... "missile-class-parabolic", indexed by class.
extern const char *const MissileClassNames[MissileClassCount];

class MissileType
{
public:
	explicit MissileType(const std::string &ident);
	~MissileType();
	MissileType(const MissileType &) = delete;
	MissileType &operator=(const MissileType &) = delete;

	// Resolves the sound names and the impact and smoke missile names.
	void Init();
	// Loads the sprite (its mirrored copy too in software mode when Flip is set) and gives
	// it SpriteFrames frames.
	void LoadMissileSprite();
	// Draws frame (a negative value ~f is frame f mirrored) with its top-left at screen x, y.
	void DrawMissileType(int frame, int x, int y) const;

	std::string Ident;
	int Transparency = 0;        // 50: drawn at alpha 128
	int Width = 0;               // sprite frame size in pixels
	int Height = 0;
	int DrawLevel = 0;           // lower first
	int SpriteFrames = 0;
	int NumDirections = 1;       // headings; 1 = none
	SoundConfig FiredSound;
	SoundConfig ImpactSound;
	bool Flip = true;            // west-facing frames mirror the east-facing ones
	bool CanHitOwner = false;
	bool FriendlyFire = false;   // kept from the definition; no rule uses it
	int Class = MissileClassNone;
	int NumBounces = 0;
	int StartDelay = 0;          // cycles before a new missile shows and acts
	int Sleep = 0;               // cycles between two actions; 0 never acts
	int Speed = 0;               // pixels per action
	int Range = 0;               // impact radius in fields; 0 hits the target only
	int SplashFactor = 100;      // damage divisor per field of distance from the impact
	MissileConfig ImpactMissile; // made at impact
	MissileConfig SmokeMissile;  // left behind on every step
	LuaCallback *ImpactParticle = nullptr; // owned; called with the impact pixel
	std::string File;            // sprite file, empty for none
	CGraphic *G = nullptr;       // the sprite (one reference held)
};

// One missile in flight or on show. Positions are map pixels of the sprite's top-left.
class Missile
{
public:
	virtual ~Missile();
	// One action of the missile's class; sets Wait to the type's Sleep first.
	virtual void Action() = 0;

	// Makes the missile of the type's class; the points are centre pixels.
	static Missile *Init(MissileType &type, int sx, int sy, int dx, int dy);

	// Draws the missile in the current viewport.
	void DrawMissile(const CViewport &vp) const;

	int SourceX = 0;             // start of the current flight line
	int SourceY = 0;
	int X = 0;                   // current position
	int Y = 0;
	int DX = 0;                  // destination
	int DY = 0;
	MissileType *Type = nullptr;
	int SpriteFrame = 0;         // ~f is frame f mirrored
	int State = 0;               // class state; bit 0: flight line set up
	int AnimWait = 0;            // kept and saved
	int Wait = 0;                // cycles until the next action
	int Delay = 0;               // cycles before the missile shows and acts
	CUnit *SourceUnit = nullptr; // the shooter; holds a unit reference
	CUnit *TargetUnit = nullptr; // the target; holds a unit reference
	int Damage = 0;              // fixed damage; 0 computes it per hit
	int TTL = -1;                // cycles to live, -1 unlimited; freed at 0
	int Hidden = 0;              // not drawn
	int CurrentStep = 0;         // progress along the flight line, pixels
	int TotalStep = 0;
	unsigned Local : 1;          // in LocalMissiles
	int Slot = 0;                // creation number; ties of the draw order

protected:
	Missile() : Local(0) {}
};

class MissileNone : public Missile { public: void Action() override; };
class MissilePointToPoint : public Missile { public: void Action() override; };
class MissilePointToPointWithHit : public Missile { public: void Action() override; };
class MissilePointToPointCycleOnce : public Missile { public: void Action() override; };
class MissilePointToPointBounce : public Missile { public: void Action() override; };
class MissileStay : public Missile { public: void Action() override; };
class MissileCycleOnce : public Missile { public: void Action() override; };
class MissileFire : public Missile { public: void Action() override; };
class MissileHit : public Missile { public: void Action() override; };
class MissileParabolic : public Missile { public: void Action() override; };

// One entry of the burning-building list: the fire shown while a building's hit-point
// percentage is above Percent (the first matching entry wins; null puts the fire out).
struct BurningBuildingFrame
{
	int Percent = 0;
	MissileType *Missile = nullptr;
};

extern std::vector<MissileType *> MissileTypes;          // in definition order, owned
extern std::map<std::string, MissileType *> MissileTypeMap;
extern std::vector<Missile *> GlobalMissiles;            // owned
extern std::vector<Missile *> LocalMissiles;             // owned
extern std::vector<BurningBuildingFrame> BurningBuildingFrames;
extern int MissileSlotCounter;

// The type of that ident, or null (a lookup never enters anything).
MissileType *MissileTypeByIdent(const std::string &ident);
// Makes and registers a new type.
MissileType *NewMissileTypeSlot(const std::string &ident);

// A new missile of the simulation, or of the local player only; null for no type.
Missile *MakeMissile(MissileType *type, int sx, int sy, int dx, int dy);
Missile *MakeLocalMissile(MissileType *type, int sx, int sy, int dx, int dy);

// One cycle of both lists, the global one first.
void MissileActions();

// The unit fires its weapon at its current order's goal or field.
void FireMissile(CUnit &unit);
// The damage of one hit, drawn from SyncRand.
int CalculateDamage(const CUnit &attacker, const CUnit &goal);
void MissileHitsGoal(Missile &missile, CUnit &goal, int divisor);
void MissileImpact(Missile &missile);

// Moves a missile along its flight line; 1 on arrival.
int MissileStepToGoal(Missile &missile);
// Turns the heading frame towards the movement (dx, dy).
void MissileNewHeadingFromXY(Missile &missile, int dx, int dy);
// Advances the animation by one step (sign +1) or back (-1); true when it wrapped.
bool NextMissileFrame(Missile &missile, int sign);

// The fire for a hit-point percentage, or null.
MissileType *MissileBurningBuilding(int percent);

// Missiles of the viewport to draw, sorted by draw level and then by creation; the count.
int FindAndSortMissiles(const CViewport &vp, Missile **table, int max);
// Field distance from the selected viewport's middle to the missile (sound volume).
int ViewPointDistanceToMissile(const Missile &missile);

// The module chains of the game: definitions, sprites, the missiles of a game.
void InitMissileTypes();
void LoadMissileSprites();
void InitMissiles();
void FreeMissiles();
void CleanMissileTypes();

// Lua functions of the module and the missiles section of save games (script_missile.cpp).
void MissileCclRegister();
void SaveMissiles(CFile &file);

#endif
