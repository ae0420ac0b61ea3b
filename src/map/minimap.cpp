/*
 * Turns the map into a small picture by sampling single pixels. Create derives the scales, fills
 * the lookup tables and makes two images; UpdateTerrain paints the terrain image, Update copies it
 * into the shown image and adds fog and units, and Draw puts that on the screen. Tables, images
 * and markers are globals, so they serve one minimap at a time. After a change of W or H, the
 * image methods do nothing until Create runs again.
 */
#include "map/minimap.h"

#include <algorithm>
#include <cstring>

#include "editor/editor.h"
#include "game/game.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "map/patch.h"
#include "map/viewport.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "video/graphic.h"
#include "video/video.h"

int MinimapScaleX = 0;
int MinimapScaleY = 0;
int *Minimap2MapX = nullptr;
int *Minimap2MapY = nullptr;
int Map2MinimapX[256];
int Map2MinimapY[256];
MinimapEvent MinimapEvents[MaxMinimapEvents];
int NumMinimapEvents = 0;
bool MinimapBlink = false;

SDL_Surface *MinimapSurface = nullptr;
SDL_Surface *MinimapTerrainSurface = nullptr;
uint32_t *MinimapTextureBuffer = nullptr;
uint32_t *MinimapTerrainBuffer = nullptr;
int MinimapTextureWidth = 0;
int MinimapTextureHeight = 0;
GLuint MinimapTexture = 0;

namespace {

// The size of the minimap the images were made for.
int ImageW = 0;
int ImageH = 0;

// Rounds up to a power of two for the texture sides: 200 gives 256, 128 stays 128, and 1 or less
// gives 1.
int PowerOfTwo(int n)
{
	int p = 1;
	while (p < n) {
		p <<= 1;
	}
	return p;
}

// Red takes the lowest byte, so on a little-endian machine memory holds R, G, B, A, the order the
// texture upload expects. Opaque red is 0xFF0000FF.
uint32_t PackRgba(Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
	return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
	       static_cast<uint32_t>(a) << 24;
}

// There is no bounds check: the caller keeps c and r inside the surface and holds its lock.
void PutSurfacePixel(SDL_Surface *s, int c, int r, uint32_t pixel)
{
	Uint8 *row = static_cast<Uint8 *>(s->pixels) + r * s->pitch;
	if (s->format->BytesPerPixel == 2) {
		reinterpret_cast<Uint16 *>(row)[c] = static_cast<Uint16>(pixel);
	} else {
		reinterpret_cast<Uint32 *>(row)[c] = pixel;
	}
}

// One pixel of the image being built (a display pixel, or 0xAABBGGRR in OpenGL mode).
void PutPixel(int c, int r, uint32_t pixel)
{
	if (UseOpenGL) {
		MinimapTextureBuffer[c + r * MinimapTextureWidth] = pixel;
	} else {
		PutSurfacePixel(MinimapSurface, c, r, pixel);
	}
}

bool HaveImages()
{
	return UseOpenGL ? (MinimapTextureBuffer && MinimapTerrainBuffer) : (MinimapSurface && MinimapTerrainSurface);
}

SDL_Surface *MakeSurface(int w, int h)
{
	if (ScreenSurface) {
		const SDL_PixelFormat *f = ScreenSurface->format;
		return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
	}
	return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
}

} // namespace

void MinimapPutTerrainPixel(int c, int r, uint32_t rgba)
{
	if (UseOpenGL) {
		MinimapTerrainBuffer[c + r * MinimapTextureWidth] = rgba;
		return;
	}
	const uint32_t pixel = SDL_MapRGBA(MinimapTerrainSurface->format, rgba & 0xFF, (rgba >> 8) & 0xFF,
	                                   (rgba >> 16) & 0xFF, rgba >> 24);
	PutSurfacePixel(MinimapTerrainSurface, c, r, pixel);
}

