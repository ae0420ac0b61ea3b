// The widget library's drawing in software mode, on a screen of the dummy driver: fills by
// their alpha (nothing, blended, opaque), and engine graphics cut to the widget's clip area.
// (The OpenGL adapter is compared with this one on a real screen: menus_render_e2e_test.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <guichan/color.hpp>
#include <guichan/rectangle.hpp>

#include "support/test_support.h"
#include "ui/gcn_graphics.h"
#include "video/graphic.h"
#include "video/graphic_test_screen.h"
#include "video/video.h"

namespace {

// Draws through EngineSDLGraphics onto a 40 x 40 screen and reads single pixels back to see what
// was touched. The fixture clears the screen to one blue, which the tests compare against as
// "untouched", and opens a clip area, so drawing coordinates are relative to (10, 10) while
// GetPixel takes screen coordinates. TearDown undoes the clip area and the drawing in reverse
// order, so a test that pushes another area must pop it itself. The last test needs no screen and
// checks the rectangle intersection alone.
class SoftwareDrawing : public ::testing::Test
{
protected:
	void SetUp() override
	{
		graphic_test::OpenScreen(40, 40, 32, false);
		background = graphic_test::Rgb(0, 0, 200);
		graphic_test::Clear(background);
		graphics.setTarget(ScreenSurface);
		graphics._beginDraw();
		// A widget at (10, 10) of 20 x 20.
		graphics.pushClipArea(gcn::Rectangle(10, 10, 20, 20));
	}
	void TearDown() override
	{
		graphics.popClipArea();
		graphics._endDraw();
	}
	EngineSDLGraphics graphics;
	uint32_t background = 0;
};

TEST_F(SoftwareDrawing, AFillIsCutToTheWidgetAndDrawnByItsAlpha)
{
	graphics.setColor(gcn::Color(255, 0, 0, 0));
	graphics.fillRectangle(gcn::Rectangle(-5, -5, 50, 50));
	EXPECT_EQ(background, graphic_test::GetPixel(15, 15)) << "alpha 0 draws nothing";

	graphics.setColor(gcn::Color(255, 0, 0, 255));
	// Covers 5 to 14 on the screen in both directions; the clip area leaves 10 to 14.
	graphics.fillRectangle(gcn::Rectangle(-5, -5, 10, 10));
	EXPECT_EQ(graphic_test::Rgb(255, 0, 0), graphic_test::GetPixel(10, 10));
	EXPECT_EQ(graphic_test::Rgb(255, 0, 0), graphic_test::GetPixel(14, 14));
	EXPECT_EQ(background, graphic_test::GetPixel(15, 15));
	EXPECT_EQ(background, graphic_test::GetPixel(9, 9)) << "outside the widget";

	graphics.setColor(gcn::Color(255, 0, 0, 128));
	graphics.fillRectangle(gcn::Rectangle(10, 10, 4, 4));
	Uint8 r, g, b;
	// Blue keeps 127/255 of its 200, about 100; the tolerance of 2 allows for rounding in the
	// blend.
	SDL_GetRGB(graphic_test::GetPixel(21, 21), ScreenSurface->format, &r, &g, &b);
	EXPECT_NEAR(128, r, 2) << "half of the red over the blue";
	EXPECT_NEAR(100, b, 2);
	EXPECT_EQ(background, graphic_test::GetPixel(25, 25));

	graphics.setColor(gcn::Color(0, 255, 0, 255));
	graphics.fillRectangle(gcn::Rectangle(5, 5, 0, 10));
	// Read leftwards, a width of -4 would cover columns 11 to 14, so the pixel checked below lies
	// there, in a row the red fill did not reach.
	graphics.fillRectangle(gcn::Rectangle(5, 5, -4, 10));
	EXPECT_EQ(background, graphic_test::GetPixel(14, 17)) << "no width, nothing drawn";
}

TEST_F(SoftwareDrawing, AnEngineGraphicIsCutToTheWidget)
{
	testing_support::TempDir dir;
	std::vector<uint8_t> rgba(8 * 8 * 4);
	for (size_t i = 0; i < rgba.size(); i += 4) {
		rgba[i] = 250, rgba[i + 1] = 250, rgba[i + 2] = 0, rgba[i + 3] = 255;
	}
	ASSERT_TRUE(graphic_test::WritePng(dir / "square.png", 8, 8, rgba));
	CGraphic *g = CGraphic::ForceNew(dir / "square.png");
	g->Load();
	// Half of it beyond the widget's bottom right corner.
	graphics.drawImage(g, 16, 16);
	const auto yellow = [](int x, int y) {
		Uint8 r, gr, b;
		SDL_GetRGB(graphic_test::GetPixel(x, y), ScreenSurface->format, &r, &gr, &b);
		return r > 240 && gr > 240 && b < 8;
	};
	EXPECT_TRUE(yellow(26, 26));
	EXPECT_TRUE(yellow(29, 29));
	// The 8 x 8 image spans 26 to 33, so this pixel and the next lie inside it but past the
	// widget's last column, 29.
	EXPECT_EQ(background, graphic_test::GetPixel(30, 30));
	EXPECT_EQ(background, graphic_test::GetPixel(33, 27));
	EXPECT_EQ(background, graphic_test::GetPixel(25, 25)) << "the image starts at the widget's (16, 16)";
	// A widget wholly off the screen draws nothing of it.
	graphics.pushClipArea(gcn::Rectangle(100, 100, 20, 20));
	graphics.drawImage(g, 0, 0);
	graphics.popClipArea();
	EXPECT_EQ(background, graphic_test::GetPixel(39, 39));
	CGraphic::Free(g);
}

TEST(Rectangles, TheCommonPartOfTwo)
{
	const struct {
		gcn::Rectangle a, b;
		int x, y, w, h;
	} cases[] = {
		{{0, 0, 10, 10}, {5, 5, 10, 10}, 5, 5, 5, 5},
		{{0, 0, 10, 10}, {10, 0, 5, 5}, 10, 0, 0, 0},
		{{0, 0, 10, 10}, {2, 3, 4, 5}, 2, 3, 4, 5},
		{{0, 0, -3, 10}, {0, 0, 10, 10}, 0, 0, 0, 0},
	};
	for (const auto &c : cases) {
		const gcn::Rectangle r = IntersectRectangles(c.a, c.b);
		EXPECT_EQ(c.w, r.width);
		EXPECT_EQ(c.h, r.height);
		// An empty common part has no position worth checking. Rectangles that merely touch must
		// give 0 for the height too, although they share rows.
		if (c.w > 0) {
			EXPECT_EQ(c.x, r.x);
			EXPECT_EQ(c.y, r.y);
		}
	}
}

} // namespace
