// The OpenGL forms of the drawing primitives, graphics and screenshots, on a real OpenGL
// context (SDL's X11 driver; under Xvfb in CI). Every scene is drawn twice: in software
// onto a surface of its own, and through OpenGL; the two pictures must agree within a
// small tolerance.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "support/test_support.h"
#include "video/graphic.h"
#include "video/playercolor.h"
#include "video/png.h"
#include "video/video.h"

using testing_support::TempDir;

namespace {

constexpr int ScreenW = 160;
constexpr int ScreenH = 120;

struct Picture
{
	int w = 0, h = 0;
	std::vector<Uint8> rgb; // rows from the top

	const Uint8 *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

// The OpenGL screen for the whole program; null when no display or no OpenGL is there.
SDL_Surface *GlScreen = nullptr;
std::string GlUnavailable;

bool OpenGlScreen()
{
	static bool tried = false;
	if (tried) {
		return GlScreen != nullptr;
	}
	tried = true;
	if (!getenv("DISPLAY")) {
		GlUnavailable = "no X display (DISPLAY is unset)";
		return false;
	}
	// This program draws through SDL's own X11 driver, whatever the environment chose.
	setenv("SDL_VIDEODRIVER", "x11", 1);
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		GlUnavailable = std::string("SDL cannot start on the display: ") + SDL_GetError();
		return false;
	}
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	GlScreen = SDL_SetVideoMode(ScreenW, ScreenH, 32, SDL_OPENGL);
	if (!GlScreen) {
		GlUnavailable = std::string("no OpenGL video mode: ") + SDL_GetError();
		return false;
	}
	return true;
}

// Makes the OpenGL screen the engine's screen, cleared, with the clip rectangle covering
// it. The OpenGL state is set up once per test (InitOpenGL), so that a test may change
// GLMaxTextureSize after it.
void UseGlScreen()
{
	UseOpenGL = true;
	ScreenSurface = GlScreen;
	Video.Width = ScreenW;
	Video.Height = ScreenH;
	Video.Depth = 32;
	InitLineDraw();
	SetClipping(0, 0, ScreenW - 1, ScreenH - 1);
	glClear(GL_COLOR_BUFFER_BIT);
}

Picture ReadGl(GLenum buffer = GL_BACK)
{
	glFinish();
	Picture p;
	p.w = ScreenW;
	p.h = ScreenH;
	std::vector<Uint8> raw(static_cast<size_t>(ScreenW) * ScreenH * 3);
	glReadBuffer(buffer);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, ScreenW, ScreenH, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
	p.rgb.resize(raw.size());
	for (int y = 0; y < ScreenH; ++y) {
		memcpy(&p.rgb[static_cast<size_t>(y) * ScreenW * 3],
		       &raw[static_cast<size_t>(ScreenH - 1 - y) * ScreenW * 3], ScreenW * 3);
	}
	return p;
}

// A 32-bit software surface of the screen's size as the engine's screen, cleared to black.
struct SoftwareScreen
{
	SoftwareScreen()
	{
		surface = SDL_CreateRGBSurface(SDL_SWSURFACE, ScreenW, ScreenH, 32, 0x00FF0000, 0x0000FF00,
		                               0x000000FF, 0);
		UseOpenGL = false;
		ScreenSurface = surface;
		Video.Width = ScreenW;
		Video.Height = ScreenH;
		InitLineDraw();
		SetClipping(0, 0, ScreenW - 1, ScreenH - 1);
	}
	~SoftwareScreen() { SDL_FreeSurface(surface); }

	Picture read() const
	{
		Picture p;
		p.w = ScreenW;
		p.h = ScreenH;
		for (int y = 0; y < ScreenH; ++y) {
			for (int x = 0; x < ScreenW; ++x) {
				const Uint32 v = reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(surface->pixels) +
				                                                  y * surface->pitch)[x];
				Uint8 r, g, b;
				SDL_GetRGB(v, surface->format, &r, &g, &b);
				p.rgb.insert(p.rgb.end(), {r, g, b});
			}
		}
		return p;
	}

	SDL_Surface *surface;
};

// Colour values for the current mode: screen pixels in software, 0xAABBGGRR in OpenGL.
uint32_t Color(int r, int g, int b)
{
	if (UseOpenGL) {
		return 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 |
		       static_cast<uint32_t>(r);
	}
	return SDL_MapRGB(ScreenSurface->format, static_cast<Uint8>(r), static_cast<Uint8>(g),
	                  static_cast<Uint8>(b));
}

