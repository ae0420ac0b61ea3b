#ifndef MAP_MINIMAP_H
#define MAP_MINIMAP_H

// The minimap: a small picture of the whole map (terrain, the local player's fog of
// war, one rectangle per known unit, short-lived event circles) and the outline of the
// selected viewport's area. The image is rebuilt once a second (Update) and shown every
// frame (Draw); it is held in SDL surfaces in software mode and in an RGBA buffer
// uploaded to a texture in OpenGL mode.

#include <cstdint>

#include <SDL.h>
#include <SDL_opengl.h>

class CPatch;

class CMinimap
{
public:
	// Sets the minimap up for the current map: scale, margins, lookup tables, images,
	// terrain. Maps are at most 256 fields on a side.
	void Create();
	// Frees the images, the texture and the lookup tables.
	void Destroy();
	// Redraws the terrain image from the patches.
	void UpdateTerrain();
	// Rebuilds the image: background, terrain, fog, units.
	void Update();
	// Shows the image and the event markers (the markers shrink each call).
	void Draw();
	// Outlines the selected viewport's area whose top-left field is (tx, ty).
	void DrawViewportArea(int tx, int ty);
	// Marks a map field with a shrinking circle; at most 8 markers.
	void AddEvent(int tx, int ty);
	// The map field under a screen point of the minimap, clamped to the map.
	int Screen2MapX(int x) const;
	int Screen2MapY(int y) const;
	// OpenGL: deletes the texture before a video mode change / makes it again after.
	void FreeOpenGL();
	void Reload();

	int X = 0;
	int Y = 0;
	int W = 0;
	int H = 0;
	int XOffset = 0;  // margins that centre the map image inside W x H
	int YOffset = 0;
	bool WithTerrain = false;
	bool ShowSelected = false;
	bool Transparent = false;
	uint32_t ViewportColor = 0;  // display pixel of the viewport outline
};

// Minimap pixels per map field, times 48.
extern int MinimapScaleX;
extern int MinimapScaleY;
// Per minimap pixel column (row) the map field it shows; 0 in the margins. W (H) entries.
extern int *Minimap2MapX;
extern int *Minimap2MapY;
// Per map field index 0..255: field x scale / 48.
extern int Map2MinimapX[256];
extern int Map2MinimapY[256];

struct MinimapEvent
{
	int X = 0;  // screen position
	int Y = 0;
	int Size = 0;  // radius
};
constexpr int MaxMinimapEvents = 8;
extern MinimapEvent MinimapEvents[MaxMinimapEvents];
extern int NumMinimapEvents;
extern bool MinimapBlink;

// Software mode images (W x H, the screen's format).
extern SDL_Surface *MinimapSurface;
extern SDL_Surface *MinimapTerrainSurface;
// OpenGL mode images, RGBA packed 0xAABBGGRR.
extern uint32_t *MinimapTextureBuffer;
extern uint32_t *MinimapTerrainBuffer;
extern int MinimapTextureWidth;
extern int MinimapTextureHeight;
extern GLuint MinimapTexture;

// Writes one terrain pixel (column, row) given as 0xAABBGGRR.
void MinimapPutTerrainPixel(int c, int r, uint32_t rgba);
// The colour (0xAABBGGRR) of the patch graphic pixel that stands for minimap pixel
// (c, r) of the field (dx, dy) inside the patch.
uint32_t SamplePatchPixel(const CPatch &patch, int dx, int dy, int c, int r, int sx, int sy);
void CreateMinimapTexture();

#endif
