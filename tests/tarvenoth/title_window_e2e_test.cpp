// End to end: build/tarvenoth runs a start script that opens a video mode and defines a
// title screen; a screenshot of the real window then shows the title picture, stretched to
// the screen. Needs an X display (the tests run under xvfb-run); without one they skip.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/test_support.h"
#include "video/graphic_test_screen.h"
#include "video/qt_app.h"

extern char **environ;

namespace {

using testing_support::GameFolders;

// The game, started in the background so that its window can be looked at while it runs.
class Game
{
public:
	Game(const GameFolders &folders)
	{
		std::map<std::string, std::string> env;
		for (char **e = environ; *e; ++e) {
			const char *eq = strchr(*e, '=');
			if (eq) {
				env[std::string(*e, size_t(eq - *e))] = eq + 1;
			}
		}
		env["TARVENOTH_RESOURCE_DIR"] = folders.resources.path();
		env["XDG_DATA_HOME"] = folders.home.path();
		env["HOME"] = folders.home.path();
		env["SDL_AUDIODRIVER"] = "dummy";
		env["SDL_VIDEODRIVER"] = "dummy";
		env["QT_QPA_PLATFORM"] = "xcb";
		std::vector<std::string> strings;
		for (const auto &kv : env) {
			strings.push_back(kv.first + "=" + kv.second);
		}
		std::vector<char *> envp;
		for (auto &s : strings) {
			envp.push_back(s.data());
		}
		envp.push_back(nullptr);
		pid = fork();
		if (pid == 0) {
			char *argv[] = {const_cast<char *>(TARVENOTH_BINARY), nullptr};
			execve(TARVENOTH_BINARY, argv, envp.data());
			_exit(127);
		}
	}
	~Game()
	{
		if (pid > 0) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
	}
	bool running()
	{
		int status = 0;
		return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
	}

private:
	pid_t pid = -1;
};

bool Near(QRgb p, int r, int g, int b)
{
	return abs(qRed(p) - r) <= 8 && abs(qGreen(p) - g) <= 8 && abs(qBlue(p) - b) <= 8;
}

// The bounds of the pixels near a colour.
QRect AreaOf(const QImage &shot, int r, int g, int b)
{
	int x1 = shot.width(), y1 = shot.height(), x2 = -1, y2 = -1;
	for (int y = 0; y < shot.height(); ++y) {
		for (int x = 0; x < shot.width(); ++x) {
			if (Near(shot.pixel(x, y), r, g, b)) {
				x1 = std::min(x1, x);
				y1 = std::min(y1, y);
				x2 = std::max(x2, x);
				y2 = std::max(y2, y);
			}
		}
	}
	return x2 < 0 ? QRect() : QRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

class TitleWindow : public ::testing::TestWithParam<bool>
{
protected:
	void SetUp() override
	{
		if (!getenv("DISPLAY")) {
			GTEST_SKIP() << "needs an X display (run under xvfb-run)";
		}
		// The screen is shared with other tests that look at it: they take turns.
		lock = open("/tmp/tarvenoth-x-screen.lock", O_RDWR | O_CREAT, 0666);
		ASSERT_GE(lock, 0);
		ASSERT_EQ(flock(lock, LOCK_EX), 0);
		TestQtApp("xcb");
		// A white backdrop where the game's window appears; the pointer rests on it, hidden.
		backdrop = new QWidget(nullptr, Qt::FramelessWindowHint);
		backdrop->setStyleSheet("background: white");
		backdrop->setGeometry(0, 0, 800, 600);
		backdrop->setCursor(Qt::BlankCursor);
		backdrop->show();
		for (int i = 0; i < 50 && !(backdrop->windowHandle() && backdrop->windowHandle()->isExposed()); ++i) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
			usleep(10000);
		}
	}
	void TearDown() override
	{
		delete backdrop;
		if (lock >= 0) {
			close(lock);
		}
	}
	QImage Shot()
	{
		QCursor::setPos(790, 590);
		QCoreApplication::processEvents();
		return QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 800, 600).toImage().convertToFormat(
			QImage::Format_RGB32);
	}
	QWidget *backdrop = nullptr;
	int lock = -1;
};

