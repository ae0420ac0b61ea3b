// Missiles in flight: the damage rule, the splash square, the flight of every class, the
// firing of a unit's weapon, fires on buildings, the impact-chain guard and the draw order.

#include "game/missile_fixture.h"

#include <set>

#include "map/viewport.h"
#include "orders/order.h"

namespace {

struct DamageCase
{
	int Piercing;
	int Basic;
	int Armour;
	int Lowest;
	int Highest;
};

std::ostream &operator<<(std::ostream &os, const DamageCase &c)
{
	return os << c.Piercing << "/" << c.Basic << " vs " << c.Armour;
}

} // namespace

class CalculateDamageTest : public MissileWorldTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(CalculateDamageTest, DrawsOnceFromSyncRandWithinItsRange)
{
	const DamageCase &c = GetParam();
	CUnitType &shooter = Type("unit-shooter");
	CUnitType &target = Type("unit-target");
	SetVar(shooter, VarPiercingDamage, c.Piercing);
	SetVar(shooter, VarBasicDamage, c.Basic);
	SetVar(target, VarArmor, c.Armour);
	Ready();
	CUnit &a = Make(shooter, 0, 1, 1);
	CUnit &b = Make(target, 1, 3, 1);

	int lowest = 1 << 30;
	int highest = -(1 << 30);
	for (int i = 0; i < 400; ++i) {
		const unsigned before = SyncRandSeed;
		SyncRand();
		const unsigned afterOneDraw = SyncRandSeed;
		SyncRandSeed = before;
		const int damage = CalculateDamage(a, b);
		ASSERT_EQ(afterOneDraw, SyncRandSeed) << "one draw per hit";
		lowest = std::min(lowest, damage);
		highest = std::max(highest, damage);
	}
	EXPECT_EQ(c.Lowest, lowest);
	EXPECT_EQ(c.Highest, highest);
}

INSTANTIATE_TEST_SUITE_P(Sums, CalculateDamageTest, ::testing::Values(
	DamageCase{4, 6, 8, 3, 5},     // basic below armour counts as 1: d = 5
	DamageCase{0, 10, 2, 4, 8},    // d = 8, up to half taken off
	DamageCase{0, 0, 0, 1, 1},     // d = 1: nothing to take off
	DamageCase{-3, 0, 0, -2, -2},  // small negative sums do not divide by zero
	DamageCase{-4, 0, 0, -3, -3}));

// The splash square of a range-2 missile with factor 2 and fixed damage 40 at field
// (10, 10): one field more east and south than west and north.
TEST_F(MissileWorldTest, SplashHitsItsSquareWithDamageFallingOffByDistance)
{
	CUnitType &shooterType = Type("unit-shooter");
	CUnitType &targetType = Type("unit-target", 1, 1, 100);
	Ready();
	MissileType &splash = DefineMissile("missile-splash", "Class = 'missile-class-stay', Range = 2, SplashFactor = 2");
	MissileType &single = DefineMissile("missile-single", "Class = 'missile-class-stay', Range = 1");

	struct Case
	{
		int Dx, Dy;
		int Range2;  // damage taken from the range-2 missile
		int Range1;  // from the range-1 missile
	} cases[] = {
		{0, 0, 40, 40},  // on the impact field: full damage
		{-1, -1, 20, 0}, // one field north-west: distance 1
		{2, 0, 10, 0},   // two east: distance 2, a quarter
		{1, 2, 10, 0},   // distance isqrt(5) = 2
		{-2, 0, 0, 0},   // two west: outside the square
		{0, 3, 0, 0},    // three south: outside
		{1, 0, 20, 0},   // next to it: the range-1 missile names one field only
	};
	CUnit &shooter = Make(shooterType, 0, 25, 25);
	for (MissileType *type : {&splash, &single}) {
		std::vector<CUnit *> targets;
		for (const Case &c : cases) {
			targets.push_back(&Make(targetType, 1, 10 + c.Dx, 10 + c.Dy));
		}
		Missile *m = MakeMissile(type, 10 * 32 + 16, 10 * 32 + 16, 10 * 32 + 16, 10 * 32 + 16);
		m->SourceUnit = AddUnitReference(shooter);
		m->Damage = 40;
		MissileImpact(*m);
		for (size_t i = 0; i < targets.size(); ++i) {
			const int expected = type == &splash ? cases[i].Range2 : cases[i].Range1;
			EXPECT_EQ(100 - expected, HitPoints(*targets[i]))
				<< type->Ident << " at " << cases[i].Dx << "," << cases[i].Dy;
			LetUnitDie(*targets[i]);
		}
		FreeMissiles();
	}
	Check();
}

