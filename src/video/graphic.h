#ifndef VIDEO_GRAPHIC_H
#define VIDEO_GRAPHIC_H

// Graphics: image files loaded once into SDL surfaces, cut into a grid of equal frames
// (numbered row by row from the top left) and shared through the graphics cache. In
// OpenGL mode each loaded graphic is also uploaded as textures, cut into tiles of at most
// GLMaxTextureSize and padded to powers of two. Drawing is in graphic_draw.cpp.
//
// A graphic is also the widget library's image, so that menu widgets show engine graphics;
// the widget library sees the first frame (Width x Height at the top left).

#include <list>
#include <map>
#include <string>

#include <SDL.h>
#include <SDL_opengl.h>

#include <guichan/color.hpp>
#include <guichan/image.hpp>

#include "video/blit.h"

// A colour record filled by the scripts (font, bar and border colours).
class CColor
{
public:
	CColor(unsigned char r = 0, unsigned char g = 0, unsigned char b = 0, unsigned char a = 0)
		: R(r), G(g), B(b), A(a) {}

	unsigned char R;
	unsigned char G;
	unsigned char B;
	unsigned char A;
};

class CGraphic : public gcn::Image
{
public:
	// A graphic outside the cache; use New or ForceNew for shared ones.
	CGraphic() = default;
	~CGraphic() override;
	CGraphic(const CGraphic &) = delete;
	CGraphic &operator=(const CGraphic &) = delete;

	// The widget library's view of the graphic. Its images are freed through the cache
	// (Free), never by the library, so free() does nothing; the pixel accessors read and
	// write the image surface (a transparent black pixel outside it or while unloaded).
	void free() override {}
	int getWidth() const override { return Width; }
	int getHeight() const override { return Height; }
	gcn::Color getPixel(int x, int y) override;
	void putPixel(int x, int y, const gcn::Color &color) override;
	void convertToDisplayFormat() override { ConvertToDisplayFormat(); }
	virtual SDL_Surface *getSurface() const { return Surface; }

	// The shared graphic of the file (one more reference), or a new one not yet loaded;
	// w x h is the frame size, 0 for the image size. An empty name gives a graphic of its
	// own outside the cache.
	static CGraphic *New(const std::string &file, int w = 0, int h = 0);
	// A graphic of its own, never shared.
	static CGraphic *ForceNew(const std::string &file, int w = 0, int h = 0);
	// Drops one reference; the last one destroys the graphic. Null is allowed.
	static void Free(CGraphic *g);

	CGraphic *Clone() const;
	// Loads the image (nothing when loaded). An unreadable image ends the program with
	// "Can't load the graphic `<file>'".
	void Load();
	void Flip();
	void ConvertToDisplayFormat();
	void Resize(int w, int h);
	void MakeShadow();
	bool IsTransparentPixel(int x, int y);

	// Drawing (graphic_draw.cpp). Screen (x, y) is the top left corner of the drawn area.
	void DrawSub(int gx, int gy, int w, int h, int x, int y) const;
	void DrawSubClip(int gx, int gy, int w, int h, int x, int y) const;
	void DrawSubTrans(int gx, int gy, int w, int h, int x, int y, unsigned char alpha) const;
	void DrawSubClipTrans(int gx, int gy, int w, int h, int x, int y, unsigned char alpha) const;
	void DrawClip(int x, int y) const;
	void DrawFrame(unsigned frame, int x, int y) const;
	void DrawFrameClip(unsigned frame, int x, int y) const;
	void DrawFrameTrans(unsigned frame, int x, int y, int alpha) const;
	void DrawFrameClipTrans(unsigned frame, int x, int y, int alpha) const;
	void DrawFrameFlipped(unsigned frame, int x, int y) const;
	void DrawFrameClipFlipped(unsigned frame, int x, int y) const;
	void DrawFrameTransFlipped(unsigned frame, int x, int y, int alpha) const;
	void DrawFrameClipTransFlipped(unsigned frame, int x, int y, int alpha) const;

	std::string File;
	std::string CacheKey;
	SDL_Surface *Surface = nullptr;
	SDL_Surface *FlippedSurface = nullptr;
	int Width = 0;
	int Height = 0;
	int NumFrames = 1;
	int GraphicWidth = 0;
	int GraphicHeight = 0;
	int Refs = 1;
	bool Resized = false;
	GLfloat TextureWidth = 0.f;
	GLfloat TextureHeight = 0.f;
	GLuint *Textures = nullptr;
	int NumTextures = 0;
	// What the software blits keep about Surface and FlippedSurface; every member that
	// changes their pixels or replaces them forgets it.
	mutable BlitCache SurfaceBlits;
	mutable BlitCache FlippedBlits;
	void ForgetBlitCaches() const
	{
		SurfaceBlits.Forget();
		FlippedBlits.Forget();
	}
};

// Player slots with a colour variant of their own.
constexpr int PlayerColorSets = 9;

class CPlayerColorGraphic : public CGraphic
{
public:
	CPlayerColorGraphic() = default;
	~CPlayerColorGraphic() override;

	static CPlayerColorGraphic *New(const std::string &file, int w = 0, int h = 0);
	static CPlayerColorGraphic *ForceNew(const std::string &file, int w = 0, int h = 0);

	void DrawPlayerColorFrameClip(int player, unsigned frame, int x, int y);
	void DrawPlayerColorFrameClipFlipped(int player, unsigned frame, int x, int y);

	// One texture set per player slot, made when that player's variant is first drawn.
	GLuint *PlayerColorTextures[PlayerColorSets] = {};
};

// Every shared graphic and every graphic made by ForceNew, by cache key. The cache does
// not own its graphics.
extern std::map<std::string, CGraphic *> GraphicCache;
// OpenGL mode: every loaded graphic, walked to delete and rebuild the textures.
extern std::list<CGraphic *> LoadedGraphics;
// Numbers the cache keys of ForceNew.
extern int UniqueGraphicCounter;

// OpenGL textures. MakeTextures cuts the image into tiles; with player colours given
// (PlayerColorIndexCount entries) and a player-colour graphic, the tiles go into that
// player's set, otherwise into Textures.
void MakeTexture(CGraphic *g);
void MakePlayerColorTexture(CPlayerColorGraphic *g, int player);
void MakeTextures(CGraphic *g, int player, const SDL_Color *colors);
// Deletes the OpenGL textures of every loaded graphic; the arrays stay for ReloadGraphics.
void FreeOpenGLGraphics();
// Makes every texture set of every loaded graphic again (after a new OpenGL context).
void ReloadGraphics();
// Frees the surface and sets the pointer to null.
void FreeSurface(SDL_Surface *&surface);

#endif