uint32_t SamplePatchPixel(const CPatch &patch, int dx, int dy, int c, int r, int sx, int sy)
{
	const CGraphic *g = patch.getType() ? patch.getType()->getGraphic() : nullptr;
	SDL_Surface *s = g ? g->Surface : nullptr;
	if (!s || s->w <= 0 || s->h <= 0 || sx <= 0 || sy <= 0) {
		return 0;
	}
	// k and m number the minimap pixel within its field, and sx and sy are minimap pixels per
	// field times 100. With sx = 200, c = 5 gives 500 % 200 = 100, so k = 1 and the sample lies 15
	// pixels into the field; c = 4 gives k = 0 and 7 pixels.
	const int k = ((c * 100) % sx) / 100;
	const int m = ((r * 100) % sy) / 100;
	// The sub-pixel offsets stay inside the field: at more than four minimap pixels per
	// field they would otherwise read the neighbouring field or past the image.
	const int x = std::min(dx * PixelTileSize.x + std::min(8 * k + 7, PixelTileSize.x - 1), s->w - 1);
	const int y = std::min(dy * PixelTileSize.y + std::min(8 * m + 6, PixelTileSize.y - 1), s->h - 1);
	if (x < 0 || y < 0) {
		return 0;
	}
	const int bpp = s->format->BytesPerPixel;
	SDL_LockSurface(s);
	const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * bpp;
	Uint8 red = 0;
	Uint8 green = 0;
	Uint8 blue = 0;
	Uint8 alpha = 0;
	if (bpp == 3) {
		red = p[s->format->Rshift / 8];
		green = p[s->format->Gshift / 8];
		blue = p[s->format->Bshift / 8];
	} else {
		Uint32 pixel;
		if (bpp == 1) {
			pixel = *p;
		} else if (bpp == 2) {
			pixel = *reinterpret_cast<const Uint16 *>(p);
		} else {
			pixel = *reinterpret_cast<const Uint32 *>(p);
		}
		SDL_GetRGBA(pixel, s->format, &red, &green, &blue, &alpha);
	}
	SDL_UnlockSurface(s);
	return PackRgba(red, green, blue, alpha);
}

// Expects that no texture is held: Create has just called Destroy, and Reload is meant to follow
// FreeOpenGL.
void CreateMinimapTexture()
{
	glGenTextures(1, &MinimapTexture);
	glBindTexture(GL_TEXTURE_2D, MinimapTexture);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, MinimapTextureWidth, MinimapTextureHeight, 0, GL_RGBA,
	             GL_UNSIGNED_BYTE, MinimapTextureBuffer);
}

void CMinimap::Create()
{
	Destroy();
	const int mw = Map.Info.MapWidth;
	const int mh = Map.Info.MapHeight;
	const int m = std::max(mw, mh);
	if (m <= 0 || W <= 0 || H <= 0) {
		// No map or no room for a minimap: nothing to show, nothing to divide by.
		MinimapScaleX = MinimapScaleY = 0;
		XOffset = YOffset = 0;
		return;
	}
	// Both scales divide by the longer side, so the shorter one gets margins. A 96 x 64 map in 128
	// x 128 has scale 64; its height takes 64 * 64 / 48 = 85 pixels, which makes YOffset 22 and
	// XOffset 0.
	MinimapScaleX = (m + W * 48 - 1) / m;
	MinimapScaleY = (m + H * 48 - 1) / m;
	XOffset = (W - mw * MinimapScaleX / 48 + 1) / 2;
	YOffset = (H - mh * MinimapScaleY / 48 + 1) / 2;

	Minimap2MapX = new int[W]();
	Minimap2MapY = new int[H]();
	// At scale 64 and no margin, column 10 shows field 10 * 48 / 64 = 7. The cap keeps rounding
	// from naming a field past the map's edge.
	for (int c = XOffset; c < W - XOffset; ++c) {
		Minimap2MapX[c] = std::min((c - XOffset) * 48 / MinimapScaleX, mw - 1);
	}
	for (int r = YOffset; r < H - YOffset; ++r) {
		Minimap2MapY[r] = std::min((r - YOffset) * 48 / MinimapScaleY, mh - 1);
	}
	// Dividing the running sum, not each step, keeps rounding errors from adding up: at scale 64
	// fields 0 to 3 start at pixels 0, 1, 2 and 4.
	for (int t = 0, sum = 0; t < 256; ++t, sum += MinimapScaleX) {
		Map2MinimapX[t] = sum / 48;
	}
	for (int t = 0, sum = 0; t < 256; ++t, sum += MinimapScaleY) {
		Map2MinimapY[t] = sum / 48;
	}

	// Must be set before UpdateTerrain, which returns early while they differ from W and H.
	ImageW = W;
	ImageH = H;
	if (UseOpenGL) {
		MinimapTextureWidth = PowerOfTwo(W);
		MinimapTextureHeight = PowerOfTwo(H);
		const size_t n = static_cast<size_t>(MinimapTextureWidth) * MinimapTextureHeight;
		MinimapTextureBuffer = new uint32_t[n]();
		MinimapTerrainBuffer = new uint32_t[n]();
		CreateMinimapTexture();
	} else {
		MinimapSurface = MakeSurface(W, H);
		MinimapTerrainSurface = MakeSurface(W, H);
	}
	UpdateTerrain();
	NumMinimapEvents = 0;
}

