// Graphic objects, the graphics cache and the OpenGL textures of graphics.

#include "video/graphic.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL_image.h>

#include "bindings/script_handles.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/tarvenoth.h"
#include "video/playercolor.h"
#include "video/video.h"

#ifndef GL_COMPRESSED_RGBA_ARB
#define GL_COMPRESSED_RGBA_ARB 0x84EE
#endif

std::map<std::string, CGraphic *> GraphicCache;
std::list<CGraphic *> LoadedGraphics;
int UniqueGraphicCounter = 0;

namespace {

// Deletes the OpenGL names of a texture set; with release the array goes too. A kept
// array holds zeros afterwards, so that no later deletion can reach names that a new
// context has handed out again.
void DeleteTextureSet(GLuint *&set, int count, bool release)
{
	if (!set) {
		return;
	}
	if (count > 0) {
		glDeleteTextures(count, set);
		std::fill(set, set + count, 0u);
	}
	if (release) {
		delete[] set;
		set = nullptr;
	}
}

// Deletes every texture of the graphic (plain and player sets) and releases the arrays.
void ReleaseTextures(CGraphic *g)
{
	DeleteTextureSet(g->Textures, g->NumTextures, true);
	if (CPlayerColorGraphic *cg = dynamic_cast<CPlayerColorGraphic *>(g)) {
		for (GLuint *&set : cg->PlayerColorTextures) {
			DeleteTextureSet(set, g->NumTextures, true);
		}
	}
}

// Whether the OpenGL context is there to delete texture names in.
bool HaveGLContext()
{
	return UseOpenGL && ScreenSurface != nullptr;
}

void RegisterLoaded(CGraphic *g)
{
	if (std::find(LoadedGraphics.begin(), LoadedGraphics.end(), g) == LoadedGraphics.end()) {
		LoadedGraphics.push_back(g);
	}
}

[[noreturn]] void CantLoad(const std::string &file)
{
	fprintf(stderr, "Can't load the graphic `%s'\n", file.c_str());
	ExitFatal(-1);
}

inline Uint8 *PixelPtr(SDL_Surface *s, int x, int y)
{
	return static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

inline Uint32 ReadPixel(const Uint8 *p, int bpp)
{
	switch (bpp) {
	case 1:
		return *p;
	case 2:
		return *reinterpret_cast<const Uint16 *>(p);
	case 3:
		if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
			return p[0] << 16 | p[1] << 8 | p[2];
		}
		return p[0] | p[1] << 8 | p[2] << 16;
	default:
		return *reinterpret_cast<const Uint32 *>(p);
	}
}

struct SurfaceLock
{
	explicit SurfaceLock(SDL_Surface *s) : surface(s) { SDL_LockSurface(surface); }
	~SurfaceLock() { SDL_UnlockSurface(surface); }
	SurfaceLock(const SurfaceLock &) = delete;
	SurfaceLock &operator=(const SurfaceLock &) = delete;
	SDL_Surface *surface;
};

// A new software surface of the same format (masks, palette, colour key) and the size given.
SDL_Surface *BlankLike(SDL_Surface *src, int w, int h)
{
	const SDL_PixelFormat *f = src->format;
	SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel,
	                                      f->Rmask, f->Gmask, f->Bmask, f->Amask);
	if (!s) {
		return nullptr;
	}
	if (f->palette && s->format->palette) {
		SDL_SetPalette(s, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
	}
	if (src->flags & SDL_SRCCOLORKEY) {
		SDL_SetColorKey(s, SDL_SRCCOLORKEY, f->colorkey);
	}
	return s;
}

// True when the 24- or 32-bit surface keeps its channels in red, green, blue (alpha)
// byte order, so that the bytes can be uploaded as they are.
bool HasRgbaByteOrder(const SDL_PixelFormat *f)
{
	return f->Rshift == 0 && f->Gshift == 8 && f->Bshift == 16 &&
	       (f->BytesPerPixel == 3 || f->Amask == 0 || f->Ashift == 24) &&
	       SDL_BYTEORDER == SDL_LIL_ENDIAN;
}

// SDL keeps a surface's row length in 16 bits: an image wider than that would be decoded
// past the end of its pixel buffer. PNG and BMP headers are checked before decoding; such
// images, and absurdly tall ones, count as unreadable.
constexpr long MaxImageEdge = 16383;

// Whether every chunk of a PNG file ends within the file. libpng reads a chunk by its stated
// length and SDL_image hands it nothing past the end without saying so: a chunk claiming
// gigabytes would be read, and its check sum computed, for minutes.
bool PngChunksFit(FILE *fp)
{
	if (fseek(fp, 0, SEEK_END) != 0) {
		return false;
	}
	const long size = ftell(fp);
	long at = 8; // after the signature
	while (at + 8 <= size) {
		unsigned char c[8];
		if (fseek(fp, at, SEEK_SET) != 0 || fread(c, 1, 8, fp) != 8) {
			return false;
		}
		const unsigned long length = static_cast<unsigned long>(c[0]) << 24 | c[1] << 16 | c[2] << 8 | c[3];
		if (length > static_cast<unsigned long>(size - at - 8) || size - at - 8 - static_cast<long>(length) < 4) {
			return false; // the data or the check sum runs past the end
		}
		if (memcmp(c + 4, "IEND", 4) == 0) {
			return true;
		}
		at += 12 + static_cast<long>(length);
	}
	return false; // no end chunk: a truncated file
}

bool ImageRefused(const char *path)
{
	FILE *fp = fopen(path, "rb");
	if (!fp) {
		return false;
	}
	unsigned char h[26] = {};
	const size_t n = fread(h, 1, sizeof(h), fp);
	long w = 0, ht = 0;
	bool refused = false;
	static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
	if (n >= 24 && memcmp(h, pngSignature, 8) == 0) {
		w = static_cast<long>(static_cast<unsigned long>(h[16]) << 24 | h[17] << 16 | h[18] << 8 | h[19]);
		ht = static_cast<long>(static_cast<unsigned long>(h[20]) << 24 | h[21] << 16 | h[22] << 8 | h[23]);
		refused = !PngChunksFit(fp);
	} else if (n >= 26 && h[0] == 'B' && h[1] == 'M') {
		const int32_t bw = static_cast<int32_t>(h[18] | h[19] << 8 | h[20] << 16 | static_cast<uint32_t>(h[21]) << 24);
		const int32_t bh = static_cast<int32_t>(h[22] | h[23] << 8 | h[24] << 16 | static_cast<uint32_t>(h[25]) << 24);
		w = bw < 0 ? -static_cast<long>(bw) : bw;
		ht = bh < 0 ? -static_cast<long>(bh) : bh;
	}
	fclose(fp);
	return refused || w > MaxImageEdge || ht > MaxImageEdge || w < 0 || ht < 0;
}

// Whether the engine can work with a surface SDL_image made: at least one pixel, of 8 bits
// with a palette or of 15 to 32 bits in as many bytes as they need, rows as long as the
// pixels. Some broken bitmaps give a surface of 0 bits per pixel without pixels, or of 1 bit
// per pixel in a byte without a palette, which no blit can read.
bool UsableSurface(const SDL_Surface *s)
{
	const SDL_PixelFormat *f = s->format;
	bool depth = false;
	switch (f->BytesPerPixel) {
	case 1:
		depth = f->BitsPerPixel == 8 && f->palette && f->palette->colors;
		break;
	case 2:
		depth = f->BitsPerPixel == 15 || f->BitsPerPixel == 16;
		break;
	case 3:
		depth = f->BitsPerPixel == 24;
		break;
	case 4:
		depth = f->BitsPerPixel == 24 || f->BitsPerPixel == 32;
		break;
	}
	return depth && s->w > 0 && s->h > 0 && s->pixels && s->pitch >= s->w * f->BytesPerPixel;
}

inline int NextPowerOfTwo(int n)
{
	int p = 1;
	while (p < n) {
		p <<= 1;
	}
	return p;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation and the cache
// ---------------------------------------------------------------------------------------

CGraphic::~CGraphic()
{
	ForgetScriptHandles(this);
	FreeSurface(Surface);
	FreeSurface(FlippedSurface);
	delete[] Textures;
}

CPlayerColorGraphic::~CPlayerColorGraphic()
{
	for (GLuint *&set : PlayerColorTextures) {
		delete[] set;
		set = nullptr;
	}
}

CGraphic *CGraphic::New(const std::string &file, int w, int h)
{
	if (file.empty()) {
		return new CGraphic;
	}
	const std::string key = StripDataPath(file);
	auto it = GraphicCache.find(key);
	if (it != GraphicCache.end()) {
		++it->second->Refs;
		return it->second;
	}
	CGraphic *g = new CGraphic;
	g->File = key;
	g->CacheKey = key;
	g->Width = w;
	g->Height = h;
	GraphicCache[key] = g;
	return g;
}

CPlayerColorGraphic *CPlayerColorGraphic::New(const std::string &file, int w, int h)
{
	if (file.empty()) {
		return new CPlayerColorGraphic;
	}
	auto it = GraphicCache.find(file);
	if (it != GraphicCache.end()) {
		if (CPlayerColorGraphic *g = dynamic_cast<CPlayerColorGraphic *>(it->second)) {
			++g->Refs;
			return g;
		}
	}
	// A plain graphic under the same name is replaced in the cache; it lives on for its
	// holders, and its Free leaves this entry alone.
	CPlayerColorGraphic *g = new CPlayerColorGraphic;
	g->File = file;
	g->CacheKey = file;
	g->Width = w;
	g->Height = h;
	GraphicCache[file] = g;
	return g;
}

template <typename T>
static T *ForceNewOf(const std::string &file, int w, int h)
{
	T *g = new T;
	g->File = file;
	g->CacheKey = file + std::to_string(UniqueGraphicCounter);
	++UniqueGraphicCounter;
	g->Width = w;
	g->Height = h;
	GraphicCache[g->CacheKey] = g;
	return g;
}

CGraphic *CGraphic::ForceNew(const std::string &file, int w, int h)
{
	return ForceNewOf<CGraphic>(file, w, h);
}

CPlayerColorGraphic *CPlayerColorGraphic::ForceNew(const std::string &file, int w, int h)
{
	return ForceNewOf<CPlayerColorGraphic>(file, w, h);
}

CGraphic *CGraphic::Clone() const
{
	CGraphic *g = ForceNew(File, Width, Height);
	if (Surface) {
		g->Load();
	}
	return g;
}

void CGraphic::Free(CGraphic *g)
{
	if (!g) {
		return;
	}
	if (--g->Refs > 0) {
		return;
	}
	if (HaveGLContext()) {
		ReleaseTextures(g);
	}
	// Every entry goes, so no stale pointer is left for the next texture rebuild.
	LoadedGraphics.remove(g);
	g->ForgetBlitCaches();
	FreeSurface(g->Surface);
	FreeSurface(g->FlippedSurface);
	if (!g->CacheKey.empty()) {
		// Only the graphic's own entry: a newer graphic may have taken the key over.
		auto it = GraphicCache.find(g->CacheKey);
		if (it != GraphicCache.end() && it->second == g) {
			GraphicCache.erase(it);
		}
	}
	delete g;
}

void FreeSurface(SDL_Surface *&surface)
{
	if (surface) {
		SDL_FreeSurface(surface);
		surface = nullptr;
	}
}

// ---------------------------------------------------------------------------------------
// Loading and transforming
// ---------------------------------------------------------------------------------------

void CGraphic::Load()
{
	ForgetBlitCaches();
	if (Surface) {
		return;
	}
	if (File.empty()) {
		CantLoad(File);
	}
	char buf[4096];
	LibraryFileName(File.c_str(), buf, sizeof(buf));
	if (!buf[0]) {
		CantLoad(File);
	}
	// SDL_image reports a missing, truncated or corrupt file as a null surface.
	if (ImageRefused(buf)) {
		CantLoad(File);
	}
	Surface = IMG_Load(buf);
	if (!Surface) {
		CantLoad(File);
	}
	if (!UsableSurface(Surface)) {
		FreeSurface(Surface);
		CantLoad(File);
	}
	GraphicWidth = Surface->w;
	GraphicHeight = Surface->h;
	if (Width == 0) {
		Width = GraphicWidth;
	}
	if (Height == 0) {
		Height = GraphicHeight;
	}
	if (Width < 0 || Height < 0 || GraphicWidth % Width != 0 || GraphicHeight % Height != 0) {
		fprintf(stderr, "Invalid graphic (width, height) %s\n", File.c_str());
		fprintf(stderr, "Expected: (%d,%d)  Found: (%d,%d)\n", Width, Height, GraphicWidth,
		        GraphicHeight);
		ExitFatal(-1);
	}
	NumFrames = GraphicWidth / Width * GraphicHeight / Height;

	if (UseOpenGL) {
		MakeTexture(this);
		RegisterLoaded(this);
	}
}

void CGraphic::Flip()
{
	ForgetBlitCaches();
	if (UseOpenGL || FlippedSurface || !Surface) {
		return;
	}
	SDL_Surface *s = BlankLike(Surface, Surface->w, Surface->h);
	if (!s) {
		return;
	}
	if (Surface->flags & SDL_SRCALPHA) {
		SDL_SetAlpha(s, Surface->flags & (SDL_SRCALPHA | SDL_RLEACCEL), Surface->format->alpha);
	}
	const int bpp = Surface->format->BytesPerPixel;
	SurfaceLock srcLock(Surface);
	SurfaceLock dstLock(s);
	for (int y = 0; y < Surface->h; ++y) {
		for (int x = 0; x < Surface->w; ++x) {
			memcpy(PixelPtr(s, x, y), PixelPtr(Surface, Surface->w - 1 - x, y), bpp);
		}
	}
	FlippedSurface = s;
}

void CGraphic::ConvertToDisplayFormat()
{
	ForgetBlitCaches();
	if (UseOpenGL || !ScreenSurface) {
		return;
	}
	SDL_Surface **surfaces[2] = {&Surface, &FlippedSurface};
	for (SDL_Surface **s : surfaces) {
		if (!*s) {
			continue;
		}
		SDL_Surface *converted = (*s)->format->Amask ? SDL_DisplayFormatAlpha(*s) : SDL_DisplayFormat(*s);
		if (converted) {
			SDL_FreeSurface(*s);
			*s = converted;
		}
	}
}

// Pixel access for the widget library, on the image surface of any depth.
static bool InSurface(const SDL_Surface *s, int x, int y)
{
	return s && x >= 0 && y >= 0 && x < s->w && y < s->h;
}

gcn::Color CGraphic::getPixel(int x, int y)
{
	if (!InSurface(Surface, x, y)) {
		return gcn::Color(0, 0, 0, 0);
	}
	SurfaceLock lock(Surface);
	Uint8 r, g, b, a;
	SDL_GetRGBA(ReadPixel(PixelPtr(Surface, x, y), Surface->format->BytesPerPixel), Surface->format, &r, &g, &b, &a);
	return gcn::Color(r, g, b, a);
}

void CGraphic::putPixel(int x, int y, const gcn::Color &color)
{
	ForgetBlitCaches();
	if (!InSurface(Surface, x, y)) {
		return;
	}
	SurfaceLock lock(Surface);
	const Uint32 v = SDL_MapRGBA(Surface->format, Uint8(color.r), Uint8(color.g), Uint8(color.b), Uint8(color.a));
	Uint8 *p = PixelPtr(Surface, x, y);
	switch (Surface->format->BytesPerPixel) {
		case 1: *p = Uint8(v); break;
		case 2: *reinterpret_cast<Uint16 *>(p) = Uint16(v); break;
		case 3:
			if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
				p[0] = Uint8(v >> 16), p[1] = Uint8(v >> 8), p[2] = Uint8(v);
			} else {
				p[0] = Uint8(v), p[1] = Uint8(v >> 8), p[2] = Uint8(v >> 16);
			}
			break;
		default: *reinterpret_cast<Uint32 *>(p) = v; break;
	}
}

void CGraphic::Resize(int w, int h)
{
	ForgetBlitCaches();
	if (!Surface || w <= 0 || h <= 0) {
		return;
	}
	if (w == GraphicWidth && h == GraphicHeight) {
		return;
	}

	// Rescaling always starts from the image as the file holds it.
	if (Resized) {
		if (HaveGLContext()) {
			ReleaseTextures(this);
		}
		FreeSurface(Surface);
		FreeSurface(FlippedSurface);
		Width = Height = 0;
		Load();
		Resized = false;
		if (GraphicWidth == w && GraphicHeight == h) {
			return;
		}
	}

	Resized = true;
	SDL_Surface *src = Surface;
	const int bpp = src->format->BytesPerPixel;
	SDL_Surface *dst = BlankLike(src, w, h);
	if (!dst) {
		return;
	}
	{
		SurfaceLock srcLock(src);
		SurfaceLock dstLock(dst);
		if (bpp == 3 || bpp == 4) {
			// Mean of a vertical, a horizontal and a diagonal linear interpolation.
			for (int y = 0; y < h; ++y) {
				const float sy = static_cast<float>(Height) * y / h;
				const int iy = static_cast<int>(sy);
				const float dy = sy - iy;
				const int iyb = iy + 1 < src->h ? iy + 1 : -1;
				for (int x = 0; x < w; ++x) {
					const float sx = static_cast<float>(Width) * x / w;
					const int ix = static_cast<int>(sx);
					const float dx = sx - ix;
					const int ixr = ix + 1 < src->w ? ix + 1 : -1;
					const Uint8 *p00 = PixelPtr(src, ix, iy);
					const Uint8 *p01 = iyb >= 0 ? PixelPtr(src, ix, iyb) : p00;
					const Uint8 *p10 = ixr >= 0 ? PixelPtr(src, ixr, iy) : p00;
					const Uint8 *p11 = iyb >= 0 && ixr >= 0 ? PixelPtr(src, ixr, iyb) : p00;
					const float c = (dx + dy) * 0.5f;
					Uint8 *out = PixelPtr(dst, x, y);
					for (int i = 0; i < bpp; ++i) {
						const float v = (p00[i] * (1 - dy) + p01[i] * dy + p00[i] * (1 - dx) +
						                 p10[i] * dx + p00[i] * (1 - c) + p11[i] * c) / 3;
						out[i] = static_cast<Uint8>(static_cast<int>(0.5f + v));
					}
				}
			}
		} else {
			// Palette (and 16-bit) images: nearest neighbour.
			for (int y = 0; y < h; ++y) {
				const int sy = Height * y / h;
				for (int x = 0; x < w; ++x) {
					memcpy(PixelPtr(dst, x, y), PixelPtr(src, Width * x / w, sy), bpp);
				}
			}
		}
	}
	if (src->flags & SDL_SRCALPHA && !src->format->Amask) {
		SDL_SetAlpha(dst, src->flags & (SDL_SRCALPHA | SDL_RLEACCEL), src->format->alpha);
	}
	FreeSurface(Surface);
	Surface = dst;
	GraphicWidth = Width = w;
	GraphicHeight = Height = h;
	NumFrames = 1;
	if (UseOpenGL) {
		if (HaveGLContext()) {
			ReleaseTextures(this);
		}
		MakeTexture(this);
		RegisterLoaded(this);
	}
}

void CGraphic::MakeShadow()
{
	ForgetBlitCaches();
	if (!Surface) {
		return;
	}
	SDL_Color black[256];
	memset(black, 0, sizeof(black));
	SDL_Surface *surfaces[2] = {Surface, UseOpenGL ? nullptr : FlippedSurface};
	for (SDL_Surface *s : surfaces) {
		if (!s) {
			continue;
		}
		if (s->format->palette) {
			SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, black, 0, 256);
		}
		SDL_SetAlpha(s, SDL_SRCALPHA | SDL_RLEACCEL, 128);
	}
	if (UseOpenGL) {
		if (HaveGLContext()) {
			ReleaseTextures(this);
		}
		MakeTexture(this);
	}
}

