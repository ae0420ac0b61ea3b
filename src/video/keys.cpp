/*
 * Keeps two tables linking SDL key codes and key names, and answers lookups in both directions.
 * Both lookup functions call InitKeyNames first, so a caller need not do so. The filled
 * KeyCodeNames doubles as the sign that the tables are built. A name is sought among the primary
 * names first and among the further names after that.
 */
#include "video/keys.h"

#include <cstdio>
#include <strings.h>

#include "tarvenoth/translate.h"

std::map<int, std::string> KeyCodeNames;
std::map<std::string, int, KeyNameLess> KeyNameCodes;

void InitKeyNames()
{
	// Stands before the early return so that a word from another translation is picked up by a
	// later call; words entered earlier stay in the map.
	KeyNameCodes[Translate("esc")] = 27;
	if (!KeyCodeNames.empty()) {
		return;
	}
	static const struct {
		int code;
		const char *name;
	} names[] = {
		{8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"},
		{32, " "}, {33, "!"}, {34, "\""}, {35, "#"}, {36, "$"},
		{38, "&"}, {39, "'"}, {40, "("}, {41, ")"}, {42, "*"}, {43, "+"}, {44, ","}, {45, "-"},
		{46, "."}, {47, "/"},
		{58, ":"}, {59, ";"}, {60, "<"}, {61, "="}, {62, ">"}, {63, "?"}, {64, "@"},
		{91, "["}, {92, "\\"}, {93, "]"}, {96, "`"},
		{127, "delete"},
		{266, "kp_period"}, {267, "kp_divide"}, {268, "kp_multiply"}, {269, "kp_minus"},
		{270, "kp_plus"}, {271, "kp_enter"}, {272, "kp_equals"},
		{273, "up"}, {274, "down"}, {275, "right"}, {276, "left"}, {277, "insert"}, {278, "home"},
		{279, "end"}, {280, "pageup"}, {281, "pagedown"},
		{315, "help"}, {316, "print"}, {317, "sysreq"}, {318, "break"}, {319, "menu"},
		{320, "power"}, {321, "euro"}, {322, "undo"},
	};
	for (const auto &n : names) {
		KeyCodeNames[n.code] = n.name;
	}
	for (int c = '0'; c <= '9'; ++c) {
		KeyCodeNames[c] = std::string(1, char(c));
	}
	for (int c = 'a'; c <= 'z'; ++c) {
		KeyCodeNames[c] = std::string(1, char(c));
	}
	char buf[16];
	for (int code = 256; code <= 265; ++code) {
		snprintf(buf, sizeof(buf), "kp_%d", code - 256);
		KeyCodeNames[code] = buf;
	}
	// Code 282 becomes f1 and code 296 becomes f15.
	for (int code = 282; code <= 296; ++code) {
		snprintf(buf, sizeof(buf), "f%d", code - 281);
		KeyCodeNames[code] = buf;
		snprintf(buf, sizeof(buf), "F%d", code - 281);
		KeyNameCodes[buf] = code;
	}
}

int KeyCodeFromName(const std::string &name)
{
	InitKeyNames();
	// The map is ordered by code, so the lowest code wins if two names match. The sizes are
	// compared as well because strcasecmp stops at the first null character.
	for (const auto &entry : KeyCodeNames) {
		if (entry.second.size() == name.size() && strcasecmp(entry.second.c_str(), name.c_str()) == 0) {
			return entry.first;
		}
	}
	for (const auto &entry : KeyNameCodes) {
		if (entry.first.size() == name.size() && strcasecmp(entry.first.c_str(), name.c_str()) == 0) {
			return entry.second;
		}
	}
	return 0;
}

std::string KeyNameFromCode(int code)
{
	// The table is built first: a lookup before the video start would otherwise miss every
	// name, and the empty entry it leaves would keep the table from ever being filled.
	InitKeyNames();
	return KeyCodeNames[code];
}
