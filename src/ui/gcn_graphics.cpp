/*
 * Carries out the widget library's drawing calls with the engine's own primitives, once for the
 * software surface and once for OpenGL. A call arrives in widget coordinates; the top of the
 * library's clip stack supplies the offset that moves it to the screen and the bounds that cut it.
 * Rectangles are cut by arithmetic, points by a test, images and lines by setting the engine's
 * clipping around the call. With an empty clip stack the engine draws nothing, so OpenGL drawing
 * must come between _beginDraw and _endDraw.
 */
#include "ui/gcn_graphics.h"

#include <algorithm>
#include <cstdint>

#include <guichan/cliprectangle.hpp>

#include "video/graphic.h"
#include "video/video.h"

gcn::Rectangle IntersectRectangles(const gcn::Rectangle &a, const gcn::Rectangle &b)
{
	// The far edges are exclusive: x 0 width 10 and x 6 width 10 give x1 = 6 and x2 = 10, so a
	// width of 4. Rectangles that merely touch have x2 equal to x1 and count as not meeting.
	const int x1 = std::max(a.x, b.x);
	const int y1 = std::max(a.y, b.y);
	const int x2 = std::min(a.x + a.width, b.x + b.width);
	const int y2 = std::min(a.y + a.height, b.y + b.height);
	if (x2 <= x1 || y2 <= y1) {
		return gcn::Rectangle(x1, y1, 0, 0);
	}
	return gcn::Rectangle(x1, y1, x2 - x1, y2 - y1);
}

