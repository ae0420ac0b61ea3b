#ifndef MAP_FOG_DRAW_H
#define MAP_FOG_DRAW_H

// Drawing the fog of war over a viewport: the fog tile sheet set by the map scripts, the
// half-transparent images of software mode and the per-field visibility table of the
// local player.

#include <cstdint>
#include <vector>

#include <SDL.h>

class CGraphic;

// The 16 fog frame numbers by corner mask (1 top-right, 2 top-left, 4 bottom-right,
// 8 bottom-left).
extern const int FogTileTable[16];

extern CGraphic *FogGraphic;      // the fog tile sheet, frames of PixelTileSize
extern CGraphic *AlphaFogGraphic; // software mode: its first row at alpha 128
extern SDL_Surface *OnlyFogSurface; // software mode: one black tile at surface alpha 128
extern std::vector<uint16_t> VisibleTable; // visibility level per map field for ThisPlayer

// Sets the fog tile sheet (the map scripts' SetFogOfWarGraphics); the images are built
// when the map is initialised.
void SetFogOfWarGraphic(const char *file);

// Loads the fog graphic, builds the software-mode images once and allocates
// VisibleTable for the map size; part of the map's initialisation.
void InitFogOfWar();
// Frees VisibleTable, the fog graphic and the software-mode images.
void CleanFogOfWarDrawing();

// The fog mask and the black mask of a tile from the levels of its neighbours in
// VisibleTable (neighbours off the map do not count).
void FogCornerMasks(int x, int y, int *fogMask, int *blackMask);

// One fully fogged tile at the screen position, clipped.
void DrawOnlyFogTile(int x, int y);

#endif
