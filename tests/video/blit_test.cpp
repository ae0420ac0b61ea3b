// The engine's own blits against SDL's: the same bytes on the screen for every kind of
// surface they take, every alpha, clipped rectangles and changing palettes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

#include "video/blit.h"

namespace {

constexpr int W = 61;
constexpr int H = 47;

struct SurfaceDeleter
{
	void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A screen-format surface whose rows carry spare bytes after the last pixel.
Surface Screen32(int w, int h)
{
	return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w + 3, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
}

void FillRandom(SDL_Surface *s, std::mt19937 &rng)
{
	SDL_LockSurface(s);
	Uint8 *p = static_cast<Uint8 *>(s->pixels);
	for (int i = 0; i < s->pitch * s->h; ++i) {
		p[i] = static_cast<Uint8>(rng());
	}
	SDL_UnlockSurface(s);
}

void SetRandomPalette(SDL_Surface *s, std::mt19937 &rng)
{
	SDL_Color colors[256];
	for (SDL_Color &c : colors) {
		c = {static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), 0};
	}
	SDL_SetPalette(s, SDL_LOGPAL, colors, 0, 256);
}

// 8-bit pixels, a third of them the colour key 5 (when keyed).
Surface Sheet8(bool keyed, std::mt19937 &rng)
{
	Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, 8, 0, 0, 0, 0));
	SetRandomPalette(s.get(), rng);
	for (int y = 0; y < H; ++y) {
		Uint8 *row = static_cast<Uint8 *>(s->pixels) + y * s->pitch;
		for (int x = 0; x < W; ++x) {
			row[x] = rng() % 3 == 0 ? 5 : static_cast<Uint8>(rng());
		}
	}
	if (keyed) {
		SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY, 5);
	}
	return s;
}

// Red, green, blue and alpha in byte order, as images with an alpha channel load; alpha
// 0 and 255 are frequent, as in real sheets.
Surface SheetRgba(std::mt19937 &rng)
{
	Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000));
	FillRandom(s.get(), rng);
	for (int y = 0; y < H; ++y) {
		Uint32 *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch);
		for (int x = 0; x < W; ++x) {
			const int pick = static_cast<int>(rng() % 4);
			if (pick < 2) {
				row[x] = (row[x] & 0xFFFFFF) | (pick == 0 ? 0u : 0xFF000000u);
			}
		}
	}
	return s;
}

Surface SheetScreenFormat(std::mt19937 &rng)
{
	Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, 32, 0xFF0000, 0xFF00, 0xFF, 0));
	FillRandom(s.get(), rng);
	return s;
}

struct Rect
{
	int sx, sy, w, h, x, y;
};

// Whole, inside, hanging over every edge of the source and of the target.
const Rect Rects[] = {
	{0, 0, W, H, 0, 0},     {7, 3, 20, 11, 30, 20},  {-5, -4, 30, 30, 2, 3},  {40, 30, 40, 40, 10, 10},
	{0, 0, W, H, -17, -9},  {0, 0, W, H, 40, 35},    {3, 1, 1, 1, 50, 5},     {10, 10, 0, 5, 1, 1},
};

// Blits once through SDL and once through the engine onto the same screen contents and
// expects the same bytes. A clip rectangle on the target limits both.
void ExpectSameAsSdl(SDL_Surface *src, BlitCache *cache, const SDL_Rect *clip, const std::string &what)
{
	std::mt19937 rng(99);
	Surface byEngine = Screen32(70, 50);
	FillRandom(byEngine.get(), rng);
	Surface bySdl = Screen32(70, 50);
	memcpy(bySdl->pixels, byEngine->pixels, static_cast<size_t>(byEngine->pitch) * byEngine->h);
	SDL_SetClipRect(byEngine.get(), clip);
	SDL_SetClipRect(bySdl.get(), clip);
	for (const Rect &r : Rects) {
		SDL_Rect from = {static_cast<Sint16>(r.sx), static_cast<Sint16>(r.sy), static_cast<Uint16>(r.w),
		                 static_cast<Uint16>(r.h)};
		SDL_Rect to = {static_cast<Sint16>(r.x), static_cast<Sint16>(r.y), 0, 0};
		UseEngineBlits = false;
		SDL_BlitSurface(src, &from, bySdl.get(), &to);
		UseEngineBlits = true;
		ASSERT_TRUE(EngineBlit(src, cache, r.sx, r.sy, r.w, r.h, byEngine.get(), r.x, r.y)) << what;
		ASSERT_EQ(0, memcmp(bySdl->pixels, byEngine->pixels, static_cast<size_t>(bySdl->pitch) * bySdl->h))
			<< what << ", rectangle " << r.sx << " " << r.sy << " " << r.w << " " << r.h << " at " << r.x << " "
			<< r.y;
	}
}

