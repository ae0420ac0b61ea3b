// The entry of every test program: headless defaults before any test runs, so that a test
// started by hand behaves as under ctest (SDL draws into memory and plays into nothing, Qt
// renders off screen). Variables already set are kept: a test run may choose a real display.

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	::testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
