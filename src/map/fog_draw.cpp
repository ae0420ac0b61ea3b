// Drawing the fog of war over a viewport.

#include "map/fog_draw.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "map/viewport.h"
#include "video/blit.h"
#include "video/graphic.h"
#include "video/video.h"

// Indexed by a corner mask from FogCornerMasks; the value is a frame of the fog sheet, and 0 means
// that no edge is drawn.
const int FogTileTable[16] = {0, 11, 10, 2, 13, 6, 14, 3, 12, 15, 4, 1, 8, 9, 7, 0};

CGraphic *FogGraphic = nullptr;
CGraphic *AlphaFogGraphic = nullptr;
SDL_Surface *OnlyFogSurface = nullptr;
// Visibility levels for the local player, row by row. A draw refreshes just the fields in and
// around its viewport, so other entries may be out of date.
std::vector<uint16_t> VisibleTable;

namespace {

constexpr int TW = PixelTileSize.x;
constexpr int TH = PixelTileSize.y;

std::string FogGraphicFile; // kept across map clean-ups; the graphic is made from it

// The software-mode copy of the sheet's first row of frames at half transparency.
CGraphic *MakeAlphaFogGraphic(const CGraphic &fog)
{
	SDL_Surface *src = fog.Surface;
	if (!src || src->w < TW || src->h < TH) {
		return nullptr;
	}
	SDL_Surface *copy = nullptr;
	if (src->format->BitsPerPixel == 8 || src->format->Amask == 0) {
		// No alpha channel: the whole surface is drawn at half transparency.
		copy = SDL_DisplayFormat(src);
		if (!copy) {
			copy = SDL_ConvertSurface(src, src->format, SDL_SWSURFACE);
		}
		if (!copy) {
			return nullptr;
		}
		SDL_SetAlpha(copy, SDL_SRCALPHA, 128);
	} else {
		// SDL 1.2 ignores the alpha of a whole surface when its pixels carry their own, so here
		// the pixels are changed one by one.
		const SDL_PixelFormat *f = src->format;
		copy = SDL_CreateRGBSurface(SDL_SWSURFACE, src->w, TH, f->BitsPerPixel, f->Rmask, f->Gmask,
		                            f->Bmask, f->Amask);
		if (!copy) {
			return nullptr;
		}
		SDL_LockSurface(src);
		SDL_LockSurface(copy);
		const int bpp = f->BytesPerPixel;
		for (int y = 0; y < TH; ++y) {
			const Uint8 *from = static_cast<const Uint8 *>(src->pixels) + y * src->pitch;
			Uint8 *to = static_cast<Uint8 *>(copy->pixels) + y * copy->pitch;
			// Source and copy may pad their rows differently, so each row is located by its own
			// pitch.
			std::memcpy(to, from, static_cast<size_t>(src->w) * bpp);
			for (int x = 0; x < src->w; ++x) {
				Uint32 pixel = 0;
				std::memcpy(&pixel, to + x * bpp, bpp);
				// Fully transparent pixels stay so; all others get alpha 128 whatever they had.
				// With alpha in the top eight bits, 0xFF000000 becomes 0x80000000.
				if ((pixel & f->Amask) != 0) {
					pixel = (pixel & ~f->Amask) | ((Uint32(128) >> f->Aloss) << f->Ashift);
					std::memcpy(to + x * bpp, &pixel, bpp);
				}
			}
		}
		SDL_UnlockSurface(copy);
		SDL_UnlockSurface(src);
		SDL_SetAlpha(copy, SDL_SRCALPHA, 255);
	}
	CGraphic *g = CGraphic::ForceNew("", TW, TH);
	g->Surface = copy;
	// The graphic has no file to load from, so its size and frame count are filled in by hand. A
	// copy five tiles wide and one high has 5 frames.
	g->GraphicWidth = copy->w;
	g->GraphicHeight = copy->h;
	g->Width = TW;
	g->Height = TH;
	g->NumFrames = (copy->w / TW) * (copy->h / TH);
	return g;
}

SDL_Surface *MakeOnlyFogSurface()
{
	if (!ScreenSurface) {
		return nullptr;
	}
	const SDL_PixelFormat *f = ScreenSurface->format;
	// Created without an alpha mask so that the alpha of 128 set below applies to the whole tile.
	SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, TW, TH, f->BitsPerPixel, f->Rmask, f->Gmask,
	                                      f->Bmask, 0);
	if (!s) {
		return nullptr;
	}
	SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
	SDL_SetAlpha(s, SDL_SRCALPHA, 128);
	return s;
}

} // namespace

