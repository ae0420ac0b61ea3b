/*
 * Decides whether a spell may be cast, runs its effects, and picks targets for units that cast by
 * themselves. A cast goes through SpellCast, which settles the target and field, asks CanCastSpell
 * (and so PassCondition), and then calls Cast on each entry of the spell's Actions in order. Mana
 * is taken once per cast, either by SpellCast afterwards or by an effect that has ModifyManaCaster
 * set. AutoCastSpell casts nothing itself: it gives the caster an order with the target
 * SelectAutoCastTarget found. Random choices come from SyncRand, so the number and order of draws
 * are part of the behaviour.
 */
#include "game/spells.h"

#include <algorithm>
#include <cstdint>

#include "game/missile.h"
#include "game/player.h"
#include "map/map.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "sound/sound.h"
#include "tarvenoth/util.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "video/graphic.h"

std::vector<SpellType *> SpellTypeTable;

namespace {

// Whether a three-valued test agrees with whether the property holds.
bool Agrees(char test, bool holds)
{
	// ConditionOnly needs the property and ConditionFalse needs its absence. For test 1
	// (ConditionFalse) and holds false, both sides of the second comparison are false, so they
	// agree.
	return test == ConditionTrue || (test == ConditionOnly) == holds;
}

CUnitVariable &Mana(CUnit &unit)
{
	// Needs a unit with variables, unlike ManaOf; SpellCast checks this for the caster before any
	// effect runs.
	return unit.Variable[VarMana];
}

int ManaOf(const CUnit &unit)
{
	return unit.Variable ? unit.Variable[VarMana].Value : 0;
}

int ClampToMap(int v, int size)
{
	// The inner max keeps the upper bound from falling below 0, which std::clamp requires; a size
	// of 0 gives 0.
	return std::clamp(v, 0, std::max(size - 1, 0));
}

// The centre pixel of a field.
int FieldCentreX(int x)
{
	return x * PixelTileSize.x + PixelTileSize.x / 2;
}

int FieldCentreY(int y)
{
	return y * PixelTileSize.y + PixelTileSize.y / 2;
}

// A unit that a spell used up (a sacrificed caster, a caster that took another form) is off
// the map and out of its owner's books; its die order releases it in the next order step,
// because it is still running its own spell-cast handler now.
void UseUpUnit(CUnit &unit)
{
	RemoveUnit(unit, nullptr);
	UnitLost(unit);
	UnitClearOrders(unit);
	// Set after the clearing, so that the die action is what stands in the first order slot.
	unit.Orders[0]->Action = UnitActionDie;
}

// The caster's score and kill count for taking the target from an enemy.
void CountTakenUnit(CUnit &caster, const CUnit &target)
{
	CPlayer &player = *caster.Player;
	// The points are added for any target, the razing or kill counts just for an enemy's. The
	// owner is read through IsEnemy, so this must run before the target changes hands.
	player.Score += target.Type->Points;
	if (!caster.IsEnemy(target)) {
		return;
	}
	if (target.Type->Building) {
		++player.TotalRazings;
	} else {
		++player.TotalKills;
	}
	CUnitVariable &kill = caster.Variable[VarKill];
	++kill.Value;
	++kill.Max;
	kill.Enable = true;
}

// A units search of the rectangle, bounds clipped to the int range.
int SelectAround(int x1, int y1, int x2, int y2, CUnit **table)
{
	return UnitCache.Select(x1, y1, x2, y2, table, UnitMax);
}

// value / divisor, rounded up when up is set, else down; never below 0.
int CastCount(int value, int divisor, bool up)
{
	// A zero divisor is caught here, before the division. With value 25 and divisor 10 the result
	// is 3 rounded up and 2 rounded down.
	if (divisor == 0 || value <= 0) {
		return 0;
	}
	return up ? (value + divisor - 1) / divisor : value / divisor;
}

} // namespace

AutoCastInfo::~AutoCastInfo()
{
	delete Condition;
}

