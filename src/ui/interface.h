#ifndef UI_INTERFACE_H
#define UI_INTERFACE_H

// The user-interface object and the pointer state.

#include <cstdint>
#include <string>
#include <vector>

#include "game/player.h"
#include "map/minimap.h"
#include "map/viewport.h"
#include "ui/messages.h"
#include "video/graphic.h"

class CCursor;
class CFile;
class CFont;
class ButtonStyle;
class LuaActionListener;

enum {
	InterfaceStateNormal = 0,
	InterfaceStateMenu = 1,
};

enum CursorStates {
	CursorStatePoint = 0,
	CursorStateSelectTarget = 1,
	CursorStateRectangle = 2,
	CursorStatePieMenu = 3,
};

// The cursor settings of the interface layout: the name a script gave and the cursor found for it.
struct CCursorConfig
{
	// Cursor = the cursor of that name, null when none is defined.
	void Load();

	std::string Name;
	CCursor *Cursor = nullptr;
};

// Viewport records of the interface layout.
constexpr int MaxViewports = 8;

// The screen rectangle of the map view, all edges inclusive.
class CMapArea
{
public:
	int X = 0;
	int Y = 0;
	int EndX = 0;
	int EndY = 0;
	int ScrollPaddingLeft = 0;
	int ScrollPaddingRight = 0;
	int ScrollPaddingTop = 0;
	int ScrollPaddingBottom = 0;
};

// One button place of the in-game interface; X -1 marks a place that is not there.
class CUIButton
{
public:
	CUIButton() = default;
	~CUIButton();
	CUIButton(const CUIButton &) = default;
	CUIButton &operator=(const CUIButton &) = default;

	int X = 0;
	int Y = 0;
	std::string Text;
	ButtonStyle *Style = nullptr;
	LuaActionListener *Callback = nullptr;
};

// The status line at the bottom of the screen.
class CStatusLine
{
public:
	void Draw();
	void Set(const std::string &status);
	const std::string &Get() const { return StatusText; }
	void Clear();

	int Width = 0;
	int TextX = 0;
	int TextY = 0;
	CFont *Font = nullptr;
	std::string StatusText;
};

// Where the game timer is shown.
class CUITimer
{
public:
	int X = 0;
	int Y = 0;
	CFont *Font = nullptr;
};

// The position of the information panel.
class CInfoPanel
{
public:
	int X = 0;
	int Y = 0;
};

// One resource display: its icon sheet and frame, and the positions the layout gives.
class CResourceInfo
{
public:
	CGraphic *G = nullptr;
	int IconFrame = 0;
	int IconX = 0;
	int IconY = 0;
	int TextX = -1; // -1 until the layout gives a position
	int TextY = -1;
};

// A picture that fills part of the panels; its opaque pixels count as interface for the
// cursor.
class CFiller
{
public:
	CGraphic *G = nullptr;
	int X = 0;
	int Y = 0;
};

// The command button panel: its picture, its button places and how the buttons are drawn.
// The buttons shown are the current button set (ui/botpanel.h).
class CButtonPanel
{
public:
	// Rebuilds the current button set for the selection and the button level.
	void Update();
	// Carries out the button at place i of the current set.
	void DoClicked(int i);
	// Clicks the first button whose hot key is the platform key; false when none has it.
	bool DoKey(int key);
	void Draw();

	CGraphic *G = nullptr; // the panel picture, or none
	int X = 0;
	int Y = 0;
	std::vector<CUIButton> Buttons; // the places of the panel
	CColor AutoCastBorderColorRGB;
	bool ShowCommandKey = true; // draw the hot-key letters on the buttons
};

// The pie menu: the first eight buttons of the current set in a ring around the point
// where its mouse button went down.
class CPieMenu
{
public:
	// The eight offsets of a ring of the radius: place 0 straight up, then clockwise.
	void SetRadius(int radius);

	CGraphic *G = nullptr; // background picture centred on the ring, or none
	int MouseButton = 0;   // the MouseButtons value of the button that opens it; 0 none
	int X[8] = {};         // offsets of the eight places from the centre
	int Y[8] = {};
};

class CUserInterface
{
public:
	void Load();

	bool MouseScroll = false; // scrolling at the screen edges
	bool KeyScroll = false;   // scrolling with the arrow keys
	int MouseScrollSpeedDefault = 0; // drag-scroll speed
	int MouseScrollSpeedControl = 0; // drag-scroll speed with Ctrl held
	// Where the pointer is put after the next motion event, -1 for nowhere (also before the
	// video set-up, so that no motion sends the pointer to the corner).
	int MouseWarpX = -1;
	int MouseWarpY = -1;

	std::string NormalFontColor = "light-blue"; // colour names of the panels' texts
	std::string ReverseFontColor = "yellow";

