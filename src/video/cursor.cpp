#include "video/cursor.h"

#include <algorithm>

#include "editor/editor.h"
#include "game/game.h"
#include "game/player.h"
#include "game/selection.h"
#include "map/fog.h"
#include "map/map.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "ui/mouse.h"
#include "unit/build_rules.h"
#include "unit/unit_draw.h"
#include "unit/unittype.h"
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

// The rubber band of a selection being dragged, from where it started on the map to the
// pointer kept within the selected viewport.
static void DrawSelectionRectangle()
{
	const CViewport *start = UI.MouseViewport;
	const CViewport *vp = UI.SelectedViewport;
	if (!start || !vp) {
		return;
	}
	const int x0 = CursorStartMapX + start->X - start->OffsetX - start->MapX * PixelTileSize.x;
	const int y0 = CursorStartMapY + start->Y - start->OffsetY - start->MapY * PixelTileSize.y;
	const int x1 = std::clamp(CursorX, vp->X, vp->EndX);
	const int y1 = std::clamp(CursorY, vp->Y, vp->EndY);
	const int left = std::min(x0, x1);
	const int top = std::min(y0, y1);
	Video.DrawRectangleClip(ColorGreen, left, top, std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
}

// The building being placed under the pointer, each field of its footprint tinted green
// where it can stand and red where it cannot.
static void DrawBuildingPreview()
{
	CViewport *vp = UI.MouseViewport;
	if (!vp || !ThisPlayer) {
		return;
	}
	const CUnitType &type = *CursorBuilding;
	const int tw = PixelTileSize.x;
	const int th = PixelTileSize.y;
	const int x = CursorX - ((CursorX + vp->OffsetX - vp->X) % tw + tw) % tw;
	const int y = CursorY - ((CursorY + vp->OffsetY - vp->Y) % th + th) % th;
	const int mx = vp->Viewport2MapX(CursorX);
	const int my = vp->Viewport2MapY(CursorY);

	PushClipping();
	SetClipping(vp->X, vp->Y, vp->EndX, vp->EndY);
	DrawUnitShadow(nullptr, &type, type.StillFrame, x, y);
	DrawUnitType(type, type.Sprite, ThisPlayer->Index, type.StillFrame, x, y);

	bool placeable = true;
	CUnit *ontop = nullptr;
	if (NumSelected > 0) {
		for (int i = 0; i < NumSelected; ++i) {
			CUnit *answer = CanBuildHere(Selected[i], type, mx, my);
			if (!answer) {
				placeable = false;
				break;
			}
			ontop = answer == Selected[i] ? nullptr : answer;
		}
	} else {
		CUnit *answer = CanBuildHere(nullptr, type, mx, my);
		placeable = answer != nullptr;
		if (Editor.Running != EditorNotRunning && answer != CanBuildNoBuilder()) {
			ontop = answer;
		}
	}

	const int endX = std::min(mx + type.TileWidth, vp->MapX + vp->MapWidth);
	const int endY = std::min(my + type.TileHeight, vp->MapY + vp->MapHeight);
	for (int ty = my; ty < endY; ++ty) {
		for (int tx = mx; tx < endX; ++tx) {
			const bool seen = Map.IsOnMap(tx, ty) && IsFieldVisible(*ThisPlayer, tx, ty) != 0;
			bool green = false;
			if (placeable && ontop) {
				green = seen;
			} else if (placeable) {
				int mask = type.MovementMask;
				if (NumSelected > 0 && Selected[0]->X == tx && Selected[0]->Y == ty) {
					mask &= ~(MapFieldGroundUnit | MapFieldSeaUnit);
				}
				green = seen && CanBuildOn(tx, ty, FogFilterFieldMask(*ThisPlayer, tx, ty, mask));
			}
			Video.FillTransRectangleClip(green ? ColorGreen : ColorRed, x + (tx - mx) * tw,
			                             y + (ty - my) * th, tw, th, 95);
		}
	}
	PopClipping();
}

void DrawCursor()
{
	if (CursorState == CursorStateRectangle && (CursorX != CursorStartX || CursorY != CursorStartY)) {
		DrawSelectionRectangle();
	} else if (CursorBuilding && CursorOn == CursorOnMap) {
		DrawBuildingPreview();
	}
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
