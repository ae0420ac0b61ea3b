// Replays (command logs) as the replay menu starts one: PrepareReplay reads the file in the
// replay's own environment and sets the recorded game up, the recorded map is created as
// StartMap creates it, and the game is played for ten seconds of game time with the
// replay's commands carried out at their cycles.

#include "fuzz_support.h"
#include "game/game.h"
#include "game/replay.h"
#include "map/map_file.h"
#include "tarvenoth/tarvenoth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		fuzz::InitEngine();
		fuzz::LoadDemoDefinitions();
		ready = true;
	}
	fuzz::WriteInput("logs/fuzzed.log", data, size);
	try {
		if (PrepareReplay("~logs/fuzzed.log", size % 2 == 1) == 0) {
			// StartMap refuses a map path leading out of the data and user folders.
			const std::string map = CurrentMapPath;
			if (!map.empty() && IsSafeMapPath(map) && fuzz::StartGame(map, false)) {
				fuzz::RunGame(300);
			}
		}
	} catch (const fuzz::FatalExit &) {
	}
	fuzz::EndGame();
	return 0;
}
