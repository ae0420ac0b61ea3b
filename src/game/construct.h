#ifndef GAME_CONSTRUCT_H
#define GAME_CONSTRUCT_H

// Construction definitions: how a building looks while it is being built. Each
// construction names a sprite sheet (and a shadow sheet) and the stages that say which
// frame to show from which completion percentage on. Defined from Lua, referred to by
// name from unit types, loaded when a game starts.

#include <string>
#include <vector>

class CGraphic;
class CPlayerColorGraphic;

// One stage: from Percent on, frame Frame of the construction sheet (File 0) or of the
// building's own unit sprite (File 1).
class CConstructionFrame
{
public:
	int Percent = 0;
	int File = ConstructionFileConstruction;
	int Frame = 0;
	CConstructionFrame *Next = nullptr;

	static constexpr int ConstructionFileConstruction = 0;
	static constexpr int ConstructionFileMain = 1;
};

// A sheet file and its frame size.
struct ConstructionFileInfo
{
	std::string File;
	int Width = 0;
	int Height = 0;
};

class CConstruction
{
public:
	CConstruction() = default;
	~CConstruction();
	CConstruction(const CConstruction &) = delete;
	CConstruction &operator=(const CConstruction &) = delete;

	std::string Ident;
	ConstructionFileInfo File;        // "Files"
	ConstructionFileInfo ShadowFile;  // "ShadowFiles"
	CConstructionFrame *Frames = nullptr;  // the stages in definition order (owned)

	CPlayerColorGraphic *Sprite = nullptr;
	int Width = 0;
	int Height = 0;
	CGraphic *ShadowSprite = nullptr;  // a graphic of its own, turned into a shadow
	int ShadowWidth = 0;
	int ShadowHeight = 0;
};

// Every construction, in definition order (owned).
extern std::vector<CConstruction *> Constructions;

// The construction with exactly this ident, or null.
CConstruction *ConstructionByIdent(const std::string &ident);

void InitConstructions();
// Loads the graphics of every construction (again found in the graphics cache).
void LoadConstructions();
// Releases every construction with its graphics and stages.
void CleanConstructions();

void ConstructionCclRegister();

#endif
