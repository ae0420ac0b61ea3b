// The game program from the outside: build/tarvenoth run on small data folders of the tests'
// own, each with its own resource folder and XDG data home.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "support/test_support.h"

using testing_support::FileExists;
using testing_support::GameFolders;
using testing_support::IsDirectory;
using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::WriteGzFile;

namespace {

// A Lua script with nothing but a comment: the menu step ends at once and adds nothing to the
// output that a test compares.
const char QuietMenu[] = "-- nothing to show\n";

bool Contains(const std::string &text, const std::string &part)
{
	return text.find(part) != std::string::npos;
}

TEST(EngineMain, RunsTheStartScriptThenTheMenuScriptAndEndsCleanly)
{
	GameFolders game;
	game.data("scripts/main.lua", "print('start script')");
	game.data("scripts/guichan.lua", "print('menu script')");
	const RunResult r = game.run();
	EXPECT_EQ(0, r.status) << r.err;
	// Comparing the whole output proves the order of the two scripts and that nothing else is
	// printed there.
	EXPECT_EQ("start script\nmenu script\n", r.out);
	// The user folder and its three subfolders exist afterwards.
	for (const char *sub : {"", "logs", "save", "patches"}) {
		// user() ends with a slash, so the empty name checks the user folder itself.
		EXPECT_TRUE(IsDirectory(game.user() + sub)) << sub;
	}
}

TEST(EngineMain, TheUserFolderFallsBackToTheHomeFolder)
{
	GameFolders game;
	game.data("scripts/main.lua", "");
	game.data("scripts/guichan.lua", QuietMenu);
	// An empty value, not a missing one: GameFolders::run would fill in a missing variable, but
	// leaves this entry as it is. HOME still points to the test's own folder, where .local/share
	// is then expected.
	const RunResult r = game.run({{"XDG_DATA_HOME", ""}});
	EXPECT_EQ(0, r.status) << r.err;
	EXPECT_TRUE(IsDirectory(game.home / ".local/share/Velmora/Korrindel/logs"));
}

TEST(EngineMain, ALuaErrorInTheStartScriptEndsWithStatusOneAndATraceback)
{
	GameFolders game;
	// The error is raised on the script's second line, which the check for "scripts/main.lua:2"
	// relies on. Moving the call to error() means changing that check too.
	game.data("scripts/main.lua", "local function broken()\n  error('the forge is cold')\nend\nbroken()\n");
	game.data("scripts/guichan.lua", "print('must not run')");
	const RunResult r = game.run();
	EXPECT_EQ(1, r.status);
	EXPECT_TRUE(Contains(r.err, "the forge is cold")) << r.err;
	EXPECT_TRUE(Contains(r.err, "stack traceback")) << r.err;
	EXPECT_TRUE(Contains(r.err, "scripts/main.lua:2")) << r.err;
	EXPECT_FALSE(Contains(r.out, "must not run"));
}

TEST(EngineMain, ASyntaxErrorInTheMenuScriptEndsWithStatusOne)
{
	GameFolders game;
	game.data("scripts/main.lua", "");
	// The start script is empty and succeeds, so status 1 can only come from this one; the message
	// has to name the file.
	game.data("scripts/guichan.lua", "this is not Lua");
	const RunResult r = game.run();
	EXPECT_EQ(1, r.status);
	EXPECT_TRUE(Contains(r.err, "guichan.lua")) << r.err;
}

TEST(EngineMain, AMissingStartScriptPrintsItsMessageAndExitsWithMinusOne)
{
	GameFolders game;
	game.data("scripts/guichan.lua", QuietMenu);
	const RunResult r = game.run();
	// The parent sees only the low eight bits of an exit status, so -1 arrives as 255.
	EXPECT_EQ(255, r.status);
	EXPECT_EQ("Maybe you need to specify another gamepath with '-d /path/to/datadir'?\n", r.err);
}

TEST(EngineMain, ScriptsStoredOnlyCompressedLoadByTheirPlainName)
{
	GameFolders game;
	// No plain .lua file exists here, and the scripts never mention .gz, so each load has to find
	// the compressed file by itself.
	WriteGzFile(game.data() + "/scripts/main.lua.gz", "Load('scripts/helper.lua') print('compressed start ' .. helper)");
	WriteGzFile(game.data() + "/scripts/helper.lua.gz", "helper = 'and helper'");
	// LoadBuffer hands back the unpacked text without running it, hence the helper's source as the
	// second line of output.
	WriteGzFile(game.data() + "/scripts/guichan.lua.gz", "print(LoadBuffer('scripts/helper.lua'))");
	const RunResult r = game.run();
	EXPECT_EQ(0, r.status) << r.err;
	EXPECT_EQ("compressed start and helper\nhelper = 'and helper'\n", r.out);
}

TEST(EngineMain, ExitEndsTheProgramWithTheScriptsStatus)
{
	GameFolders game;
	game.data("scripts/main.lua", "print('before') Exit(3) print('after')");
	game.data("scripts/guichan.lua", QuietMenu);
	const RunResult r = game.run();
	EXPECT_EQ(3, r.status);
	// The missing 'after' shows that Exit does not return to the script.
	EXPECT_EQ("before\n", r.out);
}

TEST(EngineMain, DirectoryListingsAndForbiddenNames)
{
	GameFolders game;
	// Writing a file creates its parent folders, so this line also makes the folder zeta.map that
	// the listings should show.
	game.data("maps/zeta.map/presentation.smp", "");
	game.data("maps/alpha.txt", "");
	game.data("maps/Beta.txt", "");
	game.data("maps/omega/readme", "");
	// '~' lists the user folder, and an unknown folder gives an empty list, not an error. Each of
	// the nine refused names holds '..' or one of the characters : * ? " < > | and pcall turns its
	// refusal into false and a message. The results are gathered into one string because every
	// refusal prints a line of its own in between.
	game.data("scripts/main.lua", R"(
		print(table.concat(ListDirectory('maps'), ' '))
		print(table.concat(ListFilesInDirectory('maps'), ' '))
		print(table.concat(ListDirsInDirectory('maps'), ' '))
		print(#ListFilesInDirectory('no-such-folder'))
		print(table.concat(ListDirsInDirectory('~'), ' '))
		for _, name in ipairs({'../maps', 'maps/..', 'a:b', 'a*', 'a?', 'a"', 'a<', 'a>', 'a|'}) do
			local ok, message = pcall(ListDirectory, name)
			results = (results or '') .. tostring(ok) .. ':' .. message .. ' '
		end
		print(results)
	)");
	game.data("scripts/guichan.lua", QuietMenu);
	const RunResult r = game.run();
	EXPECT_EQ(0, r.status) << r.err;
	// Each refusal also prints where it was checked, on the standard output.
	std::string expectedForbidden;
	// One round for each of the nine names in the script's loop; a name added there needs a higher
	// count here.
	for (int i = 0; i < 9; ++i) {
		expectedForbidden += "false:Forbidden directory ";
	}
	// Position 0 means that the output starts with the listings. Folders come before files, and
	// capitals sort before small letters, so Beta.txt precedes alpha.txt.
	EXPECT_EQ(0u, r.out.find("omega zeta.map Beta.txt alpha.txt\n"
	                         "Beta.txt alpha.txt\n"
	                         "omega zeta.map\n"
	                         "0\n"
	                         "logs patches save\n")) << r.out;
	// The line breaks on both sides make this match a whole line, so a tenth result or a longer
	// message would fail.
	EXPECT_TRUE(Contains(r.out, "\n" + expectedForbidden + "\n")) << r.out;
	EXPECT_TRUE(Contains(r.out, ".cpp:")) << r.out;
}

TEST(EngineMain, SavePreferencesWritesTheTableAsLuaText)
{
	GameFolders game;
	// The quotes within the name have to be escaped in the written file, or it would not load
	// again as Lua.
	game.data("scripts/main.lua", "preferences = { PlayerName = 'Ash \"the\" Smith' } SavePreferences()");
	// The table is cleared first, so the name printed afterwards can come only from the file.
	game.data("scripts/guichan.lua",
	          "preferences = nil Load('~preferences.lua') print(preferences.PlayerName)");
	const RunResult r = game.run();
	EXPECT_EQ(0, r.status) << r.err;
	EXPECT_EQ("preferences = {\nPlayerName=\"Ash \\\"the\\\" Smith\"\n}\n", ReadFile(game.user() + "preferences.lua"));
	// The data scripts read it back.
	EXPECT_EQ("Ash \"the\" Smith\n", r.out);
}

TEST(EngineMain, TranslationsFromPoFiles)
{
	GameFolders game;
	// Covers the forms a reader of PO files has to cope with: a byte order mark, the header under
	// the empty msgid, a comment, texts split over several quoted strings, escapes, and an entry
	// with no translation.
	game.data("po/engine.po", "\xEF\xBB\xBF"
	                          "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: test\\n\"\n\n"
	                          "# a comment\n"
	                          "msgid \"Save \"\n\"Game\"\nmsgstr \"Spiel \"\n\"sichern\"\n\n"
	                          "msgid \"Quit\"\nmsgstr \"Beenden\"\n\n"
	                          "msgid \"Tab\\there\"\nmsgstr \"Say \\\"hi\\\"\\n\"\n\n"
	                          "msgid \"Untranslated\"\nmsgstr \"\"\n");
	// Repeats "Quit" with another translation; the output "Verlassen" shows that the file named
	// later wins.
	game.data("po/game.po", "msgid \"Quit\"\nmsgstr \"Verlassen\"\n");
	// In this raw string \t reaches Lua as two characters and becomes a tab there, matching the
	// tab that the PO reader makes from its own escape.
	game.data("scripts/main.lua", R"(
		SetTranslationsFiles('po/engine.po', 'po/game.po')
		print(_('Save Game'))
		print(Translate('Quit'))
		print(_('Tab\there'))
		print(_('Untranslated'))
		print(_('Unknown text'))
		print(TarvenothTranslation .. ' ' .. GameTranslation)
		AddTranslation('Hello', 'Hallo')
		print(_('Hello'))
		LoadPO('po/missing.po')
	)");
	game.data("scripts/guichan.lua", QuietMenu);
	const RunResult r = game.run();
	EXPECT_EQ(0, r.status) << r.err;
	// The empty line comes from the line break that ends the translation, followed by the one
	// print adds. Texts with an empty or no translation come back unchanged.
	EXPECT_EQ("Spiel sichern\nVerlassen\nSay \"hi\"\n\nUntranslated\nUnknown text\npo/engine.po po/game.po\nHallo\n", r.out);
	// A missing file is only reported: the script runs on and the status stays 0.
	EXPECT_TRUE(Contains(r.err, "Could not open file: po/missing.po\n")) << r.err;
}

TEST(EngineMain, SyncRandStartsFromItsFixedSeed)
{
	GameFolders game;
	game.data("scripts/main.lua", R"(
		print(SyncRand())
		local bounded = SyncRand(10)
		print(bounded >= 0 and bounded < 10)
		local ok, message = pcall(SyncRand, 0)
		print(ok, message ~= nil)
	)");
	game.data("scripts/guichan.lua", QuietMenu);
	const RunResult r = game.run();
	EXPECT_EQ(0, r.status) << r.err;
	// The first number is compared exactly, so it changes with the seed, the generator, or any
	// draw made before the start script. The last line shows that a bound of 0 raises an error,
	// which pcall catches.
	EXPECT_EQ("34661\ntrue\nfalse\ttrue\n", r.out);
}

// The demo's start script, title screen and map, with a menu script that plays the map at
// once instead of showing the menus (the menus have an end-to-end walk of their own in
// tests/ui). Nobody plays, so the map's one-minute timer ends it in a draw, told in the words
// of the demo's own end-of-game screen.
const char PlayTheMapAtOnce[] = R"(Load("scripts/menus/game.lua")
StartMap("maps/ember-basin.smp")
print(GameResultText(GameResult, MapTitle("maps/ember-basin.smp")))
SavePreferences()
)";

TEST(EngineMain, TheDemoGameStartsPlaysItsMapAndEndsCleanly)
{
	GameFolders game;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
	                      std::filesystem::copy_options::recursive);
	// Has to follow the copy, as it replaces the demo's own menu script.
	game.data("scripts/guichan.lua", PlayTheMapAtOnce);
	// The map alone runs for a minute, so the default limit of 60 seconds would be too short.
	const RunResult r = game.run({}, 150);
	EXPECT_EQ(0, r.status) << r.err;
	EXPECT_EQ("", r.err);
	EXPECT_TRUE(Contains(r.out, "The embers cool: a draw.")) << r.out;
	// The script saves the preferences last, after StartMap has returned and the result is
	// printed.
	EXPECT_TRUE(FileExists(game.user() + "preferences.lua"));
	// The game wrote its command log.
	EXPECT_TRUE(FileExists(game.user() + "logs/log_of_tarvenoth_0.log"));
}

