/*
 * Checks the text lookup and the reading of PO files from outside, by what Translate gives back
 * and by what lands on stderr. Most tests write a small PO file into a temporary folder, load it
 * with LoadPO or SetTranslationsFiles, and then look its ids up. Entries go into one table shared
 * by the whole process, so a later load replaces what an earlier one set for the same id. The last
 * test relies on that order, and also follows the two global names that record which files were
 * loaded.
 */
#include "tarvenoth/translate.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

// The translation table lives as long as the process and is never emptied, so every test
// uses message ids of its own.

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Drops the result of LoadPO, so tests that care about success call LoadPO themselves. Captures of
// stderr cannot be nested: do not call this while another one is open.
std::string LoadCapturingErrors(const std::string &file)
{
	testing::internal::CaptureStderr();
	LoadPO(file);
	return testing::internal::GetCapturedStderr();
}

TEST(TranslateTest, UnknownTextComesBackAsTheSameObject)
{
	const std::string text = "translate-test: no entry for this";
	// Compares addresses, not contents: an unknown text is returned as a reference to the
	// argument, so the caller's string has to outlive the result.
	EXPECT_EQ(&Translate(text), &text);
}

TEST(TranslateTest, AddTranslationSetsAndReplaces)
{
	AddTranslation("add-1", "first");
	EXPECT_EQ(Translate("add-1"), "first");
	AddTranslation("add-1", "second");
	EXPECT_EQ(Translate("add-1"), "second");
	// An empty translation maps the text to itself.
	AddTranslation("add-1", "");
	// Here the result may refer to the temporary made from the literal, which lives just to the
	// end of the full expression. Compare it at once and do not keep the reference.
	EXPECT_EQ(Translate("add-1"), "add-1");
}

TEST(LoadPOTest, ReadsEntriesContinuationsAndEscapes)
{
	TempDir dir;
	// Starts with the UTF-8 signature and the first entry straight after it, so a signature
	// left in place would hide that entry.
	WriteFile(dir / "game.po",
	          "\xEF\xBB\xBFmsgid \"po-first\"\n"
	          "msgstr \"Erste\"\n"
	          "\n"
	          "# a comment\n"
	          "#, fuzzy\n"
	          "msgid \"\"\n"
	          "msgstr \"\"\n"
	          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
	          "\n"
	          "msgid \"\"\n"
	          "\"po-joined \"\n"
	          "\"over lines\"\n"
	          "msgstr \"zusammen\"\n"
	          "\"gefügt\"\n"
	          "\n"
	          "msgid \"po-escapes\"\n"
	          "msgstr \"q\\\" b\\\\ n\\n r\\r t\\t\" trailing text is ignored\n"
	          "\n"
	          "msgid    \"po-blanks\"\n"
	          "msgstr   \"Leerzeichen\"\n"
	          "\n"
	          "msgid \"po-untranslated\"\n"
	          "msgstr \"\"\n"
	          "\n"
	          "msgid \"po-unclosed\n"
	          "msgstr \"offen\n"
	          "\n"
	          "this line starts with no quote\n"
	          "msgid \"po-crlf\"\r\n"
	          "msgstr \"Zeilenende\"\r\n"
	          "\n"
	          "msgid \"po-last\"\n"
	          "msgstr \"Letzte\"");   // no line break at the end
	// Neither the missing closing quotes, the text after a closing quote nor the stray line counts
	// as an error.
	EXPECT_EQ(LoadCapturingErrors(dir / "game.po"), "");

	// Continuation lines are joined with nothing between them: "po-joined " and "over lines" give
	// "po-joined over lines" because the first piece brings its own blank. An unclosed string ends
	// at its line break, which is not part of the text.
	const struct { const char *id, *text; } cases[] = {
		{"po-first", "Erste"},
		{"po-joined over lines", "zusammengefügt"},
		{"po-escapes", "q\" b\\ n\n r\r t\t"},
		{"po-blanks", "Leerzeichen"},
		{"po-untranslated", "po-untranslated"},
		{"po-unclosed", "offen"},
		{"po-crlf", "Zeilenende"},
		{"po-last", "Letzte"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Translate(c.id), c.text) << c.id;
	}
	// The header entry is never stored.
	EXPECT_EQ(Translate(""), "");
}

