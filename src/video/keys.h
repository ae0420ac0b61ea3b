#ifndef VIDEO_KEYS_H
#define VIDEO_KEYS_H

// Key names both ways. Key codes are SDL 1.2's key symbols.

#include <map>
#include <string>

struct KeyNameLess
{
	bool operator()(const std::string &a, const std::string &b) const { return a < b; }
};

extern std::map<int, std::string> KeyCodeNames;              // primary name of each code
extern std::map<std::string, int, KeyNameLess> KeyNameCodes; // further names

// Builds the tables; the translated word for "esc" is entered at every call.
void InitKeyNames();
// The code of a name, compared without regard to letter case; 0 when unknown.
int KeyCodeFromName(const std::string &name);
// The primary name of a code; an empty name for a code without one.
std::string KeyNameFromCode(int code);

#endif
