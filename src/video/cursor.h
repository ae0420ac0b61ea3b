#ifndef VIDEO_CURSOR_H
#define VIDEO_CURSOR_H

// Mouse cursors: the program hides the system pointer and draws its own animated cursor
// graphic on top of every frame. In software mode outside a game and the editors the
// pixels under the cursor are saved before it is drawn and put back once the frame has
// been shown, so that the menus' partial redraws start from a screen without the cursor.

#include <cstdint>
#include <deque>
#include <string>

#include <SDL.h>

class CGraphic;
class CUnitType;

class CCursor
{
public:
	std::string Ident;   // the cursor's name
	int HotX = 0;        // hot spot within a frame
	int HotY = 0;
	int SpriteFrame = 0; // frame shown now
	int FrameRate = 0;   // milliseconds per animation step; 0 = still
	CGraphic *G = nullptr;
};

// All defined cursors in definition order. A deque never moves its elements when one is
// added, so pointers taken to a cursor stay valid when the scripts define more.
extern std::deque<CCursor> Cursors;
extern CCursor *GameCursor;          // the cursor shown now, or none
extern uint32_t CursorStepTicks;     // time base of the animation
extern SDL_Surface *CursorBackground; // saved screen area under the cursor

// Pointer state written by the user interface.
extern int CursorAction;
extern int CursorValue;
extern int CursorX;
extern int CursorY;
extern int CursorStartX;
extern int CursorStartY;
extern int CursorStartMapX;
extern int CursorStartMapY;
extern CUnitType *CursorBuilding; // the building type being placed, or none

// The first cursor whose name equals ident, or null.
CCursor *CursorByIdent(const std::string &ident);

void InitCursors();
// Loads the graphic of every cursor not loaded yet.
void LoadCursors();
// Releases every cursor and forgets the cursor state.
void CleanCursors();
// Advances the shown cursor's animation (called by the frame wait).
void AnimateCursor(unsigned ticks);
// Draws the pointer layer of the frame.
void DrawCursor();
// Puts the screen area saved under the cursor back (called after a frame was shown).
void RestoreCursorBackground();

#endif
