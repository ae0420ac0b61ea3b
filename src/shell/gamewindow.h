#ifndef SHELL_GAMEWINDOW_H
#define SHELL_GAMEWINDOW_H

// The program's main window: hosts the SDL view and turns its menu commands into key events
// for the engine, which gives those keys their meaning in its menus and in the game.

#include "platform/sdl_qt.h"
#include "ui_gamewindow.h"

class HelpDialog;

class GameWindow : public SDL_QMainWindow
{
	Q_OBJECT

public:
	GameWindow();
	~GameWindow() override;

	// The menu commands. They are connected to their actions' triggered signals by hand:
	// QAction has no activated signal for the automatic connection by name to find.
	void on_actionNew_Game_activated();
	void on_actionOpen_Game_triggered();
	void on_actionSave_Game_triggered();
	void on_actionOptions_activated();
	void on_actionQuit_activated();
	void on_actionHelp_triggered();
	void on_actionAbout_activated();
	void on_actionSend_Feedback_activated();
	void on_actionVelmora_Support_activated();
	void on_actionVelmora_Webpage_activated();
	void on_actionProduct_Page_activated();
	void on_actionSubscribe_Free_Newsletter_triggered();
	void on_actionShow_High_Scores_activated();

	void aboutToShowGameMenu();
	void showAbout();
	void showHelp();
	void hideHelp();
	void enableGrabbing(bool on);

	const Ui_GameWindow &form() const { return ui; }
	HelpDialog *helpDialog() const { return help; }

protected:
	void closeEvent(QCloseEvent *event) override;
	void resizeEvent(QResizeEvent *event) override;
	void changeEvent(QEvent *event) override;

private:
	Ui_GameWindow ui;
	HelpDialog *help = nullptr;
};

#endif
