// The engine's own software blits; see blit.h for the kinds of surface handled.
//
// SDL's blitters for these kinds mix a source channel s over a destination channel d at
// alpha a in one of two ways, and the blits here do the same:
// - 8-bit sources at a surface alpha and 32-bit sources with an alpha channel in another
//   channel order than the screen's: d + (((s - d) * a + 255) >> 8), which is
//   (s * a + d * (256 - a) + 255) >> 8;
// - sources in the screen's own format at a surface alpha: d + (((s - d) * a) >> 8),
//   which is (s * a + d * (256 - a)) >> 8.
// Both forms never exceed 16 bits, so red and blue are mixed together in one 32-bit word.

#include "video/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

bool UseEngineBlits = true;

namespace {

// A run of drawn pixels in one row of a surface.
struct Run
{
	uint16_t x;
	uint16_t length;
	bool opaque; // 32-bit sources: every pixel of the run has alpha 255
	uint32_t at; // index of its first pixel in BlitRuns::pixels or BlitRuns::colors
};

// The screen colours of one palette.
struct ScreenColors
{
	int count = 0;
	SDL_Color colors[256];
	Uint32 pixels[256];
};

constexpr Uint32 RedBlue = 0x00FF00FF;
constexpr Uint32 Green = 0x0000FF00;

bool IsScreen32(const SDL_Surface *s)
{
	const SDL_PixelFormat *f = s->format;
	return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == Green && f->Bmask == 0x000000FF &&
	       f->Amask == 0 && s->pixels && !SDL_MUSTLOCK(s);
}

// 32-bit red, green, blue, alpha in byte order (how images with an alpha channel load).
bool IsRgbaBytes32(const SDL_Surface *s)
{
	const SDL_PixelFormat *f = s->format;
	return f->BytesPerPixel == 4 && f->Rmask == 0x000000FF && f->Gmask == Green && f->Bmask == 0x00FF0000 &&
	       f->Amask == 0xFF000000;
}

// The source and target rectangles of a blit after SDL's clipping to the source surface
// and to the target's clip rectangle.
bool ClipLikeSdl(const SDL_Surface *src, const SDL_Surface *dst, int &sx, int &sy, int &w, int &h, int &x,
                 int &y)
{
	if (sx < 0) {
		w += sx;
		x -= sx;
		sx = 0;
	}
	w = std::min(w, src->w - sx);
	if (sy < 0) {
		h += sy;
		y -= sy;
		sy = 0;
	}
	h = std::min(h, src->h - sy);
	const SDL_Rect &clip = dst->clip_rect;
	int d = clip.x - x;
	if (d > 0) {
		w -= d;
		x += d;
		sx += d;
	}
	d = x + w - clip.x - clip.w;
	if (d > 0) {
		w -= d;
	}
	d = clip.y - y;
	if (d > 0) {
		h -= d;
		y += d;
		sy += d;
	}
	d = y + h - clip.y - clip.h;
	if (d > 0) {
		h -= d;
	}
	return w > 0 && h > 0;
}

inline Uint32 *TargetRow(SDL_Surface *dst, int y)
{
	return reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(dst->pixels) + static_cast<ptrdiff_t>(y) * dst->pitch);
}

inline const Uint32 *SourceRow(const SDL_Surface *src, int y)
{
	return reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(src->pixels) +
	                                        static_cast<ptrdiff_t>(y) * src->pitch);
}

// Screen colour c over screen pixel q at alpha a (0..255), rounded up as SDL's blitters
// for 8-bit and foreign-order sources do.
inline Uint32 MixRoundedUp(Uint32 c, Uint32 q, Uint32 a)
{
	const Uint32 na = 256 - a;
	const Uint32 rb = (((c & RedBlue) * a + (q & RedBlue) * na + RedBlue) >> 8) & RedBlue;
	const Uint32 g = (((c & Green) * a + (q & Green) * na + Green) >> 8) & Green;
	return rb | g;
}

