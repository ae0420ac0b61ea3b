// Maps as StartMap starts one: the presentation script ("maps/fuzzed.smp") and the setup
// script it leads to ("maps/fuzzed.sms"), both in the data folder, run in the global
// environment as the map loader runs
// them, the game is created on the map and played for two seconds of game time (triggers,
// computer players and all).
//
// Input: two bytes (big-endian) of the presentation's length, the presentation, then the
// setup script.

#include <algorithm>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		fuzz::InitEngine();
		fuzz::LoadDemoDefinitions();
		ready = true;
	}
	if (size < 2) {
		return 0;
	}
	const size_t length = std::min<size_t>(size_t(data[0]) << 8 | data[1], size - 2);
	fuzz::WriteDataInput("maps/fuzzed.smp", data + 2, length);
	fuzz::WriteDataInput("maps/fuzzed.sms", data + 2 + length, size - 2 - length);
	if (fuzz::StartGame("maps/fuzzed.smp")) {
		try {
			fuzz::RunGame(60);
		} catch (const fuzz::FatalExit &) {
		}
		fuzz::EndGame();
	}
	return 0;
}
