// Missile types and the burning-building list from Lua, the missiles section of save games
// and the reader that loads it back.

#include "game/missile_fixture.h"

#include <fstream>
#include <sstream>

#include "tarvenoth/iolib.h"

using MissileScriptTest = MissileWorldTest;

// The definition alone is checked: InitMissileTypes and LoadMissileSprites are not called, so
// missile-blast and missile-puff need not exist and stay plain names.
TEST_F(MissileScriptTest, ADefinitionSetsEveryKey)
{
	// Every value differs from what a redefinition resets to (1 heading, flipped, splash factor
	// 100), so a key that was ignored would show. Some keys land in fields of another name: Frames
	// in SpriteFrames, Delay in StartDelay, FriendlyFire and the sounds under their own.
	Eval("function Boom(x, y) end\n"
	     "DefineMissileType('missile-shell', {File = 'missiles/shell.png', Size = {24, 16}, Frames = 10,"
	     " Flip = false, NumDirections = 8, transparency = 50, FiredSound = 'fired', ImpactSound = 'boom',"
	     " Class = 'missile-class-point-to-point-bounce', NumBounces = 3, Delay = 2, Sleep = 1, Speed = 12,"
	     " DrawLevel = 70, Range = 2, ImpactMissile = 'missile-blast', SmokeMissile = 'missile-puff',"
	     " ImpactParticle = Boom, CanHitOwner = true, FriendlyFire = true, SplashFactor = 4})");
	const MissileType *t = MissileTypeByIdent("missile-shell");
	ASSERT_NE(nullptr, t);
	EXPECT_EQ("missiles/shell.png", t->File);
	// The graphic object has to exist straight after the definition, before any sprite loading.
	ASSERT_NE(nullptr, t->G);
	EXPECT_EQ(24, t->Width);
	EXPECT_EQ(16, t->Height);
	EXPECT_EQ(10, t->SpriteFrames);
	EXPECT_FALSE(t->Flip);
	EXPECT_EQ(8, t->NumDirections);
	EXPECT_EQ(50, t->Transparency);
	EXPECT_EQ("fired", t->FiredSound.Name);
	EXPECT_EQ("boom", t->ImpactSound.Name);
	EXPECT_EQ(MissileClassPointToPointBounce, t->Class);
	EXPECT_EQ(3, t->NumBounces);
	EXPECT_EQ(2, t->StartDelay);
	EXPECT_EQ(1, t->Sleep);
	EXPECT_EQ(12, t->Speed);
	EXPECT_EQ(70, t->DrawLevel);
	EXPECT_EQ(2, t->Range);
	EXPECT_EQ("missile-blast", t->ImpactMissile.Name);
	EXPECT_EQ("missile-puff", t->SmokeMissile.Name);
	EXPECT_NE(nullptr, t->ImpactParticle);
	EXPECT_TRUE(t->CanHitOwner);
	EXPECT_TRUE(t->FriendlyFire);
	EXPECT_EQ(4, t->SplashFactor);
}

// Scripts may define a type twice. The second call names only DrawLevel, so what it leaves alone
// shows which fields fall back to defaults and which survive.
TEST_F(MissileScriptTest, ARedefinitionResetsHeadingsFlipAndSplashButKeepsTheRest)
{
	Eval("DefineMissileType('missile-arrow', {NumDirections = 8, Flip = false, SplashFactor = 3, Speed = 9})\n"
	     "DefineMissileType('missile-arrow', {DrawLevel = 5})");
	const MissileType *t = MissileTypeByIdent("missile-arrow");
	ASSERT_NE(nullptr, t);
	// The second definition must update the existing entry; another one in the list would leave
	// two types with the same ident.
	EXPECT_EQ(1u, MissileTypes.size());
	EXPECT_EQ(1, t->NumDirections);
	EXPECT_TRUE(t->Flip);
	EXPECT_EQ(100, t->SplashFactor);
	// Speed survives from the first call, unlike the three fields above, which return to 1, true
	// and 100.
	EXPECT_EQ(9, t->Speed);
	EXPECT_EQ(5, t->DrawLevel);
}

