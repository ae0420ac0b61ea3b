#ifndef GAME_SPELLS_H
#define GAME_SPELLS_H

// Spells: what a spell is (its target kind, mana cost, range, cast condition, the rules of
// automatic casting and its effects), the cast itself, and automatic casting by idle units
// and computer players. Spells are named by their slot in SpellTypeTable everywhere (orders,
// commands, unit types, save games).

#include <string>
#include <vector>

class CPlayer;
class CSound;
class CUnit;
class CUnitType;
class MissileType;
class SpellType;

// What a spell aims at (SpellType::Target).
enum {
	SpellTargetSelf = 0,
	SpellTargetPosition = 1,
	SpellTargetUnit = 2,
};

// The range of "infinite" spells: 2^28 - 1 fields.
constexpr int SpellRangeInfinite = 268435455;

// Three-valued tests of conditions and rules: no restriction, the property must not hold,
// the property must hold.
enum {
	ConditionTrue = 0,
	ConditionFalse = 1,
	ConditionOnly = 2,
};

// Bounds on one unit variable of the tested unit.
class ConditionInfoVariable
{
public:
	char Enable = ConditionTrue;     // three-valued: the variable must (not) be enabled
	int MinValue = -1;               // the value must be above
	int MaxValue = -1;               // the value must be below (-1: no bound)
	int MinMax = -1;                 // the maximum must be above
	int MinValuePercent = -8;        // value x 100 must be above maximum x this
	int MaxValuePercent = 1024;      // value x 100 must be below maximum x this
	bool ConditionApplyOnCaster = false; // test the caster instead of the target
};

// When a spell may be cast on a target.
class ConditionInfo
{
public:
	char Alliance = ConditionTrue;   // the target's owner is the caster's owner or an ally
	char Opponent = ConditionTrue;   // the target is an enemy of the caster
	char TargetSelf = ConditionTrue; // the target is the caster
	char Building = ConditionTrue;   // the target is a building
	char Organic = ConditionTrue;    // the target is organic
	// One entry per unit variable, or empty for no variable bounds.
	std::vector<ConditionInfoVariable> Variable;
};

// When a unit casts a spell by itself.
class AutoCastInfo
{
public:
	~AutoCastInfo();

	int Range = 0;                     // fields around the caster searched for targets
	ConditionInfo *Condition = nullptr; // owned, or null
	char Combat = ConditionTrue;       // three-valued: an enemy is near
};

// One effect of a spell.
class SpellActionType
{
public:
	explicit SpellActionType(bool modifyManaCaster) : ModifyManaCaster(modifyManaCaster) {}
	virtual ~SpellActionType() = default;

	// Runs the effect; nonzero when it allows the spell to be cast again at once.
	virtual int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) = 0;

	// The effect takes the caster's mana itself, so the cast does not.
	const bool ModifyManaCaster;
};

// How one unit variable changes.
class VariableAdjustment
{
public:
	bool Enable = false;
	int Value = 0;
	int Max = 0;
	int Increase = 0;
	bool ModifEnable = false;   // Enable is set, not left
	bool ModifValue = false;
	bool ModifMax = false;
	bool ModifIncrease = false;
	bool InvertEnable = false;
	int AddValue = 0;
	int AddMax = 0;
	int AddIncrease = 0;
	int IncreaseTime = 0;       // the value also gains Increase this many times
	bool TargetIsCaster = false;
	bool Used = false;          // the definition names this variable
};

class SpellActionAdjustVariable : public SpellActionType
{
public:
	SpellActionAdjustVariable() : SpellActionType(false) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	std::vector<VariableAdjustment> Var; // one per unit variable
};

class SpellActionSummon : public SpellActionType
{
public:
	SpellActionSummon() : SpellActionType(true) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	CUnitType *SummonedType = nullptr;
	int TTL = 0;                // cycles the summoned unit lives, 0 for ever
	bool RequireCorpse = false; // a corpse near the point is used up
};

class SpellActionAdjustVitals : public SpellActionType
{
public:
	SpellActionAdjustVitals() : SpellActionType(true) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	int HP = 0;                 // hit points per cast; negative damages
	int MP = 0;                 // mana per cast
	int MaxMultiCast = 0;       // most casts at once, 0 no limit
};

class SpellActionAreaAdjustVitals : public SpellActionType
{
public:
	SpellActionAreaAdjustVitals() : SpellActionType(false) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	int HP = 0;
	int MP = 0;
};

class SpellActionCapture : public SpellActionType
{
public:
	SpellActionCapture() : SpellActionType(false) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	bool SacrificeEnable = false; // the caster is used up
	int Damage = 0;               // damage dealt while the target is too healthy
	int DamagePercent = 0;        // hit-point percentage above which the target resists
};