// Stores the name; the sheet is loaded by InitFogOfWar. When the name changes, the
// half-transparent copy goes too, as it was made from the old sheet. The name must not be null.
void SetFogOfWarGraphic(const char *file)
{
	if (FogGraphic && FogGraphicFile != file) {
		CGraphic::Free(AlphaFogGraphic);
		AlphaFogGraphic = nullptr;
		CGraphic::Free(FogGraphic);
		FogGraphic = nullptr;
	}
	FogGraphicFile = file;
}

void InitFogOfWar()
{
	if (!FogGraphic && !FogGraphicFile.empty()) {
		FogGraphic = CGraphic::New(FogGraphicFile, TW, TH);
		FogGraphic->Load();
	}
	// The copies serve software drawing; with OpenGL the transparency is given at each draw call.
	// The sheet has to be loaded first, because its half-transparent copy is made from it.
	if (!UseOpenGL) {
		if (!OnlyFogSurface) {
			OnlyFogSurface = MakeOnlyFogSurface();
		}
		if (!AlphaFogGraphic && FogGraphic) {
			AlphaFogGraphic = MakeAlphaFogGraphic(*FogGraphic);
		}
	}
	const int n = Map.Fields ? Map.Info.MapWidth * Map.Info.MapHeight : 0;
	VisibleTable.assign(static_cast<size_t>(n), 0);
}

// The pointers are cleared after freeing, so the next InitFogOfWar builds everything again from
// the file name that was kept.
void CleanFogOfWarDrawing()
{
	VisibleTable.clear();
	VisibleTable.shrink_to_fit();
	CGraphic::Free(FogGraphic);
	FogGraphic = nullptr;
	CGraphic::Free(AlphaFogGraphic);
	AlphaFogGraphic = nullptr;
	if (OnlyFogSurface) {
		SDL_FreeSurface(OnlyFogSurface);
		OnlyFogSurface = nullptr;
	}
}

// Bit 1 is the top-right corner, 2 top-left, 4 bottom-right and 8 bottom-left; a side neighbour
// touches two of them. With the left neighbour explored and the one above unexplored, the fog mask
// is 10 | 3 = 11 and the black mask 3. VisibleTable must be up to date for all neighbours.
void FogCornerMasks(int x, int y, int *fogMask, int *blackMask)
{
	// Corners each neighbour touches, by offset (dx, dy) + 1.
	static const int corners[3][3] = {
		{2, 3, 1},   // above: left, middle, right
		{10, 0, 5},  // same row
		{8, 12, 4},  // below
	};
	const int w = Map.Info.MapWidth;
	const int h = Map.Info.MapHeight;
	int fog = 0;
	int black = 0;
	for (int dy = -1; dy <= 1; ++dy) {
		for (int dx = -1; dx <= 1; ++dx) {
			const int nx = x + dx;
			const int ny = y + dy;
			// Neighbours off the map add nothing, so no edge is drawn along the map's border.
			if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) {
				continue;
			}
			const uint16_t level = VisibleTable[static_cast<size_t>(ny) * w + nx];
			if (level < 2) {
				fog |= corners[dy + 1][dx + 1];
			}
			if (level == 0) {
				black |= corners[dy + 1][dx + 1];
			}
		}
	}
	*fogMask = fog;
	*blackMask = black;
}

