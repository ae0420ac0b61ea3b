#ifndef UI_GCN_GRAPHICS_H
#define UI_GCN_GRAPHICS_H

// The widget library's drawing in the two video modes. Both draw engine graphics (CGraphic)
// and fill translucent rectangles through the engine's own primitives, so that menus share
// the engine's images, colours and blending.
//
// - Software mode: the library's SDL adapter on the screen surface.
// - OpenGL mode: an adapter that turns every library drawing call into an engine primitive.
//   Lines and points keep to the widget's clip area as fills and images do, so that
//   scrolled content looks the same in both modes.

#include <guichan/color.hpp>
#include <guichan/graphics.hpp>
#include <guichan/rectangle.hpp>
#include <guichan/sdl/sdlgraphics.hpp>

// The part two rectangles have in common; width and height 0 when they do not meet.
gcn::Rectangle IntersectRectangles(const gcn::Rectangle &a, const gcn::Rectangle &b);

class EngineSDLGraphics : public gcn::SDLGraphics
{
public:
	using gcn::SDLGraphics::drawImage;

	// Engine graphics draw through the engine, cut to the clip area; other images as the
	// library draws them.
	void drawImage(const gcn::Image *image, int srcX, int srcY, int dstX, int dstY, int width,
	               int height) override;
	// Alpha 0 draws nothing, 255 fills opaquely, anything between blends through the engine.
	void fillRectangle(const gcn::Rectangle &rectangle) override;
};

class MyOpenGLGraphics : public gcn::Graphics
{
public:
	using gcn::Graphics::drawImage;

	MyOpenGLGraphics() = default;

	// The clip area of the whole screen for one drawing of the GUI.
	void _beginDraw() override;
	void _endDraw() override;

	void drawImage(const gcn::Image *image, int srcX, int srcY, int dstX, int dstY, int width,
	               int height) override;
	void drawPoint(int x, int y) override;
	void drawLine(int x1, int y1, int x2, int y2) override;
	void drawRectangle(const gcn::Rectangle &rectangle) override;
	void fillRectangle(const gcn::Rectangle &rectangle) override;

	void setColor(const gcn::Color &color) override { this->color = color; }
	const gcn::Color &getColor() const override { return color; }

private:
	gcn::Color color{0, 0, 0, 255};
};

#endif