void CMinimap::Destroy()
{
	FreeSurface(MinimapSurface);
	FreeSurface(MinimapTerrainSurface);
	delete[] MinimapTextureBuffer;
	MinimapTextureBuffer = nullptr;
	delete[] MinimapTerrainBuffer;
	MinimapTerrainBuffer = nullptr;
	if (MinimapTexture) {
		glDeleteTextures(1, &MinimapTexture);
		MinimapTexture = 0;
	}
	delete[] Minimap2MapX;
	Minimap2MapX = nullptr;
	delete[] Minimap2MapY;
	Minimap2MapY = nullptr;
	ImageW = ImageH = 0;
	NumMinimapEvents = 0;
}

void CMinimap::UpdateTerrain()
{
	// The lookup tables were made with ImageW and ImageH entries, so after a change of W or H the
	// loops below would index past them.
	if (!HaveImages() || ImageW != W || ImageH != H) {
		return;
	}
	if (UseOpenGL) {
		std::fill(MinimapTerrainBuffer,
		          MinimapTerrainBuffer + static_cast<size_t>(MinimapTextureWidth) * MinimapTextureHeight, 0u);
	} else {
		SDL_FillRect(MinimapTerrainSurface, nullptr, SDL_MapRGB(MinimapTerrainSurface->format, 0, 0, 0));
		SDL_LockSurface(MinimapTerrainSurface);
	}
	// Fixed point in hundredths: scale 64 gives 133, that is 1.33 minimap pixels per field.
	const int sx = std::max(MinimapScaleX * 100 / 48, 1);
	const int sy = std::max(MinimapScaleY * 100 / 48, 1);
	for (int r = YOffset; r < H - YOffset; ++r) {
		for (int c = XOffset; c < W - XOffset; ++c) {
			int dx = 0;
			int dy = 0;
			const CPatch *patch = Map.PatchManager.getPatch(Minimap2MapX[c], Minimap2MapY[r], &dx, &dy);
			const uint32_t rgba = patch ? SamplePatchPixel(*patch, dx, dy, c, r, sx, sy) : PackRgba(0, 0, 0, 255);
			MinimapPutTerrainPixel(c, r, rgba);
		}
	}
	if (!UseOpenGL) {
		SDL_UnlockSurface(MinimapTerrainSurface);
	}
}

