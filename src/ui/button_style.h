#ifndef UI_BUTTON_STYLE_H
#define UI_BUTTON_STYLE_H

// Button styles: the look of a user-interface button in its three states, defined by the
// scripts under a name and kept for the program's run.

#include <map>
#include <string>

#include "video/graphic.h"

class CFont;

// A state without a text position of its own takes the style's.
constexpr int ButtonStyleNoTextX = 0xFFFFFF;

enum {
	TextAlignUndefined = 0,
	TextAlignCenter = 1,
	TextAlignLeft = 2,
	TextAlignRight = 3,
};

class ButtonStateStyle
{
public:
	CGraphic *Sprite = nullptr; // shared from the graphics cache; loaded by the drawing side
	int Frame = 0;
	CColor BorderColorRGB;
	uint32_t BorderColor = 0; // the drawn pixel value of BorderColorRGB; 0 = not mapped yet
	int BorderSize = 0;       // 0 = no border
	int TextAlign = TextAlignUndefined; // 0 = the style's
	int TextX = ButtonStyleNoTextX;
	int TextY = 0;
	std::string TextNormalColor;
	std::string TextReverseColor;
};

class ButtonStyle
{
public:
	ButtonStyle() = default;
	~ButtonStyle();
	ButtonStyle(const ButtonStyle &) = default;
	ButtonStyle &operator=(const ButtonStyle &) = default;

	int Width = 0;
	int Height = 0;
	CFont *Font = nullptr;
	std::string TextNormalColor;
	std::string TextReverseColor;
	int TextAlign = TextAlignUndefined;
	int TextX = 0;
	int TextY = 0;
	ButtonStateStyle Default;
	ButtonStateStyle Hover;
	ButtonStateStyle Clicked;
};

// Styles by name. A lookup of a name without a style leaves an entry without one.
extern std::map<std::string, ButtonStyle *> ButtonStyleMap;

// The style of that name, or null.
ButtonStyle *FindButtonStyle(const std::string &style);

#endif
