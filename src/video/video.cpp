/*
 * Sets up the SDL screen, as a software surface or an OpenGL context, and drives the frame cycle
 * around it. InitVideo sets the mode first, because the standard colours and the line drawing
 * depend on the resulting surface. In software mode drawing code records changed areas,
 * PresentFrame copies them to the display and empties the list; in OpenGL mode it swaps buffers
 * instead. WaitForNextFrame then sleeps until the next frame is due and passes SDL events and
 * network data to the current callback table. The mode, pacing and input state is global and
 * shared by these functions, so mode changes have to update ScreenSurface and Video together.
 */
#include "video/video.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/select.h>

#include <QCoreApplication>

#include "platform/sdl_qt.h"

#include "editor/editor.h"
#include "network/network.h"
#include "sound/sound_server.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "game/game.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/png.h"
#include "game/game.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/widgets.h"
#include "video/graphic.h"
#include "video/keys.h"

CVideo Video;

bool UseOpenGL = false;
bool UseGLTextureCompression = false;
SDL_Surface *ScreenSurface = nullptr;
int GLMaxTextureSize = 0;
int GLMaxTextureSizeOverride = 0;
bool GLTextureCompressionSupported = false;

// These pointers stay null until InitOpenGL finds the extension, so test
// GLTextureCompressionSupported before calling through any of them.
PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB = nullptr;
PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB = nullptr;

uint32_t ColorBlack;
uint32_t ColorDarkGreen;
uint32_t ColorBlue;
uint32_t ColorOrange;
uint32_t ColorWhite;
uint32_t ColorGray;
uint32_t ColorRed;
uint32_t ColorGreen;
uint32_t ColorYellow;

int NumInvalidatedRects = 0;
SDL_Rect InvalidatedRects[MaxInvalidatedRects];

int VideoSyncSpeed = 100;
int FrameTicks = 0;
int FrameRemainder = 0;
int FrameFraction = 0;
uint32_t NextFrameTicks = 0;
int SkipFrames = 0;
uint32_t FrameCounter = 0;
uint32_t SlowFrameCounter = 0;
uint8_t SkipGameCycle = 0;

EventCallback *CurrentCallbacks = nullptr;
bool MouseInWindow = true;
bool AppActive = true;
// Remembers that the pause was made by HandleSdlEvent on minimizing, so that restoring the window
// does not end a pause that was there before.
bool PausedByMinimize = false;

// ---------------------------------------------------------------------------------------
// The clock

static uint32_t SdlTicks()
{
	return SDL_GetTicks();
}

static void SdlDelay(uint32_t ms)
{
	SDL_Delay(ms);
}

static TickSource Clock = {SdlTicks, SdlDelay};

void SetTickSource(const TickSource *source)
{
	// The struct is copied, so the caller's source need not outlive the call. A source that lacks
	// either function is not half installed: SDL's clock takes its place.
	if (source && source->GetTicks && source->Delay) {
		Clock = *source;
	} else {
		Clock = {SdlTicks, SdlDelay};
	}
}

unsigned GetTicks()
{
	return Clock.GetTicks();
}

// Tick counts wrap after 49 days; compare them by their signed distance.
static bool TicksBefore(uint32_t a, uint32_t b)
{
	// With a = 0xFFFFFFF0 and b = 0x10, just after a wrap, a - b is 0xFFFFFFE0, which is -32 as a
	// signed number, so a counts as earlier. The result holds only while the two counts are less
	// than about 24 days apart.
	return int32_t(a - b) < 0;
}

// ---------------------------------------------------------------------------------------
// Video mode

static uint32_t MapColor(int r, int g, int b)
{
	if (UseOpenGL) {
		// Red lands in the lowest byte and alpha is opaque: ColorOrange (248, 140, 20) becomes
		// 0xFF148CF8.
		return 0xFF000000u | (uint32_t(b) << 16) | (uint32_t(g) << 8) | uint32_t(r);
	}
	return SDL_MapRGB(ScreenSurface->format, Uint8(r), Uint8(g), Uint8(b));
}

