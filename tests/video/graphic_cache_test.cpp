// Graphic objects: the shared cache, loading (and its failures), resizing, mirroring,
// shadows and transparent pixels, in software mode.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <SDL.h>

#include "tarvenoth/tarvenoth.h"
#include "support/test_support.h"
#include "video/graphic.h"
#include "video/video.h"
#include "graphic_test_screen.h"

using namespace graphic_test;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

std::vector<SDL_Color> Palette(int n)
{
	std::vector<SDL_Color> p(n);
	for (int i = 0; i < n; ++i) {
		p[i] = {static_cast<Uint8>(i * 10), static_cast<Uint8>(255 - i * 10), static_cast<Uint8>(i), 0};
	}
	return p;
}

// An 8-bit image whose pixel (x, y) has the index (x + y) % 8, index 0 transparent.
std::string WriteIndexed(const TempDir &dir, const std::string &name, int w, int h)
{
	std::vector<uint8_t> data(static_cast<size_t>(w) * h);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			data[y * w + x] = static_cast<uint8_t>((x + y) % 8);
		}
	}
	const std::vector<SDL_Color> pal = Palette(8);
	EXPECT_TRUE(WritePng(dir / name, w, h, data, &pal, 0));
	return dir / name;
}

// An RGBA image whose pixel (x, y) is (x * 16, y * 16, 100, alpha) with alpha 0 at x = 0.
std::string WriteRgba(const TempDir &dir, const std::string &name, int w, int h)
{
	std::vector<uint8_t> data;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			data.insert(data.end(), {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 100,
			                         static_cast<uint8_t>(x == 0 ? 0 : 255)});
		}
	}
	EXPECT_TRUE(WritePng(dir / name, w, h, data));
	return dir / name;
}

Uint32 SurfacePixel(SDL_Surface *s, int x, int y)
{
	const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
	switch (s->format->BytesPerPixel) {
	case 1: return *p;
	case 4: return *reinterpret_cast<const Uint32 *>(p);
	default: return 0;
	}
}

class GraphicTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(OpenScreen(64, 48, 32), nullptr);
		savedDataPath = DataPath;
	}
	void TearDown() override { DataPath = savedDataPath; }

	TempDir dir;
	std::string savedDataPath;
};

TEST_F(GraphicTest, CacheSharesOneGraphicPerFileAndFreesItWithTheLastReference)
{
	DataPath = dir.path();
	WriteFile(dir / "units/.keep", "");
	const std::string file = WriteIndexed(dir, "units/peon.png", 8, 8);

	CGraphic *a = CGraphic::New(file, 8, 8);       // with the data-path prefix
	CGraphic *b = CGraphic::New("units/peon.png"); // without; the size is ignored now
	ASSERT_EQ(a, b);
	EXPECT_EQ(a->Refs, 2);
	EXPECT_EQ(a->File, "units/peon.png");
	EXPECT_EQ(a->Width, 8);
	ASSERT_EQ(GraphicCache.count("units/peon.png"), 1u);
	EXPECT_EQ(a->Surface, nullptr); // not loaded by New

	CGraphic::Free(a);
	EXPECT_EQ(GraphicCache.count("units/peon.png"), 1u);
	CGraphic::Free(b);
	EXPECT_EQ(GraphicCache.count("units/peon.png"), 0u);
	CGraphic *c = CGraphic::New("units/peon.png");
	EXPECT_EQ(c->Refs, 1);
	CGraphic::Free(c);
	CGraphic::Free(nullptr);
}

TEST_F(GraphicTest, UncachedForcedAndPlayerColourGraphics)
{
	const size_t before = GraphicCache.size();
	CGraphic *own = CGraphic::New("");
	EXPECT_EQ(own->CacheKey, "");
	EXPECT_EQ(own->Refs, 1);
	EXPECT_EQ(own->NumFrames, 1);
	EXPECT_EQ(GraphicCache.size(), before);
	CGraphic::Free(own);
	EXPECT_EQ(GraphicCache.size(), before);

	const int n = UniqueGraphicCounter;
	CGraphic *f1 = CGraphic::ForceNew("x.png", 4, 4);
	CGraphic *f2 = CGraphic::ForceNew("x.png", 4, 4);
	EXPECT_NE(f1, f2);
	EXPECT_EQ(f1->CacheKey, "x.png" + std::to_string(n));
	EXPECT_EQ(f2->CacheKey, "x.png" + std::to_string(n + 1));
	EXPECT_EQ(GraphicCache.at(f1->CacheKey), f1);
	CGraphic::Free(f1);
	CGraphic::Free(f2);
	EXPECT_EQ(GraphicCache.size(), before);

	// A player-colour graphic takes over the entry of a plain one of the same name; the
	// plain one's last Free must not remove the new entry.
	CGraphic *plain = CGraphic::New("p.png");
	CPlayerColorGraphic *pc = CPlayerColorGraphic::New("p.png");
	EXPECT_NE(static_cast<CGraphic *>(pc), plain);
	EXPECT_EQ(CPlayerColorGraphic::New("p.png"), pc);
	EXPECT_EQ(pc->Refs, 2);
	CGraphic::Free(plain);
	EXPECT_EQ(GraphicCache.at("p.png"), pc);
	CGraphic::Free(pc);
	CGraphic::Free(pc);
	EXPECT_EQ(GraphicCache.count("p.png"), 0u);
}

