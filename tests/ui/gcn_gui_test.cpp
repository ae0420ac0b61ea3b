// The GUI's key path and drawing: hot keys by value and by name, keys that the focused
// widget leaves to the hot keys, Tab focus, key repeat in the SDL adapter, dirty drawing and
// widgets that go while the GUI still remembers them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <guichan/exception.hpp>
#include <guichan/key.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/label.hpp>

#include "ui/engine_widgets.h"
#include "ui/gcn_ext.h"
#include "ui/gcn_text.h"
#include "ui/widget_support.h"
#include "video/keys.h"

namespace {

using gcn::Key;
using widget_test::ActionCounter;

TEST(HotKeys, ValuesAndNamesAsStored)
{
	gcn::Label w("x");
	const struct {
		int set;
		int stored;
	} values[] = {{65, 97}, {'z', 'z'}, {1016, 1016}, {200, 200}, {0, 0}};
	for (const auto &v : values) {
		SetWidgetHotKey(&w, v.set);
		EXPECT_EQ(v.stored, WidgetHotKey(&w)) << v.set;
	}
	SetWidgetHotKey(&w, "escape");
	EXPECT_EQ(Key::ESCAPE, WidgetHotKey(&w));
	SetWidgetHotKey(&w, "F10");
	EXPECT_EQ(Key::F10, WidgetHotKey(&w));
	SetWidgetHotKey(&w, "Q");
	EXPECT_EQ('q', WidgetHotKey(&w));
	SetWidgetHotKey(&w, static_cast<const char *>(nullptr));
	EXPECT_EQ('q', WidgetHotKey(&w)) << "no name: unchanged";
	try {
		SetWidgetHotKey(&w, "no-such-key");
		ADD_FAILURE() << "an unknown name is refused";
	} catch (const gcn::Exception &e) {
		EXPECT_EQ("Could not parse hot key", e.getMessage());
	}
	EXPECT_EQ(0, WidgetHotKey(&w));
}

TEST(HotKeys, KeyNamesGiveTheLibrarysValues)
{
	EXPECT_EQ(Key::ESCAPE, gcn::hotKeyFromName("escape"));
	EXPECT_EQ(Key::ENTER, gcn::hotKeyFromName("return"));
	EXPECT_EQ(Key::LEFT, gcn::hotKeyFromName("left"));
	EXPECT_EQ('a', gcn::hotKeyFromName("A"));
	EXPECT_EQ(0, gcn::hotKeyFromName("nothing"));
	// The caption marks of a button widget reach the same table.
	ButtonWidget named("~<F2~> options");
	EXPECT_EQ(Key::F2, WidgetHotKey(&named));
	ButtonWidget marked("~!Quit");
	EXPECT_EQ('q', WidgetHotKey(&marked));
	ButtonWidget plain("Back");
	EXPECT_EQ(0, WidgetHotKey(&plain));
}

TEST(HotKeys, AWidgetsHotKeyGoesWithIt)
{
	const gcn::Label *address;
	{
		auto w = std::make_unique<gcn::Label>("x");
		SetWidgetHotKey(w.get(), 'k');
		address = w.get();
	}
	auto again = std::make_unique<gcn::Label>("y");
	// A widget made where the old one was has no hot key of its own.
	if (again.get() == address) {
		EXPECT_EQ(0, WidgetHotKey(again.get()));
	}
	EXPECT_EQ(0, WidgetHotKey(address));
}

class HotKeyGui : public widget_test::WidgetTest
{
protected:
	void SetUp() override
	{
		WidgetTest::SetUp();
		quit.setPosition(10, 10);
		quit.addActionListener(&quitActions);
		top->add(&quit);
		field.setPosition(10, 40);
		field.setSize(100, 12);
		top->add(&field);
	}
	void TearDown() override
	{
		top->clear();
		WidgetTest::TearDown();
	}
	ButtonWidget quit{"~!Quit"};
	EngineTextField field{""};
	ActionCounter quitActions;
};

TEST_F(HotKeyGui, AHotKeyFiresOnItsReleaseNotOnItsPress)
{
	KeyDown(SDLK_q, 'q');
	EXPECT_EQ(0, quitActions.count());
	KeyUp(SDLK_q);
	EXPECT_EQ(1, quitActions.count());
	// Shift+Q is the same hot key.
	KeyDown(SDLK_q, 'Q', KMOD_LSHIFT);
	KeyUp(SDLK_q, KMOD_LSHIFT);
	EXPECT_EQ(2, quitActions.count());
	// A release alone (its press went elsewhere) fires nothing.
	KeyUp(SDLK_q);
	EXPECT_EQ(2, quitActions.count());
}

TEST_F(HotKeyGui, TheFocusedTextFieldTakesItsKeysFirst)
{
	field.requestFocus();
	Key(SDLK_q, 'q');
	EXPECT_EQ("q", field.getText());
	EXPECT_EQ(0, quitActions.count());
	// A key the field does not use goes on to the hot keys.
	SetWidgetHotKey(&quit, Key::F3);
	Key(SDLK_F3);
	EXPECT_EQ(1, quitActions.count());
	EXPECT_EQ("q", field.getText());
}

TEST_F(HotKeyGui, AHiddenOrDisabledButtonDoesNotAnswer)
{
	quit.setEnabled(false);
	Key(SDLK_q, 'q');
	quit.setEnabled(true);
	quit.setVisible(false);
	Key(SDLK_q, 'q');
	EXPECT_EQ(0, quitActions.count());
	quit.setVisible(true);
	Key(SDLK_q, 'q');
	EXPECT_EQ(1, quitActions.count());
}

TEST_F(HotKeyGui, TheFirstWidgetWithTheKeyInTheFocusOrderAnswers)
{
	ButtonWidget other("~!Quietly");
	ActionCounter otherActions;
	other.addActionListener(&otherActions);
	top->add(&other);
	Key(SDLK_q, 'q');
	EXPECT_EQ(1, quitActions.count());
	EXPECT_EQ(0, otherActions.count());
	top->remove(&other);
}

TEST_F(HotKeyGui, TabMovesTheFocusAndShiftTabBack)
{
	gcn::Button third("third");
	top->add(&third);
	quit.requestFocus();
	Key(SDLK_TAB, '\t');
	EXPECT_TRUE(field.isFocused());
	EXPECT_EQ("", field.getText()) << "Tab moves the focus; the field does not see it";
	Key(SDLK_TAB, '\t');
	EXPECT_TRUE(third.isFocused());
	Key(SDLK_TAB, '\t', KMOD_LSHIFT);
	EXPECT_TRUE(field.isFocused());
	// With tabbing off, Tab is a character for the focused field.
	gui->setTabbingEnabled(false);
	Key(SDLK_TAB, '\t');
	EXPECT_EQ("\t", field.getText());
	top->remove(&third);
}

TEST_F(HotKeyGui, AHeldKeyRepeatsUntilAnyKeyIsReleased)
{
	field.requestFocus();
	input.pushInput(KeyEvent(true, SDLK_x, 'x', KMOD_NONE));
	gui->logic();
	input.repeatLastKey();
	input.repeatLastKey();
	gui->logic();
	EXPECT_EQ("xxx", field.getText());
	// Releasing another key stops the repeat as well.
	input.pushInput(KeyEvent(false, SDLK_LSHIFT, 0, KMOD_NONE));
	input.repeatLastKey();
	gui->logic();
	EXPECT_EQ("xxx", field.getText());
	EXPECT_FALSE(input.isKeyHeld());
}

TEST_F(HotKeyGui, AKeyWithoutACharacterIsItsKeyCode)
{
	// Some key presses carry no Unicode value (a synthetic event, a key with Ctrl and Alt):
	// the hot key of the letter still answers.
	Key(SDLK_q, 0);
	EXPECT_EQ(1, quitActions.count());
}

class DirtyDrawing : public widget_test::WidgetTest
{
protected:
	void SetUp() override
	{
		WidgetTest::SetUp();
		button.setPosition(100, 100);
		top->add(&button);
		gui->setUseDirtyDrawing(true);
		Draw();
	}
	void TearDown() override
	{
		top->clear();
		WidgetTest::TearDown();
	}
	gcn::Button button{"OK"};
};

TEST_F(DirtyDrawing, AnIdleFrameDrawsNothing)
{
	EXPECT_TRUE(Draw().empty());
	MouseMove(5, 5);
	Draw(); // the mouse entered the screen
	MouseMove(9, 7); // plain motion inside a widget changes nothing
	EXPECT_TRUE(Draw().empty());
}

TEST_F(DirtyDrawing, EnteringAButtonDrawsTheWholeTreeOnce)
{
	MouseMove(button.getX() + 2, button.getY() + 2);
	const std::vector<widget_test::Drawn> frame = Draw();
	ASSERT_FALSE(frame.empty());
	EXPECT_EQ("begin", frame.front().kind);
	EXPECT_EQ("end", frame.back().kind);
	EXPECT_TRUE(Draw().empty()) << "and then nothing until the next change";
}

TEST_F(DirtyDrawing, WithoutDirtyDrawingEveryFrameDraws)
{
	gui->setUseDirtyDrawing(false);
	EXPECT_FALSE(Draw().empty());
	EXPECT_FALSE(Draw().empty());
}

TEST_F(DirtyDrawing, EngineWidgetsThatChangeByThemselvesAskForAFrame)
{
	StatBoxWidget box(50, 10);
	top->add(&box);
	Draw();
	box.setPercent(40);
	EXPECT_FALSE(Draw().empty());
	ScrollingWidget credits(50, 50);
	top->add(&credits);
	Draw();
	gui->logic(); // the credits move every frame
	EXPECT_FALSE(Draw().empty());
	top->remove(&credits);
	top->remove(&box);
}

class NoTopWidget : public widget_test::WidgetTest
{
};

TEST_F(NoTopWidget, BetweenTwoMenusInputIsDroppedAndNothingIsDrawn)
{
	gui->setTop(nullptr);
	Key(SDLK_a, 'a');
	Click(3, 3);
	EXPECT_TRUE(Draw().empty());
	EXPECT_TRUE(input.isKeyQueueEmpty());
	EXPECT_TRUE(input.isMouseQueueEmpty());
	gui->setTop(top.get());
	EXPECT_FALSE(Draw().empty());
}

TEST_F(NoTopWidget, ADeletedTopWidgetLeavesTheGuiWithoutOne)
{
	auto menu = std::make_unique<gcn::Container>();
	menu->setDimension(gcn::Rectangle(0, 0, 640, 480));
	gui->setTop(menu.get());
	menu.reset();
	EXPECT_EQ(nullptr, gui->getTop());
	gui->logic();
	EXPECT_TRUE(Draw().empty());
}

class GoneWidgets : public widget_test::WidgetTest
{
};

TEST_F(GoneWidgets, AButtonDeletedWhileTheMouseHoldsItIsForgotten)
{
	auto button = std::make_unique<gcn::Button>("Go");
	button->setPosition(20, 20);
	ActionCounter counter;
	button->addActionListener(&counter);
	top->add(button.get());
	MouseMove(25, 25);
	MouseButton(true, 25, 25);
	button.reset();
	MouseMove(30, 30);
	MouseButton(false, 30, 30);
	Key(SDLK_SPACE, ' ');
	EXPECT_EQ(0, counter.count());
	gui->setUseDirtyDrawing(false);
	EXPECT_FALSE(Draw().empty());
}

TEST_F(GoneWidgets, AButtonDeletedBetweenTheHotKeysPressAndReleaseIsForgotten)
{
	auto button = std::make_unique<ButtonWidget>("~!Go");
	ActionCounter counter;
	button->addActionListener(&counter);
	top->add(button.get());
	KeyDown(SDLK_g, 'g');
	EXPECT_TRUE(button->isFocused());
	button.reset();
	KeyUp(SDLK_g);
	EXPECT_EQ(0, counter.count());
}

} // namespace
