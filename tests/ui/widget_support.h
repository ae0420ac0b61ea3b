#ifndef TESTS_UI_WIDGET_SUPPORT_H
#define TESTS_UI_WIDGET_SUPPORT_H

// A GUI of the tests' own: the engine's GUI and SDL input adapter over a graphics object
// that records every drawing call, a font of fixed widths, and helpers that feed it SDL
// events the way the frame wait does.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <guichan/actionevent.hpp>
#include <guichan/actionlistener.hpp>
#include <guichan/cliprectangle.hpp>
#include <guichan/font.hpp>
#include <guichan/graphics.hpp>
#include <guichan/image.hpp>
#include <guichan/widgets/container.hpp>

#include "ui/gcn_ext.h"
#include "video/font.h"
#include "video/graphic.h"

namespace widget_test {

// One drawing call, in screen coordinates (the widget's position added).
struct Drawn
{
	std::string kind; // "begin", "end", "image", "fill", "rect", "line", "point", "text"
	int x = 0, y = 0, w = 0, h = 0; // a line: from (x, y) to (w, h)
	gcn::Color color;
	std::string text;            // the text, or the image's name
	gcn::Rectangle clip;         // the clip area at the time
};

inline std::ostream &operator<<(std::ostream &os, const Drawn &d)
{
	return os << d.kind << "(" << d.x << "," << d.y << "," << d.w << "," << d.h << " '" << d.text << "')";
}

// An engine graphic of a given size, named by its file; nothing is drawn from it.
inline std::unique_ptr<CGraphic> Picture(const std::string &name, int w, int h)
{
	auto g = std::make_unique<CGraphic>();
	g->File = name;
	g->Width = g->GraphicWidth = w;
	g->Height = g->GraphicHeight = h;
	return g;
}

class RecordingGraphics : public gcn::Graphics
{
public:
	using gcn::Graphics::drawImage;

	void _beginDraw() override
	{
		log.push_back({"begin"});
		pushClipArea(gcn::Rectangle(0, 0, 640, 480));
	}
	void _endDraw() override
	{
		popClipArea();
		log.push_back({"end"});
	}
	void drawImage(const gcn::Image *image, int, int, int dstX, int dstY, int width, int height) override
	{
		const CGraphic *g = dynamic_cast<const CGraphic *>(image);
		add("image", dstX, dstY, width, height, g ? g->File : "?");
	}
	void drawPoint(int x, int y) override { add("point", x, y, 0, 0); }
	void drawLine(int x1, int y1, int x2, int y2) override
	{
		const gcn::ClipRectangle &c = getCurrentClipArea();
		Drawn d{"line", x1 + c.xOffset, y1 + c.yOffset, x2 + c.xOffset, y2 + c.yOffset, color, "", c};
		log.push_back(d);
	}
	void drawRectangle(const gcn::Rectangle &r) override { add("rect", r.x, r.y, r.width, r.height); }
	void fillRectangle(const gcn::Rectangle &r) override { add("fill", r.x, r.y, r.width, r.height); }
	void setColor(const gcn::Color &c) override { color = c; }
	const gcn::Color &getColor() const override { return color; }

	void add(const char *kind, int x, int y, int w, int h, const std::string &text = "")
	{
		const gcn::ClipRectangle &c = getCurrentClipArea();
		log.push_back({kind, x + c.xOffset, y + c.yOffset, w, h, color, text, c});
	}
	std::vector<Drawn> of(const std::string &kind) const
	{
		std::vector<Drawn> out;
		for (const Drawn &d : log) {
			if (d.kind == kind) {
				out.push_back(d);
			}
		}
		return out;
	}
	int count(const std::string &kind) const { return int(of(kind).size()); }