SpellType::~SpellType()
{
	// The spell owns its effects and rules; copying is deleted in the class, so no second object
	// frees the same pointers.
	for (SpellActionType *action : Actions) {
		delete action;
	}
	delete Condition;
	delete AutoCast;
	delete AICast;
}

SpellType *SpellTypeByIdent(const std::string &ident)
{
	for (SpellType *spell : SpellTypeTable) {
		if (spell->Ident == ident) {
			return spell;
		}
	}
	return nullptr;
}

bool SpellIsAvailable(const CPlayer &, int spell)
{
	return spell >= 0 && spell < int(SpellTypeTable.size());
}

bool PassCondition(const CUnit &caster, const SpellType &spell, const CUnit *target, int, int,
                   const ConditionInfo *condition)
{
	// The mana and target tests come before the null check, so they apply even when there is no
	// condition to test.
	if (ManaOf(caster) < spell.ManaCost) {
		return false;
	}
	if (spell.Target == SpellTargetUnit
		&& (!target || target->Destroyed || target->CurrentAction() == UnitActionDie)) {
		return false;
	}
	if (!condition) {
		return true;
	}

	const int count = std::min(int(condition->Variable.size()), UnitTypeVariables.Count);
	for (int i = 0; i < count; ++i) {
		const ConditionInfoVariable &v = condition->Variable[i];
		const CUnit *unit = v.ConditionApplyOnCaster ? &caster : target;
		if (!unit || !unit->Variable) {
			// A bound whose unit is absent or has no variables is skipped, which counts as met.
			continue;
		}
		const CUnitVariable &var = unit->Variable[i];
		if (v.Enable != ConditionTrue && var.Enable != (v.Enable == ConditionOnly)) {
			return false;
		}
		// The bounds are strict: a MinValue of 0 demands at least 1, while the default of -1 lets
		// 0 through.
		if (var.Value <= v.MinValue) {
			return false;
		}
		if (v.MaxValue != -1 && var.Value >= v.MaxValue) {
			return false;
		}
		if (var.Max <= v.MinMax) {
			return false;
		}
		// A maximum of 0 is left out, because 0 >= 0 would refuse the unit whatever the
		// percentages. The bounds are strict here too: with Max 60 and MinValuePercent 50, a value
		// of 30 fails (3000 >= 3000) and 31 passes. The 64-bit products avoid int overflow.
		if (var.Max != 0) {
			const int64_t value = int64_t(var.Value) * 100;
			if (int64_t(var.Max) * v.MinValuePercent >= value
				|| value >= int64_t(var.Max) * v.MaxValuePercent) {
				return false;
			}
		}
	}

	// With no target there is nothing to compare with the caster, so the five relation tests below
	// are passed over.
	if (!target) {
		return true;
	}
	// Units of the same player count as allied. Alliance and Opponent are tested apart, so a unit
	// that is neither ally nor enemy passes ConditionFalse in both.
	const bool allied = caster.Player == target->Player || caster.IsAllied(*target);
	return Agrees(condition->Alliance, allied) && Agrees(condition->Opponent, caster.IsEnemy(*target))
		&& Agrees(condition->TargetSelf, target == &caster)
		&& Agrees(condition->Building, target->Type->Building)
		&& Agrees(condition->Organic, target->Type->Organic);
}

bool CanCastSpell(const CUnit &caster, const SpellType &spell, const CUnit *target, int x, int y)
{
	if (spell.Target == SpellTargetUnit && !target) {
		return false;
	}
	return PassCondition(caster, spell, target, x, y, spell.Condition);
}

