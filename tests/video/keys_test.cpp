// Key names both ways.

#include <gtest/gtest.h>

#include "tarvenoth/translate.h"
#include "video/keys.h"

namespace {

TEST(KeyNames, NameToCode)
{
	const struct {
		const char *name;
		int code;
	} cases[] = {
		{"a", 97},        {"z", 122},        {"A", 97},          {"0", 48},          {"9", 57},
		{"kp_0", 256},    {"kp_9", 265},     {"KP_ENTER", 271},  {"kp_equals", 272}, {"kp_period", 266},
		{"f1", 282},      {"F5", 286},       {"f15", 296},       {"F15", 296},       {"undo", 322},
		{"help", 315},    {"escape", 27},    {"ESCAPE", 27},     {"Return", 13},     {" ", 32},
		{"\"", 34},       {"\\", 92},        {"`", 96},          {"@", 64},          {"delete", 127},
		{"pagedown", 281}, {"up", 273},      {"shift", 0},       {"f16", 0},         {"kp_10", 0},
		{"", 0},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(KeyCodeFromName(c.name), c.code) << "name '" << c.name << "'";
	}
}

TEST(KeyNames, CodeToName)
{
	const struct {
		int code;
		const char *name;
	} cases[] = {
		{13, "return"}, {8, "backspace"}, {32, " "},      {34, "\""},     {97, "a"},   {256, "kp_0"},
		{265, "kp_9"},  {270, "kp_plus"}, {282, "f1"},    {296, "f15"},   {318, "break"}, {321, "euro"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(KeyNameFromCode(c.code), c.name) << "code " << c.code;
	}
}

TEST(KeyNames, EveryPrimaryNameLeadsBackToItsCode)
{
	InitKeyNames();
	ASSERT_FALSE(KeyCodeNames.empty());
	for (const auto &entry : KeyCodeNames) {
		if (!entry.second.empty()) {
			EXPECT_EQ(KeyCodeFromName(entry.second), entry.first) << "'" << entry.second << "'";
		}
	}
}

// Looking up a code without a name stores an empty name, which the lookup by name then finds.
TEST(KeyNames, CodeWithoutNameLeavesAnEmptyEntry)
{
	EXPECT_EQ(KeyNameFromCode(95), "");
	EXPECT_EQ(KeyNameFromCode(37), "");
	EXPECT_EQ(KeyNameFromCode(94), "");
	EXPECT_EQ(KeyCodeFromName(""), 37);
	// Later tests look names up in a table without the empty entries.
	KeyCodeNames.clear();
	KeyNameCodes.clear();
}

// A lookup before the table is built neither misses names nor keeps the table from being
// filled later.
TEST(KeyNames, LookupsBeforeTheTableIsBuilt)
{
	KeyCodeNames.clear();
	KeyNameCodes.clear();
	EXPECT_EQ(KeyNameFromCode(37), "");
	EXPECT_EQ(KeyNameFromCode(13), "return");
	EXPECT_EQ(KeyCodeFromName("f3"), 284);
	KeyCodeNames.clear();
	KeyNameCodes.clear();
	EXPECT_EQ(KeyCodeFromName("unknown"), 0);
	EXPECT_EQ(KeyNameFromCode(281), "pagedown");
}

// The translated word for "esc" names Escape in every language used so far.
TEST(KeyNames, TranslatedEscapeAccumulates)
{
	AddTranslation("esc", "echap");
	EXPECT_EQ(KeyCodeFromName("echap"), 27);
	EXPECT_EQ(KeyCodeFromName("ECHAP"), 27);
	AddTranslation("esc", "flucht");
	EXPECT_EQ(KeyCodeFromName("flucht"), 27);
	EXPECT_EQ(KeyCodeFromName("echap"), 27);
	EXPECT_EQ(KeyNameFromCode(27), "escape");
}

} // namespace
