#include "shell/gameapp.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "shell/gamewindow.h"
#include "tarvenoth/tarvenoth.h"

void InitShellResources()
{
	// The compiled-in pages and pictures live in the engine library; name them so the
	// linker keeps them.
	Q_INIT_RESOURCE(shell);
}

GameApp::GameApp(int &argc, char **argv) : vlt::QtSingleApplication(argc, argv, true, "/Library/Preferences")
{
	setOrganizationName("Velmora");
	setOrganizationDomain("example.velmora");
	setApplicationName("Korrindel");
	InitShellResources();
}

QMainWindow *GameApp::createMainWindow()
{
	return new GameWindow;
}

int runApplication(int &argc, char **argv)
{
	GameApp app(argc, argv);
	if (app.isRunning()) {
		return 0;
	}
	app.newMainWindow();
	EngineMain();
}

// The last resort: a message box over whatever window is active, in an application made for
// it when the program's own is gone.
static void ShowFatalErrorBox(int &argc, char **argv)
{
	std::unique_ptr<QApplication> minimal;
	if (!QApplication::instance()) {
		minimal = std::make_unique<QApplication>(argc, argv);
	}
	QMessageBox::critical(QApplication::activeWindow(), QApplication::translate("main", "An error occured."),
	                      QApplication::translate("main", "The application will be terminated by an application error. ") +
	                          QApplication::translate("main", "Please verify your installation to solve this problem."),
	                      QMessageBox::Ok);
}

int ShellMain(int &argc, char **argv, int (*run)(int &, char **))
{
	try {
		return run(argc, argv);
	} catch (...) {
		ShowFatalErrorBox(argc, argv);
	}
	return -1;
}
