// The Qt-hosted SDL layer, headless (Qt's offscreen platform, SDL's dummy driver): the
// surface is shown in the view, and Qt input arrives as SDL events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl_qt.h"
#include "platform/sdl_remap.h"
#include "video/video.h"

namespace {

// Puts hand-made Qt events into the view and checks them as they leave through SDL's own calls,
// and draws through SDL to check what the view shows. The fixture builds a window and a view on
// one QApplication shared by the whole process, then starts SDL; deleting the window shuts SDL
// down again. Tests that count events set a video mode and drain the queue first, so that only
// events of their own making are left to count.
QApplication *App()
{
	// Qt allows one application object per process, so one that exists already is reused.
	if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
		return app;
	}
	// QApplication keeps referring to argc and argv for as long as it lives, so they are static
	// and not locals.
	static int argc = 1;
	static char name[] = "platform_tests";
	static char *argv[] = {name, nullptr};
	return new QApplication(argc, argv);
}

// A fresh window, view and SDL session for each test; only the application is shared.
class SdlQtLayer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		App();
		window = new SDL_QMainWindow;
		view = new SDL_QWidget;
		// The window takes ownership of its central widget. TearDown therefore deletes the window
		// alone; deleting the view as well would free it twice.
		window->setCentralWidget(view);
		// If this fails, the test body is skipped but TearDown still runs and deletes the window.
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
	}
	void TearDown() override
	{
		delete window; // quits SDL
	}
	// Takes events until the queue is empty and returns them oldest first, so a second call in a
	// row shows only what arrived in between.
	std::vector<SDL_Event> Drain()
	{
		std::vector<SDL_Event> out;
		SDL_Event e;
		while (SDL_PollEvent(&e)) {
			out.push_back(e);
		}
		return out;
	}
	// Sends the key straight to the view. sendEvent returns after the view has handled the event,
	// so the event can live on the stack and the SDL side can be checked at once.
	void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text, bool repeat = false)
	{
		QKeyEvent e(type, key, mods, text, repeat);
		QCoreApplication::sendEvent(view, &e);
	}
	void Mouse(QEvent::Type type, Qt::MouseButton button, QPointF pos)
	{
		// Qt's list of held buttons describes the state after the event: a pressed button is in
		// it, a released one no longer is.
		QMouseEvent e(type, pos, view->mapToGlobal(pos), button,
		              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
		QCoreApplication::sendEvent(view, &e);
	}
	SDL_QMainWindow *window = nullptr;
	SDL_QWidget *view = nullptr;
};

// What the engine draws into the surface shows in the window after a flip, at both depths.
TEST_F(SdlQtLayer, SurfaceShowsInTheView)
{
	// The second round changes the depth on the same window, so switching modes is covered too.
	for (int depth : {16, 32}) {
		SDL_Surface *s = SDL_SetVideoMode(64, 40, depth, 0);
		ASSERT_NE(s, nullptr);
		EXPECT_TRUE(window->isVisible());
		EXPECT_EQ(view->size(), QSize(64, 40));
		SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
		// Covers x 10 to 29 and y 5 to 14. The pixels below test its last column and row, (29,
		// 14), and the first columns outside, 30 and 9.
		SDL_Rect r = {10, 5, 20, 10};
		SDL_FillRect(s, &r, SDL_MapRGB(s->format, 255, 0, 0));
		SDL_Flip(s);
		const QImage shot = view->grab().toImage();
		ASSERT_EQ(shot.size(), QSize(64, 40));
		// The mask drops the alpha byte, so only red, green and blue are compared.
		EXPECT_EQ(shot.pixel(15, 8) & 0xFFFFFF, 0xFF0000u) << depth;
		EXPECT_EQ(shot.pixel(29, 14) & 0xFFFFFF, 0xFF0000u) << depth;
		EXPECT_EQ(shot.pixel(30, 8) & 0xFFFFFF, 0x000000u) << depth;
		EXPECT_EQ(shot.pixel(9, 5) & 0xFFFFFF, 0x000000u) << depth;
	}
}

// The refused mode must return null and leave the layer usable: a plain mode set right after it
// still has to work.
TEST_F(SdlQtLayer, NoOpenGLWithoutADisplayIsAnErrorNotACrash)
{
	if (getenv("DISPLAY")) {
		GTEST_SKIP() << "a display is present; the OpenGL path is tested in the video tests";
	}
	EXPECT_EQ(SDL_SetVideoMode(64, 40, 32, SDL_OPENGL), nullptr);
	EXPECT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
}