// A script may name a type that is defined further down, so a definition stores just the name and
// InitMissileTypes turns it into a pointer once all types are known.
TEST_F(MissileScriptTest, NamesResolveWhenTypesArePreparedWhateverTheOrderOfDefinition)
{
	Eval("DefineMissileType('missile-shell', {ImpactMissile = 'missile-blast', SmokeMissile = 'missile-nothing'})\n"
	     "DefineMissileType('missile-blast', {})");
	InitMissileTypes();
	EXPECT_EQ(MissileTypeByIdent("missile-blast"), MissileTypeByIdent("missile-shell")->ImpactMissile.Missile);
	// A name that matches no type resolves to null without raising an error.
	EXPECT_EQ(nullptr, MissileTypeByIdent("missile-shell")->SmokeMissile.Missile);
	// Looking a name up never enters it.
	EXPECT_EQ(nullptr, MissileTypeByIdent("missile-nothing"));
	// Two entries are the shell and the blast. A lookup that inserted on a miss, as operator[] of
	// a map does, would make it three.
	EXPECT_EQ(2u, MissileTypeMap.size());
}

class MissileDefinitionErrorTest : public MissileScriptTest, public ::testing::WithParamInterface<ErrorCase>
{
};

// Compares the whole message, so changing the wording of an error means changing the table below.
TEST_P(MissileDefinitionErrorTest, RaisesItsMessage)
{
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
}

// The range cases sit just outside the limits: 0 and 257 for NumDirections, 0 for SplashFactor.
// The Size cases cover a short table, a plain number and a non-numeric element.
INSTANTIATE_TEST_SUITE_P(Cases, MissileDefinitionErrorTest, ::testing::Values(
	ErrorCase{"DefineMissileType('m')", "incorrect argument"},
	ErrorCase{"DefineMissileType('m', {}, {})", "incorrect argument"},
	ErrorCase{"DefineMissileType('m', 'Class')", "incorrect argument"},
	ErrorCase{"DefineMissileType('m', {Size = {8}})", "incorrect argument"},
	ErrorCase{"DefineMissileType('m', {Size = 8})", "incorrect argument"},
	ErrorCase{"DefineMissileType('m', {Size = {8, 'x'}})", "incorrect argument"},
	ErrorCase{"DefineMissileType('m', {Class = 'missile-class-rocket'})", "Unsupported class: missile-class-rocket"},
	ErrorCase{"DefineMissileType('m', {Colour = 3})", "Unsupported tag: Colour"},
	ErrorCase{"DefineMissileType('m', {NumDirections = 0})", "NumDirections must be 1 to 256, not 0"},
	ErrorCase{"DefineMissileType('m', {NumDirections = 257})", "NumDirections must be 1 to 256, not 257"},
	ErrorCase{"DefineMissileType('m', {SplashFactor = 0})", "SplashFactor must be at least 1, not 0"},
	ErrorCase{"DefineBurningBuilding({'percent', 50}, 'fire')", "incorrect argument"}));

// An entry applies to hit points strictly above its percent, and the first match from the top
// wins. With limits 75, 50 and 0, 90% takes the first entry, 75% fails 75 > 75 and takes the
// second, 50% the third, and 0% exceeds none.
TEST_F(MissileScriptTest, TheBurningBuildingListIsReplacedAndReadFromHighToLow)
{
	Eval("DefineMissileType('fire-small', {}) DefineMissileType('fire-big', {})\n"
	     "DefineBurningBuilding({'percent', 75, 'missile', 'fire-unknown'}, {'percent', 50, 'missile', 'fire-small'},"
	     " {'colour', 'red', 'missile', 'fire-big'})");
	ASSERT_EQ(3u, BurningBuildingFrames.size());
	EXPECT_EQ(nullptr, BurningBuildingFrames[0].Missile) << "an unknown fire is no fire";
	EXPECT_EQ(0, BurningBuildingFrames[2].Percent) << "a missing percent is 0; other keys are skipped";
	EXPECT_EQ(nullptr, MissileBurningBuilding(90));
	EXPECT_EQ(MissileTypeByIdent("fire-small"), MissileBurningBuilding(75));
	EXPECT_EQ(MissileTypeByIdent("fire-big"), MissileBurningBuilding(50));
	EXPECT_EQ(MissileTypeByIdent("fire-big"), MissileBurningBuilding(1));
	EXPECT_EQ(nullptr, MissileBurningBuilding(0));

	// An empty call clears the list, so each call replaces the former list instead of adding to
	// it.
	Eval("DefineBurningBuilding()");
	EXPECT_TRUE(BurningBuildingFrames.empty());
	EXPECT_EQ(nullptr, MissileBurningBuilding(10)) << "no list: buildings no longer burn";
}

