#ifndef VIDEO_VIDEO_H
#define VIDEO_VIDEO_H

// The screen: the video mode (software surface or OpenGL), the standard colours, the
// frame pacing and the event dispatch through which every loop of the program waits.

#include <cstdint>

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/sdl_remap.h"

class CVideo
{
public:
	bool ResizeScreen(int w, int h);
	void ClearScreen();
	void LockScreen();
	void UnlockScreen();

	// --- drawing primitives (linedraw.cpp) ---
	// Colours are screen pixel values in software mode and 0xAABBGGRR in OpenGL mode;
	// alpha is 0 (transparent) to 255 (opaque). The ...Clip forms keep to the clip
	// rectangle; the others expect the shape on the screen (pixels off the screen
	// surface are dropped, never written).
	void DrawPixelClip(uint32_t color, int x, int y);
	void DrawTransPixelClip(uint32_t color, int x, int y, unsigned char alpha);

	void DrawHLine(uint32_t color, int x, int y, int w);
	void DrawHLineClip(uint32_t color, int x, int y, int w);
	void DrawTransHLine(uint32_t color, int x, int y, int w, unsigned char alpha);
	void DrawTransHLineClip(uint32_t color, int x, int y, int w, unsigned char alpha);

	void DrawVLine(uint32_t color, int x, int y, int h);
	void DrawVLineClip(uint32_t color, int x, int y, int h);
	void DrawTransVLine(uint32_t color, int x, int y, int h, unsigned char alpha);
	void DrawTransVLineClip(uint32_t color, int x, int y, int h, unsigned char alpha);

	void DrawLine(uint32_t color, int x1, int y1, int x2, int y2);
	void DrawLineClip(uint32_t color, int x1, int y1, int x2, int y2);

	void DrawRectangle(uint32_t color, int x, int y, int w, int h);
	void DrawRectangleClip(uint32_t color, int x, int y, int w, int h);
	void DrawTransRectangle(uint32_t color, int x, int y, int w, int h, unsigned char alpha);
	void DrawTransRectangleClip(uint32_t color, int x, int y, int w, int h, unsigned char alpha);

	void FillRectangle(uint32_t color, int x, int y, int w, int h);
	void FillRectangleClip(uint32_t color, int x, int y, int w, int h);
	void FillTransRectangle(uint32_t color, int x, int y, int w, int h, unsigned char alpha);
	void FillTransRectangleClip(uint32_t color, int x, int y, int w, int h, unsigned char alpha);

	void DrawCircle(uint32_t color, int x, int y, int r);
	void DrawCircleClip(uint32_t color, int x, int y, int r);
	void DrawTransCircle(uint32_t color, int x, int y, int r, unsigned char alpha);
	void DrawTransCircleClip(uint32_t color, int x, int y, int r, unsigned char alpha);

	void FillCircle(uint32_t color, int x, int y, int r);
	void FillCircleClip(uint32_t color, int x, int y, int r);
	void FillTransCircle(uint32_t color, int x, int y, int r, unsigned char alpha);
	void FillTransCircleClip(uint32_t color, int x, int y, int r, unsigned char alpha);
	// --- end of drawing primitives ---

	// The bindings copy these four as one block: keep them the first data members, in
	// this order.
	int Width = 0;
	int Height = 0;
	int Depth = 0; // 0 while no video mode exists
	bool FullScreen = false;
};

extern CVideo Video;

// --- clipping (linedraw.cpp) ---
// The clip rectangle, all four edges inclusive.
extern int ClipX1;
extern int ClipY1;
extern int ClipX2;
extern int ClipY2;

// Sets the clip rectangle (inclusive corners, no check).
void SetClipping(int left, int top, int right, int bottom);
// Saves the clip rectangle on the clip stack.
void PushClipping();
// Restores the clip rectangle saved last; an empty stack leaves the rectangle unchanged.
void PopClipping();

// Chooses the software pixel writers for the screen's depth; called by InitVideo once
// the mode is set (nothing to do in OpenGL mode).
void InitLineDraw();
// --- end of clipping ---