TEST_F(MissileWorldTest, SplashSparesItsShooterUnlessTheTypeMayHitIt)
{
	CUnitType &type = Type("unit-shooter", 1, 1, 100);
	Ready();
	MissileType &spare = DefineMissile("missile-spare", "Class = 'missile-class-stay', Range = 2");
	MissileType &hit = DefineMissile("missile-own", "Class = 'missile-class-stay', Range = 2, CanHitOwner = true");
	CUnit &shooter = Make(type, 0, 10, 10);
	for (MissileType *t : {&spare, &hit}) {
		Missile *m = MakeMissile(t, 336, 336, 336, 336);
		m->SourceUnit = AddUnitReference(shooter);
		m->Damage = 30;
		MissileImpact(*m);
	}
	EXPECT_EQ(70, HitPoints(shooter));
}

TEST_F(MissileWorldTest, AMissileWithoutShooterOrOffTheMapDamagesNothing)
{
	CUnitType &type = Type("unit-target", 1, 1, 100);
	Ready();
	MissileType &t = DefineMissile("missile-splash", "Class = 'missile-class-stay', Range = 3");
	CUnit &target = Make(type, 1, 0, 0);
	CUnit &shooter = Make(type, 0, 20, 20);
	Missile *orphan = MakeMissile(&t, 16, 16, 16, 16);
	orphan->Damage = 30;
	MissileImpact(*orphan);
	// West of the map's edge: x / 32 would round to field 0.
	Missile *off = MakeMissile(&t, -10, 16, -10, 16);
	off->SourceUnit = AddUnitReference(shooter);
	off->Damage = 30;
	MissileImpact(*off);
	EXPECT_EQ(100, HitPoints(target));
}

// Every class from field (0, 0) to field (10, 0) (320 pixels) at 32 pixels per action.
struct FlightCase
{
	const char *Class;
	const char *Extra;     // further keys
	int Cycles;            // until the missile is freed
	const char *Impacts;   // impact pixels in order
};

std::ostream &operator<<(std::ostream &os, const FlightCase &c)
{
	return os << c.Class << " " << c.Extra;
}

class MissileFlightTest : public MissileWorldTest, public ::testing::WithParamInterface<FlightCase>
{
};

TEST_P(MissileFlightTest, ImpactsWhereAndWhenItsClassSays)
{
	const FlightCase &c = GetParam();
	MissileType &type = DefineMissile("missile-test", std::string("Class = '") + c.Class +
	                                  "', Size = {32, 32}, Sleep = 1, Speed = 32, " +
	                                  "ImpactParticle = RecordImpact, " + c.Extra);
	Missile *m = MakeMissile(&type, 16, 16, 336, 16);
	m->TTL = std::string(c.Class) == "missile-class-none" ? 5 : -1;
	EXPECT_EQ(c.Cycles, CyclesUntilGone());
	EXPECT_EQ(c.Impacts, Impacts());
}

INSTANTIATE_TEST_SUITE_P(Classes, MissileFlightTest, ::testing::Values(
	FlightCase{"missile-class-none", "", 5, ""},
	// One action sets the line up, ten more fly it.
	FlightCase{"missile-class-point-to-point", "Frames = 2", 11, "336,16"},
	// Arrives, then plays its three frames once.
	FlightCase{"missile-class-point-to-point-with-hit", "Frames = 3", 13, "336,16"},
	FlightCase{"missile-class-point-to-point-cycle-once", "Frames = 3", 11, "336,16"},
	// Three impacts: at the goal and twice 48 pixels further along the line.
	FlightCase{"missile-class-point-to-point-bounce", "Frames = 1, NumBounces = 3", 15, "336,16 384,16 432,16"},
	FlightCase{"missile-class-stay", "Frames = 4", 4, "16,16"},
	// Forward over three frames, a pause, then back over the wrap.
	FlightCase{"missile-class-cycle-once", "Frames = 3", 6, "16,16"},
	FlightCase{"missile-class-hit", "", 11, "336,16"},
	FlightCase{"missile-class-parabolic", "Frames = 1", 11, "336,16"}));

