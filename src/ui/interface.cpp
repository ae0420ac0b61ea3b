/*
 * Keeps the single interface object and makes what the layout scripts put in it usable: sheets are
 * loaded, cursor names resolved, the map area fitted to the map and split into viewports.
 * InitUserInterface needs the screen, map and tile sizes to be known, since it computes the
 * offsets and bounds from them. LayoutBounds gives the rectangles of a mode, SetViewportMode
 * carries the map positions over into them, and GetViewport finds the one under a point.
 * CleanUserInterface drops sheets and buttons but leaves the map area and viewports for the next
 * InitUserInterface.
 */
#include "ui/interface.h"

#include <algorithm>

#include "bindings/script_handles.h"
#include "map/map.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/title.h"
#include "ui/widgets.h"
#include "unit/unit.h"
#include "video/cursor.h"
#include "video/video.h"

CUserInterface UI;

CUIButton::~CUIButton()
{
	// Runs for temporaries and for the old elements of a reallocating vector too, so the address
	// is reported before it can be reused.
	ForgetScriptHandles(this);
}
CPreference Preference;
int InterfaceState = InterfaceStateNormal;
int ButtonUnderCursor = -1;
CursorStates CursorState = CursorStatePoint;
uint32_t ShowOrdersCount = 0;

std::string ClickMissile;
std::string DamageMissile;
bool RightClickAttacks = false;
std::string GroupKeys = "0123456789`";

void CCursorConfig::Load()
{
	Cursor = CursorByIdent(Name);
}

static void LoadGraphic(CGraphic *g)
{
	if (g) {
		g->Load();
		g->ConvertToDisplayFormat();
	}
}

void CUserInterface::Load()
{
	for (CFiller &filler : Fillers) {
		LoadGraphic(filler.G);
	}
	for (CResourceInfo &info : Resources) {
		LoadGraphic(info.G);
	}
	LoadGraphic(ButtonPanel.G);
	LoadGraphic(PieMenu.G);

	// The blank cursor stays unresolved: where it is shown no cursor is drawn.
	CCursorConfig *const cursors[] = {
		&PointCursor, &GlassCursor, &CrossCursor, &YellowHairCursor, &GreenHairCursor,
		&RedHairCursor, &ScrollCursor, &ArrowECursor, &ArrowNECursor, &ArrowNCursor,
		&ArrowNWCursor, &ArrowWCursor, &ArrowSWCursor, &ArrowSCursor, &ArrowSECursor,
	};
	// A cursor setting added to the class must also join this list, or its pointer stays null.
	for (CCursorConfig *config : cursors) {
		config->Load();
	}
}

void CallButtonCallback(const CUIButton &button)
{
	if (button.Callback) {
		button.Callback->action("");
	}
}

// Fits the map area's right and bottom edges to the map. The edges the scripts configured
// are remembered, so that a smaller map played first does not shrink the area for a
// larger one played later; an edge a script changed since is taken as configured.
static void FitMapAreaToMap()
{
	CMapArea &area = UI.MapArea;
	// Example: EndX configured as 799 is fitted to 639 for a map 640 pixels wide. In the next game
	// EndX still equals the fitted 639, so 799 stays the configured value and a 1024 pixel map
	// gets it back.
	if (area.EndX != UI.FittedMapAreaEndX || UI.ConfiguredMapAreaEndX < 0) {
		UI.ConfiguredMapAreaEndX = area.EndX;
	}
	if (area.EndY != UI.FittedMapAreaEndY || UI.ConfiguredMapAreaEndY < 0) {
		UI.ConfiguredMapAreaEndY = area.EndY;
	}
	area.EndX = UI.ConfiguredMapAreaEndX;
	area.EndY = UI.ConfiguredMapAreaEndY;
	if (Map.Info.MapWidth != 0) {
		const int mapW = Map.Info.MapWidth * PixelTileSize.x;
		const int mapH = Map.Info.MapHeight * PixelTileSize.y;
		if (area.EndX >= mapW) {
			area.EndX = mapW - 1;
		}
		if (area.EndY >= mapH) {
			area.EndY = mapH - 1;
		}
	}
	UI.FittedMapAreaEndX = area.EndX;
	UI.FittedMapAreaEndY = area.EndY;
}

