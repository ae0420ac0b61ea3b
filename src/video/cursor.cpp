#include "video/cursor.h"

#include "editor/editor.h"
#include "tarvenoth/tarvenoth.h"
#include "game/game.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

std::deque<CCursor> Cursors;
CCursor *GameCursor = nullptr;
uint32_t CursorStepTicks = 0;
SDL_Surface *CursorBackground = nullptr;

int CursorAction = 0;
int CursorValue = 0;
int CursorX = 0;
int CursorY = 0;
int CursorStartX = 0;
int CursorStartY = 0;
int CursorStartMapX = 0;
int CursorStartMapY = 0;
CUnitType *CursorBuilding = nullptr;

CCursor *CursorByIdent(const std::string &ident)
{
	for (CCursor &cursor : Cursors) {
		if (cursor.Ident == ident) {
			return &cursor;
		}
	}
	return nullptr;
}

void InitCursors()
{
}

void LoadCursors()
{
	for (CCursor &cursor : Cursors) {
		if (!cursor.G || cursor.G->Surface) {
			continue;
		}
		ShowLoadProgress("Cursor %s", cursor.G->File.c_str());
		cursor.G->Load();
		cursor.G->ConvertToDisplayFormat();
	}
}

void CleanCursors()
{
	for (CCursor &cursor : Cursors) {
		CGraphic::Free(cursor.G);
		cursor.G = nullptr;
	}
	Cursors.clear();
	CursorBuilding = nullptr;
	GameCursor = nullptr;
}

void AnimateCursor(unsigned ticks)
{
	if (!GameCursor || GameCursor->FrameRate == 0) {
		return;
	}
	// The stored time already holds one rate, so steps come two rates apart.
	if (ticks > CursorStepTicks + uint32_t(GameCursor->FrameRate)) {
		CursorStepTicks = ticks + GameCursor->FrameRate;
		++GameCursor->SpriteFrame;
		const int frames = GameCursor->G ? GameCursor->G->NumFrames : 1;
		if (GameCursor->SpriteFrame >= frames) {
			GameCursor->SpriteFrame = 0;
		}
	}
}

// Whether the screen area under the cursor is saved and restored: in software mode while
// the menus redraw only changed areas (no game and no editor runs).
static bool SavesBackground()
{
	return !UseOpenGL && ScreenSurface && !GameRunning && !Editor.Running && !PatchEditorRunning &&
	       GameCursor && GameCursor->G && GameCursor->G->Surface;
}

void DrawCursor()
{
	// The rubber band of a drag and the placement preview of a building are drawn in map
	// viewports; they come with the viewports and the building rules.
	if (!GameCursor || !GameCursor->G || !GameCursor->G->Surface) {
		// Nothing to show: no cursor chosen, or its graphic is not loaded yet.
		return;
	}
	CGraphic &g = *GameCursor->G;
	const int x = CursorX - GameCursor->HotX;
	const int y = CursorY - GameCursor->HotY;

	if (SavesBackground()) {
		const SDL_PixelFormat *f = ScreenSurface->format;
		if (CursorBackground && (CursorBackground->w != g.Width || CursorBackground->h != g.Height ||
		                         CursorBackground->format->BitsPerPixel != f->BitsPerPixel)) {
			FreeSurface(CursorBackground);
		}
		if (!CursorBackground) {
			CursorBackground = SDL_CreateRGBSurface(SDL_SWSURFACE, g.Width, g.Height, f->BitsPerPixel,
			                                        f->Rmask, f->Gmask, f->Bmask, f->Amask);
		}
		if (CursorBackground) {
			SDL_Rect src = {Sint16(x), Sint16(y), Uint16(g.Width), Uint16(g.Height)};
			SDL_Rect dst = {0, 0, 0, 0};
			// The blit cuts the part that lies off the screen and shifts the rest to its
			// place in the saved area.
			SDL_BlitSurface(ScreenSurface, &src, CursorBackground, &dst);
		}
	}

	g.DrawFrameClip(unsigned(GameCursor->SpriteFrame), x, y);
}

void RestoreCursorBackground()
{
	if (!SavesBackground() || !CursorBackground) {
		return;
	}
	const int x = CursorX - GameCursor->HotX;
	const int y = CursorY - GameCursor->HotY;
	SDL_Rect dst = {Sint16(x), Sint16(y), 0, 0};
	SDL_BlitSurface(CursorBackground, nullptr, ScreenSurface, &dst);
}