TEST_F(GraphicTest, LoadCutsTheSheetIntoFrames)
{
	const std::string file = WriteIndexed(dir, "sheet.png", 96, 64);
	struct Case { int w, h, frames, fw, fh; };
	for (const Case c : {Case{32, 32, 6, 32, 32}, Case{0, 0, 1, 96, 64}, Case{96, 16, 4, 96, 16}}) {
		CGraphic *g = CGraphic::ForceNew(file, c.w, c.h);
		g->Load();
		ASSERT_NE(g->Surface, nullptr);
		EXPECT_EQ(g->NumFrames, c.frames) << c.w << "x" << c.h;
		EXPECT_EQ(g->Width, c.fw);
		EXPECT_EQ(g->Height, c.fh);
		EXPECT_EQ(g->GraphicWidth, 96);
		EXPECT_EQ(g->GraphicHeight, 64);
		SDL_Surface *s = g->Surface;
		g->Load(); // loaded already: nothing happens
		EXPECT_EQ(g->Surface, s);

		CGraphic *copy = g->Clone();
		EXPECT_NE(copy, g);
		EXPECT_NE(copy->Surface, nullptr);
		EXPECT_EQ(copy->NumFrames, c.frames);
		CGraphic::Free(copy);
		CGraphic::Free(g);
	}
}

using GraphicDeathTest = GraphicTest;

TEST_F(GraphicDeathTest, BadImagesEndTheProgramWithAClearMessage)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const std::string sheet = WriteIndexed(dir, "sheet.png", 96, 64);
	EXPECT_EXIT(CGraphic::ForceNew(sheet, 40, 32)->Load(), ::testing::ExitedWithCode(255),
	            "Invalid graphic \\(width, height\\) .*sheet.png\nExpected: \\(40,32\\)  Found: \\(96,64\\)");
	EXPECT_EXIT(CGraphic::ForceNew(sheet, -32, 32)->Load(), ::testing::ExitedWithCode(255),
	            "Invalid graphic");

	// Missing, unnamed, truncated and corrupt files.
	EXPECT_EXIT(CGraphic::ForceNew(dir / "missing.png")->Load(), ::testing::ExitedWithCode(255),
	            "Can't load the graphic `.*missing.png'");
	EXPECT_EXIT(CGraphic::New("")->Load(), ::testing::ExitedWithCode(255), "Can't load the graphic `'");

	const std::string whole = testing_support::ReadFile(sheet);
	ASSERT_GT(whole.size(), 60u);
	WriteFile(dir / "truncated.png", whole.substr(0, whole.size() / 2));
	EXPECT_EXIT(CGraphic::ForceNew(dir / "truncated.png")->Load(), ::testing::ExitedWithCode(255),
	            "Can't load the graphic `.*truncated.png'");

	std::string corrupt = whole;
	for (size_t i = 16; i < corrupt.size(); i += 3) {
		corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
	}
	WriteFile(dir / "corrupt.png", corrupt);
	EXPECT_EXIT(CGraphic::ForceNew(dir / "corrupt.png")->Load(), ::testing::ExitedWithCode(255),
	            "Can't load the graphic `.*corrupt.png'");

	// An image wider than SDL's 16-bit row length can hold would be decoded past the end
	// of its pixel buffer.
	std::vector<uint8_t> wide(20000 * 4, 255);
	ASSERT_TRUE(WritePng(dir / "wide.png", 20000, 1, wide));
	EXPECT_EXIT(CGraphic::ForceNew(dir / "wide.png")->Load(), ::testing::ExitedWithCode(255),
	            "Can't load the graphic `.*wide.png'");

	// A bitmap header that claims a huge image with almost no data behind it.
	std::string bmp = "BM";
	auto le32 = [&](uint32_t v) {
		for (int i = 0; i < 4; ++i) {
			bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
		}
	};
	auto le16 = [&](uint16_t v) {
		bmp += static_cast<char>(v & 0xFF);
		bmp += static_cast<char>(v >> 8);
	};
	le32(0); le16(0); le16(0); le32(54);
	le32(40); le32(40000); le32(40000); le16(1); le16(24); le32(0); le32(0); le32(0); le32(0);
	le32(0); le32(0);
	bmp += "only a few bytes";
	WriteFile(dir / "huge.bmp", bmp);
	EXPECT_EXIT(CGraphic::ForceNew(dir / "huge.bmp")->Load(), ::testing::ExitedWithCode(255),
	            "Can't load the graphic `.*huge.bmp'");
}