// A 32-bit red-green-blue-alpha source onto the screen, at each pixel's own alpha, from
// its colours in the screen's order with alpha above. SDL's blitter for it leaves a pixel
// of alpha 0 alone (there are none in a run) and stores a 1 above blue where the mix
// lowered the blue channel. At alpha 255 the mix is (s * 255 + d + 255) >> 8, which wants
// no multiplication: opaque runs are most of a terrain.
void MixOpaqueRun(Uint32 *__restrict d, const Uint32 *__restrict c, int n)
{
	for (int i = 0; i < n; ++i) {
		const Uint32 q = d[i];
		const Uint32 rb = c[i] & RedBlue;
		const Uint32 g = c[i] & Green;
		const Uint32 mixedRb = (((rb << 8) - rb + (q & RedBlue) + RedBlue) >> 8) & RedBlue;
		const Uint32 mixedG = (((g << 8) - g + (q & Green) + Green) >> 8) & Green;
		d[i] = mixedRb | mixedG | ((mixedRb & 0xFF) < (q & 0xFF) ? 0x01000000u : 0u);
	}
}

void MixTranslucentRun(Uint32 *__restrict d, const Uint32 *__restrict c, int n)
{
	for (int i = 0; i < n; ++i) {
		const Uint32 q = d[i];
		const Uint32 mixed = MixRoundedUp(c[i], q, c[i] >> 24);
		d[i] = mixed | ((mixed & 0xFF) < (q & 0xFF) ? 0x01000000u : 0u);
	}
}

// Mixes the bytes of c over those of d at the alpha a (0..255), each as
// (c * a + d * (256 - a) + round) >> 8, which never leaves 16 bits: the compiler mixes
// many bytes at once.
void MixBytes(const Uint8 *__restrict c, Uint8 *__restrict d, int bytes, unsigned a, unsigned round)
{
	const unsigned na = 256 - a;
	for (int i = 0; i < bytes; ++i) {
		d[i] = static_cast<Uint8>((c[i] * a + d[i] * na + round) >> 8);
	}
}

// Screen colours c over the screen pixels d at the surface alpha a, rounded up; SDL's
// blitter for 8-bit sources clears the byte above blue.
void MixColorsRoundedUp(const Uint32 *c, Uint32 *d, int n, unsigned a)
{
	MixBytes(reinterpret_cast<const Uint8 *>(c), reinterpret_cast<Uint8 *>(d), 4 * n, a, 255);
	for (int i = 0; i < n; ++i) {
		d[i] &= 0x00FFFFFFu;
	}
}

// A source in the screen's format onto the screen at the surface alpha a (below 255);
// SDL's blitter sets every byte above blue.
void BlitSameFormatAlpha(const SDL_Surface *src, int sx, int sy, int w, int h, SDL_Surface *dst, int x, int y,
                         Uint32 a)
{
	for (int r = 0; r < h; ++r) {
		const Uint32 *s = SourceRow(src, sy + r) + sx;
		Uint32 *d = TargetRow(dst, y + r) + x;
		MixBytes(reinterpret_cast<const Uint8 *>(s), reinterpret_cast<Uint8 *>(d), 4 * w, a, 0);
		for (int i = 0; i < w; ++i) {
			d[i] |= 0xFF000000u;
		}
	}
}

} // namespace

class BlitRuns
{
public:
	// The surface these runs were made of, and what of it they depend on.
	const SDL_Surface *surface = nullptr;
	int w = 0;
	int h = 0;
	bool keyed = false;
	Uint32 key = 0;

	std::vector<uint32_t> rowFirst; // per row the index of its first run; one more at the end
	std::vector<Run> runs;
	std::vector<Uint8> pixels;  // 8-bit sources: the pixels of the runs
	std::vector<Uint32> colors; // 32-bit sources: their colours in the screen's order, alpha above

	std::vector<ScreenColors> palettes; // the palettes drawn with lately
	size_t nextReplaced = 0;

	bool Fits(const SDL_Surface *s) const
	{
		return surface == s && w == s->w && h == s->h && keyed == ((s->flags & SDL_SRCCOLORKEY) != 0) &&
		       (!keyed || key == s->format->colorkey);
	}

