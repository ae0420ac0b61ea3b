// DefineAnimations: op parsing, jumps, the list of scripts in definition order, errors and
// redefinition of a set.

#include <set>

#include "unit/animation.h"
#include "unit/lua_definitions_fixture.h"

namespace {

using AnimationTest = LuaDefinitionsTest;

// Rows pair a Lua chunk with the whole message it must raise. Labels belong to one script: 'label
// top' in Still does not serve a goto in Move. Trailing blanks are no argument, so 'wait   '
// counts as missing its number and 'random-frame 3 ' as missing its second one.
const ErrorCase DefineAnimationsErrors[] = {
	{"DefineAnimations('a')", "incorrect argument"},
	{"DefineAnimations('a', {}, {})", "incorrect argument"},
	{"DefineAnimations('a', 'frame 1')", "incorrect argument"},
	{"DefineAnimations('a', {Still = 'frame 1'})", "incorrect argument"},
	{"DefineAnimations('a', {Dance = {'frame 1'}})", "Unsupported animation: Dance"},
	{"DefineAnimations('a', {Still = {'frame 1', 'jump 3'}})", "Unknown animation: jump"},
	{"DefineAnimations('a', {Still = {'unbreakable on'}})", "Unbreakable must be 'begin' or 'end'.  Found: on"},
	{"DefineAnimations('a', {Still = {'unbreakable'}})", "Unbreakable must be 'begin' or 'end'.  Found: "},
	{"DefineAnimations('a', {Still = {'random-goto 50'}})", "Missing random-goto label"},
	{"DefineAnimations('a', {Still = {'goto nowhere'}})", "Label not found: nowhere"},
	{"DefineAnimations('a', {Still = {'label top'}, Move = {'goto top'}})", "Label not found: top"},
	{"DefineAnimations('a', {Still = {'random-goto 20 start'}})", "Label not found: start"},
	// An op without the argument it needs is refused instead of guessed.
	{"DefineAnimations('a', {Still = {'frame'}})", "Missing argument for frame"},
	{"DefineAnimations('a', {Still = {'wait   '}})", "Missing argument for wait"},
	{"DefineAnimations('a', {Still = {'sound'}})", "Missing argument for sound"},
	{"DefineAnimations('a', {Still = {'random-wait 3'}})", "Missing argument for random-wait"},
	{"DefineAnimations('a', {Still = {'random-frame 3 '}})", "Missing argument for random-frame"},
	{"DefineAnimations('a', {Still = {'goto'}})", "Missing argument for goto"},
};

// TEST_P needs a class that also carries a parameter, which the plain AnimationTest alias lacks;
// Eval and ErrorOf still come from the Lua fixture.
class DefineAnimationsErrorTest : public LuaDefinitionsTest,
                                  public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(DefineAnimationsErrorTest, RaisesTheMessage)
{
	// Equality, not a substring search: extra text around the message would fail the case too.
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
	// Nothing of a failed call is listed.
	EXPECT_TRUE(AnimationScripts.empty());
}

// Rows run as separate tests with a fresh fixture, so a failing row does not hide the ones after
// it.
INSTANTIATE_TEST_SUITE_P(Cases, DefineAnimationsErrorTest, ::testing::ValuesIn(DefineAnimationsErrors));

// Four op strings give five array elements. The terminator at index 4 is found by position only,
// since the last real op has a null Next.
TEST_F(AnimationTest, OpsAreLinkedInOrderAndEndWithATerminator)
{
	Eval("DefineAnimations('a', {Still = {'frame 0', 'wait 4', 'frame 5', 'wait 4'}})");
	const CUnitAnimationOp *ops = AnimationSetByIdent("a")->Still;
	ASSERT_NE(nullptr, ops);
	EXPECT_EQ(AnimationFrame, ops[0].Kind);
	EXPECT_EQ(0, ops[0].Frame);
	EXPECT_EQ(AnimationWait, ops[1].Kind);
	EXPECT_EQ(4, ops[1].Wait);
	EXPECT_EQ(5, ops[2].Frame);
	// Comparing addresses shows that the ops lie side by side in one array. The loop stops at
	// index 2 because ops[3] has no successor to link to.
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(&ops[i + 1], ops[i].Next);
	}
	EXPECT_EQ(nullptr, ops[3].Next);
	EXPECT_EQ(AnimationEnd, ops[4].Kind);
}