TEST_F(MissileWorldTest, CycleOnceFlightFramesRiseAndFallWithProgress)
{
	MissileType &type = DefineMissile("missile-test", "Class = 'missile-class-point-to-point-cycle-once', "
	                                  "Size = {32, 32}, Frames = 3, Sleep = 1, Speed = 32");
	Missile *m = MakeMissile(&type, 16, 16, 336, 16);
	std::string frames;
	for (int i = 0; i < 10; ++i) {
		MissileActions();
		frames += std::to_string(m->SpriteFrame) + " ";
	}
	EXPECT_EQ("0 0 1 1 2 2 1 1 0 0 ", frames);
}

TEST_F(MissileWorldTest, ParabolicFlightRisesAboveItsLineAndComesDown)
{
	MissileType &type = DefineMissile("missile-test", "Class = 'missile-class-parabolic', Size = {32, 32}, "
	                                  "Frames = 1, Sleep = 1, Speed = 32");
	Missile *m = MakeMissile(&type, 16, 16, 336, 16);
	std::vector<int> xs;
	std::vector<int> ys;
	for (int i = 0; i < 10; ++i) {
		MissileActions();
		xs.push_back(m->X);
		ys.push_back(m->Y);
	}
	// Highest (smallest y) in the middle of the flight, level with the start at both ends.
	EXPECT_EQ(0, ys[0]);
	// 160 pixels along: the arc is 160 * 160 / 2048 = 12, lifted by 12 * 1024 / 64.
	EXPECT_EQ(160, xs[5]);
	EXPECT_EQ(-192, ys[5]);
	EXPECT_LT(ys[5], ys[2]);
	EXPECT_LT(ys[5], ys[8]);
	EXPECT_LT(ys[9], 0);
	EXPECT_GT(ys[9], ys[8]);
}

TEST_F(MissileWorldTest, SleepAndStartDelayHoldAMissileBack)
{
	MissileType &sleepless = DefineMissile("missile-idle", "Class = 'missile-class-point-to-point', Sleep = 0, Speed = 32");
	MissileType &late = DefineMissile("missile-late", "Class = 'missile-class-point-to-point', Sleep = 1, Speed = 32, Delay = 10");
	Missile *idle = MakeMissile(&sleepless, 16, 16, 336, 16);
	idle->TTL = 20;
	Missile *delayed = MakeMissile(&late, 16, 16, 336, 16);
	Cycles(10);
	EXPECT_EQ(16, idle->X);
	EXPECT_EQ(0, delayed->State) << "not acted while delayed";
	Cycles(2);
	EXPECT_EQ(1, delayed->State & 1);
	EXPECT_EQ(48, delayed->X);
	Cycles(7);
	EXPECT_EQ(16, idle->X) << "a type with Sleep 0 never acts";
	Cycles(1);
	ASSERT_EQ(1u, GlobalMissiles.size()) << "its time to live ran out";
	EXPECT_EQ(delayed, GlobalMissiles[0]);
}

struct HeadingCase
{
	int Frame, Dx, Dy, Expected;
};

TEST_F(MissileWorldTest, HeadingFramesFollowTheMovementAndMirrorTheWest)
{
	MissileType &type = DefineMissile("missile-test", "Class = 'missile-class-point-to-point', NumDirections = 8, Frames = 10");
	const HeadingCase cases[] = {
		{0, 0, -1, 0},   // north
		{0, 1, 0, 2},    // east
		{0, 1, 1, 3},    // south-east
		{0, 0, 1, 4},    // south
		{0, -1, 1, ~3},  // south-west: south-east mirrored
		{0, -1, 0, ~2},  // west
		{0, -1, -1, ~1}, // north-west
		{7, 0, -1, 5},   // the animation step stays: step 1, north
		{~7, 1, 0, 7},   // a mirrored frame of step 1 turning east
		{3, 0, 0, 3},    // no movement: unchanged
	};
	Missile *m = MakeMissile(&type, 0, 0, 0, 0);
	for (const HeadingCase &c : cases) {
		m->SpriteFrame = c.Frame;
		MissileNewHeadingFromXY(*m, c.Dx, c.Dy);
		EXPECT_EQ(c.Expected, m->SpriteFrame) << c.Frame << " to " << c.Dx << "," << c.Dy;
	}
	// The next animation step keeps the heading column and the mirroring; past the last
	// step it wraps.
	m->SpriteFrame = ~2;
	EXPECT_FALSE(NextMissileFrame(*m, 1));
	EXPECT_EQ(~7, m->SpriteFrame);
	EXPECT_TRUE(NextMissileFrame(*m, 1));
	EXPECT_EQ(~2, m->SpriteFrame);
	EXPECT_TRUE(NextMissileFrame(*m, -1));
	EXPECT_EQ(~7, m->SpriteFrame);
}

