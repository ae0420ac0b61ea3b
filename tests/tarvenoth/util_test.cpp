/*
 * Pins down small helpers: a seeded random generator, an integer square root, bounded C string
 * functions, stepping through UTF-8 text and reading the clipboard. Many checks run a table of
 * cases through one function and compare both its result and what it left in its target, so a
 * refused call is also tested for side effects. The random tests share the global SyncRandSeed and
 * therefore call InitSyncRand first. The clipboard test depends on process-wide state too, the Qt
 * application object.
 */
#include "tarvenoth/util.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Each result is the upper 16 bits of the seed before the step: 0x87654321 gives 0x8765, which is
// 34661, and the next seed 0x4A477902 gives 0x4A47, which is 19015.
TEST(SyncRandTest, FixedSeedGivesTheSameSequenceEverywhere)
{
	InitSyncRand();
	EXPECT_EQ(SyncRandSeed, 0x87654321u);
	EXPECT_EQ(SyncRand(), 34661);
	EXPECT_EQ(SyncRandSeed, 0x4A477902u);
	EXPECT_EQ(SyncRand(), 19015);
	EXPECT_EQ(SyncRandSeed, 0x7C850CC3u);
	EXPECT_EQ(SyncRand(), 31877);
	EXPECT_EQ(SyncRandSeed, 0xF5930264u);
}

TEST(SyncRandTest, BoundedFormAdvancesTheSameGenerator)
{
	InitSyncRand();
	// The bound is applied as a remainder, so 34661 gives 61 here and 19015 gives 15 below. A
	// bounded call still takes one step, so the unbounded call at the end returns the third number
	// of the sequence.
	EXPECT_EQ(SyncRand(100), 34661 % 100);
	EXPECT_EQ(SyncRandSeed, 0x4A477902u);
	EXPECT_EQ(SyncRand(1000), 19015 % 1000);
	EXPECT_EQ(SyncRand(), 31877);
}

TEST(SyncRandTest, ZeroBoundThrowsAndLeavesTheSeed)
{
	InitSyncRand();
	// The bound must be checked before the seed moves, or a caught exception would shift the
	// numbers that follow.
	EXPECT_THROW(SyncRand(0), std::domain_error);
	EXPECT_EQ(SyncRandSeed, 0x87654321u);
	EXPECT_EQ(SyncRand(), 34661);
}

