#ifndef SHELL_HELPDIALOG_H
#define SHELL_HELPDIALOG_H

// The help window: the compiled-in help page in a text browser with a Close button.

#include <QDialog>

#include "ui_helpdialog.h"

class HelpDialog : public QDialog
{
	Q_OBJECT

public:
	explicit HelpDialog(QWidget *parent = nullptr);

	QTextBrowser *browser() const { return ui.textBrowser; }

protected:
	void changeEvent(QEvent *event) override;

private:
	Ui_HelpDialog ui;
};

#endif
