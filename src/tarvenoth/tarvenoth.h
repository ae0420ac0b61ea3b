#ifndef TARVENOTH_TARVENOTH_H
#define TARVENOTH_TARVENOTH_H

// The engine's single entry, its start-up and shutdown, and the engine-wide paths and names.

#include <string>

extern std::string DataPath;        // the game data directory, without a trailing separator
extern std::string UserDirectory;   // the per-user folder, always ending with a separator
extern std::string CclStartFile;    // "scripts/main.lua"
extern std::string EditorStartFile; // "scripts/editor.lua"
extern std::string LocalPlayerName;
extern std::string CompileFeatures;
extern std::string CliMapName;      // kept for the scripts; the engine never sets it
extern int CclInConfigFile;         // 1 while the start script runs

// Runs the whole program and never returns.
[[noreturn]] void EngineMain();

void CreateUserDirectories();
void LoadCcl();
void PreMenuSetup();
int GuichanLoop();

// Orderly end: stops sound, music and the network, cleans the game, then ends the process.
[[noreturn]] void Exit(int status);
// Immediate end without any clean-up; the caller has reported the error already.
[[noreturn]] void ExitFatal(int status);

void ShowLoadProgress(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

void ExpandPath(std::string &newpath, const std::string &path);
std::string StripDataPath(const std::string &path);
std::string ApplicationName();
std::string EscapeNewlines(const std::string &text);

#endif
