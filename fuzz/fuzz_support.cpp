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

std::string userFolder;
bool fatalExit = false;

void RemoveUserFolder()
{
	std::error_code ignored;
	std::filesystem::remove_all(userFolder, ignored);
}

} // namespace

// The targets link with --wrap=_Z9ExitFatali: every call of ExitFatal outside its own file
// comes here. The engine would end the process; the fuzzer goes on with the next input.
extern "C" [[noreturn]] void __wrap__Z9ExitFatali(int status)
{
	fflush(stderr);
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
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	setenv("QT_QPA_PLATFORM", "offscreen", 1);

	char folder[] = "/tmp/tarvenoth-fuzz-XXXXXX";
	if (!mkdtemp(folder)) {
		perror("mkdtemp");
		abort();
	}
	userFolder = std::string(folder) + "/";
	atexit(RemoveUserFolder);
	for (const char *sub : {"logs", "save", "patches", "maps"}) {
		mkdir((userFolder + sub).c_str(), 0755);
	}
	// The working folder is the user folder: a file name tried "by itself" stays in it.
	if (chdir(folder) != 0) {
		perror(folder);
		abort();
	}
	DataPath = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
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
	for (int i = 0; i < passes && GameRunning; ++i) {
		RunLoopPass();
	}
}

void EndGame()
{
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

std::string WriteInput(const std::string &name, const uint8_t *data, size_t size)
{
	const std::string path = userFolder + name;
	FILE *f = fopen(path.c_str(), "wb");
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
