#ifndef TESTS_SUPPORT_QT_APP_H
#define TESTS_SUPPORT_QT_APP_H

// One Qt GUI application at a time per test process, for the tests that show a real window.

#include <QApplication>

#include <cstdlib>

inline QApplication *TestQtApp(const char *platform = nullptr)
{
	if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
		if (!platform || QGuiApplication::platformName() == platform) {
			return app;
		}
		// An application keeps the platform it started on: one of another platform, left
		// by an earlier test of the program (the offscreen one), gives way to a new one.
		delete app;
	}
	if (platform) {
		setenv("QT_QPA_PLATFORM", platform, 1);
	}
	static int argc = 1;
	static char name[] = "tests";
	static char *argv[] = {name, nullptr};
	return new QApplication(argc, argv);
}

#endif