TEST(IsqrtTest, Table)
{
	// 46340 is the largest int whose square fits an int: 46341 squared is 2147488281, above
	// INT_MAX. These cases catch an overflowing intermediate square, and negative input gives 0.
	const struct { int n, root; } cases[] = {
		{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {15, 3}, {16, 4}, {17, 4},
		{46340 * 46340 - 1, 46339}, {46340 * 46340, 46340}, {2147483647, 46340},
		{-1, 0}, {INT_MIN, 0},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(isqrt(c.n), c.root) << "n = " << c.n;
	}
}

TEST(BoundedStringTest, Strnlen)
{
	EXPECT_EQ(tvn::strnlen("", 5), 0u);
	EXPECT_EQ(tvn::strnlen("abc", 0), 0u);
	EXPECT_EQ(tvn::strnlen("abc", 2), 2u);
	EXPECT_EQ(tvn::strnlen("abc", 3), 3u);
	EXPECT_EQ(tvn::strnlen("abc", 10), 3u);
}

// One call of a bounded copy or append into a 4-byte target that starts as `initial`.
struct CopyCase
{
	const char *name;
	const char *initial;
	const char *src;
	size_t count;       // strncpy_s only
	// Zero for success, otherwise the error code that the call returns directly.
	int result;
	const char *after;  // the target's text afterwards
};

TEST(BoundedStringTest, StrcpyS)
{
	// Three characters and the terminator just fill the 4-byte target. A refused copy leaves the
	// old text in place instead of truncating.
	const CopyCase cases[] = {
		{"fits exactly", "zz", "abc", 0, 0, "abc"},
		{"empty source", "zz", "", 0, 0, ""},
		{"one too long", "zz", "abcd", 0, ERANGE, "zz"},
		{"null source", "zz", nullptr, 0, EINVAL, "zz"},
	};
	for (const auto &c : cases) {
		char dst[4];
		strcpy(dst, c.initial);
		EXPECT_EQ(tvn::strcpy_s(dst, sizeof(dst), c.src), c.result) << c.name;
		EXPECT_STREQ(dst, c.after) << c.name;
	}
	EXPECT_EQ(tvn::strcpy_s(nullptr, 4, "a"), EINVAL);
	char one[1] = {'x'};
	// Even an empty source needs one byte for its terminator, so size 0 is a range error and
	// nothing is written.
	EXPECT_EQ(tvn::strcpy_s(one, 0, ""), ERANGE);
	EXPECT_EQ(one[0], 'x');
}

TEST(BoundedStringTest, StrcatS)
{
	const CopyCase cases[] = {
		{"fits exactly", "ab", "c", 0, 0, "abc"},
		{"into empty", "", "abc", 0, 0, "abc"},
		{"one too long", "ab", "cd", 0, ERANGE, "ab"},
		{"null source", "ab", nullptr, 0, EINVAL, "ab"},
	};
	for (const auto &c : cases) {
		char dst[4];
		strcpy(dst, c.initial);
		EXPECT_EQ(tvn::strcat_s(dst, sizeof(dst), c.src), c.result) << c.name;
		EXPECT_STREQ(dst, c.after) << c.name;
	}
	// A target without a terminator inside its size is refused untouched.
	char full[4] = {'w', 'x', 'y', 'z'};
	EXPECT_EQ(tvn::strcat_s(full, sizeof(full), "a"), EINVAL);
	// The array has no terminator, so it is compared by length and not as a string.
	EXPECT_EQ(memcmp(full, "wxyz", 4), 0);
	EXPECT_EQ(tvn::strcat_s(nullptr, 4, "a"), EINVAL);
}

TEST(BoundedStringTest, StrncpyS)
{
	// The largest size_t asks for as much as fits: truncation then counts as success.
	const size_t all = static_cast<size_t>(-1);
	// With an explicit count, too little room is an error that empties the target: 4 characters
	// plus the terminator need 5 bytes. A null source is refused earlier and leaves "zz".
	const CopyCase cases[] = {
		{"all, truncated to fit", "zz", "abcdef", all, 0, "abc"},
		{"all, short source", "zz", "ab", all, 0, "ab"},
		{"count below length", "zz", "abcdef", 2, 0, "ab"},
		{"count fits exactly", "zz", "abcdef", 3, 0, "abc"},
		{"count does not fit", "zz", "abcdef", 4, EINVAL, ""},
		{"count beyond a short source", "zz", "ab", 10, 0, "ab"},
		{"count zero", "zz", "abc", 0, 0, ""},
		{"null source", "zz", nullptr, 2, EINVAL, "zz"},
	};
	for (const auto &c : cases) {
		char dst[4];
		strcpy(dst, c.initial);
		EXPECT_EQ(tvn::strncpy_s(dst, sizeof(dst), c.src, c.count), c.result) << c.name;
		EXPECT_STREQ(dst, c.after) << c.name;
	}
	char dst[4] = "zz";
	EXPECT_EQ(tvn::strncpy_s(dst, 0, "a", all), EINVAL);
	EXPECT_STREQ(dst, "zz");
	EXPECT_EQ(tvn::strncpy_s(nullptr, 4, "a", all), EINVAL);
}

TEST(BoundedStringTest, SnprintfS)
{
	char buf[8] = "old";
	EXPECT_EQ(tvn::snprintf_s(buf, sizeof(buf), "%d-%s", 42, "ab"), 5);
	EXPECT_STREQ(buf, "42-ab");

	EXPECT_EQ(tvn::snprintf_s(buf, sizeof(buf), "%s", "1234567"), 7);
	EXPECT_STREQ(buf, "1234567");

	errno = 0;
	// Eight characters leave no room for the terminator. The buffer is emptied, not cut to seven,
	// and errno was cleared above so that an old EINVAL cannot pass for this one.
	EXPECT_EQ(tvn::snprintf_s(buf, sizeof(buf), "%s", "12345678"), -1);
	EXPECT_EQ(errno, EINVAL);
	EXPECT_STREQ(buf, "");

	strcpy(buf, "old");
	errno = 0;
	const char *noformat = nullptr;
	EXPECT_EQ(tvn::snprintf_s(buf, sizeof(buf), noformat), -1);
	EXPECT_EQ(errno, EINVAL);
	EXPECT_STREQ(buf, "");

	errno = 0;
	EXPECT_EQ(tvn::snprintf_s(nullptr, 8, "x"), -1);
	EXPECT_EQ(errno, EINVAL);
}

TEST(BoundedStringTest, Strcasestr)
{
	// An offset of -1 stands for a null result. In "aAbB" the match starts at 1, because "aA"
	// fails on its second character and "Ab" fits.
	const struct { const char *text, *pattern; int offset; } cases[] = {
		{"Hello World", "WORLD", 6},
		{"Hello World", "hello world", 0},
		{"aAbB", "ab", 1},
		{"abc", "c", 2},
		{"abc", "x", -1},
		{"abc", "", -1},   // unlike the C library's, an empty pattern finds nothing
		{"", "a", -1},
		{"", "", -1},
		{"ab", "abc", -1},
		{nullptr, "a", -1},
		{"a", nullptr, -1},
	};
	for (const auto &c : cases) {
		const char *found = tvn::strcasestr(c.text, c.pattern);
		if (c.offset < 0) {
			EXPECT_EQ(found, nullptr) << (c.text ? c.text : "(null)") << " / "
			                          << (c.pattern ? c.pattern : "(null)");
		} else {
			EXPECT_EQ(found, c.text + c.offset) << c.text << " / " << c.pattern;
		}
	}
}

TEST(BoundedStringTest, Strdcat3JoinsIntoANewText)
{
	// The caller owns the new text, which is released here with delete[].
	std::unique_ptr<char[]> joined(strdcat3("ab", "", "cde"));
	ASSERT_NE(joined, nullptr);
	EXPECT_STREQ(joined.get(), "abcde");
}

// "a", a two-byte "é", a three-byte euro sign, "b": characters start at 0, 1, 3 and 6.
const std::string Mixed = "a\xC3\xA9\xE2\x82\xAC" "b";

TEST(Utf8Test, StepsOverWholeCharacters)
{
	// The text has 7 bytes, so 7 is its end. Stepping on from there gives 8, and stepping back
	// from 8 returns to 7.
	const struct { int pos, next, prev; } cases[] = {
		{0, 1, -1}, {1, 3, 0}, {3, 6, 1}, {6, 7, 3}, {7, 8, 6},
		{8, 8, 7},  // one past the end, where UTF8GetNext left it
	};
	for (const auto &c : cases) {
		// No step forward is taken from 8; the 8 in that row's next column is a filler.
		if (c.pos < 8) {
			EXPECT_EQ(UTF8GetNext(Mixed, c.pos), c.next) << "next of " << c.pos;
		}
		EXPECT_EQ(UTF8GetPrev(Mixed, c.pos), c.prev) << "prev of " << c.pos;
	}
	EXPECT_EQ(UTF8GetNext("", 0), 1);
	EXPECT_EQ(UTF8GetPrev("", 0), -1);
	// From inside a character, backwards finds its start.
	EXPECT_EQ(UTF8GetPrev(Mixed, 5), 3);
}

TEST(Utf8Test, InvalidBytesAreReported)
{
	// After a report, a forward step gives up on the rest and returns the text's length; a
	// backward step that finds no lead byte stops at 0.
	const struct { std::string text; int pos; bool next; int result; } cases[] = {
		{Mixed, 2, true, 7},                    // continuation byte
		{"a\xF0\x9F\x98\x80", 1, true, 5},      // four-byte lead
		{"a\xFF", 1, true, 2},
		{"\x80\x80x", 2, false, 0},              // no lead byte before the start
	};
	for (const auto &c : cases) {
		testing::internal::CaptureStderr();
		int result = c.next ? UTF8GetNext(c.text, c.pos) : UTF8GetPrev(c.text, c.pos);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid UTF8.\n") << c.pos;
		EXPECT_EQ(result, c.result) << c.pos;
	}
}

TEST(Utf8Test, CutOffSequenceEndsAtTheEnd)
{
	// The lead byte promises three bytes, which would end at 4, but the result is held to the
	// length 3.
	EXPECT_EQ(UTF8GetNext("a\xE2\x82", 1), 3);
	EXPECT_EQ(UTF8GetNext("a\xC3", 1), 2);
}

TEST(ClipboardTest, OnlyPrintableAsciiIsPasted)
{
	std::string out = "unchanged";
	std::unique_ptr<QGuiApplication> app;
	// This part is skipped when something in the process has already created an application.
	if (!QCoreApplication::instance()) {
		// Without a GUI application there is no clipboard to read.
		EXPECT_EQ(GetClipboard(out), -1);
		EXPECT_EQ(out, "unchanged");

		if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
			qputenv("QT_QPA_PLATFORM", "offscreen");
		}
		// QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
		// these must outlast the constructor call.
		static int argc = 1;
		static char name[] = "util_tests";
		static char *argv[] = {name, nullptr};
		app = std::make_unique<QGuiApplication>(argc, argv);
	}
	ASSERT_NE(qobject_cast<QGuiApplication *>(QCoreApplication::instance()), nullptr);
	QClipboard *clipboard = QGuiApplication::clipboard();
	ASSERT_NE(clipboard, nullptr);

	clipboard->setText("Hello, World! ~{}");
	if (clipboard->text() != "Hello, World! ~{}") {
		GTEST_SKIP() << "the platform's clipboard does not keep text inside the process";
	}
	EXPECT_EQ(GetClipboard(out), 0);
	EXPECT_EQ(out, "Hello, World! ~{}");

	// A single character outside printable ASCII refuses the whole text, and the output string
	// keeps its old value.
	const char *refused[] = {"two\nlines", "tab\there", "caf\xC3\xA9"};
	for (const char *text : refused) {
		out = "unchanged";
		clipboard->setText(QString::fromUtf8(text));
		EXPECT_EQ(GetClipboard(out), -1) << text;
		EXPECT_EQ(out, "unchanged") << text;
	}

	clipboard->clear();
	EXPECT_EQ(GetClipboard(out), -1);
	EXPECT_EQ(out, "unchanged");
}

} // namespace
