#ifndef UI_ICONS_H
#define UI_ICONS_H

// Icons: named frames of image sheets. The scripts create them (CIcon:New, then G and
// Frame), the game start loads their sheets, and the interface draws them plainly or as a
// button of a button style.

#include <map>
#include <string>
#include <vector>

class CGraphic;
class CPlayer;
class ButtonStyle;

class CIcon
{
public:
	// The icon of that ident; a new one (no sheet, frame 0) when there is none.
	static CIcon *New(const std::string &ident);
	// The icon of that ident, or null; a lookup of an unknown ident leaves an empty entry.
	static CIcon *Get(const std::string &ident);

	~CIcon();
	CIcon(const CIcon &) = delete;
	CIcon &operator=(const CIcon &) = delete;

	// Draws the frame at (x, y), in the player's colours for a player-colour sheet.
	void DrawIcon(const CPlayer &player, int x, int y) const;
	// Draws the icon as a button of the style; the player is not used.
	void DrawUnitIcon(const CPlayer &player, const ButtonStyle &style, unsigned flags, int x, int y,
	                  const std::string &text) const;

	CGraphic *G = nullptr; // the sheet; the icon holds one reference
	int Frame = 0;
	std::string Ident;

private:
	explicit CIcon(const std::string &ident) : Ident(ident) {}
};

extern std::map<std::string, CIcon *> IconMap;
extern std::vector<CIcon *> IconList; // creation order, which is the loading order

void InitIcons();
void LoadIcons();
void CleanIcons();
void IconCclRegister();

#endif