static void SetStandardColors()
{
	ColorBlack = MapColor(0, 0, 0);
	ColorDarkGreen = MapColor(48, 100, 4);
	ColorBlue = MapColor(0, 0, 252);
	ColorOrange = MapColor(248, 140, 20);
	ColorWhite = MapColor(252, 248, 240);
	ColorGray = MapColor(128, 128, 128);
	ColorRed = MapColor(252, 0, 0);
	ColorGreen = MapColor(0, 252, 0);
	ColorYellow = MapColor(252, 252, 0);
}

void InitSdlVideo()
{
	// A width or height of -1 asks for a size to be chosen here. The fixed size is the starting
	// value and remains when there is no current main window.
	if (Video.Width == -1 || Video.Height == -1) {
		int w = 1024;
		int h = 820;
		if (SDL_QMainWindow *window = SDL_QMainWindow::current()) {
			window->findInitialScreenResolution(w, h);
		}
		Video.Width = w;
		Video.Height = h;
	}

	if (!SDL_WasInit(SDL_INIT_VIDEO)) {
		// A machine without a sound device still gets its screen: sound then stays off.
		if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0 &&
		    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
			fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
			exit(1);
		}
		// Registered inside this branch, so a later call that finds SDL running does not add a
		// second SDL_Quit.
		atexit(SDL_Quit);
		const QByteArray name = QCoreApplication::applicationName().toLatin1();
		SDL_WM_SetCaption(name.constData(), name.constData());
	}

	Uint32 flags = 0;
	if (Video.FullScreen) {
		flags |= SDL_FULLSCREEN;
	}
	if (UseOpenGL) {
		flags |= SDL_OPENGL;
	}
	ScreenSurface = SDL_SetVideoMode(Video.Width, Video.Height, Video.Depth, flags);
	// Only 16 and 32 bits per pixel are kept. If SDL delivers another depth, such as 24, the mode
	// is set again with 16 bits asked for explicitly.
	if (ScreenSurface && ScreenSurface->format->BitsPerPixel != 16 &&
	    ScreenSurface->format->BitsPerPixel != 32) {
		ScreenSurface = SDL_SetVideoMode(Video.Width, Video.Height, 16, flags);
	}
	if (!ScreenSurface) {
		fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", Video.Width, Video.Height, Video.Depth,
		        SDL_GetError());
		exit(1);
	}

	// SDL may grant something other than what was asked, so full screen and depth are read back
	// from the surface. Later mode sets and checks reuse Video.Depth.
	Video.FullScreen = (ScreenSurface->flags & SDL_FULLSCREEN) != 0;
	Video.Depth = ScreenSurface->format->BitsPerPixel;
	// Without this SDL leaves keysym.unicode at zero, and HandleSdlEvent passes that field on as
	// the typed character.
	SDL_EnableUNICODE(1);

	if (UseOpenGL) {
		InitOpenGL();
	}
	InitKeyNames();
	// Has to follow the mode set: in software mode the colours are mapped through the pixel format
	// of ScreenSurface.
	SetStandardColors();
	NumInvalidatedRects = 0;
}

void InitVideo()
{
	InitSdlVideo();
	InitLineDraw();
	// -1 in both means that no pointer warp is wanted; HandleSdlEvent tests for it after a mouse
	// move.
	UI.MouseWarpX = UI.MouseWarpY = -1;
}

// True when the word occurs in the blank-separated list.
static bool HasExtension(const char *list, const char *word)
{
	// glGetString gives null when there is no current context; that counts as having no
	// extensions.
	if (!list) {
		return false;
	}
	const size_t len = strlen(word);
	for (const char *p = strstr(list, word); p; p = strstr(p + 1, word)) {
		// Both ends of the match are checked because one extension name can be the beginning of
		// another: "GL_ARB_texture_compression" also occurs in "GL_ARB_texture_compression_rgtc",
		// where the character after the match is '_' and the search goes on.
		if ((p == list || p[-1] == ' ') && (p[len] == ' ' || p[len] == '\0')) {
			return true;
		}
	}
	return false;
}

