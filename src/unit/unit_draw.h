#ifndef UNIT_UNIT_DRAW_H
#define UNIT_UNIT_DRAW_H

// Unit drawing: the units of a viewport in drawing order, one unit with its shadow,
// selection corners, sprite or construction frame, range circles, decorations and group
// number (units under fog as the local player last saw them), the order lines of
// selected units, and the decoration sprites (bars, gauges) that decorations draw unit
// variables with, defined from Lua with DefineSprites and loaded with the game.

#include <cstdint>
#include <string>
#include <vector>

class CGraphic;
class CUnit;
class CUnitType;
class CViewport;
class COrder;
class CUnitVariable;

class CDecorationSprite
{
public:
	std::string File;
	int HotX = 0;   // drawing offset in pixels
	int HotY = 0;
	int Width = 0;  // frame size
	int Height = 0;
	CGraphic *Sprite = nullptr;  // loaded by LoadDecorations
};

// The decoration sprites and their names, same index; decorations refer to the index.
extern std::vector<CDecorationSprite> DecorationSprites;
extern std::vector<std::string> DecorationSpriteNames;

// Index of the sprite with exactly that name, -1 when none.
int DecorationSpriteIndex(const std::string &name);
// Loads the graphic of every decoration sprite.
void LoadDecorations();
// Frees the graphics and empties both lists.
void CleanDecorations();

void DecorationCclRegister();

// The units to draw in the viewport (its fields plus one field around), sorted for
// drawing, at most max; returns the count.
int SortedUnitsInViewport(const CViewport &vp, CUnit **table, int max);
// Drawing order: draw level, then sprite bottom, then X, then slot.
int DrawLevelCompare(const CUnit &a, const CUnit &b);
// Whether ThisPlayer sees any of the unit's sprite in the viewport.
bool IsUnitVisibleInViewport(const CUnit &unit, const CViewport &vp);

// Draws one unit into CurrentViewport for ThisPlayer.
void DrawUnit(const CUnit &unit);
// Draws the shadow of the type (the unit's when null) at the unit's screen position.
void DrawUnitShadow(const CUnit *unit, const CUnitType *type, int frame, int sx, int sy);
void DrawUnitSelection(const CUnit &unit);
void DrawSelectionCorners(uint32_t color, int x1, int y1, int x2, int y2);
// The order lines of a unit (for selected units).
void DrawUnitOrders(const CUnit &unit);
void DrawSingleOrder(const CUnit &unit, int sx, int sy, const COrder &order);
void GetOrderPosition(const CUnit &unit, const COrder &order, int &x, int &y);

// The frame of an n-frame decoration sprite that shows value out of max: the first frame
// when full, the last when empty; a value outside 0..max is taken as its nearest end.
int DecorationFrame(int frames, int value, int max);

// The unit's variables as they are shown: a copy of the unit's own values with the
// computed built-ins (build progress, transport, training, resources held, ranges,
// position, slot) filled in. The unit itself is not changed, so what is drawn never
// feeds back into the game's simulation.
void UpdateUnitVariables(const CUnit &unit, std::vector<CUnitVariable> &vars);

#endif