// Six Qt key events must give exactly six SDL events, in the same order. F1 is pressed and not
// released, so that the key state at the end has one held key to show.
TEST_F(SdlQtLayer, KeysBecomeSdlKeyEvents)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	// SDL fills in the character of a key event only after this call; the checks on unicode depend
	// on it.
	SDL_EnableUNICODE(1);
	Drain();
	Key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
	Key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
	Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, "");
	Key(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, "!");
	Key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, "");
	Key(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
	std::vector<SDL_Event> events = Drain();
	ASSERT_EQ(events.size(), 6u);
	EXPECT_EQ(events[0].type, SDL_KEYDOWN);
	EXPECT_EQ(events[0].key.keysym.sym, SDLK_a);
	EXPECT_EQ(events[0].key.keysym.unicode, 'a');
	EXPECT_EQ(events[1].type, SDL_KEYUP);
	// A release carries no character, although the Qt event had the text "a".
	EXPECT_EQ(events[1].key.keysym.unicode, 0);
	// Qt's Key_Shift does not tell left from right; the layer reports the left one.
	EXPECT_EQ(events[2].key.keysym.sym, SDLK_LSHIFT);
	// The unshifted key with the typed character, as SDL's own X11 driver reports it.
	EXPECT_EQ(events[3].key.keysym.sym, SDLK_1);
	EXPECT_EQ(events[3].key.keysym.unicode, '!');
	EXPECT_TRUE(events[3].key.keysym.mod & KMOD_LSHIFT);
	EXPECT_EQ(events[4].key.keysym.sym, SDLK_F1);
	// The keypad modifier alone makes this KP5 and not the 5 of the main row.
	EXPECT_EQ(events[5].key.keysym.sym, SDLK_KP5);
	EXPECT_EQ(SDL_GetKeyState(nullptr)[SDLK_F1], 1);
	EXPECT_EQ(SDL_GetKeyState(nullptr)[SDLK_a], 0);
}

