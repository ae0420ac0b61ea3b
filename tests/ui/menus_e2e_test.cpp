// End to end: the demo as a player meets it, in its real window on an X server (xvfb-run),
// driven by key presses and mouse clicks that the X server delivers (xdotool). From the
// title screen to the main menu, into a single-player game, out through the game menu and
// its confirmation back to the menus, and out of the program. Each screen is kept as a
// screenshot in menu-walk/ of the test folder. Without a display or xdotool the test skips.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/real_screen.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"

namespace {

using testing_support::GameFolders;
using testing_support::Near;

class MenuWalk : public testing_support::RealScreenTest
{
protected:
	void SetUp() override
	{
		RealScreenTest::SetUp();
		if (IsSkipped()) {
			return;
		}
		if (system("command -v xdotool > /dev/null 2>&1") != 0) {
			GTEST_SKIP() << "needs xdotool to send input to the window";
		}
		std::filesystem::create_directories("menu-walk");
	}

	static void Xdo(const std::string &args)
	{
		ASSERT_EQ(0, system(("xdotool " + args + " > /dev/null 2>&1").c_str())) << args;
	}
	// Keys go to the window under the pointer (there is no window manager): the pointer goes
	// to a corner of the game's window first, away from the widgets.
	static void Key(const std::string &key) { Xdo("mousemove 636 476 key " + key); }

	// Waits until the screen shows what the test looks for, and keeps it as name.png.
	QImage WaitFor(const char *name, const std::function<bool(const QImage &)> &shows,
	               const std::function<void()> &meanwhile = nullptr)
	{
		QImage shot;
		for (int i = 0; i < 200; ++i) {
			shot = Shot();
			if (shows(shot)) {
				shot.save(QString("menu-walk/%1.png").arg(name));
				return shot;
			}
			if (meanwhile && i % 10 == 9) {
				meanwhile();
			}
			usleep(50000);
		}
		shot.save(QString("menu-walk/%1-not-shown.png").arg(name));
		ADD_FAILURE() << name << " did not show (menu-walk/" << name << "-not-shown.png)";
		return shot;
	}

	// The ember rim of the menus' plates, the ash rim of a disabled one, and the basalt of a
	// list (Data/graphics/ui/menu/, tools/make-demo-menu-media.py).
	static bool Ember(const QImage &s, int x, int y) { return Near(s.pixel(x, y), 236, 112, 28); }
	static bool Basalt(const QImage &s, int x, int y) { return Near(s.pixel(x, y), 34, 29, 27); }
	static bool Glow(const QImage &s, int x, int y)
	{
		const QRgb p = s.pixel(x, y);
		return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 210 && qBlue(p) < 110;
	}

	// The screens, by what only they show. The main menu's plates stand at x 220, one every
	// 36 pixels from y 120; the first, fourth and last lead to menus that are always there.
	static bool MainMenu(const QImage &s)
	{
		return Ember(s, 221, 134) && Ember(s, 221, 134 + 3 * 36) && Ember(s, 221, 134 + 7 * 36);
	}
	// The single-player menu: the list of maps, and its two plates at y 360 and 400.
	static bool SinglePlayerMenu(const QImage &s)
	{
		return Basalt(s, 370, 200) && Ember(s, 221, 374) && Ember(s, 221, 414) && !Ember(s, 221, 134);
	}
	// The game: the black panel on the left of the map, and no menu plates.
	static bool Black(const QImage &s, int x, int y) { return Near(s.pixel(x, y), 0, 0, 0); }
	static bool GameScreen(const QImage &s)
	{
		return Black(s, 160, 300) && Black(s, 10, 300) && !Ember(s, 221, 374) && !Glow(s, 141, 240);
	}
	// A dialog's slab in the middle over the game, with its plates at x 220 from y 160.
	static bool Dialog(const QImage &s) { return Glow(s, 141, 240) && Black(s, 10, 300); }
	static bool GameMenu(const QImage &s) { return Dialog(s) && Ember(s, 221, 174 + 4 * 36); }
	static bool EndGameMenu(const QImage &s)
	{
		return Dialog(s) && Ember(s, 221, 174 + 3 * 36) && !Ember(s, 221, 174 + 4 * 36);
	}
	// The question, with its two small plates at y 300.
	static bool Confirmation(const QImage &s) { return Dialog(s) && Ember(s, 181, 312) && Ember(s, 341, 312); }
};

TEST_F(MenuWalk, FromTheTitleIntoAGameAndOutThroughTheGameMenu)
{
	GameFolders folders;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", folders.data(),
	                      std::filesystem::copy_options::recursive);
	testing_support::BackgroundGame game(folders);

