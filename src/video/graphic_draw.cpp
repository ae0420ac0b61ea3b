// Drawing graphics: image rectangles and frames, clipped, translucent, mirrored and in
// player colours. Every member tests UseOpenGL at each call: software mode blits from the
// graphic's surfaces onto ScreenSurface, OpenGL mode draws textured quads from its tiles.

#include <algorithm>

#include "video/graphic.h"
#include "video/playercolor.h"
#include "video/video.h"

int PlayerColorIndexStart = 0;
int PlayerColorIndexCount = 0;
std::vector<SDL_Color> PlayerUnitColors[9];

void ApplyPlayerColors(int player, CPlayerColorGraphic *g)
{
	if (!g || player < 0 || player >= 9 || PlayerColorIndexCount <= 0 || PlayerColorIndexStart < 0) {
		return;
	}
	const std::vector<SDL_Color> &colors = PlayerUnitColors[player];
	const int count = std::min<int>(PlayerColorIndexCount, static_cast<int>(colors.size()));
	if (count <= 0) {
		return;
	}
	SDL_Surface *surfaces[2] = {g->Surface, g->FlippedSurface};
	for (SDL_Surface *s : surfaces) {
		if (!s || !s->format->palette ||
		    s->format->palette->ncolors < PlayerColorIndexStart + PlayerColorIndexCount) {
			continue;
		}
		SDL_LockSurface(s);
		SDL_SetColors(s, const_cast<SDL_Color *>(colors.data()), PlayerColorIndexStart, count);
		SDL_UnlockSurface(s);
	}
}