// The picture is 40 x 30: its left half ember orange, its right half ash blue. Stretched to
// the 400 x 300 screen, each half covers 200 x 300 pixels side by side.
TEST_P(TitleWindow, ShowsTheTitlePictureInTheRealWindow)
{
	const bool opengl = GetParam();
	GameFolders folders;
	std::vector<uint8_t> rgba(40 * 30 * 4);
	for (int y = 0; y < 30; ++y) {
		for (int x = 0; x < 40; ++x) {
			uint8_t *p = &rgba[size_t(y * 40 + x) * 4];
			if (x < 20) {
				p[0] = 232, p[1] = 104, p[2] = 24;
			} else {
				p[0] = 40, p[1] = 64, p[2] = 200;
			}
			p[3] = 255;
		}
	}
	folders.data("graphics/title/fixture.png", ""); // makes the folder
	ASSERT_TRUE(graphic_test::WritePng(folders.data() + "/graphics/title/fixture.png", 40, 30, rgba));
	folders.data("scripts/main.lua", std::string(opengl ? "UseOpenGL = true\n" : "") +
	                                     "SetVideoResolution(400, 300)\n"
	                                     "Video.Depth = 32\n"
	                                     "InitVideo()\n"
	                                     "SetTitleScreens({Image = 'title/fixture.png'})\n");
	folders.data("scripts/guichan.lua", "");

	Game game(folders);
	QRect orange, blue;
	for (int i = 0; i < 100; ++i) {
		usleep(50000);
		ASSERT_TRUE(game.running()) << "the game ended early";
		const QImage shot = Shot();
		orange = AreaOf(shot, 232, 104, 24);
		blue = AreaOf(shot, 40, 64, 200);
		if (orange.height() == 300 && blue.height() == 300) {
			break;
		}
	}
	const QImage shot = Shot();
	// The picture fills the 400 x 300 screen; scaling blends the columns where the halves
	// meet (up to a tenth of the picture on each side).
	EXPECT_EQ(orange.height(), 300);
	EXPECT_EQ(blue.height(), 300);
	EXPECT_EQ(orange.top(), blue.top());
	EXPECT_EQ(orange.united(blue).size(), QSize(400, 300));
	EXPECT_NEAR(orange.width(), 200, 10);
	EXPECT_NEAR(blue.width(), 200, 10);
	EXPECT_LT(orange.right(), blue.left());
	if (HasFailure()) {
		shot.save(QString("/tmp/title_window_%1.png").arg(opengl ? "gl" : "sw"));
	}
}

// The demo's own title screen as the demo's start script shows it: a 640 x 480 window, the
// demo's fonts and its interface script. The window shows the ember wastes picture with
// the game's name in yellow at the top.
TEST_F(TitleWindow, ShowsTheDemoTitleScreenWithItsLabels)
{
	GameFolders folders;
	const std::string demo = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	if (!testing_support::FileExists(demo + "/fonts/large.png")) {
		GTEST_SKIP() << "the demo's glyph sheets are not drawn yet (tools/make-demo-fonts.py)";
	}
	ASSERT_EQ(system(("mkdir -p '" + folders.data() + "' && cp -r '" + demo + "/.' '" + folders.data() + "/'").c_str()), 0);
	// The start script's lines that open the screen and load the fonts and the interface.
	folders.data("scripts/main.lua", "SetVideoResolution(640, 480)\n"
	                                 "SetVideoFullScreen(false)\n"
	                                 "Video.Depth = 32\n"
	                                 "InitVideo()\n"
	                                 "Load(\"scripts/fonts.lua\")\n"
	                                 "Load(\"scripts/ui.lua\")\n");
	folders.data("scripts/guichan.lua", "");
	QImage picture(QString::fromStdString(demo + "/graphics/title/ember-wastes.png"));
	ASSERT_EQ(picture.size(), QSize(640, 480));

	Game game(folders);
	QImage shot;
	int matching = 0, samples = 0, yellow = 0;
	for (int i = 0; i < 100; ++i) {
		usleep(50000);
		ASSERT_TRUE(game.running()) << "the game ended early";
		shot = Shot();
		// The picture at the top left corner, where the window maps without a window manager;
		// sampled on a grid below the name's line.
		matching = samples = 0;
		for (int y = 120; y < 440; y += 16) {
			for (int x = 4; x < 640; x += 16) {
				const QRgb want = picture.pixel(x, y);
				matching += Near(shot.pixel(x, y), qRed(want), qGreen(want), qBlue(want));
				++samples;
			}
		}
		yellow = 0;
		for (int y = 50; y < 90; ++y) {
			for (int x = 220; x < 420; ++x) {
				yellow += Near(shot.pixel(x, y), 252, 220, 40);
			}
		}
		if (matching * 100 >= samples * 95 && yellow > 50) {
			break;
		}
	}
	EXPECT_GE(matching * 100, samples * 95) << matching << " of " << samples << " samples";
	EXPECT_GT(yellow, 50) << "the game's name in yellow";
	if (HasFailure()) {
		shot.save("/tmp/title_window_demo.png");
	}
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
	                         return info.param ? "OpenGL" : "Software";
                         });

} // namespace
