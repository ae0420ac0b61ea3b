/*
 * Holds the style table; a style being destroyed is first passed to ForgetScriptHandles.
 */
#include "ui/button_style.h"

#include "bindings/script_handles.h"

std::map<std::string, ButtonStyle *> ButtonStyleMap;

ButtonStyle::~ButtonStyle()
{
	ForgetScriptHandles(this);
}

ButtonStyle *FindButtonStyle(const std::string &style)
{
	return ButtonStyleMap[style];
}