// Held keys repeat only when the engine asked for key repeat.
TEST_F(SdlQtLayer, AutoRepeat)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	Drain();
	SDL_EnableKeyRepeat(0, 0);
	Key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
	// Qt reports a held key as pairs of release and press, both marked as repeats.
	Key(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
	Key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", true);
	// Just the first press: with repeat off, both halves of the pair are dropped.
	EXPECT_EQ(Drain().size(), 1u);
	SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
	Key(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
	Key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", true);
	const std::vector<SDL_Event> events = Drain();
	ASSERT_EQ(events.size(), 1u);
	// With repeat on, the press of the pair passes but its release is still dropped, so a held key
	// never looks released.
	EXPECT_EQ(events[0].type, SDL_KEYDOWN);
	SDL_EnableKeyRepeat(0, 0);
}

// Calls the translation directly, so no video mode is needed. The modifiers decide between keys
// that Qt gives one code: Plus is KP_PLUS with the keypad modifier, but with Shift it is the key
// that carries it, EQUALS. A key without an SDL counterpart gives SDLK_UNKNOWN.
TEST_F(SdlQtLayer, KeyTranslation)
{
	const struct {
		int qt;
		Qt::KeyboardModifiers mods;
		const char *text;
		SDLKey sym;
	} cases[] = {
		{Qt::Key_Z, Qt::ShiftModifier, "Z", SDLK_z},
		{Qt::Key_Escape, Qt::NoModifier, "\x1b", SDLK_ESCAPE},
		{Qt::Key_Return, Qt::NoModifier, "\r", SDLK_RETURN},
		{Qt::Key_Enter, Qt::KeypadModifier, "\r", SDLK_KP_ENTER},
		{Qt::Key_Tab, Qt::NoModifier, "\t", SDLK_TAB},
		{Qt::Key_Backtab, Qt::ShiftModifier, "", SDLK_TAB},
		{Qt::Key_Space, Qt::NoModifier, " ", SDLK_SPACE},
		{Qt::Key_Left, Qt::NoModifier, "", SDLK_LEFT},
		{Qt::Key_Home, Qt::KeypadModifier, "", SDLK_KP7},
		{Qt::Key_Plus, Qt::KeypadModifier, "+", SDLK_KP_PLUS},
		{Qt::Key_Plus, Qt::ShiftModifier, "+", SDLK_EQUALS},
		{Qt::Key_Question, Qt::ShiftModifier, "?", SDLK_SLASH},
		{Qt::Key_F15, Qt::NoModifier, "", SDLK_F15},
		{Qt::Key_Pause, Qt::NoModifier, "", SDLK_PAUSE},
		{Qt::Key_Print, Qt::NoModifier, "", SDLK_PRINT},
		{Qt::Key_Delete, Qt::NoModifier, "\x7f", SDLK_DELETE},
		{Qt::Key_VolumeUp, Qt::NoModifier, "", SDLK_UNKNOWN},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(SDLQ_KeyFromQt(c.qt, c.mods, QString::fromLatin1(c.text)), c.sym) << std::hex << c.qt;
	}
}

// Five Qt events become eight SDL events, because a button or wheel event away from the last
// position is preceded by a motion.
TEST_F(SdlQtLayer, MouseBecomesSdlEvents)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	Drain();
	Mouse(QEvent::MouseMove, Qt::NoButton, QPointF(5, 6));
	Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPointF(7, 8));
	Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(7, 8));
	Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPointF(100, -3)); // outside: clamped
	{
		// An angle of -120 is one notch towards the user, hence one click of the wheel-down
		// button.
		QWheelEvent wheel(QPointF(1, 1), view->mapToGlobal(QPointF(1, 1)), QPoint(), QPoint(0, -120), Qt::NoButton,
		                  Qt::NoModifier, Qt::NoScrollPhase, false);
		QCoreApplication::sendEvent(view, &wheel);
	}
	const std::vector<SDL_Event> e = Drain();
	ASSERT_EQ(e.size(), 8u);
	// Motions waiting in a row are merged into one, with the distances added up; a motion
	// to the press position comes before the press.
	EXPECT_EQ(e[0].type, SDL_MOUSEMOTION);
	EXPECT_EQ(e[0].motion.x, 7);
	EXPECT_EQ(e[0].motion.y, 8);
	// From (0, 0) to (5, 6) and on to (7, 8): 5 + 2 across and 6 + 2 down.
	EXPECT_EQ(e[0].motion.xrel, 7);
	EXPECT_EQ(e[0].motion.yrel, 8);
	EXPECT_EQ(e[1].type, SDL_MOUSEBUTTONDOWN);
	EXPECT_EQ(e[1].button.button, SDL_BUTTON_LEFT);
	EXPECT_EQ(e[1].button.x, 7);
	EXPECT_EQ(e[2].type, SDL_MOUSEBUTTONUP);
	EXPECT_EQ(e[3].type, SDL_MOUSEMOTION);
	// x 100 is held to the last column, 63, and y -3 to the first row, 0.
	EXPECT_EQ(e[3].motion.x, 63);
	EXPECT_EQ(e[3].motion.y, 0);
	EXPECT_EQ(e[4].type, SDL_MOUSEBUTTONDOWN);
	EXPECT_EQ(e[4].button.button, SDL_BUTTON_RIGHT);
	// The wheel: a press and a release of button 5, after a motion to (1, 1).
	EXPECT_EQ(e[5].type, SDL_MOUSEMOTION);
	// The right button was pressed and not released, so it still counts as held, although the
	// wheel event itself names no button.
	EXPECT_EQ(e[5].motion.state, SDL_BUTTON(SDL_BUTTON_RIGHT));
	EXPECT_EQ(e[6].type, SDL_MOUSEBUTTONDOWN);
	EXPECT_EQ(e[6].button.button, SDL_BUTTON_WHEELDOWN);
	EXPECT_EQ(e[7].type, SDL_MOUSEBUTTONUP);
	EXPECT_EQ(e[7].button.button, SDL_BUTTON_WHEELDOWN);
	// Start values that no position can have, so that a call that writes nothing is noticed.
	int x = -1;
	int y = -1;
	EXPECT_EQ(SDL_GetMouseState(&x, &y), SDL_BUTTON(SDL_BUTTON_RIGHT));
	EXPECT_EQ(x, 1);
	EXPECT_EQ(y, 1);
}

// A burst larger than SDL's own queue (127 events) is not lost.
TEST_F(SdlQtLayer, LongBurstsAreKept)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	Drain();
	// Nothing is taken out during the loop, so all 600 events have to wait somewhere at once.
	for (int i = 0; i < 300; ++i) {
		Key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
		Key(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, "c");
	}
	EXPECT_EQ(Drain().size(), 600u);
}

// Closing the window asks the engine to quit; the window stays until it does.
TEST_F(SdlQtLayer, WindowCloseIsAQuitEvent)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	Drain();
	// close() returns false when the window refuses the close event.
	EXPECT_FALSE(window->close());
	EXPECT_TRUE(window->isVisible());
	const std::vector<SDL_Event> e = Drain();
	ASSERT_EQ(e.size(), 1u);
	EXPECT_EQ(e[0].type, SDL_QUIT);
}

TEST_F(SdlQtLayer, CaptionAndCursorAreMirrored)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	SDL_WM_SetCaption("Korrindel test", "Korrindel test");
	SDL_ShowCursor(SDL_DISABLE);
	Drain();
	EXPECT_EQ(window->windowTitle(), "Korrindel test");
	EXPECT_EQ(view->cursor().shape(), Qt::BlankCursor);
	SDL_ShowCursor(SDL_ENABLE);
	EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

