// Drawing primitives and the clip rectangle.
//
// Every CVideo drawing method dispatches at each call: the OpenGL form when UseOpenGL is
// set, the software form otherwise. The software forms write the pixels of ScreenSurface
// directly through per-depth pixel writers (16 and 32 bits), locking the screen once per
// shape; the OpenGL forms draw untextured points, lines and triangles.

#include "video/video.h"

#include <algorithm>
#include <vector>

// Both ends are inclusive: ClipX1 = 10 with ClipX2 = 19 lets ten columns through, which is why the
// widths below are computed with + 1. Until SetClipping is called, only pixel (0, 0) passes.
int ClipX1 = 0;
int ClipY1 = 0;
int ClipX2 = 0;
int ClipY2 = 0;

namespace {

struct ClipRect
{
	int x1, y1, x2, y2;
};

// Rectangles saved by PushClipping, newest last. The rectangle in force is held in the four
// globals, not here.
std::vector<ClipRect> ClipStack;

// ---------------------------------------------------------------------------------------
// Software pixel writers
// ---------------------------------------------------------------------------------------

// The writers address the screen row by row through the surface pitch, and drop pixels
// that lie off the surface so that an unclipped shape can never write outside it.
inline bool OnScreen(int x, int y)
{
	// Reads ScreenSurface without a null test; the drawing methods return before they reach a
	// writer when there is no screen.
	return x >= 0 && y >= 0 && x < ScreenSurface->w && y < ScreenSurface->h;
}

// The pitch counts bytes, so the row offset is added before the cast and x after it, in pixels.
// With a pitch of 2560 and 32-bit pixels, (3, 2) lies at byte 2 * 2560 + 3 * 4 = 5132.
template <typename T>
inline T *PixelAt(int x, int y)
{
	return reinterpret_cast<T *>(static_cast<Uint8 *>(ScreenSurface->pixels) +
	                             y * ScreenSurface->pitch) + x;
}

void PutPixel16(uint32_t color, int x, int y)
{
	if (OnScreen(x, y)) {
		*PixelAt<Uint16>(x, y) = static_cast<Uint16>(color);
	}
}

void PutPixel32(uint32_t color, int x, int y)
{
	if (OnScreen(x, y)) {
		*PixelAt<Uint32>(x, y) = color;
	}
}

// 16 bits (5-6-5): both colours are spread over 32 bits with green in the upper half and
// spare bits above each channel, mixed with a 5-bit weight of the old pixel, and folded back.
void PutTransPixel16(uint32_t color, int x, int y, unsigned char alpha)
{
	if (!OnScreen(x, y)) {
		return;
	}
	Uint16 *p = PixelAt<Uint16>(x, y);
	// Weight of the old pixel in 32nds: alpha 255 gives 0 and so exactly the new colour, alpha 128
	// gives 127 >> 3 = 15.
	const uint32_t w = (255u - alpha) >> 3;
	// Doubling the value and masking keeps blue in bits 0-4, red in bits 11-15 and green in bits
	// 21-26. The gaps of at least five bits take the product with the 5-bit weight, so one
	// multiplication serves all three channels.
	const uint32_t c = ((color & 0xFFFFu) | (color & 0xFFFFu) << 16) & 0x07E0F81Fu;
	const uint32_t o = (static_cast<uint32_t>(*p) | static_cast<uint32_t>(*p) << 16) & 0x07E0F81Fu;
	// A channel darker in the old pixel makes o - c wrap below zero. That is harmless, as the
	// arithmetic is modulo 2^32 and adding c brings it back; the mask then removes the fractions
	// left in the gaps. In the next line r >> 16 returns green to bits 5-10.
	const uint32_t r = (c + (((o - c) * w) >> 5)) & 0x07E0F81Fu;
	*p = static_cast<Uint16>(r | (r >> 16));
}

// 32 bits: the two channel pairs are mixed separately with an 8-bit weight of the old pixel.
void PutTransPixel32(uint32_t color, int x, int y, unsigned char alpha)
{
	if (!OnScreen(x, y)) {
		return;
	}
	Uint32 *p = PixelAt<Uint32>(x, y);
	// Weight of the old pixel in 256ths. With alpha 127 it is 128, so a channel of 200 over an old
	// 100 becomes 200 - 100 * 128 / 256 = 150.
	const uint32_t w = 255u - alpha;
	const uint32_t old = *p;
	uint32_t c = color & 0x00FF00FFu;
	uint32_t o = old & 0x00FF00FFu;
	// Each channel has eight free bits above it for the product. The top bits lost by the unsigned
	// shift lie outside the mask, so a negative difference still comes out right.
	const uint32_t lo = (c + (((o - c) * w) >> 8)) & 0x00FF00FFu;
	// The other pair, bits 8-15 and 24-31, is shifted down to the same layout, so the top byte is
	// mixed like a colour channel.
	c = (color >> 8) & 0x00FF00FFu;
	o = (old >> 8) & 0x00FF00FFu;
	const uint32_t hi = (c + (((o - c) * w) >> 8)) & 0x00FF00FFu;
	*p = (hi << 8) | lo;
}

// The two empty writers stand in when no depth has been chosen or the depth has no writer, so the
// pointers can be called without a null test.
void PutPixelNone(uint32_t, int, int)
{
}

void PutTransPixelNone(uint32_t, int, int, unsigned char)
{
}

// Chosen by InitLineDrawPointers. Before that, every software shape that goes through them draws
// nothing; opaque filled rectangles use SDL and do not depend on them.
void (*PutPixel)(uint32_t, int, int) = PutPixelNone;
void (*PutTransPixel)(uint32_t, int, int, unsigned char) = PutTransPixelNone;

// Locks the screen for one shape.
struct ScreenLock
{
	// Tied to scope, so the screen is unlocked on whichever path the drawing method returns.
	ScreenLock() { LockScreenSurface(); }
	~ScreenLock() { UnlockScreenSurface(); }
	ScreenLock(const ScreenLock &) = delete;
	ScreenLock &operator=(const ScreenLock &) = delete;
};

inline bool InClip(int x, int y)
{
	return x >= ClipX1 && x <= ClipX2 && y >= ClipY1 && y <= ClipY2;
}

// ---- software runs (the caller holds the lock) ----

void SwHLine(uint32_t color, int x, int y, int w)
{
	// A width of zero or less draws nothing. SwHLineClip relies on this when the cut leaves no
	// columns, just as the rectangle methods rely on it in SwVLine when h - 2 is not positive.
	for (int i = 0; i < w; ++i) {
		PutPixel(color, x + i, y);
	}
}

void SwVLine(uint32_t color, int x, int y, int h)
{
	for (int i = 0; i < h; ++i) {
		PutPixel(color, x, y + i);
	}
}

void SwTransHLine(uint32_t color, int x, int y, int w, unsigned char alpha)
{
	for (int i = 0; i < w; ++i) {
		PutTransPixel(color, x + i, y, alpha);
	}
}

void SwTransVLine(uint32_t color, int x, int y, int h, unsigned char alpha)
{
	for (int i = 0; i < h; ++i) {
		PutTransPixel(color, x, y + i, alpha);
	}
}

// Opaque clipped runs: cut to the clip rectangle, dropped when their row (column) is outside.
void SwHLineClip(uint32_t color, int x, int y, int w)
{
	if (y < ClipY1 || y > ClipY2 || w <= 0) {
		return;
	}
	// x2 is the last column, not one past it. With a clip of 10 to 19, a run from x = 5 with w =
	// 10 ends at 14 and is cut to x = 10 with five pixels.
	int x2 = x + w - 1;
	x = std::max(x, ClipX1);
	x2 = std::min(x2, ClipX2);
	SwHLine(color, x, y, x2 - x + 1);
}

void SwVLineClip(uint32_t color, int x, int y, int h)
{
	if (x < ClipX1 || x > ClipX2 || h <= 0) {
		return;
	}
	int y2 = y + h - 1;
	y = std::max(y, ClipY1);
	y2 = std::min(y2, ClipY2);
	SwVLine(color, x, y, y2 - y + 1);
}

// Translucent clipped runs test each pixel.
void SwTransHLineClip(uint32_t color, int x, int y, int w, unsigned char alpha)
{
	// InClip tests the fixed row along with the column, so a run on a row outside the clip loops
	// without drawing.
	for (int i = 0; i < w; ++i) {
		if (InClip(x + i, y)) {
			PutTransPixel(color, x + i, y, alpha);
		}
	}
}

void SwTransVLineClip(uint32_t color, int x, int y, int h, unsigned char alpha)
{
	for (int i = 0; i < h; ++i) {
		if (InClip(x, y + i)) {
			PutTransPixel(color, x, y + i, alpha);
		}
	}
}

// A line through a pixel plotter. Straight lines include both end points; sloped lines
// end one pixel short of their second end point.
template <typename Plot, typename HRun, typename VRun>
void SwLine(int x1, int y1, int x2, int y2, Plot plot, HRun hrun, VRun vrun)
{
	// A line whose end points coincide is taken here too and becomes a run of one pixel.
	if (x1 == x2) {
		if (y1 > y2) {
			std::swap(y1, y2);
		}
		vrun(x1, y1, y2 - y1 + 1);
		return;
	}
	if (y1 == y2) {
		if (x1 > x2) {
			std::swap(x1, x2);
		}
		hrun(x1, y1, x2 - x1 + 1);
		return;
	}
	// From here on y1 is the upper end, so dy is positive and only x needs a step direction. The
	// pixels drawn therefore do not depend on the order in which the caller gives the ends.
	if (y1 > y2) {
		std::swap(x1, x2);
		std::swap(y1, y2);
	}
	const int dy = y2 - y1;
	int dx = x2 - x1;
	const int xstep = dx < 0 ? -1 : 1;
	dx = dx < 0 ? -dx : dx;

	if (dy == dx) {
		for (int k = 0; k < dy; ++k) {
			plot(x1 + k * xstep, y1 + k);
		}
		return;
	}
	// Steep line: one pixel per row, with e deciding when x steps. For (0, 0) to (1, 3), e starts
	// at -1 and the pixels are (0, 0), (0, 1) and (1, 2); the lower end is left out.
	if (dy > dx) {
		int e = 2 * dx - dy;
		int x = x1;
		for (int y = y1; y < y2; ++y) {
			plot(x, y);
			if (e >= 0) {
				x += xstep;
				e += 2 * (dx - dy);
			} else {
				e += 2 * dx;
			}
		}
		return;
	}
	// Along x from the end with the smaller x; y steps towards the other end.
	int sx = x1, sy = y1, ystep = 1;
	// The upper end is on the right here, so starting at the left means starting at the lower end
	// and stepping y upwards.
	if (x2 < x1) {
		sx = x2;
		sy = y2;
		ystep = -1;
	}
	// The same error term with the axes exchanged. For (0, 0) to (4, 2) it starts at 0 and the
	// pixels are (0, 0), (1, 1), (2, 1) and (3, 2); the end with the larger x is left out.
	int e = 2 * dy - dx;
	int y = sy;
	for (int k = 0; k < dx; ++k) {
		plot(sx + k, y);
		if (e >= 0) {
			y += ystep;
			e += 2 * (dy - dx);
		} else {
			e += 2 * dy;
		}
	}
}

// Midpoint circle: calls point(dx, dy) with the offsets of the eight points of every step.
template <typename Point>
void MidpointCircle(int r, Point point)
{
	// Walks one eighth of the circle, from the axis to the diagonal, and mirrors each step. A
	// negative radius fails the loop test at once and gives no points.
	int x = 0;
	int y = r;
	int d = 1 - r;
	while (x <= y) {
		point(x, y);
		point(-x, y);
		point(x, -y);
		point(-x, -y);
		point(y, x);
		point(-y, x);
		point(y, -x);
		point(-y, -x);
		// d tells on which side of the circle the midpoint between the two candidate pixels lies:
		// negative keeps y, otherwise y moves in by one. For r = 2 the steps are (0, 2) and (1,
		// 2).
		if (d < 0) {
			d += 2 * x + 3;
		} else {
			d += 2 * (x - y) + 5;
			--y;
		}
		++x;
	}
}

// Half heights of the disc of the midpoint circle: for each column offset 0..r the largest
// row offset of the outline in that column. The disc is then one vertical run per column,
// so every pixel of it is covered exactly once.
std::vector<int> DiscHalfHeights(int r)
{
	// The -1 marks a column that no outline point has reached. For r = 2 the result is 2, 2, 1.
	// The radius must not be negative; both callers check this first.
	std::vector<int> h(static_cast<size_t>(r) + 1, -1);
	MidpointCircle(r, [&](int dx, int dy) {
		if (dx >= 0 && dy >= 0 && dx <= r) {
			h[dx] = std::max(h[dx], dy);
		}
	});
	return h;
}

template <typename VRun>
void DiscRuns(int cx, int cy, int r, VRun vrun)
{
	// Must come before DiscHalfHeights, where a negative radius converted to size_t could ask for
	// an enormous vector.
	if (r < 0) {
		return;
	}
	const std::vector<int> h = DiscHalfHeights(r);
	// The centre column stands outside the loop because cx - 0 and cx + 0 are the same column, and
	// a translucent disc would blend it twice. For r = 2 the runs are 5, then twice 5, then twice
	// 3 pixels, 21 in all.
	vrun(cx, cy - h[0], 2 * h[0] + 1);
	for (int i = 1; i <= r; ++i) {
		if (h[i] >= 0) {
			vrun(cx - i, cy - h[i], 2 * h[i] + 1);
			vrun(cx + i, cy - h[i], 2 * h[i] + 1);
		}
	}
}

// ---------------------------------------------------------------------------------------
// OpenGL forms
// ---------------------------------------------------------------------------------------

inline void GlColor(uint32_t color)
{
	// In OpenGL mode red is the lowest byte of a colour and alpha the highest.
	glColor4ub(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, (color >> 24) & 0xFF);
}

// Replaces whatever alpha the colour carried: 0xFF0000FF with alpha 128 becomes 0x800000FF. The
// translucent methods use it to reach the same OpenGL helpers as the opaque ones.
inline uint32_t WithAlpha(uint32_t color, unsigned char alpha)
{
	return (color & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

// Turns texturing off for one shape and on again at the end of the scope, because the graphics
// drawing binds its textures without enabling GL_TEXTURE_2D itself. Two of these must not be
// nested: the end of the inner one would switch texturing on for the rest of the outer shape.
struct GlUntextured
{
	explicit GlUntextured(uint32_t color)
	{
		glDisable(GL_TEXTURE_2D);
		GlColor(color);
	}
	~GlUntextured() { glEnable(GL_TEXTURE_2D); }
	GlUntextured(const GlUntextured &) = delete;
	GlUntextured &operator=(const GlUntextured &) = delete;
};

void GlPoint(int x, int y)
{
	glBegin(GL_POINTS);
	glVertex2i(x, y);
	glEnd();
}

void GlSegment(int x1, int y1, int x2, int y2)
{
	glBegin(GL_LINES);
	glVertex2i(x1, y1);
	glVertex2i(x2, y2);
	glEnd();
}

void GlPixel(uint32_t color, int x, int y)
{
	GlUntextured t(color);
	GlPoint(x, y);
}

void GlPixelClip(uint32_t color, int x, int y)
{
	if (InClip(x, y)) {
		GlPixel(color, x, y);
	}
}

void GlHLine(uint32_t color, int x, int y, int w)
{
	GlUntextured t(color);
	// OpenGL leaves out the last pixel of a line segment, so the end is given one past the run: x
	// = 10 with w = 5 covers columns 10 to 14.
	GlSegment(x, y, x + w, y);
}

void GlVLine(uint32_t color, int x, int y, int h)
{
	GlUntextured t(color);
	GlSegment(x, y, x, y + h);
}

void GlHLineClip(uint32_t color, int x, int y, int w)
{
	if (y < ClipY1 || y > ClipY2 || w <= 0) {
		return;
	}
	int x2 = x + w - 1;
	x = std::max(x, ClipX1);
	x2 = std::min(x2, ClipX2);
	// Needed here, unlike in the software run: a segment with a negative length would still be
	// drawn, only backwards.
	if (x <= x2) {
		GlHLine(color, x, y, x2 - x + 1);
	}
}

void GlVLineClip(uint32_t color, int x, int y, int h)
{
	if (x < ClipX1 || x > ClipX2 || h <= 0) {
		return;
	}
	int y2 = y + h - 1;
	y = std::max(y, ClipY1);
	y2 = std::min(y2, ClipY2);
	if (y <= y2) {
		GlVLine(color, x, y, y2 - y + 1);
	}
}

void GlLine(uint32_t color, int x1, int y1, int x2, int y2)
{
	float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
	float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
	// Half a pixel more at the larger end covers the end point itself.
	if (x1 <= x2) {
		fx2 += 0.5f;
	} else {
		fx1 += 0.5f;
	}
	if (y1 <= y2) {
		fy2 += 0.5f;
	} else {
		fy1 += 0.5f;
	}
	GlUntextured t(color);
	glBegin(GL_LINES);
	glVertex2f(fx1, fy1);
	glVertex2f(fx2, fy2);
	glEnd();
}

// One bit for each side that the point lies beyond: 1 above, 2 below, 4 left, 8 right. Zero means
// inside, and a corner region has two bits set, such as 5 for above and left.
int OutCode(int x, int y)
{
	int code = 0;
	if (y < ClipY1) {
		code |= 1;
	} else if (y > ClipY2) {
		code |= 2;
	}
	if (x < ClipX1) {
		code |= 4;
	} else if (x > ClipX2) {
		code |= 8;
	}
	return code;
}

// Cohen-Sutherland against the clip rectangle, in integer arithmetic.
void GlLineClip(uint32_t color, int x1, int y1, int x2, int y2)
{
	int code1 = OutCode(x1, y1);
	int code2 = OutCode(x2, y2);
	for (;;) {
		if ((code1 | code2) == 0) {
			GlLine(color, x1, y1, x2, y2);
			return;
		}
		// Both ends lie beyond the same side, so no part of the line can reach the rectangle.
		if (code1 & code2) {
			return;
		}
		// At least one code is non-zero here, so this picks an end that lies outside; the first
		// end goes first.
		const int out = code1 ? code1 : code2;
		const int dx = x2 - x1;
		const int dy = y2 - y1;
		int x, y;
		// Moves the chosen end along the line to the crossed edge. dy cannot be zero here, since
		// the other end is not beyond the same edge; the same holds for dx in the left and right
		// cases. The product is taken in 64 bits so that long lines do not overflow it.
		if (out & 1) {
			y = ClipY1;
			x = x1 + static_cast<int>(static_cast<long long>(dx) * (y - y1) / dy);
		} else if (out & 2) {
			y = ClipY2;
			x = x1 + static_cast<int>(static_cast<long long>(dx) * (y - y1) / dy);
		} else if (out & 4) {
			// With ClipX1 = 0, a line from (-10, 0) to (10, 20) gets the new end x = 0, y = 0 + 20
			// * 10 / 20 = 10.
			x = ClipX1;
			y = y1 + static_cast<int>(static_cast<long long>(dy) * (x - x1) / dx);
		} else {
			x = ClipX2;
			y = y1 + static_cast<int>(static_cast<long long>(dy) * (x - x1) / dx);
		}
		// When code1 is zero, out holds the non-zero code2, so this comparison finds the end that
		// was moved. Its code is worked out again because it may still lie beyond another side.
		if (out == code1) {
			x1 = x;
			y1 = y;
			code1 = OutCode(x1, y1);
		} else {
			x2 = x;
			y2 = y;
			code2 = OutCode(x2, y2);
		}
	}
}

void GlRectangle(uint32_t color, int x, int y, int w, int h)
{
	GlUntextured t(color);
	glBegin(GL_LINES);
	glVertex2i(x, y);
	glVertex2i(x + w, y);
	glVertex2i(x + w - 1, y + 1);
	glVertex2i(x + w - 1, y + h);
	glVertex2i(x + w - 1, y + h - 1);
	glVertex2i(x, y + h - 1);
	glVertex2i(x, y + h - 1);
	glVertex2i(x, y + 1);
	glEnd();
}

// Cuts (x, y, w, h) to the clip rectangle; false when nothing is left.
bool CutToClip(int &x, int &y, int &w, int &h)
{
	// The arguments are changed in place even when the result is false, so a caller that still
	// needs the original rectangle must pass copies.
	int x2 = x + w - 1;
	int y2 = y + h - 1;
	x = std::max(x, ClipX1);
	y = std::max(y, ClipY1);
	x2 = std::min(x2, ClipX2);
	y2 = std::min(y2, ClipY2);
	w = x2 - x + 1;
	h = y2 - y + 1;
	return w > 0 && h > 0;
}

// The clipped outline draws only the edges that the cut left in place.
void GlRectangleClip(uint32_t color, int x, int y, int w, int h)
{
	if (w <= 0 || h <= 0) {
		return;
	}
	// The original edges are kept for comparison with the cut ones. If the clip starts at x = 10
	// and the rectangle at x = 5, cx is 10 and differs from ox1, so no left edge is drawn;
	// otherwise a false border would appear along the clip edge.
	const int ox1 = x, oy1 = y, ox2 = x + w - 1, oy2 = y + h - 1;
	int cx = x, cy = y, cw = w, ch = h;
	if (!CutToClip(cx, cy, cw, ch)) {
		return;
	}
	const int cx2 = cx + cw - 1, cy2 = cy + ch - 1;
	GlUntextured t(color);
	glBegin(GL_LINES);
	if (cy == oy1) {
		glVertex2i(cx, cy);
		glVertex2i(cx + cw, cy);
	}
	if (cx2 == ox2) {
		glVertex2i(cx2, cy + 1);
		glVertex2i(cx2, cy + ch);
	}
	if (cy2 == oy2) {
		glVertex2i(cx2, cy2);
		glVertex2i(cx, cy2);
	}
	if (cx == ox1) {
		glVertex2i(cx, cy2);
		glVertex2i(cx, cy + 1);
	}
	glEnd();
}

// A strip needs its corners in zigzag order, top pair and then bottom pair; going round the
// outline would not fill the rectangle. The far sides x + w and y + h are exclusive for filled
// shapes.
void GlFillRectangle(uint32_t color, int x, int y, int w, int h)
{
	GlUntextured t(color);
	glBegin(GL_TRIANGLE_STRIP);
	glVertex2i(x, y);
	glVertex2i(x + w, y);
	glVertex2i(x, y + h);
	glVertex2i(x + w, y + h);
	glEnd();
}

void GlFillRectangleClip(uint32_t color, int x, int y, int w, int h)
{
	if (CutToClip(x, y, w, h)) {
		GlFillRectangle(color, x, y, w, h);
	}
}

// Circles in OpenGL plot each point once: the axis and diagonal points that the eight
// symmetric offsets repeat are drawn a single time.
template <typename Point>
void UniqueCirclePoints(int r, Point point)
{
	int x = 0;
	int y = r;
	int d = 1 - r;
	while (x <= y) {
		// At x = 0 the eight offsets hold only four different points, and the same is true where x
		// equals y. A repeat would blend a translucent point twice. Comparing within one step is
		// enough, because different steps share no points.
		const int pts[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y},
		                       {y, x}, {-y, x}, {y, -x}, {-y, -x}};
		for (int i = 0; i < 8; ++i) {
			bool seen = false;
			for (int j = 0; j < i && !seen; ++j) {
				seen = pts[j][0] == pts[i][0] && pts[j][1] == pts[i][1];
			}
			if (!seen) {
				point(pts[i][0], pts[i][1]);
			}
		}
		if (d < 0) {
			d += 2 * x + 3;
		} else {
			d += 2 * (x - y) + 5;
			--y;
		}
		++x;
	}
}

// All points go out in one glBegin and glEnd pair, with the clip tested per point before it is
// emitted.
void GlCircle(uint32_t color, int cx, int cy, int r, bool clip)
{
	GlUntextured t(color);
	glBegin(GL_POINTS);
	UniqueCirclePoints(r, [&](int dx, int dy) {
		if (!clip || InClip(cx + dx, cy + dy)) {
			glVertex2i(cx + dx, cy + dy);
		}
	});
	glEnd();
}

void GlFillCircle(uint32_t color, int cx, int cy, int r)
{
	// Each column is a separate GlVLine with its own texturing guard, which is why none is set up
	// around the loop.
	DiscRuns(cx, cy, r, [&](int x, int y, int h) { GlVLine(color, x, y, h); });
}

// The clipped disc goes through clipped horizontal runs, one per row.
void GlFillCircleClip(uint32_t color, int cx, int cy, int r)
{
	if (r < 0) {
		return;
	}
	const std::vector<int> h = DiscHalfHeights(r);
	// Row half widths from the column half heights.
	std::vector<int> wdt(static_cast<size_t>(r) + 1, -1);
	// Every column i reaches rows 0 to h[i], so the widest column that reaches a row gives its
	// half width. For r = 2 the heights 2, 2, 1 give the widths 2, 2, 1, and the loop below draws
	// rows of 3, 5, 5, 5 and 3 pixels.
	for (int i = 0; i <= r; ++i) {
		for (int j = 0; j <= h[i]; ++j) {
			wdt[j] = std::max(wdt[j], i);
		}
	}
	for (int j = -r; j <= r; ++j) {
		const int half = wdt[j < 0 ? -j : j];
		if (half >= 0) {
			GlHLineClip(color, cx - half, cy + j, 2 * half + 1);
		}
	}
}

} // namespace

// ---------------------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------------------

void SetClipping(int left, int top, int right, int bottom)
{
	// The values are stored as given, without ordering them or cutting them to the screen. A right
	// edge left of the left edge makes an empty clip that no pixel passes.
	ClipX1 = left;
	ClipY1 = top;
	ClipX2 = right;
	ClipY2 = bottom;
}

void PushClipping()
{
	// Only saves: the current rectangle stays in force until SetClipping changes it.
	ClipStack.push_back({ClipX1, ClipY1, ClipX2, ClipY2});
}

void PopClipping()
{
	// A pop without a matching push leaves the current clip as it is.
	if (ClipStack.empty()) {
		return;
	}
	// c refers to the stack's own element, so it has to be copied into the globals before pop_back
	// destroys it.
	const ClipRect &c = ClipStack.back();
	SetClipping(c.x1, c.y1, c.x2, c.y2);
	ClipStack.pop_back();
}

static void InitLineDrawPointers()
{
	// The writers follow the depth the screen really has, so that a 16-bit writer never
	// runs on a 32-bit surface or the other way round.
	int depth = Video.Depth;
	// The surface's own format overrides the configured depth, which serves only while there is no
	// surface. A two-byte surface that reports 15 bits takes the 16-bit writers, since they match
	// its pixel size.
	if (ScreenSurface) {
		depth = ScreenSurface->format->BitsPerPixel;
		if (ScreenSurface->format->BytesPerPixel == 2) {
			depth = 16;
		}
	}
	switch (depth) {
	case 16:
		PutPixel = PutPixel16;
		PutTransPixel = PutTransPixel16;
		break;
	case 32:
		PutPixel = PutPixel32;
		PutTransPixel = PutTransPixel32;
		break;
	// At other depths, such as 8 or 24 bits, software shapes drawn through the writers are dropped
	// rather than written with the wrong pixel size.
	default:
		PutPixel = PutPixelNone;
		PutTransPixel = PutTransPixelNone;
		break;
	}
}

void InitLineDraw()
{
	// Has to run again whenever the screen surface changes depth, as the writers are chosen only
	// here. OpenGL mode never calls them.
	if (!UseOpenGL) {
		InitLineDrawPointers();
	}
}

// ---------------------------------------------------------------------------------------
// CVideo drawing methods
// ---------------------------------------------------------------------------------------

// Software forms need a screen; without one there is nothing to draw on.
#define SOFTWARE_SCREEN_OR_RETURN \
	if (!ScreenSurface) { \
		return; \
	} \
	ScreenLock lock_

void CVideo::DrawPixelClip(uint32_t color, int x, int y)
{
	if (UseOpenGL) {
		GlPixelClip(color, x, y);
		return;
	}
	// The macro declares the lock object in the method's own scope, so the screen stays locked
	// until the method returns. It expands to more than one statement and cannot be the body of an
	// unbraced if.
	SOFTWARE_SCREEN_OR_RETURN;
	if (InClip(x, y)) {
		PutPixel(color, x, y);
	}
}

void CVideo::DrawTransPixelClip(uint32_t color, int x, int y, unsigned char alpha)
{
	if (UseOpenGL) {
		// OpenGL takes the alpha from the colour itself, whereas the software writer gets it as a
		// separate argument.
		GlPixelClip(WithAlpha(color, alpha), x, y);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	if (InClip(x, y)) {
		PutTransPixel(color, x, y, alpha);
	}
}

void CVideo::DrawHLine(uint32_t color, int x, int y, int w)
{
	if (UseOpenGL) {
		GlHLine(color, x, y, w);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwHLine(color, x, y, w);
}

void CVideo::DrawHLineClip(uint32_t color, int x, int y, int w)
{
	if (UseOpenGL) {
		GlHLineClip(color, x, y, w);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwHLineClip(color, x, y, w);
}

void CVideo::DrawTransHLine(uint32_t color, int x, int y, int w, unsigned char alpha)
{
	if (UseOpenGL) {
		GlHLine(WithAlpha(color, alpha), x, y, w);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwTransHLine(color, x, y, w, alpha);
}

void CVideo::DrawTransHLineClip(uint32_t color, int x, int y, int w, unsigned char alpha)
{
	if (UseOpenGL) {
		GlHLineClip(WithAlpha(color, alpha), x, y, w);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwTransHLineClip(color, x, y, w, alpha);
}

void CVideo::DrawVLine(uint32_t color, int x, int y, int h)
{
	if (UseOpenGL) {
		GlVLine(color, x, y, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwVLine(color, x, y, h);
}

void CVideo::DrawVLineClip(uint32_t color, int x, int y, int h)
{
	if (UseOpenGL) {
		GlVLineClip(color, x, y, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwVLineClip(color, x, y, h);
}

void CVideo::DrawTransVLine(uint32_t color, int x, int y, int h, unsigned char alpha)
{
	if (UseOpenGL) {
		GlVLine(WithAlpha(color, alpha), x, y, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwTransVLine(color, x, y, h, alpha);
}

void CVideo::DrawTransVLineClip(uint32_t color, int x, int y, int h, unsigned char alpha)
{
	if (UseOpenGL) {
		GlVLineClip(WithAlpha(color, alpha), x, y, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwTransVLineClip(color, x, y, h, alpha);
}

void CVideo::DrawLine(uint32_t color, int x1, int y1, int x2, int y2)
{
	if (UseOpenGL) {
		GlLine(color, x1, y1, x2, y2);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwLine(x1, y1, x2, y2,
	       [&](int x, int y) { PutPixel(color, x, y); },
	       [&](int x, int y, int w) { SwHLine(color, x, y, w); },
	       [&](int x, int y, int h) { SwVLine(color, x, y, h); });
}

void CVideo::DrawLineClip(uint32_t color, int x1, int y1, int x2, int y2)
{
	if (UseOpenGL) {
		GlLineClip(color, x1, y1, x2, y2);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	// The software form tests each pixel instead of moving the end points, so the visible part has
	// exactly the same steps as the unclipped line.
	SwLine(x1, y1, x2, y2,
	       [&](int x, int y) {
		       if (InClip(x, y)) {
			       PutPixel(color, x, y);
		       }
	       },
	       [&](int x, int y, int w) { SwHLineClip(color, x, y, w); },
	       [&](int x, int y, int h) { SwVLineClip(color, x, y, h); });
}

void CVideo::DrawRectangle(uint32_t color, int x, int y, int w, int h)
{
	if (UseOpenGL) {
		GlRectangle(color, x, y, w, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwHLine(color, x, y, w);
	SwHLine(color, x, y + h - 1, w);
	// The side runs leave out the first and last rows, which the horizontal runs have already
	// drawn. With y = 0 and h = 10 they cover rows 1 to 8.
	SwVLine(color, x, y + 1, h - 2);
	SwVLine(color, x + w - 1, y + 1, h - 2);
}

void CVideo::DrawRectangleClip(uint32_t color, int x, int y, int w, int h)
{
	if (UseOpenGL) {
		GlRectangleClip(color, x, y, w, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwHLineClip(color, x, y, w);
	SwHLineClip(color, x, y + h - 1, w);
	SwVLineClip(color, x, y + 1, h - 2);
	SwVLineClip(color, x + w - 1, y + 1, h - 2);
}

void CVideo::DrawTransRectangle(uint32_t color, int x, int y, int w, int h, unsigned char alpha)
{
	if (UseOpenGL) {
		GlRectangle(WithAlpha(color, alpha), x, y, w, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwTransHLine(color, x, y, w, alpha);
	SwTransHLine(color, x, y + h - 1, w, alpha);
	// Leaving out the corner rows matters more here than for an opaque outline: corners drawn by
	// both runs would be blended twice.
	SwTransVLine(color, x, y + 1, h - 2, alpha);
	SwTransVLine(color, x + w - 1, y + 1, h - 2, alpha);
}

void CVideo::DrawTransRectangleClip(uint32_t color, int x, int y, int w, int h, unsigned char alpha)
{
	if (UseOpenGL) {
		GlRectangleClip(WithAlpha(color, alpha), x, y, w, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	SwTransHLineClip(color, x, y, w, alpha);
	SwTransHLineClip(color, x, y + h - 1, w, alpha);
	SwTransVLineClip(color, x, y + 1, h - 2, alpha);
	SwTransVLineClip(color, x + w - 1, y + 1, h - 2, alpha);
}

void CVideo::FillRectangle(uint32_t color, int x, int y, int w, int h)
{
	if (UseOpenGL) {
		GlFillRectangle(color, x, y, w, h);
		return;
	}
	// Takes no ScreenLock, as SDL_FillRect does the writing instead of the pixel writers.
	if (!ScreenSurface) {
		return;
	}
	// Cut to the surface first: SDL's rectangle holds 16-bit values, which a shape far off
	// the screen would wrap round onto it.
	int x2 = std::min(x + w, static_cast<int>(ScreenSurface->w));
	int y2 = std::min(y + h, static_cast<int>(ScreenSurface->h));
	x = std::max(x, 0);
	y = std::max(y, 0);
	// x2 and y2 are one past the end here, unlike in CutToClip, so no 1 is added. With x = -5 and
	// w = 20, x2 is 15, x becomes 0 and w becomes 15.
	w = x2 - x;
	h = y2 - y;
	if (w <= 0 || h <= 0) {
		return;
	}
	SDL_Rect r;
	r.x = static_cast<Sint16>(x);
	r.y = static_cast<Sint16>(y);
	r.w = static_cast<Uint16>(w);
	r.h = static_cast<Uint16>(h);
	SDL_FillRect(ScreenSurface, &r, color);
}

void CVideo::FillRectangleClip(uint32_t color, int x, int y, int w, int h)
{
	if (UseOpenGL) {
		GlFillRectangleClip(color, x, y, w, h);
		return;
	}
	if (!ScreenSurface) {
		return;
	}
	// SDL's own clip rectangle does the cut; it cannot hold a negative size.
	if (ClipX2 < ClipX1 || ClipY2 < ClipY1 || !CutToClip(x, y, w, h)) {
		return;
	}
	SDL_Rect oldclip;
	// The clip rectangle belongs to the surface and would also limit later blits to the screen, so
	// the old one is saved here and put back after the fill.
	SDL_GetClipRect(ScreenSurface, &oldclip);
	SDL_Rect clip;
	clip.x = static_cast<Sint16>(ClipX1);
	clip.y = static_cast<Sint16>(ClipY1);
	// The 1 turns the inclusive bounds into a size: 0 to 639 gives 640.
	clip.w = static_cast<Uint16>(ClipX2 + 1 - ClipX1);
	clip.h = static_cast<Uint16>(ClipY2 + 1 - ClipY1);
	SDL_SetClipRect(ScreenSurface, &clip);
	FillRectangle(color, x, y, w, h);
	SDL_SetClipRect(ScreenSurface, &oldclip);
}

void CVideo::FillTransRectangle(uint32_t color, int x, int y, int w, int h, unsigned char alpha)
{
	if (UseOpenGL) {
		GlFillRectangle(WithAlpha(color, alpha), x, y, w, h);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	// All rows are drawn under the one lock taken above; a height of zero or less draws nothing.
	for (int j = 0; j < h; ++j) {
		SwTransHLine(color, x, y + j, w, alpha);
	}
}

void CVideo::FillTransRectangleClip(uint32_t color, int x, int y, int w, int h, unsigned char alpha)
{
	if (UseOpenGL) {
		GlFillRectangleClip(WithAlpha(color, alpha), x, y, w, h);
		return;
	}
	// Cutting the rectangle once lets the plain fill run without a clip test per pixel. No lock is
	// taken here, because FillTransRectangle takes its own.
	if (!CutToClip(x, y, w, h)) {
		return;
	}
	FillTransRectangle(color, x, y, w, h, alpha);
}

void CVideo::DrawCircle(uint32_t color, int x, int y, int r)
{
	if (UseOpenGL) {
		GlCircle(color, x, y, r, false);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	// Offsets that MidpointCircle repeats merely write the same opaque colour again.
	MidpointCircle(r, [&](int dx, int dy) { PutPixel(color, x + dx, y + dy); });
}

void CVideo::DrawCircleClip(uint32_t color, int x, int y, int r)
{
	if (UseOpenGL) {
		GlCircle(color, x, y, r, true);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	MidpointCircle(r, [&](int dx, int dy) {
		if (InClip(x + dx, y + dy)) {
			PutPixel(color, x + dx, y + dy);
		}
	});
}

void CVideo::DrawTransCircle(uint32_t color, int x, int y, int r, unsigned char alpha)
{
	if (UseOpenGL) {
		GlCircle(WithAlpha(color, alpha), x, y, r, false);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	MidpointCircle(r, [&](int dx, int dy) { PutTransPixel(color, x + dx, y + dy, alpha); });
}

void CVideo::DrawTransCircleClip(uint32_t color, int x, int y, int r, unsigned char alpha)
{
	if (UseOpenGL) {
		GlCircle(WithAlpha(color, alpha), x, y, r, true);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	MidpointCircle(r, [&](int dx, int dy) {
		if (InClip(x + dx, y + dy)) {
			PutTransPixel(color, x + dx, y + dy, alpha);
		}
	});
}

void CVideo::FillCircle(uint32_t color, int x, int y, int r)
{
	if (UseOpenGL) {
		GlFillCircle(color, x, y, r);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	// Inside the lambda, cx and cy are the top of one column's run, not the centre of the disc.
	DiscRuns(x, y, r, [&](int cx, int cy, int h) { SwVLine(color, cx, cy, h); });
}

void CVideo::FillCircleClip(uint32_t color, int x, int y, int r)
{
	if (UseOpenGL) {
		GlFillCircleClip(color, x, y, r);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	DiscRuns(x, y, r, [&](int cx, int cy, int h) { SwVLineClip(color, cx, cy, h); });
}

void CVideo::FillTransCircle(uint32_t color, int x, int y, int r, unsigned char alpha)
{
	if (UseOpenGL) {
		GlFillCircle(WithAlpha(color, alpha), x, y, r);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	// The columns from DiscRuns never overlap, so each pixel of the disc is blended once and the
	// shade stays even.
	DiscRuns(x, y, r, [&](int cx, int cy, int h) { SwTransVLine(color, cx, cy, h, alpha); });
}

void CVideo::FillTransCircleClip(uint32_t color, int x, int y, int r, unsigned char alpha)
{
	if (UseOpenGL) {
		GlFillCircleClip(WithAlpha(color, alpha), x, y, r);
		return;
	}
	SOFTWARE_SCREEN_OR_RETURN;
	// Each column is tested pixel by pixel against the clip, so columns wholly outside it draw
	// nothing.
	DiscRuns(x, y, r, [&](int cx, int cy, int h) { SwTransVLineClip(color, cx, cy, h, alpha); });
}