TEST_F(MissileWorldTest, ARangedUnitFiresAtTheNearestFieldOfItsGoalAndHitsOnArrival)
{
	CUnitType &archerType = Type("unit-archer");
	CUnitType &hallType = Type("unit-hall", 3, 3, 200);
	SetVar(archerType, VarBasicDamage, 12);
	Ready();
	DefineMissile("missile-arrow", "Class = 'missile-class-point-to-point', Size = {32, 32}, Sleep = 1, Speed = 16");
	archerType.Missile.Name = "missile-arrow";
	LoadUnitTypes();
	CUnit &archer = Make(archerType, 0, 2, 5);
	CUnit &hall = Make(hallType, 1, 6, 4);
	COrder &order = *archer.Orders[0];
	order.Action = UnitActionAttack;
	order.Goal = AddUnitReference(hall);
	const uint32_t hallRefs = hall.Refs;
	const uint32_t archerRefs = archer.Refs;

	FireMissile(archer);
	ASSERT_EQ(1u, GlobalMissiles.size());
	const Missile &m = *GlobalMissiles[0];
	// From the archer's field centre to the centre of the hall's field nearest to it.
	EXPECT_EQ(2 * 32, m.X);
	EXPECT_EQ(5 * 32, m.Y);
	EXPECT_EQ(6 * 32, m.DX);
	EXPECT_EQ(5 * 32, m.DY);
	EXPECT_EQ(&hall, m.TargetUnit);
	EXPECT_EQ(&archer, m.SourceUnit);
	EXPECT_EQ(hallRefs + 1, hall.Refs);
	EXPECT_EQ(archerRefs + 1, archer.Refs);

	CyclesUntilGone();
	// 12 basic damage against no armour: 12 with up to 6 taken off.
	EXPECT_LE(HitPoints(hall), 200 - 6);
	EXPECT_GE(HitPoints(hall), 200 - 12);
	EXPECT_EQ(hallRefs, hall.Refs) << "the freed missile gave its references back";
	EXPECT_EQ(archerRefs, archer.Refs);
	Check();
}

TEST_F(MissileWorldTest, AWeaponDoesNotFireBelowMinimumRangeNorAtAGoalThatIsGone)
{
	CUnitType &catapultType = Type("unit-catapult");
	CUnitType &targetType = Type("unit-target", 1, 1, 100);
	catapultType.MinAttackRange = 3;
	Ready();
	DefineMissile("missile-rock", "Class = 'missile-class-point-to-point', Sleep = 1, Speed = 16");
	catapultType.Missile.Name = "missile-rock";
	LoadUnitTypes();
	CUnit &catapult = Make(catapultType, 0, 5, 5);
	CUnit &near = Make(targetType, 1, 7, 5);  // distance 2
	CUnit &far = Make(targetType, 1, 8, 5);   // distance 3
	COrder &order = *catapult.Orders[0];
	order.Action = UnitActionAttack;

	order.Goal = AddUnitReference(near);
	FireMissile(catapult);
	EXPECT_TRUE(GlobalMissiles.empty());

	ReleaseOrder(order);
	order.Goal = AddUnitReference(far);
	FireMissile(catapult);
	EXPECT_EQ(1u, GlobalMissiles.size());

	far.Orders[0]->Action = UnitActionDie;
	FireMissile(catapult);
	EXPECT_EQ(1u, GlobalMissiles.size()) << "a dying goal is not fired at";
	ReleaseOrder(order);
}

