#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

// What every fuzz target shares: the engine set up as the program sets itself up before its
// menus (headless SDL, the repository's Data/ as the data folder, a user folder of the run's
// own, the interpreter with every module's functions, a software screen), the demo's
// definition scripts for the targets that play a game, and the input handed over as a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: SDL's dummy drivers, a data folder that is the demo's with the targets'
// own maps (fuzz/maps/) and "maps/fuzzed.*" beside the demo's maps, a fresh user folder with
// "logs/", "save/" and "patches/" (both removed at exit), the interpreter and a 640 x 480
// software screen.
void InitEngine();

// The demo's definitions as its start script makes them (unit types, missiles, spells, the
// user interface, the computer players...), the demo's sounds left out: the targets run
// silent. Call after InitEngine.
void LoadDemoDefinitions();

// A new game on the map as StartMap begins one (the players cleaned unless a replay or a
// loaded game set them up, the map created), the game then running; false when the engine
// refused to create it. An empty map name goes on with the loaded game.
bool StartGame(const std::string &map, bool cleanPlayers = true);
// Runs the game loop's passes until the game ends or the count is reached.
void RunGame(int passes);
// One pass of the game loop without drawing: a game cycle when the network is in step, or
// the network's recovery when it waits for a peer. True when a cycle ran.
bool RunLoopPass();
// Ends the running game as the game loop's end and StartMap do.
void EndGame();

// Writes the input to the file of that name in the user folder; the file's path.
std::string WriteInput(const std::string &name, const uint8_t *data, size_t size);

// Writes the input to the file of that name in the data folder; the file's path.
std::string WriteDataInput(const std::string &name, const uint8_t *data, size_t size);

// The user folder, ending with "/".
const std::string &UserFolder();

// Thrown in place of the engine's ExitFatal, with which the engine refuses what it cannot
// go on with (an unreadable image, a map that does not load): that is a clear error, not a
// finding, and the target returns to the fuzzer.
struct FatalExit
{
	int status;
};

// True once ExitFatal was called since the last call (also when the interpreter caught the
// thrown FatalExit as a script error).
bool TakeFatalExit();

} // namespace fuzz

#endif