void InitOpenGL()
{
	const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
	if (HasExtension(extensions, "GL_ARB_texture_compression")) {
		glCompressedTexImage3DARB =
			reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE3DARBPROC>(SDL_GL_GetProcAddress("glCompressedTexImage3DARB"));
		glCompressedTexImage2DARB =
			reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE2DARBPROC>(SDL_GL_GetProcAddress("glCompressedTexImage2DARB"));
		glCompressedTexImage1DARB =
			reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE1DARBPROC>(SDL_GL_GetProcAddress("glCompressedTexImage1DARB"));
		glCompressedTexSubImage3DARB = reinterpret_cast<PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC>(
			SDL_GL_GetProcAddress("glCompressedTexSubImage3DARB"));
		glCompressedTexSubImage2DARB = reinterpret_cast<PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC>(
			SDL_GL_GetProcAddress("glCompressedTexSubImage2DARB"));
		glCompressedTexSubImage1DARB = reinterpret_cast<PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC>(
			SDL_GL_GetProcAddress("glCompressedTexSubImage1DARB"));
		glGetCompressedTexImageARB =
			reinterpret_cast<PFNGLGETCOMPRESSEDTEXIMAGEARBPROC>(SDL_GL_GetProcAddress("glGetCompressedTexImageARB"));
		// All seven entry points are required; a driver that announces the extension but lacks one
		// of them counts as not supporting it.
		GLTextureCompressionSupported = glCompressedTexImage3DARB && glCompressedTexImage2DARB &&
		                                glCompressedTexImage1DARB && glCompressedTexSubImage3DARB &&
		                                glCompressedTexSubImage2DARB && glCompressedTexSubImage1DARB &&
		                                glGetCompressedTexImageARB;
	}

	glViewport(0, 0, Video.Width, Video.Height);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	// Top and bottom are swapped against OpenGL's habit, so that one unit is one pixel and (0, 0)
	// is the upper left corner, as on the software surface.
	glOrtho(0, Video.Width, Video.Height, 0, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	// A shift by a fraction of a pixel keeps whole-number coordinates off the pixel borders, where
	// rounding could put lines and filled shapes one pixel apart.
	glTranslatef(0.375f, 0.375f, 0.0f);

	glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	glClearDepth(1.0f);
	glShadeModel(GL_FLAT);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_TEXTURE_2D);
	glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glEnable(GL_LINE_SMOOTH);
	glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

	GLint max = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
	GLMaxTextureSize = max;
	if (GLMaxTextureSize == 0) {
		fprintf(stderr, "GL_MAX_TEXTURE_SIZE is 0, using 256 by default\n");
		GLMaxTextureSize = 256;
	}
	// The override can only lower the limit: with a driver limit of 4096, an override of 1024
	// gives 1024, while 8192 leaves 4096.
	if (GLMaxTextureSizeOverride > 0 && GLMaxTextureSizeOverride < GLMaxTextureSize) {
		GLMaxTextureSize = GLMaxTextureSizeOverride;
	}
}

// Rebuilds what a mode set can lose with the old context. The state comes first because it also
// settles GLMaxTextureSize before graphics and fonts are loaded again.
void ReloadOpenGL()
{
	InitOpenGL();
	ReloadGraphics();
	ReloadFonts();
}

