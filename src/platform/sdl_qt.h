#ifndef PLATFORM_SDL_QT_H
#define PLATFORM_SDL_QT_H

// The Qt-hosted SDL layer. SDL 1.2 runs on its dummy video driver: it keeps the screen
// surface, the event queue, the timers and audio, and never opens a window itself. The
// layer shows the surface in a Qt widget after each flip, turns Qt input into SDL events
// while the engine polls, and provides OpenGL through a Qt window and context.
//
// Engine code keeps calling SDL's own functions; platform/sdl_remap.h routes the few that
// the dummy driver cannot serve to the SDLQ_ functions below. Without a Qt application or
// without a view every function falls back to plain SDL, so headless code keeps working.

#include <SDL.h>

#include "platform/sdl_hooks.h"

#include <QMainWindow>
#include <QWidget>

#include <deque>

class QOpenGLContext;
class QWindow;

// The view that shows the SDL screen surface and turns Qt input into SDL events.
// The most recently created view is the one the layer draws into.
class SDL_QWidget : public QWidget
{
public:
	explicit SDL_QWidget(QWidget *parent = nullptr);
	~SDL_QWidget() override;

	// The view the layer uses now, or null.
	static SDL_QWidget *current();

	// Mouse grabbing of the view (keyboard and pointer stay with the window).
	void setGrabbing(bool on);
	bool grabbing() const { return grabbed; }

	// Maps a widget position to a surface pixel (clamped); false when no surface exists.
	bool mapToSurface(const QPointF &pos, int &x, int &y) const;
	// The widget area that shows the surface.
	QRect targetRect() const;

	// Layer-side event queue, drained before SDL's own (SDL's holds only 127 events).
	void queueEvent(const SDL_Event &event);
	bool takeEvent(SDL_Event &event);
	bool hasPending() const { return !pending.empty(); }

	// OpenGL support: a native window with its own context inside the view.
	bool setupOpenGL(int w, int h);
	void dropOpenGL();
	void makeCurrent();
	void swapBuffers();
	QOpenGLContext *glContext() const { return context; }

protected:
	void paintEvent(QPaintEvent *event) override;
	void resizeEvent(QResizeEvent *event) override;
	void keyPressEvent(QKeyEvent *event) override;
	void keyReleaseEvent(QKeyEvent *event) override;
	void mousePressEvent(QMouseEvent *event) override;
	void mouseReleaseEvent(QMouseEvent *event) override;
	void mouseDoubleClickEvent(QMouseEvent *event) override;
	void mouseMoveEvent(QMouseEvent *event) override;
	void wheelEvent(QWheelEvent *event) override;
	void enterEvent(QEnterEvent *event) override;
	void leaveEvent(QEvent *event) override;
	void focusInEvent(QFocusEvent *event) override;
	void focusOutEvent(QFocusEvent *event) override;
	bool focusNextPrevChild(bool next) override;

private:
	void keyEvent(QKeyEvent *event, bool down);
	void motionTo(const QPointF &pos);
	void buttonEvent(int button, bool down, const QPointF &pos);
	void releaseHeldKeys();

	std::deque<SDL_Event> pending;
	bool grabbed = false;
	int lastX = 0, lastY = 0;
	Uint8 buttonState = 0;
	QWindow *glWindow = nullptr;
	QWidget *glContainer = nullptr;
	QOpenGLContext *context = nullptr;
	QSize glSize;
	friend Uint8 SDLQ_GetMouseState(int *x, int *y);
	friend void SDLQ_WarpMouse(Uint16 x, Uint16 y);
};

// The base class of the game's main window. It forces SDL's dummy video driver, turns a
// window close into an SDL quit event and quits SDL when it is destroyed.
class SDL_QMainWindow : public QMainWindow
{
public:
	explicit SDL_QMainWindow(QWidget *parent = nullptr);
	~SDL_QMainWindow() override;

	// The main window that hosts the view, or null.
	static SDL_QMainWindow *current();

	// The largest size up to the preferred one that fits the available screen area
	// (minus the window frame and the menu bar); the preferred size when no screen is known.
	void findInitialScreenResolution(int &width, int &height) const;

	// Asks the engine to quit, as a window close does.
	void quitSDL();

	// Delivers a key press and release, as for a menu command.
	void pushKey(SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0);

protected:
	void changeEvent(QEvent *event) override;
	void closeEvent(QCloseEvent *event) override;
};

// Translation of Qt keys to SDL key symbols (used by the view; exposed for tests).
SDLKey SDLQ_KeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text);

#endif