class SpellActionPolymorph : public SpellActionType
{
public:
	SpellActionPolymorph() : SpellActionType(true) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	CUnitType *NewForm = nullptr;
	bool ToNeutralPlayer = false;
};

// A point of a spawned missile: the caster's or the target's field centre plus offsets in
// pixels, random ones drawn from SyncRand.
class SpellActionMissileLocation
{
public:
	enum { BaseCaster = 0, BaseTarget = 1 };
	explicit SpellActionMissileLocation(int base) : Base(base) {}

	int Base;
	int AddX = 0;
	int AddY = 0;
	int AddRandX = 0;
	int AddRandY = 0;
};

class SpellActionSpawnMissile : public SpellActionType
{
public:
	SpellActionSpawnMissile() : SpellActionType(false) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	int Damage = 0;
	int TTL = -1;
	int Delay = 0;
	SpellActionMissileLocation StartPoint{SpellActionMissileLocation::BaseCaster};
	SpellActionMissileLocation EndPoint{SpellActionMissileLocation::BaseTarget};
	MissileType *Missile = nullptr;
};

class SpellActionAreaBombardment : public SpellActionType
{
public:
	SpellActionAreaBombardment() : SpellActionType(false) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	int Fields = 0;             // fields hit
	int Shards = 0;             // missiles per field
	int Damage = 0;
	int StartOffsetX = 0;       // pixels from the field's centre where a shard starts
	int StartOffsetY = 0;
	MissileType *Missile = nullptr;
};

class SpellActionSpawnPortal : public SpellActionType
{
public:
	SpellActionSpawnPortal() : SpellActionType(false) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	CUnitType *PortalType = nullptr;
};

class SpellActionDemolish : public SpellActionType
{
public:
	SpellActionDemolish() : SpellActionType(false) {}
	int Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y) override;

	int Damage = 0;
	int Range = 0;
};

// A spell definition.
class SpellType
{
public:
	SpellType() = default;
	SpellType(int slot, const std::string &ident) : Ident(ident), Slot(slot) {}
	~SpellType();
	SpellType(const SpellType &) = delete;
	SpellType &operator=(const SpellType &) = delete;

	std::string Ident;          // unique name
	std::string Name;           // shown to the player
	int Slot = 0;               // index in SpellTypeTable
	int Target = SpellTargetSelf;
	std::vector<SpellActionType *> Actions; // run in order; owned
	int Range = 0;              // cast range in fields; SpellRangeInfinite unlimited
	int ManaCost = 0;           // mana taken from the caster per cast
	bool RepeatCast = false;    // the caster keeps casting while it can
	ConditionInfo *Condition = nullptr;  // owned, or null
	AutoCastInfo *AutoCast = nullptr;    // the rule for person players; owned, or null
	AutoCastInfo *AICast = nullptr;      // the rule for computer players; owned, or null
	std::string SoundWhenCastName;       // empty when no sound has the name
	CSound *SoundWhenCast = nullptr;
};

// Every spell definition, by slot.
extern std::vector<SpellType *> SpellTypeTable;

// Registers DefineSpell.
void SpellCclRegister();

// The spell of that ident, or null.
SpellType *SpellTypeByIdent(const std::string &ident);
// Whether the player may cast the spell: every defined spell is available to every player.
bool SpellIsAvailable(const CPlayer &player, int spell);

// Whether the caster may cast the spell at the target or field now (enough mana, a live
// target where one is needed, the spell's condition).
bool CanCastSpell(const CUnit &caster, const SpellType &spell, const CUnit *target, int x, int y);
// The test of one condition (null: none) besides the mana and the target.
bool PassCondition(const CUnit &caster, const SpellType &spell, const CUnit *target, int x, int y,
                   const ConditionInfo *condition);
// Casts the spell from the unit at the goal or the field; true when it may be cast again.
bool SpellCast(CUnit &caster, const SpellType *spell, CUnit *target, int x, int y);
// Gives the caster an order to cast the spell on a target it chooses itself; true when it
// did.
bool AutoCastSpell(CUnit &caster, const SpellType *spell);
// The target the caster would choose by the spell's rule for its owner, or null.
CUnit *SelectAutoCastTarget(CUnit &caster, const SpellType &spell);
// The map pixel of a spawned missile's point.
void EvaluateMissileLocation(const SpellActionMissileLocation &location, const CUnit &caster,
                             const CUnit *target, int x, int y, int *resx, int *resy);

// Nothing to prepare for a game; the definitions live until CleanSpells.
void InitSpells();
// Deletes every spell and empties the table.
void CleanSpells();

#endif