TEST_F(AnimationTest, JumpsReachTheirLabelsEitherSide)
{
	// Labels take up an element like other ops, so in Still the jumps sit at 3 and 4 and both
	// point back to 0. In Move the equal labels are elements 2 and 3.
	Eval("DefineAnimations('a', {Still = {'label start', 'frame 1', 'wait 2', 'random-goto 50 start', "
	     "'goto start'}, Move = {'goto later', 'frame 1', 'label later', 'label later'}})");
	const CUnitAnimationOp *still = AnimationSetByIdent("a")->Still;
	EXPECT_EQ(AnimationLabel, still[0].Kind);
	EXPECT_EQ(AnimationRandomGoto, still[3].Kind);
	EXPECT_EQ(50, still[3].Random);
	EXPECT_EQ(&still[0], still[3].Goto);
	EXPECT_EQ(AnimationGoto, still[4].Kind);
	EXPECT_EQ(&still[0], still[4].Goto);
	// A label may follow its goto; the first of equal labels counts.
	const CUnitAnimationOp *move = AnimationSetByIdent("a")->Move;
	EXPECT_EQ(&move[2], move[0].Goto);
}

TEST_F(AnimationTest, ArgumentsOfEveryOp)
{
	// Blanks between words may repeat, and a word that is no number reads as 0 ('wait x'). A sound
	// name keeps its inner blank, while random-sound splits its text into names and, unlike sound,
	// may have none.
	Eval("DefineAnimations('a', {Still = {'frame   7', 'frame -1', 'wait x', 'exact-frame 12', "
	     "'random-frame 2   9', 'random-wait 1 4', 'sound ember crackle', 'random-sound a  b c', "
	     "'random-sound', 'attack', 'rotate -2', 'random-rotate 3', 'move 4', 'unbreakable begin', "
	     "'unbreakable end', 'wait 99999999999'}})");
	const CUnitAnimationOp *op = AnimationSetByIdent("a")->Still;
	EXPECT_EQ(7, op[0].Frame);
	EXPECT_EQ(-1, op[1].Frame);
	EXPECT_EQ(0, op[2].Wait);
	EXPECT_EQ(AnimationExactFrame, op[3].Kind);
	EXPECT_EQ(12, op[3].Frame);
	EXPECT_EQ(AnimationRandomFrame, op[4].Kind);
	EXPECT_EQ(2, op[4].MinFrame);
	EXPECT_EQ(9, op[4].MaxFrame);
	EXPECT_EQ(1, op[5].MinWait);
	EXPECT_EQ(4, op[5].MaxWait);
	EXPECT_EQ(AnimationSound, op[6].Kind);
	EXPECT_EQ("ember crackle", op[6].Name);
	// Defining the op stores just the name; the sound pointer is still null at this point.
	EXPECT_EQ(nullptr, op[6].Sound);
	EXPECT_EQ(AnimationRandomSound, op[7].Kind);
	EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), op[7].Names);
	EXPECT_EQ(3, op[7].NumSounds);
	// The sound list already has one slot per name.
	EXPECT_EQ(3u, op[7].Sounds.size());
	EXPECT_EQ(0, op[8].NumSounds);
	EXPECT_TRUE(op[8].Names.empty());
	EXPECT_EQ(AnimationAttack, op[9].Kind);
	EXPECT_EQ(-2, op[10].Rotate);
	EXPECT_EQ(AnimationRandomRotate, op[11].Kind);
	EXPECT_EQ(3, op[11].Rotate);
	EXPECT_EQ(4, op[12].Move);
	EXPECT_EQ(1, op[13].Begin);
	EXPECT_EQ(AnimationUnbreakable, op[14].Kind);
	EXPECT_EQ(0, op[14].Begin);
	// Numbers beyond the int range are kept at its bound.
	EXPECT_EQ(2147483647, op[15].Wait);
}

