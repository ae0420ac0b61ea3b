#ifndef TESTS_SUPPORT_REAL_SCREEN_H
#define TESTS_SUPPORT_REAL_SCREEN_H

// End-to-end tests that look at the real screen of an X server (xvfb-run): the game started
// in the background with its window on Qt's xcb platform, a white backdrop where that window
// appears, and screenshots of the screen's top left corner.

#include <gtest/gtest.h>

#include <QCoreApplication>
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
#include <functional>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/qt_app.h"
#include "support/test_support.h"

extern char **environ;

namespace testing_support {

// The game, started in the background so that its window can be looked at while it runs;
// it is killed when the object goes.
class BackgroundGame
{
public:
	BackgroundGame(const GameFolders &folders, const std::map<std::string, std::string> &extra = {})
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
		env["XDG_RUNTIME_DIR"] = RuntimeDir(folders.home);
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
	~BackgroundGame()
	{
		if (pid > 0) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
	}
	BackgroundGame(const BackgroundGame &) = delete;
	BackgroundGame &operator=(const BackgroundGame &) = delete;

	bool running()
	{
		int status = 0;
		return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
	}

private:
	pid_t pid = -1;
};

// The bounds of the pixels of a screenshot that the test accepts; empty when there are none.
inline QRect AreaOf(const QImage &shot, const std::function<bool(QRgb)> &wanted)
{
	int x1 = shot.width(), y1 = shot.height(), x2 = -1, y2 = -1;
	for (int y = 0; y < shot.height(); ++y) {
		for (int x = 0; x < shot.width(); ++x) {
			if (wanted(shot.pixel(x, y))) {
				x1 = std::min(x1, x);
				y1 = std::min(y1, y);
				x2 = std::max(x2, x);
				y2 = std::max(y2, y);
			}
		}
	}
	return x2 < 0 ? QRect() : QRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

// A pixel within 8 of a colour in each channel, and the same as a test for AreaOf.
inline bool Near(QRgb p, int r, int g, int b)
{
	return abs(qRed(p) - r) <= 8 && abs(qGreen(p) - g) <= 8 && abs(qBlue(p) - b) <= 8;
}

inline std::function<bool(QRgb)> NearColour(int r, int g, int b)
{
	return [=](QRgb p) { return Near(p, r, g, b); };
}

// The fixture: skips without a display; tests that look at the shared screen take turns.
// The parameter of parameterised tests chooses OpenGL.
class RealScreenTest : public ::testing::TestWithParam<bool>
{
protected:
	void SetUp() override
	{
		if (!getenv("DISPLAY")) {
			GTEST_SKIP() << "needs an X display (run under xvfb-run)";
		}
		lock = open("/tmp/tarvenoth-x-screen.lock", O_RDWR | O_CREAT, 0666);
		ASSERT_GE(lock, 0);
		ASSERT_EQ(flock(lock, LOCK_EX), 0);
		TestQtApp("xcb");
		// Without a window manager the game's window maps at the top left corner, above this.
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
			close(lock); // releases the turn
		}
	}

	// The top left 800 x 600 pixels of the screen.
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

} // namespace testing_support

#endif