// The pixels whose channels differ by more than the tolerance.
int CountDifferent(const Picture &a, const Picture &b, int tolerance, std::string *first)
{
	int n = 0;
	for (int y = 0; y < a.h; ++y) {
		for (int x = 0; x < a.w; ++x) {
			const Uint8 *p = a.at(x, y), *q = b.at(x, y);
			bool differs = false;
			for (int c = 0; c < 3; ++c) {
				differs |= std::abs(p[c] - q[c]) > tolerance;
			}
			if (differs) {
				if (n == 0 && first) {
					*first = "(" + std::to_string(x) + "," + std::to_string(y) + ") software " +
					         std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) +
					         " OpenGL " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
					         std::to_string(p[2]);
				}
				++n;
			}
		}
	}
	return n;
}

int CountLit(const Picture &p)
{
	int n = 0;
	for (size_t i = 0; i < p.rgb.size(); i += 3) {
		n += (p.rgb[i] | p.rgb[i + 1] | p.rgb[i + 2]) != 0;
	}
	return n;
}

// Draws the scene in software and through OpenGL.
void DrawBoth(const std::function<void()> &scene, Picture &sw, Picture &gl)
{
	{
		SoftwareScreen screen;
		scene();
		sw = screen.read();
	}
	UseGlScreen();
	scene();
	gl = ReadGl();
}

// Both pictures agree pixel by pixel within the channel tolerance.
void ExpectSameScene(const std::function<void()> &scene, int tolerance, int allowedPixels)
{
	Picture sw, gl;
	DrawBoth(scene, sw, gl);
	std::string first;
	const int n = CountDifferent(gl, sw, tolerance, &first);
	EXPECT_LE(n, allowedPixels) << "first difference at " << first;
	EXPECT_GT(CountLit(sw), 0);
}

bool Lit(const Picture &p, int x, int y, int threshold)
{
	const Uint8 *q = p.at(x, y);
	return q[0] > threshold || q[1] > threshold || q[2] > threshold;
}

bool LitNear(const Picture &p, int x, int y, int threshold)
{
	for (int j = std::max(0, y - 1); j <= std::min(p.h - 1, y + 1); ++j) {
		for (int i = std::max(0, x - 1); i <= std::min(p.w - 1, x + 1); ++i) {
			if (Lit(p, i, j, threshold)) {
				return true;
			}
		}
	}
	return false;
}

// Smoothed OpenGL lines spread over neighbouring pixels with partial intensity: every
// pixel of the software shape has OpenGL light next to it, and every clearly lit OpenGL
// pixel lies next to the software shape.
void ExpectSameShapes(const std::function<void()> &scene)
{
	Picture sw, gl;
	DrawBoth(scene, sw, gl);
	int missing = 0, stray = 0;
	std::string firstMissing, firstStray;
	for (int y = 0; y < ScreenH; ++y) {
		for (int x = 0; x < ScreenW; ++x) {
			const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
			if (Lit(sw, x, y, 0) && !LitNear(gl, x, y, 8)) {
				firstMissing = missing++ ? firstMissing : at;
			}
			if (Lit(gl, x, y, 96) && !LitNear(sw, x, y, 0)) {
				firstStray = stray++ ? firstStray : at;
			}
		}
	}
	EXPECT_EQ(missing, 0) << "software pixel without OpenGL light near it, first at " << firstMissing;
	EXPECT_EQ(stray, 0) << "OpenGL light away from the software shape, first at " << firstStray;
	EXPECT_GT(CountLit(sw), 0);
}

class OpenGlTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!OpenGlScreen()) {
			GTEST_SKIP() << GlUnavailable;
		}
		UseGlScreen();
		InitOpenGL();
	}
	void TearDown() override
	{
		for (CGraphic *g : made) {
			CGraphic::Free(g);
		}
		UseOpenGL = false;
		ScreenSurface = nullptr;
	}

	// An 8-bit sheet: pixel index 1 + (x * 7 + y * 3) % 40, a transparent border column at
	// x % frame width == 0 in the first row of each frame; player colours at 16..19 in
	// the middle rows.
	CGraphic *LoadSheet(const std::string &name, int fw, int fh, int cols, int rows, bool playerColor)
	{
		const int w = fw * cols, h = fh * rows;
		std::vector<png_byte> data(static_cast<size_t>(w) * h);
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) {
				int index = 1 + (x * 7 + y * 3) % 40;
				if (x % fw == 0 && y % fh == 0) {
					index = 0;
				} else if (y % fh == fh / 2) {
					index = 16 + x % 4;
				}
				data[static_cast<size_t>(y) * w + x] = static_cast<png_byte>(index);
			}
		}
		std::vector<png_color> pal(64);
		for (int i = 0; i < 64; ++i) {
			pal[i] = {static_cast<png_byte>(i * 6), static_cast<png_byte>(250 - i * 5),
			          static_cast<png_byte>((i * 37) % 256)};
		}
		const std::string path = dir / name;
		FILE *fp = fopen(path.c_str(), "wb");
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		png_init_io(png, fp);
		png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
		             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_set_PLTE(png, info, pal.data(), 64);
		png_byte trans[1] = {0};
		png_set_tRNS(png, info, trans, 1, nullptr);
		png_write_info(png, info);
		for (int y = 0; y < h; ++y) {
			png_write_row(png, &data[static_cast<size_t>(y) * w]);
		}
		png_write_end(png, info);
		png_destroy_write_struct(&png, &info);
		fclose(fp);

		CGraphic *g = playerColor ? CPlayerColorGraphic::ForceNew(path, fw, fh) : CGraphic::ForceNew(path, fw, fh);
		g->Load(); // in OpenGL mode: textures made, listed as loaded
		// The software reference needs the mirrored sheet, which only software mode makes.
		UseOpenGL = false;
		g->Flip();
		UseOpenGL = true;
		made.push_back(g);
		return g;
	}

	TempDir dir;
	std::vector<CGraphic *> made;
};

TEST_F(OpenGlTest, FilledAndClippedPrimitivesMatchSoftware)
{
	ExpectSameScene([] {
		Video.FillRectangle(Color(200, 40, 90), 5, 6, 30, 20);
		Video.FillTransRectangle(Color(0, 255, 0), 20, 10, 30, 30, 128);
		PushClipping();
		SetClipping(60, 10, 100, 50);
		Video.FillRectangleClip(Color(10, 120, 250), 50, 0, 40, 30);
		Video.FillTransRectangleClip(Color(255, 255, 255), 80, 30, 40, 40, 64);
		Video.DrawPixelClip(Color(255, 0, 0), 70, 45);
		Video.DrawPixelClip(Color(255, 0, 0), 59, 45); // outside
		Video.DrawTransPixelClip(Color(255, 255, 0), 72, 45, 200);
		PopClipping();
		Video.FillRectangleClip(Color(90, 90, 90), 150, 110, 20, 20);
	}, 3, 0);
}

TEST_F(OpenGlTest, LinesOutlinesAndCirclesLieWhereTheSoftwareOnesDo)
{
	ExpectSameShapes([] {
		Video.DrawHLine(Color(255, 255, 255), 10, 5, 50);
		Video.DrawVLine(Color(255, 255, 255), 70, 5, 40);
		Video.DrawRectangle(Color(255, 128, 0), 10, 20, 40, 25);
		Video.DrawTransRectangle(Color(0, 255, 128), 80, 20, 30, 20, 220);
		Video.DrawLine(Color(255, 0, 255), 10, 60, 60, 80);
		Video.DrawLine(Color(255, 0, 255), 60, 50, 20, 58);
		SetClipping(100, 50, 150, 100);
		Video.DrawHLineClip(Color(255, 255, 255), 90, 60, 100);
		Video.DrawVLineClip(Color(255, 255, 255), 120, 40, 100);
		Video.DrawLineClip(Color(255, 255, 0), 90, 45, 160, 110);
		Video.DrawRectangleClip(Color(0, 128, 255), 130, 70, 40, 20);
		Video.DrawCircleClip(Color(255, 255, 255), 100, 100, 10);
		Video.FillCircleClip(Color(250, 200, 0), 150, 75, 8);
		SetClipping(0, 0, ScreenW - 1, ScreenH - 1);
		Video.DrawCircle(Color(255, 0, 0), 30, 100, 12);
		Video.FillCircle(Color(250, 200, 0), 70, 95, 12);
		Video.FillTransCircle(Color(0, 200, 250), 130, 20, 10, 220);
	});
}

TEST_F(OpenGlTest, ClippedLineEntirelyOutsideDrawsNothing)
{
	SetClipping(20, 20, 60, 60);
	Video.DrawLineClip(Color(255, 255, 255), 0, 5, 100, 10);
	Video.DrawRectangleClip(Color(255, 255, 255), 70, 70, 10, 10);
	Video.FillRectangleClip(Color(255, 255, 255), 0, 0, 10, 10);
	EXPECT_EQ(CountLit(ReadGl()), 0);
}

