// End to end: build/tarvenoth plays a small map of the demo in a real window on the X
// server while the test works the mouse and the keyboard with xdotool: a click selects the
// Ashguard, a right click sends it across the map (the map's trigger notes when it arrives),
// the Cinderhand is chosen and told from the command panel to raise a Sun Vane, which it
// builds, and the Print key takes a screenshot. The commands are read back from the game's command log.
// Needs an X display and xdotool; without them it skips.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/real_screen.h"
#include "support/test_support.h"

namespace {

using testing_support::GameFolders;

const char PlayPresentation[] = R"(DefinePlayerTypes("person", "computer")
PresentMap("Play Flats", 2, 24, 24, 7)
DefineMapSetup(GetCurrentLuaPath().."/play.sms")
)";

// The view opens at the top left corner: the map area starts at screen (176, 16), so field
// (x, y) is at (176 + 32x, 16 + 32y). The game notes its start, the Ashguard's arrival and the
// finished Sun Vane in the preferences file, the one file a script can write. Buildings go
// up ten times as fast as in a real game.
const char PlaySetup[] = R"(Players[0]:SetStartView(3, 3)
Players[0].EnergyStored = 900
Players[0].MagmaStored = 500
Players[1]:SetStartView(20, 20)
for y = 0, 20, 4 do
	for x = 0, 20, 4 do
		patch("ash-flats", x, y)
	end
end
CreateUnit("unit-kiln-hall", 0, {1, 1})
CreateUnit("unit-cinderhand", 0, {6, 3})
CreateUnit("unit-ashguard", 0, {5, 6})
CreateUnit("unit-kiln-hall", 1, {20, 20})
function GameStarting()
	SetSpeedBuild(10)
	preferences.Started = GameCycle
	SavePreferences()
end
function SinglePlayerTriggers()
	AddTrigger(function() return GetNumUnitsAt(0, "unit-ashguard", {11, 9}, {13, 11}) > 0 end,
		function() preferences.Arrived = GameCycle SavePreferences() return false end)
	AddTrigger(function() return ThisPlayer.UnitTypesCount[UnitTypeByIdent("unit-sun-vane").Slot] > 0 end,
		function() preferences.Built = GetNumUnitsAt(0, "unit-sun-vane", {4, 11}, {5, 12}) SavePreferences() return false end)
end
)";

// The screen point of the middle of a map field.
std::string Field(int x, int y)
{
	return std::to_string(176 + 32 * x + 16) + " " + std::to_string(16 + 32 * y + 16);
}

bool WaitFor(const std::function<bool()> &done, int seconds)
{
	for (int i = 0; i < seconds * 10; ++i) {
		if (done()) {
			return true;
		}
		usleep(100000);
	}
	return done();
}

class PlayWindow : public testing_support::RealScreenTest
{
protected:
	// Runs one xdotool command line; false when it failed.
	static bool Xdo(const std::string &args) { return system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }
};

TEST_P(PlayWindow, TheMouseAndKeyboardPlayTheDemo)
{
	if (system("command -v xdotool >/dev/null 2>&1") != 0) {
		GTEST_SKIP() << "needs xdotool";
	}
	GameFolders folders;
	std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", folders.data(),
	                      std::filesystem::copy_options::recursive);
	folders.data("maps/play.smp", PlayPresentation);
	folders.data("maps/play.sms", PlaySetup);
	folders.data("scripts/guichan.lua", "StartMap(\"maps/play.smp\")\n");
	const std::string log = folders.user() + "logs/log_of_tarvenoth_0.log";
	const std::string preferences = folders.user() + "preferences.lua";
	auto contains = [](const std::string &path, const std::string &text) {
		return testing_support::ReadFile(path).find(text) != std::string::npos;
	};

	// Screenshots go to the working directory.
	testing_support::TempDir shots;
	const std::string previous = std::filesystem::current_path();
	ASSERT_EQ(0, chdir(shots.path().c_str()));
	testing_support::BackgroundGame game(folders);
	ASSERT_EQ(0, chdir(previous.c_str()));

	// A key ends the title screen; the game notes its start.
	ASSERT_TRUE(WaitFor([] { return Xdo("search --name Korrindel"); }, 30)) << "no game window";
	ASSERT_TRUE(WaitFor([&] {
		Xdo("mousemove 320 240 key space");
		return contains(preferences, "Started");
	}, 60)) << "the game did not start";

	// Select the Ashguard by a click and send it across the map by a right click.
	ASSERT_TRUE(Xdo("mousemove " + Field(5, 6) + " sleep 0.3 click 1 sleep 0.3 mousemove " + Field(12, 10) +
	                " sleep 0.3 click 3 sleep 0.3"));
	EXPECT_TRUE(WaitFor([&] { return contains(log, "UnitIdent = \"unit-ashguard\", Action = \"move\", Flush = 1, "
	                                              "PosX = 12, PosY = 10"); }, 20))
	    << testing_support::ReadFile(log);
	EXPECT_TRUE(WaitFor([&] { return contains(preferences, "Arrived"); }, 60)) << "the Ashguard did not arrive";

	// Choose the Cinderhand, open its buildings (place 9 of the panel), take the Sun Vane
	// (place 2) and set it down on open ground.
	ASSERT_TRUE(Xdo("mousemove " + Field(6, 3) + " sleep 0.3 click 1 sleep 0.3 mousemove 143 409 sleep 0.3 "
	                "click 1 sleep 0.3 mousemove 87 325 sleep 0.3 click 1 sleep 0.3 mousemove " + Field(4, 11) +
	                " sleep 0.3 click 1 sleep 0.3"));
	EXPECT_TRUE(WaitFor([&] { return contains(log, "UnitIdent = \"unit-cinderhand\", Action = \"build\", Flush = 1, "
	                                              "PosX = 4, PosY = 11, Value = [[unit-sun-vane]]"); }, 20))
	    << testing_support::ReadFile(log);
	// The Cinderhand walks there, places it and raises it: a finished Sun Vane at the spot.
	EXPECT_TRUE(WaitFor([&] { return contains(preferences, "Built=1"); }, 60))
	    << testing_support::ReadFile(preferences);

	// The screenshot key writes the first free screenshot.
	ASSERT_TRUE(Xdo("key Print"));
	EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(shots / "screen01.png") &&
	                                 std::filesystem::file_size(shots / "screen01.png") > 1000; }, 20));
	EXPECT_TRUE(game.running()) << "the game ended early";
}

INSTANTIATE_TEST_SUITE_P(Paths, PlayWindow, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Software"; });

} // namespace