// One arrow in flight between two units and one local marker.
class MissileSaveTest : public MissileScriptTest
{
protected:
	// Positions are given as field centres: field 2 is 2 * 32 + 16 = 80 and field 20 is 656.
	// MakeMissile shifts them by half the 32-pixel size, so the arrow goes from x 64 to 640.
	void SetUp() override
	{
		MissileScriptTest::SetUp();
		CUnitType &type = Type("unit-archer");
		Ready();
		archer = &Make(type, 0, 2, 2);
		target = &Make(type, 1, 20, 2);
		arrow = &DefineMissile("missile-arrow", "Class = 'missile-class-point-to-point', Size = {32, 32}, Sleep = 1, Speed = 20");
		marker = &DefineMissile("missile-marker", "Class = 'missile-class-stay', Frames = 5, Sleep = 2");
		Missile *m = MakeMissile(arrow, 80, 80, 656, 80);
		// The missile holds counted references to both units, which it gives back when freed; the
		// loading test relies on that count.
		m->SourceUnit = AddUnitReference(*archer);
		m->TargetUnit = AddUnitReference(*target);
		// The first action only sets up the line, the other two move 20 pixels each, so the arrow
		// stands at 104 with step 40 of 576.
		Cycles(3);
		// Made after the cycles, so the marker has not acted and is saved with state 0 and its
		// full wait of 2.
		Missile *click = MakeLocalMissile(marker, 300, 200, 300, 200);
		click->Hidden = 1;
		click->TTL = 40;
		click->Damage = -7;
	}

