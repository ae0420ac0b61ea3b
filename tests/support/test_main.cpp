// The entry of every test program: headless defaults before any test runs, so that a test
// started by hand behaves as under ctest (SDL draws into memory and plays into nothing, Qt
// renders off screen). Variables already set are kept: a test run may choose a real display.

#include <cstdlib>

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char **argv)
{
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	::testing::InitGoogleTest(&argc, argv);
	const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
	// The leak check, made as the game makes it before it exits: what the program-wide objects
	// still hold is theirs until the process ends, anything they no longer reach is lost. (The
	// leak checker's own run at exit comes after the static destructors, when the containers
	// of the program-wide definitions are gone.)
	__lsan_do_leak_check();
#endif
	return result;
}
