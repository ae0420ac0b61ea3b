// Spells: DefineSpell with its records and every error it raises, the cast conditions, each
// effect on a small world, what a cast costs in mana, automatic casting by idle units and by
// computer players, and the spell-cast order that walks into range and casts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/missile.h"
#include "game/player.h"
#include "game/spells.h"
#include "orders/commands.h"
#include "pathfinder/pathfinder_fixture.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/lua_definitions_fixture.h"
#include "unit/variables.h"

namespace {

// The expected numbers below derive from these lines. The mage starts with a full 100 mana, the
// soldier with 40 hit points and an empty mana store of 20, and a type's Points turn up as the
// score for capturing or polymorphing it. Changing a value here shifts the results of many tests
// at once.
const char *const SpellWorldTypes =
	"DefineUnitType('unit-mage', {Name = 'Mage', Animations = 'anim-walk', HitPoints = 30, TileSize = {1, 1},"
	"  NumDirections = 8, Organic = true, Mana = {Max = 100, Value = 100, Enable = true}, SightRange = 5,"
	"  Points = 20})"
	"DefineUnitType('unit-soldier', {Name = 'Soldier', Animations = 'anim-walk', HitPoints = 40,"
	"  TileSize = {1, 1}, NumDirections = 8, Organic = true, Mana = {Max = 20, Value = 0, Enable = true},"
	"  Points = 10, SightRange = 3})"
	"DefineUnitType('unit-hall', {Name = 'Hall', HitPoints = 300, TileSize = {2, 2}, Building = true,"
	"  Points = 50})"
	"DefineUnitType('unit-imp', {Animations = 'anim-walk', HitPoints = 10, TileSize = {1, 1}, NumDirections = 8})"
	"DefineUnitType('unit-frog', {Animations = 'anim-walk', HitPoints = 5, TileSize = {1, 1}, NumDirections = 8})"
	"DefineUnitType('unit-giant', {HitPoints = 5, TileSize = {3, 3}})"
	"DefineUnitType('unit-bird', {HitPoints = 5, TileSize = {1, 1}, Type = 'fly'})"
	"DefineUnitType('unit-portal', {HitPoints = 5, TileSize = {1, 1}, Building = true})"
	"DefineMissileType('missile-spark', {Class = 'missile-class-point-to-point', Sleep = 1, Speed = 16})";

// Puts the whole spell world, which lives in globals, into a known state before a test and clears
// it afterwards. Tests either call SpellCast directly, to see one cast's effect at once, or give
// an order and run cycles, to see the walk, the notices and the release of units too.
class SpellTest : public PathWorldTest
{
protected:
	void SetUp() override
	{
		// The base fixture is set up first and torn down last, so the types below are defined in,
		// and cleaned from, a world that exists.
		PathWorldTest::SetUp();
		Define(SpellWorldTypes);
		// The limits lie far above what a test places, so that a unit made by a summon, a
		// polymorph or a portal is not held back by a limit.
		for (int p = 0; p < PlayerMax; ++p) {
			Players[p].UnitLimit = Players[p].BuildingLimit = Players[p].TotalUnitLimit = 200;
			// The loop variable has to be a reference; a plain int would take the 200 and leave
			// the player's array as it was.
			for (int &allow : Players[p].Allow) {
				allow = 200;
			}
		}
		// The portal test expects its portal to belong to this player, so its slot gets the
		// neutral type before any spell is cast.
		Players[PlayerNumNeutral].Type = PlayerNeutral;
		ThisPlayer = &Players[0];
		// Notices is static and outlives a test, so texts left by the one before would spoil the
		// counts checked in the notice test.
		Notices.clear();
		// The program's own handler (the screen's notices) comes back after the test.
		shown = PlayerMessageHandler;
		// The lambda captures nothing, because the handler is a plain function pointer and a
		// capturing lambda would not convert to it. That is also why Notices is a static member
		// and not an ordinary one.
		PlayerMessageHandler = [](int, int, const std::string &text) { Notices.push_back(text); };
	}

	void TearDown() override
	{
		PlayerMessageHandler = shown;
		ThisPlayer = nullptr;
		// Missiles go first: one in flight counts a reference on its target, as the missile test
		// shows, and points to its missile type. Units and missile types may be cleaned once no
		// missile refers to them.
		FreeMissiles();
		CleanUnits();
		CleanMissileTypes();
		CleanSpells();
		PathWorldTest::TearDown();
	}

	// Defines a spell from the DefineSpell arguments after its ident.
	SpellType &Spell(const std::string &ident, const std::string &args)
	{
		// Runs the definition as Lua text and then looks up the record by its ident. Calling this
		// again with the same ident changes the same record, so a reference kept from the first
		// call shows the new values too.
		Eval("DefineSpell('" + ident + "', " + args + ")");
		SpellType *spell = SpellTypeByIdent(ident);
		// An ASSERT cannot stand here: it returns without a value, and this function has to return
		// a reference.
		EXPECT_NE(nullptr, spell) << ident;
		return *spell;
	}

	// Runs single cycles until the test holds, at most limit; the cycles run, or -1.
	template <class Test>
	int RunUntil(int limit, Test test)
	{
		// The test is asked after a cycle, not before the first one, so a condition that holds
		// from the start still gives 1. With a limit of 0 nothing runs and the result is -1.
		for (int n = 1; n <= limit; ++n) {
			RunCycles(1);
			if (test()) {
				return n;
			}
		}
		return -1;
	}

	// Both helpers return a reference, so a test can read the value or set it. Setting it leaves
	// Max alone, which is how a unit is made wounded or short of mana without changing its full
	// amount.
	static int &HP(CUnit &unit) { return unit.Variable[VarHitPoints].Value; }
	static int &Mana(CUnit &unit) { return unit.Variable[VarMana].Value; }

	int CountOf(const char *ident)
	{
		int n = 0;
		for (int i = 0; i < NumUnits; ++i) {
			// The comparison adds 0 or 1. A destroyed unit can still stand in Units, so it has to
			// be left out or a polymorphed or used-up unit would be counted.
			n += Units[i]->Type == &Type(ident) && !Units[i]->Destroyed;
		}
		return n;
	}

