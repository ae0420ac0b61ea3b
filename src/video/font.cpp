// Fonts and text drawing: the font and colour registries, width measuring, UTF-8 decoding,
// the colour markup and the text drawing family.

#include "video/font.h"

#include <guichan/cliprectangle.hpp>
#include <guichan/graphics.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bindings/script_handles.h"
#include "tarvenoth/tarvenoth.h"
#include "video/keys.h"
#include "video/video.h"

std::map<std::string, CFont *> FontMap;
std::vector<CFont *> AllFonts;
std::map<std::string, CFontColor *> FontColorMap;
std::vector<CFontColor *> AllFontColors;
std::map<CFont *, std::map<CFontColor *, CGraphic *>> FontColorGraphics;

CFont *SmallFont = nullptr;
CFont *GameFont = nullptr;
CFont *LargeFont = nullptr;

CFontColor *TextColor = nullptr;
CFontColor *LastTextColor = nullptr;
CFontColor *DefaultTextColor = nullptr;
CFontColor *ReverseTextColor = nullptr;

static std::string DefaultNormalColorName;
static std::string DefaultReverseColorName;

// Widths are kept in signed bytes; wider glyph cells are cut to this.
static constexpr int MaxGlyphWidth = 127;
// Palette index that never widens a glyph (an ink for shadows and spacing).
static constexpr int WidthNeutralIndex = 7;

