#ifndef TESTS_VIDEO_GRAPHIC_TEST_SCREEN_H
#define TESTS_VIDEO_GRAPHIC_TEST_SCREEN_H

// A software screen of the test's own on SDL's dummy driver, pixel access through the
// surface pitch, and small image files written with libpng.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <png.h>

#include "video/video.h"

namespace graphic_test {

// Opens a software video mode of w x h at the depth and makes a screen of that format the
// engine's screen, with the clip rectangle covering it. With padded, the screen is a
// surface of its own whose rows carry 12 spare bytes after the last pixel, so that a pixel
// writer that ignores the pitch shows (SDL's own screen rows are packed).
inline SDL_Surface *OpenScreen(int w, int h, int depth, bool padded = true)
{
	static SDL_Surface *paddedScreen = nullptr;
	static std::vector<Uint8> paddedPixels;
	if (!SDL_WasInit(SDL_INIT_VIDEO)) {
		setenv("SDL_VIDEODRIVER", "dummy", 1); // memory only, whatever the environment says
		SDL_InitSubSystem(SDL_INIT_VIDEO);
	}
	if (paddedScreen) {
		if (ScreenSurface == paddedScreen) {
			ScreenSurface = nullptr;
		}
		SDL_FreeSurface(paddedScreen);
		paddedScreen = nullptr;
	}
	SDL_Surface *s = SDL_SetVideoMode(w, h, depth, SDL_SWSURFACE);
	if (s && padded) {
		const int pitch = w * s->format->BytesPerPixel + 12;
		paddedPixels.assign(static_cast<size_t>(pitch) * h, 0);
		const SDL_PixelFormat *f = s->format;
		paddedScreen = SDL_CreateRGBSurfaceFrom(paddedPixels.data(), w, h, depth, pitch, f->Rmask,
		                                        f->Gmask, f->Bmask, f->Amask);
		s = paddedScreen;
	}
	ScreenSurface = s;
	UseOpenGL = false;
	Video.Width = w;
	Video.Height = h;
	Video.Depth = depth;
	InitLineDraw();
	SetClipping(0, 0, w - 1, h - 1);
	return s;
}

inline uint32_t GetPixel(int x, int y)
{
	const Uint8 *row = static_cast<const Uint8 *>(ScreenSurface->pixels) + y * ScreenSurface->pitch;
	if (ScreenSurface->format->BytesPerPixel == 2) {
		return reinterpret_cast<const Uint16 *>(row)[x];
	}
	return reinterpret_cast<const Uint32 *>(row)[x];
}

inline void SetPixel(int x, int y, uint32_t v)
{
	Uint8 *row = static_cast<Uint8 *>(ScreenSurface->pixels) + y * ScreenSurface->pitch;
	if (ScreenSurface->format->BytesPerPixel == 2) {
		reinterpret_cast<Uint16 *>(row)[x] = static_cast<Uint16>(v);
	} else {
		reinterpret_cast<Uint32 *>(row)[x] = v;
	}
}

inline uint32_t Rgb(int r, int g, int b)
{
	return SDL_MapRGB(ScreenSurface->format, static_cast<Uint8>(r), static_cast<Uint8>(g),
	                  static_cast<Uint8>(b));
}

// Fills every byte of every row, padding included, with the value (the background).
inline void Clear(uint32_t v = 0)
{
	memset(ScreenSurface->pixels, 0, static_cast<size_t>(ScreenSurface->pitch) * ScreenSurface->h);
	for (int y = 0; y < ScreenSurface->h; ++y) {
		for (int x = 0; x < ScreenSurface->w; ++x) {
			SetPixel(x, y, v);
		}
	}
}

// The screen as rows of characters: '#' where the pixel equals `on`, '.' where it equals
// `off`, '?' for anything else; a region (x, y, w, h).
inline std::vector<std::string> Picture(int x, int y, int w, int h, uint32_t on, uint32_t off = 0)
{
	std::vector<std::string> rows;
	for (int j = 0; j < h; ++j) {
		std::string row;
		for (int i = 0; i < w; ++i) {
			const uint32_t p = GetPixel(x + i, y + j);
			row += p == on ? '#' : p == off ? '.' : '?';
		}
		rows.push_back(row);
	}
	return rows;
}

// Counts the pixels that differ from the background value.
inline int CountChanged(uint32_t background = 0)
{
	int n = 0;
	for (int y = 0; y < ScreenSurface->h; ++y) {
		for (int x = 0; x < ScreenSurface->w; ++x) {
			n += GetPixel(x, y) != background;
		}
	}
	return n;
}

// The padding bytes at the end of each row must never be touched.
inline bool PaddingUntouched()
{
	const int used = ScreenSurface->w * ScreenSurface->format->BytesPerPixel;
	for (int y = 0; y < ScreenSurface->h; ++y) {
		const Uint8 *row = static_cast<const Uint8 *>(ScreenSurface->pixels) + y * ScreenSurface->pitch;
		for (int i = used; i < ScreenSurface->pitch; ++i) {
			if (row[i] != 0) {
				return false;
			}
		}
	}
	return true;
}

// Writes a PNG: colour type 3 (palette, one index byte per pixel) with the given palette
// and, when transparent >= 0, that index fully transparent; or colour type 6 (RGBA bytes).
inline bool WritePng(const std::string &path, int w, int h, const std::vector<uint8_t> &data,
                     const std::vector<SDL_Color> *palette = nullptr, int transparent = -1)
{
	FILE *fp = fopen(path.c_str(), "wb");
	if (!fp) {
		return false;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		fclose(fp);
		return false;
	}
	png_init_io(png, fp);
	const bool indexed = palette != nullptr;
	png_set_IHDR(png, info, w, h, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
	             PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	std::vector<png_color> pal;
	std::vector<png_byte> trans;
	if (indexed) {
		for (const SDL_Color &c : *palette) {
			pal.push_back({c.r, c.g, c.b});
		}
		png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
		if (transparent >= 0) {
			trans.assign(transparent + 1, 255);
			trans[transparent] = 0;
			png_set_tRNS(png, info, trans.data(), static_cast<int>(trans.size()), nullptr);
		}
	}
	png_write_info(png, info);
	const size_t stride = static_cast<size_t>(w) * (indexed ? 1 : 4);
	for (int y = 0; y < h; ++y) {
		png_write_row(png, const_cast<png_bytep>(data.data() + stride * y));
	}
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	fclose(fp);
	return true;
}

} // namespace graphic_test

#endif
