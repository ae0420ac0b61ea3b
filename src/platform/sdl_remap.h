#ifndef PLATFORM_SDL_REMAP_H
#define PLATFORM_SDL_REMAP_H

// Routes the SDL calls that the dummy video driver cannot serve to the Qt-hosted layer; the
// call sites keep SDL's own names. video/video.h includes it, so every file that works with
// the screen gets the routing.

#include <SDL.h>

#include "platform/sdl_hooks.h"

#define SDL_Init SDLQ_Init
#define SDL_SetVideoMode SDLQ_SetVideoMode
#define SDL_PollEvent SDLQ_PollEvent
#define SDL_PumpEvents SDLQ_PumpEvents
#define SDL_Flip SDLQ_Flip
#define SDL_UpdateRects SDLQ_UpdateRects
#define SDL_UpdateRect SDLQ_UpdateRect
#define SDL_GL_SwapBuffers SDLQ_GL_SwapBuffers
#define SDL_GL_GetProcAddress SDLQ_GL_GetProcAddress
#define SDL_GL_SetAttribute SDLQ_GL_SetAttribute
#define SDL_GL_GetAttribute SDLQ_GL_GetAttribute
#define SDL_GetMouseState SDLQ_GetMouseState
#define SDL_WarpMouse SDLQ_WarpMouse
#define SDL_WM_GrabInput SDLQ_WM_GrabInput
#define SDL_ShowCursor SDLQ_ShowCursor
#define SDL_GetAppState SDLQ_GetAppState
#define SDL_VideoModeOK SDLQ_VideoModeOK
#define SDL_DisplayYUVOverlay SDLQ_DisplayYUVOverlay

#endif