int ToggleFullScreen()
{
	if (!ScreenSurface) {
		return 0;
	}
	const Uint32 oldFlags = ScreenSurface->flags;
	// The exclusive or flips the full-screen bit alone; the OpenGL flag and the others stay as
	// they were.
	const Uint32 flags = oldFlags ^ SDL_FULLSCREEN;
	const int w = ScreenSurface->w;
	const int h = ScreenSurface->h;
	const int bpp = ScreenSurface->format->BitsPerPixel;
	// Asked before anything is saved or changed, so a refusal leaves the screen untouched.
	if (!SDL_VideoModeOK(w, h, bpp, flags)) {
		return 0;
	}

	// Setting a video mode gives a surface with a fresh clip rectangle, so the old one is kept
	// here and put back at the end.
	SDL_Rect clip;
	SDL_GetClipRect(ScreenSurface, &clip);
	unsigned char *pixels = nullptr;
	SDL_Color *palette = nullptr;
	int ncolors = 0;
	// The mode set can discard the software picture, so it is saved with its palette. In OpenGL
	// mode both pointers stay null, which free() accepts on the failure path below.
	if (!UseOpenGL) {
		const size_t rowBytes = size_t(w) * ScreenSurface->format->BytesPerPixel;
		pixels = static_cast<unsigned char *>(malloc(rowBytes * h));
		if (!pixels) {
			return 0;
		}
		// Row by row: the surface rows may be padded (pitch), the copy is not.
		LockScreenSurface();
		for (int y = 0; y < h; ++y) {
			memcpy(pixels + y * rowBytes, static_cast<unsigned char *>(ScreenSurface->pixels) + y * ScreenSurface->pitch,
			       rowBytes);
		}
		UnlockScreenSurface();
		if (ScreenSurface->format->palette) {
			ncolors = ScreenSurface->format->palette->ncolors;
			palette = static_cast<SDL_Color *>(malloc(ncolors * sizeof(SDL_Color)));
			if (!palette) {
				free(pixels);
				return 0;
			}
			memcpy(palette, ScreenSurface->format->palette->colors, ncolors * sizeof(SDL_Color));
		}
	}

	SDL_Surface *s = SDL_SetVideoMode(w, h, bpp, flags);
	if (!s) {
		// If the switch fails, the old mode is set again and the picture is restored into it just
		// the same. Only when that fails too is there no screen to go on with.
		s = SDL_SetVideoMode(w, h, bpp, oldFlags);
	}
	if (!s) {
		free(pixels);
		free(palette);
		ScreenSurface = nullptr;
		fprintf(stderr, "Toggle to fullscreen, crashed all\n");
		Exit(-1);
	}
	ScreenSurface = s;

	SDL_ShowCursor(SDL_ENABLE);
	SDL_ShowCursor(SDL_DISABLE);

	if (UseOpenGL) {
		ReloadOpenGL();
	} else {
		const size_t rowBytes = size_t(w) * ScreenSurface->format->BytesPerPixel;
		LockScreenSurface();
		for (int y = 0; y < h; ++y) {
			memcpy(static_cast<unsigned char *>(ScreenSurface->pixels) + y * ScreenSurface->pitch, pixels + y * rowBytes,
			       rowBytes);
		}
		UnlockScreenSurface();
		if (palette) {
			SDL_SetPalette(ScreenSurface, SDL_LOGPAL, palette, 0, ncolors);
		}
		free(pixels);
		free(palette);
	}

	SDL_SetClipRect(ScreenSurface, &clip);
	if (!UseOpenGL) {
		// The display behind the new surface does not show the restored picture yet, so all of it
		// is marked for the next PresentFrame.
		Invalidate();
	}
	// Taken from the surface rather than from the requested flags, since the fallback may have
	// kept the old state.
	Video.FullScreen = (ScreenSurface->flags & SDL_FULLSCREEN) != 0;
	return Video.FullScreen ? 1 : 0;
}

bool IsVideoModeSupported(int w, int h)
{
	// Without a video mode SDL's video part may not even be started: nothing is supported.
	if (w <= 0 || h <= 0 || !ScreenSurface) {
		return false;
	}
	// The check uses the current depth and flags, so the answer holds for the present kind of
	// mode, windowed or full screen, and not for the other. SDL_VideoModeOK returns 0 or a bit
	// depth, hence the comparison.
	return SDL_VideoModeOK(w, h, Video.Depth, ScreenSurface->flags) != 0;
}

bool CVideo::ResizeScreen(int w, int h)
{
	if (!IsVideoModeSupported(w, h)) {
		return false;
	}
	// Textures belong to the context, which the mode set may destroy, so they are freed while it
	// still exists. ReloadOpenGL creates them again below.
	if (UseOpenGL) {
		FreeOpenGLGraphics();
		FreeOpenGLFonts();
	}
	const int oldW = Width;
	const int oldH = Height;
	const Uint32 flags = ScreenSurface->flags;
	Width = w;
	Height = h;
	SDL_Surface *s = SDL_SetVideoMode(Width, Height, Depth, flags);
	// Tells the requested size from the old one: after a successful fallback the screen works, but
	// the caller still gets false.
	const bool ok = s != nullptr;
	if (!s) {
		// SDL accepted the size but could not set it: go back to the old size.
		Width = oldW;
		Height = oldH;
		s = SDL_SetVideoMode(Width, Height, Depth, flags);
	}
	if (!s) {
		fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", w, h, Depth, SDL_GetError());
		Exit(1);
	}
	ScreenSurface = s;
	// The corners are inclusive: an 800 x 600 screen gives 0, 0, 799, 599.
	SetClipping(0, 0, Width - 1, Height - 1);
	if (UseOpenGL) {
		ReloadOpenGL();
	} else {
		Invalidate();
	}
	return ok;
}