void DrawOnlyFogTile(int x, int y)
{
	if (UseOpenGL) {
		Video.FillTransRectangleClip(ColorBlack, x, y, TW, TH, 128);
		return;
	}
	if (!OnlyFogSurface) {
		// Made here when the map was set up without InitFogOfWar.
		OnlyFogSurface = MakeOnlyFogSurface();
	}
	if (!OnlyFogSurface || !ScreenSurface) {
		return;
	}
	// The clip bounds are inclusive. A tile at x = -5 with ClipX1 at 0 is drawn from its column 5
	// on.
	const int x1 = std::max(x, ClipX1);
	const int y1 = std::max(y, ClipY1);
	const int x2 = std::min(x + TW - 1, ClipX2);
	const int y2 = std::min(y + TH - 1, ClipY2);
	if (x1 > x2 || y1 > y2) {
		return;
	}
	// The SDL blit below is used when EngineBlit returns false.
	if (EngineBlit(OnlyFogSurface, nullptr, x1 - x, y1 - y, x2 - x1 + 1, y2 - y1 + 1, ScreenSurface, x1, y1)) {
		return;
	}
	SDL_Rect src = {static_cast<Sint16>(x1 - x), static_cast<Sint16>(y1 - y),
	                static_cast<Uint16>(x2 - x1 + 1), static_cast<Uint16>(y2 - y1 + 1)};
	SDL_Rect dst = {static_cast<Sint16>(x1), static_cast<Sint16>(y1), 0, 0};
	SDL_BlitSurface(OnlyFogSurface, &src, ScreenSurface, &dst);
}

void CViewport::DrawMapFogOfWar()
{
	// The local player may not exist (a menu background, the editor): then no fog.
	if (ReplayRevealMap || !ThisPlayer || !Map.Fields) {
		return;
	}
	const int w = Map.Info.MapWidth;
	const int h = Map.Info.MapHeight;
	// The table may be unset or sized for another map, and the loops index it by this map's width.
	if (VisibleTable.size() != static_cast<size_t>(w) * h) {
		VisibleTable.assign(static_cast<size_t>(w) * h, 0);
	}

	// The tiles the loop below draws, and their neighbours, clipped to the map.
	const int firstX = MapX;
	const int firstY = MapY;
	// Matches the drawing loop, which goes on while dx <= EndX: with X and OffsetX 0 and EndX at 2
	// * TW, the last column is MapX + 2.
	const int lastX = MapX + (EndX - (X - OffsetX)) / TW;
	const int lastY = MapY + (EndY - (Y - OffsetY)) / TH;
	// One field more on each side, because FogCornerMasks reads the neighbours of every drawn
	// field.
	const int sx = std::max(firstX - 1, 0);
	const int sy = std::max(firstY - 1, 0);
	const int ex = std::min(lastX + 1, w - 1);
	const int ey = std::min(lastY + 1, h - 1);
	for (int y = sy; y <= ey; ++y) {
		for (int x = sx; x <= ex; ++x) {
			VisibleTable[static_cast<size_t>(y) * w + x] = IsFieldVisible(*ThisPlayer, x, y);
		}
	}

	for (int my = firstY, dy = Y - OffsetY; dy <= EndY; ++my, dy += TH) {
		if (my < 0 || my >= h) {
			continue;
		}
		for (int mx = firstX, dx = X - OffsetX; dx <= EndX; ++mx, dx += TW) {
			if (mx < 0 || mx >= w) {
				continue;
			}
			const uint16_t level = VisibleTable[static_cast<size_t>(my) * w + mx];
			// An unexplored field is covered completely, so it needs no edges.
			if (level == 0) {
				Video.FillRectangleClip(ColorBlack, dx, dy, TW, TH);
				continue;
			}
			int fogMask;
			int blackMask;
			FogCornerMasks(mx, my, &fogMask, &blackMask);
			const int a = FogTileTable[fogMask];
			const int k = FogTileTable[blackMask];
			// An explored field is dimmed as a whole; fog edges are for fields in sight. An edge
			// with the same frame as the black one is left out, since the black would cover it: a
			// lone unexplored left neighbour gives 10 in both masks.
			if (level == 1) {
				DrawOnlyFogTile(dx, dy);
			} else if (a != 0 && a != k) {
				if (UseOpenGL) {
					if (FogGraphic) {
						FogGraphic->DrawFrameClipTrans(a, dx, dy, 128);
					}
				} else if (AlphaFogGraphic) {
					AlphaFogGraphic->DrawFrameClip(a, dx, dy);
				}
			}
			// Drawn last so that the black edge lies over the fog.
			if (k != 0 && FogGraphic) {
				FogGraphic->DrawFrameClip(k, dx, dy);
			}
		}
	}
}