	static std::vector<std::string> Notices;
	// The handler found at SetUp, kept for TearDown to put back.
	void (*shown)(int x, int y, const std::string &text) = nullptr;
};

std::vector<std::string> SpellTest::Notices;

// A row holds Lua statements and the message they must raise, compared for equality, so a changed
// word or full stop fails its row. The last row has two statements: the spell itself is accepted,
// and the error comes from the unit type that switches on automatic casting for a spell without an
// autocast rule.
const ErrorCase DefineSpellErrors[] = {
	{"DefineSpell()", "incorrect argument"},
	{"DefineSpell('spell-a', 'colour', 'red')", "Unsupported tag: colour"},
	{"DefineSpell('spell-a', 'range', 'far')", "Invalid range"},
	{"DefineSpell('spell-a', 'range', {})", "incorrect argument"},
	{"DefineSpell('spell-a', 'target', 'sky')", "Unsupported spell target type tag: sky"},
	{"DefineSpell('spell-a', 'action', 3)", "incorrect argument"},
	{"DefineSpell('spell-a', 'action', {'summon'})", "incorrect argument"},
	{"DefineSpell('spell-a', 'action', {{'juggle'}})", "Unsupported action type: juggle"},
	{"DefineSpell('spell-a', 'action', {{'adjust-variable', 5}})", "Table expected for adjust-variable."},
	{"DefineSpell('spell-a', 'action', {{'adjust-variable', {Luck = 1}}})",
	 "in adjust-variable : Bad variable index : 'Luck'"},
	{"DefineSpell('spell-a', 'action', {{'adjust-variable', {Mana = 'lots'}}})",
	 "in adjust-variable : Bad variable value"},
	{"DefineSpell('spell-a', 'action', {{'adjust-variable', {Mana = {Colour = 1}}}})",
	 "key 'Colour' not valid for adjustvariable"},
	{"DefineSpell('spell-a', 'action', {{'adjust-variable', {Mana = {TargetIsCaster = 'both'}}}})",
	 "key 'both' not valid for TargetIsCaster in adjustvariable"},
	{"DefineSpell('spell-a', 'action', {{'summon', 'time-to-live', 5}})",
	 "Use a unittype for summon (with unit-type)"},
	{"DefineSpell('spell-a', 'action', {{'summon', 'unit-type', 'unit-none'}})",
	 "Use a unittype for summon (with unit-type)"},
	{"DefineSpell('spell-a', 'action', {{'summon', 'colour', 1}})", "Unsupported summon tag: colour"},
	{"DefineSpell('spell-a', 'action', {{'adjust-vitals', 'luck', 1}})", "Unsupported adjust-vitals tag: luck"},
	{"DefineSpell('spell-a', 'action', {{'area-adjust-vitals', 'luck', 1}})",
	 "Unsupported area-adjust-vitals tag: luck"},
	{"DefineSpell('spell-a', 'action', {{'capture', 'luck', 1}})", "Unsupported Capture tag: luck"},
	{"DefineSpell('spell-a', 'action', {{'polymorph'}})", "Use a unittype for polymorph (with new-form)"},
	{"DefineSpell('spell-a', 'action', {{'polymorph', 'luck', 1}})", "Unsupported polymorph tag: luck"},
	{"DefineSpell('spell-a', 'action', {{'spawn-missile'}})", "Use a missile for spawn-missile (with missile)"},
	{"DefineSpell('spell-a', 'action', {{'spawn-missile', 'luck', 1}})", "Unsupported spawn-missile tag: luck"},
	{"DefineSpell('spell-a', 'action', {{'spawn-missile', 'start-point', 3, 'missile', 'missile-spark'}})",
	 "incorrect argument"},
	{"DefineSpell('spell-a', 'action', {{'spawn-missile', 'start-point', {'base', 'sky'}}})",
	 "Unsupported missile location base flag: sky"},
	{"DefineSpell('spell-a', 'action', {{'spawn-missile', 'end-point', {'add-z', 3}}})",
	 "Unsupported missile location description flag: add-z"},
	{"DefineSpell('spell-a', 'action', {{'area-bombardment', 'fields', 3}})",
	 "Use a missile for area-bombardment (with missile)"},
	{"DefineSpell('spell-a', 'action', {{'area-bombardment', 'luck', 1}})",
	 "Unsupported area-bombardment tag: luck"},
	{"DefineSpell('spell-a', 'action', {{'spawn-portal'}})", "Use a unittype for spawn-portal (with portal-type)"},
	{"DefineSpell('spell-a', 'action', {{'spawn-portal', 'luck', 1}})", "Unsupported spawn-portal tag: luck"},
	{"DefineSpell('spell-a', 'action', {{'demolish', 'luck', 1}})", "Unsupported demolish tag: luck"},
	{"DefineSpell('spell-a', 'condition', 5)", "incorrect argument"},
	{"DefineSpell('spell-a', 'condition', {'alliance', 'maybe'})", "Bad condition result: maybe"},
	{"DefineSpell('spell-a', 'condition', {'weather', 'only'})", "Unsuported condition tag: weather"},
	{"DefineSpell('spell-a', 'condition', {'Mana', 5})", "Table expected in variable in condition"},
	{"DefineSpell('spell-a', 'condition', {'Mana', {Colour = 1}})", "Colour invalid for Variable in condition"},
	{"DefineSpell('spell-a', 'autocast', 5)", "incorrect argument"},
	{"DefineSpell('spell-a', 'autocast', {'speed', 3})", "Unsupported autocast tag: speed"},
	{"DefineSpell('spell-a', 'ai-cast', {'combat', 'often'})", "Bad condition result: often"},
	{"DefineSpell('spell-a', 'ai-cast', {'condition', {'self', 'never'}})", "Bad condition result: never"},
	{"DefineSpell('spell-a') DefineUnitType('unit-a', {AutoCastActive = {'spell-a'}})",
	 "AutoCastActive : Define autocast method for spell-a."},
};

// As a parameterized test, a row gets its own SetUp and TearDown, so a spell or type that one row
// managed to define does not reach the next.
class DefineSpellErrorTest : public SpellTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(DefineSpellErrorTest, RaisesItsMessage)
{
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
}

INSTANTIATE_TEST_SUITE_P(Spells, DefineSpellErrorTest, ::testing::ValuesIn(DefineSpellErrors));

TEST_F(SpellTest, DefineSpellFillsTheRecordAndARedefinitionAddsToIt)
{
	// The mage gets an empty spell list while no spell exists yet. The spell defined next is then
	// put in its list by a second definition of the type, which gives the table its first entry.
	Define("DefineUnitType('unit-mage', {CanCastSpell = {}})");
	Eval("DefineSpell('spell-first', 'showname', 'First')"
	     "DefineUnitType('unit-mage', {CanCastSpell = {'spell-first'}, AutoCastActive = {}})");
	EXPECT_EQ(1u, Type("unit-mage").CanCastSpell.size());
	SpellType &spell = Spell("spell-heal", "'showname', 'Heal', 'manacost', 10, 'repeat-cast', 'range', 'infinite',"
	                         " 'target', 'unit', 'action', {{'adjust-vitals', 'hit-points', 5}},"
	                         " 'autocast', {'range', 6, 'combat', 'false', 'condition', {'alliance', 'only'}},"
	                         " 'sound-when-cast', 'no-such-sound'");
	// Slots count from 0 in the order of definition; spell-first took 0. The same number is the
	// index into a type's CanCastSpell, which is why the table has to grow with a new spell.
	EXPECT_EQ(1, spell.Slot);
	EXPECT_EQ("Heal", spell.Name);
	EXPECT_EQ(10, spell.ManaCost);
	EXPECT_TRUE(spell.RepeatCast) << "repeat-cast takes no value";
	EXPECT_EQ(SpellRangeInfinite, spell.Range);
	// Pins the number behind the constant as well, 2^28 - 1. The rain test further down passes its
	// negative as a map position.
	EXPECT_EQ(268435455, spell.Range);
	EXPECT_EQ(SpellTargetUnit, spell.Target);
	ASSERT_EQ(1u, spell.Actions.size());
	// A cast to a reference throws std::bad_cast if the effect has another class, so the test
	// fails here instead of reading through a null pointer.
	EXPECT_EQ(5, dynamic_cast<SpellActionAdjustVitals &>(*spell.Actions[0]).HP);
	ASSERT_NE(nullptr, spell.AutoCast);
	EXPECT_EQ(6, spell.AutoCast->Range);
	EXPECT_EQ(ConditionFalse, spell.AutoCast->Combat);
	ASSERT_NE(nullptr, spell.AutoCast->Condition);
	EXPECT_EQ(ConditionOnly, spell.AutoCast->Condition->Alliance);
	EXPECT_EQ(nullptr, spell.AICast);
	EXPECT_EQ("", spell.SoundWhenCastName) << "no sound has that name";
	// The spell tables of the types grow with the new spell, off.
	EXPECT_EQ((std::vector<unsigned char>{1, 0}), Type("unit-mage").CanCastSpell);
	EXPECT_TRUE(Type("unit-soldier").CanCastSpell.empty()) << "a type that casts nothing stays so";

	// A second definition changes scalars and adds its effects after the first ones.
	Spell("spell-heal", "'manacost', 4, 'action', {{'demolish', 'range', 1, 'damage', 3}}");
	// Read through the old reference, without a new lookup: the second definition changed the
	// record in place and did not make another one.
	EXPECT_EQ(4, spell.ManaCost);
	ASSERT_EQ(2u, spell.Actions.size());
	EXPECT_NE(nullptr, dynamic_cast<SpellActionDemolish *>(spell.Actions[1]));
	EXPECT_EQ(&spell, SpellTypeByIdent("spell-heal"));
	// Still two entries, spell-first and spell-heal; the redefinition took no slot of its own.
	EXPECT_EQ(2u, SpellTypeTable.size());
}

TEST_F(SpellTest, AConditionReadAgainStartsItsVariableBoundsAfresh)
{
	SpellType &spell = Spell("spell-a", "'condition', {'HitPoints', {MaxValuePercent = 50}, 'Organic', 'only'}");
	ASSERT_NE(nullptr, spell.Condition);
	// The condition holds one entry for every known variable, not just for those named, so it can
	// be indexed directly with VarHitPoints or VarMana.
	ASSERT_EQ(size_t(UnitTypeVariables.Count), spell.Condition->Variable.size());
	EXPECT_EQ(50, spell.Condition->Variable[VarHitPoints].MaxValuePercent);
	Spell("spell-a", "'condition', {'Mana', {MinValue = 3}}");
	// The second definition names just Mana, yet the 50 for HitPoints is gone and the bound is
	// back at 1024, the value it has when no definition sets it. A reader of conditions must
	// therefore restate every bound it wants to keep.
	EXPECT_EQ(1024, spell.Condition->Variable[VarHitPoints].MaxValuePercent);
	EXPECT_EQ(3, spell.Condition->Variable[VarMana].MinValue);
	EXPECT_EQ(ConditionOnly, spell.Condition->Organic) << "the three-valued tests stay";
}

// One condition, one kind of target and the expected verdict. Condition is the text of a Lua table
// and is pasted unchanged into the DefineSpell call.
struct ConditionCase
{
	const char *Condition;
	const char *TargetOwner;  // "self" (the caster), "own", "enemy", "hall"
	bool Passes;
};

class ConditionTest : public SpellTest, public ::testing::WithParamInterface<ConditionCase>
{
};

TEST_P(ConditionTest, TheConditionDecidesWhoMayBeTargeted)
{
	const ConditionCase c = GetParam();
	SpellType &spell = Spell("spell-a", std::string("'target', 'unit', 'condition', ") + c.Condition);
	CUnit &caster = Place("unit-mage", 5, 5);
	const std::string who = c.TargetOwner;
	// The caster is the target unless the row asks for another unit, which covers "self". Place
	// without a fourth argument gives the unit to player 0, the caster's owner; 1 makes it an
	// enemy.
	CUnit *target = &caster;
	if (who == "own") {
		target = &Place("unit-soldier", 6, 5);
	} else if (who == "enemy") {
		target = &Place("unit-soldier", 6, 5, 1);
	} else if (who == "hall") {
		target = &Place("unit-hall", 6, 5);
	}
	if (who != "self") {
		// Halves the health of a separate target, 40 to 20 for the soldier and 300 to 150 for the
		// hall, so that the rows about hit points have a value between the bounds. The caster
		// stays whole.
		HP(*target) = target->Variable[VarHitPoints].Max / 2;
	}
	EXPECT_EQ(c.Passes, CanCastSpell(caster, spell, target, 6, 5)) << c.Condition << " on " << who;
}

// The bounds are strict. At 20 of 40 hit points MinValue = 20 and MaxValuePercent = 50 both
// refuse, while MaxValue = 21 lets the target pass. So MaxValuePercent = 100 means "not at full",
// which the healing tests rely on. In the row with ConditionApplyOnCaster the soldier's own mana,
// 0 of 20, would pass; the refusal shows that the mage's was looked at.
INSTANTIATE_TEST_SUITE_P(Spells, ConditionTest, ::testing::Values(
	ConditionCase{"{'alliance', 'only'}", "own", true},
	ConditionCase{"{'alliance', 'only'}", "enemy", false},
	ConditionCase{"{'alliance', 'false'}", "enemy", true},
	ConditionCase{"{'opponent', 'only'}", "enemy", true},
	ConditionCase{"{'opponent', 'only'}", "own", false},
	ConditionCase{"{'self', 'false'}", "self", false},
	ConditionCase{"{'self', 'only'}", "own", false},
	ConditionCase{"{'Building', 'false'}", "hall", false},
	ConditionCase{"{'Organic', 'only'}", "hall", false},
	ConditionCase{"{'Organic', 'only'}", "own", true},
	// Half health: 20 of 40 hit points.
	ConditionCase{"{'HitPoints', {MaxValuePercent = 100}}", "own", true},
	ConditionCase{"{'HitPoints', {MaxValuePercent = 50}}", "own", false},
	ConditionCase{"{'HitPoints', {MinValue = 20}}", "own", false},
	ConditionCase{"{'HitPoints', {MaxValue = 21}}", "own", true},
	// The caster's own mana is full (100 of 100).
	ConditionCase{"{'Mana', {MaxValuePercent = 100, ConditionApplyOnCaster = true}}", "own", false},
	ConditionCase{"{'Mana', {Enable = 'only'}}", "own", true},
	ConditionCase{"{'Mana', {Enable = 'false'}}", "own", false}));

TEST_F(SpellTest, AUnitSpellNeedsALiveTargetAndEveryCastNeedsTheMana)
{
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'manacost', 30");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &target = Place("unit-soldier", 6, 5);
	// The field is given, but a spell with target 'unit' needs the unit itself and does not look
	// for one there.
	EXPECT_FALSE(CanCastSpell(caster, spell, nullptr, 6, 5));
	EXPECT_TRUE(CanCastSpell(caster, spell, &target, 6, 5));
	// One below the price is refused; the 30 set afterwards is exactly enough. It also makes sure
	// that the next refusal comes from the dying target and not from missing mana.
	Mana(caster) = 29;
	EXPECT_FALSE(CanCastSpell(caster, spell, &target, 6, 5));
	Mana(caster) = 30;
	LetUnitDie(target);
	EXPECT_FALSE(CanCastSpell(caster, spell, &target, 6, 5)) << "a dying target";
	// The return value does not tell success from failure: SpellCast gives false after successful
	// casts in other tests too. The unchanged mana is what proves that nothing was cast.
	EXPECT_FALSE(SpellCast(caster, &spell, &target, 6, 5));
	EXPECT_EQ(30, Mana(caster)) << "a spell that cannot be cast costs nothing";
}

// Input and outcome of one call of SpellCast. A MaxMultiCast of 0 sets no limit: the same 10
// damage on 25 hit points is dealt three times with 0 and twice with 2.
struct VitalsCase
{
	int HitPointsPerCast;
	int TargetHitPoints;  // of 40
	int CasterMana;
	int MaxMultiCast;
	int HitPointsAfter;   // -1: the target died
	int ManaAfter;        // of the caster, spells of 10 mana
};

class AdjustVitalsTest : public SpellTest, public ::testing::WithParamInterface<VitalsCase>
{
};

// Healing 10 a cast on 25 missing points casts twice; 10 damage a cast on 25 hit points
// casts three times; the caster's mana and a multi-cast limit bound the count.
TEST_P(AdjustVitalsTest, CastsAsOftenAsTheTargetNeedsAndThePurseAllows)
{
	const VitalsCase c = GetParam();
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'manacost', 10, 'range', 5, 'action', {{'adjust-vitals',"
	                         " 'hit-points', " + std::to_string(c.HitPointsPerCast) + ", 'max-multi-cast', "
	                         + std::to_string(c.MaxMultiCast) + "}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	// Damage is aimed at an enemy's soldier and healing at one of the caster's own.
	CUnit &target = Place("unit-soldier", 6, 5, c.HitPointsPerCast < 0 ? 1 : 0);
	HP(target) = c.TargetHitPoints;
	Mana(caster) = c.CasterMana;
	EXPECT_FALSE(SpellCast(caster, &spell, &target, 6, 5));
	// A killed target is recognized by its action, since the order to die replaces what it was
	// doing; its hit points are not compared then.
	if (c.HitPointsAfter < 0) {
		EXPECT_EQ(UnitActionDie, target.CurrentAction());
	} else {
		EXPECT_EQ(c.HitPointsAfter, HP(target));
	}
	EXPECT_EQ(c.ManaAfter, Mana(caster));
}

// Healing rounds the number of casts down and damage rounds it up. The third row stops at its
// limit: 25 - 2 * 10 = 5 hit points for 20 mana. In the fourth, 15 mana pays for one cast, so 15 +
// 10 = 25 and 5 mana is left. In the last the target is whole, the count is 0 and nothing is paid.
INSTANTIATE_TEST_SUITE_P(Spells, AdjustVitalsTest, ::testing::Values(
	VitalsCase{10, 15, 100, 0, 35, 80},
	VitalsCase{-10, 25, 100, 0, -1, 70},
	VitalsCase{-10, 25, 100, 2, 5, 80},
	VitalsCase{10, 15, 15, 0, 25, 5},
	VitalsCase{10, 40, 100, 0, 40, 100}));

TEST_F(SpellTest, WithoutEffectsThatPayThemselvesACastCostsTheManaOnce)
{
	// Two effects and one price: neither adjust-variable pays for itself the way adjust-vitals
	// does, so the cast takes 15 once, 100 - 15 = 85.
	SpellType &spell = Spell("spell-a", "'target', 'self', 'manacost', 15, 'action', {{'adjust-variable', {Kill = 3}},"
	                         " {'adjust-variable', {Armor = {AddValue = 2, Max = 50}}}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	// The mage's definition gives no armor, so the starting value is read and the expectation is
	// relative to it.
	const int armor = caster.Variable[VarArmor].Value;
	// A spell with target 'self' is cast with no target and no useful position; the effects still
	// reach the caster.
	EXPECT_FALSE(SpellCast(caster, &spell, nullptr, 0, 0));
	EXPECT_EQ(85, Mana(caster));
	// A bare number in adjust-variable is short for three settings: it becomes the value and the
	// maximum, and it enables the variable.
	EXPECT_EQ(3, caster.Variable[VarKill].Value);
	EXPECT_EQ(3, caster.Variable[VarKill].Max);
	EXPECT_TRUE(caster.Variable[VarKill].Enable);
	EXPECT_EQ(armor + 2, caster.Variable[VarArmor].Value);
	EXPECT_EQ(50, caster.Variable[VarArmor].Max);

	// A spell without any effect can still be cast and still costs its mana, 85 - 5 = 80.
	SpellType &empty = Spell("spell-empty", "'target', 'self', 'manacost', 5");
	EXPECT_FALSE(SpellCast(caster, &empty, nullptr, 0, 0));
	EXPECT_EQ(80, Mana(caster));
}

TEST_F(SpellTest, AdjustVariableChangesTheTargetOrTheCasterWithinBounds)
{
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'action', {{'adjust-variable', {"
	                         " HitPoints = {AddValue = -100},"
	                         " Mana = {Increase = 2, IncreaseTime = 3, AddValue = 1, TargetIsCaster = 'caster'},"
	                         " SightRange = {Enable = true, InvertEnable = true}}}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &target = Place("unit-soldier", 6, 5);
	// Half of the maximum, so the 7 points gained below are not cut off at 100.
	Mana(caster) = 50;
	SpellCast(caster, &spell, &target, 6, 5);
	EXPECT_EQ(0, HP(target)) << "never below 0";
	// AddValue counts once, and Increase is applied IncreaseTime times on the spot: 50 + 1 + 2 * 3
	// = 57. The Increase of 2 also stays set on the variable, as the next check shows.
	EXPECT_EQ(50 + 1 + 2 * 3, Mana(caster));
	EXPECT_EQ(2, caster.Variable[VarMana].Increase);
	// Enable is set to true first and then InvertEnable turns it round, so the variable ends up
	// disabled.
	EXPECT_FALSE(target.Variable[VarSightRange].Enable);
	EXPECT_EQ(0, Mana(target)) << "only the named variables of the named unit";
}

TEST_F(SpellTest, SummonMakesTheUnitOrNothingAtAllAndUsesUpACorpse)
{
	SpellType &plain = Spell("spell-call", "'target', 'position', 'manacost', 10, 'action',"
	                         " {{'summon', 'unit-type', 'unit-imp', 'time-to-live', 300}}");
	SpellType &grave = Spell("spell-raise", "'target', 'position', 'manacost', 10, 'action',"
	                         " {{'summon', 'unit-type', 'unit-imp', 'require-corpse'}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	// A start other than 0 shows that TTL is a point in game time and not a duration: 100 + 300
	// gives the 400 checked below.
	GameCycle = 100;
	EXPECT_FALSE(SpellCast(caster, &plain, nullptr, 10, 10));
	ASSERT_EQ(1, CountOf("unit-imp"));
	EXPECT_EQ(90, Mana(caster));
	for (int i = 0; i < NumUnits; ++i) {
		if (Units[i]->Type == &Type("unit-imp")) {
			EXPECT_EQ(10, Units[i]->X) << "placed round the point, heading west";
			EXPECT_EQ(10, Units[i]->Y);
			EXPECT_EQ(400u, Units[i]->TTL);
			EXPECT_EQ(&Players[0], Units[i]->Player);
		}
	}

	// No corpse near the point: nothing is summoned and nothing paid.
	EXPECT_FALSE(SpellCast(caster, &grave, nullptr, 20, 20));
	EXPECT_EQ(1, CountOf("unit-imp"));
	EXPECT_EQ(90, Mana(caster));

	// A corpse next to it is used up.
	Define("DefineUnitType('unit-soldier', {Corpse = 'unit-frog'})");
	// Sets the pointer to the corpse type directly, so that the test does not rest on the name
	// given above having been resolved.
	Type("unit-soldier").CorpseType = &Type("unit-frog");
	CUnit &dead = Place("unit-soldier", 21, 20, 1);
	LetUnitDie(dead);
	// One cycle lets the death begin. The corpse that 'require-corpse' looks for is the dying unit
	// itself, so it must still be in its die action, which the next line makes sure of.
	RunCycles(1);
	ASSERT_EQ(UnitActionDie, dead.CurrentAction());

	// With every unit slot taken the corpse stays and the mana too.
	const int live = NumUnits;
	// Pretends that all slots are in use. NumUnits has to be put back right after the cast,
	// because loops such as the one in CountOf would otherwise walk over entries that hold no
	// unit.
	NumUnits = UnitMax;
	EXPECT_FALSE(SpellCast(caster, &grave, nullptr, 20, 20));
	NumUnits = live;
	EXPECT_FALSE(dead.Destroyed);
	EXPECT_EQ(90, Mana(caster));

	// The same cast as before, now with a free slot: the corpse at (21, 20) lies next to the
	// point, is used up, and the price is taken, 90 - 10 = 80.
	EXPECT_FALSE(SpellCast(caster, &grave, nullptr, 20, 20));
	EXPECT_TRUE(dead.Destroyed);
	EXPECT_EQ(2, CountOf("unit-imp"));
	EXPECT_EQ(80, Mana(caster));
}

TEST_F(SpellTest, AreaAdjustVitalsTouchesEveryUnitTheConditionLets)
{
	// The spell's range serves as the size of the area here. The caster at (5, 5) stands outside
	// the two fields round (10, 10), so its own mana changes by the price alone and not by the
	// effect's -3.
	SpellType &spell = Spell("spell-a", "'target', 'position', 'range', 2, 'manacost', 10,"
	                         " 'condition', {'opponent', 'false'},"
	                         " 'action', {{'area-adjust-vitals', 'hit-points', 7, 'mana-points', -3}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &near = Place("unit-soldier", 10, 10);
	CUnit &enemy = Place("unit-soldier", 11, 10, 1);
	CUnit &far = Place("unit-soldier", 16, 10);
	// Mana of 2 less 3 would be -1, which shows the lower bound, while 20 hit points leave room
	// for the full 7 below the maximum of 40.
	for (CUnit *u : {&near, &enemy, &far}) {
		HP(*u) = 20;
		Mana(*u) = 2;
	}
	SpellCast(caster, &spell, nullptr, 10, 10);
	EXPECT_EQ(27, HP(near));
	EXPECT_EQ(0, Mana(near)) << "kept at 0 or more";
	EXPECT_EQ(20, HP(enemy));
	EXPECT_EQ(20, HP(far));
	EXPECT_EQ(90, Mana(caster)) << "the mana once, not per unit";
}

TEST_F(SpellTest, CaptureTakesTheTargetOrWearsItDownFirst)
{
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'range', 3, 'action', {{'capture', 'damage', 5, 'percent', 50}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &target = Place("unit-soldier", 6, 5, 1);
	// 40 of 40 is above half: it resists and is hit.
	EXPECT_FALSE(SpellCast(caster, &spell, &target, 6, 5));
	EXPECT_EQ(&Players[1], target.Player);
	EXPECT_EQ(35, HP(target));
	// Exactly half, 20 of 40, is enough: the target resists above 'percent', not at it. The score
	// then rises by the soldier's Points, and the capture counts as a kill for both the player and
	// the caster.
	HP(target) = 20;
	SpellCast(caster, &spell, &target, 6, 5);
	EXPECT_EQ(&Players[0], target.Player);
	EXPECT_EQ(10, Players[0].Score);
	EXPECT_EQ(1, Players[0].TotalKills);
	EXPECT_EQ(1, caster.Variable[VarKill].Value);

	// A target without hit points has nothing to resist with (no division by 0).
	CUnit &shell = Place("unit-portal", 8, 5, 1);
	shell.Variable[VarHitPoints].Max = 0;
	SpellCast(caster, &spell, &shell, 8, 5);
	EXPECT_EQ(&Players[0], shell.Player);
}

TEST_F(SpellTest, ASacrificedCasterLeavesTheMapAndIsReleasedAfterItsCast)
{
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'range', 3, 'action', {{'capture', 'sacrifice', true}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &target = Place("unit-soldier", 6, 5, 1);
	// Cast through an order, because the caster must live until its own cast is over. It is
	// released in the cycles after that, so the test has to run some before looking at Destroyed.
	CommandSpellCast(caster, 0, 0, &target, &spell, true);
	RunCycles(3);
	EXPECT_EQ(&Players[0], target.Player);
	EXPECT_TRUE(caster.Destroyed);
	EXPECT_EQ(0, Players[0].UnitTypesCount[Type("unit-mage").Slot]);
}

TEST_F(SpellTest, PolymorphReplacesATargetThatFitsAndPutsBackOneThatDoesNot)
{
	// The rock is at (6, 2). A giant of three by three round (5, 1) would cover x 4 to 6 and y 0
	// to 2 and so touch it with its corner.
	Terrain(Drawn({"........", "........", "......#."}));
	SpellType &frog = Spell("spell-frog", "'target', 'unit', 'range', 5, 'manacost', 20, 'action',"
	                        " {{'polymorph', 'new-form', 'unit-frog'}}");
	SpellType &giant = Spell("spell-giant", "'target', 'unit', 'range', 5, 'manacost', 20, 'action',"
	                         " {{'polymorph', 'new-form', 'unit-giant', 'player-neutral'}}");
	CUnit &caster = Place("unit-mage", 1, 1);
	CUnit &big = Place("unit-soldier", 5, 1, 1);
	EXPECT_FALSE(SpellCast(caster, &giant, &big, 5, 1)) << "three by three round (5, 1) meets the rock";
	// The big soldier's own field must not block the new form, so the checks here are that a
	// failed change leaves it on the map, in its old place, and that no score was given.
	EXPECT_FALSE(big.Removed);
	EXPECT_EQ(5, big.X);
	EXPECT_EQ(100, Mana(caster)) << "nothing paid";
	EXPECT_EQ(0, Players[0].Score);

	CUnit &toad = Place("unit-soldier", 3, 1, 1);
	SpellCast(caster, &frog, &toad, 3, 1);
	EXPECT_TRUE(toad.Destroyed);
	// Keeps the last frog found. There is just one at this point, since the giant spell made
	// nothing.
	CUnit *made = nullptr;
	for (int i = 0; i < NumUnits; ++i) {
		made = Units[i]->Type == &Type("unit-frog") ? Units[i] : made;
	}
	ASSERT_NE(nullptr, made);
	EXPECT_EQ(3, made->X);
	EXPECT_EQ(&Players[1], made->Player) << "the form stays with the target's owner";
	EXPECT_EQ(80, Mana(caster));
	EXPECT_EQ(10, Players[0].Score);

	// Effects after the one that released the target aim at its field instead.
	SpellType &after = Spell("spell-after", "'target', 'unit', 'range', 5, 'action', {{'polymorph', 'new-form', 'unit-frog'},"
	                         " {'adjust-vitals', 'hit-points', 5}, {'spawn-missile', 'missile', 'missile-spark'}}");
	// The polymorph runs first and releases this unit, while two more effects wait in the same
	// cast. The healing has no unit left to work on, and the missile flies without a TargetUnit to
	// the middle of field 2, at 2 * 32 + 16 = 80.
	CUnit &newt = Place("unit-soldier", 2, 3, 1);
	SpellCast(caster, &after, &newt, 2, 3);
	EXPECT_TRUE(newt.Destroyed);
	ASSERT_EQ(1u, GlobalMissiles.size());
	EXPECT_EQ(nullptr, GlobalMissiles[0]->TargetUnit);
	EXPECT_EQ(2 * 32 + 16, GlobalMissiles[0]->DX);
	FreeMissiles();

	// A caster that takes another form is released after its own cast.
	SpellType &self = Spell("spell-self", "'target', 'self', 'action', {{'polymorph', 'new-form', 'unit-frog'}}");
	CommandSpellCast(caster, 0, 0, &caster, &self, true);
	RunCycles(3);
	EXPECT_TRUE(caster.Destroyed);
	// The toad, the newt and the caster each became a frog.
	EXPECT_EQ(3, CountOf("unit-frog"));
}

TEST_F(SpellTest, MissilesFlyFromTheCasterToTheTargetOrRainOnTheMap)
{
	SpellType &bolt = Spell("spell-bolt", "'target', 'unit', 'range', 8, 'action', {{'spawn-missile', 'missile', 'missile-spark',"
	                        " 'damage', 12, 'ttl', 50, 'start-point', {'base', 'caster', 'add-x', 4},"
	                        " 'end-point', {'base', 'target'}}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &target = Place("unit-soldier", 9, 5, 1);
	// Read before the cast, since the map and other holders count references too; the missile in
	// flight adds exactly one.
	const uint32_t refs = target.Refs;
	SpellCast(caster, &bolt, &target, 9, 5);
	ASSERT_EQ(1u, GlobalMissiles.size());
	const Missile &m = *GlobalMissiles[0];
	EXPECT_EQ(12, m.Damage);
	EXPECT_EQ(50, m.TTL);
	EXPECT_EQ(&caster, m.SourceUnit);
	EXPECT_EQ(&target, m.TargetUnit);
	EXPECT_EQ(refs + 1, target.Refs);
	// Fields are 32 pixels wide, so the aim is the middle of field 9: 9 * 32 + 16 = 304.
	EXPECT_EQ(9 * 32 + 16, m.DX);
	FreeMissiles();

	// A point far off the map still gives fields on it: the rain falls at the edge.
	SpellType &rain = Spell("spell-rain", "'target', 'position', 'range', 'infinite', 'action', {{'area-bombardment',"
	                        " 'missile', 'missile-spark', 'fields', 4, 'shards', 3, 'damage', 5, 'start-offset-y', -64}}");
	// The position must be brought onto the map before it becomes pixels: 400000000 * 32 does not
	// fit into a 32-bit int.
	SpellCast(caster, &rain, nullptr, -268435455, 400000000);
	// Four fields with three shards each. They are stored field by field, so i % 3 below is a
	// shard's place within its field.
	ASSERT_EQ(12u, GlobalMissiles.size());
	for (size_t i = 0; i < GlobalMissiles.size(); ++i) {
		const Missile &shard = *GlobalMissiles[i];
		EXPECT_TRUE(Map.IsOnMap(shard.DX / 32, shard.DY / 32)) << shard.DX << "," << shard.DY;
		EXPECT_EQ(5, shard.Damage);
		// A shard waits the time to fly two fields of 32 pixels at speed 16 with a sleep of 1,
		// once for each shard before it: delays of 0, 4 and 8.
		EXPECT_EQ(int(i % 3) * 1 * 32 * 2 / 16, shard.Delay) << "later shards of a field wait";
	}
}

TEST_F(SpellTest, APortalIsMadeOnceAndMovedAfterwardsAlwaysOnTheMap)
{
	SpellType &spell = Spell("spell-door", "'target', 'position', 'range', 'infinite', 'action',"
	                         " {{'spawn-portal', 'portal-type', 'unit-portal'}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	SpellCast(caster, &spell, nullptr, 12, 12);
	// The caster remembers its portal in Goal, and that is how the second cast finds a portal to
	// move instead of making another.
	ASSERT_NE(nullptr, caster.Goal);
	CUnit &portal = *caster.Goal;
	EXPECT_EQ(&Players[PlayerNumNeutral], portal.Player);
	EXPECT_EQ(12, portal.X);
	// Both coordinates lie off the map, one on either side, and are pulled to its border: 500
	// becomes 31, the last column of 32, and -7 becomes 0.
	SpellCast(caster, &spell, nullptr, 500, -7);
	EXPECT_EQ(&portal, caster.Goal);
	EXPECT_EQ(31, portal.X);
	EXPECT_EQ(0, portal.Y);
	EXPECT_EQ(1, CountOf("unit-portal"));
}

TEST_F(SpellTest, DemolishHitsTheGroundAroundThePointButNotTheSky)
{
	// Here the effect's own range of 2 is the radius, and the spell's range of 10 is the casting
	// distance. The units stand 1, 2 and 3 fields from the point, so the second is just inside,
	// and the first two lose 40 - 34 = 6.
	SpellType &spell = Spell("spell-quake", "'target', 'position', 'range', 10, 'action', {{'demolish', 'range', 2, 'damage', 6}}");
	CUnit &caster = Place("unit-mage", 1, 1);
	CUnit &near = Place("unit-soldier", 11, 10, 1);
	CUnit &edge = Place("unit-soldier", 12, 10, 1);
	CUnit &out = Place("unit-soldier", 13, 10, 1);
	// One field from the point and with 5 hit points, so 6 damage would have killed it; it is
	// spared because it flies.
	CUnit &bird = Place("unit-bird", 10, 11, 1);
	SpellCast(caster, &spell, nullptr, 10, 10);
	EXPECT_EQ(34, HP(near));
	EXPECT_EQ(34, HP(edge));
	EXPECT_EQ(40, HP(out));
	EXPECT_EQ(5, HP(bird));
}

TEST_F(SpellTest, ComputerPlayersCastByTheirOwnRuleAndPersonsByTheOther)
{
	// The spell has an ai-cast rule and no autocast rule, so one spell shows both sides:
	// SelectAutoCastTarget takes the rule by the owner of the caster.
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'range', 6, 'manacost', 10, 'condition', {'opponent', 'only'},"
	                         " 'ai-cast', {'range', 5}");
	CUnit &person = Place("unit-mage", 5, 5);
	CUnit &computer = Place("unit-mage", 8, 5, 1);
	EXPECT_EQ(nullptr, SelectAutoCastTarget(person, spell)) << "no rule for a person's unit";
	EXPECT_EQ(&person, SelectAutoCastTarget(computer, spell));
	EXPECT_TRUE(AutoCastSpell(computer, &spell));
	// AutoCastSpell does not cast by itself. It appends an order to the caster's queue, so the
	// last order is the one to look at.
	EXPECT_EQ(UnitActionSpellCast, computer.Orders.back()->Action);
	EXPECT_EQ(&person, computer.Orders.back()->Goal);
	Mana(computer) = 9;
	EXPECT_FALSE(AutoCastSpell(computer, &spell)) << "not without the mana";
}

TEST_F(SpellTest, TheCombatRuleAndTheRangeChooseTheMomentAndTheTarget)
{
	// Two conditions apply together: the spell's own, which wants an ally, and the one of the
	// autocast rule, which wants a wounded unit. The autocast range of 4 bounds the search, not
	// the spell's 6.
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'range', 6, 'condition', {'alliance', 'only'},"
	                         " 'autocast', {'range', 4, 'combat', 'only', 'condition', {'HitPoints', {MaxValuePercent = 100}}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &hurt = Place("unit-soldier", 7, 5);
	// An ally in reach at full health, refused because the percent bound of 100 is strict. The
	// caster is passed over for the same reason, and the soldier at (15, 5) is wounded but ten
	// fields away.
	CUnit &whole = Place("unit-soldier", 5, 7);
	CUnit &beyond = Place("unit-soldier", 15, 5);
	HP(hurt) = 10;
	HP(beyond) = 10;
	EXPECT_EQ(nullptr, SelectAutoCastTarget(caster, spell)) << "no fight near it";
	// An enemy four fields off makes it a fight, which 'combat', 'only' demands.
	Place("unit-soldier", 9, 5, 1);
	EXPECT_EQ(&hurt, SelectAutoCastTarget(caster, spell));
	(void)whole;
	// Changes the rule on the record itself. With ConditionFalse the spell is for quiet times, so
	// the enemy that is still there now prevents the choice made a moment ago.
	spell.AutoCast->Combat = ConditionFalse;
	EXPECT_EQ(nullptr, SelectAutoCastTarget(caster, spell));
}

TEST_F(SpellTest, AnIdleCasterHealsAWoundedFriendByItself)
{
	// The spell has to be defined before the unit type that names it, and with an autocast rule,
	// or AutoCastActive raises the error in the last row of the error table.
	Eval("DefineSpell('spell-mend', 'showname', 'Mend', 'target', 'unit', 'range', 4, 'manacost', 10,"
	     " 'condition', {'alliance', 'only', 'HitPoints', {MaxValuePercent = 100}},"
	     " 'action', {{'adjust-vitals', 'hit-points', 5}}, 'autocast', {'range', 5})"
	     "DefineUnitType('unit-mage', {CanCastSpell = {'spell-mend'}, AutoCastActive = {'spell-mend'}})");
	// Placed after the type got its automatic spell, because the unit is given its own table of
	// switches from the type when it is made.
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &friendly = Place("unit-soldier", 9, 5);
	HP(friendly) = 22;
	ASSERT_NE(nullptr, caster.AutoCastSpell);
	EXPECT_EQ(1, caster.AutoCastSpell[0]);
	// Three casts of 5 for 18 missing points, paid for three times; the last 3 points are
	// less than one cast and stay.
	ASSERT_NE(-1, RunUntil(100, [&] { return HP(friendly) != 22; }));
	// The first change seen is already the whole sum, 22 + 3 * 5, since the repeated casts of
	// adjust-vitals happen within one cast.
	EXPECT_EQ(37, HP(friendly));
	EXPECT_EQ(70, Mana(caster));
	// More cycles prove that the idle caster leaves it at that: 3 missing points give a count of 0
	// casts, so no mana is spent.
	RunCycles(20);
	EXPECT_EQ(37, HP(friendly));
	EXPECT_EQ(70, Mana(caster));
}

TEST_F(SpellTest, TheSpellCastOrderTellsWhyItCannotCast)
{
	SpellType &spell = Spell("spell-a", "'showname', 'Spark', 'target', 'unit', 'range', 3, 'manacost', 50,"
	                         " 'condition', {'opponent', 'only'}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &own = Place("unit-soldier", 6, 5);
	// The target belongs to the caster's own player, which the 'opponent' condition refuses. The
	// order ends with a notice, and the unit stands still again.
	CommandSpellCast(caster, 0, 0, &own, &spell, true);
	RunCycles(1);
	ASSERT_EQ(1u, Notices.size());
	EXPECT_EQ("Mage: can't cast spell: Spark", Notices[0]);
	EXPECT_EQ(UnitActionStill, caster.CurrentAction());
	// The target is still one that the condition refuses, yet the notice speaks of mana, so the
	// order tests the price before the condition.
	Mana(caster) = 49;
	CommandSpellCast(caster, 0, 0, &own, &spell, true);
	RunCycles(1);
	ASSERT_EQ(2u, Notices.size());
	EXPECT_EQ("Mage: not enough mana for spell: Spark", Notices[1]);
}

TEST_F(SpellTest, AFieldIsCastAtFromTheSpellsRangeFacingIt)
{
	SpellType &spell = Spell("spell-a", "'target', 'position', 'range', 4, 'manacost', 10, 'action',"
	                         " {{'spawn-portal', 'portal-type', 'unit-portal'}}");
	CUnit &caster = Place("unit-mage", 2, 10);
	CommandSpellCast(caster, 14, 10, nullptr, &spell, true);
	// The portal is the sign that the cast took place: the spell sets the caster's Goal, which is
	// null until then. The walk leads from x = 2 to 14 - 4 = 10.
	ASSERT_NE(-1, RunUntil(200, [&] { return caster.Goal != nullptr; }));
	EXPECT_EQ(10, caster.X) << "stopped four fields short of the point";
	EXPECT_EQ(64, caster.Direction) << "facing east, towards the point";
	EXPECT_EQ(14, caster.Goal->X);
}

TEST_F(SpellTest, ARepeatedSpellIsCastAgainWhileItCan)
{
	SpellType &spell = Spell("spell-a", "'target', 'unit', 'range', 3, 'manacost', 25, 'repeat-cast',"
	                         " 'action', {{'spawn-missile', 'missile', 'missile-spark'}}");
	CUnit &caster = Place("unit-mage", 5, 5);
	CUnit &target = Place("unit-soldier", 7, 5, 1);
	CommandSpellCast(caster, 0, 0, &target, &spell, true);
	RunCycles(10);
	// The missiles count the casts: 100 mana at 25 each pays for four. The fifth cannot be paid,
	// and the order then ends without a command to stop.
	EXPECT_EQ(4u, GlobalMissiles.size()) << "while the mana lasts";
	EXPECT_EQ(0, Mana(caster));
	EXPECT_EQ(UnitActionStill, caster.CurrentAction());
}

// The demo's spells load after its unit types and missiles and go to the Shardseer.
class DemoSpellsTest : public LuaDefinitionsTest
{
protected:
	void TearDown() override
	{
		// Spells go before the missile types, because the bombardment effect of a spell holds a
		// pointer to one.
		CleanSpells();
		CleanMissileTypes();
		// The smoke of the debris is the missile script's own graphic.
		Eval("if EmberSmoke then CGraphic:Free(EmberSmoke) end");
		// Players is global and outlives this test, so the limits set for the demo's definitions
		// are taken back to 0 for the tests that follow.
		for (CPlayer &player : Players) {
			player.UnitLimit = player.BuildingLimit = player.TotalUnitLimit = 0;
			for (int &allow : player.Allow) {
				allow = 0;
			}
		}
		LuaDefinitionsTest::TearDown();
	}
};

TEST_F(DemoSpellsTest, TheShardseerCastsShardFallByOrderAndMendsByItself)
{
	DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	for (const char *script : {"variables", "animations", "constructions", "missiles", "units", "spells"}) {
		// A failed script ends the test at once, since the later ones use what the earlier ones
		// defined; the streamed name tells which it was.
		ASSERT_EQ(0, LuaLoadFile(DataPath + "/scripts/" + script + ".lua")) << script;
	}
	const SpellType *fall = SpellTypeByIdent("spell-shard-fall");
	const SpellType *mend = SpellTypeByIdent("spell-mending-glow");
	ASSERT_NE(nullptr, fall);
	ASSERT_NE(nullptr, mend);
	EXPECT_EQ(0, fall->Slot) << "the first, which a right click on an enemy casts";
	EXPECT_EQ(SpellTargetPosition, fall->Target);
	EXPECT_EQ(nullptr, fall->AutoCast) << "cast only by order";
	ASSERT_EQ(1u, fall->Actions.size());
	const auto *rain = dynamic_cast<const SpellActionAreaBombardment *>(fall->Actions[0]);
	ASSERT_NE(nullptr, rain);
	// Compared by address, which shows that the effect refers to the registered missile type
	// itself.
	EXPECT_EQ(MissileTypeByIdent("missile-sky-shard"), rain->Missile);
	EXPECT_LT(0, rain->Missile->Range) << "the shards hurt where they land";
	EXPECT_EQ(SpellTargetUnit, mend->Target);
	ASSERT_NE(nullptr, mend->AutoCast);
	ASSERT_NE(nullptr, mend->Condition);
	EXPECT_EQ(ConditionOnly, mend->Condition->Alliance);

	const CUnitType &seer = *UnitTypeByIdent("unit-shardseer");
	// The index is the spell's slot, 0 for the shard fall and 1 for the mending glow. The seer can
	// cast both, while the table checked next switches on just the second for automatic casting.
	EXPECT_EQ((std::vector<unsigned char>{1, 1}), seer.CanCastSpell);
	EXPECT_EQ((std::vector<unsigned char>{0, 1}), seer.AutoCastActive);
	// With a full store the seer can pay for at least one shard fall; a higher price would make
	// the spell impossible to cast.
	EXPECT_LE(fall->ManaCost, seer.Variable[VarMana].Max);
}

} // namespace
