#ifndef PLATFORM_SINGLEAPP_H
#define PLATFORM_SINGLEAPP_H

// The application object of a program that runs once per user: a second start finds the
// first one running and can end at once. The check is a lock file in the per-user folder, so
// that runs with their own user folder (tests with their own data home) do not see each other.

#include <QApplication>
#include <QString>

#include <memory>

class QLockFile;
class QMainWindow;

namespace vlt {

class QtSingleApplication : public QApplication
{
public:
	// gui: a program with windows (the only kind this system has); preferencesFolder: the
	// folder for settings on systems that keep them in one place (unused here: Qt's own
	// settings locations are used).
	QtSingleApplication(int &argc, char **argv, bool gui, const QString &preferencesFolder);
	~QtSingleApplication() override;

	// True when another instance of the program runs for this user.
	bool isRunning() const { return running; }

	// Makes the main window with createMainWindow; returns it (or null). The window is shown
	// when the program opens its screen.
	QMainWindow *newMainWindow();
	QMainWindow *mainWindow() const { return window; }

protected:
	// The main-window factory of the program; the application does not own the window.
	virtual QMainWindow *createMainWindow();

private:
	std::unique_ptr<QLockFile> lock;
	bool running = false;
	QMainWindow *window = nullptr;
};

} // namespace vlt

#endif
