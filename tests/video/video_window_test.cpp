// End to end: build/tarvenoth runs a start script that opens a video mode, in software and
// in OpenGL, on the real X server; the test then takes a screenshot of the screen and finds
// the game's window in it, showing the cleared screen at the script's size.
// Needs an X display (the tests run under xvfb-run); without one they skip.

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "qt_app.h"
#include "support/test_support.h"

extern char **environ;

namespace {

using testing_support::GameFolders;

// The game, started in the background so that its window can be looked at while it runs.
class Game
{
public:
	Game(const GameFolders &folders, const std::map<std::string, std::string> &extra)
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
		for (const auto &kv : extra) {
			env[kv.first] = kv.second;
		}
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

// The largest black rectangle's bounds in a white screenshot (x, y, w, h), found by the
// extent of the black pixels.
QRect BlackArea(const QImage &shot)
{
	int x1 = shot.width(), y1 = shot.height(), x2 = -1, y2 = -1;
	for (int y = 0; y < shot.height(); ++y) {
		const QRgb *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
		for (int x = 0; x < shot.width(); ++x) {
			if ((row[x] & 0xFFFFFF) == 0) {
				x1 = std::min(x1, x);
				y1 = std::min(y1, y);
				x2 = std::max(x2, x);
				y2 = std::max(y2, y);
			}
		}
	}
	return x2 < 0 ? QRect() : QRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

class GameWindow : public ::testing::TestWithParam<bool>
{
protected:
	void SetUp() override
	{
		if (!getenv("DISPLAY")) {
			GTEST_SKIP() << "needs an X display (run under xvfb-run)";
		}
		// The screen is shared with other tests that run at the same time: tests that look
		// at it take turns.
		lock = open("/tmp/tarvenoth-x-screen.lock", O_RDWR | O_CREAT, 0666);
		ASSERT_GE(lock, 0);
		ASSERT_EQ(flock(lock, LOCK_EX), 0);
		TestQtApp("xcb");
		// A white backdrop where the game's window appears (the top left corner, without a
		// window manager); the game's window maps above it.
		backdrop = new QWidget(nullptr, Qt::FramelessWindowHint);
		backdrop->setStyleSheet("background: white");
		backdrop->setGeometry(0, 0, 800, 600);
		// The pointer rests on the backdrop, invisible, so that it is not part of the picture.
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
			close(lock); // releases the lock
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

// The script opens 320 x 200, resizes to 400 x 300 and then stays in a loop, so that the
// window can be captured; the test ends the game.
TEST_P(GameWindow, ShowsTheScreenInARealWindow)
{
	const bool opengl = GetParam();
	GameFolders folders;
	folders.data("scripts/main.lua", std::string(opengl ? "UseOpenGL = true\n" : "") +
	                                     "Video.Width = 320\n"
	                                     "Video.Height = 200\n"
	                                     "Video.Depth = 32\n"
	                                     "InitVideo()\n"
	                                     "assert(Video:ResizeScreen(400, 300))\n"
	                                     "while true do end\n");
	folders.data("scripts/guichan.lua", "");

	const QImage before = Shot();
	EXPECT_TRUE(BlackArea(before).isNull()) << "the backdrop is not white";

	Game game(folders, {});
	QRect area;
	for (int i = 0; i < 100; ++i) {
		usleep(50000);
		ASSERT_TRUE(game.running()) << "the game ended early";
		area = BlackArea(Shot());
		if (area.size() == QSize(400, 300)) {
			break;
		}
	}
	EXPECT_EQ(area.size(), QSize(400, 300)) << "black area at " << area.x() << "," << area.y() << " size "
	                                        << area.width() << "x" << area.height();
	// The whole area is the screen's black, not only its outline.
	const QImage shot = Shot();
	int other = 0;
	for (int y = area.top(); y <= area.bottom(); ++y) {
		for (int x = area.left(); x <= area.right(); ++x) {
			other += (shot.pixel(x, y) & 0xFFFFFF) != 0;
		}
	}
	EXPECT_EQ(other, 0);
	if (HasFailure()) {
		shot.save(QString("/tmp/window_%1.png").arg(opengl ? "gl" : "sw"));
	}
}

INSTANTIATE_TEST_SUITE_P(Paths, GameWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
	                         return info.param ? "OpenGL" : "Software";
                         });

} // namespace
