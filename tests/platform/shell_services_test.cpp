// The platform services of the application shell: the single-instance check, the help
// addresses with their settings, and the non-modal help dialogs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLockFile>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>

#include <cstdlib>

#include "platform/fileutils.h"
#include "platform/helpmanager.h"
#include "platform/singleapp.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;

// Checks the application object and the help services inside a throwaway user folder. SetUp points
// the data folder and the settings there, and a test then makes its application with MakeApp,
// after whatever has to be in place beforehand. A second running program is played by a lock file
// that the test itself holds. The subclass supplies a plain main window and counts how often one
// is made.
class TestApp : public vlt::QtSingleApplication
{
public:
	using vlt::QtSingleApplication::QtSingleApplication;
	int made = 0;

protected:
	QMainWindow *createMainWindow() override
	{
		++made;
		return new QMainWindow;
	}
};

// One application per test, with its own user folder and settings.
class ShellServices : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The last argument is the overwrite flag: the data folder is always replaced, while a
		// platform chosen from outside is kept.
		setenv("XDG_DATA_HOME", home.path().c_str(), 1);
		setenv("QT_QPA_PLATFORM", "offscreen", 0);
		// A QSettings made without arguments finds its store by these two names.
		QCoreApplication::setOrganizationName("Velmora");
		QCoreApplication::setApplicationName("Korrindel");
		QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home / "config"));
	}

	// The caller's pointer destroys the application at the end of the test, which lets the next
	// test make its own.
	std::unique_ptr<TestApp> MakeApp()
	{
		return std::make_unique<TestApp>(argc, argv, true, "/Library/Preferences");
	}

	TempDir home;
	// Qt needs argc and argv for the whole life of the application; as members they outlive the
	// local one in a test.
	int argc = 1;
	char name[16] = "tarvenoth";
	char *argv[2] = {name, nullptr};
};

TEST_F(ShellServices, AnotherInstanceOfTheSameUserIsSeenAsRunning)
{
	const QString folder = vlx::FileUtils::userApplicationSupportFolderOSX(false);
	// QLockFile does not create folders, so the folder has to exist before the lock is tried.
	ASSERT_TRUE(vlx::FileUtils::makePath(folder));
	QLockFile other(vlx::FileUtils::makePath(folder, "instance.lock"));
	// Zero means no waiting: the lock is had at once or not at all. It must be held before the
	// application is made and stay held while it is asked.
	ASSERT_TRUE(other.tryLock(0));
	auto app = MakeApp();
	EXPECT_TRUE(app->isRunning());
}

TEST_F(ShellServices, TheFirstInstanceRunsAndMakesItsMainWindowOnce)
{
	auto app = MakeApp();
	EXPECT_FALSE(app->isRunning());
	QMainWindow *window = app->newMainWindow();
	ASSERT_NE(nullptr, window);
	EXPECT_EQ(1, app->made);
	EXPECT_EQ(window, app->mainWindow());
	// The application does not delete the window here; the test does, while the application still
	// lives.
	delete window;
}

TEST_F(ShellServices, AnInstanceWithAnotherUserFolderDoesNotCount)
{
	TempDir otherHome;
	setenv("XDG_DATA_HOME", otherHome.path().c_str(), 1);
	const QString otherFolder = vlx::FileUtils::userApplicationSupportFolderOSX(false);
	ASSERT_TRUE(vlx::FileUtils::makePath(otherFolder));
	QLockFile other(vlx::FileUtils::makePath(otherFolder, "instance.lock"));
	ASSERT_TRUE(other.tryLock(0));
	// Back to the test's own folder before the application is made. The other lock is still held,
	// but in a folder this instance does not look at.
	setenv("XDG_DATA_HOME", home.path().c_str(), 1);
	auto app = MakeApp();
	EXPECT_FALSE(app->isRunning());
}

TEST_F(ShellServices, HelpAddressesComeFromTheSettingsWithDefaults)
{
	auto app = MakeApp();
	for (const char *key : {"Website", "Support", "Product", "Feedback", "Newsletter"}) {
		EXPECT_TRUE(vlx::HelpManager::address(key).isValid()) << key;
		EXPECT_FALSE(vlx::HelpManager::address(key).isEmpty()) << key;
	}
	EXPECT_EQ("mailto", vlx::HelpManager::address("Feedback").scheme().toStdString());
	// Support was already read in the loop above, so this also shows that an address is looked up
	// anew and not kept from the first call.
	QSettings().setValue("Help/Support", "https://support.example.org/korrindel");
	EXPECT_EQ("https://support.example.org/korrindel", vlx::HelpManager::address("Support").toString().toStdString());
}

TEST_F(ShellServices, TheAboutRequestIsASignal)
{
	auto app = MakeApp();
	int requests = 0;
	const QMetaObject::Connection counting = QObject::connect(
		vlx::HelpManager::instance(), &vlx::HelpManager::requestAboutDialog, [&] { ++requests; });
	vlx::HelpManager::instance()->showAbout();
	EXPECT_EQ(1, requests);
	// The help manager outlives the test: a later request must not reach this count.
	QObject::disconnect(counting);
}

TEST_F(ShellServices, HelpDialogsDoNotBlockAndDeleteThemselvesWhenClosed)
{
	auto app = MakeApp();
	QPointer<vlx::AboutDialog> about = vlx::AboutDialog::showDialog(
		"Korrindel", "2.5.0", ":/missing.png", ":/missing.html", "Acknowledgements.pdf", "2026");
	ASSERT_TRUE(about);
	EXPECT_TRUE(about->isVisible());
	EXPECT_FALSE(about->isModal());
	EXPECT_NE(std::string::npos, about->text().toStdString().find("Korrindel 2.5.0"));
	EXPECT_NE(std::string::npos, about->text().toStdString().find("Acknowledgements.pdf"));
	about->reject();
	// Deferred deletion is normally carried out by the event loop. None runs here, so it is
	// triggered by hand, and the QPointer turns null once the dialog is gone.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(about.isNull());

	QPointer<vlx::SubscriptionDialog> news = vlx::SubscriptionDialog::showDialog(true);
	ASSERT_TRUE(news);
	EXPECT_TRUE(news->isVisible());
	EXPECT_FALSE(news->isModal());
	news->reject();
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(news.isNull());
}

} // namespace