bool CGraphic::IsTransparentPixel(int x, int y)
{
	// Outside the image there is nothing to hit.
	if (!Surface || x < 0 || y < 0 || x >= Surface->w || y >= Surface->h) {
		return true;
	}
	SurfaceLock lock(Surface);
	const SDL_PixelFormat *f = Surface->format;
	const Uint32 pixel = ReadPixel(PixelPtr(Surface, x, y), f->BytesPerPixel);
	switch (f->BytesPerPixel) {
	case 1:
		return (Surface->flags & SDL_SRCCOLORKEY) && pixel == f->colorkey;
	case 3:
		return false;
	default:
		return f->Amask != 0 && (pixel & f->Amask) == 0;
	}
}

// ---------------------------------------------------------------------------------------
// OpenGL textures
// ---------------------------------------------------------------------------------------

void MakeTexture(CGraphic *g)
{
	if (!g->Textures) {
		MakeTextures(g, 0, nullptr);
	}
}

void MakePlayerColorTexture(CPlayerColorGraphic *g, int player)
{
	if (player < 0 || player >= PlayerColorSets || g->PlayerColorTextures[player]) {
		return;
	}
	std::vector<SDL_Color> colors = PlayerUnitColors[player];
	colors.resize(std::max(PlayerColorIndexCount, 0));
	SDL_Color none{};
	MakeTextures(g, player, colors.empty() ? &none : colors.data());
}