void CVideo::ClearScreen()
{
	// Before a video mode exists there is nothing to clear.
	if (!ScreenSurface) {
		return;
	}
	FillRectangle(ColorBlack, 0, 0, Width, Height);
}

// Lock and unlock test the same conditions, so a pair matches as long as the mode does not change
// between the two calls. Pixels of a surface that needs locking may be touched only in between.
void LockScreenSurface()
{
	if (!UseOpenGL && ScreenSurface && SDL_MUSTLOCK(ScreenSurface)) {
		SDL_LockSurface(ScreenSurface);
	}
}

void UnlockScreenSurface()
{
	if (!UseOpenGL && ScreenSurface && SDL_MUSTLOCK(ScreenSurface)) {
		SDL_UnlockSurface(ScreenSurface);
	}
}

void CVideo::LockScreen()
{
	LockScreenSurface();
}

void CVideo::UnlockScreen()
{
	UnlockScreenSurface();
}

// ---------------------------------------------------------------------------------------
// Showing a frame

void InvalidateArea(int x, int y, int w, int h)
{
	if (UseOpenGL || !ScreenSurface) {
		return;
	}
	// Only the part on the screen is copied; SDL does not clip the update rectangles.
	int x2 = x + w;
	int y2 = y + h;
	// The far edges are computed before the near ones are clamped, so the size shrinks with the
	// position: x = -10 with w = 30 gives x2 = 20 and x = 0, a width of 20.
	x = std::max(x, 0);
	y = std::max(y, 0);
	x2 = std::min(x2, ScreenSurface->w);
	y2 = std::min(y2, ScreenSurface->h);
	if (x2 <= x || y2 <= y) {
		return;
	}
	if (NumInvalidatedRects >= MaxInvalidatedRects) {
		// The list is full: the whole screen becomes its only entry.
		Invalidate();
		return;
	}
	SDL_Rect &r = InvalidatedRects[NumInvalidatedRects++];
	r.x = Sint16(x);
	r.y = Sint16(y);
	r.w = Uint16(x2 - x);
	r.h = Uint16(y2 - y);
}

void Invalidate()
{
	if (UseOpenGL || !ScreenSurface) {
		return;
	}
	// The first slot is overwritten and the count set to 1, which drops the earlier entries; the
	// full screen covers them.
	InvalidatedRects[0].x = 0;
	InvalidatedRects[0].y = 0;
	InvalidatedRects[0].w = Uint16(std::min(Video.Width, ScreenSurface->w));
	InvalidatedRects[0].h = Uint16(std::min(Video.Height, ScreenSurface->h));
	NumInvalidatedRects = 1;
}

void PresentFrame()
{
	if (UseOpenGL) {
		if (ScreenSurface) {
			TakePendingScreenshot();
			SDL_GL_SwapBuffers();
			// The back buffer's content is undefined after a swap, so the next frame starts from a
			// cleared one.
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		}
	} else if (ScreenSurface && NumInvalidatedRects > 0) {
		SDL_UpdateRects(ScreenSurface, NumInvalidatedRects, InvalidatedRects);
		// Emptied after the copy; a frame that invalidates nothing then updates nothing.
		NumInvalidatedRects = 0;
	}
	RestoreCursorBackground();
}

// ---------------------------------------------------------------------------------------
// Frame pacing

void SetVideoSync()
{
	// A negative speed has no meaning; it runs as the slowest speed rather than dividing by
	// a frame count of zero further down.
	const int s = VideoSyncSpeed;
	int period;
	if (s > 0) {
		// The period of a game cycle in tenths of a millisecond. At speed 50 it is 666, SkipFrames
		// becomes 1 and each of the two frames lasts 333, that is 33 ms and 3 tenths. At speed 100
		// the period is 333 and no extra frame is added.
		period = 33333 / s;
		SkipFrames = period / 400;
	} else {
		// Speed zero takes the longest period an int can hold, with a frame count that still gives
		// frames of 39 ms and 9 tenths, so input and drawing go on at a normal rate.
		period = INT_MAX;
		SkipFrames = 5368709;
	}
	const int frame = period / (SkipFrames + 1);
	FrameTicks = frame / 10;
	FrameRemainder = frame % 10;
}