TEST(EngineBlit, EveryKindGivesSdlsBytes)
{
	const SDL_Rect narrow = {5, 4, 41, 33};
	const int alphas[] = {0, 1, 77, 128, 200, 254};
	struct Case
	{
		const char *name;
		std::function<Surface(std::mt19937 &)> make;
	};
	const Case cases[] = {
		{"8-bit with a colour key", [](std::mt19937 &rng) { return Sheet8(true, rng); }},
		{"8-bit without a colour key", [](std::mt19937 &rng) { return Sheet8(false, rng); }},
		{"RGBA bytes with alpha", [](std::mt19937 &rng) { return SheetRgba(rng); }},
		{"screen format", [](std::mt19937 &rng) { return SheetScreenFormat(rng); }},
	};
	std::mt19937 rng(1234);
	for (const Case &c : cases) {
		Surface src = c.make(rng);
		if (src->format->Amask) {
			SDL_SetAlpha(src.get(), SDL_SRCALPHA, 255);
		}
		BlitCache cache;
		if (!src->format->Amask) {
			ExpectSameAsSdl(src.get(), &cache, nullptr, c.name);
			ExpectSameAsSdl(src.get(), &cache, &narrow, std::string(c.name) + ", clipped");
		}
		for (int a : alphas) {
			// With an alpha channel the surface's own alpha does not count.
			SDL_SetAlpha(src.get(), SDL_SRCALPHA, static_cast<Uint8>(a));
			const std::string what = std::string(c.name) + " at alpha " + std::to_string(a);
			ExpectSameAsSdl(src.get(), &cache, nullptr, what);
			ExpectSameAsSdl(src.get(), &cache, &narrow, what + ", clipped");
		}
	}
}

// Every source channel over every screen channel at every alpha, for the three ways of
// mixing: 8-bit at a surface alpha, an alpha channel, the screen's format at a surface alpha.
TEST(EngineBlit, EveryMixOfTwoChannelsAtEveryAlpha)
{
	Surface grey8(SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 8, 0, 0, 0, 0));
	SDL_Color greys[256];
	for (int i = 0; i < 256; ++i) {
		greys[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i ^ 0x5A), 0};
	}
	SDL_SetPalette(grey8.get(), SDL_LOGPAL, greys, 0, 256);
	Surface rgba(SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000));
	Surface same(SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, 0xFF0000, 0xFF00, 0xFF, 0));
	for (int y = 0; y < 256; ++y) {
		for (int x = 0; x < 256; ++x) {
			static_cast<Uint8 *>(grey8->pixels)[y * grey8->pitch + x] = static_cast<Uint8>(x);
			reinterpret_cast<Uint32 *>(same->pixels)[y * 256 + x] =
				Uint32(x) << 16 | Uint32(255 - x) << 8 | Uint32(x ^ 0x5A);
		}
	}
	Surface bySdl = Screen32(256, 256);
	Surface byEngine = Screen32(256, 256);
	auto screenRows = [](SDL_Surface *s) {
		for (int y = 0; y < 256; ++y) {
			Uint32 *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch);
			for (int x = 0; x < 256; ++x) {
				row[x] = 0xA5000000u | Uint32(y) << 16 | Uint32(y ^ 0x33) << 8 | Uint32(255 - y);
			}
		}
	};
	BlitCache caches[3];
	for (int a = 0; a < 256; ++a) {
		for (int y = 0; y < 256; ++y) {
			for (int x = 0; x < 256; ++x) {
				reinterpret_cast<Uint32 *>(rgba->pixels)[y * 256 + x] =
					Uint32(a) << 24 | Uint32(x ^ 0x5A) << 16 | Uint32(255 - x) << 8 | Uint32(x);
			}
		}
		caches[0].Forget(); // new pixels
		SDL_SetAlpha(rgba.get(), SDL_SRCALPHA, 255);
		SDL_SetAlpha(grey8.get(), SDL_SRCALPHA, static_cast<Uint8>(a));
		SDL_SetAlpha(same.get(), SDL_SRCALPHA, static_cast<Uint8>(a));
		SDL_Surface *sources[3] = {rgba.get(), grey8.get(), same.get()};
		for (int k = 0; k < 3; ++k) {
			SDL_Surface *src = sources[k];
			screenRows(bySdl.get());
			screenRows(byEngine.get());
			UseEngineBlits = false;
			SDL_BlitSurface(src, nullptr, bySdl.get(), nullptr);
			UseEngineBlits = true;
			ASSERT_TRUE(EngineBlit(src, &caches[k], 0, 0, 256, 256, byEngine.get(), 0, 0));
			ASSERT_EQ(0, memcmp(bySdl->pixels, byEngine->pixels, static_cast<size_t>(bySdl->pitch) * 256))
				<< "alpha " << a << ", " << src->format->BitsPerPixel << "-bit source";
		}
	}
}

