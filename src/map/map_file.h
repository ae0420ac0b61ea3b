#ifndef MAP_MAP_FILE_H
#define MAP_MAP_FILE_H

// Map files: a map is a presentation script (".smp": player slots, description, size,
// identity and the name of its setup script) and a setup script (".sms": the players' start
// views, stocks and computer-player scripts, the patches and the units). The editor writes
// both into a directory whose name ends in ".map".

#include <string>

class CMap;

// Whether a map file name taken from a script may be used: a path relative to the data
// folder with no ".." component, or an absolute path inside the data folder or the user
// folder (the paths the engine itself builds for a map's own files).
bool IsSafeMapPath(const std::string &path);

// Writes "presentation.smp" and "setup.sms" into the directory; 1 on success, -1 on failure.
int SaveTarvenothMap(const std::string &mapName, CMap &map);
// The presentation script of the map; 1 or -1.
int WriteMapPresentation(const std::string &mapName, CMap &map);
// The setup script from the current players, patches and units; 1 or -1.
int WriteMapSetup(const std::string &mapSetup);

// Finds the setup script next to the presentation, under the data folder or as given, and
// runs it. A missing or unusable setup ends the program.
void LoadTarvenothMap(const std::string &mapName, const std::string &setupName);

#endif
