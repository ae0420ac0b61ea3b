// End to end: the map editor as a modder meets it, in the demo's real window on an X server
// (xvfb-run), driven by key presses and mouse clicks that the X server delivers (xdotool).
// From the main menu into the editor on a new map, an Ashguard and a patch of ash flats set
// down with the mouse, the map saved from the editor's menu, the editor left, and the saved
// map played from the single-player menu. Each screen is kept in editor-walk/ of the test
// folder. Without a display or xdotool the test skips.

#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/real_screen.h"
#include "support/test_support.h"

namespace {

using testing_support::GameFolders;
using testing_support::Near;
using testing_support::ReadFile;

class EditorWalk : public testing_support::RealScreenTest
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
		std::filesystem::create_directories("editor-walk");
	}

	static void Xdo(const std::string &args)
	{
		ASSERT_EQ(0, system(("xdotool " + args + " > /dev/null 2>&1").c_str())) << args;
	}
	// Keys go to the window under the pointer (there is no window manager): the pointer goes
	// to a corner of the game's window first, away from the widgets.
	static void Key(const std::string &key) { Xdo("mousemove 636 476 key " + key); }
	static void ClickAt(int x, int y)
	{
		Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 click 1 sleep 0.3");
	}
	// The middle of map field (x, y) in the editor, whose map starts at (200, 16) and shows the
	// top left corner of a new map.
	static void ClickField(int x, int y) { ClickAt(200 + 32 * x + 16, 16 + 32 * y + 16); }

	QImage WaitFor(const char *name, const std::function<bool(const QImage &)> &shows,
	               const std::function<void()> &meanwhile = nullptr)
	{
		QImage shot;
		for (int i = 0; i < 200; ++i) {
			shot = Shot();
			if (shows(shot)) {
				shot.save(QString("editor-walk/%1.png").arg(name));
				return shot;
			}
			if (meanwhile && i % 10 == 9) {
				meanwhile();
			}
			usleep(50000);
		}
		shot.save(QString("editor-walk/%1-not-shown.png").arg(name));
		ADD_FAILURE() << name << " did not show (editor-walk/" << name << "-not-shown.png)";
		return shot;
	}

	static bool WaitForText(const std::string &path, const std::string &text, int seconds)
	{
		for (int i = 0; i < seconds * 10; ++i) {
			if (ReadFile(path).find(text) != std::string::npos) {
				return true;
			}
			usleep(100000);
		}
		return false;
	}

	// The screens, by what only they show: the ember rims of the menus' plates (the main
	// menu's at x 220 from y 120, one every 36 pixels), the editor's side panel with the
	// ember seam along its right edge (tools/make-demo-editor-media.py), a dialog's glowing
	// slab in the middle.
	static bool Ember(const QImage &s, int x, int y) { return Near(s.pixel(x, y), 236, 112, 28); }
	static bool Glow(const QImage &s, int x, int y)
	{
		const QRgb p = s.pixel(x, y);
		return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 210 && qBlue(p) < 110;
	}
	static bool MainMenu(const QImage &s)
	{
		return Ember(s, 221, 134) && Ember(s, 221, 134 + 4 * 36) && Ember(s, 221, 134 + 7 * 36);
	}
	// The editor's menu screen: its plates at y 310, 350 and 400 and the small one at 104.
	static bool EditorMenu(const QImage &s) { return Ember(s, 221, 324) && Ember(s, 221, 364) && !Ember(s, 221, 134); }
	static bool Seam(const QImage &s) { return qRed(s.pixel(197, 440)) > 150 && qBlue(s.pixel(197, 440)) < 90; }
	static bool Editor(const QImage &s) { return Seam(s) && !Glow(s, 141, 240); }
	static bool Dialog(const QImage &s) { return Seam(s) && Glow(s, 141, 240); }
	static bool SinglePlayerMenu(const QImage &s) { return Ember(s, 221, 374) && Ember(s, 221, 414) && !Ember(s, 221, 134); }
	// The game: its panel on the left is 176 pixels wide, and no plates show.
	static bool Game(const QImage &s) { return !Seam(s) && !Ember(s, 221, 374) && !Ember(s, 221, 134); }
};

TEST_F(EditorWalk, ANewMapMadeWithTheMouseIsSavedAndPlayed)
{
	GameFolders folders;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", folders.data(),
	                      std::filesystem::copy_options::recursive);
	testing_support::BackgroundGame game(folders);

	WaitFor("01-main-menu", MainMenu, [] { Key("space"); });
	ASSERT_TRUE(game.running());
	Key("e");
	WaitFor("02-editor-menu", EditorMenu);
	Key("n"); // a new map of 32 x 32 fields
	WaitFor("03-editor", Editor);

	// The unit mode (the second mode button), the Ashguard (the second palette cell), a
	// click on field (3, 3); the patch mode, the ash flats (the first patch), field (6, 6).
	ClickAt(75, 185);
	ClickAt(87, 300);
	ClickField(3, 3);
	ClickAt(123, 185);
	ClickAt(33, 300);
	ClickField(6, 6);
	WaitFor("04-placed", Editor);

	// The menu button, then the save dialog, which offers the name "new-map".
	ClickAt(88, 446);
	WaitFor("05-editor-menu", Dialog);
	Key("s");
	usleep(500000);
	ClickAt(240, 312);
	const std::string setup = folders.data() + "/maps/new-map.map/setup.sms";
	ASSERT_TRUE(WaitForText(setup, "CreateUnit(\"unit-ashguard\", 0, {3, 3})", 20)) << ReadFile(setup);
	EXPECT_NE(std::string::npos, ReadFile(setup).find("patch(\"ash-flats\", 6, 6)")) << ReadFile(setup);
	EXPECT_NE(std::string::npos,
	          ReadFile(folders.data() + "/maps/new-map.map/presentation.smp").find("PresentMap(\"\", 2, 32, 32, "));

	// Back to the editor's menu, leave the editor with its confirmation, back to the main menu.
	ClickAt(400, 312);
	usleep(500000);
	Key("x");
	usleep(500000);
	Key("y");
	WaitFor("06-editor-menu-again", EditorMenu);
	Key("b");
	WaitFor("07-main-menu-again", MainMenu);

	// The saved map is the last of the single-player list: the demo's three maps come first.
	Key("s");
	WaitFor("08-single-player", SinglePlayerMenu);
	ClickAt(300, 110 + 3 * 11 + 5);
	Key("s");
	WaitFor("09-game", Game);
	const std::string log = folders.user() + "logs/log_of_tarvenoth_0.log";
	EXPECT_TRUE(WaitForText(log, "MapPath = \"maps/new-map.map/presentation.smp\"", 20)) << ReadFile(log);
	EXPECT_TRUE(game.running());
}

} // namespace