TEST_F(MissileWorldTest, AMeleeWeaponHitsAtOnceWithoutAMissile)
{
	CUnitType &fighterType = Type("unit-fighter");
	CUnitType &targetType = Type("unit-target", 1, 1, 100);
	SetVar(fighterType, VarBasicDamage, 10);
	Ready();
	DefineMissile("missile-none", "Class = 'missile-class-none'");
	fighterType.Missile.Name = "missile-none";
	LoadUnitTypes();
	CUnit &fighter = Make(fighterType, 0, 5, 5);
	CUnit &target = Make(targetType, 1, 6, 5);
	fighter.Orders[0]->Action = UnitActionAttack;
	fighter.Orders[0]->Goal = AddUnitReference(target);
	FireMissile(fighter);
	EXPECT_TRUE(GlobalMissiles.empty());
	EXPECT_GE(HitPoints(target), 90);
	EXPECT_LE(HitPoints(target), 95);
	ReleaseOrder(*fighter.Orders[0]);
}

// A building burns while its hit points are low and the fire follows them: small above
// half, big below, out above three quarters.
TEST_F(MissileWorldTest, AFireOnABuildingFollowsItsDamageAndGoesOutWhenHealed)
{
	CUnitType &hallType = Type("unit-hall", 2, 2, 100);
	hallType.Building = true;
	CUnitType &attackerType = Type("unit-attacker");
	Ready();
	DefineMissile("fire-small", "Class = 'missile-class-fire', Size = {32, 32}, Frames = 2, Sleep = 1");
	DefineMissile("fire-big", "Class = 'missile-class-fire', Size = {64, 64}, Frames = 2, Sleep = 1");
	Eval("DefineBurningBuilding({'percent', 75}, {'percent', 50, 'missile', 'fire-small'},"
	     " {'percent', 0, 'missile', 'fire-big'})");
	CUnit &hall = Make(hallType, 1, 10, 10);
	CUnit &attacker = Make(attackerType, 0, 14, 10);

	HitUnit(&attacker, hall, 20);
	EXPECT_TRUE(GlobalMissiles.empty()) << "80% does not burn";
	HitUnit(&attacker, hall, 10);
	ASSERT_EQ(1u, GlobalMissiles.size());
	Missile &fire = *GlobalMissiles[0];
	EXPECT_EQ("fire-small", fire.Type->Ident);
	EXPECT_TRUE(hall.Burning);
	const int cx = fire.X + 16;
	const int cy = fire.Y + 16;

	HitUnit(&attacker, hall, 30);  // 40%
	Cycles(2);
	EXPECT_EQ("fire-big", fire.Type->Ident);
	EXPECT_EQ(cx, fire.X + 32) << "the centre stays";
	EXPECT_EQ(cy, fire.Y + 32);
	EXPECT_EQ(1u, GlobalMissiles.size()) << "one fire per building";

	hall.Variable[VarHitPoints].Value = 90;
	Cycles(2);
	EXPECT_TRUE(GlobalMissiles.empty());
	EXPECT_FALSE(hall.Burning);
}

TEST_F(MissileWorldTest, AFireOnABuildingWithoutHitPointsGoesOut)
{
	CUnitType &hallType = Type("unit-hall", 2, 2, 100);
	hallType.Building = true;
	Ready();
	MissileType &fire = DefineMissile("fire", "Class = 'missile-class-fire', Frames = 1, Sleep = 1");
	Eval("DefineBurningBuilding({'percent', 0, 'missile', 'fire'})");
	CUnit &hall = Make(hallType, 1, 10, 10);
	hall.Variable[VarHitPoints].Max = 0;
	hall.Burning = 1;
	Missile *m = MakeMissile(&fire, 336, 336, 0, 0);
	m->SourceUnit = AddUnitReference(hall);
	Cycles(1);
	EXPECT_TRUE(GlobalMissiles.empty());
	EXPECT_FALSE(hall.Burning);
}