// In full screen the surface is scaled to fit, and mouse positions are mapped back.
TEST_F(SdlQtLayer, FullScreenScalesAndMapsTheMouse)
{
	SDL_Surface *s = SDL_SetVideoMode(64, 40, 32, SDL_FULLSCREEN);
	ASSERT_NE(s, nullptr);
	EXPECT_TRUE(s->flags & SDL_FULLSCREEN);
	// The scale is the smaller of 128 / 64 = 2 and 100 / 40 = 2.5. That gives 128 x 80, and the 20
	// rows left over become bars of 10 above and below.
	view->resize(128, 100); // as a 128 x 100 screen would make it
	const QRect target = view->targetRect();
	EXPECT_EQ(target, QRect(0, 10, 128, 80));
	int x = 0;
	int y = 0;
	ASSERT_TRUE(view->mapToSurface(QPointF(64, 50), x, y));
	// 64 / 2 = 32 across; down, the bar comes off first: (50 - 10) / 2 = 20.
	EXPECT_EQ(x, 32);
	EXPECT_EQ(y, 20);
	ASSERT_TRUE(view->mapToSurface(QPointF(127, 2), x, y)); // on the bar: clamped
	// 127 / 2 = 63.5 gives column 63; (2 - 10) / 2 = -4 lies above the surface and becomes row 0.
	EXPECT_EQ(x, 63);
	EXPECT_EQ(y, 0);
}

// Grab modes: above 0 grabs, below 0 releases, 0 toggles; the view follows.
TEST_F(SdlQtLayer, MouseGrab)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	// The order matters, as 0 depends on the state before it: the first 0 releases a grabbed
	// mouse, the second grabs a released one. Repeating a mode changes nothing.
	const struct {
		int mode;
		bool grabbed;
	} steps[] = {{1, true}, {1, true}, {0, false}, {-1, false}, {0, true}, {-5, false}, {7, true}};
	for (const auto &step : steps) {
		ChangeMouseGrab(step.mode);
		EXPECT_EQ(IsMouseGrabbed(), step.grabbed) << step.mode;
		EXPECT_EQ(view->grabbing(), step.grabbed) << step.mode;
	}
	// The last step left the mouse grabbed.
	ChangeMouseGrab(-1);
}

// From the window to the engine: Qt input reaches the current table through the frame wait.
std::vector<std::string> TableCalls;

TEST_F(SdlQtLayer, WindowInputReachesTheCurrentTable)
{
	ASSERT_NE(SDL_SetVideoMode(64, 40, 32, 0), nullptr);
	SDL_EnableUNICODE(1);
	Drain();
	EventCallback table;
	// The callbacks capture nothing and record in the global TableCalls, which is cleared before
	// use.
	table.KeyPressed = [](unsigned k, unsigned c) { TableCalls.push_back("key " + std::to_string(k) + " " + std::to_string(c)); };
	table.ButtonPressed = [](unsigned b) { TableCalls.push_back("button " + std::to_string(b)); };
	table.MouseMoved = [](int x, int y) { TableCalls.push_back("move " + std::to_string(x) + "," + std::to_string(y)); };
	EventCallback *saved = GetCallbacks();
	SetCallbacks(&table);
	TableCalls.clear();
	FrameTicks = FrameRemainder = 0; // frames without waiting
	// Ctrl+Q as Qt delivers it: the text is control character 17, Q being the 17th letter, while
	// the key stays 'q', 113.
	Key(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QString(QChar(17)));
	Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, QPointF(20, 30));
	WaitForNextFrame();
	// The table is a local, so the saved one must be back in place before this function returns.
	SetCallbacks(saved);
	EXPECT_EQ(TableCalls, (std::vector<std::string>{"key 113 17", "move 20,30", "button 2"}));
}

// Both arguments are read as the wanted size and overwritten with the result: an oversized wish is
// cut down, one that fits comes back unchanged.
TEST_F(SdlQtLayer, InitialResolutionFitsTheScreen)
{
	int w = 100000;
	int h = 100000;
	window->findInitialScreenResolution(w, h);
	EXPECT_GT(w, 0);
	EXPECT_GT(h, 0);
	EXPECT_LT(w, 100000);
	EXPECT_LT(h, 100000);
	int small_w = 320;
	int small_h = 200;
	window->findInitialScreenResolution(small_w, small_h);
	EXPECT_EQ(small_w, 320);
	EXPECT_EQ(small_h, 200);
}

} // namespace