void CMinimap::Update()
{
	if (!HaveImages() || ImageW != W || ImageH != H) {
		return;
	}
	// False for frames 0 to 29, true for 30 to 59, and so on.
	MinimapBlink = (FrameCounter / 30) % 2 == 1;
	if (UseOpenGL) {
		const size_t n = static_cast<size_t>(MinimapTextureWidth) * MinimapTextureHeight;
		if (!Transparent) {
			std::fill(MinimapTextureBuffer, MinimapTextureBuffer + n, 0u);
		}
		if (WithTerrain) {
			std::copy(MinimapTerrainBuffer, MinimapTerrainBuffer + n, MinimapTextureBuffer);
		}
	} else {
		if (!Transparent) {
			SDL_FillRect(MinimapSurface, nullptr, SDL_MapRGB(MinimapSurface->format, 0, 0, 0));
		}
		if (WithTerrain) {
			SDL_BlitSurface(MinimapTerrainSurface, nullptr, MinimapSurface, nullptr);
		}
		// Locked only after the fill and the blit, because SDL does not allow blitting a locked
		// surface.
		SDL_LockSurface(MinimapSurface);
	}

	// Fog goes on before the units, so their rectangles stay on top. Level 0 is black; level 1
	// blackens only pixels whose column plus row is odd, a checkerboard that lets half the terrain
	// through.
	if (!ReplayRevealMap && ThisPlayer) {
		for (int r = 0; r < H; ++r) {
			for (int c = 0; c < W; ++c) {
				const int level = IsFieldVisible(*ThisPlayer, Minimap2MapX[c], Minimap2MapY[r]);
				if (level == 0 || (level == 1 && ((c ^ r) & 1))) {
					PutPixel(c, r, ColorBlack);
				}
			}
		}
	}

	for (int i = 0; i < NumUnits; ++i) {
		const CUnit &unit = *Units[i];
		if (!unit.Type || !unit.Player || !IsUnitVisibleOnMinimap(unit)) {
			continue;
		}
		const CUnitType *type = unit.Type;
		// Out of the local player's sight, the type last seen decides the size and the neutral
		// colour, so a change the player has not seen does not show.
		if (!Editor.Running && !ReplayRevealMap && !(ThisPlayer && IsUnitVisible(unit, *ThisPlayer)) &&
		    unit.Seen.Type) {
			type = unit.Seen.Type;
		}
		uint32_t color;
		if (unit.Player->Index == PlayerNumNeutral) {
			const unsigned char *rgb = type->NeutralMinimapColorRGB;
			color = UseOpenGL ? PackRgba(rgb[0], rgb[1], rgb[2], 255)
			                  : SDL_MapRGB(MinimapSurface->format, rgb[0], rgb[1], rgb[2]);
		} else if (unit.Player != ThisPlayer || Editor.Running) {
			color = unit.Player->Color;
		} else if (unit.Attacked && unit.Attacked + 210 > GameCycle &&
		           (MinimapBlink || unit.Attacked + 30 > GameCycle)) {
			// With Attacked = 1000 the player's unit is steadily red through cycle 1029 and blinks
			// through cycle 1209.
			color = ColorRed;
		} else if (ShowSelected && unit.Selected) {
			color = ColorWhite;
		} else {
			color = ColorGreen;
		}
		if (unit.X < 0 || unit.Y < 0 || unit.X > 255 || unit.Y > 255) {
			continue;
		}
		const int mx = XOffset + 1 + Map2MinimapX[unit.X];
		const int my = YOffset + 1 + Map2MinimapY[unit.Y];
		// A unit whose rectangle would start right of or below the image is not drawn
		// (its width would be zero or negative).
		if (mx >= W || my >= H) {
			continue;
		}
		int w = Map2MinimapX[std::clamp(type->TileWidth, 0, 255)];
		int h = Map2MinimapY[std::clamp(type->TileHeight, 0, 255)];
		// Trims the rectangle to end in the last column: with W = 128, mx = 126 and w = 4, w
		// becomes 2 and columns 125 to 127 are filled.
		if (mx + w >= W) {
			w = W - mx;
		}
		if (my + h >= H) {
			h = H - my;
		}
		// Starting one pixel before (mx, my) fills w + 1 by h + 1 pixels, so a unit whose size
		// rounds down to 0 still shows as a dot.
		for (int r = std::max(my - 1, 0); r <= my + h - 1; ++r) {
			for (int c = std::max(mx - 1, 0); c <= mx + w - 1; ++c) {
				PutPixel(c, r, color);
			}
		}
	}
	if (!UseOpenGL) {
		SDL_UnlockSurface(MinimapSurface);
	}
}