namespace {

void ColorsToPalette(const CFontColor *fc, SDL_Color out[MaxFontColors])
{
	for (int i = 0; i < MaxFontColors; ++i) {
		out[i].r = fc->Colors[i].R;
		out[i].g = fc->Colors[i].G;
		out[i].b = fc->Colors[i].B;
		out[i].unused = 0;
	}
}

// Sets palette entries 0 to 8 of the surface to the colour's nine colours; surfaces
// without such a palette are left as they are.
void ApplyFontColor(SDL_Surface *s, const CFontColor *fc)
{
	if (!s || !fc || !s->format->palette || s->format->palette->ncolors < MaxFontColors) {
		return;
	}
	SDL_Color colors[MaxFontColors];
	ColorsToPalette(fc, colors);
	SDL_SetColors(s, colors, 0, MaxFontColors);
}

bool HaveGLContext()
{
	return UseOpenGL && ScreenSurface != nullptr;
}

// OpenGL: a graphic that shares the font's glyph sheet surface (without owning it) and
// holds textures made with the colour's palette.
CGraphic *MakeFontColorGraphic(const CGraphic *sheet, const CFontColor *fc)
{
	CGraphic *g = new CGraphic;
	g->File = sheet->File;
	g->Width = sheet->Width;
	g->Height = sheet->Height;
	g->NumFrames = sheet->NumFrames;
	g->GraphicWidth = sheet->GraphicWidth;
	g->GraphicHeight = sheet->GraphicHeight;
	g->Surface = sheet->Surface;
	SDL_LockSurface(g->Surface);
	ApplyFontColor(g->Surface, fc);
	SDL_UnlockSurface(g->Surface);
	MakeTexture(g);
	return g;
}

// Destroys a colour graphic; the shared surface stays with the glyph sheet. The textures
// are deleted only when they belong to the current OpenGL context.
void DestroyFontColorGraphic(CGraphic *g, bool deleteTextures)
{
	if (!g) {
		return;
	}
	if (deleteTextures && g->Textures && HaveGLContext()) {
		glDeleteTextures(g->NumTextures, g->Textures);
	}
	delete[] g->Textures;
	g->Textures = nullptr;
	g->Surface = nullptr;
	delete g;
}

void DestroyFontColorGraphics(CFont *font, bool deleteTextures)
{
	auto it = FontColorGraphics.find(font);
	if (it == FontColorGraphics.end()) {
		return;
	}
	for (auto &entry : it->second) {
		DestroyFontColorGraphic(entry.second, deleteTextures);
	}
	it->second.clear();
}

// The sheet that the next glyph comes from: in OpenGL mode the font's graphic for the
// current text colour (made now when it is missing), else the glyph sheet itself.
const CGraphic *CurrentSheet(CFont *font)
{
	if (!UseOpenGL || !TextColor) {
		return font->G;
	}
	CGraphic *&g = FontColorGraphics[font][TextColor];
	if (!g && font->IsLoaded()) {
		g = MakeFontColorGraphic(font->G, TextColor);
	}
	return g ? g : font->G;
}

int DrawTextCore(int x, int y, CFont *font, const std::string &text, bool clip)
{
	if (!font || !font->IsLoaded() || font->CharWidth.empty()) {
		return 0;
	}
	const CGraphic *g = font->G;
	const int W = g->Width;
	const int H = g->Height;
	const int perRow = g->GraphicWidth / W;
	const int cells = std::min<int>(font->NumCells(), static_cast<int>(font->CharWidth.size()));
	const char *s = text.c_str();

	const CGraphic *sheet = CurrentSheet(font);
	CFontColor *oneGlyphColor = nullptr;
	bool oneGlyph = false;
	int w = 0;
	size_t pos = 0;
	int code;
	while (DecodeUtf8Char(text, pos, code)) {
		if (code == '~') {
			const unsigned char b = static_cast<unsigned char>(s[pos]);
			if (b == 0) {
				return w;
			}
			if (b == '!') {
				oneGlyphColor = TextColor;
				oneGlyph = true;
				TextColor = ReverseTextColor;
				++pos;
				sheet = CurrentSheet(font);
				continue;
			}
			if (b == '<') {
				LastTextColor = TextColor;
				TextColor = ReverseTextColor;
				++pos;
				sheet = CurrentSheet(font);
				continue;
			}
			if (b == '>') {
				CFontColor *t = LastTextColor;
				LastTextColor = TextColor;
				TextColor = t;
				oneGlyphColor = t;
				oneGlyph = true;
				++pos;
				sheet = CurrentSheet(font);
				continue;
			}
			if (b == '~') {
				++pos; // the doubled tilde draws one tilde glyph
			} else {
				const char *end = strchr(s + pos, '~');
				if (!end) {
					return w;
				}
				const std::string name(s + pos, end);
				pos = static_cast<size_t>(end - s) + 1;
				LastTextColor = TextColor;
				if (CFontColor *fc = FontColorMap[name]) {
					TextColor = fc;
					sheet = CurrentSheet(font);
				}
				continue;
			}
		}

		// Control characters and codes past the sheet show cell 0.
		int cell = 0;
		if (code >= 32 && code - 32 < cells) {
			cell = code - 32;
		}
		const int width = font->CharWidth[cell];
		const int gx = (cell % perRow) * W;
		const int gy = (cell / perRow) * H;
		if (clip) {
			DrawGlyphClip(sheet, gx, gy, width, H, x + w, y);
		} else {
			DrawGlyph(sheet, gx, gy, width, H, x + w, y);
		}
		w += width + 1;

		if (oneGlyph) {
			TextColor = oneGlyphColor;
			oneGlyph = false;
			oneGlyphColor = nullptr;
			sheet = CurrentSheet(font);
		}
	}
	return w;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Fonts and colours
// ---------------------------------------------------------------------------------------

CFontColor::~CFontColor()
{
	ForgetScriptHandles(this);
}

CFont::~CFont()
{
	ForgetScriptHandles(this);
	CGraphic::Free(G);
}

CFont *CFont::New(const std::string &ident, CGraphic *g)
{
	// A name looked up before it was defined has a null entry: that is no font.
	auto it = FontMap.find(ident);
	CFont *font = it != FontMap.end() ? it->second : nullptr;
	if (font) {
		if (font->G != g) {
			// Colour graphics made from the old sheet keep their textures until the next
			// load, but must not keep pointing at its surface.
			auto graphics = FontColorGraphics.find(font);
			if (graphics != FontColorGraphics.end()) {
				for (auto &entry : graphics->second) {
					if (entry.second) {
						entry.second->Surface = nullptr;
					}
				}
			}
			CGraphic::Free(font->G);
			font->G = g;
		}
		return font;
	}
	font = new CFont(ident);
	font->G = g;
	AllFonts.push_back(font);
	FontMap[ident] = font;
	return font;
}

CFont *CFont::Get(const std::string &ident)
{
	return FontMap[ident];
}

int CFont::Height() const
{
	return G ? G->Height : 0;
}

bool CFont::IsLoaded() const
{
	return G && G->Surface;
}

int CFont::NumCells() const
{
	if (!IsLoaded() || G->Width <= 0 || G->Height <= 0) {
		return 0;
	}
	return G->GraphicWidth / G->Width * G->GraphicHeight / G->Height;
}

int CFont::GlyphWidth(int code) const
{
	if (CharWidth.empty()) {
		return 0;
	}
	// The widths may come from an earlier sheet than the current one: never index past
	// either of them.
	const int cells = std::min<int>(NumCells(), static_cast<int>(CharWidth.size()));
	if (code >= 32 && code - 32 < cells) {
		return CharWidth[code - 32];
	}
	return CharWidth[0];
}

int CFont::Width(const std::string &text) const
{
	if (CharWidth.empty()) {
		return 0;
	}
	const char *s = text.c_str();
	int width = 0;
	bool inName = false; // inside a colour name
	size_t pos = 0;
	int code;
	while (DecodeUtf8Char(text, pos, code)) {
		if (code != '~') {
			if (!inName) {
				width += GlyphWidth(code) + 1;
			}
			continue;
		}
		const unsigned char b = static_cast<unsigned char>(s[pos]);
		if (b == 0) {
			break;
		}
		if (b == '!') {
			++pos;
		} else if (b == '<' || b == '>') {
			++pos;
			inName = false;
		} else if (b == '~') {
			++pos;
			if (!inName) {
				width += GlyphWidth('~') + 1;
			}
		} else {
			inName = !inName;
		}
	}
	return width;
}

void CFont::MeasureWidths()
{
	CharWidth.clear();
	const int cells = NumCells();
	if (cells <= 0) {
		return;
	}
	const int W = G->Width;
	const int H = G->Height;
	CharWidth.assign(cells, 0);
	CharWidth[0] = static_cast<signed char>(std::min(W / 2, MaxGlyphWidth));

	SDL_Surface *s = G->Surface;
	if (s->format->BytesPerPixel != 1) {
		fprintf(stderr, "Font `%s': the image `%s' is not an 8-bit palette image\n", Ident.c_str(),
		        G->File.c_str());
		return;
	}
	const bool hasKey = (s->flags & SDL_SRCCOLORKEY) != 0;
	const Uint32 key = s->format->colorkey;
	const long long P = s->pitch;
	const int perRow = s->w / W;
	const long long limit = P * std::min(G->GraphicHeight, s->h);

	SDL_LockSurface(s);
	const Uint8 *pixels = static_cast<const Uint8 *>(s->pixels);
	for (int k = 1; k < cells; ++k) {
		const int c = k % perRow;
		const int r = k / perRow;
		// This test ends the measuring at the first cell of the sheet's last row.
		if (!((r + 1) * static_cast<long long>(H) * P + c * W - 1 < limit)) {
			break;
		}
		const Uint8 *cell = pixels + r * H * P + c * W;
		int width = 0;
		for (int row = 0; row < H; ++row) {
			const Uint8 *line = cell + row * P;
			for (int j = W; j > width; --j) {
				const Uint8 v = line[j - 1];
				if ((!hasKey || v != key) && v != WidthNeutralIndex) {
					width = j;
					break;
				}
			}
		}
		CharWidth[k] = static_cast<signed char>(std::min(width, MaxGlyphWidth));
	}
	SDL_UnlockSurface(s);
}

void CFont::MakeFontColorTextures()
{
	if (!UseOpenGL || !IsLoaded()) {
		return;
	}
	std::map<CFontColor *, CGraphic *> &graphics = FontColorGraphics[this];
	if (!graphics.empty() || AllFontColors.empty()) {
		return;
	}
	for (CFontColor *fc : AllFontColors) {
		graphics[fc] = MakeFontColorGraphic(G, fc);
	}
}

void CFont::DrawStringInArea(const std::string &text, int x, int y, int areaX, int areaY, int areaW,
                             int areaH, int xOffset, int yOffset)
{
	const int right = std::min(areaX + areaW - 1, Video.Width - 1);
	if (right < areaX) {
		return;
	}
	const int bottom = std::min(areaY + areaH - 1, Video.Height - 1);
	if (bottom < areaY) {
		return;
	}
	PushClipping();
	SetClipping(areaX, areaY, right, bottom);
	DrawTextClip(x + xOffset, y + yOffset, this, text);
	PopClipping();
}

int CFont::getStringIndexAt(const std::string &text, int x) const
{
	const size_t n = text.size();
	for (size_t pos = 0; pos < n;) {
		const size_t next = Utf8NextChar(text, pos);
		if (getWidth(text.substr(0, next)) > x) {
			return static_cast<int>(pos);
		}
		pos = next;
	}
	return static_cast<int>(n);
}

void CFont::drawString(gcn::Graphics *graphics, const std::string &text, int x, int y)
{
	const gcn::ClipRectangle &r = graphics->getCurrentClipArea();
	DrawStringInArea(text, x, y, r.x, r.y, r.width, r.height, r.xOffset, r.yOffset);
}

CFontColor *CFontColor::New(const std::string &ident)
{
	auto it = FontColorMap.find(ident);
	if (it != FontColorMap.end() && it->second) {
		return it->second;
	}
	CFontColor *fc = new CFontColor(ident);
	FontColorMap[ident] = fc;
	AllFontColors.push_back(fc);
	return fc;
}

CFontColor *CFontColor::Get(const std::string &ident)
{
	return FontColorMap[ident];
}

// ---------------------------------------------------------------------------------------
// Text colours
// ---------------------------------------------------------------------------------------

void SetDefaultTextColors(const std::string &normal, const std::string &reverse)
{
	DefaultNormalColorName = normal;
	DefaultReverseColorName = reverse;
	TextColor = LastTextColor = DefaultTextColor = FontColorMap[normal];
	ReverseTextColor = FontColorMap[reverse];
}

void GetDefaultTextColors(std::string &normal, std::string &reverse)
{
	normal = DefaultNormalColorName;
	reverse = DefaultReverseColorName;
}

// ---------------------------------------------------------------------------------------
// Loading and clean-up
// ---------------------------------------------------------------------------------------

void LoadFonts()
{
	for (CFont *font : AllFonts) {
		if (!font->G) {
			continue;
		}
		ShowLoadProgress("Fonts %s", font->G->File.c_str());
		font->G->Load();
		font->MeasureWidths();
		if (UseOpenGL) {
			font->MakeFontColorTextures();
		}
	}
	SmallFont = FontMap["small"];
	GameFont = FontMap["game"];
	LargeFont = FontMap["large"];
}

void CleanFonts()
{
	for (CFont *font : AllFonts) {
		DestroyFontColorGraphics(font, true);
		FontColorGraphics.erase(font);
		delete font;
	}
	FontColorGraphics.clear();
	AllFonts.clear();
	FontMap.clear();
	for (CFontColor *fc : AllFontColors) {
		delete fc;
	}
	AllFontColors.clear();
	FontColorMap.clear();
	SmallFont = GameFont = LargeFont = nullptr;
	// The colours are gone: nothing may keep drawing with them. The next
	// SetDefaultTextColors sets them again.
	TextColor = LastTextColor = DefaultTextColor = ReverseTextColor = nullptr;
}

void FreeOpenGLFonts()
{
	if (!HaveGLContext()) {
		return;
	}
	for (auto &font : FontColorGraphics) {
		for (auto &entry : font.second) {
			CGraphic *g = entry.second;
			if (g && g->Textures) {
				glDeleteTextures(g->NumTextures, g->Textures);
			}
		}
	}
}

void ReloadFonts()
{
	for (CFont *font : AllFonts) {
		if (!font->G) {
			continue;
		}
		// The old context's texture names are gone with it.
		DestroyFontColorGraphics(font, false);
		font->MakeFontColorTextures();
	}
}

// ---------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------

bool DecodeUtf8Char(const std::string &text, size_t &pos, int &code)
{
	const unsigned char *s = reinterpret_cast<const unsigned char *>(text.c_str());
	if (pos >= text.size() || s[pos] == 0) {
		return false;
	}
	const unsigned char lead = s[pos++];
	if (lead < 0x80) {
		code = lead;
		return true;
	}
	int follow;
	unsigned value;
	if ((lead & 0xE0) == 0xC0) {
		follow = 1;
		value = lead & 0x1F;
	} else if ((lead & 0xF0) == 0xE0) {
		follow = 2;
		value = lead & 0x0F;
	} else if ((lead & 0xF8) == 0xF0) {
		follow = 3;
		value = lead & 0x07;
	} else if ((lead & 0xFC) == 0xF8) {
		follow = 4;
		value = lead & 0x03;
	} else if ((lead & 0xFE) == 0xFC) {
		follow = 5;
		value = lead & 0x01;
	} else {
		return false;
	}
	for (int i = 0; i < follow; ++i) {
		// The terminating zero fails this test, so nothing is read past the text.
		const unsigned char b = s[pos];
		if ((b & 0xC0) != 0x80) {
			return false;
		}
		++pos;
		value = value << 6 | (b & 0x3F);
	}
	code = static_cast<int>(value);
	return true;
}

void FormatNumber(int number, std::string &out)
{
	// In 64 bits, so that the smallest int has a magnitude too.
	long long n = number;
	const bool negative = n < 0;
	if (negative) {
		n = -n;
	}
	const std::string digits = std::to_string(n);
	out.clear();
	if (negative) {
		out += '-';
	}
	const size_t len = digits.size();
	for (size_t i = 0; i < len; ++i) {
		if (i > 0 && (len - i) % 3 == 0) {
			out += ',';
		}
		out += digits[i];
	}
}

std::string FormatNumber(int number)
{
	std::string out;
	FormatNumber(number, out);
	return out;
}

static bool IsContinuation(char c)
{
	return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t Utf8NextChar(const std::string &text, size_t pos)
{
	const size_t n = text.size();
	if (pos >= n) {
		return n;
	}
	const unsigned char c = static_cast<unsigned char>(text[pos]);
	size_t more = 0;
	if ((c & 0xE0) == 0xC0) {
		more = 1;
	} else if ((c & 0xF0) == 0xE0) {
		more = 2;
	}
	++pos;
	while (more > 0 && pos < n && IsContinuation(text[pos])) {
		++pos;
		--more;
	}
	return pos;
}

size_t Utf8PrevChar(const std::string &text, size_t pos)
{
	pos = std::min(pos, text.size());
	if (pos == 0) {
		return 0;
	}
	// The lead byte is at most two continuation bytes back; when what lies there does not
	// reach pos as one character, the byte before pos stands alone.
	size_t k = pos - 1;
	while (k > 0 && IsContinuation(text[k]) && pos - k < 3) {
		--k;
	}
	return Utf8NextChar(text, k) == pos ? k : pos - 1;
}

size_t Utf8CharStart(const std::string &text, size_t pos)
{
	pos = std::min(pos, text.size());
	size_t start = 0, p = 0;
	while (p < pos) {
		start = p;
		p = Utf8NextChar(text, p);
	}
	return p == pos ? pos : start;
}

int GetHotKey(const std::string &caption)
{
	const char *s = caption.c_str();
	size_t pos = 0;
	int code;
	while (DecodeUtf8Char(caption, pos, code)) {
		if (code != '~') {
			continue;
		}
		const char b = s[pos];
		if (b == 0) {
			return 0;
		}
		if (b == '!') {
			++pos;
			return DecodeUtf8Char(caption, pos, code) ? code : 0;
		}
		if (b == '<') {
			++pos;
			const char *end = strchr(s + pos, '~');
			const std::string name = end ? std::string(s + pos, end) : std::string(s + pos);
			return gcn::hotKeyFromName(name);
		}
	}
	return 0;
}

// ---------------------------------------------------------------------------------------
// Glyphs and texts
// ---------------------------------------------------------------------------------------

void DrawGlyph(const CGraphic *sheet, int gx, int gy, int w, int h, int x, int y)
{
	if (!sheet) {
		return;
	}
	// Only the sheet's own pixels are ever read.
	if (gx < 0 || gy < 0 || w <= 0 || h <= 0 || gx >= sheet->GraphicWidth ||
	    gy >= sheet->GraphicHeight) {
		return;
	}
	w = std::min(w, sheet->GraphicWidth - gx);
	h = std::min(h, sheet->GraphicHeight - gy);
	if (!UseOpenGL) {
		// The sheet is shared by every colour: its inks are set again for each glyph.
		ApplyFontColor(sheet->Surface, TextColor);
	}
	sheet->DrawSub(gx, gy, w, h, x, y);
}

void DrawGlyphClip(const CGraphic *sheet, int gx, int gy, int w, int h, int x, int y)
{
	int x2 = x + w - 1;
	int y2 = y + h - 1;
	if (x > ClipX2 || y > ClipY2 || x2 < ClipX1 || y2 < ClipY1) {
		return;
	}
	if (x < ClipX1) {
		gx += ClipX1 - x;
		x = ClipX1;
	}
	if (y < ClipY1) {
		gy += ClipY1 - y;
		y = ClipY1;
	}
	x2 = std::min(x2, ClipX2);
	y2 = std::min(y2, ClipY2);
	DrawGlyph(sheet, gx, gy, x2 - x + 1, y2 - y + 1, x, y);
}

int DrawText(int x, int y, CFont *font, const std::string &text)
{
	return DrawTextCore(x, y, font, text, false);
}

int DrawTextClip(int x, int y, CFont *font, const std::string &text)
{
	return DrawTextCore(x, y, font, text, true);
}

int DrawReverseText(int x, int y, CFont *font, const std::string &text)
{
	TextColor = ReverseTextColor;
	const int w = DrawTextCore(x, y, font, text, false);
	TextColor = DefaultTextColor;
	return w;
}

int DrawReverseTextClip(int x, int y, CFont *font, const std::string &text)
{
	TextColor = ReverseTextColor;
	const int w = DrawTextCore(x, y, font, text, true);
	TextColor = DefaultTextColor;
	return w;
}

int DrawNumber(int x, int y, CFont *font, int number)
{
	return DrawText(x, y, font, FormatNumber(number));
}

int DrawNumberClip(int x, int y, CFont *font, int number)
{
	return DrawTextClip(x, y, font, FormatNumber(number));
}

int DrawReverseNumber(int x, int y, CFont *font, int number)
{
	return DrawReverseText(x, y, font, FormatNumber(number));
}

int DrawReverseNumberClip(int x, int y, CFont *font, int number)
{
	return DrawReverseTextClip(x, y, font, FormatNumber(number));
}

int DrawTextCentered(int x, int y, CFont *font, const std::string &text)
{
	const int w = font ? font->Width(text) : 0;
	DrawText(x - w / 2, y, font, text);
	return w / 2;
}