TEST(LoadPOTest, BadEscapesAreReportedAndReadingGoesOn)
{
	TempDir dir;
	WriteFile(dir / "bad.po",
	          "msgid \"bad-escape\"\n"
	          "msgstr \"a\\qb\"\n"
	          "msgid \"bad-unterminated\"\n"
	          "msgstr \"cut\\\n"
	          "\"off\"\n"
	          "msgid \"bad-after\"\n"
	          "msgstr \"fine\"\n");
	// One message per bad escape, in file order.
	EXPECT_EQ(LoadCapturingErrors(dir / "bad.po"),
	          "Invalid escape character: q\n"
	          "Unterminated string\n");
	// The unknown escape loses both its characters, so a\qb becomes ab.
	EXPECT_EQ(Translate("bad-escape"), "ab");
	// A backslash at the end of the line is dropped and "cut" is kept; the next quoted line still
	// continues the entry, giving "cutoff".
	EXPECT_EQ(Translate("bad-unterminated"), "cutoff");
	EXPECT_EQ(Translate("bad-after"), "fine");
}

TEST(LoadPOTest, LongTextsAreKeptWhole)
{
	const std::string id = "long-" + std::string(20000, 'i');
	const std::string text(20000, 't');
	TempDir dir;
	// Splits the text into 5000 and 15000 characters, so both a long single line and the joining
	// of long pieces are covered.
	WriteFile(dir / "long.po", "msgid \"" + id + "\"\nmsgstr \"" + text.substr(0, 5000) + "\"\n\"" +
	                               text.substr(5000) + "\"\n");
	LoadPO(dir / "long.po");
	EXPECT_EQ(Translate(id), text);
}

TEST(LoadPOTest, HeaderOnlyFileAddsNothing)
{
	TempDir dir;
	WriteFile(dir / "header.po",
	          "msgid \"\"\n"
	          "msgstr \"\"\n"
	          "\"Project-Id-Version: header-only\\n\"\n");
	EXPECT_EQ(LoadCapturingErrors(dir / "header.po"), "");
	EXPECT_EQ(Translate(""), "");
	// The header's text must not have become an id either.
	EXPECT_EQ(Translate("Project-Id-Version: header-only\n"), "Project-Id-Version: header-only\n");
}

TEST(LoadPOTest, MissingFileIsReported)
{
	TempDir dir;
	const std::string name = dir / "missing.po";
	EXPECT_EQ(LoadCapturingErrors(name), "Could not open file: " + name + "\n");
	EXPECT_EQ(LoadCapturingErrors(""), "");
	// The script learns whether the file was read.
	testing::internal::CaptureStderr();
	EXPECT_FALSE(LoadPO(name));
	testing::internal::GetCapturedStderr();
	WriteFile(dir / "present.po", "msgid \"missing-test\"\nmsgstr \"found\"\n");
	EXPECT_TRUE(LoadPO(dir / "present.po"));
	// An empty name means there is nothing to load, which counts as success and prints nothing.
	EXPECT_TRUE(LoadPO(""));
}

TEST(SetTranslationsFilesTest, GameFileOverridesEngineFileAndNamesAreRecorded)
{
	TempDir dir;
	WriteFile(dir / "engine.po",
	          "msgid \"files-shared\"\nmsgstr \"engine\"\n"
	          "msgid \"files-engine-only\"\nmsgstr \"from engine\"\n");
	WriteFile(dir / "game.po", "msgid \"files-shared\"\nmsgstr \"game\"\n");
	// The engine's file is loaded first and the game's second, so "game" replaces "engine" for the
	// shared id.
	SetTranslationsFiles(dir / "engine.po", dir / "game.po");
	EXPECT_EQ(Translate("files-shared"), "game");
	EXPECT_EQ(Translate("files-engine-only"), "from engine");
	EXPECT_EQ(TarvenothTranslation, dir / "engine.po");
	EXPECT_EQ(GameTranslation, dir / "game.po");

	// An empty name loads nothing but is still recorded.
	EXPECT_TRUE(SetTranslationsFiles(dir / "engine.po", ""));
	// Loading the engine's file again puts its text back over the game's.
	EXPECT_EQ(Translate("files-shared"), "engine");
	EXPECT_EQ(GameTranslation, "");

	// A file that cannot be read is reported and not recorded as loaded.
	testing::internal::CaptureStderr();
	EXPECT_FALSE(SetTranslationsFiles(dir / "engine.po", dir / "game-missing.po"));
	// A missing engine file does not stop the game's file from being loaded and recorded; the
	// result is false if either one fails.
	EXPECT_FALSE(SetTranslationsFiles(dir / "engine-missing.po", dir / "game.po"));
	EXPECT_EQ(TarvenothTranslation, "");
	EXPECT_EQ(GameTranslation, dir / "game.po");
	EXPECT_FALSE(SetTranslationsFiles(dir / "engine.po", dir / "game-missing.po"));
	EXPECT_EQ(TarvenothTranslation, dir / "engine.po");
	EXPECT_EQ(GameTranslation, "");
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	          "Could not open file: " + (dir / "game-missing.po") + "\n" + "Could not open file: " +
	              (dir / "engine-missing.po") + "\n" + "Could not open file: " + (dir / "game-missing.po") + "\n");
}

} // namespace