// SIGTERM ends the program cleanly wherever it is: in a script that never returns, in a
// game's loop, in a menu. Each script saves the preferences when it has got where the
// signal is to find it.
TEST(EngineMain, SigtermEndsTheProgramCleanlyWhereverItIs)
{
	const struct {
		const char *name;
		const char *start; // the start script; empty: the demo's, with the menu below
		const char *menu;
	} cases[] = {
		{"a start script that loops for ever", "preferences = {} SavePreferences() while true do end", ""},
		{"a menu script that loops for ever", "", "SavePreferences() local n = 0 while true do n = n + 1 end"},
		{"a game that never ends", "",
		 "function GameStarting() SavePreferences() end StartMap('maps/ember-basin.smp') print('must not come back')"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		GameFolders game;
		if (*c.start) {
			game.data("scripts/main.lua", c.start);
			game.data("scripts/guichan.lua", QuietMenu);
		} else {
			std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", game.data(),
			                      std::filesystem::copy_options::recursive);
			game.data("scripts/guichan.lua", c.menu);
		}
		// Atomic because the runner thread stores the process id while this thread reads it.
		std::atomic<int> pid{0};
		RunResult r;
		// run() returns only when the program has ended, so it needs a thread of its own while
		// this one waits and sends the signal.
		std::thread run([&] { r = game.run({}, 90, &pid); });
		// Shorter than the 90 seconds given to the run, so this wait gives up before the program
		// would be killed at its limit.
		const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(80);
		while (!FileExists(game.user() + "preferences.lua") && std::chrono::steady_clock::now() < until) {
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		// Zero would mean that no program was started, and kill() with 0 would signal the test's
		// own process group.
		ASSERT_NE(0, pid.load());
		kill(pid.load(), SIGTERM);
		// The thread writes r, so the result may be read only after the join.
		run.join();
		// Status 0 shows that the program caught the signal and left by itself; one ended by
		// SIGTERM would give 128 + 15 = 143.
		EXPECT_EQ(0, r.status) << r.out << r.err;
		EXPECT_TRUE(Contains(r.err, "Terminated\n")) << r.err;
		EXPECT_FALSE(Contains(r.out, "must not come back")) << r.out;
	}
}

TEST(EngineMain, AGameStartedBeforeTheVideoIsSetUpIsRefused)
{
	GameFolders game;
	// Neither script calls InitVideo. The text after StartMap must still be printed: the refusal
	// returns to the script and leaves GameRunning false.
	game.data("scripts/main.lua", "StartMap('maps/any.smp') print('back: ' .. tostring(GameRunning))");
	game.data("scripts/guichan.lua", QuietMenu);
	const RunResult r = game.run({}, 60);
	EXPECT_EQ(0, r.status) << r.err;
	EXPECT_EQ("back: false\n", r.out);
	EXPECT_TRUE(Contains(r.err, "StartMap: the video is not set up yet (InitVideo)\n")) << r.err;
}

} // namespace
