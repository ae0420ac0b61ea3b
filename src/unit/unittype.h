#ifndef UNIT_UNITTYPE_H
#define UNIT_UNITTYPE_H

// Unit types: what a kind of unit or building is (graphics, footprint, animations,
// economy values, flags, building rules, sounds, default variables and a per-player copy
// of them), the registry that finds a type by ident or slot, the per-game preparation of
// all types and their release.

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "game/player.h"
#include "sound/sound.h"
#include "unit/variables.h"

class CConstruction;
class CGraphic;
class CIcon;
class CPlayerColorGraphic;
class CSound;
class CUnit;
class CUnitAnimationSet;
class CUnitType;
class LuaCallback;
class MissileType;

// Movement kinds (CUnitType::UnitType).
enum {
	UnitTypeLand = 0,
	UnitTypeFly = 1,
	UnitTypeNaval = 2,
};

// Right-click actions (CUnitType::MouseAction). No action has the value 4.
enum {
	MouseActionNone = 0,
	MouseActionAttack = 1,
	MouseActionMove = 2,
	MouseActionHarvest = 3,
	MouseActionSpellCast = 5,
	MouseActionSail = 6,
};

// What a type can aim at (bits of CUnitType::CanTarget).
enum {
	CanTargetLand = 1,
	CanTargetSea = 2,
	CanTargetAir = 4,
};

// An icon named by a definition; the icon itself is found when the types are loaded.
class IconConfig
{
public:
	// Finds the icon of Name; a name without an icon ends the program.
	void Load();

	std::string Name;
	CIcon *Icon = nullptr;
};

// A missile type named by a definition, resolved when the types are loaded.
class MissileConfig
{
public:
	std::string Name;
	MissileType *Missile = nullptr;
};

// A placement rule of a building type. Type names are resolved by Init once every type
// exists. Check (defined with the placement tests, unit/build_rules) tells whether a unit of
// the type may stand with its top-left field at (x, y); an on-top rule sets the unit to
// build on.
class CBuildRestriction
{
public:
	virtual ~CBuildRestriction() = default;
	virtual void Init() {}
	virtual bool Check(const CUnitType &type, int x, int y, CUnit *&ontoptarget) const = 0;
};

// A group of rules that must all pass; it owns its rules.
class CBuildRestrictionAnd : public CBuildRestriction
{
public:
	~CBuildRestrictionAnd() override;
	void Init() override;
	bool Check(const CUnitType &type, int x, int y, CUnit *&ontoptarget) const override;
	void push_back(CBuildRestriction *rule) { Rules.push_back(rule); }

	std::vector<CBuildRestriction *> Rules;
};

// Next to a parent building standing at (x - OffsetX, y - OffsetY).
class CBuildRestrictionAddOn : public CBuildRestriction
{
public:
	void Init() override;
	bool Check(const CUnitType &type, int x, int y, CUnit *&ontoptarget) const override;

	int OffsetX = 0;
	int OffsetY = 0;
	std::string ParentName;
	CUnitType *Parent = nullptr;
};

// On top of a unit of the parent type.
class CBuildRestrictionOnTop : public CBuildRestriction
{
public:
	void Init() override;
	bool Check(const CUnitType &type, int x, int y, CUnit *&ontoptarget) const override;

	std::string ParentName;
	CUnitType *Parent = nullptr;
	int ReplaceOnDie = 0;
	int ReplaceOnBuild = 0;
};

enum DistanceTypeType {
	DistanceTypeEqual = 0,
	DistanceTypeNotEqual = 1,
	DistanceTypeLessThan = 2,
	DistanceTypeLessThanEqual = 3,
	DistanceTypeGreaterThan = 4,
	DistanceTypeGreaterThanEqual = 5,
};

// A distance in fields to every unit of a type, compared by DistanceType.
class CBuildRestrictionDistance : public CBuildRestriction
{
public:
	void Init() override;
	bool Check(const CUnitType &type, int x, int y, CUnit *&ontoptarget) const override;

	int Distance = 0;
	int DistanceType = DistanceTypeGreaterThanEqual;
	std::string RestrictTypeName;
	CUnitType *RestrictType = nullptr;
};