bool SpellCast(CUnit &caster, const SpellType *spell, CUnit *target, int x, int y)
{
	if (!spell || !caster.Variable) {
		return false;
	}
	// A target overrides the field passed in: the effects get the middle of its map area, halves
	// rounded down, so 4 and 5 give 4.
	if (target && target->Type) {
		int sx, sy, ex, ey;
		GetUnitMapArea(*target, &sx, &sy, &ex, &ey);
		x = (sx + ex) / 2;
		y = (sy + ey) / 2;
	}
	// Comes after the step above, so a self spell ends up at the caster's own field whatever
	// target was given.
	if (spell->Target == SpellTargetSelf) {
		target = &caster;
		x = caster.X;
		y = caster.Y;
	}
	if (!CanCastSpell(caster, *spell, target, x, y)) {
		return false;
	}
	if (spell->SoundWhenCast) {
		PlayGameSound(spell->SoundWhenCast, 255);
	}

	bool repeat = true;
	bool manaTaken = false;
	for (SpellActionType *action : spell->Actions) {
		// Cast stands left of the && so that each effect runs even after an earlier one returned
		// 0; the other way round, the short circuit would skip it. One 0 is enough to stop the
		// repeat.
		repeat = action->Cast(caster, *spell, target, x, y) != 0 && repeat;
		// The flag counts, not what was spent: an effect that takes mana itself and then does
		// nothing leaves the cast free.
		manaTaken = manaTaken || action->ModifyManaCaster;
		// An effect may have released the target (a polymorph): the later ones aim at
		// the field only.
		if (target && (target->Destroyed || !target->Type)) {
			target = nullptr;
		}
	}
	if (!manaTaken) {
		Mana(caster).Value -= spell->ManaCost;
	}
	// Checked again with the reduced mana and the possibly cleared target; a unit spell whose
	// target went away ends here.
	return spell->RepeatCast && repeat && CanCastSpell(caster, *spell, target, x, y);
}

CUnit *SelectAutoCastTarget(CUnit &caster, const SpellType &spell)
{
	// A computer player without an AICast rule falls back to AutoCast.
	const AutoCastInfo *rule = caster.Player && caster.Player->AiEnabled && spell.AICast
		? spell.AICast : spell.AutoCast;
	if (!rule) {
		return nullptr;
	}
	const int range = rule->Range;
	static CUnit *table[UnitMax];
	// The far corner adds the caster's size, so the range counts from its whole footprint, not
	// just its top left field.
	const int n = SelectAround(caster.X - range, caster.Y - range, caster.X + range + caster.Type->TileWidth,
	                           caster.Y + range + caster.Type->TileHeight, table);
	bool combat = false;
	for (int i = 0; i < n && !combat; ++i) {
		// Combat means an enemy whose type is not a coward stands in the searched area; the first
		// one found ends the loop.
		combat = caster.IsEnemy(*table[i]) && !table[i]->Type->Coward;
	}
	if (rule->Combat != ConditionTrue && combat != (rule->Combat == ConditionOnly)) {
		return nullptr;
	}

	switch (spell.Target) {
		case SpellTargetSelf:
			// Both the spell's own condition and the rule's must hold; a null one passes.
			if (PassCondition(caster, spell, &caster, caster.X, caster.Y, spell.Condition)
				&& PassCondition(caster, spell, &caster, caster.X, caster.Y, rule->Condition)) {
				return &caster;
			}
			return nullptr;
		case SpellTargetUnit: {
			int count = 0;
			for (int i = 0; i < n; ++i) {
				CUnit *unit = table[i];
				if (unit != &caster
					&& PassCondition(caster, spell, unit, caster.X, caster.Y, spell.Condition)
					&& PassCondition(caster, spell, unit, caster.X, caster.Y, rule->Condition)) {
					// The candidates are packed into the front of the same table; count never
					// exceeds i, so no unread entry is overwritten.
					table[count++] = unit;
				}
			}
			if (count == 0) {
				return nullptr;
			}
			// Drawn just when there is a candidate, which also keeps the modulus from being 0.
			return table[SyncRand() % count];
		}
		// Spells aimed at a position get no automatic target.
		default:
			return nullptr;
	}
}

