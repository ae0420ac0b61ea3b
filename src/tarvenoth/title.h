#ifndef TARVENOTH_TITLE_H
#define TARVENOTH_TITLE_H

// Title screens shown once at start-up, between the start script and the menus: each is a
// picture with optional texts and music, shown until a key or a mouse button is pressed
// or its time runs out.

#include <string>

class CFont;

enum { TitleScreenLabelCenter = 1 }; // centre the text on its x position

class TitleScreenLabel
{
public:
	std::string Text;
	CFont *Font = nullptr;
	int Xofs = 0; // position on a layout 640 units wide
	int Yofs = 0;
	int Flags = 0;
};

class TitleScreen
{
public:
	TitleScreen() = default;
	~TitleScreen();
	TitleScreen(const TitleScreen &) = delete;
	TitleScreen &operator=(const TitleScreen &) = delete;

	std::string Image; // picture (or movie) file
	std::string Music; // music file, "none" to stop the music, empty to leave it
	bool StretchImage = true;
	int Timeout = 0;    // seconds; 0 = until a key or a mouse button
	int Iterations = 1;
	TitleScreenLabel **Labels = nullptr; // null-terminated, or none
};

// Null-terminated, or none.
extern TitleScreen **TitleScreens;

// Deletes the title screens with their labels.
void FreeTitleScreens();
void ShowTitleScreens();

#endif
