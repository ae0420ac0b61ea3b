// The program entry's last resort: an exception that escapes the program ends in the error
// box and the result -1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "shell/gameapp.h"

namespace {

int Throwing(int &, char **)
{
	throw std::runtime_error("the vents ran dry");
}

int Returning(int &, char **)
{
	return 7;
}

TEST(ProgramEntry, AnEscapingExceptionShowsTheErrorBoxAndEndsWithMinusOne)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	int argc = 1;
	char name[] = "tarvenoth";
	char *argv[] = {name, nullptr};
	QApplication app(argc, argv);

	std::string title, text;
	// The box is modal: close it from inside its own event loop once it is up.
	std::function<void()> closeBox = [&] {
		if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
			title = box->windowTitle().toStdString();
			text = box->text().toStdString();
			box->accept();
		} else {
			QTimer::singleShot(10, closeBox);
		}
	};
	QTimer::singleShot(0, closeBox);
	EXPECT_EQ(-1, ShellMain(argc, argv, Throwing));
	EXPECT_EQ("An error occured.", title);
	EXPECT_EQ("The application will be terminated by an application error. "
	          "Please verify your installation to solve this problem.",
	          text);
	EXPECT_EQ(7, ShellMain(argc, argv, Returning));
}

} // namespace