// Whether the network socket has data to read, without waiting.
static bool NetworkReadable()
{
	const int fd = NetworkSocket;
	if (fd < 0) {
		return false;
	}
	if (fd >= FD_SETSIZE) {
		// select() cannot take this descriptor: ask poll() instead.
		struct pollfd p = {fd, POLLIN, 0};
		return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
	}
	fd_set set;
	FD_ZERO(&set);
	FD_SET(fd, &set);
	struct timeval tv = {0, 0};
	return select(fd + 1, &set, nullptr, nullptr, &tv) > 0 && FD_ISSET(fd, &set);
}

void WaitForNextFrame()
{
	CheckTermination();
	++FrameCounter;
	const uint32_t t0 = GetTicks();
	// The frame was already due before the wait began, so the work since the last wait took too
	// long.
	if (TicksBefore(NextFrameTicks, t0)) {
		++SlowFrameCounter;
	}

	InputMouseTimeout(CurrentCallbacks, t0);
	InputKeyTimeout(CurrentCallbacks, t0);
	AnimateCursor(t0);
	ReportFinishedChannels();

	int passed = 0;
	bool again;
	// Each pass takes at most one SDL event and one round of network data. The loop ends once a
	// frame has come due and a pass finds neither, so waiting input is handled before the next
	// frame is drawn.
	do {
		uint32_t t = GetTicks();
		// Sleeps only while no frame has come due; later passes just empty the queues. The test
		// also keeps the unsigned difference from wrapping into a huge delay.
		if (passed == 0 && TicksBefore(t, NextFrameTicks)) {
			Clock.Delay(NextFrameTicks - t);
			t = GetTicks();
		}
		if (!TicksBefore(t, NextFrameTicks)) {
			if (FrameTicks <= 0 && FrameRemainder <= 0) {
				// No frame length (before SetVideoSync, or an extreme speed): frames do not
				// wait, and stepping the due time would never reach the present.
				NextFrameTicks = t;
				++passed;
			} else {
				// Moves the due time past the present, so missed frames are dropped instead of
				// being made up in a burst. With 33 ms and 3 tenths per frame, no fraction saved,
				// due at 1000 and now at 1070, it steps to 1033, 1066 and 1099 and counts three.
				while (!TicksBefore(t, NextFrameTicks)) {
					++passed;
					FrameFraction += FrameRemainder;
					if (FrameFraction > 10) {
						FrameFraction -= 10;
						++NextFrameTicks;
					}
					NextFrameTicks += FrameTicks;
				}
			}
		}

		const bool readable = NetworkReadable();
		SDL_Event event;
		const bool polled = SDL_PollEvent(&event) != 0;
		if (polled) {
			HandleSdlEvent(CurrentCallbacks, event);
		}
		// CurrentCallbacks is read again here because the event handler just called may have
		// installed another table.
		if (readable && CurrentCallbacks && CurrentCallbacks->NetworkEvent) {
			CurrentCallbacks->NetworkEvent();
		}
		again = polled || readable || passed == 0;
	} while (again);

	// Null means that there is no event: this call is made once per frame, besides the calls with
	// an event from HandleSdlEvent.
	HandleGuichanInput(nullptr);

	// Counts down from SkipFrames and starts over after 0. With SkipFrames 1 the values alternate
	// between 0 and 1, so the game advances in every second frame.
	if (SkipGameCycle == 0) {
		SkipGameCycle = uint8_t(SkipFrames);
	} else {
		--SkipGameCycle;
	}

	// Only software mode clears here; in OpenGL mode PresentFrame has cleared the buffer after the
	// swap.
	if (!UseOpenGL && (GameRunning || Editor.Running != EditorNotRunning || PatchEditorRunning)) {
		Video.ClearScreen();
	}
}

// ---------------------------------------------------------------------------------------
// Event dispatch

void SetCallbacks(EventCallback *callbacks)
{
	// Only the pointer is kept, so the table must live for as long as it is installed.
	CurrentCallbacks = callbacks;
}

