// The host window: its menu commands become key events for the engine, its Game menu follows
// the game state, a running game keeps the window open, and the help window does not block.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTextBrowser>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "shell/gameapp.h"
#include "shell/gamewindow.h"
#include "shell/helpdialog.h"
#include "support/test_support.h"

namespace {

// Runs the host window headless, triggers its commands and reads the SDL events it leaves for the
// engine straight from the view, with no engine loop running. Key holds the fields of a key event
// that the tests compare. The global GameRunning decides what the menu commands send and whether
// the window may close; tests set it by hand, and the fixture clears it before and after each one.
struct Key
{
	Uint8 type;
	SDLKey sym;
	SDLMod mod;
	Uint16 unicode;
	// Comparing two vectors of keys in EXPECT_EQ needs this.
	bool operator==(const Key &o) const
	{
		return type == o.type && sym == o.sym && mod == o.mod && unicode == o.unicode;
	}
};

// Lets a failed comparison print keys as text: pressing 's' reads "down 115 mod 0 u 115".
std::ostream &operator<<(std::ostream &os, const Key &k)
{
	return os << (k.type == SDL_KEYDOWN ? "down " : "up ") << k.sym << " mod " << k.mod << " u " << k.unicode;
}

// Each test has its own application and window. The window is shown once and the events from that
// are thrown away, so tests start with an empty queue.
class GameWindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setenv("QT_QPA_PLATFORM", "offscreen", 0);
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		app = std::make_unique<QApplication>(argc, argv);
		InitShellResources();
		GameRunning = false;
		window = std::make_unique<GameWindow>();
		window->show();
		Drain();
	}
	void TearDown() override
	{
		GameRunning = false;
		// The window goes first, since widgets must not outlive the application.
		window.reset();
		app.reset();
	}

	// Takes events from the view's own queue instead of polling SDL. Events other than keys are
	// removed too but not returned; without a current view the result is empty.
	std::vector<Key> Drain()
	{
		std::vector<Key> keys;
		SDL_Event e;
		while (SDL_QWidget::current() && SDL_QWidget::current()->takeEvent(e)) {
			if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
				keys.push_back({e.type, e.key.keysym.sym, e.key.keysym.mod, e.key.keysym.unicode});
			}
		}
		return keys;
	}

	int argc = 1;
	char name[16] = "tarvenoth";
	char *argv[2] = {name, nullptr};
	std::unique_ptr<QApplication> app;
	std::unique_ptr<GameWindow> window;
};

// Each command is triggered with the game stopped or running, and the keys it pushes must match
// exactly. An empty list means that nothing may be pushed, and where only a press is listed, a
// release as well would fail the test.
TEST_F(GameWindowTest, MenuCommandsPushTheirKeys)
{
	const Uint8 D = SDL_KEYDOWN, U = SDL_KEYUP;
	const struct {
		const char *name;
		QAction *action;
		bool running;
		std::vector<Key> keys;
	} cases[] = {
		{"new", window->form().actionNew_Game, false, {{D, SDLK_s, KMOD_NONE, 's'}, {U, SDLK_s, KMOD_NONE, 's'}}},
		{"new in game", window->form().actionNew_Game, true, {{D, SDLK_r, KMOD_LALT, 0}}},
		{"open", window->form().actionOpen_Game, false, {{D, SDLK_l, KMOD_NONE, 'l'}, {U, SDLK_l, KMOD_NONE, 'l'}}},
		{"open in game", window->form().actionOpen_Game, true, {{D, SDLK_r, KMOD_LALT, 0}, {U, SDLK_r, KMOD_LALT, 0}}},
		{"save", window->form().actionSave_Game, false, {}},
		{"save in game", window->form().actionSave_Game, true, {{D, SDLK_F11, KMOD_NONE, 0}, {U, SDLK_F11, KMOD_NONE, 0}}},
		{"options", window->form().actionOptions, false, {{D, SDLK_o, KMOD_NONE, 'o'}, {U, SDLK_o, KMOD_NONE, 'o'}}},
		{"options in game", window->form().actionOptions, true, {{D, SDLK_F5, KMOD_NONE, 0}}},
		{"high scores", window->form().actionShow_High_Scores, false, {}},
	};
	for (const auto &c : cases) {
		GameRunning = c.running;
		c.action->trigger();
		// Drain also empties the queue for the next case.
		EXPECT_EQ(c.keys, Drain()) << c.name;
	}
}