TEST_F(OpenGlTest, FramesClippedTranslucentMirroredAndInPlayerColours)
{
	CGraphic *g = LoadSheet("sheet.png", 16, 12, 3, 2, false);
	CPlayerColorGraphic *pc = static_cast<CPlayerColorGraphic *>(LoadSheet("pc.png", 16, 12, 2, 1, true));
	const int savedStart = PlayerColorIndexStart, savedCount = PlayerColorIndexCount;
	const std::vector<SDL_Color> saved = PlayerUnitColors[1];
	PlayerColorIndexStart = 16;
	PlayerColorIndexCount = 4;
	PlayerUnitColors[1] = {{255, 0, 0, 0}, {200, 0, 0, 0}, {150, 0, 0, 0}, {100, 0, 0, 0}};

	ExpectSameScene([&] {
		g->DrawFrame(5, 2, 2);
		g->DrawSub(3, 5, 30, 14, 20, 2);
		SetClipping(60, 10, 140, 60);
		g->DrawFrameClip(1, 52, 5);         // cut on the left and at the top
		g->DrawFrameClipFlipped(4, 134, 20); // mirrored, cut on the right
		g->DrawFrameClipFlipped(2, 56, 40);  // mirrored, cut on the left
		g->DrawFrameClipTrans(0, 80, 30, 128);
		g->DrawFrameClipTransFlipped(3, 100, 30, 200);
		g->DrawSubClip(0, 0, 48, 24, 100, 50);
		SetClipping(0, 0, ScreenW - 1, ScreenH - 1);
		g->DrawFrameTrans(2, 5, 60, 90);
		g->DrawFrameFlipped(1, 25, 60);
		g->DrawFrameTransFlipped(0, 45, 60, 255);
		pc->DrawPlayerColorFrameClip(1, 0, 5, 90);
		pc->DrawPlayerColorFrameClipFlipped(1, 1, 30, 90);
	}, 3, 0);

	PlayerColorIndexStart = savedStart;
	PlayerColorIndexCount = savedCount;
	PlayerUnitColors[1] = saved;
}

TEST_F(OpenGlTest, ImagesLargerThanOneTextureAreTiledWithoutGaps)
{
	const int savedMax = GLMaxTextureSize;
	GLMaxTextureSize = 32;
	CGraphic *g = LoadSheet("big.png", 100, 40, 1, 1, false);
	EXPECT_EQ(g->NumTextures, 4 * 2);
	EXPECT_FLOAT_EQ(g->TextureWidth, 4.f / 4.f);   // 100 = 3 x 32 + 4
	EXPECT_FLOAT_EQ(g->TextureHeight, 8.f / 8.f);  // 40 = 32 + 8
	CGraphic *odd = LoadSheet("odd.png", 90, 45, 1, 1, false);
	EXPECT_FLOAT_EQ(odd->TextureWidth, 26.f / 32.f);
	EXPECT_FLOAT_EQ(odd->TextureHeight, 13.f / 16.f);

	// A 600 x 100 image with 256-pixel tiles: 3 x 1 tiles, the last one 88 columns wide in
	// a 128-pixel texture.
	GLMaxTextureSize = 256;
	CGraphic *wide = LoadSheet("wide.png", 600, 100, 1, 1, false);
	EXPECT_EQ(wide->NumTextures, 3);
	EXPECT_FLOAT_EQ(wide->TextureWidth, 0.6875f);
	EXPECT_FLOAT_EQ(wide->TextureHeight, 0.78125f);
	GLMaxTextureSize = 32;

	ExpectSameScene([&] {
		g->DrawFrame(0, 3, 4);
		odd->DrawFrame(0, 60, 60);
		SetClipping(10, 50, 100, 100);
		odd->DrawFrameClipFlipped(0, 0, 48);
	}, 3, 0);
	GLMaxTextureSize = savedMax;
}