	std::vector<Drawn> log;
	gcn::Color color;
};

// Every character (a UTF-8 sequence) 6 pixels wide, lines 10 pixels high.
class FixedFont : public gcn::Font
{
public:
	int getWidth(const std::string &text) const override
	{
		int n = 0;
		for (size_t p = 0; p < text.size(); p = Utf8NextChar(text, p)) {
			++n;
		}
		return 6 * n;
	}
	int getHeight() const override { return 10; }
	int getStringIndexAt(const std::string &text, int x) const override
	{
		for (size_t p = 0; p < text.size(); p = Utf8NextChar(text, p)) {
			if (getWidth(text.substr(0, Utf8NextChar(text, p))) > x) {
				return int(p);
			}
		}
		return int(text.size());
	}
	void drawString(gcn::Graphics *graphics, const std::string &text, int x, int y) override
	{
		if (RecordingGraphics *g = dynamic_cast<RecordingGraphics *>(graphics)) {
			g->add("text", x, y, getWidth(text), getHeight(), text);
		}
	}
};

// Counts the actions a widget reports, with their ids.
struct ActionCounter : gcn::ActionListener
{
	void action(const gcn::ActionEvent &e) override { ids.push_back(e.getId()); }
	int count() const { return int(ids.size()); }
	std::vector<std::string> ids;
};

// A GUI whose top widget is a 640 x 480 container, drawn into a recording graphics object.
class WidgetTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		gcn::Widget::setGlobalFont(&font);
		gui = std::make_unique<EngineGui>();
		gui->setGraphics(&graphics);
		gui->setInput(&input);
		top = std::make_unique<gcn::Container>();
		top->setDimension(gcn::Rectangle(0, 0, 640, 480));
		gui->setTop(top.get());
		SDL_EnableUNICODE(1);
	}
	void TearDown() override
	{
		gui->setTop(nullptr);
		gui.reset();
		top.reset();
		gcn::Widget::setGlobalFont(nullptr);
	}

	static SDL_Event KeyEvent(bool down, int sym, int unicode, int mod)
	{
		SDL_Event e{};
		e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
		e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
		e.key.keysym.sym = SDLKey(sym);
		e.key.keysym.unicode = Uint16(unicode);
		e.key.keysym.mod = SDLMod(mod);
		return e;
	}
	// A key press and its release, then one run of the GUI's logic.
	void Key(int sym, int unicode = 0, int mod = KMOD_NONE)
	{
		input.pushInput(KeyEvent(true, sym, unicode, mod));
		input.pushInput(KeyEvent(false, sym, 0, mod));
		gui->logic();
	}
	void KeyDown(int sym, int unicode = 0, int mod = KMOD_NONE)
	{
		input.pushInput(KeyEvent(true, sym, unicode, mod));
		gui->logic();
	}
	void KeyUp(int sym, int mod = KMOD_NONE)
	{
		input.pushInput(KeyEvent(false, sym, 0, mod));
		gui->logic();
	}
	void MouseMove(int x, int y)
	{
		SDL_Event e{};
		e.type = SDL_MOUSEMOTION;
		e.motion.x = Uint16(x);
		e.motion.y = Uint16(y);
		input.pushInput(e);
		gui->logic();
	}
	void MouseButton(bool down, int x, int y, int button = SDL_BUTTON_LEFT)
	{
		SDL_Event e{};
		e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		e.button.button = Uint8(button);
		e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
		e.button.x = Uint16(x);
		e.button.y = Uint16(y);
		input.pushInput(e);
		gui->logic();
	}
	void Click(int x, int y, int button = SDL_BUTTON_LEFT)
	{
		MouseMove(x, y);
		MouseButton(true, x, y, button);
		MouseButton(false, x, y, button);
	}
	// Draws one frame; returns what was drawn.
	std::vector<Drawn> Draw()
	{
		graphics.log.clear();
		gui->draw();
		return graphics.log;
	}

	FixedFont font;
	RecordingGraphics graphics;
	EngineSDLInput input;
	std::unique_ptr<EngineGui> gui;
	std::unique_ptr<gcn::Container> top;
};

} // namespace widget_test

#endif
