/*
 * Shows the compiled-in help page and, after a change of the application's language, sets the
 * window title in the new one.
 */
#include "shell/helpdialog.h"

#include <QEvent>
#include <QUrl>

HelpDialog::HelpDialog(QWidget *parent) : QDialog(parent)
{
	ui.setupUi(this);
	ui.textBrowser->setSource(QUrl("qrc:/Help/help.htm"));
}

void HelpDialog::changeEvent(QEvent *event)
{
	QDialog::changeEvent(event);
	if (event->type() == QEvent::LanguageChange) {
		setWindowTitle(QCoreApplication::translate("HelpDialog", "Korrindel Help"));
	}
}
