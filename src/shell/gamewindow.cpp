/*
 * Most of the window's game commands end as synthetic key events: a menu action or its shortcut
 * calls a handler, which picks a key by the shared flag GameRunning and queues it for the engine.
 * The remaining commands go to the help manager, a dialog or quitSDL. The help and about dialogs
 * do not block, so the pointer shown for them during a game is hidden again from their closing
 * signals. SDL_ShowCursor is rerouted by sdl_remap.h, while SDL_PushEvent is not in its list and
 * reaches SDL itself.
 */
#include "shell/gamewindow.h"

#include <SDL.h>

#include "platform/sdl_remap.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "game/game.h"
#include "platform/helpmanager.h"
#include "shell/gameapp.h"
#include "shell/helpdialog.h"

namespace {

// One key event into the engine's queue, as the view delivers real keys.
void PushKeyEvent(bool down, SDLKey sym, SDLMod mod = KMOD_NONE)
{
	SDL_Event e = {};
	e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	e.key.keysym.sym = sym;
	e.key.keysym.mod = mod;
	// Letters carry their own code; Alt combinations and function keys none.
	const bool letter = sym >= SDLK_a && sym <= SDLK_z && mod == KMOD_NONE;
	// An SDL letter code equals its ASCII code, so a plain SDLK_s also carries unicode 115. With
	// KMOD_LALT the same letter carries 0, and so does SDLK_F11, which lies outside a to z.
	e.key.keysym.unicode = letter ? static_cast<Uint16>(sym) : 0;
	// The view's own queue is preferred; SDL's queue takes the event only while no view exists.
	if (SDL_QWidget *view = SDL_QWidget::current()) {
		view->queueEvent(e);
	} else {
		SDL_PushEvent(&e);
	}
}

void PushKeyPress(SDLKey sym, SDLMod mod = KMOD_NONE)
{
	PushKeyEvent(true, sym, mod);
	PushKeyEvent(false, sym, mod);
}

} // namespace

GameWindow::GameWindow() : SDL_QMainWindow(nullptr)
{
	ui.setupUi(this);
	// The bar stays hidden but its actions exist, which is why each one is also added to the
	// window below.
	ui.menubar->hide();
	// CustomizeWindowHint switches off the default title bar buttons, leaving the title and the
	// minimize button. The flags are set before the window is first shown, because changing them
	// on a visible window hides it.
	setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
	               Qt::CustomizeWindowHint);
	setWindowIcon(QIcon(":/Application32.png"));

	connect(vlx::HelpManager::instance(), &vlx::HelpManager::requestAboutDialog, this, &GameWindow::showAbout);
	connect(ui.menuGame, &QMenu::aboutToShow, this, &GameWindow::aboutToShowGameMenu);

	const struct {
		QAction *action;
		void (GameWindow::*handler)();
	} commands[] = {
		{ui.actionNew_Game, &GameWindow::on_actionNew_Game_activated},
		{ui.actionOpen_Game, &GameWindow::on_actionOpen_Game_triggered},
		{ui.actionSave_Game, &GameWindow::on_actionSave_Game_triggered},
		{ui.actionOptions, &GameWindow::on_actionOptions_activated},
		{ui.actionQuit, &GameWindow::on_actionQuit_activated},
		{ui.actionHelp, &GameWindow::on_actionHelp_triggered},
		{ui.actionAbout, &GameWindow::on_actionAbout_activated},
		{ui.actionSend_Feedback, &GameWindow::on_actionSend_Feedback_activated},
		{ui.actionVelmora_Support, &GameWindow::on_actionVelmora_Support_activated},
		{ui.actionVelmora_Webpage, &GameWindow::on_actionVelmora_Webpage_activated},
		{ui.actionProduct_Page, &GameWindow::on_actionProduct_Page_activated},
		{ui.actionSubscribe_Free_Newsletter, &GameWindow::on_actionSubscribe_Free_Newsletter_triggered},
		{ui.actionShow_High_Scores, &GameWindow::on_actionShow_High_Scores_activated},
	};
	// A command missing from the table above gets neither its handler nor a working shortcut.
	for (const auto &command : commands) {
		connect(command.action, &QAction::triggered, this, command.handler);
		// The menu bar is hidden: the shortcuts work through the window itself.
		addAction(command.action);
	}

	ui.sdlWidget->setFocus();
}

GameWindow::~GameWindow()
{
	// The dialog is a child of this window, but it goes here while the window is still whole;
	// after hideHelp the pointer is null and this does nothing.
	delete help;
}

void GameWindow::on_actionNew_Game_activated()
{
	// Alt travels only as the modifier of the R event; no separate event for the Alt key is
	// queued.
	if (!GameRunning) {
		PushKeyPress(SDLK_s);
	} else {
		PushKeyEvent(true, SDLK_r, KMOD_LALT);
	}
}

void GameWindow::on_actionOpen_Game_triggered()
{
	if (!GameRunning) {
		PushKeyPress(SDLK_l);
	} else {
		PushKeyPress(SDLK_r, KMOD_LALT);
	}
}

void GameWindow::on_actionSave_Game_triggered()
{
	// Outside a game the command does nothing, even when its shortcut is pressed.
	if (GameRunning) {
		PushKeyPress(SDLK_F11);
	}
}