	// Any key ends the title screen.
	WaitFor("01-main-menu", MainMenu, [] { Key("space"); });
	ASSERT_TRUE(game.running());

	Key("s");
	WaitFor("02-single-player", SinglePlayerMenu);
	Key("s");
	WaitFor("03-game", GameScreen);

	// The menu button at the bottom left (Data/scripts/ui.lua), by the mouse.
	Xdo("mousemove 88 446 click 1");
	WaitFor("04-game-menu", GameMenu);
	Key("e");
	WaitFor("05-end-game", EndGameMenu);
	Key("q");
	WaitFor("06-confirmation", Confirmation);
	Key("y");
	WaitFor("07-back-in-the-menus", SinglePlayerMenu);

	Key("b");
	WaitFor("08-main-menu-again", MainMenu);
	Key("x");
	for (int i = 0; i < 100 && game.running(); ++i) {
		usleep(50000);
	}
	EXPECT_FALSE(game.running()) << "Exit in the main menu ends the program";
	EXPECT_TRUE(testing_support::FileExists(folders.user() + "preferences.lua"));
	EXPECT_TRUE(testing_support::FileExists(folders.user() + "logs/log_of_tarvenoth_0.log"))
		<< "a game was played";
}

// The game menu saves the running game and loads it again in its place; the main menu
// loads it too. Each load comes back to the game screen, and quitting it to the menus.
TEST_F(MenuWalk, SavingAndLoadingThroughTheMenus)
{
	GameFolders folders;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", folders.data(),
	                      std::filesystem::copy_options::recursive);
	testing_support::BackgroundGame game(folders);
	// The save and load dialogs: their two small plates at y 336.
	auto saveOrLoadDialog = [](const QImage &s) { return Dialog(s) && Ember(s, 181, 348) && Ember(s, 341, 348); };
	// The main menu's load screen: its list reaches far to the right, over the plates at
	// y 360 and 400.
	auto loadScreen = [](const QImage &s) { return Basalt(s, 560, 300) && Ember(s, 221, 374) && Ember(s, 221, 414); };
	const std::string saved = folders.user() + "save/";

	WaitFor("s01-main-menu", MainMenu, [] { Key("space"); });
	Key("s");
	WaitFor("s02-single-player", SinglePlayerMenu);
	Key("s");
	WaitFor("s03-game", GameScreen);

	Xdo("mousemove 88 446 click 1");
	WaitFor("s04-game-menu", GameMenu);
	Key("s");
	WaitFor("s05-save-dialog", saveOrLoadDialog);
	Key("s");
	WaitFor("s06-saved-back-in-the-game-menu", GameMenu);
	std::vector<FileList> files;
	for (int i = 0; i < 50 && files.empty(); ++i) {
		ReadDataDirectory(saved.c_str(), files);
		usleep(50000);
	}
	ASSERT_EQ(1u, files.size());
	EXPECT_EQ(".gz", files[0].name.substr(files[0].name.size() - 3)) << files[0].name;

	Key("l");
	WaitFor("s07-load-dialog", saveOrLoadDialog);
	Key("l");
	WaitFor("s08-confirmation", Confirmation);
	Key("y");
	WaitFor("s09-the-saved-game", GameScreen);
	ASSERT_TRUE(game.running());

	Xdo("mousemove 88 446 click 1");
	WaitFor("s10-game-menu", GameMenu);
	Key("e");
	WaitFor("s11-end-game", EndGameMenu);
	Key("q");
	WaitFor("s12-confirmation", Confirmation);
	Key("y");
	WaitFor("s13-back-in-the-menus", SinglePlayerMenu);
	Key("b");
	WaitFor("s14-main-menu", MainMenu);

	Key("l");
	WaitFor("s15-load-screen", loadScreen);
	Key("l");
	WaitFor("s16-the-saved-game-again", GameScreen);
	Xdo("mousemove 88 446 click 1");
	WaitFor("s17-game-menu", GameMenu);
	Key("e");
	WaitFor("s18-end-game", EndGameMenu);
	Key("q");
	WaitFor("s19-confirmation", Confirmation);
	Key("y");
	WaitFor("s20-load-screen-again", loadScreen);
	Key("b");
	WaitFor("s21-main-menu", MainMenu);
	Key("x");
	for (int i = 0; i < 100 && game.running(); ++i) {
		usleep(50000);
	}
	EXPECT_FALSE(game.running());
}

} // namespace
