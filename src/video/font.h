#ifndef VIDEO_FONT_H
#define VIDEO_FONT_H

// Fonts and text drawing.

#include <string>

void SetDefaultTextColors(const std::string &normal, const std::string &reverse);
void LoadFonts();

#endif
