#include "ui/button_style.h"

std::map<std::string, ButtonStyle *> ButtonStyleMap;

ButtonStyle *FindButtonStyle(const std::string &style)
{
	return ButtonStyleMap[style];
}