void InitUserInterface()
{
	UI.LayoutOffsetX = (Video.Width - 640) / 2;
	UI.LayoutOffsetY = (Video.Height - 480) / 2;

	FitMapAreaToMap();

	UI.SelectedViewport = UI.Viewports;
	// One rectangle never exceeds the viewports already in use, so the first record keeps its map
	// position; with none in use it starts at 0, 0.
	SetViewportMode(0);

	const CColor &c = UI.CompletedBarColorRGB;
	if (UseOpenGL) {
		// Red is the lowest byte and alpha is full: 255, 128, 0 becomes 0xFF0080FF.
		UI.CompletedBarColor = c.R | (c.G << 8) | (c.B << 16) | 0xFF000000u;
	} else if (ScreenSurface) {
		UI.CompletedBarColor = SDL_MapRGB(ScreenSurface->format, c.R, c.G, c.B);
	}
	UI.Minimap.ViewportColor = ColorWhite;
}

void CleanUserInterface()
{
	for (CFiller &filler : UI.Fillers) {
		CGraphic::Free(filler.G);
	}
	UI.Fillers.clear();
	for (CResourceInfo &info : UI.Resources) {
		CGraphic::Free(info.G);
		info.G = nullptr;
	}
	delete UI.SingleSelectedButton;
	UI.SingleSelectedButton = nullptr;
	UI.SelectedButtons.clear();
	delete UI.SingleTrainingButton;
	UI.SingleTrainingButton = nullptr;
	UI.SingleTrainingText.clear();
	UI.TrainingButtons.clear();
	UI.TrainingText.clear();
	UI.TransportingButtons.clear();
	CGraphic::Free(UI.ButtonPanel.G);
	UI.ButtonPanel.G = nullptr;
	CGraphic::Free(UI.PieMenu.G);
	UI.PieMenu.G = nullptr;
	FreeTitleScreens();
}

// ---------------------------------------------------------------------------------------
// Viewport layouts

CViewport *GetViewport(int x, int y)
{
	// Edges are inclusive and neighbours start one pixel further on, so a point on a border
	// matches one viewport.
	for (int i = 0; i < UI.NumViewports && i < MaxViewports; ++i) {
		CViewport &vp = UI.Viewports[i];
		if (x >= vp.X && x <= vp.EndX && y >= vp.Y && y <= vp.EndY) {
			return &vp;
		}
	}
	return nullptr;
}

namespace {

struct Bounds
{
	int X, Y, EndX, EndY;
};

// The screen bounds of the layout's viewports; returns their number.
int LayoutBounds(int mode, Bounds *b)
{
	const CMapArea &a = UI.MapArea;
	const int mw = Map.Info.MapWidth * PixelTileSize.x;
	const int mh = Map.Info.MapHeight * PixelTileSize.y;
	// For an area from 0 to 639 the middle is 320: the left part spans 0 to 320, the right 321 to
	// 639. A map narrower than a part shortens it, and the next part moves up against it.
	const int mx = a.X + (a.EndX - a.X + 1) / 2;
	const int my = a.Y + (a.EndY - a.Y + 1) / 2;
	using std::min;
	switch (mode) {
		case 0:
			b[0] = {a.X, a.Y, min(a.X + mw - 1, a.EndX), min(a.Y + mh - 1, a.EndY)};
			return 1;
		case 1:
			b[0] = {a.X, a.Y, min(a.X + mw - 1, a.EndX), min(a.Y + mh - 1, my)};
			b[1] = {a.X, b[0].EndY + 1, min(a.X + mw - 1, a.EndX), min(b[0].EndY + mh, a.EndY)};
			return 2;
		case 2:
			b[0] = {a.X, a.Y, min(a.X + mw - 1, a.EndX), min(a.Y + mh - 1, my)};
			b[1] = {a.X, b[0].EndY + 1, min(a.X + mw - 1, mx), min(b[0].EndY + mh, a.EndY)};
			b[2] = {b[1].EndX + 1, b[0].EndY + 1, min(b[1].EndX + mw, a.EndX),
			        min(b[0].EndY + mh, a.EndY)};
			return 3;
		case 3:
			b[0] = {a.X, a.Y, min(a.X + mw - 1, mx), min(a.Y + mh - 1, a.EndY)};
			b[1] = {b[0].EndX + 1, a.Y, min(b[0].EndX + mw, a.EndX), min(a.Y + mh - 1, a.EndY)};
			return 2;
		case 4:
			b[0] = {a.X, a.Y, min(a.X + mw - 1, mx), min(a.Y + mh - 1, my)};
			b[1] = {b[0].EndX + 1, a.Y, min(b[0].EndX + mw, a.EndX), min(a.Y + mh - 1, my)};
			b[2] = {a.X, b[0].EndY + 1, min(a.X + mw - 1, mx), min(b[0].EndY + mh, a.EndY)};
			b[3] = {b[0].EndX + 1, b[0].EndY + 1, min(b[0].EndX + mw, a.EndX),
			        min(b[0].EndY + mh, a.EndY)};
			return 4;
		default:
			return 0;
	}
}

} // namespace