	// Runs of the pixels that are not the colour key (8 bits) or whose alpha is not 0
	// (32 bits, split where the alpha changes between 255 and below).
	void Make(SDL_Surface *s)
	{
		surface = s;
		w = s->w;
		h = s->h;
		keyed = (s->flags & SDL_SRCCOLORKEY) != 0;
		key = s->format->colorkey;
		rowFirst.assign(static_cast<size_t>(h) + 1, 0);
		runs.clear();
		pixels.clear();
		colors.clear();
		const bool locked = SDL_MUSTLOCK(s);
		if (locked) {
			SDL_LockSurface(s);
		}
		const bool eight = s->format->BitsPerPixel == 8;
		for (int y = 0; y < h; ++y) {
			rowFirst[y] = static_cast<uint32_t>(runs.size());
			const Uint8 *row = static_cast<const Uint8 *>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
			if (eight) {
				AddRuns8(row);
			} else {
				AddRuns32(reinterpret_cast<const Uint32 *>(row));
			}
		}
		rowFirst[h] = static_cast<uint32_t>(runs.size());
		if (locked) {
			SDL_UnlockSurface(s);
		}
	}

	void AddRuns8(const Uint8 *row)
	{
		int x = 0;
		while (x < w) {
			if (keyed && row[x] == key) {
				++x;
				continue;
			}
			const int start = x;
			while (x < w && !(keyed && row[x] == key)) {
				++x;
			}
			runs.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start), false,
			                static_cast<uint32_t>(pixels.size())});
			pixels.insert(pixels.end(), row + start, row + x);
		}
	}

	// Red, green, blue and alpha in byte order.
	void AddRuns32(const Uint32 *row)
	{
		int x = 0;
		while (x < w) {
			const Uint32 a = row[x] >> 24;
			if (a == 0) {
				++x;
				continue;
			}
			const bool opaque = a == 255;
			const int start = x;
			runs.push_back({static_cast<uint16_t>(start), 0, opaque, static_cast<uint32_t>(colors.size())});
			while (x < w && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque) {
				const Uint32 p = row[x];
				colors.push_back((p & 0xFF000000u) | (p & 0xFF) << 16 | (p & Green) | ((p >> 16) & 0xFF));
				++x;
			}
			runs.back().length = static_cast<uint16_t>(x - start);
		}
	}

	// The screen colours of the surface's palette as it is now.
	const Uint32 *Colors(const SDL_Palette &palette)
	{
		const int count = std::min(palette.ncolors, 256);
		for (ScreenColors &p : palettes) {
			if (p.count == count && memcmp(p.colors, palette.colors, sizeof(SDL_Color) * count) == 0) {
				return p.pixels;
			}
		}
		// Player colours give a sheet a palette for each player drawn: keep one for each
		// player slot, replacing the oldest beyond that.
		constexpr size_t kept = 9;
		if (palettes.size() < kept) {
			palettes.emplace_back();
			nextReplaced = palettes.size() - 1;
		}
		ScreenColors &p = palettes[nextReplaced];
		nextReplaced = (nextReplaced + 1) % kept;
		p.count = count;
		memcpy(p.colors, palette.colors, sizeof(SDL_Color) * count);
		for (int i = 0; i < 256; ++i) {
			// Pixels beyond the palette's colours are black here; SDL reads past its map.
			p.pixels[i] = i < count ? Uint32(p.colors[i].r) << 16 | Uint32(p.colors[i].g) << 8 | p.colors[i].b : 0;
		}
		return p.pixels;
	}

	// Calls put(target, source pixels, count, opaque) for each part of a run inside the
	// rectangle; the source pixels are those of pixels or colors.
	template <typename Pixel, typename Put>
	void ForEachRun(const std::vector<Pixel> &from, int sx, int sy, int w, int h, SDL_Surface *dst, int x, int y,
	                Put put) const
	{
		const int ex = sx + w;
		for (int r = 0; r < h; ++r) {
			const int row = sy + r;
			Uint32 *d = TargetRow(dst, y + r) + x - sx; // indexed by source column
			for (uint32_t k = rowFirst[row]; k < rowFirst[row + 1]; ++k) {
				const Run &run = runs[k];
				if (run.x >= ex) {
					break;
				}
				const int start = std::max<int>(run.x, sx);
				const int end = std::min<int>(run.x + run.length, ex);
				if (start < end) {
					put(d + start, &from[run.at + (start - run.x)], end - start, run.opaque);
				}
			}
		}
	}
};

