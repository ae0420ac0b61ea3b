/*
 * Starts the engine, keeps its paths and ends the process. EngineMain fills the path and name
 * globals first, then creates the user folders and the Lua state, all before LoadCcl runs the
 * start script. Sound, fonts and title screens follow, and GuichanLoop hands control to the menu
 * script. When that script returns, Exit shuts the subsystems down, while ExitFatal skips that.
 */
#include "tarvenoth/tarvenoth.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QCoreApplication>
#include <QFile>

#include "ai/ai.h"
#include "game/game.h"
#include "game/player.h"
#include "network/network.h"
#include "platform/fileutils.h"
#include "sound/music.h"
#include "sound/sound_server.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"
#include "tarvenoth/title.h"
#include "tarvenoth/util.h"
#include "ui/interface.h"
#include "ui/widgets.h"
#include "unit/unit.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/video.h"

std::string DataPath;
// Must end in a slash: folder and file names are appended to it directly.
std::string UserDirectory;
std::string CclStartFile;
std::string EditorStartFile;
std::string LocalPlayerName;
std::string CompileFeatures;
std::string CliMapName;
int CclInConfigFile = 0;

void ExitFatal(int status)
{
	// _exit does not flush the stdio buffers, so buffered messages would be lost without these
	// calls.
	fflush(stdout);
	fflush(stderr);
	_exit(status);
}

void Exit(int status)
{
	StopMusic();
	QuitSound();
	NetworkQuit();
	ExitNetwork1();
	CleanGame();
#if defined(__SANITIZE_ADDRESS__)
	// _exit skips the leak checker's run at exit, so a sanitized build looks for lost memory
	// here; what the program-wide objects hold is still reachable through them.
	__lsan_do_leak_check();
#endif
	fflush(stdout);
	fflush(stderr);
	// The Lua state, the host window and the other program-wide objects are left to the
	// operating system: tearing them down in static destructors gains nothing here.
	_exit(status);
}

void ShowLoadProgress(const char *fmt, ...)
{
	char temp[4096];
	va_list va;
	va_start(va, fmt);
	vsnprintf(temp, sizeof(temp), fmt, va);
	va_end(va);

	// Without a screen or the game font the text goes nowhere.
	if (Video.Depth == 0 || !GameFont || !GameFont->IsLoaded()) {
		return;
	}
	for (char *s = temp; *s; ++s) {
		// Control characters, such as the newline LoadCcl passes, become spaces. The cast keeps
		// bytes above 127 from counting as negative where char is signed, which would blank them
		// too.
		if (static_cast<unsigned char>(*s) < 32) {
			*s = ' ';
		}
	}
	Video.FillRectangle(ColorBlack, 5, Video.Height - 18, Video.Width - 10, 18);
	DrawTextCentered(Video.Width / 2, Video.Height - 16, GameFont, temp);
	InvalidateArea(5, Video.Height - 18, Video.Width - 10, 18);
	PresentFrame();
}

void ExpandPath(std::string &newpath, const std::string &path)
{
	if (!path.empty() && path[0] == '~') {
		// Only the tilde is dropped: with UserDirectory "/u/", "~save/a" becomes "/u/save/a".
		newpath = UserDirectory + path.substr(1);
	} else {
		newpath = DataPath + "/" + path;
	}
}

std::string StripDataPath(const std::string &path)
{
	if (DataPath.empty()) {
		return path;
	}
	const size_t pos = path.find(DataPath);
	if (pos == std::string::npos) {
		return path;
	}
	// The extra one skips the slash: with DataPath "/d", "/d/maps/a" gives 0 + 2 + 1 = 3 and so
	// "maps/a". For "/d" alone, 3 exceeds the length 2, where substr would throw, so the result is
	// empty.
	const size_t rest = pos + DataPath.size() + 1;
	return rest <= path.size() ? path.substr(rest) : std::string();
}

std::string ApplicationName()
{
	return QCoreApplication::applicationName().toLocal8Bit().toStdString();
}

std::string EscapeNewlines(const std::string &text)
{
	std::string out;
	out.reserve(text.size());
	for (char c : text) {
		if (c == '\n') {
			out += "\\n";
		} else {
			out += c;
		}
	}
	return out;
}

void CreateUserDirectories()
{
	UserDirectory.clear();
	const QString folder = vlx::FileUtils::userApplicationSupportFolderOSX(false);
	if (!vlx::FileUtils::makePath(folder)) {
		fprintf(stderr, "Can't create the user folder '%s'\n", QFile::encodeName(folder).constData());
	}
	UserDirectory = QFile::encodeName(folder).toStdString();
	for (const char *sub : {"logs/", "save/", "patches/"}) {
		const std::string path = UserDirectory + sub;
		if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
			// Later saves into this folder would fail far from the cause: say so now.
			fprintf(stderr, "Can't create the folder '%s': %s\n", path.c_str(), strerror(errno));
		}
	}
}

void LoadCcl()
{
	CclInConfigFile = 1;
	char buf[259];
	LibraryFileName(CclStartFile.c_str(), buf, sizeof(buf));
	// LibraryFileName hands the name back unchanged when it finds nothing, so a missing start
	// script shows up only here.
	if (access(buf, R_OK) != 0) {
		fprintf(stderr, "Maybe you need to specify another gamepath with '-d /path/to/datadir'?\n");
		ExitFatal(-1);
	}
	ShowLoadProgress("Script %s\n", buf);
	// A Lua error in the script ends the process inside this call; the flag is reset only after a
	// script that finished or had no content.
	LuaLoadFile(buf);
	CclInConfigFile = 0;
	LuaGarbageCollect();
}

void PreMenuSetup()
{
	SetDefaultTextColors("yellow", "white");
	LoadFonts();
	InitCursors();
	LoadCursors();
	InitSettings();
	InitUserInterface();
	UI.Load();
}

int GuichanLoop()
{
	InitGuichan();
	InterfaceState = InterfaceStateMenu;
	Video.ClearScreen();
	Invalidate();
	ButtonUnderCursor = -1;
	CursorState = CursorStatePoint;
	GameCursor = UI.PointCursor.Cursor;

	char buf[1024];
	LibraryFileName("scripts/guichan.lua", buf, sizeof(buf));
	// Returns 0 once the menu script has ended, or -1 when its file gave no content.
	return LuaLoadFile(buf);
}

void EngineMain()
{
	CompileFeatures = "VORBIS THEORA ";
	DataPath = QFile::encodeName(vlx::FileUtils::applicationResourceFolder() + "/Data").toStdString();
	CclStartFile = "scripts/main.lua";
	EditorStartFile = "scripts/editor.lua";
	// Set before LoadCcl, since scripts can replace this default through SetLocalPlayerName.
	LocalPlayerName = "Anonymous";
	// Until InitCcl creates the Lua state, the signal only sets the flag that CheckTermination
	// reads.
	InstallTerminationHandler();
	InitSyncRand();
	CreateUserDirectories();
	InitCcl();
	InitAiModule();
	LoadCcl();
	if (InitSound() == 0) {
		InitMusic();
	}
	srand(static_cast<unsigned>(time(nullptr)));
	SetDefaultTextColors("yellow", "white");
	LoadFonts();
	SetClipping(0, 0, Video.Width - 1, Video.Height - 1);
	Video.ClearScreen();
	ShowTitleScreens();
	ThisPlayer = nullptr;
	NumPlayers = 0;
	CleanUnitSlots();
	PreMenuSetup();
	GuichanLoop();
	Exit(0);
}