bool AutoCastSpell(CUnit &caster, const SpellType *spell)
{
	// The cheap mana test spares the unit search for casters that cannot pay.
	if (!spell || ManaOf(caster) < spell->ManaCost) {
		return false;
	}
	CUnit *target = SelectAutoCastTarget(caster, *spell);
	if (!target) {
		return false;
	}
	// The field is passed as 0, 0 because SpellCast works it out from the target.
	CommandSpellCast(caster, 0, 0, target, const_cast<SpellType *>(spell), true);
	return true;
}

void EvaluateMissileLocation(const SpellActionMissileLocation &location, const CUnit &caster,
                             const CUnit *target, int x, int y, int *resx, int *resy)
{
	// A point based on the target falls back to the field x, y when there is none.
	if (location.Base == SpellActionMissileLocation::BaseCaster) {
		*resx = FieldCentreX(caster.X);
		*resy = FieldCentreY(caster.Y);
	} else if (target) {
		*resx = FieldCentreX(target->X);
		*resy = FieldCentreY(target->Y);
	} else {
		*resx = FieldCentreX(x);
		*resy = FieldCentreY(y);
	}
	*resx += location.AddX;
	// An offset of 0 draws no random number and avoids a modulus of 0. X is drawn before Y. An
	// AddRandX of 16 adds at most 15 pixels.
	if (location.AddRandX) {
		*resx += SyncRand() % location.AddRandX;
	}
	*resy += location.AddY;
	if (location.AddRandY) {
		*resy += SyncRand() % location.AddRandY;
	}
}

int SpellActionAdjustVariable::Cast(CUnit &caster, const SpellType &, CUnit *target, int, int)
{
	const int count = std::min(int(Var.size()), UnitTypeVariables.Count);
	for (int i = 0; i < count; ++i) {
		const VariableAdjustment &a = Var[i];
		if (!a.Used) {
			continue;
		}
		CUnit *unit = a.TargetIsCaster ? &caster : target;
		if (!unit || !unit->Variable) {
			continue;
		}
		CUnitVariable &var = unit->Variable[i];
		// The != acts as an exclusive or: InvertEnable flips the flag that was just set or kept.
		var.Enable = (a.ModifEnable ? a.Enable : var.Enable) != a.InvertEnable;
		if (a.ModifMax) {
			var.Max = a.Max;
		}
		var.Max += a.AddMax;
		int increase = a.ModifIncrease ? a.Increase : var.Increase;
		increase += a.AddIncrease;
		// Increase is stored in 8 bits, so the sum is limited first: 120 + 20 becomes 127 instead
		// of wrapping.
		var.Increase = int8_t(std::clamp(increase, -128, 127));
		if (a.ModifValue) {
			var.Value = a.Value;
		}
		// Uses the new Increase: AddValue 10, Increase 2 and IncreaseTime 5 add 20. The maximum
		// was changed earlier, so the limit on the next line is the new one.
		var.Value += a.AddValue + var.Increase * a.IncreaseTime;
		var.Value = var.Value <= 0 ? 0 : std::min(var.Value, var.Max);
	}
	return 0;
}

int SpellActionSummon::Cast(CUnit &caster, const SpellType &spell, CUnit *, int x, int y)
{
	if (!SummonedType) {
		return 0;
	}
	CUnit *corpse = nullptr;
	if (RequireCorpse) {
		static CUnit *table[UnitMax];
		const int n = SelectAround(x - 1, y - 1, x + 2, y + 2, table);
		for (int i = 0; i < n; ++i) {
			if (table[i]->CurrentAction() == UnitActionDie && !table[i]->Type->Building) {
				// The search goes on after a match, so the last corpse in the table is used.
				corpse = table[i];
			}
		}
		if (!corpse) {
			return 0;
		}
		x = corpse->X;
		y = corpse->Y;
	}
	// The unit is made before the corpse is used up: without a free slot nothing happens
	// and nothing is spent.
	CUnit *unit = MakeUnit(*SummonedType, caster.Player);
	if (!unit) {
		return 0;
	}
	if (corpse) {
		RemoveUnit(*corpse, nullptr);
		ReleaseUnit(*corpse);
	}
	// Placement starts from the point or the corpse's field; a unit that finds no room is taken
	// back and costs no mana.
	SetUnitTilePosition(*unit, x + 1, y);
	if (!DropOutOnSide(*unit, 192, 0, 0)) {
		UnitLost(*unit);
		ReleaseUnit(*unit);
		return 0;
	}
	AddUnitToPlayerEconomy(*unit);
	if (TTL) {
		// The lifetime becomes an absolute cycle: 300 cycles from cycle 1000 end at 1300. A TTL of
		// 0 leaves the unit's field alone.
		unit->TTL = GameCycle + TTL;
	}
	Mana(caster).Value -= spell.ManaCost;
	return 1;
}

