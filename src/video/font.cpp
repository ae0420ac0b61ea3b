#include "video/font.h"

static std::string DefaultNormalColor;
static std::string DefaultReverseColor;

void SetDefaultTextColors(const std::string &normal, const std::string &reverse)
{
	DefaultNormalColor = normal;
	DefaultReverseColor = reverse;
}

void LoadFonts()
{
}
