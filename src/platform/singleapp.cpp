#include "platform/singleapp.h"

#include <QLockFile>
#include <QMainWindow>

#include "platform/fileutils.h"

namespace vlt {

QtSingleApplication::QtSingleApplication(int &argc, char **argv, bool, const QString &)
	: QApplication(argc, argv)
{
	const QString folder = vlx::FileUtils::userApplicationSupportFolderOSX(false);
	vlx::FileUtils::makePath(folder);
	lock = std::make_unique<QLockFile>(vlx::FileUtils::makePath(folder, "instance.lock"));
	// A lock left by a program that died is taken over (QLockFile checks its process).
	lock->setStaleLockTime(0);
	running = !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
}

QtSingleApplication::~QtSingleApplication() = default;

QMainWindow *QtSingleApplication::newMainWindow()
{
	// The window is shown by the host layer when the program opens its screen.
	window = createMainWindow();
	return window;
}

QMainWindow *QtSingleApplication::createMainWindow()
{
	return nullptr;
}

} // namespace vlt
