#ifndef VIDEO_BLIT_H
#define VIDEO_BLIT_H

// The engine's own software blits onto a 32-bit screen, for the kinds of surface a frame
// draws by the thousand: 8-bit sheets with or without a colour key (units, buildings,
// icons, glyphs), the same at a surface alpha (shadows), 32-bit sheets with an alpha
// channel in red-green-blue-alpha byte order (terrain patches, missiles, the fog sheet),
// and surfaces in the screen's own format, copied or at a surface alpha (pictures in the
// display format, the fog's half-dark tile).
//
// Each kind gives byte for byte what SDL's own blitter gives for it on the screen's
// format, the byte above blue included; any other kind of surface or screen is left to
// SDL. Only the screen with red, green and blue in bits 16-23, 8-15 and 0-7 is handled.

#include <memory>

#include <SDL.h>

class BlitRuns;

// What the blits keep about one 8-bit or red-green-blue-alpha surface: where its drawn
// pixels lie, row by row, with a copy of them (in the screen's channel order for 32 bits),
// and the screen colours of the palettes an 8-bit surface was drawn with lately.
// Made on the first blit; Forget it whenever the surface's pixels or colour key change.
class BlitCache
{
public:
	BlitCache();
	~BlitCache();
	BlitCache(const BlitCache &) = delete;
	BlitCache &operator=(const BlitCache &) = delete;

	void Forget();

private:
	friend bool EngineBlit(SDL_Surface *, BlitCache *, int, int, int, int, SDL_Surface *, int, int);
	std::unique_ptr<BlitRuns> runs;
};

// When false every blit is left to SDL (the tests draw both ways and compare).
extern bool UseEngineBlits;

// Blits the rectangle (sx, sy, w, h) of src to (x, y) of dst exactly as SDL_BlitSurface
// does, clipped to src and to dst's clip rectangle. 8-bit and red-green-blue-alpha
// surfaces need a cache; without one, and for every kind not handled here, nothing is
// drawn and the result is false.
bool EngineBlit(SDL_Surface *src, BlitCache *cache, int sx, int sy, int w, int h, SDL_Surface *dst, int x,
                int y);

#endif