// Bytes of a file given in hexadecimal digits.
std::string FromHex(const std::string &hex)
{
	std::string bytes;
	for (size_t i = 0; i + 1 < hex.size(); i += 2) {
		bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
	}
	return bytes;
}

TEST_F(GraphicDeathTest, ImagesTheDecoderWouldHangOnOrMisreadAreRefused)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// A chunk after the header that claims two gigabytes of a file of a few dozen bytes:
	// libpng reads and check-sums all of them, from nothing, for minutes.
	const std::string whole = testing_support::ReadFile(WriteIndexed(dir, "sheet.png", 16, 16));
	WriteFile(dir / "long-chunk.png", whole.substr(0, 33) + std::string("\x7f\xff\xff\xf0tRNSabcd", 12));
	const auto start = std::chrono::steady_clock::now();
	EXPECT_EXIT(CGraphic::ForceNew(dir / "long-chunk.png")->Load(), ::testing::ExitedWithCode(255),
	            "Can't load the graphic `.*long-chunk.png'");
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
	// A file that ends before its end chunk is refused as well.
	WriteFile(dir / "no-end.png", whole.substr(0, whole.size() - 12));
	EXPECT_EXIT(CGraphic::ForceNew(dir / "no-end.png")->Load(), ::testing::ExitedWithCode(255),
	            "Can't load the graphic `.*no-end.png'");

	// Broken bitmaps of which SDL_image makes a surface of 0 bits per pixel without pixels,
	// and one of 1 bit per pixel in a byte without a palette: no blit can read them.
	const char *bitmaps[] = {
		"424d6600000000000000360000002800000005000000fdffffff011800000000000030000000130b0000130b0000"
		"000000000000000000005a1e005a3c005a5a005a78005a00001e5a1e1e5a3c1e5a5a1e1e5a78005a003c5a1e3c5a"
		"3c3c5a5a3c5a783c5a00",
		"424d66007a007ee1ff0100000000000000000100000005000000e1ff010800002d005a1e5a2c3c5a5a00",
	};
	for (const char *hex : bitmaps) {
		WriteFile(dir / "broken.bmp", FromHex(hex));
		EXPECT_EXIT(
			{
				CGraphic *g = CGraphic::ForceNew(dir / "broken.bmp");
				g->Load();
				g->DrawClip(0, 0);
				exit(0);
			},
			::testing::ExitedWithCode(255), "Can't load the graphic `.*broken.bmp'");
	}
}

TEST_F(GraphicTest, ResizeScalesFromTheFileImage)
{
	// 8 bits: nearest neighbour, palette and colour key kept.
	const std::string indexed = WriteIndexed(dir, "i.png", 4, 2);
	CGraphic *g = CGraphic::ForceNew(indexed);
	g->Load();
	ASSERT_EQ(g->Surface->format->BytesPerPixel, 1);
	g->Resize(8, 4);
	EXPECT_TRUE(g->Resized);
	EXPECT_EQ(g->Width, 8);
	EXPECT_EQ(g->GraphicHeight, 4);
	EXPECT_EQ(g->NumFrames, 1);
	for (int y = 0; y < 4; ++y) {
		for (int x = 0; x < 8; ++x) {
			EXPECT_EQ(SurfacePixel(g->Surface, x, y), static_cast<Uint32>((x / 2 + y / 2) % 8)) << x << "," << y;
		}
	}
	EXPECT_TRUE(g->Surface->flags & SDL_SRCCOLORKEY);
	EXPECT_EQ(g->Surface->format->colorkey, 0u);
	EXPECT_EQ(g->Surface->format->palette->colors[3].r, 30);

	// Back to the file's size: reloaded from the file, nothing rescaled.
	g->Resize(4, 2);
	EXPECT_FALSE(g->Resized);
	EXPECT_EQ(g->Surface->w, 4);
	for (int x = 0; x < 4; ++x) {
		EXPECT_EQ(SurfacePixel(g->Surface, x, 1), static_cast<Uint32>((x + 1) % 8));
	}
	CGraphic::Free(g);

	// 32 bits: the mean of three linear interpolations, rounded.
	const std::string rgba = WriteRgba(dir, "c.png", 2, 2);
	g = CGraphic::ForceNew(rgba);
	g->Load();
	ASSERT_EQ(g->Surface->format->BytesPerPixel, 4);
	g->Resize(4, 4);
	Uint8 r, gr, b, a;
	// Target (0, 0) is the source pixel (0, 0).
	SDL_GetRGBA(SurfacePixel(g->Surface, 0, 0), g->Surface->format, &r, &gr, &b, &a);
	EXPECT_EQ(std::vector<int>({r, gr, b, a}), std::vector<int>({0, 0, 100, 0}));
	// Target (1, 1): dx = dy = 0.5; red: (0*.5 + 0*.5 + 0*.5 + 16*.5 + 0*.5 + 16*.5) / 3 = 5.33 -> 5.
	SDL_GetRGBA(SurfacePixel(g->Surface, 1, 1), g->Surface->format, &r, &gr, &b, &a);
	EXPECT_EQ(std::vector<int>({r, gr, b, a}), std::vector<int>({5, 5, 100, 85}));
	// Target (3, 0): source x 1.5 at the right edge, where the missing neighbour is P00.
	SDL_GetRGBA(SurfacePixel(g->Surface, 3, 0), g->Surface->format, &r, &gr, &b, &a);
	EXPECT_EQ(std::vector<int>({r, gr, b, a}), std::vector<int>({16, 0, 100, 255}));
	CGraphic::Free(g);
}