// The video mode.
extern bool UseOpenGL;               // draw through OpenGL
extern bool UseGLTextureCompression; // upload textures compressed when possible
extern SDL_Surface *ScreenSurface;   // the surface of the last successful mode set, or null
extern int GLMaxTextureSize;         // largest texture edge for graphic tiles
extern int GLMaxTextureSizeOverride; // user limit for GLMaxTextureSize; 0 = none
extern bool GLTextureCompressionSupported;

extern PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB;
extern PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB;
extern PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB;
extern PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB;

// The standard colours: pixel values of the screen format in software mode,
// 0xAABBGGRR in OpenGL mode. Valid from InitVideo on.
extern uint32_t ColorBlack;
extern uint32_t ColorDarkGreen;
extern uint32_t ColorBlue;
extern uint32_t ColorOrange;
extern uint32_t ColorWhite;
extern uint32_t ColorGray;
extern uint32_t ColorRed;
extern uint32_t ColorGreen;
extern uint32_t ColorYellow;

void InitVideo();       // InitSdlVideo, then InitLineDraw
void InitSdlVideo();
void InitOpenGL();
void ReloadOpenGL();
int ToggleFullScreen(); // the new full-screen state, 0 when nothing was done
bool IsVideoModeSupported(int w, int h);
void LockScreenSurface();
void UnlockScreenSurface();

// The areas to copy to the display at the next PresentFrame (software mode).
enum { MaxInvalidatedRects = 100 };
extern int NumInvalidatedRects;
extern SDL_Rect InvalidatedRects[MaxInvalidatedRects];

void InvalidateArea(int x, int y, int w, int h);
// Marks the whole screen for the next update.
void Invalidate();
void PresentFrame();

// Frame pacing. Frame times are in tenths of a millisecond where noted.
extern int VideoSyncSpeed;        // game speed in per cent of 30 cycles per second
extern int FrameTicks;            // whole milliseconds of one frame
extern int FrameRemainder;        // tenths of a millisecond beyond FrameTicks
extern int FrameFraction;         // accumulated tenths not yet added
extern uint32_t NextFrameTicks;   // tick count at which the next frame is due
extern int SkipFrames;            // frames per game cycle minus one
extern uint32_t FrameCounter;     // frames since start
extern uint32_t SlowFrameCounter; // frames whose wait began late
extern uint8_t SkipGameCycle;     // the game loop advances a cycle only while 0

void SetVideoSync();
void WaitForNextFrame();

// The table of input and network handlers that the frame wait dispatches to.
struct EventCallback
{
	void (*ButtonPressed)(unsigned buttons) = nullptr;
	void (*ButtonReleased)(unsigned buttons) = nullptr;
	void (*MouseMoved)(int x, int y) = nullptr;
	void (*MouseExit)() = nullptr;
	void (*MouseEnter)() = nullptr;
	void (*KeyPressed)(unsigned keycode, unsigned keychar) = nullptr;
	void (*KeyReleased)(unsigned keycode, unsigned keychar) = nullptr;
	void (*KeyRepeated)(unsigned keycode, unsigned keychar) = nullptr;
	void (*NetworkEvent)() = nullptr;
};

extern EventCallback *CurrentCallbacks;
extern bool MouseInWindow;
extern bool AppActive;
extern bool PausedByMinimize;

void SetCallbacks(EventCallback *callbacks);
EventCallback *GetCallbacks();
void HandleSdlEvent(EventCallback *callbacks, const SDL_Event &event);

// Milliseconds since SDL started, or the value of the installed tick source.
unsigned GetTicks();

// The clock behind GetTicks and the frame wait's sleep. The default is SDL's; tests
// install their own to drive the frame pacing without real time. Null restores SDL's.
struct TickSource
{
	uint32_t (*GetTicks)() = nullptr;
	void (*Delay)(uint32_t ms) = nullptr;
};
void SetTickSource(const TickSource *source);

int ShowSystemCursor(int toggle);
bool IsMouseGrabbed();
void ChangeMouseGrab(int mode);

#endif