void CMinimap::Draw()
{
	if (!HaveImages() || ImageW != W || ImageH != H) {
		return;
	}
	if (UseOpenGL) {
		glBindTexture(GL_TEXTURE_2D, MinimapTexture);
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, MinimapTextureWidth, MinimapTextureHeight, GL_RGBA,
		                GL_UNSIGNED_BYTE, MinimapTextureBuffer);
		// The picture fills only a corner of the power-of-two texture: W = 200 in a texture 256
		// wide ends at 0.78125.
		const GLfloat tw = static_cast<GLfloat>(W) / MinimapTextureWidth;
		const GLfloat th = static_cast<GLfloat>(H) / MinimapTextureHeight;
		glBegin(GL_QUADS);
		glTexCoord2f(0.f, 0.f);
		glVertex2i(X, Y);
		glTexCoord2f(0.f, th);
		glVertex2i(X, Y + H);
		glTexCoord2f(tw, th);
		glVertex2i(X + W, Y + H);
		glTexCoord2f(tw, 0.f);
		glVertex2i(X + W, Y);
		glEnd();
	} else if (ScreenSurface) {
		SDL_Rect rect;
		rect.x = static_cast<Sint16>(X);
		rect.y = static_cast<Sint16>(Y);
		rect.w = static_cast<Uint16>(W);
		rect.h = static_cast<Uint16>(H);
		SDL_BlitSurface(MinimapSurface, nullptr, ScreenSurface, &rect);
	}
	// A marker's life is counted in calls of Draw: size 42 is drawn with radii 42 down to 2, then
	// dropped after 41 calls.
	for (int i = 0; i < NumMinimapEvents;) {
		MinimapEvent &e = MinimapEvents[i];
		Video.DrawTransCircleClip(ColorWhite, e.X, e.Y, e.Size, 192);
		if (--e.Size <= 1) {
			// The last marker takes this place and is drawn in this same pass.
			e = MinimapEvents[--NumMinimapEvents];
		} else {
			++i;
		}
	}
}

void CMinimap::DrawViewportArea(int tx, int ty)
{
	const CViewport *vp = UI.SelectedViewport;
	if (!vp || MinimapScaleX <= 0) {
		return;
	}
	Video.DrawTransRectangle(ViewportColor, X + XOffset + tx * MinimapScaleX / 48,
	                         Y + YOffset + ty * MinimapScaleY / 48, vp->MapWidth * MinimapScaleX / 48,
	                         vp->MapHeight * MinimapScaleY / 48, 128);
}

// Stores a screen position, so a marker does not follow a later change of X or Y. When the table
// is full the new event is dropped and the older ones stay.
void CMinimap::AddEvent(int tx, int ty)
{
	if (NumMinimapEvents >= MaxMinimapEvents) {
		return;
	}
	MinimapEvent &e = MinimapEvents[NumMinimapEvents++];
	e.X = X + XOffset + tx * MinimapScaleX / 48;
	e.Y = Y + YOffset + ty * MinimapScaleY / 48;
	e.Size = std::min(W, H) / 3;
}

int CMinimap::Screen2MapX(int x) const
{
	if (MinimapScaleX <= 0) {
		return 0;
	}
	// Reverses the scaling: at scale 64 a point 8 pixels past the margin is field 6. Points in the
	// margins go to the nearest edge field. The inner max keeps the upper bound from dropping
	// below 0 without a map, which std::clamp does not permit.
	return std::clamp((x - X - XOffset) * 48 / MinimapScaleX, 0, std::max(Map.Info.MapWidth - 1, 0));
}

int CMinimap::Screen2MapY(int y) const
{
	if (MinimapScaleY <= 0) {
		return 0;
	}
	return std::clamp((y - Y - YOffset) * 48 / MinimapScaleY, 0, std::max(Map.Info.MapHeight - 1, 0));
}

// The pixel buffers stay, so Reload can upload the same picture without rebuilding it.
void CMinimap::FreeOpenGL()
{
	if (MinimapTexture) {
		glDeleteTextures(1, &MinimapTexture);
		MinimapTexture = 0;
	}
}

void CMinimap::Reload()
{
	if (UseOpenGL && MinimapTextureBuffer) {
		CreateMinimapTexture();
	}
}