namespace {

// The clip area's rectangle with the screen, as inclusive corners; false when nothing of it
// is on the screen.
bool ClipCorners(const gcn::ClipRectangle &c, int &left, int &top, int &right, int &bottom)
{
	left = std::max(c.x, 0);
	top = std::max(c.y, 0);
	// Minus one makes the edge inclusive: a clip area at x 600, 100 wide, on a 640 pixel screen
	// gives 600 to 639. An area of width 0 ends left of its start and fails the test below.
	right = std::min(c.x + c.width - 1, Video.Width - 1);
	bottom = std::min(c.y + c.height - 1, Video.Height - 1);
	return left <= right && top <= bottom;
}

// Draws part of an engine graphic at a widget position, cut to the widget's clip area.
void DrawEngineImage(const CGraphic *g, const gcn::ClipRectangle &c, int sx, int sy, int dx, int dy, int w,
                     int h)
{
	int left, top, right, bottom;
	if (!g->Surface || !ClipCorners(c, left, top, right, bottom)) {
		return;
	}
	// The engine's clipping is shared state, so it is saved and put back. The early return stands
	// before the push to keep pushes and pops paired.
	PushClipping();
	SetClipping(left, top, right, bottom);
	g->DrawSubClip(sx, sy, w, h, dx + c.xOffset, dy + c.yOffset);
	PopClipping();
}

// The widget area of a rectangle on the screen, cut to the clip area.
gcn::Rectangle ScreenArea(const gcn::Rectangle &r, const gcn::ClipRectangle &c)
{
	return IntersectRectangles(gcn::Rectangle(r.x + c.xOffset, r.y + c.yOffset, r.width, r.height), c);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Software mode

void EngineSDLGraphics::drawImage(const gcn::Image *image, int srcX, int srcY, int dstX, int dstY, int width,
                                  int height)
{
	// An engine graphic must not reach the library's version, which throws on an image that is not
	// its own SDLImage; hence the return even with an empty clip stack.
	if (const CGraphic *g = dynamic_cast<const CGraphic *>(image)) {
		if (!mClipStack.empty()) {
			DrawEngineImage(g, mClipStack.top(), srcX, srcY, dstX, dstY, width, height);
		}
		return;
	}
	gcn::SDLGraphics::drawImage(image, srcX, srcY, dstX, dstY, width, height);
}

void EngineSDLGraphics::fillRectangle(const gcn::Rectangle &rectangle)
{
	if (mClipStack.empty() || !mTarget || mColor.a <= 0) {
		return;
	}
	const gcn::Rectangle area = ScreenArea(rectangle, mClipStack.top());
	if (area.width <= 0 || area.height <= 0) {
		return;
	}
	const Uint8 r = Uint8(mColor.r), g = Uint8(mColor.g), b = Uint8(mColor.b);
	if (mColor.a >= 255) {
		SDL_Rect rect = {Sint16(area.x), Sint16(area.y), Uint16(area.width), Uint16(area.height)};
		SDL_FillRect(mTarget, &rect, SDL_MapRGBA(mTarget->format, r, g, b, 255));
		return;
	}
	Video.FillTransRectangle(SDL_MapRGB(mTarget->format, r, g, b), area.x, area.y, area.width, area.height,
	                         static_cast<unsigned char>(mColor.a));
}

// ---------------------------------------------------------------------------------------
// OpenGL mode

namespace {

// Red goes into the lowest byte and alpha into the highest: an opaque (255, 128, 0) becomes
// 0xFF0080FF. The rectangle calls ask for the opaque form because they pass the alpha as a
// separate argument.
uint32_t PackedColor(const gcn::Color &c, bool opaque)
{
	const uint32_t a = opaque ? 255u : uint32_t(c.a & 0xFF);
	return uint32_t(c.r & 0xFF) | uint32_t(c.g & 0xFF) << 8 | uint32_t(c.b & 0xFF) << 16 | a << 24;
}

} // namespace

void MyOpenGLGraphics::_beginDraw()
{
	pushClipArea(gcn::Rectangle(0, 0, Video.Width, Video.Height));
}

void MyOpenGLGraphics::_endDraw()
{
	popClipArea();
}

void MyOpenGLGraphics::drawImage(const gcn::Image *image, int srcX, int srcY, int dstX, int dstY, int width,
                                 int height)
{
	const CGraphic *g = dynamic_cast<const CGraphic *>(image);
	if (g && !mClipStack.empty()) {
		DrawEngineImage(g, mClipStack.top(), srcX, srcY, dstX, dstY, width, height);
	}
}

void MyOpenGLGraphics::drawPoint(int x, int y)
{
	if (mClipStack.empty()) {
		return;
	}
	const gcn::ClipRectangle &c = mClipStack.top();
	x += c.xOffset;
	y += c.yOffset;
	if (c.isPointInRect(x, y)) {
		Video.DrawPixelClip(PackedColor(color, false), x, y);
	}
}

void MyOpenGLGraphics::drawLine(int x1, int y1, int x2, int y2)
{
	if (mClipStack.empty()) {
		return;
	}
	const gcn::ClipRectangle &c = mClipStack.top();
	int left, top, right, bottom;
	if (!ClipCorners(c, left, top, right, bottom)) {
		return;
	}
	// A line cannot be cut like a rectangle, since moving its ends into the area could change its
	// slope.
	PushClipping();
	SetClipping(left, top, right, bottom);
	Video.DrawLineClip(PackedColor(color, false), x1 + c.xOffset, y1 + c.yOffset, x2 + c.xOffset,
	                   y2 + c.yOffset);
	PopClipping();
}

void MyOpenGLGraphics::drawRectangle(const gcn::Rectangle &rectangle)
{
	if (mClipStack.empty() || color.a <= 0) {
		return;
	}
	const gcn::Rectangle area = ScreenArea(rectangle, mClipStack.top());
	if (area.width <= 0 || area.height <= 0) {
		return;
	}
	// Capped before the cast, as an alpha of 256 would wrap to 0 in a byte.
	Video.DrawTransRectangle(PackedColor(color, true), area.x, area.y, area.width, area.height,
	                         static_cast<unsigned char>(std::min(color.a, 255)));
}

void MyOpenGLGraphics::fillRectangle(const gcn::Rectangle &rectangle)
{
	if (mClipStack.empty() || color.a <= 0) {
		return;
	}
	const gcn::Rectangle area = ScreenArea(rectangle, mClipStack.top());
	if (area.width <= 0 || area.height <= 0) {
		return;
	}
	Video.FillTransRectangle(PackedColor(color, true), area.x, area.y, area.width, area.height,
	                         static_cast<unsigned char>(std::min(color.a, 255)));
}