TEST_F(GraphicTest, FlipMirrorsEveryRowAndKeepsTheColourKey)
{
	const std::string indexed = WriteIndexed(dir, "i.png", 5, 3);
	CGraphic *g = CGraphic::ForceNew(indexed);
	g->Load();
	g->Flip();
	ASSERT_NE(g->FlippedSurface, nullptr);
	for (int y = 0; y < 3; ++y) {
		for (int x = 0; x < 5; ++x) {
			EXPECT_EQ(SurfacePixel(g->FlippedSurface, x, y), SurfacePixel(g->Surface, 4 - x, y));
		}
	}
	EXPECT_TRUE(g->FlippedSurface->flags & SDL_SRCCOLORKEY);
	SDL_Surface *once = g->FlippedSurface;
	g->Flip();
	EXPECT_EQ(g->FlippedSurface, once);
	CGraphic::Free(g);
}

TEST_F(GraphicTest, TransparentPixelsAndShadows)
{
	CGraphic *g = CGraphic::ForceNew(WriteIndexed(dir, "i.png", 4, 4));
	g->Load();
	EXPECT_TRUE(g->IsTransparentPixel(0, 0));  // index 0, the colour key
	EXPECT_FALSE(g->IsTransparentPixel(1, 0)); // index 1
	EXPECT_TRUE(g->IsTransparentPixel(-1, 0)); // off the image: nothing to hit
	EXPECT_TRUE(g->IsTransparentPixel(4, 0));

	g->Flip();
	g->MakeShadow();
	for (SDL_Surface *s : {g->Surface, g->FlippedSurface}) {
		for (int i = 0; i < 8; ++i) {
			const SDL_Color &c = s->format->palette->colors[i];
			EXPECT_EQ(c.r + c.g + c.b, 0);
		}
		EXPECT_TRUE(s->flags & SDL_SRCALPHA);
		EXPECT_EQ(s->format->alpha, 128);
	}
	CGraphic::Free(g);

	g = CGraphic::ForceNew(WriteRgba(dir, "c.png", 3, 2));
	g->Load();
	EXPECT_TRUE(g->IsTransparentPixel(0, 1));
	EXPECT_FALSE(g->IsTransparentPixel(1, 1));
	CGraphic::Free(g);
}

TEST_F(GraphicTest, ConvertToDisplayFormatKeepsThePicture)
{
	CGraphic *g = CGraphic::ForceNew(WriteRgba(dir, "c.png", 3, 2));
	g->Load();
	Uint8 r0, g0, b0, a0;
	SDL_GetRGBA(SurfacePixel(g->Surface, 2, 1), g->Surface->format, &r0, &g0, &b0, &a0);
	g->ConvertToDisplayFormat();
	ASSERT_NE(g->Surface, nullptr);
	EXPECT_EQ(g->Surface->format->BytesPerPixel, 4);
	Uint8 r, gr, b, a;
	SDL_GetRGBA(SurfacePixel(g->Surface, 2, 1), g->Surface->format, &r, &gr, &b, &a);
	EXPECT_EQ(std::vector<int>({r, gr, b, a}), std::vector<int>({r0, g0, b0, a0}));
	CGraphic::Free(g);
}

} // namespace