// A player's copy of a type's default variables.
class CUnitStats
{
public:
	std::vector<CUnitVariable> Variables;
};

// The sounds of a type, in this order.
class CUnitSound
{
public:
	SoundConfig Selected;
	SoundConfig Acknowledgement;
	SoundConfig Ready;
	SoundConfig Repair;
	SoundConfig Harvest;
	SoundConfig Help;
	SoundConfig Dead;
};

class CUnitType
{
public:
	CUnitType() = default;
	~CUnitType();
	CUnitType(const CUnitType &) = delete;
	CUnitType &operator=(const CUnitType &) = delete;

	std::string Ident;    // unique identifier, the registry key
	std::string Name;     // name shown to the player
	int Slot = 0;         // index in UnitTypes, never changed
	std::string File;     // sprite image
	std::string ShadowFile;
	int Width = 0;        // sprite frame size
	int Height = 0;
	int OffsetX = 0;      // sprite offset
	int OffsetY = 0;
	int DrawLevel = 0;
	int ShadowWidth = 0;
	int ShadowHeight = 0;
	int ShadowOffsetX = 0;
	int ShadowOffsetY = 0;
	CUnitAnimationSet *Animations = nullptr;  // not owned
	int StillFrame = 0;   // frame shown when idle
	IconConfig Icon;
	MissileConfig Missile;
	MissileConfig Explosion;
	LuaCallback *DeathExplosion = nullptr;  // owned
	std::string CorpseName;
	CUnitType *CorpseType = nullptr;
	CConstruction *Construction = nullptr;
	int RepairHP = 0;
	int TileWidth = 0;    // footprint in fields
	int TileHeight = 0;
	int BoxWidth = 0;     // selection box in pixels
	int BoxHeight = 0;
	int NumDirections = 0;
	int MinAttackRange = 0;
	int ReactRangeComputer = 0;
	int ReactRangePerson = 0;
	int Priority = 0;
	int BurnPercent = 0;
	int BurnDamageRate = 0;
	int RepairRange = 0;
	// One byte per spell type, 1 when the type may cast it (autocasts it by default);
	// empty when the type casts nothing.
	std::vector<unsigned char> CanCastSpell;
	std::vector<unsigned char> AutoCastActive;
	bool CanTransport = false;
	int MaxOnBoard = 0;
	int UnitType = UnitTypeLand;
	int DecayRate = 0;
	int AnnoyComputerFactor = 0;
	int MouseAction = MouseActionNone;
	int Points = 0;
	int CanTarget = 0;

	bool Flip = false;
	bool Revealer = false;
	bool LandUnit = false;
	bool AirUnit = false;
	bool SeaUnit = false;
	bool ExplodeWhenKilled = false;
	bool Building = false;
	bool VisibleUnderFog = false;
	bool Coward = false;
	bool AttackFromTransporter = false;
	bool Vanishes = false;
	bool CanGroundAttack = false;
	bool ShoreBuilding = false;
	bool CanAttack = false;
	bool BuilderOutside = false;
	bool BuilderLost = false;
	bool CanHarvestFrom = false;
	bool Harvester = false;
	bool Neutral = false;
	bool SelectableByRectangle = false;
	bool IsNotSelectable = false;
	bool Decoration = false;
	bool Indestructible = false;
	bool Organic = false;

	std::vector<CUnitVariable> Variable;  // default unit variables, one per variable
	std::vector<CBuildRestriction *> BuildingRules;  // owned AND groups, alternatives
	unsigned char NeutralMinimapColorRGB[3] = {0, 0, 0};
	CUnitSound Sound;

	int ProductionRate[MaxCosts] = {0, 0};
	int MaxUtilizationRate[MaxCosts] = {0, 0};
	int Costs[MaxCosts] = {0, 0};            // 30 times the shown value
	int StorageCapacity[MaxCosts] = {0, 0};  // 30 times the shown value
	unsigned char ProductionEfficiency = 100;  // percent

	int FieldFlags = 0;    // flags a unit of the type sets on its footprint
	int MovementMask = 0;  // flags that block the type

	CUnitStats Stats[PlayerMax];  // per player slot

