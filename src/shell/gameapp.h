#ifndef SHELL_GAMEAPP_H
#define SHELL_GAMEAPP_H

// The program's application object: one instance per user, whose main window is the
// game's window.

#include "platform/singleapp.h"

class GameApp : public vlt::QtSingleApplication
{
public:
	GameApp(int &argc, char **argv);

protected:
	QMainWindow *createMainWindow() override;
};

// Registers the compiled-in help page, credits and pictures (the application does it itself).
void InitShellResources();

// Builds the application and, when no other instance runs, the main window; then runs the
// engine, which never returns. Returns 0 when another instance runs.
int runApplication(int &argc, char **argv);

// The program entry's work: runs the application (runApplication unless a test gives another
// function); an exception that escapes it ends in the error box and the result -1.
int ShellMain(int &argc, char **argv, int (*run)(int &, char **) = runApplication);

// The scripting function ShowHelp: the help of the active window, when it is the game's.
void ShowHelp();

#endif