int SpellActionAdjustVitals::Cast(CUnit &caster, const SpellType &spell, CUnit *target, int, int)
{
	if (!target || !target->Variable) {
		return 0;
	}
	CUnitVariable &hp = target->Variable[VarHitPoints];
	CUnitVariable &mana = target->Variable[VarMana];
	// What there is to change: the hit points left when damaging, the missing ones when healing.
	// The mana difference below works the same way.
	const int diffHP = HP <= 0 ? hp.Value : hp.Max - hp.Value;
	int manaMax = mana.Max;
	if (target->Stats && int(target->Stats->Variables.size()) > VarMana) {
		manaMax = target->Stats->Variables[VarMana].Max;
	}
	const int diffMana = MP <= 0 ? mana.Value : manaMax - mana.Value;

	int count = 0;
	if (HP != 0) {
		// Damage rounds up and healing down: for a difference of 25, an HP of -10 gives 3 casts
		// and an HP of 10 gives 2, so healing is not paid for beyond what is missing.
		count = CastCount(diffHP, std::abs(HP), HP < 0);
	}
	if (MP != 0) {
		count = std::max(count, CastCount(diffMana, std::abs(MP), MP < 0));
	}
	if (spell.ManaCost) {
		// Limits the count to what the caster can pay: 17 mana at a cost of 6 allows 2 casts. A
		// free spell skips the division.
		count = std::min(count, ManaOf(caster) / spell.ManaCost);
	}
	if (MaxMultiCast) {
		count = std::min(count, MaxMultiCast);
	}

	Mana(caster).Value -= spell.ManaCost * count;
	if (HP < 0) {
		if (count > 0) {
			HitUnit(&caster, *target, -HP * count);
		}
		// The hit may have destroyed the target, so this is checked before its variables are
		// touched again, and the mana is looked up afresh below.
		if (target->Destroyed || !target->Variable) {
			return 0;
		}
	} else {
		hp.Value = std::min(hp.Value + HP * count, hp.Max);
	}
	CUnitVariable &targetMana = target->Variable[VarMana];
	targetMana.Value = std::clamp(targetMana.Value + MP * count, 0, std::max(targetMana.Max, 0));
	return 0;
}

int SpellActionAreaAdjustVitals::Cast(CUnit &caster, const SpellType &spell, CUnit *, int x, int y)
{
	static CUnit *table[UnitMax];
	const int range = spell.Range;
	const int n = SelectAround(x - range, y - range, x + range + caster.Type->TileWidth,
	                           y + range + caster.Type->TileHeight, table);
	for (int i = 0; i < n; ++i) {
		CUnit &unit = *table[i];
		// Units hit earlier in the loop may have changed others, so each is checked when its turn
		// comes. This effect takes no mana, so the number of units reached does not raise the
		// cost.
		if (unit.Destroyed || !unit.Variable || !CanCastSpell(caster, spell, &unit, x, y)) {
			continue;
		}
		if (HP < 0) {
			HitUnit(&caster, unit, -HP);
			if (unit.Destroyed || !unit.Variable) {
				continue;
			}
		} else {
			CUnitVariable &hp = unit.Variable[VarHitPoints];
			hp.Value = std::min(hp.Value + HP, hp.Max);
		}
		CUnitVariable &mana = unit.Variable[VarMana];
		mana.Value = std::clamp(mana.Value + MP, 0, std::max(mana.Max, 0));
	}
	return 0;
}