void GameWindow::on_actionOptions_activated()
{
	if (!GameRunning) {
		PushKeyPress(SDLK_o);
	} else {
		PushKeyEvent(true, SDLK_F5);
	}
}

void GameWindow::on_actionQuit_activated()
{
	quitSDL();
}

void GameWindow::on_actionHelp_triggered()
{
	showHelp();
}

void GameWindow::on_actionAbout_activated()
{
	// The request takes a detour through the manager; showAbout is connected to its
	// requestAboutDialog signal, so other senders of that signal reach the same dialog.
	vlx::HelpManager::instance()->showAbout();
}

void GameWindow::on_actionSend_Feedback_activated()
{
	vlx::HelpManager::instance()->sendFeedback();
}

void GameWindow::on_actionVelmora_Support_activated()
{
	vlx::HelpManager::instance()->openSupportWebsite();
}

void GameWindow::on_actionVelmora_Webpage_activated()
{
	vlx::HelpManager::instance()->openWebsite();
}

void GameWindow::on_actionProduct_Page_activated()
{
	vlx::HelpManager::instance()->openProductWebsite();
}

void GameWindow::on_actionSubscribe_Free_Newsletter_triggered()
{
	vlx::SubscriptionDialog::showDialog(true, this);
}

void GameWindow::on_actionShow_High_Scores_activated()
{
}

void GameWindow::aboutToShowGameMenu()
{
	// These states are refreshed only when the menu opens. The handlers test GameRunning again,
	// since a game can start or end in between.
	ui.actionNew_Game->setEnabled(!GameRunning);
	ui.actionOpen_Game->setEnabled(!GameRunning);
	ui.actionSave_Game->setEnabled(GameRunning);
}

void GameWindow::showAbout()
{
	const bool running = GameRunning;
	if (running) {
		SDL_ShowCursor(SDL_ENABLE);
	}
	vlx::AboutDialog *about = vlx::AboutDialog::showDialog(
		QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
		":/Application200.png", ":/Credits.html", "Acknowledgements.pdf", "2026", this);
	// The dialog does not block: the pointer is hidden again when it closes.
	connect(about, &QDialog::finished, this, [running] {
		// Both values matter: the pointer was shown only if a game ran at opening, and it must
		// stay visible if that game has ended since. With this window as the context object, the
		// connection ends with the window.
		if (running && GameRunning) {
			SDL_ShowCursor(SDL_DISABLE);
		}
	});
}

void GameWindow::showHelp()
{
	// Without any screen a desktop of 1024 by 768 at the origin is assumed.
	const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
	const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
	if (!help) {
		help = new HelpDialog(this);
		const QSize designed = help->size();
		const int w = desktop.width() < designed.width() - 50 ? desktop.width() - 50 : designed.width();
		const int h = desktop.height() < designed.height() - 50 ? desktop.height() - 50 : designed.height();
		help->setFixedSize(w, h);
		// Every way of finishing the dialog, accepted or rejected, leads to hideHelp, so the
		// pointer state and the help member are always reset together.
		connect(help, &QDialog::accepted, this, &GameWindow::hideHelp);
		connect(help, &QDialog::rejected, this, &GameWindow::hideHelp);
	}
	// For a 1920x1080 desktop and a 640x480 dialog the centres are (959, 539) and (319, 239),
	// which puts the dialog at (640, 300).
	help->move(desktop.center() - help->rect().center());
	if (GameRunning) {
		SDL_ShowCursor(SDL_ENABLE);
	}
	// The view gives up its grab so that mouse and keyboard can reach the help window.
	enableGrabbing(false);
	help->setModal(false);
	help->show();
	help->raise();
	help->activateWindow();
}

void GameWindow::hideHelp()
{
	if (!help) {
		return;
	}
	if (GameRunning) {
		SDL_ShowCursor(SDL_DISABLE);
	}
	help->hide();
	// This runs inside a signal of the dialog itself, so deleting it at once would destroy the
	// sender in mid-call. The pointer is cleared right away, and the next showHelp builds a new
	// dialog.
	help->deleteLater();
	help = nullptr;
}

void GameWindow::enableGrabbing(bool on)
{
	ui.sdlWidget->setGrabbing(on);
}

void GameWindow::closeEvent(QCloseEvent *event)
{
	SDL_QMainWindow::closeEvent(event);
	// The base class handles the event first; ignoring it afterwards has the last word, and Qt
	// then keeps the window open while a game runs.
	if (GameRunning) {
		event->ignore();
	}
}

void GameWindow::resizeEvent(QResizeEvent *event)
{
	ui.sdlWidget->resize(event->size());
	SDL_QMainWindow::resizeEvent(event);
}

void GameWindow::changeEvent(QEvent *event)
{
	SDL_QMainWindow::changeEvent(event);
	if (event->type() == QEvent::LanguageChange) {
		ui.retranslateUi(this);
	}
}

void ShowHelp()
{
	// The cast gives null both for no active window and for a window of another class, such as an
	// open dialog; the call then does nothing.
	if (GameWindow *window = qobject_cast<GameWindow *>(QApplication::activeWindow())) {
		window->showHelp();
	}
}