BlitCache::BlitCache() = default;
BlitCache::~BlitCache() = default;

void BlitCache::Forget()
{
	runs.reset();
}

bool EngineBlit(SDL_Surface *src, BlitCache *cache, int sx, int sy, int w, int h, SDL_Surface *dst, int x, int y)
{
	if (!UseEngineBlits || !src || !dst || !IsScreen32(dst)) {
		return false;
	}
	const SDL_PixelFormat *f = src->format;
	const bool alpha = (src->flags & SDL_SRCALPHA) != 0 && (f->alpha != 255 || f->Amask != 0);

	const bool rgba = IsRgbaBytes32(src);
	if (f->BitsPerPixel == 8 || rgba) {
		if (!cache || (!rgba && !f->palette) || (rgba && ((src->flags & SDL_SRCCOLORKEY) || !alpha))) {
			return false;
		}
		if (!ClipLikeSdl(src, dst, sx, sy, w, h, x, y)) {
			return true;
		}
		if (!cache->runs) {
			cache->runs.reset(new BlitRuns);
		}
		BlitRuns &runs = *cache->runs;
		if (!runs.Fits(src)) {
			runs.Make(src);
		}
		if (rgba) {
			runs.ForEachRun(runs.colors, sx, sy, w, h, dst, x, y,
			                [](Uint32 *d, const Uint32 *c, int n, bool opaque) {
				                if (opaque) {
					                MixOpaqueRun(d, c, n);
				                } else {
					                MixTranslucentRun(d, c, n);
				                }
			                });
			return true;
		}
		const Uint32 *colors = runs.Colors(*f->palette);
		if (!alpha) {
			runs.ForEachRun(runs.pixels, sx, sy, w, h, dst, x, y, [colors](Uint32 *d, const Uint8 *p, int n, bool) {
				for (int i = 0; i < n; ++i) {
					d[i] = colors[p[i]];
				}
			});
		} else {
			const Uint32 a = f->alpha;
			runs.ForEachRun(runs.pixels, sx, sy, w, h, dst, x, y,
			                [colors, a](Uint32 *d, const Uint8 *p, int n, bool) {
				                // The colours first, then mixed all together.
				                Uint32 c[256];
				                for (int done = 0; done < n; done += 256) {
					                const int part = std::min(n - done, 256);
					                for (int i = 0; i < part; ++i) {
						                c[i] = colors[p[done + i]];
					                }
					                MixColorsRoundedUp(c, d + done, part, a);
				                }
			                });
		}
		return true;
	}

	const bool sameFormat = f->BytesPerPixel == 4 && f->Amask == 0 && f->Rmask == dst->format->Rmask &&
	                        f->Gmask == dst->format->Gmask && f->Bmask == dst->format->Bmask;
	if (!sameFormat || SDL_MUSTLOCK(src) || !src->pixels || (src->flags & SDL_SRCCOLORKEY)) {
		return false;
	}
	if (ClipLikeSdl(src, dst, sx, sy, w, h, x, y)) {
		if (alpha) {
			BlitSameFormatAlpha(src, sx, sy, w, h, dst, x, y, f->alpha);
		} else {
			// A plain copy, the byte above blue with the rest.
			for (int r = 0; r < h; ++r) {
				memmove(TargetRow(dst, y + r) + x, SourceRow(src, sy + r) + sx, static_cast<size_t>(w) * 4);
			}
		}
	}
	return true;
}
