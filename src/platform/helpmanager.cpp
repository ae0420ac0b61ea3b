/*
 * Opens the program's web and mail addresses through the desktop and builds the about and
 * newsletter dialogs. An address is found by a short key: the table supplies a default, the
 * settings may replace it, and the result goes to QDesktopServices. The about request takes
 * another way: the shared manager object emits a signal, and a connected receiver has to show the
 * dialog. The static showDialog functions return at once and leave the dialog to delete itself.
 */
#include "platform/helpmanager.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vlx {

namespace {

struct Address
{
	const char *key;
	const char *fallback;
};

// Our own defaults; installations set the real pages in the settings.
const Address Addresses[] = {
	{"Website", "https://www.velmora.example/"},
	{"Support", "https://www.velmora.example/support/"},
	{"Product", "https://www.velmora.example/korrindel/"},
	{"Feedback", "mailto:feedback@velmora.example?subject=Korrindel"},
	{"Newsletter", "https://www.velmora.example/newsletter/"},
};

} // namespace

HelpManager::HelpManager(QObject *parent) : QObject(parent)
{
}

HelpManager *HelpManager::instance()
{
	static HelpManager manager;
	return &manager;
}

// A key that is neither in the table nor in the settings gives an empty QUrl, because the fallback
// string stays empty.
QUrl HelpManager::address(const QString &key)
{
	QString fallback;
	for (const Address &a : Addresses) {
		if (key == QLatin1String(a.key)) {
			fallback = QString::fromLatin1(a.fallback);
		}
	}
	// A default-made QSettings finds its store by the organisation and application names set on
	// the application object, so those must be set before the first lookup.
	const QSettings settings;
	return QUrl(settings.value("Help/" + key, fallback).toString());
}

void HelpManager::showAbout()
{
	emit requestAboutDialog();
}

void HelpManager::sendFeedback()
{
	QDesktopServices::openUrl(address("Feedback"));
}

void HelpManager::openSupportWebsite()
{
	QDesktopServices::openUrl(address("Support"));
}

void HelpManager::openWebsite()
{
	QDesktopServices::openUrl(address("Website"));
}

void HelpManager::openProductWebsite()
{
	QDesktopServices::openUrl(address("Product"));
}

AboutDialog::AboutDialog(const QString &productName, const QString &version, const QString &picture,
                         const QString &creditsPage, const QString &acknowledgements,
                         const QString &years, QWidget *parent)
	: QDialog(parent)
{
	setWindowTitle(tr("About %1").arg(productName));
	auto *layout = new QVBoxLayout(this);

	QPixmap image(picture);
	// A picture that cannot be loaded gives a null pixmap, and the dialog is then built without
	// the label.
	if (!image.isNull()) {
		auto *pictureLabel = new QLabel(this);
		pictureLabel->setPixmap(image);
		pictureLabel->setAlignment(Qt::AlignHCenter);
		layout->addWidget(pictureLabel);
	}

	// The arg call with several strings fills all markers in one pass, so a percent sign inside a
	// name or version is not taken for a marker. The years go to %3 and the acknowledgements to
	// %4, whatever their order in the parameter list.
	summary = tr("%1 %2\nCopyright %3 Velmora\nAcknowledgements: %4")
	              .arg(productName, version, years, acknowledgements);
	auto *label = new QLabel(summary, this);
	label->setAlignment(Qt::AlignHCenter);
	layout->addWidget(label);

	QFile credits(creditsPage);
	// Credits that cannot be opened leave out the browser; the rest of the dialog still appears.
	if (credits.open(QIODevice::ReadOnly)) {
		auto *browser = new QTextBrowser(this);
		browser->setHtml(QString::fromUtf8(credits.readAll()));
		layout->addWidget(browser);
	}

	auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
	// A Close button has the reject role, so the box reports it as rejected and never as accepted.
	connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
	layout->addWidget(buttons);
}

AboutDialog *AboutDialog::showDialog(const QString &productName, const QString &version,
                                     const QString &picture, const QString &creditsPage,
                                     const QString &acknowledgements, const QString &years,
                                     QWidget *parent)
{
	auto *dialog = new AboutDialog(productName, version, picture, creditsPage, acknowledgements, years, parent);
	// The returned pointer is valid until the user closes the dialog; a caller that keeps it
	// longer needs a QPointer.
	dialog->setAttribute(Qt::WA_DeleteOnClose);
	dialog->setModal(false);
	dialog->show();
	return dialog;
}

QString AboutDialog::text() const
{
	return summary;
}

SubscriptionDialog::SubscriptionDialog(QWidget *parent) : QDialog(parent)
{
	setWindowTitle(tr("Free Newsletter"));
	auto *layout = new QVBoxLayout(this);
	layout->addWidget(new QLabel(tr("News of Korrindel and the other games of Velmora,\n"
	                                "now and then, free of charge."), this));
	auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
	QPushButton *subscribe = buttons->addButton(tr("Subscribe..."), QDialogButtonBox::AcceptRole);
	// The box's accepted signal stays unconnected: the slot opens the page and then closes the
	// dialog itself.
	connect(subscribe, &QPushButton::clicked, this, &SubscriptionDialog::openSubscriptionPage);
	connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
	layout->addWidget(buttons);
}

SubscriptionDialog *SubscriptionDialog::showDialog(bool, QWidget *parent)
{
	auto *dialog = new SubscriptionDialog(parent);
	dialog->setAttribute(Qt::WA_DeleteOnClose);
	dialog->setModal(false);
	dialog->show();
	return dialog;
}

void SubscriptionDialog::openSubscriptionPage()
{
	QDesktopServices::openUrl(HelpManager::address("Newsletter"));
	// Closes the dialog whether or not the desktop could open the page.
	accept();
}

} // namespace vlx