TEST_F(AnimationTest, ScriptsAreListedInSlotOrderPerDefinition)
{
	// Move is written before Still on purpose: Lua gives table keys no dependable order, so
	// indexes can only be repeatable if the slots decide it.
	Eval("DefineAnimations('walker', {Move = {'move 2'}, Still = {'frame 0'}})\n"
	     "DefineAnimations('corpse', {Death = {'frame 9'}})");
	ASSERT_EQ(3u, AnimationScripts.size());
	EXPECT_EQ(AnimationSetByIdent("walker")->Still, AnimationScripts[0]);
	EXPECT_EQ(AnimationSetByIdent("walker")->Move, AnimationScripts[1]);
	EXPECT_EQ(AnimationSetByIdent("corpse")->Death, AnimationScripts[2]);
	EXPECT_EQ(2, AnimationScriptIndex(AnimationSetByIdent("corpse")->Death));
	// An unknown name is entered with null.
	EXPECT_EQ(nullptr, AnimationSetByIdent("nothing"));
	// Since count inserts nothing, a result of 1 shows that the lookup above made the entry.
	EXPECT_EQ(1u, UnitAnimationSets.count("nothing"));
}

// Redefinition merges into the existing set: slots the second call leaves out keep their script,
// and a replaced script stays in the list so that later indexes do not shift.
TEST_F(AnimationTest, RedefiningASetListsEachScriptOnceAndKeepsIndexes)
{
	Eval("DefineAnimations('walker', {Still = {'frame 0'}, Move = {'move 2'}})");
	CUnitAnimationSet *set = AnimationSetByIdent("walker");
	// Both pointers are saved before the second call, because set->Move will then name another
	// script.
	CUnitAnimationOp *still = set->Still;
	CUnitAnimationOp *oldMove = set->Move;
	Eval("DefineAnimations('walker', {Move = {'move 4'}, Attack = {'attack'}})");
	EXPECT_EQ(set, AnimationSetByIdent("walker"));
	EXPECT_EQ(still, set->Still);
	ASSERT_NE(oldMove, set->Move);
	EXPECT_EQ(4, set->Move[0].Move);
	// Two scripts from the first call plus the new Attack and Move make four; the untouched Still
	// is not listed again.
	ASSERT_EQ(4u, AnimationScripts.size());
	EXPECT_EQ(still, AnimationScripts[0]);
	EXPECT_EQ(oldMove, AnimationScripts[1]);
	// The new scripts follow in slot order: Attack before Move.
	EXPECT_EQ(set->Attack, AnimationScripts[2]);
	EXPECT_EQ(set->Move, AnimationScripts[3]);
	// A set drops duplicates, so equal sizes mean that no script is listed twice.
	const std::set<CUnitAnimationOp *> distinct(AnimationScripts.begin(), AnimationScripts.end());
	EXPECT_EQ(AnimationScripts.size(), distinct.size());
}

// The failing call also holds a valid Still, which must not replace the old one: a definition
// takes effect as a whole or not at all.
TEST_F(AnimationTest, AFailedDefinitionChangesNothing)
{
	Eval("DefineAnimations('walker', {Still = {'frame 0'}})");
	CUnitAnimationSet *set = AnimationSetByIdent("walker");
	CUnitAnimationOp *still = set->Still;
	EXPECT_EQ("Unknown animation: hop",
	          ErrorOf("DefineAnimations('walker', {Still = {'frame 1'}, Move = {'hop'}})"));
	EXPECT_EQ(still, set->Still);
	EXPECT_EQ(nullptr, set->Move);
	EXPECT_EQ(1u, AnimationScripts.size());
	EXPECT_EQ("Unknown animation: hop", ErrorOf("DefineAnimations('fresh', {Move = {'hop'}})"));
	// Indexing the map creates a null entry for an absent name, so this holds whether the failed
	// call left no entry or a null one.
	EXPECT_EQ(nullptr, UnitAnimationSets["fresh"]);
}

} // namespace
