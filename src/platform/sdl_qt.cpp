/*
 * Serves SDL's video, input and OpenGL calls from a Qt widget while SDL itself runs on its dummy
 * video driver. Qt's events are translated by the view into SDL events in its own queue, which
 * SDLQ_PollEvent empties before it turns to SDL's queue. SDL keeps owning the screen surface; a
 * flip or update makes the view paint its pixels, while OpenGL draws into a child window with its
 * own context. The current view, application state, OpenGL attributes and pointer wish are shared
 * without locks, so the calls belong on the GUI thread. The view must exist before
 * SDLQ_SetVideoMode, else the calls go to SDL, and OpenGL attributes must be set before it to take
 * effect.
 */
#include "platform/sdl_qt.h"
#include "platform/sdl_remap.h"

// This file implements the replacements, so it calls SDL's real functions.
#undef SDL_Init
#undef SDL_SetVideoMode
#undef SDL_PollEvent
#undef SDL_PumpEvents
#undef SDL_Flip
#undef SDL_UpdateRects
#undef SDL_UpdateRect
#undef SDL_GL_SwapBuffers
#undef SDL_GL_GetProcAddress
#undef SDL_GL_SetAttribute
#undef SDL_GL_GetAttribute
#undef SDL_GetMouseState
#undef SDL_WarpMouse
#undef SDL_WM_GrabInput
#undef SDL_ShowCursor
#undef SDL_GetAppState
#undef SDL_VideoModeOK
#undef SDL_DisplayYUVOverlay

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QScreen>
#include <QSurfaceFormat>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>