TEST_F(MissileWorldTest, ImpactChainsThatFeedThemselvesWithinACycleAreCut)
{
	MissileType &self = DefineMissile("missile-loop", "Class = 'missile-class-stay', Frames = 1, Sleep = 1, "
	                                  "ImpactMissile = 'missile-loop'");
	EXPECT_EQ(nullptr, self.ImpactMissile.Missile);
	Eval("DefineMissileType('missile-a', {Class = 'missile-class-point-to-point', Sleep = 1, ImpactMissile = 'missile-b'})"
	     "DefineMissileType('missile-b', {Class = 'missile-class-hit', Sleep = 1, ImpactMissile = 'missile-a'})");
	// A pause in the chain lets it go on from cycle to cycle.
	MissileType &slow = DefineMissile("missile-slow", "Class = 'missile-class-stay', Frames = 1, Sleep = 1, Delay = 1, "
	                                  "ImpactMissile = 'missile-slow'");
	MissileType &a = *MissileTypeByIdent("missile-a");
	MissileType &b = *MissileTypeByIdent("missile-b");
	EXPECT_EQ(&b, a.ImpactMissile.Missile);
	EXPECT_EQ(nullptr, b.ImpactMissile.Missile) << "cut where it returns to the type defined first";
	EXPECT_EQ(&slow, slow.ImpactMissile.Missile);

	MakeMissile(&a, 16, 16, 16, 16);
	MakeMissile(&self, 16, 16, 16, 16);
	MakeMissile(&slow, 16, 16, 16, 16);
	Cycles(4);
	ASSERT_EQ(1u, GlobalMissiles.size());
	EXPECT_EQ(&slow, GlobalMissiles[0]->Type);
}

TEST_F(MissileWorldTest, ALocalEffectLeavesItsFollowUpsLocal)
{
	MissileType &spark = DefineMissile("missile-spark", "Class = 'missile-class-stay', Frames = 10, Sleep = 1");
	MissileType &marker = DefineMissile("missile-marker", "Class = 'missile-class-point-to-point', Sleep = 1, Speed = 64, "
	                                    "ImpactMissile = 'missile-spark', SmokeMissile = 'missile-spark'");
	(void)spark;
	MakeLocalMissile(&marker, 16, 16, 336, 16);
	Cycles(3);
	EXPECT_TRUE(GlobalMissiles.empty());
	EXPECT_GT(LocalMissiles.size(), 1u);
	for (const Missile *m : LocalMissiles) {
		EXPECT_TRUE(m->Local);
	}
}

TEST_F(MissileWorldTest, MissilesAreDrawnByLevelThenInOrderOfMakingWhereThePlayerSees)
{
	MissileType &low = DefineMissile("missile-low", "DrawLevel = 10");
	MissileType &high = DefineMissile("missile-high", "DrawLevel = 50");
	for (int i = 0; i < 32 * 32; ++i) {
		Map.Fields[i].Visible[0] = 0;
	}
	Map.Field(2, 2)->Visible[0] = 2;
	Map.Field(5, 2)->Visible[0] = 2;
	ThisPlayer = &Players[0];
	CViewport vp;
	vp.MapX = 0;
	vp.MapY = 0;
	vp.MapWidth = 20;
	vp.MapHeight = 15;

	Missile *h1 = MakeMissile(&high, 80, 80, 80, 80);
	Missile *l1 = MakeMissile(&low, 80, 80, 80, 80);
	Missile *h2 = MakeMissile(&high, 176, 80, 176, 80);
	MakeMissile(&low, 400, 400, 400, 400);              // unseen field
	Missile *delayed = MakeMissile(&low, 80, 80, 80, 80);
	delayed->Delay = 3;
	Missile *hidden = MakeMissile(&low, 80, 80, 80, 80);
	hidden->Hidden = 1;
	MakeMissile(&low, 30 * 32, 80, 30 * 32, 80);         // outside the viewport
	Missile *local = MakeLocalMissile(&low, 600, 600, 600, 600); // local: always

	Missile *table[16];
	const int n = FindAndSortMissiles(vp, table, 16);
	ASSERT_EQ(4, n);
	EXPECT_EQ(l1, table[0]);
	EXPECT_EQ(local, table[1]);
	EXPECT_EQ(h1, table[2]);
	EXPECT_EQ(h2, table[3]);

	ReplayRevealMap = 1;
	EXPECT_EQ(5, FindAndSortMissiles(vp, table, 16)) << "the revealed map shows the unseen field too";
	EXPECT_EQ(3, FindAndSortMissiles(vp, table, 3)) << "at most max";
	ReplayRevealMap = 0;
}