	CPlayerColorGraphic *Sprite = nullptr;
	CGraphic *ShadowSprite = nullptr;  // a graphic of its own, turned into a shadow

	// The economy fields of the scripting interface. The rates are the stored values; the
	// values and capacities are shown values: the stored value / 30, set as value x 30.
	int get_EnergyProductionRate() const { return ProductionRate[EnergyCost]; }
	void set_EnergyProductionRate(int v) { ProductionRate[EnergyCost] = v; }
	int get_MagmaProductionRate() const { return ProductionRate[MagmaCost]; }
	void set_MagmaProductionRate(int v) { ProductionRate[MagmaCost] = v; }
	int get_MaxEnergyUtilizationRate() const { return MaxUtilizationRate[EnergyCost]; }
	void set_MaxEnergyUtilizationRate(int v) { MaxUtilizationRate[EnergyCost] = v; }
	int get_MaxMagmaUtilizationRate() const { return MaxUtilizationRate[MagmaCost]; }
	void set_MaxMagmaUtilizationRate(int v) { MaxUtilizationRate[MagmaCost] = v; }
	int get_EnergyValue() const { return Costs[EnergyCost] / 30; }
	void set_EnergyValue(int v) { Costs[EnergyCost] = ShownToStored(v); }
	int get_MagmaValue() const { return Costs[MagmaCost] / 30; }
	void set_MagmaValue(int v) { Costs[MagmaCost] = ShownToStored(v); }
	int get_EnergyStorageCapacity() const { return StorageCapacity[EnergyCost] / 30; }
	void set_EnergyStorageCapacity(int v) { StorageCapacity[EnergyCost] = ShownToStored(v); }
	int get_MagmaStorageCapacity() const { return StorageCapacity[MagmaCost] / 30; }
	void set_MagmaStorageCapacity(int v) { StorageCapacity[MagmaCost] = ShownToStored(v); }

	// A shown amount in stored units (times 30), kept inside the int range.
	static int ShownToStored(int v)
	{
		const long long stored = static_cast<long long>(v) * 30;
		return stored > INT_MAX ? INT_MAX : stored < INT_MIN ? INT_MIN : static_cast<int>(stored);
	}
};

// Every type, indexed by its Slot (owned).
extern std::vector<CUnitType *> UnitTypes;
// Types by ident. An entry may hold null: a lookup of an unknown ident enters it.
extern std::map<std::string, CUnitType *> UnitTypeMap;

// Makes a type in the next slot with a copy of the default variables and registers it.
// Null when UnitTypeMax types exist already (the per-player tables have no room for more).
CUnitType *NewUnitTypeSlot(const std::string &ident);
// The type of the ident, or null (an unknown ident is entered with null).
CUnitType *UnitTypeByIdent(const std::string &ident);
// The slot of the type of the ident, -1 when there is none.
int UnitTypeIdByIdent(const std::string &ident);

// Per-game preparation: registry entries, still frames, building rules, then the stats.
void InitUnitTypes(int reset);
// Per-player stats (with reset) and the movement mask and field flags of every type.
void UpdateUnitTypeStats(int reset);
// Resolves the named references of every type and loads the sprites not loaded yet.
void LoadUnitTypes();
// Cuts every chain of corpse types that leads back to a type in it (a unit dying into such a
// chain would never be released), with a message on the error stream.
void BreakCorpseCycles();
void LoadUnitTypeSprite(CUnitType &type);

// The sprite frame that DrawUnitType shows for a frame number of the mirrored scheme
// (a negative frame ~g is the mirror picture of g); mirrored tells whether it is drawn
// flipped.
int UnitTypeSpriteFrame(const CUnitType &type, int frame, bool &mirrored);
// Draws a frame of the type in a player's colours with its footprint's top-left field at
// the screen position.
void DrawUnitType(const CUnitType &type, CPlayerColorGraphic *sprite, int player, int frame,
                  int x, int y);

// Frees every type with the animation scripts and sets, the unit variables and the
// decorations.
void CleanUnitTypes();

// Registers DefineUnitType, DefineVariables, DefineDecorations (then makes the built-in
// unit variables) and DefineAnimations.
void UnitTypeCclRegister();

#endif