namespace {

// The part of the target rectangle inside the clip rectangle, and how many columns and
// rows were cut on each side.
struct ClipCut
{
	int x, y, w, h;
	int left, top, right;
};

bool ClipTarget(int x, int y, int w, int h, ClipCut &c)
{
	int x2 = x + w - 1;
	int y2 = y + h - 1;
	c.left = x < ClipX1 ? ClipX1 - x : 0;
	c.top = y < ClipY1 ? ClipY1 - y : 0;
	c.right = x2 > ClipX2 ? x2 - ClipX2 : 0;
	c.x = x + c.left;
	c.y = y + c.top;
	x2 = std::min(x2, ClipX2);
	y2 = std::min(y2, ClipY2);
	c.w = x2 - c.x + 1;
	c.h = y2 - c.y + 1;
	return c.w > 0 && c.h > 0;
}

// ---- software ----

// Blits from one of the graphic's surfaces; cache is what the engine's blits keep about it.
void Blit(SDL_Surface *surface, BlitCache &cache, int gx, int gy, int w, int h, int x, int y)
{
	if (!surface || !ScreenSurface || w <= 0 || h <= 0) {
		return;
	}
	// SDL's rectangles hold 16-bit values: anything wholly off the screen is dropped here,
	// before it could wrap round onto it.
	if (x >= ScreenSurface->w || y >= ScreenSurface->h || x + w <= 0 || y + h <= 0 ||
	    x < -32768 || y < -32768) {
		return;
	}
	if (EngineBlit(surface, &cache, gx, gy, std::min(w, 65535), std::min(h, 65535), ScreenSurface, x, y)) {
		return;
	}
	SDL_Rect src;
	src.x = static_cast<Sint16>(gx);
	src.y = static_cast<Sint16>(gy);
	src.w = static_cast<Uint16>(std::min(w, 65535));
	src.h = static_cast<Uint16>(std::min(h, 65535));
	SDL_Rect dst;
	dst.x = static_cast<Sint16>(x);
	dst.y = static_cast<Sint16>(y);
	dst.w = 0;
	dst.h = 0;
	SDL_BlitSurface(surface, &src, ScreenSurface, &dst);
}

void BlitClip(SDL_Surface *surface, BlitCache &cache, int gx, int gy, int w, int h, int x, int y)
{
	ClipCut c;
	if (ClipTarget(x, y, w, h, c)) {
		Blit(surface, cache, gx + c.left, gy + c.top, c.w, c.h, c.x, c.y);
	}
}

// Blits with the surface's alpha set to the given value; the old value is put back and
// per-surface alpha stays switched on.
template <typename Draw>
void WithSurfaceAlpha(SDL_Surface *surface, unsigned char alpha, Draw draw)
{
	if (!surface) {
		return;
	}
	const Uint8 saved = surface->format->alpha;
	SDL_SetAlpha(surface, SDL_SRCALPHA, alpha);
	draw();
	SDL_SetAlpha(surface, SDL_SRCALPHA, saved);
}

// ---- OpenGL ----

// Draws the image rectangle [sx, ex) x [sy, ey) of the texture set at screen (x, y), one
// quad per tile; mirrored shows the source's left edge at the right.
void DrawTexture(const CGraphic *g, const GLuint *set, int sx, int sy, int ex, int ey, int x, int y,
                 bool mirrored)
{
	if (!set) {
		return;
	}
	// Never address a tile beyond the image; the part inside keeps its screen position.
	const int osx = sx, osy = sy, oex = ex;
	sx = std::max(sx, 0);
	sy = std::max(sy, 0);
	ex = std::min(ex, g->GraphicWidth);
	ey = std::min(ey, g->GraphicHeight);
	if (sx >= ex || sy >= ey) {
		return;
	}
	x += mirrored ? oex - ex : sx - osx;
	y += sy - osy;

	const int T = GLMaxTextureSize > 0 ? GLMaxTextureSize : 256;
	const int cols = (g->GraphicWidth - 1) / T + 1;
	for (int ty = T * (sy / T);; ty += T) {
		const int r0 = std::max(sy, ty);
		const int r1 = std::min(ey, ty + T);
		if (r0 >= r1) {
			break;
		}
		const bool lastRow = ty + T >= g->GraphicHeight;
		auto v = [&](int row) {
			return lastRow ? g->TextureHeight * (row - ty) / (g->GraphicHeight - ty)
			               : static_cast<GLfloat>(row - ty) / T;
		};
		const int y0 = y + (r0 - sy);
		const int y1 = y + (r1 - sy);
		for (int tx = T * (sx / T);; tx += T) {
			const int c0 = std::max(sx, tx);
			const int c1 = std::min(ex, tx + T);
			if (c0 >= c1) {
				break;
			}
			const bool lastCol = tx + T >= g->GraphicWidth;
			auto u = [&](int col) {
				return lastCol ? g->TextureWidth * (col - tx) / (g->GraphicWidth - tx)
				               : static_cast<GLfloat>(col - tx) / T;
			};
			const int x0 = mirrored ? x + (ex - c0) : x + (c0 - sx);
			const int x1 = mirrored ? x + (ex - c1) : x + (c1 - sx);
			glBindTexture(GL_TEXTURE_2D, set[tx / T + (ty / T) * cols]);
			glBegin(GL_QUADS);
			glTexCoord2f(u(c0), v(r0));
			glVertex2i(x0, y0);
			glTexCoord2f(u(c0), v(r1));
			glVertex2i(x0, y1);
			glTexCoord2f(u(c1), v(r1));
			glVertex2i(x1, y1);
			glTexCoord2f(u(c1), v(r0));
			glVertex2i(x1, y0);
			glEnd();
		}
	}
}

// The image position of a frame on the sheet, frames counted row by row.
bool FramePosition(const CGraphic *g, int sheetWidth, unsigned frame, int &fx, int &fy)
{
	if (g->Width <= 0 || g->Height <= 0 || sheetWidth < g->Width) {
		return false;
	}
	const unsigned perRow = static_cast<unsigned>(sheetWidth / g->Width);
	fx = static_cast<int>(frame % perRow) * g->Width;
	fy = static_cast<int>(frame / perRow) * g->Height;
	return true;
}

void DrawFrameGL(const CGraphic *g, const GLuint *set, unsigned frame, int x, int y)
{
	int fx, fy;
	if (FramePosition(g, g->GraphicWidth, frame, fx, fy)) {
		DrawTexture(g, set, fx, fy, fx + g->Width, fy + g->Height, x, y, false);
	}
}

void DrawFrameClipGL(const CGraphic *g, const GLuint *set, unsigned frame, int x, int y)
{
	int fx, fy;
	ClipCut c;
	if (FramePosition(g, g->GraphicWidth, frame, fx, fy) && ClipTarget(x, y, g->Width, g->Height, c)) {
		DrawTexture(g, set, fx + c.left, fy + c.top, fx + c.left + c.w, fy + c.top + c.h, c.x, c.y,
		            false);
	}
}

void DrawFrameFlippedGL(const CGraphic *g, const GLuint *set, unsigned frame, int x, int y)
{
	int fx, fy;
	if (FramePosition(g, g->GraphicWidth, frame, fx, fy)) {
		DrawTexture(g, set, fx, fy, fx + g->Width, fy + g->Height, x, y, true);
	}
}

// Mirrored: the screen's left shows the source's right, so the source starts after the
// columns cut at the right edge.
void DrawFrameClipFlippedGL(const CGraphic *g, const GLuint *set, unsigned frame, int x, int y)
{
	int fx, fy;
	ClipCut c;
	if (FramePosition(g, g->GraphicWidth, frame, fx, fy) && ClipTarget(x, y, g->Width, g->Height, c)) {
		DrawTexture(g, set, fx + c.right, fy + c.top, fx + c.right + c.w, fy + c.top + c.h, c.x, c.y,
		            true);
	}
}

template <typename Draw>
void GlTranslucent(unsigned char alpha, Draw draw)
{
	glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	glColor4ub(255, 255, 255, alpha);
	draw();
	glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

// The mirrored sheet's position of a frame: each row of the sheet is reversed.
bool FlippedFramePosition(const CGraphic *g, unsigned frame, int &fx, int &fy)
{
	if (!g->FlippedSurface || !FramePosition(g, g->FlippedSurface->w, frame, fx, fy)) {
		return false;
	}
	fx = g->FlippedSurface->w - fx - g->Width;
	return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Image rectangles
// ---------------------------------------------------------------------------------------

void CGraphic::DrawSub(int gx, int gy, int w, int h, int x, int y) const
{
	if (UseOpenGL) {
		DrawTexture(this, Textures, gx, gy, gx + w, gy + h, x, y, false);
	} else {
		Blit(Surface, SurfaceBlits, gx, gy, w, h, x, y);
	}
}

void CGraphic::DrawSubClip(int gx, int gy, int w, int h, int x, int y) const
{
	ClipCut c;
	if (!ClipTarget(x, y, w, h, c)) {
		return;
	}
	DrawSub(gx + c.left, gy + c.top, c.w, c.h, c.x, c.y);
}

void CGraphic::DrawSubTrans(int gx, int gy, int w, int h, int x, int y, unsigned char alpha) const
{
	if (UseOpenGL) {
		GlTranslucent(alpha, [&] { DrawSub(gx, gy, w, h, x, y); });
	} else {
		WithSurfaceAlpha(Surface, alpha, [&] { Blit(Surface, SurfaceBlits, gx, gy, w, h, x, y); });
	}
}

void CGraphic::DrawSubClipTrans(int gx, int gy, int w, int h, int x, int y, unsigned char alpha) const
{
	ClipCut c;
	if (!ClipTarget(x, y, w, h, c)) {
		return;
	}
	DrawSubTrans(gx + c.left, gy + c.top, c.w, c.h, c.x, c.y, alpha);
}

void CGraphic::DrawClip(int x, int y) const
{
	DrawSubClip(0, 0, Width, Height, x, y);
}

// ---------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------

void CGraphic::DrawFrame(unsigned frame, int x, int y) const
{
	if (UseOpenGL) {
		DrawFrameGL(this, Textures, frame, x, y);
		return;
	}
	int fx, fy;
	if (Surface && FramePosition(this, Surface->w, frame, fx, fy)) {
		Blit(Surface, SurfaceBlits, fx, fy, Width, Height, x, y);
	}
}

void CGraphic::DrawFrameClip(unsigned frame, int x, int y) const
{
	if (UseOpenGL) {
		DrawFrameClipGL(this, Textures, frame, x, y);
		return;
	}
	int fx, fy;
	if (Surface && FramePosition(this, Surface->w, frame, fx, fy)) {
		BlitClip(Surface, SurfaceBlits, fx, fy, Width, Height, x, y);
	}
}

void CGraphic::DrawFrameTrans(unsigned frame, int x, int y, int alpha) const
{
	const unsigned char a = static_cast<unsigned char>(alpha);
	if (UseOpenGL) {
		GlTranslucent(a, [&] { DrawFrameGL(this, Textures, frame, x, y); });
		return;
	}
	WithSurfaceAlpha(Surface, a, [&] { DrawFrame(frame, x, y); });
}

void CGraphic::DrawFrameClipTrans(unsigned frame, int x, int y, int alpha) const
{
	const unsigned char a = static_cast<unsigned char>(alpha);
	if (UseOpenGL) {
		GlTranslucent(a, [&] { DrawFrameClipGL(this, Textures, frame, x, y); });
		return;
	}
	WithSurfaceAlpha(Surface, a, [&] { DrawFrameClip(frame, x, y); });
}

void CGraphic::DrawFrameFlipped(unsigned frame, int x, int y) const
{
	if (UseOpenGL) {
		DrawFrameFlippedGL(this, Textures, frame, x, y);
		return;
	}
	int fx, fy;
	if (FlippedFramePosition(this, frame, fx, fy)) {
		Blit(FlippedSurface, FlippedBlits, fx, fy, Width, Height, x, y);
	}
}

void CGraphic::DrawFrameClipFlipped(unsigned frame, int x, int y) const
{
	if (UseOpenGL) {
		DrawFrameClipFlippedGL(this, Textures, frame, x, y);
		return;
	}
	// The mirrored sheet is clipped like a plain one.
	int fx, fy;
	if (FlippedFramePosition(this, frame, fx, fy)) {
		BlitClip(FlippedSurface, FlippedBlits, fx, fy, Width, Height, x, y);
	}
}

void CGraphic::DrawFrameTransFlipped(unsigned frame, int x, int y, int alpha) const
{
	const unsigned char a = static_cast<unsigned char>(alpha);
	if (UseOpenGL) {
		GlTranslucent(a, [&] { DrawFrameFlippedGL(this, Textures, frame, x, y); });
		return;
	}
	WithSurfaceAlpha(FlippedSurface, a, [&] { DrawFrameFlipped(frame, x, y); });
}

void CGraphic::DrawFrameClipTransFlipped(unsigned frame, int x, int y, int alpha) const
{
	const unsigned char a = static_cast<unsigned char>(alpha);
	if (UseOpenGL) {
		GlTranslucent(a, [&] { DrawFrameClipFlippedGL(this, Textures, frame, x, y); });
		return;
	}
	WithSurfaceAlpha(FlippedSurface, a, [&] { DrawFrameClipFlipped(frame, x, y); });
}

// ---------------------------------------------------------------------------------------
// Player colours
// ---------------------------------------------------------------------------------------

void CPlayerColorGraphic::DrawPlayerColorFrameClip(int player, unsigned frame, int x, int y)
{
	if (UseOpenGL) {
		if (player < 0 || player >= PlayerColorSets || !Surface) {
			return;
		}
		MakePlayerColorTexture(this, player);
		DrawFrameClipGL(this, PlayerColorTextures[player], frame, x, y);
		return;
	}
	ApplyPlayerColors(player, this);
	DrawFrameClip(frame, x, y);
}

void CPlayerColorGraphic::DrawPlayerColorFrameClipFlipped(int player, unsigned frame, int x, int y)
{
	if (UseOpenGL) {
		if (player < 0 || player >= PlayerColorSets || !Surface) {
			return;
		}
		MakePlayerColorTexture(this, player);
		DrawFrameClipFlippedGL(this, PlayerColorTextures[player], frame, x, y);
		return;
	}
	ApplyPlayerColors(player, this);
	DrawFrameClipFlipped(frame, x, y);
}