int SpellActionCapture::Cast(CUnit &caster, const SpellType &, CUnit *target, int, int)
{
	if (!target || !target->Variable || target->Player == caster.Player) {
		return 0;
	}
	const CUnitVariable &hp = target->Variable[VarHitPoints];
	// A target without hit points has no health to resist with.
	if (DamagePercent && hp.Max && DamagePercent < int64_t(hp.Value) * 100 / hp.Max && Damage < hp.Value) {
		HitUnit(&caster, *target, Damage);
		if (SacrificeEnable) {
			UseUpUnit(caster);
		}
		// Nonzero lets a repeating spell go on wearing the target down; a successful capture
		// returns 0 and ends it.
		return 1;
	}
	// Must precede the change of owner, after which the target would no longer count as an
	// enemy's.
	CountTakenUnit(caster, *target);
	ChangeUnitOwner(*target, *caster.Player);
	if (SacrificeEnable) {
		UseUpUnit(caster);
	}
	UnitClearOrders(*target);
	return 0;
}

int SpellActionPolymorph::Cast(CUnit &caster, const SpellType &spell, CUnit *target, int x, int y)
{
	if (!target || !NewForm || target->Removed) {
		return 0;
	}
	const int w = NewForm->TileWidth;
	const int h = NewForm->TileHeight;
	// Off the map while the new form is tried, so that the old one does not stand in its way.
	RemoveUnit(*target, nullptr);
	bool fits = true;
	for (int j = 0; j < h && fits; ++j) {
		for (int i = 0; i < w && fits; ++i) {
			// The new form is centred on the field: a width of 3 covers x - 1 to x + 1, a width of
			// 2 covers x - 1 and x.
			fits = UnitTypeCanBeAt(*NewForm, x + i - w / 2, y + j - h / 2);
		}
	}
	CPlayer &owner = ToNeutralPlayer ? Players[PlayerNumNeutral] : *target->Player;
	// No unit is made unless the form fits, so the failure path below just has to put the old unit
	// back.
	CUnit *form = fits ? MakeUnit(*NewForm, &owner) : nullptr;
	if (!form) {
		PlaceUnit(*target, target->X, target->Y);
		return 0;
	}
	CountTakenUnit(caster, *target);
	// Mana is spent once success is certain; the failed attempt above costs nothing.
	Mana(caster).Value -= spell.ManaCost;
	PlaceUnit(*form, x - w / 2, y - h / 2);
	AddUnitToPlayerEconomy(*form);

	RemoveUnitFromPlayerEconomy(*target);
	if (target->InsideCount > 0) {
		DestroyAllInside(*target);
	}
	// A caster that transforms itself is still running its cast, so it gets the die order instead
	// of being released at once.
	if (target == &caster) {
		UseUpUnit(caster);
	} else {
		UnitLost(*target);
		UnitClearOrders(*target);
		ReleaseUnit(*target);
	}
	return 1;
}

int SpellActionSpawnMissile::Cast(CUnit &caster, const SpellType &, CUnit *target, int x, int y)
{
	if (!Missile) {
		return 0;
	}
	int sx, sy, dx, dy;
	// The start point is evaluated before the end point, which fixes the order of their random
	// draws.
	EvaluateMissileLocation(StartPoint, caster, target, x, y, &sx, &sy);
	EvaluateMissileLocation(EndPoint, caster, target, x, y, &dx, &dy);
	::Missile *missile = MakeMissile(Missile, sx, sy, dx, dy);
	missile->TTL = TTL;
	missile->Delay = Delay;
	missile->Damage = Damage;
	// The missile refers to its caster just when it deals damage.
	if (Damage) {
		missile->SourceUnit = AddUnitReference(caster);
	}
	if (target) {
		missile->TargetUnit = AddUnitReference(*target);
	}
	return 1;
}

