#ifndef VIDEO_FONT_H
#define VIDEO_FONT_H

// Fonts and text drawing.
//
// A font is a glyph sheet: an 8-bit palette image cut into equal cells, cell k showing the
// character with code point 32 + k. The width of each glyph is measured from the pixels when
// the font is loaded. Palette entries 0 to 8 are the inks: a glyph is drawn with them
// replaced by the nine colours of the current text colour (CFontColor). Texts are UTF-8; a
// tilde starts colour markup:
//   "~!"      the next character in the reverse colour
//   "~<" "~>" switch to the reverse colour, and back
//   "~name~"  switch to the named colour
//   "~~"      a tilde
// The text colour is kept from one call to the next until markup or SetDefaultTextColors
// changes it.

#include <map>
#include <string>
#include <vector>

#include <guichan/font.hpp>

#include "video/graphic.h"

// Colours in a font colour set (the recoloured palette entries 0 to 8).
constexpr int MaxFontColors = 9;

// A font is also the widget library's font: every menu widget measures and draws its texts
// through it.
class CFont : public gcn::Font
{
public:
	explicit CFont(const std::string &ident) : Ident(ident) {}
	// Releases the glyph sheet.
	~CFont() override;
	CFont(const CFont &) = delete;
	CFont &operator=(const CFont &) = delete;

	// The widget library's view of the font.
	int getWidth(const std::string &text) const override { return Width(text); }
	int getHeight() const override { return Height(); }
	// The byte index of the character under pixel x of the text (the text length when the
	// text is narrower). Characters are UTF-8 sequences of one to three bytes; a byte that
	// starts no such sequence counts as a character of its own, so that a bad text from a
	// script is measured instead of refused.
	int getStringIndexAt(const std::string &text, int x) const override;
	// Draws the text at (x, y) of the widget being drawn, clipped to its clip area.
	void drawString(gcn::Graphics *graphics, const std::string &text, int x, int y) override;
	// Draws for the widget library: the text at (x + xOffset, y + yOffset), clipped to the
	// area (x, y, w, h) of the widget library's graphics object intersected with the screen.
	void DrawStringInArea(const std::string &text, int x, int y, int areaX, int areaY, int areaW,
	                      int areaH, int xOffset, int yOffset);

	// The font of that name gets g as its glyph sheet; a new font when there is none.
	static CFont *New(const std::string &ident, CGraphic *g);
	// The font of that name, or null.
	static CFont *Get(const std::string &ident);

	// The cell height.
	int Height() const;
	// The width of the text in pixels: glyph width + 1 per character, markup not counted.
	int Width(const std::string &text) const;
	bool IsLoaded() const;
	// The number of cells of the glyph sheet (0 while it is not loaded).
	int NumCells() const;
	// The width of the glyph of a code point (cell 0's for codes outside the sheet).
	int GlyphWidth(int code) const;

	void MeasureWidths();
	void MakeFontColorTextures();

	std::string Ident;
	// Measured width of each cell; empty until MeasureWidths runs.
	std::vector<signed char> CharWidth;
	CGraphic *G = nullptr;
};

class CFontColor
{
public:
	explicit CFontColor(const std::string &ident) : Ident(ident) {}
	~CFontColor();
	CFontColor(const CFontColor &) = default;
	CFontColor &operator=(const CFontColor &) = default;

	// The colour of that name; a new one with all colours zero when there is none.
	static CFontColor *New(const std::string &ident);
	// The colour of that name, or null.
	static CFontColor *Get(const std::string &ident);

	std::string Ident;
	CColor Colors[MaxFontColors];
};

// Registries. A lookup of an unknown name enters it with a null value.
extern std::map<std::string, CFont *> FontMap;
extern std::vector<CFont *> AllFonts;           // in creation order
extern std::map<std::string, CFontColor *> FontColorMap;
extern std::vector<CFontColor *> AllFontColors; // in creation order
// OpenGL mode: per font and colour, a graphic sharing the glyph sheet's surface whose
// textures are drawn in that colour.
extern std::map<CFont *, std::map<CFontColor *, CGraphic *>> FontColorGraphics;

// The fonts named "small", "game" and "large", set by LoadFonts.
extern CFont *SmallFont;
extern CFont *GameFont;
extern CFont *LargeFont;

// The text-colour state.
extern CFontColor *TextColor;        // the colour of the next glyph
extern CFontColor *LastTextColor;    // restored by "~>"
extern CFontColor *DefaultTextColor; // the default normal colour
extern CFontColor *ReverseTextColor; // the default reverse colour

void SetDefaultTextColors(const std::string &normal, const std::string &reverse);
void GetDefaultTextColors(std::string &normal, std::string &reverse);

// Loads, measures and (OpenGL) colours every font, then sets SmallFont, GameFont and LargeFont.
void LoadFonts();
// Frees every font and colour.
void CleanFonts();
// OpenGL: deletes the textures of the colour graphics (before the context goes) ...
void FreeOpenGLFonts();
// ... and makes them again in the new context.
void ReloadFonts();

// Decodes the UTF-8 character at pos and advances pos past it; false at the end of the
// text or at a malformed sequence.
bool DecodeUtf8Char(const std::string &text, size_t &pos, int &code);

// Stepping through UTF-8 text by characters of one to three bytes, as text editing and
// measuring do. A byte that starts no sequence, and a sequence cut short, count as a
// character of their own, so that any text steps and nothing reads past its end.
// The start of the character after the one at pos (the text length at the end).
size_t Utf8NextChar(const std::string &text, size_t pos);
// The start of the character before pos (0 at the start).
size_t Utf8PrevChar(const std::string &text, size_t pos);
// pos moved back to the start of the character it lies in, at most to the text length.
size_t Utf8CharStart(const std::string &text, size_t pos);

// The number with a "," between groups of three digits.
void FormatNumber(int number, std::string &out);
std::string FormatNumber(int number);

// The hot key marked in a caption ("~!" before a character, "~<name~"), 0 for none.
int GetHotKey(const std::string &caption);

// One glyph rectangle (sheet x, y, width, height) at screen (x, y), in TextColor.
void DrawGlyph(const CGraphic *sheet, int gx, int gy, int w, int h, int x, int y);
void DrawGlyphClip(const CGraphic *sheet, int gx, int gy, int w, int h, int x, int y);

// Text drawing; (x, y) is the top left corner of the first glyph; each returns the drawn
// width in pixels.
int DrawText(int x, int y, CFont *font, const std::string &text);
int DrawTextClip(int x, int y, CFont *font, const std::string &text);
int DrawReverseText(int x, int y, CFont *font, const std::string &text);
int DrawReverseTextClip(int x, int y, CFont *font, const std::string &text);
int DrawNumber(int x, int y, CFont *font, int number);
int DrawNumberClip(int x, int y, CFont *font, int number);
int DrawReverseNumber(int x, int y, CFont *font, int number);
int DrawReverseNumberClip(int x, int y, CFont *font, int number);
// Draws the text with its left edge at x - width / 2; returns width / 2.
int DrawTextCentered(int x, int y, CFont *font, const std::string &text);

namespace gcn {
// The widget library's key value of a key name, 0 for an unknown name (ui/gcn_ext.cpp).
int hotKeyFromName(const std::string &name);
// The widget library's key value of a platform key pressed alone, without modifiers or a
// character: special keys get the library's values (escape 1016), others keep their code
// (ui/gcn_ext.cpp).
int keyValueOfSym(int sym);
}

#endif
