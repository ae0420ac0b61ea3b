// Event dispatch: SDL events pushed into the queue reach the current table through the
// frame wait; focus and minimise events keep the window state.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/video.h"

namespace {

std::vector<std::string> Calls;

void OnButtonPressed(unsigned b) { Calls.push_back("press " + std::to_string(b)); }
void OnButtonReleased(unsigned b) { Calls.push_back("release " + std::to_string(b)); }
void OnMouseMoved(int x, int y) { Calls.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
void OnMouseExit() { Calls.push_back("exit"); }
void OnMouseEnter() { Calls.push_back("enter"); }
void OnKeyPressed(unsigned k, unsigned c) { Calls.push_back("keydown " + std::to_string(k) + " " + std::to_string(c)); }
void OnKeyReleased(unsigned k, unsigned c) { Calls.push_back("keyup " + std::to_string(k) + " " + std::to_string(c)); }

EventCallback RecordingTable()
{
	EventCallback t;
	t.ButtonPressed = OnButtonPressed;
	t.ButtonReleased = OnButtonReleased;
	t.MouseMoved = OnMouseMoved;
	t.MouseExit = OnMouseExit;
	t.MouseEnter = OnMouseEnter;
	t.KeyPressed = OnKeyPressed;
	t.KeyReleased = OnKeyReleased;
	return t;
}

SDL_Event KeyEvent(Uint8 type, SDLKey sym, Uint16 unicode)
{
	SDL_Event e = {};
	e.type = type;
	e.key.keysym.sym = sym;
	e.key.keysym.unicode = unicode;
	return e;
}

SDL_Event ButtonEvent(Uint8 type, Uint8 button, int x, int y)
{
	SDL_Event e = {};
	e.type = type;
	e.button.button = button;
	e.button.x = Uint16(x);
	e.button.y = Uint16(y);
	return e;
}

SDL_Event MotionEvent(int x, int y)
{
	SDL_Event e = {};
	e.type = SDL_MOUSEMOTION;
	e.motion.x = Uint16(x);
	e.motion.y = Uint16(y);
	return e;
}

SDL_Event ActiveEvent(Uint8 gain, Uint8 state)
{
	SDL_Event e = {};
	e.type = SDL_ACTIVEEVENT;
	e.active.gain = gain;
	e.active.state = state;
	return e;
}

class EventDispatch : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
		ASSERT_NE(SDL_SetVideoMode(64, 48, 32, 0), nullptr);
		table = RecordingTable();
		SetCallbacks(&table);
		Calls.clear();
		MouseInWindow = true;
		AppActive = true;
		PausedByMinimize = false;
		GamePaused = false;
		GameRunning = false;
		VideoSyncSpeed = 100;
		SetVideoSync();
	}
	void TearDown() override
	{
		SetCallbacks(nullptr);
		SDL_Quit();
	}
	EventCallback table;
};

// A burst of pending events is handed over completely, in order, within one frame wait.
TEST_F(EventDispatch, QueuedEventsReachTheTableInOneFrame)
{
	std::vector<SDL_Event> events = {
		MotionEvent(10, 20),
		ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
		ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20),
		ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 10, 20),
		KeyEvent(SDL_KEYDOWN, SDLK_a, 'A'),
		KeyEvent(SDL_KEYUP, SDLK_a, 0),
		KeyEvent(SDL_KEYDOWN, SDLK_F1, 0),
		ActiveEvent(0, SDL_APPMOUSEFOCUS),
		ActiveEvent(1, SDL_APPMOUSEFOCUS),
	};
	for (SDL_Event &e : events) {
		ASSERT_EQ(SDL_PushEvent(&e), 0);
	}
	WaitForNextFrame();
	const std::vector<std::string> expected = {
		"move 10,20", "press 1", "release 1", "press 4", "keydown 97 65", "keyup 97 0", "keydown 282 0",
		"exit",       "enter",
	};
	EXPECT_EQ(Calls, expected);
	EXPECT_TRUE(MouseInWindow);
	Calls.clear();
	WaitForNextFrame();
	EXPECT_TRUE(Calls.empty());
}

