#ifndef PLATFORM_SDL_HOOKS_H
#define PLATFORM_SDL_HOOKS_H

// The Qt-hosted layer's replacements for the SDL calls that SDL's dummy video driver cannot
// serve (see platform/sdl_qt.h). Plain SDL types only, so that any engine file can use them.

#include <SDL.h>

int SDLQ_Init(Uint32 flags);
SDL_Surface *SDLQ_SetVideoMode(int width, int height, int bpp, Uint32 flags);
int SDLQ_PollEvent(SDL_Event *event);
void SDLQ_PumpEvents();
int SDLQ_Flip(SDL_Surface *screen);
void SDLQ_UpdateRects(SDL_Surface *screen, int numrects, SDL_Rect *rects);
void SDLQ_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
void SDLQ_GL_SwapBuffers();
void *SDLQ_GL_GetProcAddress(const char *name);
int SDLQ_GL_SetAttribute(SDL_GLattr attr, int value);
int SDLQ_GL_GetAttribute(SDL_GLattr attr, int *value);
Uint8 SDLQ_GetMouseState(int *x, int *y);
void SDLQ_WarpMouse(Uint16 x, Uint16 y);
SDL_GrabMode SDLQ_WM_GrabInput(SDL_GrabMode mode);
int SDLQ_ShowCursor(int toggle);
Uint8 SDLQ_GetAppState();
Uint8 SDLQ_VideoModeOK(int width, int height, int bpp, Uint32 flags);
// SDL's software overlay draws into the screen surface without a flip: the view is
// repainted where it drew.
int SDLQ_DisplayYUVOverlay(SDL_Overlay *overlay, SDL_Rect *dstrect);

#endif
