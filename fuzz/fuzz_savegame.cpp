// Save games as the load menu loads one: StartSavedGame's LoadGame runs the file (plain or
// gzip-compressed) as the script it is, and the loaded game goes on for two seconds of game
// time as StartMap would go on with it.

#include "fuzz_support.h"
#include "game/game.h"
#include "game/player.h"
#include "game/savegame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		fuzz::InitEngine();
		fuzz::LoadDemoDefinitions();
		ready = true;
	}
	const std::string path = fuzz::WriteInput("save/fuzzed.sav", data, size);
	try {
		SaveGameLoading = true;
		CleanPlayers();
		if (LoadGame(path) == 0 && fuzz::StartGame("", false)) {
			fuzz::RunGame(60);
		}
	} catch (const fuzz::FatalExit &) {
	}
	SaveGameLoading = false;
	fuzz::EndGame();
	return 0;
}