	std::vector<CFiller> Fillers;
	CResourceInfo Resources[MaxCosts];
	CInfoPanel InfoPanel;
	CUIButton *SingleSelectedButton = nullptr;
	std::vector<CUIButton> SelectedButtons;
	CFont *MaxSelectedFont = nullptr;
	int MaxSelectedTextX = 0;
	int MaxSelectedTextY = 0;
	CUIButton *SingleTrainingButton = nullptr;
	std::string SingleTrainingText;
	CFont *SingleTrainingFont = nullptr;
	int SingleTrainingTextX = 0;
	int SingleTrainingTextY = 0;
	std::vector<CUIButton> TrainingButtons;
	std::string TrainingText;
	CFont *TrainingFont = nullptr;
	int TrainingTextX = 0;
	int TrainingTextY = 0;
	std::vector<CUIButton> TransportingButtons;

	CColor CompletedBarColorRGB;      // kept for the scripts; converted per game
	uint32_t CompletedBarColor = 0;   // CompletedBarColorRGB as a screen pixel
	bool CompletedBarShadow = false;

	CButtonPanel ButtonPanel;
	CPieMenu PieMenu;

	int ViewportMode = 0;  // the layout mode of the map viewports
	CViewport *MouseViewport = nullptr;    // the viewport under the mouse, or null
	CViewport *SelectedViewport = nullptr; // the viewport that keys, centring and following move
	int NumViewports = 0;  // viewport records in use
	CViewport Viewports[MaxViewports];

	CMapArea MapArea;
	CFont *MessageFont = nullptr;
	int MessageScrollSpeed = 5; // seconds before the message box scrolls
	CUIButton MenuButton;
	CUIButton NetworkMenuButton;
	CUIButton NetworkDiplomacyButton;
	CMinimap Minimap;
	CStatusLine StatusLine;
	CUITimer Timer;

	int LayoutOffsetX = 0; // offsets of a 640 x 480 layout centred on the screen
	int LayoutOffsetY = 0;

	// The named cursors; Load resolves every one but the blank cursor.
	CCursorConfig BlankCursor{"cursor-blank"};
	CCursorConfig PointCursor{"cursor-point"};
	CCursorConfig GlassCursor{"cursor-glass"};
	CCursorConfig CrossCursor{"cursor-cross"};
	CCursorConfig YellowHairCursor{"cursor-yellow-hair"};
	CCursorConfig GreenHairCursor{"cursor-green-hair"};
	CCursorConfig RedHairCursor{"cursor-red-hair"};
	CCursorConfig ScrollCursor{"cursor-scroll"};
	CCursorConfig ArrowECursor{"cursor-arrow-e"};
	CCursorConfig ArrowNECursor{"cursor-arrow-ne"};
	CCursorConfig ArrowNCursor{"cursor-arrow-n"};
	CCursorConfig ArrowNWCursor{"cursor-arrow-nw"};
	CCursorConfig ArrowWCursor{"cursor-arrow-w"};
	CCursorConfig ArrowSWCursor{"cursor-arrow-sw"};
	CCursorConfig ArrowSCursor{"cursor-arrow-s"};
	CCursorConfig ArrowSECursor{"cursor-arrow-se"};

	// The map area's right and bottom edges as the scripts configured them, and as the
	// last InitUserInterface left them after fitting them to the map.
	int ConfiguredMapAreaEndX = -1;
	int ConfiguredMapAreaEndY = -1;
	int FittedMapAreaEndX = -1;
	int FittedMapAreaEndY = -1;
};

// What the player chose to see on the map.
class CPreference
{
public:
	bool ShowSightRange = false;
	bool ShowReactionRange = false;
	bool ShowAttackRange = false;
	int ShowOrders = 0;
};

extern CUserInterface UI;
extern CPreference Preference;
extern int InterfaceState;
extern int ButtonUnderCursor;
extern CursorStates CursorState;
// Orders of the selected units are shown until this game cycle after a command.
extern uint32_t ShowOrdersCount;

// Settings from the interface scripts.
extern std::string ClickMissile;  // missile type shown where a targeted order is clicked
extern std::string DamageMissile; // missile type that shows damage numbers
extern bool RightClickAttacks;    // a right click on open ground attacks instead of moving
extern std::string GroupKeys;     // the characters that select unit groups

// Calls the Lua listener of an interface button (a menu button) with the empty string,
// when it has one.
void CallButtonCallback(const CUIButton &button);

// Sets the interface up for a game (layout offsets, the map area fitted to the map, the
// single-viewport layout, the colours derived per game).
void InitUserInterface();
// Frees what the layout scripts set up for a game.
void CleanUserInterface();
void UserInterfaceCclRegister();

// Viewport layouts: 0 single, 1 one above the other, 2 one on top and two below, 3 side by
// side, 4 two by two. Another mode is only stored.
constexpr int ViewportModeCount = 5;
void SetViewportMode(int mode);
// The next layout step modes away, wrapping within 0 .. 4.
void CycleViewportMode(int step);
// The first viewport in use containing the screen point, or null.
CViewport *GetViewport(int x, int y);
// Writes the viewport section of a saved game.
void SaveUserInterface(CFile &file);

#endif
