/*
 * Builds a throwaway world in which the engine can run headless, and drives games in it.
 * InitEngine must come first, since the folders that WriteInput and WriteDataInput write to, the
 * interpreter and the screen come from it. A game then goes through StartGame, RunGame or
 * RunLoopPass, and EndGame, which puts the shared engine globals back for the next input. A fatal
 * engine error arrives as a thrown FatalExit and also sets a flag that TakeFatalExit reads.
 */
#include "fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "game/game.h"
#include "game/player.h"
#include "game/replay.h"
#include "map/map.h"
#include "network/network.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "video/video.h"

namespace {

std::string runFolder; // the user folder and the data folder of this run
std::string userFolder;
bool fatalExit = false;

void RemoveRunFolder()
{
	// Errors are swallowed because this runs at process exit. The links in the data folder are
	// removed as links, so the demo's files behind them stay.
	std::error_code ignored;
	std::filesystem::remove_all(runFolder, ignored);
}

} // namespace

// The targets link with --wrap=_Z9ExitFatali: every call of ExitFatal outside its own file
// comes here. The engine would end the process; the fuzzer goes on with the next input.
extern "C" [[noreturn]] void __wrap__Z9ExitFatali(int status)
{
	fflush(stderr);
	// Set before the throw, so the call stays on record even if a handler on the way swallows the
	// exception.
	fatalExit = true;
	throw fuzz::FatalExit{status};
}

namespace fuzz {

void InitEngine()
{
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	// SDL reads the driver variables when its subsystems start, so they must be set before
	// SDL_InitSubSystem; the final 1 overrides values from the caller's environment.
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	setenv("QT_QPA_PLATFORM", "offscreen", 1);

	char folder[] = "/tmp/tarvenoth-fuzz-XXXXXX";
	if (!mkdtemp(folder)) {
		perror("mkdtemp");
		abort();
	}
	runFolder = folder;
	atexit(RemoveRunFolder);
	userFolder = runFolder + "/user/";
	mkdir(userFolder.c_str(), 0755);
	for (const char *sub : {"logs", "save", "patches"}) {
		mkdir((userFolder + sub).c_str(), 0755);
	}
	// The data folder: the demo's, with the fuzz targets' own maps beside the demo's maps.
	namespace fs = std::filesystem;
	const fs::path demo = fs::path(TARVENOTH_SOURCE_DIR) / "Data";
	const fs::path data = fs::path(folder) / "data";
	fs::create_directories(data / "maps");
	for (const fs::directory_entry &entry : fs::directory_iterator(demo)) {
		// "maps" is left out because it must be a real folder that can take generated maps; its
		// files are linked one by one below. A file name present in both map folders would make
		// create_symlink throw.
		if (entry.path().filename() != "maps") {
			fs::create_directory_symlink(entry.path(), data / entry.path().filename());
		}
	}
	for (const fs::path &maps : {demo / "maps", fs::path(TARVENOTH_SOURCE_DIR) / "fuzz" / "maps"}) {
		for (const fs::directory_entry &entry : fs::directory_iterator(maps)) {
			fs::create_symlink(entry.path(), data / "maps" / entry.path().filename());
		}
	}
	DataPath = data.string();
	UserDirectory = userFolder;
	CurrentLuaFile.clear();
	InitCcl();

	SDL_InitSubSystem(SDL_INIT_VIDEO);
	ScreenSurface = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
	if (!ScreenSurface) {
		fprintf(stderr, "no screen: %s\n", SDL_GetError());
		abort();
	}
	UseOpenGL = false;
	Video.Width = 640;
	Video.Height = 480;
	Video.Depth = 32;
	InitLineDraw();
	SetClipping(0, 0, 639, 479);
}

void LoadDemoDefinitions()
{
	if (LuaLoadBuffer("DefineDefaultResourceNames('energy', 'magma')", false) != 0) {
		abort();
	}
	for (const char *script : {"variables", "animations", "constructions", "missiles", "units", "icons",
	                           "patches", "fonts", "spells", "ui", "buttons", "ai"}) {
		if (LuaLoadFile(DataPath + "/scripts/" + script + ".lua") != 0) {
			fprintf(stderr, "the demo's %s.lua does not load\n", script);
			abort();
		}
	}
}

bool StartGame(const std::string &map, bool cleanPlayers)
{
	if (cleanPlayers) {
		CleanPlayers();
	}
	try {
		CreateGame(map, &Map);
	} catch (const FatalExit &) {
		// Creation may have stopped halfway, so the partial game is cleaned up before the refusal
		// is reported.
		EndGame();
		return false;
	}
	GameRunning = true;
	return true;
}

bool RunLoopPass()
{
	++FrameCounter;
	if (GamePaused || !NetworkInputReady) {
		if (!NetworkInputReady) {
			NetworkRecover();
		}
		return false;
	}
	RunGameCycle();
	return true;
}

void RunGame(int passes)
{
	// Counts passes, not cycles: of 60 passes, 10 spent waiting for the network leave at most 50
	// game cycles.
	for (int i = 0; i < passes && GameRunning; ++i) {
		RunLoopPass();
	}
}

void EndGame()
{
	// Tested before the flag is cleared. A second call, as after a failed StartGame in the replay
	// target, finds it false and skips NetworkQuit.
	if (GameRunning) {
		NetworkQuit();
	}
	EndReplayLog();
	GameRunning = false;
	GamePaused = false;
	GodMode = false;
	CleanGame();
	InitSettings();
}

std::string WriteDataInput(const std::string &name, const uint8_t *data, size_t size)
{
	// Steps from the user folder to its sibling. The name must not be that of a linked demo file,
	// since opening it for writing would follow the link.
	return WriteInput("../data/" + name, data, size);
}

std::string WriteInput(const std::string &name, const uint8_t *data, size_t size)
{
	const std::string path = userFolder + name;
	FILE *f = fopen(path.c_str(), "wb");
	// An empty input still leaves an empty file. fclose is checked too, as buffered bytes may only
	// be written there.
	if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) {
		perror(path.c_str());
		abort();
	}
	return path;
}

const std::string &UserFolder()
{
	return userFolder;
}

bool TakeFatalExit()
{
	const bool was = fatalExit;
	fatalExit = false;
	return was;
}

} // namespace fuzz