TEST_F(OpenGlTest, TrueColourPlayerGraphicsTintTheirGreyBlueShades)
{
	// Red 0 with green = blue (not 0) is a shade of the player's first colour.
	const png_byte pixels[4][4] = {{0, 200, 200, 255}, {0, 100, 50, 255}, {0, 0, 0, 255}, {0, 255, 255, 128}};
	const std::string path = dir / "rgba.png";
	FILE *fp = fopen(path.c_str(), "wb");
	ASSERT_NE(fp, nullptr);
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	png_init_io(png, fp);
	png_set_IHDR(png, info, 4, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
	             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	png_write_row(png, &pixels[0][0]);
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	fclose(fp);

	const int savedCount = PlayerColorIndexCount;
	const std::vector<SDL_Color> saved = PlayerUnitColors[4];
	PlayerColorIndexCount = 1;
	PlayerUnitColors[4] = {{255, 128, 0, 0}};
	CPlayerColorGraphic *g = CPlayerColorGraphic::ForceNew(path, 4, 1);
	g->Load();
	made.push_back(g);
	glDisable(GL_BLEND);
	g->DrawPlayerColorFrameClip(4, 0, 10, 10);
	g->DrawFrameClip(0, 10, 12);
	glEnable(GL_BLEND);
	const Picture p = ReadGl();
	auto at = [&](int x, int y) {
		const Uint8 *q = p.at(x, y);
		return std::vector<int>{q[0], q[1], q[2]};
	};
	EXPECT_EQ(at(10, 10), (std::vector<int>{200, 100, 0})); // 200 x (255, 128, 0) / 255
	EXPECT_EQ(at(11, 10), (std::vector<int>{0, 100, 50}));  // not a shade
	EXPECT_EQ(at(12, 10), (std::vector<int>{0, 0, 0}));
	EXPECT_EQ(at(13, 10), (std::vector<int>{255, 128, 0}));
	EXPECT_EQ(at(10, 12), (std::vector<int>{0, 200, 200})); // the plain set is untouched
	PlayerColorIndexCount = savedCount;
	PlayerUnitColors[4] = saved;
}

TEST_F(OpenGlTest, TexturesSurviveAContextRebuildAndResizeListsAGraphicOnce)
{
	CGraphic *g = LoadSheet("r.png", 16, 12, 2, 2, false);
	auto listed = [&] {
		return std::count(LoadedGraphics.begin(), LoadedGraphics.end(), g);
	};
	EXPECT_EQ(listed(), 1);
	g->Resize(64, 48);
	g->Resize(32, 24); // back to the file's size: reloaded from the file
	g->Resize(48, 36);
	EXPECT_EQ(listed(), 1);

	FreeOpenGLGraphics();
	ReloadGraphics();
	ExpectSameScene([&] { g->DrawFrame(0, 10, 10); }, 3, 0);

	// Freed, the graphic leaves the list, and a later rebuild does not reach it.
	made.clear();
	CGraphic::Free(g);
	EXPECT_EQ(std::count(LoadedGraphics.begin(), LoadedGraphics.end(), g), 0);
	FreeOpenGLGraphics();
	ReloadGraphics();
}

TEST_F(OpenGlTest, ScreenshotStartsWithTheTopRow)
{
	glClear(GL_COLOR_BUFFER_BIT);
	Video.FillRectangle(Color(255, 0, 0), 0, 0, ScreenW, 1);
	Video.FillRectangle(Color(0, 0, 255), 0, ScreenH - 1, ScreenW, 1);
	Video.FillRectangle(Color(0, 255, 0), 10, 10, 20, 20);
	glFinish();
	const Picture front = ReadGl(GL_BACK);

	// The picture is taken from the frame as it is presented.
	TempDir out;
	SaveScreenshotPNG(out / "gl.png");
	EXPECT_FALSE(testing_support::FileExists(out / "gl.png"));
	PresentFrame();
	SDL_Surface *s = IMG_Load((out / "gl.png").c_str());
	ASSERT_NE(s, nullptr);
	ASSERT_EQ(s->w, ScreenW);
	ASSERT_EQ(s->h, ScreenH);
	auto pixel = [&](int x, int y) {
		const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
		Uint32 v = 0;
		memcpy(&v, p, s->format->BytesPerPixel);
		Uint8 r, gr, b;
		SDL_GetRGB(v, s->format, &r, &gr, &b);
		return std::vector<int>{r, gr, b};
	};
	EXPECT_EQ(pixel(5, 0), (std::vector<int>{255, 0, 0}));
	EXPECT_EQ(pixel(5, ScreenH - 1), (std::vector<int>{0, 0, 255}));
	EXPECT_EQ(pixel(15, 15), (std::vector<int>{0, 255, 0}));
	for (int y = 0; y < ScreenH; y += 7) {
		for (int x = 0; x < ScreenW; x += 5) {
			const Uint8 *q = front.at(x, y);
			EXPECT_EQ(pixel(x, y), (std::vector<int>{q[0], q[1], q[2]})) << x << "," << y;
		}
	}
	SDL_FreeSurface(s);
}

} // namespace