TEST(EngineBlit, NewPaletteColoursAndForgottenPixelsShowAtOnce)
{
	std::mt19937 rng(7);
	Surface src = Sheet8(true, rng);
	BlitCache cache;
	ExpectSameAsSdl(src.get(), &cache, nullptr, "first palette");
	// Player colours: a few entries change between two draws of the same sheet, and back.
	SDL_Color saved[4];
	memcpy(saved, src->format->palette->colors + 200, sizeof(saved));
	SDL_Color red[4] = {{255, 0, 0, 0}, {200, 0, 0, 0}, {150, 0, 0, 0}, {100, 0, 0, 0}};
	SDL_SetColors(src.get(), red, 200, 4);
	ExpectSameAsSdl(src.get(), &cache, nullptr, "player colours");
	SDL_SetColors(src.get(), saved, 200, 4);
	ExpectSameAsSdl(src.get(), &cache, nullptr, "first palette again");
	// New pixels and a new colour key, after the owner forgot what the cache kept.
	static_cast<Uint8 *>(src->pixels)[3 * src->pitch + 4] = 5;
	static_cast<Uint8 *>(src->pixels)[4 * src->pitch + 4] = 9;
	SDL_SetColorKey(src.get(), SDL_SRCCOLORKEY, 9);
	cache.Forget();
	ExpectSameAsSdl(src.get(), &cache, nullptr, "changed pixels");
}

TEST(EngineBlit, OtherSurfacesAndScreensAreLeftToSdl)
{
	std::mt19937 rng(3);
	Surface keyed = Sheet8(true, rng);
	Surface rgba = SheetRgba(rng);
	Surface screen32 = Screen32(70, 50);
	Surface screen16(SDL_CreateRGBSurface(SDL_SWSURFACE, 70, 50, 16, 0xF800, 0x7E0, 0x1F, 0));
	Surface bgr32(SDL_CreateRGBSurface(SDL_SWSURFACE, 70, 50, 32, 0xFF, 0xFF00, 0xFF0000, 0));
	Surface argb(SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
	Surface rgb24(SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, 24, 0xFF0000, 0xFF00, 0xFF, 0));
	BlitCache cache;
	EXPECT_FALSE(EngineBlit(keyed.get(), &cache, 0, 0, W, H, screen16.get(), 0, 0));
	EXPECT_FALSE(EngineBlit(keyed.get(), &cache, 0, 0, W, H, bgr32.get(), 0, 0));
	EXPECT_FALSE(EngineBlit(keyed.get(), nullptr, 0, 0, W, H, screen32.get(), 0, 0)) << "8-bit needs a cache";
	SDL_SetAlpha(argb.get(), SDL_SRCALPHA, 255);
	EXPECT_FALSE(EngineBlit(argb.get(), &cache, 0, 0, W, H, screen32.get(), 0, 0)) << "the screen's order";
	EXPECT_FALSE(EngineBlit(rgba.get(), nullptr, 0, 0, W, H, screen32.get(), 0, 0)) << "32-bit needs a cache";
	EXPECT_FALSE(EngineBlit(rgb24.get(), nullptr, 0, 0, W, H, screen32.get(), 0, 0));
	SDL_SetAlpha(rgba.get(), 0, 255);
	EXPECT_FALSE(EngineBlit(rgba.get(), &cache, 0, 0, W, H, screen32.get(), 0, 0)) << "alpha switched off";
	UseEngineBlits = false;
	EXPECT_FALSE(EngineBlit(keyed.get(), &cache, 0, 0, W, H, screen32.get(), 0, 0));
	UseEngineBlits = true;
}

} // namespace
