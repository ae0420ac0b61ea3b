#ifndef PLATFORM_HELPMANAGER_H
#define PLATFORM_HELPMANAGER_H

// The help services of the program: the about request, the maker's web pages opened with the
// desktop's URL handler, the feedback address, and the about and newsletter dialogs. The
// addresses come from the program's settings ("Help/..." keys) with defaults of our own.
// Every dialog is non-modal: the engine keeps running its own loop behind it.

#include <QDialog>
#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

namespace vlx {

class HelpManager : public QObject
{
	Q_OBJECT

public:
	static HelpManager *instance();

	// The address a help action opens: the setting "Help/<key>", else the default.
	static QUrl address(const QString &key);

public slots:
	// Asks whoever shows the program's about dialog to show it (requestAboutDialog).
	void showAbout();
	void sendFeedback();
	void openSupportWebsite();
	void openWebsite();
	void openProductWebsite();

signals:
	void requestAboutDialog();

private:
	explicit HelpManager(QObject *parent = nullptr);
};

// The about dialog: product name and version, a picture, the credits page, the name of the
// acknowledgements file and the years of publication.
class AboutDialog : public QDialog
{
	Q_OBJECT

public:
	AboutDialog(const QString &productName, const QString &version, const QString &picture,
	            const QString &creditsPage, const QString &acknowledgements, const QString &years,
	            QWidget *parent = nullptr);

	// Makes the dialog, shows it without blocking and deletes it when it is closed.
	static AboutDialog *showDialog(const QString &productName, const QString &version,
	                               const QString &picture, const QString &creditsPage,
	                               const QString &acknowledgements, const QString &years,
	                               QWidget *parent = nullptr);

	QString text() const;

private:
	QString summary;
};

// The newsletter dialog: points the player to the newsletter page.
class SubscriptionDialog : public QDialog
{
	Q_OBJECT

public:
	explicit SubscriptionDialog(QWidget *parent = nullptr);

	// Shows the dialog without blocking; it deletes itself when closed. The flag tells that the
	// player asked for it (the program only ever asks that way).
	static SubscriptionDialog *showDialog(bool requested, QWidget *parent = nullptr);

public slots:
	void openSubscriptionPage();
};

} // namespace vlx

#endif