// Events go to the table that is current when they are polled: a handler that installs
// another table redirects the rest of the burst.
int Redirected = 0;
EventCallback Other;
void SwitchTable(unsigned, unsigned)
{
	SetCallbacks(&Other);
}

TEST_F(EventDispatch, HandlerCanInstallAnotherTable)
{
	table.KeyPressed = SwitchTable;
	Other.KeyPressed = [](unsigned, unsigned) { ++Redirected; };
	SDL_Event first = KeyEvent(SDL_KEYDOWN, SDLK_x, 0);
	SDL_Event second = KeyEvent(SDL_KEYDOWN, SDLK_y, 0);
	SDL_PushEvent(&first);
	SDL_PushEvent(&second);
	Redirected = 0;
	WaitForNextFrame();
	EXPECT_EQ(GetCallbacks(), &Other);
	EXPECT_EQ(Redirected, 1);
}

// A table with empty slots, or no table at all, swallows events without crashing.
TEST_F(EventDispatch, MissingTableOrSlotsAreHarmless)
{
	EventCallback empty;
	SetCallbacks(&empty);
	SDL_Event e = ButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 0, 0);
	SDL_PushEvent(&e);
	WaitForNextFrame();
	SetCallbacks(nullptr);
	SDL_PushEvent(&e);
	SDL_Event k = KeyEvent(SDL_KEYDOWN, SDLK_a, 'a');
	SDL_PushEvent(&k);
	WaitForNextFrame();
	SUCCEED();
}

TEST_F(EventDispatch, MouseFocus)
{
	HandleSdlEvent(&table, ActiveEvent(0, SDL_APPMOUSEFOCUS));
	EXPECT_FALSE(MouseInWindow);
	HandleSdlEvent(&table, ActiveEvent(1, SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS));
	EXPECT_TRUE(MouseInWindow);
	EXPECT_EQ(Calls, (std::vector<std::string>{"exit", "enter"}));
	// Input focus alone is no mouse event.
	HandleSdlEvent(&table, ActiveEvent(0, SDL_APPINPUTFOCUS));
	EXPECT_TRUE(MouseInWindow);
	EXPECT_EQ(Calls.size(), 2u);
}

// Minimising pauses a running game once; restoring unpauses only a pause it made itself.
TEST_F(EventDispatch, MinimisePausesAndRestoreUnpauses)
{
	HandleSdlEvent(&table, ActiveEvent(0, SDL_APPACTIVE));
	EXPECT_FALSE(AppActive);
	EXPECT_TRUE(GamePaused);
	EXPECT_TRUE(PausedByMinimize);
	HandleSdlEvent(&table, ActiveEvent(0, SDL_APPACTIVE));
	EXPECT_TRUE(GamePaused);
	HandleSdlEvent(&table, ActiveEvent(1, SDL_APPACTIVE));
	EXPECT_TRUE(AppActive);
	EXPECT_FALSE(GamePaused);
	EXPECT_FALSE(PausedByMinimize);

	// Already paused by the player: minimising and restoring leave the pause alone.
	GamePaused = true;
	HandleSdlEvent(&table, ActiveEvent(0, SDL_APPACTIVE));
	EXPECT_FALSE(PausedByMinimize);
	HandleSdlEvent(&table, ActiveEvent(1, SDL_APPACTIVE));
	EXPECT_TRUE(GamePaused);
}

TEST_F(EventDispatch, WindowCloseOutsideAGameEndsTheProgram)
{
	EXPECT_EXIT(
		{
			SDL_Event quit = {};
			quit.type = SDL_QUIT;
			SDL_PushEvent(&quit);
			WaitForNextFrame();
		},
		::testing::ExitedWithCode(0), "");
}

TEST_F(EventDispatch, WindowCloseInAGameDoesNotEndIt)
{
	GameRunning = true;
	SDL_Event quit = {};
	quit.type = SDL_QUIT;
	SDL_PushEvent(&quit);
	WaitForNextFrame();
	GameRunning = false;
	SUCCEED();
}

} // namespace