	// Goes through a real file, closed before it is read so that all text has reached it.
	std::string Saved()
	{
		const std::string path = user.path() + "/missiles.lua";
		{
			CFile file;
			EXPECT_NE(-1, file.open(path.c_str(), CL_OPEN_WRITE));
			SaveMissiles(file);
			file.close();
		}
		std::ifstream in(path);
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	CUnit *archer = nullptr;
	CUnit *target = nullptr;
	MissileType *arrow = nullptr;
	MissileType *marker = nullptr;
};

TEST_F(MissileSaveTest, TheSectionWritesEveryGlobalMissileThenEveryLocalOne)
{
	// Units appear by slot in four hex digits, filled in at run time. The marker has no units, so
	// its source and target keys are left out, and hidden is a bare flag without a value.
	char expected[1024];
	snprintf(expected, sizeof(expected),
	         "\n--- -----------------------------------------\n"
	         "--- MODULE: missiles\n\n"
	         "Missile(\"type\", \"missile-arrow\", \"global\", \"pos\", {104, 64}, \"origin-pos\", {64, 64},"
	         " \"goal\", {640, 64},\n"
	         "  \"frame\", 0, \"state\", 1, \"anim-wait\", 0, \"wait\", 1, \"delay\", 0,\n"
	         "  \"source\", \"U%04X\", \"target\", \"U%04X\", \"damage\", 0, \"ttl\", -1, \"step\", {40, 576})\n"
	         "Missile(\"type\", \"missile-marker\", \"local\", \"pos\", {300, 200}, \"origin-pos\", {300, 200},"
	         " \"goal\", {300, 200},\n"
	         "  \"frame\", 0, \"state\", 0, \"anim-wait\", 0, \"wait\", 2, \"delay\", 0,\n"
	         "  \"damage\", -7, \"ttl\", 40, \"hidden\",  \"step\", {0, 0})\n",
	         archer->Slot, target->Slot);
	EXPECT_EQ(expected, Saved());
}

TEST_F(MissileSaveTest, LoadingTheSectionRecreatesBothMissilesWhereTheyWere)
{
	// The text has to be taken while the missiles still exist; the units and types must outlive
	// them, since the section refers to both by name.
	const std::string text = Saved();
	const uint32_t archerRefs = archer->Refs;
	FreeMissiles();
	ASSERT_EQ(archerRefs - 1, archer->Refs);
	Eval(text);
	ASSERT_EQ(1u, GlobalMissiles.size());
	ASSERT_EQ(1u, LocalMissiles.size());
	// Loading must take the archer's reference again, or freeing the loaded missile would drop one
	// it never held.
	EXPECT_EQ(archerRefs, archer->Refs);
	const Missile &m = *GlobalMissiles[0];
	EXPECT_EQ(arrow, m.Type);
	EXPECT_FALSE(m.Local);
	EXPECT_EQ(104, m.X);
	EXPECT_EQ(64, m.SourceX);
	EXPECT_EQ(640, m.DX);
	EXPECT_EQ(40, m.CurrentStep);
	EXPECT_EQ(576, m.TotalStep);
	EXPECT_EQ(archer, m.SourceUnit);
	EXPECT_EQ(target, m.TargetUnit);
	const Missile &c = *LocalMissiles[0];
	EXPECT_TRUE(c.Local);
	EXPECT_EQ(1, c.Hidden);
	EXPECT_EQ(40, c.TTL);
	EXPECT_EQ(-7, c.Damage);
	// Saved again, the same text.
	EXPECT_EQ(text, Saved());
	// And it flies on from there: 20 pixels per action.
	Cycles(1);
	// One action moves it from 104 to 124. Had the saved state been lost, this action would have
	// set up the line afresh without moving.
	EXPECT_EQ(124, GlobalMissiles[0]->X);
}

class MissileReaderErrorTest : public MissileSaveTest, public ::testing::WithParamInterface<ErrorCase>
{
};

// SetUp leaves one global and one local missile, so counts of one each prove that a failed call
// leaves no half-read missile behind, even when the error comes after "global".
TEST_P(MissileReaderErrorTest, RaisesItsMessageAndMakesNothing)
{
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
	EXPECT_EQ(1u, GlobalMissiles.size());
	EXPECT_EQ(1u, LocalMissiles.size());
}

// The reader wants "type" first, then "local" or "global" once, then the other keys; "pos" alone
// may precede the place. Bad unit references range from an unused slot to a non-hex digit and no
// digits at all.
INSTANTIATE_TEST_SUITE_P(Cases, MissileReaderErrorTest, ::testing::Values(
	ErrorCase{"Missile('type', 'missile-rocket', 'global')", "Unknown missile type: missile-rocket"},
	ErrorCase{"Missile('global', 'frame', 1)", "Missile: \"global\" before \"type\""},
	ErrorCase{"Missile('type', 'missile-arrow', 'frame', 1, 'global')",
	          "Missile: \"frame\" before \"local\" or \"global\""},
	ErrorCase{"Missile('type', 'missile-arrow', 'hidden', 'local')",
	          "Missile: \"hidden\" before \"local\" or \"global\""},
	ErrorCase{"Missile('type', 'missile-arrow', 'pos', {1}, 'global')", "incorrect argument"},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'step', {1, 'a'})", "incorrect argument"},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'source', 'U7FFE')", "No unit for the reference U7FFE"},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'target', 'UFFFF')", "No unit for the reference UFFFF"},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'target', 'U12G4')", "No unit for the reference U12G4"},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'target', 'U')", "No unit for the reference U"},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'local')",
	          "Missile: \"local\" after \"local\" or \"global\""},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'speed', 3)", "Unsupported tag: speed"},
	ErrorCase{"Missile('type', 'missile-arrow', 'global', 'ttl')", "Missile: \"ttl\" has no value"},
	ErrorCase{"Missile('type', 'missile-arrow', 'pos', {1, 2})", "Missile: neither \"local\" nor \"global\""}));