int SpellActionAreaBombardment::Cast(CUnit &caster, const SpellType &, CUnit *, int x, int y)
{
	if (!Missile || Map.Info.MapWidth <= 0 || Map.Info.MapHeight <= 0) {
		return 0;
	}
	// The shards fall round a point on the map: a point far off it would never give a
	// field that lies on it.
	x = ClampToMap(x, Map.Info.MapWidth);
	y = ClampToMap(y, Map.Info.MapHeight);
	for (int f = 0; f < Fields; ++f) {
		int dx;
		int dy;
		// Draws a field within 2 of the point in each direction and repeats while it is off the
		// map. The clamped point is itself one of the 25 choices, so a valid field can always come
		// up.
		do {
			dx = SyncRand() % 5 + x - 2;
			dy = SyncRand() % 5 + y - 2;
		} while (!Map.IsOnMap(dx, dy));
		const int px = FieldCentreX(dx);
		const int py = FieldCentreY(dy);
		for (int i = 0; i < Shards; ++i) {
			::Missile *missile = MakeMissile(Missile, px + StartOffsetX, py + StartOffsetY, px, py);
			if (Missile->Speed) {
				// Spaces the shards of one field out in time; the first has no delay. With Sleep
				// 1, a tile width of 32 and Speed 16, shard 3 waits 1 * 32 * 2 * 3 / 16 = 12.
				// Without a speed, the animation's length sets the spacing.
				missile->Delay = Missile->Sleep * PixelTileSize.x * 2 * i / Missile->Speed;
			} else {
				const int frames = Missile->G ? Missile->G->NumFrames : 0;
				missile->Delay = frames * Missile->Sleep * i;
			}
			missile->Damage = Damage;
			missile->SourceUnit = AddUnitReference(caster);
		}
	}
	return 1;
}

int SpellActionSpawnPortal::Cast(CUnit &caster, const SpellType &, CUnit *, int x, int y)
{
	if (!PortalType) {
		return 0;
	}
	x = ClampToMap(x, Map.Info.MapWidth);
	y = ClampToMap(y, Map.Info.MapHeight);
	CUnit *portal = caster.Goal;
	// A portal that still stands is moved, so casting again does not add a second one.
	if (portal && !portal->Destroyed && !portal->Removed) {
		MoveUnitToTile(*portal, x, y);
	} else {
		// The caster's Goal is not a counted reference: the unit code clears it when the
		// portal goes.
		portal = MakeUnitAndPlace(x, y, *PortalType, &Players[PlayerNumNeutral]);
		if (portal) {
			AddUnitToPlayerEconomy(*portal);
		}
		caster.Goal = portal;
	}
	return 0;
}

int SpellActionDemolish::Cast(CUnit &caster, const SpellType &, CUnit *, int x, int y)
{
	if (!Damage) {
		return 0;
	}
	// A coarse search area, 2 fields wider than Range and cut to the map; the distance test in the
	// loop decides exactly.
	const int x1 = std::max(x - Range - 2, 0);
	const int y1 = std::max(y - Range - 2, 0);
	const int x2 = std::min(x + Range + 2, Map.Info.MapWidth - 1) + 1;
	const int y2 = std::min(y + Range + 2, Map.Info.MapHeight - 1) + 1;
	static CUnit *table[UnitMax];
	const int n = SelectAround(x1, y1, x2, y2, table);
	for (int i = 0; i < n; ++i) {
		CUnit &unit = *table[i];
		// Flying and dying units are spared. The caster is not excluded, so it can be hit by its
		// own spell.
		if (unit.Destroyed || !unit.Type || unit.Type->UnitType == UnitTypeFly
			|| unit.CurrentAction() == UnitActionDie || MapDistanceToUnit(x, y, unit) > Range) {
			continue;
		}
		HitUnit(&caster, unit, Damage);
	}
	return 1;
}

void InitSpells()
{
}

void CleanSpells()
{
	for (SpellType *spell : SpellTypeTable) {
		delete spell;
	}
	// Drops the deleted pointers, so later lookups by name or slot find nothing.
	SpellTypeTable.clear();
}
