#include "ui/interface.h"

#include <cstdarg>
#include <cstdio>

#include "video/cursor.h"

CUserInterface UI;
CPreference Preference;
int InterfaceState = InterfaceStateNormal;
int ButtonUnderCursor = -1;
CursorStates CursorState = CursorStatePoint;

std::string ClickMissile;
std::string DamageMissile;
bool RightClickAttacks = false;
std::string GroupKeys = "0123456789`";

std::deque<std::string> Messages;

// The newest messages kept.
static constexpr size_t MaxMessages = 64;

void SetMessage(const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	va_list copy;
	va_copy(copy, ap);
	const int n = vsnprintf(nullptr, 0, fmt, copy);
	va_end(copy);
	std::string text;
	if (n > 0) {
		text.resize(size_t(n) + 1);
		vsnprintf(&text[0], text.size(), fmt, ap);
		text.resize(size_t(n));
	}
	va_end(ap);
	Messages.push_back(text);
	while (Messages.size() > MaxMessages) {
		Messages.pop_front();
	}
}

void CUserInterface::Load()
{
	// The cursor entries are resolved once the scripts have defined every cursor.
	if (!PointCursor.Name.empty()) {
		PointCursor.Cursor = CursorByIdent(PointCursor.Name);
	}
}

void InitUserInterface()
{
}
