#ifndef UNIT_UNIT_DRAW_H
#define UNIT_UNIT_DRAW_H

// Unit drawing: the decoration sprites (bars, gauges) that decorations draw unit
// variables with, defined from Lua with DefineSprites and loaded with the game.

#include <string>
#include <vector>

class CGraphic;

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

#endif