namespace {

// The view made last, not owned: the constructor enters it and the destructor takes it out.
SDL_QWidget *CurrentView = nullptr;
SDL_QMainWindow *CurrentMainWindow = nullptr;

// OpenGL attributes asked for with SDL_GL_SetAttribute, applied to the next context.
int GLAttributes[SDL_GL_SWAP_CONTROL + 1] = {3, 3, 2, 0, 32, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Starts as fully focused and visible; pushActiveEvent makes the later changes.
Uint8 AppState = SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE;

// Whether the engine wants the system pointer shown. SDL's own pointer stays off: without a
// hardware pointer SDL would draw its arrow into the screen surface, over the engine's
// picture; the window shows Qt's pointer instead.
bool CursorWanted = true;
// Invalid until the first pump, which makes the first SDLQ_PollEvent run Qt in any case.
QElapsedTimer PumpTimer;

// The view is usable only inside a Qt GUI application.
SDL_QWidget *view()
{
	// The cast gives null for a plain QCoreApplication and when there is no application object. A
	// null result sends the replacements to SDL's own functions.
	if (!CurrentView || !qobject_cast<QApplication *>(QCoreApplication::instance())) {
		return nullptr;
	}
	return CurrentView;
}

void pushActiveEvent(Uint8 gain, Uint8 state)
{
	// The state changes before the event is queued, so SDLQ_GetAppState can be ahead of the events
	// the engine has taken so far.
	if (gain) {
		AppState |= state;
	} else {
		AppState &= ~state;
	}
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_ACTIVEEVENT;
	e.active.gain = gain;
	e.active.state = state;
	// Going through the view's queue keeps focus changes in order with the keys and clicks around
	// them.
	if (SDL_QWidget *v = view()) {
		v->queueEvent(e);
	} else {
		SDL_PushEvent(&e);
	}
}

// The QImage format of an SDL surface, or Invalid when Qt cannot show it directly.
QImage::Format imageFormat(const SDL_Surface *s)
{
	switch (s->format->BitsPerPixel) {
		// The red mask tells the byte order on a little-endian machine: 0x00ff0000 puts red into
		// the third byte, with blue first. Other masks are taken as red first.
		case 32: return s->format->Rmask == 0x00ff0000 ? QImage::Format_RGB32 : QImage::Format_RGBX8888;
		case 24: return s->format->Rmask == 0x00ff0000 ? QImage::Format_BGR888 : QImage::Format_RGB888;
		case 16: return QImage::Format_RGB16;
		case 15: return QImage::Format_RGB555;
		case 8: return QImage::Format_Indexed8;
		default: return QImage::Format_Invalid;
	}
}

bool isGLSurface(const SDL_Surface *s)
{
	return s && (s->flags & SDL_OPENGL);
}

// Mirrors the state that SDL keeps but the dummy driver does not show.
void mirrorState(SDL_QWidget *v)
{
	char *title = nullptr;
	char *icon = nullptr;
	// SDL hands out its own strings here, null when no caption was set; they must not be freed.
	SDL_WM_GetCaption(&title, &icon);
	QWidget *top = v->window();
	// Compared first because this runs on every pump, and an unchanged title need not be sent to
	// the window system again.
	if (title && top->windowTitle() != QString::fromLatin1(title)) {
		top->setWindowTitle(QString::fromLatin1(title));
	}
	const Qt::CursorShape shape = CursorWanted ? Qt::ArrowCursor : Qt::BlankCursor;
	if (v->cursor().shape() != shape) {
		v->setCursor(shape);
	}
}

} // namespace

// ---------------------------------------------------------------------------------------
// Keys

SDLKey SDLQ_KeyFromQt(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
	// Qt gives keypad keys the same codes as the main keys, so the modifier has to be looked at
	// before the general tables. With Num Lock off the keypad sends navigation codes: End becomes
	// SDLK_KP1. Keypad codes not listed here fall through to the general tables.
	if (modifiers & Qt::KeypadModifier) {
		if (key >= Qt::Key_0 && key <= Qt::Key_9) {
			return SDLKey(SDLK_KP0 + (key - Qt::Key_0));
		}
		switch (key) {
			case Qt::Key_Period: case Qt::Key_Comma: case Qt::Key_Delete: return SDLK_KP_PERIOD;
			case Qt::Key_Slash: return SDLK_KP_DIVIDE;
			case Qt::Key_Asterisk: return SDLK_KP_MULTIPLY;
			case Qt::Key_Minus: return SDLK_KP_MINUS;
			case Qt::Key_Plus: return SDLK_KP_PLUS;
			case Qt::Key_Enter: case Qt::Key_Return: return SDLK_KP_ENTER;
			case Qt::Key_Equal: return SDLK_KP_EQUALS;
			case Qt::Key_Insert: return SDLK_KP0;
			case Qt::Key_End: return SDLK_KP1;
			case Qt::Key_Down: return SDLK_KP2;
			case Qt::Key_PageDown: return SDLK_KP3;
			case Qt::Key_Left: return SDLK_KP4;
			case Qt::Key_Clear: return SDLK_KP5;
			case Qt::Key_Right: return SDLK_KP6;
			case Qt::Key_Home: return SDLK_KP7;
			case Qt::Key_Up: return SDLK_KP8;
			case Qt::Key_PageUp: return SDLK_KP9;
			default: break;
		}
	}
	// Qt's letter codes are capitals whatever Shift does, while SDL's are small letters: Key_C is
	// Key_A + 2 and gives 'a' + 2, 'c'.
	if (key >= Qt::Key_A && key <= Qt::Key_Z) {
		return SDLKey('a' + (key - Qt::Key_A));
	}
	if (key >= Qt::Key_F1 && key <= Qt::Key_F15) {
		return SDLKey(SDLK_F1 + (key - Qt::Key_F1));
	}
	switch (key) {
		case Qt::Key_Backspace: return SDLK_BACKSPACE;
		case Qt::Key_Tab: case Qt::Key_Backtab: return SDLK_TAB;
		case Qt::Key_Clear: return SDLK_CLEAR;
		case Qt::Key_Return: case Qt::Key_Enter: return SDLK_RETURN;
		case Qt::Key_Pause: return SDLK_PAUSE;
		case Qt::Key_Escape: return SDLK_ESCAPE;
		case Qt::Key_Delete: return SDLK_DELETE;
		case Qt::Key_Up: return SDLK_UP;
		case Qt::Key_Down: return SDLK_DOWN;
		case Qt::Key_Right: return SDLK_RIGHT;
		case Qt::Key_Left: return SDLK_LEFT;
		case Qt::Key_Insert: return SDLK_INSERT;
		case Qt::Key_Home: return SDLK_HOME;
		case Qt::Key_End: return SDLK_END;
		case Qt::Key_PageUp: return SDLK_PAGEUP;
		case Qt::Key_PageDown: return SDLK_PAGEDOWN;
		case Qt::Key_NumLock: return SDLK_NUMLOCK;
		case Qt::Key_CapsLock: return SDLK_CAPSLOCK;
		case Qt::Key_ScrollLock: return SDLK_SCROLLOCK;
		case Qt::Key_Shift: return SDLK_LSHIFT;
		case Qt::Key_Control: return SDLK_LCTRL;
		case Qt::Key_Alt: return SDLK_LALT;
		case Qt::Key_Meta: return SDLK_LMETA;
		case Qt::Key_Super_L: return SDLK_LSUPER;
		case Qt::Key_Super_R: return SDLK_RSUPER;
		case Qt::Key_AltGr: case Qt::Key_Mode_switch: return SDLK_MODE;
		case Qt::Key_Help: return SDLK_HELP;
		case Qt::Key_Print: return SDLK_PRINT;
		case Qt::Key_SysReq: return SDLK_SYSREQ;
		case Qt::Key_Menu: return SDLK_MENU;
		case Qt::Key_PowerOff: return SDLK_POWER;
		case Qt::Key_Undo: return SDLK_UNDO;
		default: break;
	}
	// Printable keys are their unshifted US characters, as SDL's X11 driver reports them.
	if (key >= 0x20 && key < 0x7f) {
		// The two strings are paired by position and must keep the same length and order: '?' is
		// at index 19 in the first, '/' at index 19 in the second. The range check above keeps out
		// 0, which strchr would find at the string's end.
		static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
		static const char plain[] = "1234567890-=[]\\;',./`";
		if (const char *p = strchr(shifted, key)) {
			return SDLKey(plain[p - shifted]);
		}
		return SDLKey(key);
	}
	// A key unknown to Qt can still be named by the single ASCII character it typed, made lower
	// case to match SDL's symbols.
	if (key == Qt::Key_unknown && text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7f) {
		return SDLKey(QChar(text[0]).toLower().unicode());
	}
	return SDLK_UNKNOWN;
}

// ---------------------------------------------------------------------------------------
// The view

SDL_QWidget::SDL_QWidget(QWidget *parent) : QWidget(parent)
{
	setFocusPolicy(Qt::StrongFocus);
	// Without tracking, Qt reports movement just while a button is held.
	setMouseTracking(true);
	// Qt does not clear the background before painting, so paintEvent has to cover the whole view
	// itself, bars included.
	setAttribute(Qt::WA_OpaquePaintEvent);
	CurrentView = this;
}

SDL_QWidget::~SDL_QWidget()
{
	// Done here rather than left to the base class, so that the context is deleted before the
	// window it draws into.
	dropOpenGL();
	// A newer view may have taken the place already and must stay registered.
	if (CurrentView == this) {
		CurrentView = nullptr;
	}
}

SDL_QWidget *SDL_QWidget::current()
{
	return CurrentView;
}

void SDL_QWidget::setGrabbing(bool on)
{
	if (on == grabbed) {
		return;
	}
	grabbed = on;
	if (on) {
		grabMouse();
	} else {
		releaseMouse();
	}
}

// Where the screen surface appears, in view coordinates. Painting, mouse mapping, pointer warps
// and partial repaints all use it, so picture and pointer agree. Without a usable surface it is
// the whole view.
QRect SDL_QWidget::targetRect() const
{
	const SDL_Surface *s = SDL_GetVideoSurface();
	if (!s || s->w <= 0 || s->h <= 0) {
		return rect();
	}
	if (glContainer) {
		// OpenGL draws at its own size, centred (the window is sized in physical pixels).
		const QSize size = glSize;
		return QRect((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
	}
	if (width() == s->w && height() == s->h) {
		return rect();
	}
	// Aspect-fit with bars (full screen).
	const double scale = std::min(double(width()) / s->w, double(height()) / s->h);
	// A surface of 800 x 600 in a view of 1920 x 1080 has the scale min(2.4, 1.8) = 1.8. It
	// becomes 1440 x 1080 at x 240, with bars left and right. Adding 0.5 rounds to the nearest
	// pixel.
	const int w = int(s->w * scale + 0.5);
	const int h = int(s->h * scale + 0.5);
	return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

// Returns false and leaves x and y alone when there is no surface to map to.
bool SDL_QWidget::mapToSurface(const QPointF &pos, int &x, int &y) const
{
	const SDL_Surface *s = SDL_GetVideoSurface();
	if (!s) {
		return false;
	}
	const QRect r = targetRect();
	if (r.width() <= 0 || r.height() <= 0) {
		return false;
	}
	// Takes off the bar, then undoes the scale: with an 800 wide surface shown 1440 wide at x 240,
	// view position 960 gives 720 * 800 / 1440 = 400.
	x = int((pos.x() - r.x()) * s->w / r.width());
	y = int((pos.y() - r.y()) * s->h / r.height());
	// Positions on the bars or outside the view land on the nearest edge pixel, so the engine
	// never gets a coordinate outside its surface.
	x = std::max(0, std::min(x, s->w - 1));
	y = std::max(0, std::min(y, s->h - 1));
	return true;
}

void SDL_QWidget::queueEvent(const SDL_Event &event)
{
	// Motion events are coalesced with a motion still waiting, so bursts do not pile up.
	if (event.type == SDL_MOUSEMOTION && !pending.empty() && pending.back().type == SDL_MOUSEMOTION) {
		// The later event supplies position and buttons, and the relative steps are added up: (3,
		// 0) followed by (2, 1) becomes (5, 1). Just the last entry is looked at, so motions on
		// both sides of a click stay separate and in order.
		SDL_Event &last = pending.back();
		const Sint16 xrel = last.motion.xrel + event.motion.xrel;
		const Sint16 yrel = last.motion.yrel + event.motion.yrel;
		last = event;
		last.motion.xrel = xrel;
		last.motion.yrel = yrel;
		return;
	}
	pending.push_back(event);
}

// Hands out the oldest waiting event; with an empty queue the caller's event stays untouched.
bool SDL_QWidget::takeEvent(SDL_Event &event)
{
	if (pending.empty()) {
		return false;
	}
	event = pending.front();
	pending.pop_front();
	return true;
}

void SDL_QWidget::paintEvent(QPaintEvent *)
{
	QPainter p(this);
	SDL_Surface *s = SDL_GetVideoSurface();
	// In OpenGL mode the picture comes from the child window, so the view paints nothing but black
	// behind it.
	if (!s || isGLSurface(s) || !s->pixels) {
		p.fillRect(rect(), Qt::black);
		return;
	}
	const QImage::Format format = imageFormat(s);
	if (format == QImage::Format_Invalid) {
		p.fillRect(rect(), Qt::black);
		return;
	}
	// The image is laid over the surface's own pixels without a copy, so it must not outlive this
	// call. Passing the pitch accounts for padding at the row ends.
	QImage image(static_cast<const uchar *>(s->pixels), s->w, s->h, s->pitch, format);
	// The palette is read anew at each paint, so changed colours show with the next repaint.
	if (format == QImage::Format_Indexed8 && s->format->palette) {
		QVector<QRgb> colours;
		for (int i = 0; i < s->format->palette->ncolors; ++i) {
			const SDL_Color &c = s->format->palette->colors[i];
			colours.push_back(qRgb(c.r, c.g, c.b));
		}
		image.setColorTable(colours);
	}
	const QRect target = targetRect();
	if (target != rect()) {
		p.fillRect(rect(), Qt::black);
	}
	p.drawImage(target, image);
}

void SDL_QWidget::resizeEvent(QResizeEvent *event)
{
	QWidget::resizeEvent(event);
	if (glContainer) {
		// The container does not follow the view by itself and has to be centred again.
		glContainer->setGeometry(targetRect());
	}
}

// Translates one Qt key event in a fixed order: drop unwanted repeats, find the symbol, bring
// SDL's modifier and key tables up to date, then queue the event. The dummy driver sees no keys,
// so those tables change through this class alone as far as the keyboard goes.
void SDL_QWidget::keyEvent(QKeyEvent *event, bool down)
{
	if (event->isAutoRepeat()) {
		int delay = 0;
		int interval = 0;
		SDL_GetKeyRepeat(&delay, &interval);
		// SDL sends repeats as further key-down events only, and only when asked to.
		if (!down || delay <= 0) {
			return;
		}
	}
	const SDLKey sym = SDLQ_KeyFromQt(event->key(), event->modifiers(), event->text());
	Uint16 unicode = 0;
	// The argument -1 asks for the setting without changing it. One UTF-16 unit of the text is
	// passed on, and releases carry 0.
	if (down && SDL_EnableUNICODE(-1) && !event->text().isEmpty()) {
		unicode = event->text().at(0).unicode();
	}
	// A key without an SDL symbol still counts when it typed something: with Unicode on, an
	// accented letter arrives as SDLK_UNKNOWN plus its character.
	if (sym == SDLK_UNKNOWN && unicode == 0) {
		return;
	}
	// Qt has one code for both Shift keys, and SDLQ_KeyFromQt answers with the left one, so the
	// right-hand keys are corrected below.
	SDLKey key = sym;
	// The native key symbol tells the left and right modifier keys apart (X keysyms).
	switch (event->nativeVirtualKey()) {
		case 0xffe2: key = SDLK_RSHIFT; break;
		case 0xffe4: key = SDLK_RCTRL; break;
		case 0xffea: key = SDLK_RALT; break;
		case 0xffe8: key = SDLK_RMETA; break;
		default: break;
	}
	int mod = SDL_GetModState();
	int bit = 0;
	switch (key) {
		case SDLK_LSHIFT: bit = KMOD_LSHIFT; break;
		case SDLK_RSHIFT: bit = KMOD_RSHIFT; break;
		case SDLK_LCTRL: bit = KMOD_LCTRL; break;
		case SDLK_RCTRL: bit = KMOD_RCTRL; break;
		case SDLK_LALT: bit = KMOD_LALT; break;
		case SDLK_RALT: bit = KMOD_RALT; break;
		case SDLK_LMETA: bit = KMOD_LMETA; break;
		case SDLK_RMETA: bit = KMOD_RMETA; break;
		case SDLK_MODE: bit = KMOD_MODE; break;
		default: break;
	}
	if (bit) {
		// A modifier key changes just its own side's bit: releasing the left Shift while the right
		// one is held leaves KMOD_RSHIFT set.
		mod = down ? (mod | bit) : (mod & ~bit);
	} else {
		// Resynchronise with Qt's view of the modifiers, in case a release went elsewhere.
		const Qt::KeyboardModifiers m = event->modifiers();
		// Qt's flags do not tell the sides apart. A modifier that Qt reports as up therefore loses
		// both bits, and one reported as down without either bit gets the left one.
		if (!(m & Qt::ShiftModifier)) mod &= ~KMOD_SHIFT;
		else if (!(mod & KMOD_SHIFT)) mod |= KMOD_LSHIFT;
		if (!(m & Qt::ControlModifier)) mod &= ~KMOD_CTRL;
		else if (!(mod & KMOD_CTRL)) mod |= KMOD_LCTRL;
		if (!(m & Qt::AltModifier)) mod &= ~KMOD_ALT;
		else if (!(mod & KMOD_ALT)) mod |= KMOD_LALT;
		// The locks are toggles: a press flips the bit and the release leaves it.
		if (down && key == SDLK_CAPSLOCK) mod ^= KMOD_CAPS;
		if (down && key == SDLK_NUMLOCK) mod ^= KMOD_NUM;
	}
	SDL_SetModState(SDLMod(mod));
	// SDL's table has SDLK_LAST entries, and the unknown symbol has no key to mark.
	if (key > SDLK_UNKNOWN && key < SDLK_LAST) {
		SDL_GetKeyState(nullptr)[key] = down ? 1 : 0;
	}

	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	e.key.keysym.sym = key;
	e.key.keysym.mod = SDLMod(mod);
	e.key.keysym.unicode = unicode;
	// SDL's field holds one byte, so higher bits of the native code are cut off.
	e.key.keysym.scancode = Uint8(event->nativeScanCode());
	queueEvent(e);
}

void SDL_QWidget::keyPressEvent(QKeyEvent *event)
{
	keyEvent(event, true);
}

void SDL_QWidget::keyReleaseEvent(QKeyEvent *event)
{
	keyEvent(event, false);
}

// Once the focus is gone, releases go to another window and the keys would stay held for the
// engine. Each key marked as down is therefore cleared and gets a key-up event.
void SDL_QWidget::releaseHeldKeys()
{
	Uint8 *keys = SDL_GetKeyState(nullptr);
	for (int k = SDLK_FIRST + 1; k < SDLK_LAST; ++k) {
		if (keys[k]) {
			keys[k] = 0;
			SDL_Event e;
			memset(&e, 0, sizeof(e));
			e.type = SDL_KEYUP;
			e.key.state = SDL_RELEASED;
			e.key.keysym.sym = SDLKey(k);
			queueEvent(e);
		}
	}
	// Caps Lock and Num Lock are states rather than held keys, so they survive the loss of focus.
	SDL_SetModState(SDLMod(SDL_GetModState() & (KMOD_CAPS | KMOD_NUM)));
}

void SDL_QWidget::motionTo(const QPointF &pos)
{
	int x = 0;
	int y = 0;
	// Compared in surface pixels: in an enlarged picture, several view positions fall on one pixel
	// and give a single event.
	if (!mapToSurface(pos, x, y) || (x == lastX && y == lastY)) {
		return;
	}
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_MOUSEMOTION;
	e.motion.state = buttonState;
	e.motion.x = Uint16(x);
	e.motion.y = Uint16(y);
	// The step is measured from the last reported position, so it has to be taken before lastX and
	// lastY are overwritten.
	e.motion.xrel = Sint16(x - lastX);
	e.motion.yrel = Sint16(y - lastY);
	lastX = x;
	lastY = y;
	queueEvent(e);
}

void SDL_QWidget::buttonEvent(int button, bool down, const QPointF &pos)
{
	// The move is reported first, still with the old button state, so the click happens at a
	// position the engine already knows.
	motionTo(pos);
	if (down) {
		// SDL_BUTTON turns a number into its mask bit: button 3 gives 1 << 2, which is 4.
		buttonState |= SDL_BUTTON(button);
	} else {
		buttonState &= ~SDL_BUTTON(button);
	}
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	e.button.button = Uint8(button);
	e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	// The last reported position is used because it is already mapped and clamped.
	e.button.x = Uint16(lastX);
	e.button.y = Uint16(lastY);
	queueEvent(e);
}

// Returns 0 for a button that SDL has no number for; SDL's numbers start at 1, so callers can take
// 0 as a sign to ignore it.
static int sdlButton(Qt::MouseButton b)
{
	switch (b) {
		case Qt::LeftButton: return SDL_BUTTON_LEFT;
		case Qt::MiddleButton: return SDL_BUTTON_MIDDLE;
		case Qt::RightButton: return SDL_BUTTON_RIGHT;
		case Qt::BackButton: return SDL_BUTTON_X1;
		case Qt::ForwardButton: return SDL_BUTTON_X2;
		default: return 0;
	}
}

void SDL_QWidget::mousePressEvent(QMouseEvent *event)
{
	if (const int b = sdlButton(event->button())) {
		buttonEvent(b, true, event->position());
	}
}

void SDL_QWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
	// SDL has no double clicks: the second press is a press like any other.
	mousePressEvent(event);
}

void SDL_QWidget::mouseReleaseEvent(QMouseEvent *event)
{
	if (const int b = sdlButton(event->button())) {
		buttonEvent(b, false, event->position());
	}
}

void SDL_QWidget::mouseMoveEvent(QMouseEvent *event)
{
	motionTo(event->position());
	if (grabbed && !rect().contains(event->position().toPoint())) {
		// Qt does not confine a grabbed pointer: bring it back inside the view.
		const QPoint inside(std::max(0, std::min(int(event->position().x()), width() - 1)),
		                    std::max(0, std::min(int(event->position().y()), height() - 1)));
		QCursor::setPos(mapToGlobal(inside));
	}
}

void SDL_QWidget::wheelEvent(QWheelEvent *event)
{
	// Collects wheel movement until it makes a full notch of 120. Fine steps of 50, 50 and 50 add
	// up to 150, which sends one click and keeps 30 for later.
	static int rest = 0;
	rest += event->angleDelta().y();
	while (rest >= 120 || rest <= -120) {
		const int button = rest > 0 ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN;
		rest += rest > 0 ? -120 : 120;
		// SDL reports a notch as a button pressed and released at once, with no separate wheel
		// event.
		buttonEvent(button, true, event->position());
		buttonEvent(button, false, event->position());
	}
}

void SDL_QWidget::enterEvent(QEnterEvent *)
{
	pushActiveEvent(1, SDL_APPMOUSEFOCUS);
}

void SDL_QWidget::leaveEvent(QEvent *)
{
	// While the mouse is grabbed the pointer counts as inside, so the engine is not told that it
	// left.
	if (!grabbed) {
		pushActiveEvent(0, SDL_APPMOUSEFOCUS);
	}
}

void SDL_QWidget::focusInEvent(QFocusEvent *)
{
	pushActiveEvent(1, SDL_APPINPUTFOCUS);
}

void SDL_QWidget::focusOutEvent(QFocusEvent *)
{
	// The key releases are queued ahead of the focus event, so the engine sees its keys go up
	// before it learns of the loss.
	releaseHeldKeys();
	pushActiveEvent(0, SDL_APPINPUTFOCUS);
}

bool SDL_QWidget::focusNextPrevChild(bool)
{
	// Tab is a game key: focus never moves away from the view.
	return false;
}

// ---------------------------------------------------------------------------------------
// OpenGL

bool SDL_QWidget::setupOpenGL(int w, int h)
{
	// The members below are overwritten, so an earlier context and window must be gone first.
	dropOpenGL();
	QSurfaceFormat format;
	format.setRenderableType(QSurfaceFormat::OpenGL);
	format.setProfile(QSurfaceFormat::CompatibilityProfile);
	format.setVersion(2, 1);
	format.setRedBufferSize(GLAttributes[SDL_GL_RED_SIZE]);
	format.setGreenBufferSize(GLAttributes[SDL_GL_GREEN_SIZE]);
	format.setBlueBufferSize(GLAttributes[SDL_GL_BLUE_SIZE]);
	format.setAlphaBufferSize(GLAttributes[SDL_GL_ALPHA_SIZE]);
	format.setDepthBufferSize(GLAttributes[SDL_GL_DEPTH_SIZE]);
	format.setStencilBufferSize(GLAttributes[SDL_GL_STENCIL_SIZE]);
	format.setSwapBehavior(GLAttributes[SDL_GL_DOUBLEBUFFER] ? QSurfaceFormat::DoubleBuffer
	                                                         : QSurfaceFormat::SingleBuffer);
	// A swap does not wait for the display's refresh.
	format.setSwapInterval(0);

	glWindow = new QWindow;
	glWindow->setSurfaceType(QSurface::OpenGLSurface);
	glWindow->setFormat(format);
	// Input passes through the child window to this view, whose handlers do the translation for
	// both kinds of screen.
	glWindow->setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
	// The container takes ownership of the window, so it must not be deleted separately.
	glContainer = QWidget::createWindowContainer(glWindow, this);
	glContainer->setFocusPolicy(Qt::NoFocus);
	glContainer->setAttribute(Qt::WA_TransparentForMouseEvents);
	// The window is sized in physical pixels, so the engine's viewport covers it exactly.
	const qreal dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
	// Qt sizes widgets in logical units: 800 x 600 pixels at a ratio of 2 become 400 x 300. This
	// has to be set before targetRect is asked on the next line.
	glSize = QSize(int(w / dpr), int(h / dpr));
	glContainer->setGeometry(targetRect());
	glContainer->show();
	// The native window must exist before a context can be made current on it.
	glWindow->create();

	context = new QOpenGLContext;
	context->setFormat(format);
	// A failure at either step takes everything down again, so the view is never left with half an
	// OpenGL setup.
	if (!context->create() || !context->makeCurrent(glWindow)) {
		dropOpenGL();
		return false;
	}
	// A new screen starts black, as a new software surface does.
	QOpenGLFunctions *gl = context->functions();
	gl->glClearColor(0, 0, 0, 1);
	gl->glClear(GL_COLOR_BUFFER_BIT);
	// The swap brings the cleared buffer to the front, and the second clear blackens the one now
	// behind it.
	context->swapBuffers(glWindow);
	context->makeCurrent(glWindow);
	gl->glClear(GL_COLOR_BUFFER_BIT);
	return true;
}

// Can be called at any time and repeatedly, since each part is checked and set to null. The
// context goes before the window it is current on.
void SDL_QWidget::dropOpenGL()
{
	if (context) {
		context->doneCurrent();
		delete context;
		context = nullptr;
	}
	if (glContainer) {
		delete glContainer; // deletes the embedded window with it
		glContainer = nullptr;
		glWindow = nullptr;
	}
}

void SDL_QWidget::makeCurrent()
{
	if (context && glWindow) {
		context->makeCurrent(glWindow);
	}
}

void SDL_QWidget::swapBuffers()
{
	if (context && glWindow) {
		context->swapBuffers(glWindow);
		// Keeps the context current for the engine's next OpenGL calls, which do not select one
		// themselves.
		context->makeCurrent(glWindow);
	}
}

// ---------------------------------------------------------------------------------------
// The main window

SDL_QMainWindow::SDL_QMainWindow(QWidget *parent) : QMainWindow(parent)
{
	// Never let SDL open a window (or pick a text-mode driver) of its own.
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	CurrentMainWindow = this;
}

SDL_QMainWindow::~SDL_QMainWindow()
{
	if (CurrentMainWindow == this) {
		CurrentMainWindow = nullptr;
	}
	// The OpenGL objects go before SDL is shut down. SDL_Quit then frees the screen surface, so
	// pointers to it kept elsewhere are no longer valid.
	if (SDL_QWidget *v = SDL_QWidget::current()) {
		v->dropOpenGL();
	}
	SDL_Quit();
}

SDL_QMainWindow *SDL_QMainWindow::current()
{
	return CurrentMainWindow;
}

// The parameters come in as the wished size and are lowered where the screen is too small, never
// raised above the wish. Without a screen they stay as they are.
void SDL_QMainWindow::findInitialScreenResolution(int &width, int &height) const
{
	const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
	if (!s) {
		return;
	}
	const QRect avail = s->availableGeometry();
	// Room for the window frame and, when there is one, the menu bar.
	int frameW = frameGeometry().width() - geometry().width();
	int frameH = frameGeometry().height() - geometry().height();
	// A window not yet shown has no frame to measure, so a usual size is assumed.
	if (frameW <= 0 && frameH <= 0) {
		frameW = 8;
		frameH = 32;
	}
	const int barH = menuWidget() && !menuWidget()->isHidden() ? menuWidget()->sizeHint().height() : 0;
	// With 1920 x 1040 available, no measured frame and no menu bar, a wish of 1920 x 1080 becomes
	// 1912 x 1008. The lower bound of 1 keeps the size positive on a tiny screen.
	width = std::max(1, std::min(width, avail.width() - frameW));
	height = std::max(1, std::min(height, avail.height() - frameH - barH));
}

// Asks the engine to end with an event that waits behind input already queued; nothing is closed
// here.
void SDL_QMainWindow::quitSDL()
{
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_QUIT;
	if (SDL_QWidget *v = SDL_QWidget::current()) {
		v->queueEvent(e);
	} else {
		SDL_PushEvent(&e);
	}
}

// Queues a press and a release as if the key had been typed. SDL's key and modifier tables stay
// unchanged, so code that reads those instead of events does not notice it.
void SDL_QMainWindow::pushKey(SDLKey sym, SDLMod mod, Uint16 unicode)
{
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_KEYDOWN;
	e.key.state = SDL_PRESSED;
	e.key.keysym.sym = sym;
	e.key.keysym.mod = mod;
	e.key.keysym.unicode = unicode;
	SDL_QWidget *v = SDL_QWidget::current();
	if (v) v->queueEvent(e); else SDL_PushEvent(&e);
	e.type = SDL_KEYUP;
	e.key.state = SDL_RELEASED;
	e.key.keysym.unicode = 0;
	if (v) v->queueEvent(e); else SDL_PushEvent(&e);
}

void SDL_QMainWindow::changeEvent(QEvent *event)
{
	QMainWindow::changeEvent(event);
	if (event->type() == QEvent::WindowStateChange) {
		const bool minimised = isMinimized();
		// The state also changes for full screen and the like. Equal values mean that AppState is
		// out of date: minimised but still marked active, or the reverse.
		if (minimised == bool(AppState & SDL_APPACTIVE)) {
			pushActiveEvent(minimised ? 0 : 1, SDL_APPACTIVE);
		}
	}
}

void SDL_QMainWindow::closeEvent(QCloseEvent *event)
{
	// The engine decides whether to end: the window stays until it does.
	event->ignore();
	quitSDL();
}

// ---------------------------------------------------------------------------------------
// The replacements

int SDLQ_Init(Uint32 flags)
{
	// A driver already chosen in the environment is kept here, while the main window's constructor
	// overwrites it.
	if ((flags & SDL_INIT_VIDEO) && !getenv("SDL_VIDEODRIVER")) {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
	}
	return SDL_Init(flags);
}

namespace {

// The dummy driver sizes its pixel buffer as width x height x (bpp / 8) in int arithmetic:
// a depth that is not a whole number of bytes (15 bits) or a huge size overruns it. Sizes
// are checked here and depths rounded up to whole bytes, as a display would offer them.
const int MaxScreenEdge = 16384;

bool validSize(int width, int height)
{
	// The largest size accepted, at 4 bytes a pixel, is 16384 * 16384 * 4 = 2^30 bytes, which
	// still fits an int.
	if (width <= 0 || height <= 0 || width > MaxScreenEdge || height > MaxScreenEdge) {
		SDL_SetError("Invalid video mode size");
		return false;
	}
	return true;
}

int wholeBytes(int bpp)
{
	if (bpp <= 0) {
		return 0;
	}
	// A depth of 15 becomes 16, 17 becomes 24, and anything above 24 becomes 32. Zero was returned
	// above as it is, since it leaves the choice of depth to SDL.
	return bpp <= 8 ? 8 : bpp <= 16 ? 16 : bpp <= 24 ? 24 : 32;
}

} // namespace

// Switches the screen in steps that build on each other: SDL makes the surface, the window takes
// its size, Qt runs until the window is on screen, and then the OpenGL window is fitted into it.
// Returns null, with SDL's error set, for a bad size or a failed context.
SDL_Surface *SDLQ_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
	if (!validSize(width, height)) {
		return nullptr;
	}
	bpp = wholeBytes(bpp);
	SDL_QWidget *v = view();
	if (!v) {
		// No window to show it in: SDL's own driver does everything (the dummy driver
		// refuses OpenGL).
		SDL_Surface *s = SDL_SetVideoMode(width, height, bpp, flags);
		if (s) {
			SDL_ShowCursor(SDL_DISABLE);
		}
		return s;
	}
	const bool gl = (flags & SDL_OPENGL) != 0;
	v->dropOpenGL();
	// The dummy driver refuses OpenGL, so it is asked for a plain surface, which then carries the
	// size. The flag is put back after the context is made, and isGLSurface goes by it.
	SDL_Surface *s = SDL_SetVideoMode(width, height, gl && bpp == 0 ? 32 : bpp, flags & ~SDL_OPENGL);
	if (!s) {
		return nullptr;
	}
	// The flag shows what the engine asked for, whatever the dummy driver made of it.
	s->flags = (s->flags & ~SDL_FULLSCREEN) | (flags & SDL_FULLSCREEN);
	SDL_ShowCursor(SDL_DISABLE);

	QWidget *top = v->window();
	if (flags & SDL_FULLSCREEN) {
		// Lifts the fixed size that an earlier windowed mode may have set; with it the view could
		// not grow to fill the screen.
		v->setMinimumSize(0, 0);
		v->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
		top->showFullScreen();
	} else {
		// View and surface then have equal sizes, and targetRect needs no scaling.
		v->setFixedSize(width, height);
		if (top->isFullScreen()) {
			top->showNormal();
		}
		// The window takes the view's new size now, not at the next layout pass.
		for (QWidget *w = v->parentWidget(); w; w = w->parentWidget()) {
			if (w->layout()) {
				// Working from the inner layouts outwards lets the size hint of the top window
				// take in the new size.
				w->layout()->activate();
			}
			if (w == top) {
				break;
			}
		}
		top->resize(top->sizeHint());
		top->show();
	}
	v->setFocus();
	// Let the window appear (or take its new size) before the first frame, so that frame
	// is not lost.
	QElapsedTimer shown;
	shown.start();
	QCoreApplication::processEvents();
	auto settled = [top] {
		const QWindow *w = top->windowHandle();
		return w && w->isExposed() && w->geometry().size() == top->size();
	};
	// Waits two seconds at most; a window that never gets exposed or gets another size does not
	// hang the engine.
	while (!settled() && shown.elapsed() < 2000) {
		QThread::msleep(2);
		QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
	}
	if (gl) {
		if (!v->setupOpenGL(width, height)) {
			SDL_SetError("Couldn't create an OpenGL context");
			return nullptr;
		}
		s->flags |= SDL_OPENGL;
	}
	mirrorState(v);
	v->repaint();
	return s;
}

void SDLQ_PumpEvents()
{
	if (SDL_QWidget *v = view()) {
		QCoreApplication::processEvents();
		PumpTimer.start();
		mirrorState(v);
		// Qt's own work may have changed the current context, so the engine's is chosen again
		// before it goes on drawing.
		v->makeCurrent();
	}
	// SDL still looks after its own event sources, such as joysticks.
	SDL_PumpEvents();
}

int SDLQ_PollEvent(SDL_Event *event)
{
	SDL_QWidget *v = view();
	if (!v) {
		return SDL_PollEvent(event);
	}
	// Qt runs when nothing is waiting, and every 2 ms while a burst is drained.
	const bool waiting = v->hasPending() || SDL_PollEvent(nullptr);
	if (!waiting || !PumpTimer.isValid() || PumpTimer.elapsed() >= 2) {
		SDLQ_PumpEvents();
	}
	if (!event) {
		// A null event asks whether anything is waiting and removes nothing.
		return v->hasPending() || SDL_PollEvent(nullptr);
	}
	// Window input comes first; SDL's queue gets its turn when the view's is empty.
	if (v->takeEvent(*event)) {
		return 1;
	}
	return SDL_PollEvent(event);
}

int SDLQ_Flip(SDL_Surface *screen)
{
	if (isGLSurface(screen)) {
		SDLQ_GL_SwapBuffers();
		return 0;
	}
	const int r = SDL_Flip(screen);
	if (SDL_QWidget *v = view()) {
		// Paints at once rather than at Qt's next turn, so the frame shown is the one just
		// finished and not a surface already being redrawn.
		v->repaint();
	}
	return r;
}

void SDLQ_UpdateRects(SDL_Surface *screen, int numrects, SDL_Rect *rects)
{
	SDL_UpdateRects(screen, numrects, rects);
	SDL_QWidget *v = view();
	if (!v || numrects <= 0) {
		return;
	}
	const QRect target = v->targetRect();
	// The rectangles are in surface pixels and fit the view just when the picture is unscaled;
	// otherwise all of it is painted.
	if (target.size() != QSize(screen->w, screen->h)) {
		v->repaint();
		return;
	}
	QRegion region;
	for (int i = 0; i < numrects; ++i) {
		region += QRect(target.x() + rects[i].x, target.y() + rects[i].y, rects[i].w, rects[i].h);
	}
	v->repaint(region);
}

void SDLQ_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
	// Four zeros mean the whole screen, as in SDL's own function.
	if (w == 0 && h == 0 && x == 0 && y == 0) {
		w = screen->w;
		h = screen->h;
	}
	SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
	SDLQ_UpdateRects(screen, 1, &r);
}

void SDLQ_GL_SwapBuffers()
{
	if (SDL_QWidget *v = view()) {
		v->swapBuffers();
	} else {
		SDL_GL_SwapBuffers();
	}
}

void *SDLQ_GL_GetProcAddress(const char *name)
{
	SDL_QWidget *v = view();
	if (v && v->glContext()) {
		return reinterpret_cast<void *>(v->glContext()->getProcAddress(name));
	}
	// With a view but no context the answer is null; SDL's dummy driver has no OpenGL functions to
	// offer.
	return v ? nullptr : SDL_GL_GetProcAddress(name);
}

int SDLQ_GL_SetAttribute(SDL_GLattr attr, int value)
{
	if (attr < 0 || attr > SDL_GL_SWAP_CONTROL) {
		SDL_SetError("Unknown OpenGL attribute");
		return -1;
	}
	// Stored for the next setupOpenGL; a context that already exists does not change.
	GLAttributes[attr] = value;
	return view() ? 0 : SDL_GL_SetAttribute(attr, value);
}

int SDLQ_GL_GetAttribute(SDL_GLattr attr, int *value)
{
	if (attr < 0 || attr > SDL_GL_SWAP_CONTROL || !value) {
		SDL_SetError("Unknown OpenGL attribute");
		return -1;
	}
	SDL_QWidget *v = view();
	if (!v) {
		return SDL_GL_GetAttribute(attr, value);
	}
	if (v->glContext()) {
		// The context may have been given other sizes than asked for, so the real ones are
		// reported. Attributes not listed here come from the stored requests.
		const QSurfaceFormat f = v->glContext()->format();
		switch (attr) {
			case SDL_GL_RED_SIZE: *value = f.redBufferSize(); return 0;
			case SDL_GL_GREEN_SIZE: *value = f.greenBufferSize(); return 0;
			case SDL_GL_BLUE_SIZE: *value = f.blueBufferSize(); return 0;
			case SDL_GL_ALPHA_SIZE: *value = f.alphaBufferSize(); return 0;
			case SDL_GL_DEPTH_SIZE: *value = f.depthBufferSize(); return 0;
			case SDL_GL_STENCIL_SIZE: *value = f.stencilBufferSize(); return 0;
			case SDL_GL_DOUBLEBUFFER: *value = f.swapBehavior() != QSurfaceFormat::SingleBuffer; return 0;
			default: break;
		}
	}
	*value = GLAttributes[attr];
	return 0;
}

Uint8 SDLQ_GetMouseState(int *x, int *y)
{
	SDL_QWidget *v = view();
	if (!v) {
		return SDL_GetMouseState(x, y);
	}
	// Either pointer may be null. The values follow the events as they are queued, so they can be
	// ahead of what the engine has taken.
	if (x) *x = v->lastX;
	if (y) *y = v->lastY;
	return v->buttonState;
}

void SDLQ_WarpMouse(Uint16 x, Uint16 y)
{
	SDL_QWidget *v = view();
	if (!v) {
		SDL_WarpMouse(x, y);
		return;
	}
	const SDL_Surface *s = SDL_GetVideoSurface();
	const QRect target = v->targetRect();
	QPoint local(x, y);
	if (s && s->w > 0 && s->h > 0) {
		// The reverse of mapToSurface: with an 800 wide surface shown 1440 wide at x 240, surface
		// position 400 becomes 240 + 400 * 1440 / 800 = 960.
		local = QPoint(target.x() + x * target.width() / s->w, target.y() + y * target.height() / s->h);
	}
	// A motion event as SDL's own warp makes; the real pointer then arrives at the same spot
	// and is not reported twice.
	if (x != v->lastX || y != v->lastY) {
		SDL_Event e;
		memset(&e, 0, sizeof(e));
		e.type = SDL_MOUSEMOTION;
		e.motion.state = v->buttonState;
		e.motion.x = x;
		e.motion.y = y;
		e.motion.xrel = Sint16(x - v->lastX);
		e.motion.yrel = Sint16(y - v->lastY);
		v->lastX = x;
		v->lastY = y;
		v->queueEvent(e);
	}
	QCursor::setPos(v->mapToGlobal(local));
}

SDL_GrabMode SDLQ_WM_GrabInput(SDL_GrabMode mode)
{
	SDL_QWidget *v = view();
	if (!v) {
		return SDL_WM_GrabInput(mode);
	}
	// A query matches neither value and just reads the state returned below.
	if (mode == SDL_GRAB_ON || mode == SDL_GRAB_OFF) {
		v->setGrabbing(mode == SDL_GRAB_ON);
	}
	return v->grabbing() ? SDL_GRAB_ON : SDL_GRAB_OFF;
}

int SDLQ_ShowCursor(int toggle)
{
	// The answer is the state before the call, as in SDL; a negative toggle asks without changing
	// it.
	const int r = CursorWanted ? 1 : 0;
	if (toggle >= 0) {
		CursorWanted = toggle != 0;
	}
	SDL_ShowCursor(SDL_DISABLE);
	if (SDL_QWidget *v = view()) {
		mirrorState(v);
	}
	return r;
}

Uint8 SDLQ_GetAppState()
{
	return view() ? AppState : SDL_GetAppState();
}

Uint8 SDLQ_VideoModeOK(int width, int height, int bpp, Uint32 flags)
{
	if (!validSize(width, height)) {
		return 0;
	}
	bpp = wholeBytes(bpp);
	if (!view()) {
		return Uint8(SDL_VideoModeOK(width, height, bpp, flags));
	}
	// Uses the same rounding and the same flags as SDLQ_SetVideoMode, so the answer fits what that
	// call will do. Depth 0 is asked as 32.
	return Uint8(SDL_VideoModeOK(width, height, bpp ? bpp : 32, flags & ~SDL_OPENGL));
}

int SDLQ_DisplayYUVOverlay(SDL_Overlay *overlay, SDL_Rect *dstrect)
{
	const int r = SDL_DisplayYUVOverlay(overlay, dstrect);
	SDL_Surface *screen = SDL_GetVideoSurface();
	// SDL returns 0 on success; a failed draw leaves nothing new to show.
	if (r == 0 && screen && dstrect && view()) {
		SDL_Rect area = *dstrect;
		SDLQ_UpdateRects(screen, 1, &area);
	}
	return r;
}

