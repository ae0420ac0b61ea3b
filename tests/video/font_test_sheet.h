#ifndef TESTS_VIDEO_FONT_TEST_SHEET_H
#define TESTS_VIDEO_FONT_TEST_SHEET_H

// Glyph sheets of the tests' own, written as palette PNGs, and the font colours they are
// drawn in.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "graphic_test_screen.h"
#include "video/font.h"

namespace font_test {

// The sheets' colour key: not an ink, so that ink 0 can be told from the background.
constexpr int Key = 15;
// A palette entry past the inks: it keeps the sheet's own colour.
constexpr int OwnColorIndex = 9;
constexpr SDL_Color OwnColor = {0, 128, 255, 0};

// A sheet of cols x rows cells of w x h pixels. Glyphs are given by cell, as rows of
// characters: '0' to '9' a palette index, anything else the colour key.
inline bool WriteSheet(const std::string &path, int w, int h, int cols, int rows,
                       const std::map<int, std::vector<std::string>> &glyphs)
{
	const int width = w * cols;
	const int height = h * rows;
	std::vector<uint8_t> data(static_cast<size_t>(width) * height, Key);
	for (const auto &glyph : glyphs) {
		const int ox = glyph.first % cols * w;
		const int oy = glyph.first / cols * h;
		for (size_t y = 0; y < glyph.second.size(); ++y) {
			for (size_t x = 0; x < glyph.second[y].size(); ++x) {
				const char c = glyph.second[y][x];
				if (c >= '0' && c <= '9') {
					data[(oy + y) * width + ox + x] = static_cast<uint8_t>(c - '0');
				}
			}
		}
	}
	std::vector<SDL_Color> palette(16, SDL_Color{40, 40, 40, 0});
	palette[OwnColorIndex] = OwnColor;
	return graphic_test::WritePng(path, width, height, data, &palette, Key);
}

// A colour whose nine entries are all distinct: entry i is (r, g, b + i).
inline CFontColor *DefineColor(const std::string &name, int r, int g, int b)
{
	CFontColor *fc = CFontColor::New(name);
	for (int i = 0; i < MaxFontColors; ++i) {
		fc->Colors[i] = CColor(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
		                       static_cast<unsigned char>(b + i), 255);
	}
	return fc;
}

// The screen as rows of letters from a table of pixel values; '?' for anything else.
inline std::vector<std::string> Picture(int x, int y, int w, int h,
                                        const std::map<uint32_t, char> &letters)
{
	std::vector<std::string> rows;
	for (int j = 0; j < h; ++j) {
		std::string row;
		for (int i = 0; i < w; ++i) {
			auto it = letters.find(graphic_test::GetPixel(x + i, y + j));
			row += it != letters.end() ? it->second : '?';
		}
		rows.push_back(row);
	}
	return rows;
}

} // namespace font_test

#endif
