// DefineConstruction: its errors, redefinition and the lookup by ident.

#include "unit/lua_definitions_fixture.h"

namespace {

using ConstructionTest = LuaDefinitionsTest;

// Each row pairs Lua statements with the message they must raise. A Size has to be a table of two
// numbers, so both {64} and a bare 64 are refused. The unsupported-tag message names whatever was
// not recognised: for a stage with File = 'side' that is the value side, not the key File.
const ErrorCase DefineConstructionErrors[] = {
	{"DefineConstruction('construction-a')", "incorrect argument"},
	{"DefineConstruction('construction-a', {}, 3)", "incorrect argument"},
	{"DefineConstruction('construction-a', 'frame.png')", "incorrect argument"},
	{"DefineConstruction('construction-a', {Files = 'frame.png'})", "incorrect argument"},
	{"DefineConstruction('construction-a', {Files = {File = 'f.png', Size = {64}}})", "incorrect argument"},
	{"DefineConstruction('construction-a', {ShadowFiles = {File = 'f.png', Size = 64}})", "incorrect argument"},
	{"DefineConstruction('construction-a', {Files = {File = 'f.png', Tint = 2}})", "Unsupported tag: Tint"},
	{"DefineConstruction('construction-a', {Constructions = 5})", "incorrect argument"},
	{"DefineConstruction('construction-a', {Constructions = {5}})", "incorrect argument"},
	{"DefineConstruction('construction-a', {Constructions = {{File = 'side'}}})", "Unsupported tag: side"},
	{"DefineConstruction('construction-a', {Constructions = {{Speed = 1}}})", "Unsupported tag: Speed"},
	{"DefineConstruction('construction-a', {Rubble = true})", "Unsupported tag: Rubble"},
	// A sheet without its file could not be loaded.
	{"DefineConstruction('construction-a', {Files = {Size = {64, 64}}})", "Files needs a File"},
	{"DefineConstruction('construction-a', {ShadowFiles = {Size = {64, 64}}})", "ShadowFiles needs a File"},
};

class DefineConstructionErrorTest : public LuaDefinitionsTest,
                                    public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(DefineConstructionErrorTest, RaisesTheMessage)
{
	// The whole text is compared, not a part of it, so a row has to hold exactly what ErrorOf
	// returns.
	EXPECT_EQ(GetParam().Message, ErrorOf(GetParam().Statements));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefineConstructionErrorTest, ::testing::ValuesIn(DefineConstructionErrors));

// Follows the Next links from Frames and copies the stages in list order, so that a test can count
// and index them. A construction without stages gives an empty vector. The Next pointers in the
// copies still point into the construction's own list.
std::vector<CConstructionFrame> Stages(const CConstruction &construction)
{
	std::vector<CConstructionFrame> stages;
	for (const CConstructionFrame *f = construction.Frames; f; f = f->Next) {
		stages.push_back(*f);
	}
	return stages;
}

TEST_F(ConstructionTest, ASecondDefinitionReplacesFilesAndAppendsStages)
{
	Eval("DefineConstruction('construction-frame', {Files = {File = 'a.png', Size = {64, 48}}, "
	     "Constructions = {{Percent = 0, File = 'construction', Frame = 0}, {Percent = 40, Frame = 1}}})\n"
	     "DefineConstruction('construction-frame', {Files = {File = 'b.png', Size = {96, 96}}, "
	     "ShadowFiles = {File = 'b-shadow.png', Size = {96, 80}}, "
	     "Constructions = {{Percent = 70, File = 'main', Frame = 3}, {File = 'construction'}}})");
	// The same ident twice leaves one entry, and the check must stop the test before
	// Constructions[0] is read.
	ASSERT_EQ(1u, Constructions.size());
	const CConstruction &c = *Constructions[0];
	EXPECT_EQ("b.png", c.File.File);
	EXPECT_EQ(96, c.File.Width);
	EXPECT_EQ("b-shadow.png", c.ShadowFile.File);
	EXPECT_EQ(80, c.ShadowFile.Height);
	const std::vector<CConstructionFrame> stages = Stages(c);
	ASSERT_EQ(4u, stages.size());
	// The columns are Percent, File and Frame, where File is 0 for 'construction' and 1 for
	// 'main'. Keys left out read as 0: the second stage names no File, the fourth neither Percent
	// nor Frame. That fourth stage stays behind the one at 70, so stages keep the order of
	// definition and are not sorted by Percent.
	const int expected[4][3] = {{0, 0, 0}, {40, 0, 1}, {70, 1, 3}, {0, 0, 0}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(expected[i][0], stages[i].Percent) << i;
		EXPECT_EQ(expected[i][1], stages[i].File) << i;
		EXPECT_EQ(expected[i][2], stages[i].Frame) << i;
	}
}

TEST_F(ConstructionTest, LookupIsExactAndKeepsDefinitionOrder)
{
	// Defining b before a tells definition order from alphabetical order.
	Eval("DefineConstruction('construction-b', {}) DefineConstruction('construction-a', {})");
	ASSERT_EQ(2u, Constructions.size());
	EXPECT_EQ(Constructions[0], ConstructionByIdent("construction-b"));
	EXPECT_EQ(Constructions[1], ConstructionByIdent("construction-a"));
	// Differs from a defined ident only in its capital C, so the lookup must heed case.
	EXPECT_EQ(nullptr, ConstructionByIdent("Construction-a"));
	EXPECT_EQ(nullptr, ConstructionByIdent("construction-c"));
	// Without "ShadowFiles" there is no shadow to load.
	EXPECT_TRUE(Constructions[0]->ShadowFile.File.empty());
	EXPECT_EQ(nullptr, Constructions[0]->Frames);
}

} // namespace