void SetViewportMode(int mode)
{
	// Stored before the check, so an unknown mode is remembered while the viewports stay as they
	// are.
	UI.ViewportMode = mode;
	Bounds bounds[4];
	const int count = LayoutBounds(mode, bounds);
	if (count == 0) {
		return;
	}

	// The map position of each new viewport.
	int mapX[4], mapY[4], offX[4], offY[4];
	const int current = std::min(UI.NumViewports, MaxViewports);
	for (int i = 0; i < count; ++i) {
		if (count > current) {
			mapX[i] = mapY[i] = offX[i] = offY[i] = 0;
			const int sx = bounds[i].X;
			const int sy = bounds[i].Y;
			for (int j = 0; j < current; ++j) {
				const CViewport &old = UI.Viewports[j];
				if (sx >= old.X && sx <= old.EndX && sy >= old.Y && sy <= old.EndY) {
					// The map pixel shown at the new corner, as one offset from tile 0. With
					// OffsetX 5, MapX 10, 32 pixel tiles and a corner 321 pixels into the old
					// viewport: 5 + 320 + 321 = 646. A corner outside every old viewport keeps 0.
					offX[i] = old.OffsetX + old.MapX * PixelTileSize.x + sx - old.X;
					offY[i] = old.OffsetY + old.MapY * PixelTileSize.y + sy - old.Y;
					break;
				}
			}
		} else {
			const CViewport &old = UI.Viewports[i];
			mapX[i] = old.MapX;
			mapY[i] = old.MapY;
			offX[i] = old.OffsetX;
			offY[i] = old.OffsetY;
		}
	}

	// A separate pass, because the records overwritten here are the old viewports read above.
	for (int i = 0; i < count; ++i) {
		CViewport &vp = UI.Viewports[i];
		vp.X = bounds[i].X;
		vp.Y = bounds[i].Y;
		vp.EndX = bounds[i].EndX;
		vp.EndY = bounds[i].EndY;
		vp.Set(mapX[i], mapY[i], offX[i], offY[i]);
	}
	UI.NumViewports = count;
	// GetViewport reads NumViewports, so the count must be set first.
	UI.MouseViewport = GetViewport(CursorX, CursorY);
	if (UI.SelectedViewport && UI.SelectedViewport - UI.Viewports >= count) {
		UI.SelectedViewport = &UI.Viewports[count - 1];
	}
}

void CycleViewportMode(int step)
{
	// A sum out of range lands on the opposite end: 4 plus 1 gives 0, 0 minus 1 gives 4.
	int mode = UI.ViewportMode + step;
	if (mode >= ViewportModeCount) {
		mode = 0;
	} else if (mode < 0) {
		mode = ViewportModeCount - 1;
	}
	SetViewportMode(mode);
}

void SaveUserInterface(CFile &file)
{
	file.printf("DefineViewports(\"mode\", %d", UI.ViewportMode);
	for (int i = 0; i < UI.NumViewports && i < MaxViewports; ++i) {
		const CViewport &vp = UI.Viewports[i];
		// Only whole tiles are written, not the pixel offsets; -1 stands for no unit.
		file.printf(",\n  \"viewport\", {%d, %d, %d}", vp.MapX, vp.MapY,
		            vp.Unit ? static_cast<int>(vp.Unit->Slot) : -1);
	}
	file.printf(")\n\n");
}