void MakeTextures(CGraphic *g, int player, const SDL_Color *colors)
{
	SDL_Surface *s = g->Surface;
	if (!s) {
		return;
	}
	const int maxSize = GLMaxTextureSize > 0 ? GLMaxTextureSize : 256;
	const int gw = g->GraphicWidth;
	const int gh = g->GraphicHeight;
	if (gw <= 0 || gh <= 0) {
		return;
	}
	const int cols = (gw - 1) / maxSize + 1;
	const int rows = (gh - 1) / maxSize + 1;
	const int lastW = gw % maxSize ? gw % maxSize : maxSize;
	const int lastH = gh % maxSize ? gh % maxSize : maxSize;
	g->TextureWidth = static_cast<GLfloat>(lastW) / NextPowerOfTwo(lastW);
	g->TextureHeight = static_cast<GLfloat>(lastH) / NextPowerOfTwo(lastH);
	g->NumTextures = cols * rows;

	CPlayerColorGraphic *cg = dynamic_cast<CPlayerColorGraphic *>(g);
	GLuint *&set = (colors && cg && player >= 0 && player < PlayerColorSets)
	                   ? cg->PlayerColorTextures[player] : g->Textures;
	delete[] set;
	set = new GLuint[g->NumTextures];
	glGenTextures(g->NumTextures, set);

	const SDL_PixelFormat *f = s->format;
	const int bpp = f->BytesPerPixel;
	const Uint8 opaque = (s->flags & SDL_SRCALPHA) ? f->alpha : 255;
	const bool hasKey = (s->flags & SDL_SRCCOLORKEY) != 0;
	const bool rgbaOrder = (bpp == 3 || bpp == 4) && HasRgbaByteOrder(f);
	const GLint internalFormat = (GLTextureCompressionSupported && UseGLTextureCompression)
	                                 ? GL_COMPRESSED_RGBA_ARB : GL_RGBA;

	SurfaceLock lock(s);
	std::vector<Uint8> tex;
	for (int ty = 0; ty < rows; ++ty) {
		for (int tx = 0; tx < cols; ++tx) {
			const int x0 = tx * maxSize;
			const int y0 = ty * maxSize;
			const int tw = std::min(maxSize, gw - x0);
			const int th = std::min(maxSize, gh - y0);
			const int pw = NextPowerOfTwo(tw);
			const int ph = NextPowerOfTwo(th);
			tex.assign(static_cast<size_t>(pw) * ph * 4, 0);
			for (int y = 0; y < th; ++y) {
				for (int x = 0; x < tw; ++x) {
					const Uint8 *p = PixelPtr(s, x0 + x, y0 + y);
					Uint8 *out = &tex[(static_cast<size_t>(y) * pw + x) * 4];
					if (bpp == 1) {
						const Uint8 index = *p;
						if (hasKey && index == f->colorkey) {
							continue;
						}
						if (colors && index >= PlayerColorIndexStart &&
						    index < PlayerColorIndexStart + PlayerColorIndexCount) {
							const SDL_Color &c = colors[index - PlayerColorIndexStart];
							out[0] = c.r;
							out[1] = c.g;
							out[2] = c.b;
							out[3] = 255;
							continue;
						}
						const SDL_Color &c = f->palette->colors[index];
						out[0] = c.r;
						out[1] = c.g;
						out[2] = c.b;
						out[3] = opaque;
						continue;
					}
					if (rgbaOrder) {
						out[0] = p[0];
						out[1] = p[1];
						out[2] = p[2];
						out[3] = bpp == 4 ? p[3] : opaque;
					} else {
						// Other channel layouts (16 bits, BGR files) through the format.
						Uint8 r, gr, b, a;
						SDL_GetRGBA(ReadPixel(p, bpp), s->format, &r, &gr, &b, &a);
						out[0] = r;
						out[1] = gr;
						out[2] = b;
						out[3] = f->Amask ? a : opaque;
					}
					// A shade of the player colour: red 0, green = blue, not 0.
					if (colors && out[0] == 0 && out[1] == out[2] && out[1] != 0) {
						const int v = out[1];
						out[0] = static_cast<Uint8>(v * colors[0].r / 255);
						out[1] = static_cast<Uint8>(v * colors[0].g / 255);
						out[2] = static_cast<Uint8>(v * colors[0].b / 255);
						if (bpp == 3) {
							out[3] = 255;
						}
					}
				}
			}
			glBindTexture(GL_TEXTURE_2D, set[tx + ty * cols]);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
			glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
			glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, pw, ph, 0, GL_RGBA, GL_UNSIGNED_BYTE,
			             tex.data());
		}
	}
}

void FreeOpenGLGraphics()
{
	for (CGraphic *g : LoadedGraphics) {
		DeleteTextureSet(g->Textures, g->NumTextures, false);
		if (CPlayerColorGraphic *cg = dynamic_cast<CPlayerColorGraphic *>(g)) {
			for (GLuint *&set : cg->PlayerColorTextures) {
				DeleteTextureSet(set, g->NumTextures, false);
			}
		}
	}
}

void ReloadGraphics()
{
	// The names of the old context are gone (FreeOpenGLGraphics deleted them, or the
	// context itself did): only the arrays are released here, never the names, which the
	// new context may already have handed out again.
	for (CGraphic *g : LoadedGraphics) {
		if (g->Textures) {
			delete[] g->Textures;
			g->Textures = nullptr;
			MakeTexture(g);
		}
		if (CPlayerColorGraphic *cg = dynamic_cast<CPlayerColorGraphic *>(g)) {
			for (int i = 0; i < PlayerColorSets; ++i) {
				if (cg->PlayerColorTextures[i]) {
					delete[] cg->PlayerColorTextures[i];
					cg->PlayerColorTextures[i] = nullptr;
					MakePlayerColorTexture(cg, i);
				}
			}
		}
	}
}