EventCallback *GetCallbacks()
{
	return CurrentCallbacks;
}

void HandleSdlEvent(EventCallback *callbacks, const SDL_Event &event)
{
	switch (event.type) {
		case SDL_ACTIVEEVENT:
			if (event.active.state & SDL_APPMOUSEFOCUS) {
				if (MouseInWindow && !event.active.gain) {
					InputMouseExit(callbacks, GetTicks());
				} else {
					InputMouseEnter(callbacks, GetTicks());
				}
				MouseInWindow = event.active.gain != 0;
			}
			if (event.active.state & SDL_APPACTIVE) {
				// AppActive makes this react to real changes only; a repeated event with the same
				// state does not toggle the pause again.
				if (AppActive && !event.active.gain) {
					AppActive = false;
					if (!GamePaused) {
						PausedByMinimize = true;
						TogglePause();
					}
				} else if (!AppActive && event.active.gain) {
					AppActive = true;
					// A pause that existed before minimizing left PausedByMinimize false, so the
					// game stays paused here.
					if (GamePaused && PausedByMinimize) {
						PausedByMinimize = false;
						TogglePause();
					}
					if (UseOpenGL) {
						// The context may be new: rebuild it and every texture.
						Video.ResizeScreen(Video.Width, Video.Height);
					}
				}
			}
			break;
		case SDL_KEYDOWN:
			InputKeyButtonPress(callbacks, GetTicks(), event.key.keysym.sym, event.key.keysym.unicode);
			break;
		case SDL_KEYUP:
			InputKeyButtonRelease(callbacks, GetTicks(), event.key.keysym.sym, event.key.keysym.unicode);
			break;
		case SDL_MOUSEMOTION:
			InputMouseMove(callbacks, GetTicks(), event.motion.x, event.motion.y);
			// The handlers may want the pointer elsewhere: kept inside a rectangle's
			// viewport, or back where a drag scroll started.
			if (UI.MouseWarpX != -1 || UI.MouseWarpY != -1) {
				// No warp when the pointer is already there: SDL_WarpMouse causes a motion event
				// of its own, which would come back here. One coordinate can still be -1, and
				// max() keeps the cast from turning it into 65535.
				if (UI.MouseWarpX != event.motion.x || UI.MouseWarpY != event.motion.y) {
					SDL_WarpMouse(Uint16(std::max(UI.MouseWarpX, 0)), Uint16(std::max(UI.MouseWarpY, 0)));
				}
				UI.MouseWarpX = UI.MouseWarpY = -1;
			}
			break;
		case SDL_MOUSEBUTTONDOWN:
			InputMouseButtonPress(callbacks, GetTicks(), event.button.button);
			break;
		case SDL_MOUSEBUTTONUP:
			InputMouseButtonRelease(callbacks, GetTicks(), event.button.button);
			break;
		case SDL_QUIT:
			// Outside a game, closing the window ends the program at once; during one the player
			// is asked first.
			if (!GameRunning) {
				Exit(0);
			}
			CallExitConfirmMenu();
			break;
		default:
			break;
	}
	// If a handler installed another table while this event was handled, the event belonged to the
	// old screen and is not passed on to the widgets of the new one.
	if (callbacks == CurrentCallbacks) {
		HandleGuichanInput(&event);
	}
}

// ---------------------------------------------------------------------------------------
// The system pointer

int ShowSystemCursor(int toggle)
{
	return SDL_ShowCursor(toggle);
}

bool IsMouseGrabbed()
{
	// SDL_GRAB_QUERY only reports the state and changes nothing.
	return SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON;
}

// A positive mode grabs, a negative one releases and 0 toggles. SDL is asked for the current state
// instead of keeping a flag, so the result is right even if the grab was changed elsewhere.
void ChangeMouseGrab(int mode)
{
	const bool grabbed = IsMouseGrabbed();
	if (mode > 0) {
		if (!grabbed) SDL_WM_GrabInput(SDL_GRAB_ON);
	} else if (mode < 0) {
		if (grabbed) SDL_WM_GrabInput(SDL_GRAB_OFF);
	} else {
		SDL_WM_GrabInput(grabbed ? SDL_GRAB_OFF : SDL_GRAB_ON);
	}
}
