#ifndef MAP_VIEWPORT_H
#define MAP_VIEWPORT_H

// Viewports: rectangles of the screen that show part of the map. The user-interface
// object owns the records and lays them out in its map area; this module converts
// between screen pixels, map pixels and map tiles, moves the view within its scrolling
// limits and draws one viewport (background patches, units, fog, orders, frame).

class CUnit;

class CViewport
{
public:
	// Screen point to map tile, at most the last column/row. A point left of or above
	// the map gives 0 (the conversion never returns a negative tile).
	int Viewport2MapX(int x) const;
	int Viewport2MapY(int y) const;
	// Screen position of a tile's left/top edge.
	int Map2ViewportX(int x) const;
	int Map2ViewportY(int y) const;
	// Map pixel to screen pixel, in place.
	void MapPixel2Viewport(int &x, int &y) const;

	// Whether the screen point lies over a field of the map.
	bool IsInsideMapArea(int x, int y) const;
	// Whether the inclusive tile rectangle overlaps the tiles the viewport spans.
	bool AnyMapAreaVisible(int x1, int y1, int x2, int y2) const;

	// Moves the view so that the map point (tile x, y plus pixel offsets) is the
	// top-left corner, within the scrolling limits of UI.MapArea.
	void Set(int x, int y, int offsetx, int offsety);
	// Moves the view so that the map point is in its middle.
	void Center(int x, int y, int offsetx, int offsety);

	void Draw();
	void DrawPatches() const;
	void DrawMapFogOfWar();
	void DrawBorder() const;

	int X = 0;       // screen position of the left edge
	int Y = 0;       // screen position of the top edge
	int EndX = 0;    // screen position of the right edge, inclusive
	int EndY = 0;    // screen position of the bottom edge, inclusive
	int MapX = 0;    // map tile shown in the top-left corner
	int MapY = 0;
	int OffsetX = 0; // pixel offset into that tile, 0 <= offset < tile size
	int OffsetY = 0;
	int MapWidth = 0;  // map tiles the viewport spans
	int MapHeight = 0;
	CUnit *Unit = nullptr; // unit the viewport follows, or null
};

// The viewport being drawn; read by the unit and missile drawing.
extern CViewport *CurrentViewport;

// Draws every viewport of the interface layout; a viewport that follows a unit is
// centred on it first (and stops following a unit that is gone or dying).
void DrawMapArea();

// Scrolls the selected viewport in the directions of the ScrollUp/Down/Left/Right bits,
// faster when fast is true; bits 0 does nothing. Called once per pass of the game loop
// with KeyScrollBits | MouseScrollBits and Control held.
void DoScrollArea(int bits, bool fast);

#endif
