// Editing UTF-8 text in the menus' text field and text box: the caret and the selection move
// by whole characters, the control keys edit, the clipboard pastes, and no text a script
// sets makes editing or measuring throw.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <vector>

#include <guichan/key.hpp>

#include "support/qt_app.h"
#include "support/test_support.h"
#include "ui/gcn_text.h"
#include "ui/widget_support.h"
#include "video/font.h"
#include "video/font_test_sheet.h"

namespace {

using gcn::Key;

constexpr int Shift = 0x10000; // a key given with Shift held

struct EditCase
{
	const char *name;
	std::string text;     // the text set first (caret at its end)
	int caret;            // where the caret is put before the keys; -1: the end
	std::vector<int> keys;
	std::string result;
	int wantCaret;
	int selectionStart;
	int selectionLength;
};

class TextFieldKeys : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(TextFieldKeys, EditsByWholeCharacters)
{
	const EditCase &c = GetParam();
	widget_test::FixedFont font;
	EngineTextField field(c.text);
	field.setFont(&font);
	field.setSize(200, 12);
	field.setCaretPosition(c.caret < 0 ? unsigned(c.text.size()) : unsigned(c.caret));
	for (int k : c.keys) {
		field.handleKey(k & 0xFFFF, (k & Shift) != 0);
	}
	EXPECT_EQ(c.result, field.getText());
	EXPECT_EQ(unsigned(c.wantCaret), field.getCaretPosition());
	EXPECT_EQ(c.selectionStart, field.getSelectionStart());
	EXPECT_EQ(c.selectionLength, field.getSelectionLength());
	// The selection's far end is the caret after every key.
	EXPECT_EQ(int(field.getCaretPosition()), field.getSelectionStart() + field.getSelectionLength());
}

const std::string E = "\xC3\xA9"; // é

INSTANTIATE_TEST_SUITE_P(
	Cases, TextFieldKeys,
	::testing::Values(
		EditCase{"TypingEAcuteGivesItsTwoBytes", "", 0, {233}, E, 2, 2, 0},
		EditCase{"LeftStepsOverTheWholeCharacter", "", 0, {233, Key::LEFT}, E, 0, 0, 0},
		EditCase{"ShiftRightSelectsBothBytes", "", 0, {233, Key::LEFT, Key::RIGHT | Shift}, E, 2, 0, 2},
		EditCase{"DeleteErasesTheSelection", "", 0, {233, Key::LEFT, Key::RIGHT | Shift, Key::DELETE}, "", 0, 0, 0},
		EditCase{"ThreeCharactersSelectedLeftwardsAreReplaced", "abc", -1,
		         {Key::LEFT | Shift, Key::LEFT | Shift, Key::LEFT | Shift, 'x'}, "x", 1, 1, 0},
		EditCase{"ShiftHomeSelectsToTheStart", "abcd", 2, {Key::HOME | Shift}, "abcd", 0, 2, -2},
		EditCase{"ShiftEndSelectsToTheEnd", "ab" + E + "d", 1, {Key::END | Shift}, "ab" + E + "d", 5, 1, 4},
		EditCase{"CtrlAGoesToTheStart", "abc", -1, {KeyCtrlA}, "abc", 0, 0, 0},
		EditCase{"CtrlEGoesToTheEnd", "abc", 0, {KeyCtrlE}, "abc", 3, 3, 0},
		EditCase{"CtrlHErasesBackwards", "a" + E, -1, {KeyCtrlH}, "a", 1, 1, 0},
		EditCase{"CtrlUEmptiesTheField", "abc", 1, {KeyCtrlU}, "", 0, 0, 0},
		EditCase{"BackspaceErasesTheCharacterBeforeTheCaret", E + E, 2, {Key::BACKSPACE}, E, 0, 0, 0},
		EditCase{"DeleteErasesTheCharacterAtTheCaret", "a" + E + "b", 1, {Key::DELETE}, "ab", 1, 1, 0},
		EditCase{"ShiftLeftAtTheStartSelectsNothing", "ab", 0, {Key::LEFT | Shift}, "ab", 0, 0, 0},
		// Text from a script that is not UTF-8: a bad byte is a character of its own, a
		// sequence cut short at the end is one too, and the caret never leaves the text.
		EditCase{"ALoneLeadByteAtTheEndIsStepped", "ab\xC3", 2, {Key::RIGHT, Key::RIGHT}, "ab\xC3", 3, 3, 0},
		EditCase{"LatinOneBytesStepOneByOne", "caf\xE9!", 3, {Key::RIGHT, Key::BACKSPACE}, "caf!", 3, 3, 0},
		EditCase{"StrayContinuationBytesStepOneByOne", "\x80\x80" "a", -1, {Key::LEFT, Key::LEFT, Key::DELETE},
		         "\x80" "a", 1, 1, 0}),
	[](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

TEST(TextField, ReportsWhichKeysItUsedSoThatTheOthersReachTheHotKeys)
{
	widget_test::FixedFont font;
	EngineTextField field("ab");
	field.setFont(&font);
	field.setCaretPosition(0);
	EXPECT_FALSE(field.handleKey(Key::BACKSPACE, false)) << "nothing before the caret";
	EXPECT_FALSE(field.handleKey(Key::F5, false));
	EXPECT_FALSE(field.handleKey(0x416, false)) << "not a character of the key table";
	EXPECT_TRUE(field.handleKey(Key::RIGHT, true));
	// Erasing a selection used the key: it must not also fire a Delete hot key.
	EXPECT_TRUE(field.handleKey(Key::DELETE, false));
	EXPECT_EQ("b", field.getText());
	field.setCaretPosition(1);
	EXPECT_FALSE(field.handleKey(Key::DELETE, false)) << "nothing after the caret";
}

TEST(TextField, EnterFiresTheAction)
{
	EngineTextField field("x");
	widget_test::ActionCounter counter;
	field.addActionListener(&counter);
	field.setActionEventId("name");
	EXPECT_TRUE(field.handleKey(Key::ENTER, false));
	ASSERT_EQ(1, counter.count());
	EXPECT_EQ("name", counter.ids[0]);
}

TEST(TextField, SettingTheTextOrTheCaretKeepsThemOnCharacterStarts)
{
	EngineTextField field("a" + E + "b");
	field.setCaretPosition(2); // inside é
	EXPECT_EQ(1u, field.getCaretPosition());
	field.setCaretPosition(99);
	EXPECT_EQ(4u, field.getCaretPosition());
	field.handleKey(Key::LEFT, true);
	field.setText("z");
	EXPECT_EQ(1u, field.getCaretPosition());
	EXPECT_EQ(0, field.getSelectionLength());
	field.setText("");
	EXPECT_EQ(0u, field.getCaretPosition());
}

class Clipboard : public ::testing::Test
{
protected:
	void SetUp() override
	{
		TestQtApp();
		clipboard = QGuiApplication::clipboard();
		clipboard->setText("x");
		if (clipboard->text() != "x") {
			GTEST_SKIP() << "the platform's clipboard does not keep text inside the process";
		}
	}
	QClipboard *clipboard = nullptr;
};

TEST_F(Clipboard, PasteInsertsAtTheCaretAndReplacesTheSelection)
{
	EngineTextField field("abcd");
	field.setCaretPosition(2);
	clipboard->setText("XY");
	EXPECT_TRUE(field.handleKey(KeyCtrlV, false));
	EXPECT_EQ("abXYcd", field.getText());
	EXPECT_EQ(4u, field.getCaretPosition());
	field.handleKey(Key::LEFT, true);
	field.handleKey(Key::LEFT, true);
	clipboard->setText("-");
	field.handleKey(KeyCtrlV, false);
	EXPECT_EQ("ab-cd", field.getText());
}

TEST_F(Clipboard, AClipboardOfOtherThanPrintableAsciiPastesNothing)
{
	for (const char *text : {"tab\there", "caf\xC3\xA9"}) {
		EngineTextField field("ab");
		clipboard->setText(QString::fromUtf8(text));
		EXPECT_FALSE(field.handleKey(KeyCtrlV, false)) << text;
		EXPECT_EQ("ab", field.getText()) << text;
	}
}

TEST_F(Clipboard, TheTextBoxPastesIntoItsRowWhenEditable)
{
	EngineTextBox box("one");
	box.setCaretRowColumn(0, 3);
	clipboard->setText("!!");
	EXPECT_TRUE(box.handleKey(KeyCtrlV));
	EXPECT_EQ("one!!", box.getTextRow(0));
	box.setEditable(false);
	EXPECT_FALSE(box.handleKey(KeyCtrlV));
	EXPECT_EQ("one!!", box.getTextRow(0));
}

class TextFieldMouse : public widget_test::WidgetTest
{
};

TEST_F(TextFieldMouse, AClickPutsTheCaretAndADragSelects)
{
	EngineTextField field("ab" + E + "cd");
	field.setPosition(10, 10);
	field.setSize(200, 12);
	top->add(&field);
	// Characters are 6 pixels wide after a margin of 2: x 10 + 2 + 14 is inside é.
	Click(26, 12);
	EXPECT_EQ(2u, field.getCaretPosition());
	MouseButton(true, 26, 12);
	MouseMove(38, 12);
	MouseButton(false, 38, 12);
	EXPECT_EQ(2, field.getSelectionStart());
	EXPECT_EQ(field.getCaretPosition(), 5u);
	EXPECT_EQ(3, field.getSelectionLength());
	// The selection is drawn as a grey box behind its three characters.
	gui->setUseDirtyDrawing(false);
	bool grey = false;
	for (const widget_test::Drawn &d : Draw()) {
		grey = grey || (d.kind == "fill" && d.color == gcn::Color(127, 127, 127) && d.x == 24 && d.w == 12);
	}
	EXPECT_TRUE(grey);
	top->remove(&field);
}

struct BoxCase
{
	const char *name;
	std::vector<std::string> rows;
	int row, column;
	bool editable;
	int key;
	bool handled;
	std::vector<std::string> result;
	int wantRow, wantColumn;
};

class TextBoxKeys : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(TextBoxKeys, EditRowsByWholeCharacters)
{
	const BoxCase &c = GetParam();
	widget_test::FixedFont font;
	EngineTextBox box;
	box.setFont(&font);
	std::string text;
	for (size_t i = 0; i < c.rows.size(); ++i) {
		text += (i ? "\n" : "") + c.rows[i];
	}
	box.setText(text);
	box.setEditable(c.editable);
	box.setCaretRowColumn(c.row, c.column);
	EXPECT_EQ(c.handled, box.handleKey(c.key));
	std::vector<std::string> rows;
	for (unsigned i = 0; i < box.getNumberOfRows(); ++i) {
		rows.push_back(box.getTextRow(int(i)));
	}
	EXPECT_EQ(c.result, rows);
	EXPECT_EQ(unsigned(c.wantRow), box.getCaretRow());
	EXPECT_EQ(unsigned(c.wantColumn), box.getCaretColumn());
}

INSTANTIATE_TEST_SUITE_P(
	Cases, TextBoxKeys,
	::testing::Values(
		BoxCase{"EnterInAReadOnlyBoxIsNotUsed", {"ab"}, 0, 1, false, Key::ENTER, false, {"ab"}, 0, 1},
		BoxCase{"EnterSplitsTheRow", {"ab"}, 0, 1, true, Key::ENTER, true, {"a", "b"}, 1, 0},
		BoxCase{"TabInsertsFourBlanks", {"ab"}, 0, 1, true, Key::TAB, true, {"a    b"}, 0, 5},
		BoxCase{"BackspaceAtColumnZeroJoinsTheRows", {"one", "two", "six"}, 2, 0, true, Key::BACKSPACE, true,
		        {"one", "twosix"}, 1, 3},
		BoxCase{"DeleteAtTheRowEndJoinsTheNextRow", {"ab", "cd"}, 0, 2, true, Key::DELETE, true, {"abcd"}, 0, 2},
		BoxCase{"LeftAtARowStartGoesToThePreviousRowEnd", {"ab", "cd"}, 1, 0, false, Key::LEFT, true,
		        {"ab", "cd"}, 0, 2},
		BoxCase{"RightAtTheLastRowEndStays", {"ab"}, 0, 2, false, Key::RIGHT, true, {"ab"}, 0, 2},
		BoxCase{"BackspaceStepsOverAWholeCharacter", {"a" + E}, 0, 3, true, Key::BACKSPACE, true, {"a"}, 0, 1},
		BoxCase{"DownPlacesTheColumnOnACharacterStart", {"abc", E + E}, 0, 3, false, Key::DOWN, true,
		        {"abc", E + E}, 1, 4},
		BoxCase{"UpPlacesTheColumnInsideTheShorterRow", {"a", "abcd"}, 1, 3, false, Key::UP, true,
		        {"a", "abcd"}, 0, 1},
		BoxCase{"ATypedCharacterIsInsertedAsUtf8", {"ab"}, 0, 1, true, 233, true, {"a" + E + "b"}, 0, 3}),
	[](const ::testing::TestParamInfo<BoxCase> &info) { return std::string(info.param.name); });

TEST(TextBox, PageKeysMoveByTheRowsThatFitIntoTheParent)
{
	widget_test::FixedFont font;
	gcn::Container parent;
	parent.setSize(100, 35); // three rows of 10 pixels
	EngineTextBox box;
	box.setFont(&font);
	box.setText("0\n1\n2\n3\n4\n5\n6\n7");
	parent.add(&box);
	box.setCaretRowColumn(0, 0);
	box.handleKey(Key::PAGE_DOWN);
	EXPECT_EQ(3u, box.getCaretRow());
	box.handleKey(Key::PAGE_DOWN);
	box.handleKey(Key::PAGE_DOWN);
	EXPECT_EQ(7u, box.getCaretRow()) << "clamped to the last row";
	box.handleKey(Key::PAGE_UP);
	EXPECT_EQ(4u, box.getCaretRow());
	parent.remove(&box);
	// Without a parent it still moves, at least a row at a time.
	box.handleKey(Key::PAGE_UP);
	EXPECT_LT(box.getCaretRow(), 4u);
}

// The engine's font measures UTF-8: the character under a pixel is found by whole
// characters, and bytes that are no UTF-8 are measured instead of refused.
TEST(FontIndex, TheCharacterUnderAPixelIsAWholeCharacter)
{
	testing_support::TempDir dir;
	graphic_test::OpenScreen(64, 64, 32);
	// Cells of space, '!', '"' and '#' (glyphs of different widths), and a second row so that
	// the first row is measured.
	ASSERT_TRUE(font_test::WriteSheet(dir / "sheet.png", 4, 4, 4, 2,
	                                  {{1, {"000"}}, {2, {"00"}}, {3, {"0"}}}));
	CGraphic *g = CGraphic::New(dir / "sheet.png", 4, 4);
	CFont *font = CFont::New("index-test", g);
	font->G->Load();
	font->MeasureWidths();
	const std::string text = std::string("!") + E + "\"#";
	// Where each character ends, in pixels.
	const int w1 = font->Width("!");
	const int w2 = font->Width("!" + E);
	const int w3 = font->Width("!" + E + "\"");
	ASSERT_LT(0, w1);
	ASSERT_LT(w1, w2);
	ASSERT_LT(w2, w3);
	const struct {
		int x;
		int index;
	} cases[] = {{0, 0}, {w1 - 1, 0}, {w1, 1}, {w2 - 1, 1}, {w2, 3}, {w3, 4}, {1000, int(text.size())}};
	for (const auto &c : cases) {
		EXPECT_EQ(c.index, font->getStringIndexAt(text, c.x)) << "x " << c.x;
	}
	// The font draws nothing from a byte that is no UTF-8 on: a pixel right of what is drawn
	// lies past the end, wherever bad bytes are (measuring never refuses them).
	EXPECT_EQ(0, font->getStringIndexAt(std::string("!\xC3"), 0));
	EXPECT_EQ(2, font->getStringIndexAt(std::string("!\xC3"), w1));
	EXPECT_EQ(3, font->getStringIndexAt(std::string("!\x80!"), w1));
}

} // namespace
