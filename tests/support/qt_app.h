#ifndef TESTS_SUPPORT_QT_APP_H
#define TESTS_SUPPORT_QT_APP_H

// One Qt GUI application per test process, for the tests that show a real window.

#include <QApplication>

#include <cstdlib>

inline QApplication *TestQtApp(const char *platform = nullptr)
{
	if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
		return app;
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