TEST_F(GameWindowTest, QuitAsksTheEngineToQuit)
{
	window->form().actionQuit->trigger();
	SDL_Event e;
	bool quit = false;
	// Not done with Drain, which would drop the quit event.
	while (SDL_QWidget::current()->takeEvent(e)) {
		quit = quit || e.type == SDL_QUIT;
	}
	EXPECT_TRUE(quit);
}

// The menu is brought up to date when it is about to show, not when GameRunning changes, so the
// slot is called again after the change.
TEST_F(GameWindowTest, TheGameMenuFollowsTheGameState)
{
	window->aboutToShowGameMenu();
	EXPECT_TRUE(window->form().actionNew_Game->isEnabled());
	EXPECT_TRUE(window->form().actionOpen_Game->isEnabled());
	EXPECT_FALSE(window->form().actionSave_Game->isEnabled());
	GameRunning = true;
	window->aboutToShowGameMenu();
	EXPECT_FALSE(window->form().actionNew_Game->isEnabled());
	EXPECT_FALSE(window->form().actionOpen_Game->isEnabled());
	EXPECT_TRUE(window->form().actionSave_Game->isEnabled());
}

TEST_F(GameWindowTest, TheWindowLooksAsDesigned)
{
	// The window itself is showing, so the menu bar is hidden in its own right.
	EXPECT_FALSE(window->form().menubar->isVisible());
	EXPECT_EQ(QSize(1024, 768), window->maximumSize());
	EXPECT_EQ("sdlWidget", window->form().sdlWidget->objectName().toStdString());
	EXPECT_EQ("Ctrl+N", window->form().actionNew_Game->shortcut().toString().toStdString());
	EXPECT_EQ("Korrindel Help", window->form().actionHelp->text().toStdString());
	EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
	EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(GameWindowTest, ClosingDuringAGameKeepsTheWindowOpen)
{
	GameRunning = true;
	QCloseEvent during;
	QApplication::sendEvent(window.get(), &during);
	// A close event starts out accepted, so this shows that the window refused it.
	EXPECT_FALSE(during.isAccepted());
	Drain();
}

TEST_F(GameWindowTest, TheHelpWindowShowsThePageWithoutBlockingAndGoesAwayWhenClosed)
{
	window->showHelp();
	QPointer<HelpDialog> help = window->helpDialog();
	ASSERT_TRUE(help);
	EXPECT_TRUE(help->isVisible());
	EXPECT_FALSE(help->isModal());
	EXPECT_NE(std::string::npos, help->browser()->toPlainText().toStdString().find("ember wastes"));
	// A second request shows the same window.
	window->showHelp();
	EXPECT_EQ(help.data(), window->helpDialog());
	help->reject();
	// The window forgets the dialog as soon as it is closed; the object itself goes only with the
	// deferred deletion below.
	EXPECT_EQ(nullptr, window->helpDialog());
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(help.isNull());
}

// The free function ShowHelp goes by the active window: with another dialog in front it opens
// nothing, and with the game window active it opens the help.
TEST_F(GameWindowTest, ShowHelpActsOnlyWhenTheGameWindowIsActive)
{
	QDialog other;
	other.show();
	QApplication::setActiveWindow(&other);
	// Activation is up to the platform; without it neither half of the test would mean anything.
	if (QApplication::activeWindow() != &other) {
		GTEST_SKIP() << "this platform does not let the test choose the active window";
	}
	ShowHelp();
	EXPECT_EQ(nullptr, window->helpDialog());
	QApplication::setActiveWindow(window.get());
	ShowHelp();
	EXPECT_NE(nullptr, window->helpDialog());
}

} // namespace
