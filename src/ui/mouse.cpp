/*
 * Turns cursor motion, button presses and button releases into scrolling, selection, panel clicks
 * and unit commands. HandleMouseOn does the hit testing and leaves its result in CursorOn,
 * ButtonAreaUnderCursor and ButtonUnderCursor; the motion and press handlers then branch on these
 * and on CursorState. A press may open a state that later events finish: a selection rectangle, a
 * drag scroll, a pie menu or a held menu button. Orders leave through the SendCommand functions
 * for the units in Selected, with UnitUnderCursor, found by the latest motion, as their goal.
 * Positions go from screen pixels to map pixels and then, divided by PixelTileSize, to tiles.
 */
#include "ui/mouse.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "game/missile.h"
#include "game/player.h"
#include "game/replay.h"
#include "game/selection.h"
#include "map/fog.h"
#include "map/map.h"
#include "network/commands.h"
#include "network/network.h"
#include "orders/commands.h"
#include "sound/sound.h"
#include "tarvenoth/translate.h"
#include "tarvenoth/util.h"
#include "ui/botpanel.h"
#include "ui/button_style.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/mainscr.h"
#include "ui/piemenu.h"
#include "ui/ui_hooks.h"
#include "unit/build_rules.h"
#include "unit/unit.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "video/cursor.h"
#include "video/graphic.h"

// Kept between events: UIHandleMouseMove compares the old value with the new one to notice a drag
// that leaves the minimap.
int CursorOn = CursorOnUnknown;
// Set by a middle press over the map and cleared by the next release of any button. While it is
// set, motion only scrolls and does no hit testing.
bool MouseDragScrolling = false;

// While a long left press shows the ranges: the range preferences as they were before.
static bool RangesShown = false;
// The three saved values mean something only while RangesShown is true.
static bool SavedShowSightRange = false;
static bool SavedShowReactionRange = false;
static bool SavedShowAttackRange = false;

// ---------------------------------------------------------------------------------------
// Small helpers

static int Flush()
{
	// Gives 1 without Shift and 0 with it, which is the flush argument the order commands below
	// expect.
	return !(KeyModifiers & ModifierShift);
}

static bool Observing()
{
	// A paused game counts as observing, so the callers refuse orders during a pause as well.
	return GameObserve || GamePaused;
}

static bool Revealed()
{
	return ReplayRevealMap != 0;
}

void ScreenToMapPixel(const CViewport &vp, int x, int y, int &px, int &py)
{
	// With vp.X 176, OffsetX 4, MapX 10 and tiles 32 pixels wide, screen x 200 becomes 200 - 176 +
	// 4 + 320 = 348, which lies on tile 348 / 32 = 10.
	px = x - vp.X + vp.OffsetX + vp.MapX * PixelTileSize.x;
	py = y - vp.Y + vp.OffsetY + vp.MapY * PixelTileSize.y;
}

// The viewport under the cursor when the cursor lies over a field of the map, else null.
// The map area may hold points that no viewport covers: they lie off the map fields.
static CViewport *ViewportOverField()
{
	// MouseViewport can be null or left over from an earlier position, because HandleMouseOn sets
	// it only over the map area. The cursor is therefore tested against it again.
	CViewport *vp = UI.MouseViewport;
	return vp && vp->IsInsideMapArea(CursorX, CursorY) ? vp : nullptr;
}

static void CursorMapPixel(const CViewport &vp, int &px, int &py)
{
	ScreenToMapPixel(vp, CursorX, CursorY, px, py);
}

static void MinimapTile(int &tx, int &ty)
{
	tx = UI.Minimap.Screen2MapX(CursorX);
	ty = UI.Minimap.Screen2MapY(CursorY);
}

static void CenterSelectedViewportOn(int tx, int ty)
{
	// The half-tile offset aims at the middle of the tile instead of its corner.
	if (UI.SelectedViewport) {
		UI.SelectedViewport->Center(tx, ty, PixelTileSize.x / 2, PixelTileSize.y / 2);
	}
}

static void CenterOnMinimapTile()
{
	int tx, ty;
	MinimapTile(tx, ty);
	CenterSelectedViewportOn(tx, ty);
}

static void ClickMissileAt(int sx, int sy, int dx, int dy)
{
	// No configured missile, or a name that matches no type, just means no click effect; the order
	// that goes with the click is still given by the caller.
	if (ClickMissile.empty()) {
		return;
	}
	if (MissileType *type = MissileTypeByIdent(ClickMissile.c_str())) {
		MakeLocalMissile(type, sx, sy, dx, dy);
	}
}

static bool FieldVisible(int tx, int ty)
{
	// The map test must come first, since converted cursor positions can lie off the map. Any
	// non-zero visibility is enough here, while SelectByClick asks for at least 2.
	return ThisPlayer && Map.IsOnMap(tx, ty) && IsFieldVisible(*ThisPlayer, tx, ty) != 0;
}

static void ShowOrders()
{
	// Holds the cycle at which the display ends, not a duration: a preference of 2 at cycle 1000
	// gives 1060.
	ShowOrdersCount = GameCycle + uint32_t(Preference.ShowOrders) * 30;
}

// A button of the layout is there when it has a position and a style to give it a size.
static bool ButtonPresent(const CUIButton &button)
{
	// Callers read Style->Width and Style->Height only after this test, so a button without a
	// style is never dereferenced.
	return button.X != -1 && button.Style;
}

static bool InsideButton(const CUIButton &button, int x, int y)
{
	// The right and bottom edges are excluded: X 10 with width 20 covers 10 to 29, so a neighbour
	// starting at 30 does not overlap.
	return ButtonPresent(button) && x >= button.X && x < button.X + button.Style->Width &&
	       y >= button.Y && y < button.Y + button.Style->Height;
}

// Whether the local player may command the unit: its own or a team mate's.
static bool OwnOrTeamed(const CUnit &unit)
{
	return IsOwnOrTeamed(unit);
}

// ---------------------------------------------------------------------------------------
// What lies under the cursor

// The places of a list from index first down to 0: the first that holds the point.
static bool HitPlaces(const std::vector<CUIButton> &places, int first, int area, int x, int y)
{
	// The size is made an int before the subtraction, so an empty list starts at -1 and the loop
	// does not run. With 9 places and first 11 the search starts at 8. Where places overlap, the
	// higher index wins.
	for (int i = std::min(first, int(places.size()) - 1); i >= 0; --i) {
		if (InsideButton(places[i], x, y)) {
			ButtonAreaUnderCursor = area;
			ButtonUnderCursor = i;
			return true;
		}
	}
	return false;
}

static bool HitSingle(const CUIButton *place, int area, int x, int y)
{
	if (place && InsideButton(*place, x, y)) {
		ButtonAreaUnderCursor = area;
		// A single place reports index 0, which PressOnButton checks for before it acts on a
		// single selected unit.
		ButtonUnderCursor = 0;
		return true;
	}
	return false;
}

// The training places of a building whose current order is training: only the places whose
// order of the same index trains.
static bool HitTraining(const CUnit &unit, int x, int y)
{
	// One order uses the layout's single place; several orders use the list, where a place and its
	// order share the same index.
	const int orders = int(unit.Orders.size());
	if (orders == 1) {
		return HitSingle(UI.SingleTrainingButton, ButtonAreaTraining, x, y);
	}
	// Neither list may be overrun: 3 orders and 6 places start at 2, 8 orders and 6 places at 5.
	// The index found is later used by PressOnButton to pick the order to cancel.
	const int first = std::min(orders, int(UI.TrainingButtons.size())) - 1;
	for (int i = first; i >= 0; --i) {
		if (unit.Orders[i]->Action == UnitActionTrain && InsideButton(UI.TrainingButtons[i], x, y)) {
			ButtonAreaUnderCursor = ButtonAreaTraining;
			ButtonUnderCursor = i;
			return true;
		}
	}
	return false;
}

static bool HitUnitButtons(int x, int y)
{
	// For one unit the passenger places are tried first, then the training places, then the unit's
	// own button, so the earlier kinds win where they overlap. With nothing selected the final
	// call starts at -1 and finds nothing.
	if (NumSelected == 1) {
		const CUnit &unit = *Selected[0];
		if (unit.Type->CanTransport && unit.BoardCount > 0 &&
		    HitPlaces(UI.TransportingButtons, unit.BoardCount - 1, ButtonAreaTransporting, x, y)) {
			return true;
		}
		if (unit.CurrentAction() == UnitActionTrain && HitTraining(unit, x, y)) {
			return true;
		}
		return HitSingle(UI.SingleSelectedButton, ButtonAreaSelected, x, y);
	}
	return HitPlaces(UI.SelectedButtons, NumSelected - 1, ButtonAreaSelected, x, y);
}

static bool OnFiller(int x, int y)
{
	for (CFiller &filler : UI.Fillers) {
		CGraphic *g = filler.G;
		// The bounds are checked before the pixel is looked up, so the lookup gets only
		// coordinates inside the graphic. Transparent pixels do not count, which lets the map show
		// and react through holes in the panel art.
		if (!g || x < filler.X || y < filler.Y || x >= filler.X + g->Width || y >= filler.Y + g->Height) {
			continue;
		}
		if (!g->IsTransparentPixel(x - filler.X, y - filler.Y)) {
			return true;
		}
	}
	return false;
}

void HandleMouseOn(int x, int y)
{
	// The results of the last call are cleared first. The returns for buttons and the minimap skip
	// HandleMouseScrollArea, so the scroll bits stay 0 there.
	MouseScrollBits = 0;
	ButtonAreaUnderCursor = -1;
	ButtonUnderCursor = -1;

	// With the panels hidden no button or minimap may catch the cursor, so the whole screen counts
	// as map.
	if (BigMapMode) {
		CursorOn = CursorOnMap;
		HandleMouseScrollArea(x, y);
		return;
	}

	// The menu buttons.
	struct MenuPlace
	{
		const CUIButton *Button;
		int Index;
	};
	// Each place carries its own index, because ReleaseMenuButton later uses that index to choose
	// the callback.
	const MenuPlace network[] = {{&UI.NetworkMenuButton, ButtonUnderNetworkMenu},
	                             {&UI.NetworkDiplomacyButton, ButtonUnderNetworkDiplomacy}};
	const MenuPlace single[] = {{&UI.MenuButton, ButtonUnderMenu}};
	const bool inNetworkGame = NetworkSocket != -1;
	const MenuPlace *menus = inNetworkGame ? network : single;
	const int menuCount = inNetworkGame ? 2 : 1;
	for (int i = 0; i < menuCount; ++i) {
		if (InsideButton(*menus[i].Button, x, y)) {
			ButtonAreaUnderCursor = ButtonAreaMenu;
			ButtonUnderCursor = menus[i].Index;
			CursorOn = CursorOnButton;
			return;
		}
	}

	// The command panel: an empty place only marks the panel.
	const std::vector<CUIButton> &places = UI.ButtonPanel.Buttons;
	for (size_t i = 0; i < places.size(); ++i) {
		if (!InsideButton(places[i], x, y)) {
			continue;
		}
		// CurrentButtons can be shorter than the list of places, so the size is tested before the
		// entry is read.
		if (i < CurrentButtons.size() && CurrentButtons[i].Pos != -1) {
			ButtonAreaUnderCursor = ButtonAreaButton;
			ButtonUnderCursor = int(i);
			CursorOn = CursorOnButton;
			return;
		}
		// ButtonUnderCursor stays -1 and the search goes on, so CursorOn is decided by the tests
		// below and a later hit can still replace this area.
		ButtonAreaUnderCursor = ButtonAreaButton;
	}

	if (HitUnitButtons(x, y)) {
		CursorOn = CursorOnButton;
		return;
	}

	const CMinimap &mm = UI.Minimap;
	if (x >= mm.X && x < mm.X + mm.W && y >= mm.Y && y < mm.Y + mm.H) {
		CursorOn = CursorOnMinimap;
		return;
	}

	// Fillers are tested before the map area because they may cover part of it; a click on their
	// opaque pixels must not reach the map beneath.
	if (OnFiller(x, y)) {
		CursorOn = CursorOnUnknown;
	} else {
		const CMapArea &area = UI.MapArea;
		if (x >= area.X && x <= area.EndX && y >= area.Y && y <= area.EndY) {
			// This can yield null where no viewport covers the point, although CursorOn still
			// becomes CursorOnMap. Code that runs for the map must check MouseViewport itself.
			UI.MouseViewport = GetViewport(x, y);
			CursorOn = CursorOnMap;
		} else {
			CursorOn = CursorOnUnknown;
		}
	}
	HandleMouseScrollArea(x, y);
}

// ---------------------------------------------------------------------------------------
// Cursor restrictions and drag scrolling

void RestrictCursorToViewport()
{
	const CViewport *vp = UI.SelectedViewport;
	if (!vp) {
		return;
	}
	// EndX and EndY lie just outside the viewport: with EndX 640 a cursor at 700 is put at 639.
	// The clamped position becomes the drag start, the cursor position and the warp target
	// together, so that the three agree.
	if (CursorX < vp->X) {
		CursorStartX = vp->X;
	} else if (CursorX >= vp->EndX) {
		CursorStartX = vp->EndX - 1;
	} else {
		CursorStartX = CursorX;
	}
	if (CursorY < vp->Y) {
		CursorStartY = vp->Y;
	} else if (CursorY >= vp->EndY) {
		CursorStartY = vp->EndY - 1;
	} else {
		CursorStartY = CursorY;
	}
	UI.MouseWarpX = CursorX = CursorStartX;
	UI.MouseWarpY = CursorY = CursorStartY;
	CursorOn = CursorOnMap;
}

void RestrictCursorToMinimap()
{
	// The same clamping for the minimap, whose last column is X + W - 1. Afterwards MinimapTile
	// reads a position on the minimap even if the pointer had left it.
	const CMinimap &mm = UI.Minimap;
	if (CursorX < mm.X) {
		CursorStartX = mm.X;
	} else if (CursorX >= mm.X + mm.W) {
		CursorStartX = mm.X + mm.W - 1;
	} else {
		CursorStartX = CursorX;
	}
	if (CursorY < mm.Y) {
		CursorStartY = mm.Y;
	} else if (CursorY >= mm.Y + mm.H) {
		CursorStartY = mm.Y + mm.H - 1;
	} else {
		CursorStartY = CursorY;
	}
	UI.MouseWarpX = CursorX = CursorStartX;
	UI.MouseWarpY = CursorY = CursorStartY;
	// Set back to the minimap so that the next motion is again recognised as a drag that began
	// there.
	CursorOn = CursorOnMinimap;
}

void MouseScrollMap(int x, int y)
{
	CViewport *vp = UI.MouseViewport;
	if (!vp) {
		return;
	}
	const int speed = (KeyModifiers & ModifierControl) ? UI.MouseScrollSpeedControl
	                                                   : UI.MouseScrollSpeedDefault;
	// Each motion adds its distance from the drag start, times the speed, to the pixel offset:
	// start 300, cursor 305 and speed 2 scroll by 10. This works only because the pointer is
	// warped back to the start afterwards; otherwise earlier distance would be counted again.
	vp->Set(vp->MapX, vp->MapY, vp->OffsetX + (x - CursorStartX) * speed,
	        vp->OffsetY + (y - CursorStartY) * speed);
	// The pointer goes back where the drag started: each motion scrolls by its distance.
	UI.MouseWarpX = CursorStartX;
	UI.MouseWarpY = CursorStartY;
}

// ---------------------------------------------------------------------------------------
// Motion

static void FindUnitUnderCursor(int x, int y)
{
	// UnitUnderCursor is written only when a lookup is made, so the caller has to clear it
	// beforehand or an old unit would remain.
	if (!ThisPlayer) {
		return;
	}
	if (CursorOn == CursorOnMap) {
		CViewport *vp = UI.MouseViewport;
		if (vp && vp->IsInsideMapArea(x, y)) {
			int px, py;
			ScreenToMapPixel(*vp, x, y, px, py);
			if (Revealed() || FieldVisible(px / PixelTileSize.x, py / PixelTileSize.y)) {
				UnitUnderCursor = UnitOnScreenAt(px, py);
			}
		}
	} else if (CursorOn == CursorOnMinimap) {
		int tx, ty;
		// MinimapTile reads CursorX and CursorY, not x and y, so the new position must already be
		// stored there when a motion is handled.
		MinimapTile(tx, ty);
		if (Revealed() || FieldVisible(tx, ty)) {
			UnitUnderCursor = UnitOnTile(tx, ty, -1);
		}
	}
	// A field can be visible while the unit on it is not, so the unit found is checked once more,
	// for the map and the minimap alike.
	if (UnitUnderCursor && !Revealed() && !IsUnitVisibleAsGoal(*UnitUnderCursor, *ThisPlayer)) {
		UnitUnderCursor = nullptr;
	}
}

void UIHandleMouseMove(int x, int y)
{
	// While a rectangle is drawn the cursor is held inside the selected viewport, and the early
	// return leaves CursorOn and UnitUnderCursor as they were.
	if (CursorState == CursorStateRectangle) {
		if (const CViewport *vp = UI.SelectedViewport) {
			x = x < vp->X ? vp->X : x >= vp->EndX ? vp->EndX - 1 : x;
			y = y < vp->Y ? vp->Y : y >= vp->EndY ? vp->EndY - 1 : y;
		}
		UI.MouseWarpX = CursorX = x;
		UI.MouseWarpY = CursorY = y;
		return;
	}
	if (MouseDragScrolling) {
		MouseScrollMap(x, y);
		return;
	}

	// Looked up afresh on each ordinary motion. A button press does not repeat the lookup, so it
	// acts on the unit found here.
	UnitUnderCursor = nullptr;
	GameCursor = UI.PointCursor.Cursor;
	// Must be read before HandleMouseOn overwrites CursorOn.
	const int oldCursorOn = CursorOn;
	HandleMouseOn(x, y);

	if (CursorState == CursorStatePieMenu && CursorOn == CursorOnMap) {
		DragPieMenu();
		return;
	}
	// Dragging out of the minimap keeps scrolling.
	if (oldCursorOn == CursorOnMinimap && CursorOn != CursorOnMinimap && (MouseButtons & LeftButton)) {
		RestrictCursorToMinimap();
		CenterOnMinimapTile();
		return;
	}
	// While a menu button is held down, moving over the map neither looks for a unit nor changes
	// the cursor shape.
	if (GameMenuButtonClicked || GameDiplomacyButtonClicked) {
		return;
	}

	FindUnitUnderCursor(x, y);

	const bool overMap = CursorOn == CursorOnMap;
	const bool overMinimap = CursorOn == CursorOnMinimap;
	if (CursorState == CursorStateSelectTarget) {
		if (overMap || overMinimap) {
			// Yellow is the default and stays for neutral units, decorations and empty ground; own
			// and allied units give green, other players' units red.
			GameCursor = UI.YellowHairCursor.Cursor;
			const CUnit *unit = UnitUnderCursor;
			if (unit && !unit->Type->Decoration && ThisPlayer) {
				if (unit->Player == ThisPlayer || ThisPlayer->IsAllied(*unit)) {
					GameCursor = UI.GreenHairCursor.Cursor;
				} else if (unit->Player->Index != PlayerNumNeutral) {
					GameCursor = UI.RedHairCursor.Cursor;
				}
			}
			// The left button picks the target while targeting, so scrolling by the minimap is
			// done with the right button here.
			if (overMinimap && (MouseButtons & RightButton)) {
				CenterOnMinimapTile();
			}
		}
		return;
	}
	if (overMap) {
		const CUnit *unit = UnitUnderCursor;
		if (unit && !unit->Type->Decoration && ThisPlayer &&
		    (Revealed() || IsUnitVisible(*unit, *ThisPlayer))) {
			GameCursor = UI.GlassCursor.Cursor;
		}
	} else if (overMinimap && (MouseButtons & LeftButton)) {
		CenterOnMinimapTile();
		CursorStartX = CursorX;
		CursorStartY = CursorY;
	}
}

// ---------------------------------------------------------------------------------------
// Targeted orders

void SendCommand(int sx, int sy)
{
	// sx and sy are map pixels, and any pixel of a tile serves: 320 and 348 both give tile 10 with
	// tiles 32 pixels wide.
	const int tx = sx / PixelTileSize.x;
	const int ty = sy / PixelTileSize.y;
	const int flush = Flush();
	CurrentButtonLevel = 0;
	UI.ButtonPanel.Update();

	CUnit *dest = UnitUnderCursor;
	// Stays false when no unit received an order; the voice and the order display at the end are
	// then skipped.
	bool ordered = false;
	switch (CursorAction) {
		case ButtonMove: {
			bool takes = false;
			// Looks for a first selected unit that the transporter can take. If there is none, the
			// goal is dropped and the move becomes a plain move to the tile.
			for (int i = 0; dest && dest->Type->CanTransport && i < NumSelected && !takes; ++i) {
				takes = CanTransport(*dest, *Selected[i]);
			}
			if (takes) {
				// Stopped once, before the loop: the loop sends the transporter one follow order
				// per passenger with flush 0, and a stop inside it would come between them.
				SendCommandStop(*dest);
			} else {
				dest = nullptr;
			}
			for (int i = 0; i < NumSelected; ++i) {
				CUnit &unit = *Selected[i];
				if (dest && CanTransport(*dest, unit)) {
					dest->Blink = 4;
					// Transporter and passenger are sent towards each other. Units the transporter
					// cannot take walk to the tile instead.
					SendCommandFollow(*dest, unit, 0);
					SendCommandBoard(unit, -1, -1, *dest, flush);
				} else {
					SendCommandMove(unit, tx, ty, flush);
				}
			}
			ordered = true;
			break;
		}
		case ButtonAttack:
			// Decorations are no targets, so a click on one attacks the tile under it.
			if (dest && dest->Type->Decoration) {
				dest = nullptr;
			}
			for (int i = 0; i < NumSelected; ++i) {
				CUnit &unit = *Selected[i];
				if (unit.Type->CanAttack) {
					if (dest) {
						// A unit that is the target itself, or whose type cannot hit it, is
						// skipped and gets no move order either.
						if (dest == &unit || !CanTarget(*unit.Type, *dest->Type)) {
							continue;
						}
						dest->Blink = 4;
					}
					SendCommandAttack(unit, tx, ty, dest, flush);
					ordered = true;
				} else if (CanMove(unit)) {
					SendCommandMove(unit, tx, ty, flush);
					ordered = true;
				}
			}
			break;
		case ButtonRepair:
			// The goal decides whether there is anything to repair, so it is checked once before
			// the loop: it must be repairable, below its maximum hit points, and own or allied.
			// Variable is tested for null before it is indexed.
			if (dest && dest->Variable && dest->Type->RepairHP &&
			    dest->Variable[VarHitPoints].Value < dest->Variable[VarHitPoints].Max && ThisPlayer &&
			    (dest->Player == ThisPlayer || ThisPlayer->IsAllied(*dest))) {
				for (int i = 0; i < NumSelected; ++i) {
					CUnit &unit = *Selected[i];
					if (unit.Type->RepairRange) {
						SendCommandRepair(unit, tx, ty, dest, flush);
						ordered = true;
					}
				}
			}
			break;
		case ButtonHarvest:
			for (int i = 0; i < NumSelected; ++i) {
				CUnit &unit = *Selected[i];
				const bool source = dest && dest->Type->CanHarvestFrom;
				if (unit.Type->Harvester && source) {
					dest->Blink = 4;
					SendCommandResource(unit, *dest, flush);
					ordered = true;
				} else if (CanMove(unit)) {
					// A harvester with no source to go to gets no order.
				} else if (source) {
					dest->Blink = 4;
					SendCommandResource(unit, *dest, flush);
					ordered = true;
				} else {
					SendCommandMove(unit, tx, ty, flush);
					ordered = true;
				}
			}
			break;
		case ButtonPatrol:
			for (int i = 0; i < NumSelected; ++i) {
				SendCommandPatrol(*Selected[i], tx, ty, flush);
			}
			ordered = true;
			break;
		case ButtonAttackGround:
			for (int i = 0; i < NumSelected; ++i) {
				CUnit &unit = *Selected[i];
				if (unit.Type->CanAttack) {
					SendCommandAttackGround(unit, tx, ty, flush);
				} else {
					// Units without an attack still go along to the tile, so the group stays
					// together.
					SendCommandMove(unit, tx, ty, flush);
				}
			}
			ordered = true;
			break;
		case ButtonSpellCast:
			for (int i = 0; i < NumSelected; ++i) {
				CUnit &unit = *Selected[i];
				// Only types with a spell table cast, and a caster is never its own target here.
				// CursorValue holds the index of the spell.
				if (!unit.Type->CanCastSpell.empty() && &unit != dest) {
					SendCommandSpellCast(unit, tx, ty, dest, CursorValue, flush);
					ordered = true;
				}
			}
			break;
		case ButtonUnload:
			for (int i = 0; i < NumSelected; ++i) {
				// No passenger is named, unlike in PressOnButton, where a click on one passenger
				// unloads just that one.
				SendCommandUnload(*Selected[i], tx, ty, nullptr, flush);
			}
			ordered = true;
			break;
		default:
			break;
	}
	if (!ordered) {
		return;
	}
	// One voice answers for the whole group: the first selected unit whose type has an
	// acknowledgement sound.
	for (int i = 0; i < NumSelected; ++i) {
		if (!Selected[i]->Type->Sound.Acknowledgement.Name.empty()) {
			PlayUnitVoice(*Selected[i], VoiceAcknowledge);
			break;
		}
	}
	ShowOrders();
}

// ---------------------------------------------------------------------------------------
// Right-click orders

// Whether the unit is the other's owner's or allied to it.
static bool OwnersOrAllied(const CUnit &unit, const CUnit &of)
{
	// The alliance is asked of the second unit, so the order of the arguments matters where an
	// alliance is one-sided.
	return unit.Player == of.Player || of.IsAllied(unit);
}

// The first spell the unit's type may cast, -1 for none.
static int FirstCastableSpell(const CUnit &unit)
{
	// The table is indexed by spell number, so the position of the first non-zero entry is the
	// spell itself; an empty table gives -1.
	const std::vector<unsigned char> &can = unit.Type->CanCastSpell;
	for (size_t i = 0; i < can.size(); ++i) {
		if (can[i]) {
			return int(i);
		}
	}
	return -1;
}

// The right-click order of one unit by its type's right-click action.
static void RightClickByAction(CUnit &unit, CUnit *dest, int tx, int ty, int flush, bool ctrl)
{
	// A case that has dealt with the click returns. Breaking out of the switch leads to the common
	// rules at the end, which also serve types without a right-click action.
	const CUnitType &type = *unit.Type;
	switch (type.MouseAction) {
		case MouseActionHarvest:
			// The order of the tests decides what a worker does: a damaged repairable unit of its
			// own or an allied player is repaired, then a neutral source is harvested, then a
			// friendly unit is followed, and otherwise it moves.
			if (dest && type.RepairRange && dest->Type->RepairHP && dest->Variable &&
			    dest->Variable[VarHitPoints].Value < dest->Variable[VarHitPoints].Max &&
			    (dest->Player == unit.Player || dest->IsAllied(unit))) {
				dest->Blink = 4;
				SendCommandRepair(unit, tx, ty, dest, flush);
			} else if (dest && type.Harvester && dest->Type->CanHarvestFrom &&
			           dest->Player->Index == PlayerNumNeutral) {
				dest->Blink = 4;
				SendCommandResource(unit, *dest, flush);
			} else if (dest && OwnersOrAllied(*dest, unit)) {
				dest->Blink = 4;
				SendCommandFollow(unit, *dest, flush);
			} else {
				SendCommandMove(unit, tx, ty, flush);
			}
			return;
		case MouseActionAttack:
		case MouseActionSpellCast:
			// A unit whose current action is UnitActionBuilt ignores the goal and takes the attack
			// or move to the tile below.
			if (dest && unit.CurrentAction() != UnitActionBuilt) {
				if (unit.IsEnemy(*dest)) {
					if (type.MouseAction == MouseActionSpellCast) {
						// A type that casts no spell at all gives no order.
						const int spell = FirstCastableSpell(unit);
						if (spell >= 0) {
							dest->Blink = 4;
							SendCommandSpellCast(unit, tx, ty, dest, spell, flush);
						}
					} else {
						dest->Blink = 4;
						// For an enemy that the type cannot target the attack still goes to the
						// tile, just without a goal unit.
						SendCommandAttack(unit, tx, ty, CanTarget(type, *dest->Type) ? dest : nullptr, flush);
					}
					return;
				}
				if (OwnersOrAllied(*dest, unit)) {
					dest->Blink = 4;
					SendCommandFollow(unit, *dest, flush);
					return;
				}
			}
			// Open ground, or a unit to neither fight nor follow: Ctrl swaps attack and move.
			if (RightClickAttacks != ctrl) {
				// Ctrl arrives here only without a goal, because DoRightButton has already turned
				// Ctrl on a unit into a follow order. With RightClickAttacks off a plain click
				// moves and Ctrl attacks; with it on the two are exchanged.
				SendCommandAttack(unit, tx, ty, nullptr, flush);
			} else {
				SendCommandMove(unit, tx, ty, flush);
			}
			return;
		case MouseActionMove:
		case MouseActionSail:
			if (dest && OwnersOrAllied(*dest, unit)) {
				dest->Blink = 4;
				SendCommandFollow(unit, *dest, flush);
				return;
			}
			break;
		default:
			break;
	}
	// No right-click action.
	if (dest && dest->Type->Harvester && type.CanHarvestFrom && dest->Player == unit.Player) {
		// The roles are reversed here: the selected unit is the source, and the clicked harvester
		// is the one that gets the order.
		unit.Blink = 4;
		SendCommandResource(*dest, unit, flush);
	} else if (CanMove(unit)) {
		SendCommandMove(unit, tx, ty, flush);
	} else if (dest && dest->Type->CanHarvestFrom &&
	           (dest->Player == unit.Player || dest->Player->Index == PlayerNumNeutral)) {
		dest->Blink = 4;
		// Reached only by units that cannot move; on a source they still receive a resource order,
		// elsewhere a move order to the tile.
		SendCommandResource(unit, *dest, flush);
	} else {
		SendCommandMove(unit, tx, ty, flush);
	}
}

void DoRightButton(int sx, int sy)
{
	// Selected[0] is read further down, so an empty selection must leave here.
	if (NumSelected == 0 || !ThisPlayer) {
		return;
	}
	const int tx = sx / PixelTileSize.x;
	const int ty = sy / PixelTileSize.y;
	const int flush = Flush();
	const bool ctrl = (KeyModifiers & ModifierControl) != 0;
	CUnit *dest = UnitUnderCursor;
	if (dest && dest->Type->Decoration) {
		dest = nullptr;
	}

	// A selection the player may not command: only a selected neutral resource source sends
	// an own harvester to itself.
	CUnit &first = *Selected[0];
	if (first.Player != ThisPlayer && !ThisPlayer->IsTeamed(*first.Player)) {
		if (first.Player->Index == PlayerNumNeutral && dest && dest->IsTeamed(*ThisPlayer) &&
		    dest->Type->Harvester && first.Type->CanHarvestFrom) {
			first.Blink = 4;
			SendCommandResource(*dest, first, flush);
		}
		return;
	}

	// The stop is sent once and only if at least one selected unit can board; otherwise a click on
	// a full transporter would halt it for nothing.
	if (dest && dest->Type->CanTransport) {
		for (int i = 0; i < NumSelected; ++i) {
			if (CanTransport(*dest, *Selected[i])) {
				SendCommandStop(*dest);
				break;
			}
		}
	}

	bool acknowledged = false;
	for (int i = 0; i < NumSelected; ++i) {
		CUnit &unit = *Selected[i];
		// The clicked unit may itself be selected; it gets no order aimed at itself while the
		// others go on.
		if (&unit == dest) {
			continue;
		}
		if (!acknowledged) {
			PlayUnitVoice(unit, VoiceAcknowledge);
			acknowledged = true;
		}
		if (ctrl && dest) {
			dest->Blink = 4;
			SendCommandFollow(unit, *dest, flush);
			continue;
		}
		if (dest && dest->Type->CanTransport) {
			// Evaluated once, before the follow order goes out, and used for both decisions below.
			// A unit that can move but finds no room is not sent aboard and goes on to the
			// ordinary right-click rules.
			const bool room = CanTransport(*dest, unit);
			if (CanMove(*dest) && room) {
				SendCommandFollow(*dest, unit, 0);
			}
			if (!CanMove(unit) || room) {
				dest->Blink = 4;
				SendCommandBoard(unit, -1, -1, *dest, flush);
				continue;
			}
		}
		// The opposite case: the selected unit is the transporter and the clicked unit boards it.
		// At least one of the two must be able to move, or no order is given.
		if (dest && CanTransport(unit, *dest)) {
			if (CanMove(unit)) {
				SendCommandFollow(unit, *dest, 0);
				dest->Blink = 4;
				SendCommandBoard(*dest, -1, -1, unit, flush);
			} else if (CanMove(*dest)) {
				dest->Blink = 4;
				SendCommandBoard(*dest, -1, -1, unit, flush);
			}
			continue;
		}
		RightClickByAction(unit, dest, tx, ty, flush, ctrl);
	}
	ShowOrders();
}

// ---------------------------------------------------------------------------------------
// Button presses

// After a selection by the mouse: the panel for it, and with one unit selected its sound
// and, for an own unit, how many of its type the player has.
static void AfterSelection()
{
	// The old text is cleared before the early return, so selecting several units also leaves an
	// empty status line.
	UI.StatusLine.Clear();
	ClearCosts();
	CurrentButtonLevel = 0;
	SelectionChanged();
	if (NumSelected != 1) {
		return;
	}
	CUnit &unit = *Selected[0];
	// The first matching state picks the sound: under construction, burning, own, teamed or
	// neutral, and for all others just the click.
	if (unit.CurrentAction() == UnitActionBuilt) {
		PlayUnitVoice(unit, VoiceBuilding);
	} else if (unit.Burning) {
		PlayGameSound(SoundIdForName("burning"), 255);
	} else if (OwnOrTeamed(unit) || unit.Player->Type == PlayerNeutral) {
		PlayUnitVoice(unit, VoiceSelected);
	} else {
		PlayGameSound(GameSounds.Click.Sound, 255);
	}
	if (unit.Player == ThisPlayer) {
		const int slot = unit.Type->Slot;
		// The slot indexes a table of UnitTypeMax entries, so a slot outside 0 to UnitTypeMax - 1
		// counts as no units.
		const int n = slot >= 0 && slot < UnitTypeMax ? ThisPlayer->UnitTypesCount[slot] : 0;
		char text[256];
		if (n <= 1) {
			snprintf(text, sizeof(text), _("You have ~<1~> %s").c_str(), unit.Type->Name.c_str());
		} else {
			snprintf(text, sizeof(text), _("You have ~<%d~> %ss").c_str(), n, unit.Type->Name.c_str());
		}
		// The line holds 63 bytes: a longer name is cut at a whole character.
		std::string status = text;
		TruncateUtf8(status, 63);
		UI.StatusLine.Set(status);
	}
}

// The selection by a click on a unit of the multiple-selection buttons.
static void ClickSelectedButton(CUnit &unit)
{
	const bool shift = KeyModifiers & ModifierShift;
	// Whole type comes before group, and group before a single unit. Shift adds to the selection
	// in the first two cases and toggles the one unit in the last.
	if ((KeyModifiers & ModifierControl) || (MouseButtons & (LeftButton << 8))) {
		shift ? AddSelectedUnitsByType(unit) : SelectUnitsByType(unit);
	} else if (KeyModifiers & ModifierAlt) {
		shift ? AddGroupFromUnitToSelection(unit) : SelectGroupFromUnit(unit);
	} else if (shift) {
		ToggleSelectUnit(unit);
	} else {
		SelectSingleUnit(unit);
	}
	UI.StatusLine.Clear();
	ClearCosts();
	CurrentButtonLevel = 0;
	SelectionChanged();
}

// The index-th passenger on board of the transporter, in ring order, or null.
static CUnit *BoardedPassenger(const CUnit &transporter, int index)
{
	CUnit *unit = transporter.UnitInside;
	// The list is a ring without a null end, so InsideCount limits the walk.
	for (int i = 0; i < transporter.InsideCount && unit; ++i, unit = unit->NextContained) {
		// Units inside that are not boarded are passed over without being counted: with boarded,
		// not boarded, boarded, index 1 gives the third unit.
		if (unit->Boarded && index-- == 0) {
			return unit;
		}
	}
	return nullptr;
}

static void PressOnButton()
{
	const bool left = MouseButtons & LeftButton;
	const int index = ButtonUnderCursor;
	switch (ButtonAreaUnderCursor) {
		case ButtonAreaSelected:
			if (NumSelected > 1) {
				if (left && !Observing() && index >= 0 && index < NumSelected) {
					ClickSelectedButton(*Selected[index]);
				}
			} else if (NumSelected == 1 && index == 0) {
				CUnit &unit = *Selected[0];
				if (left) {
					PlayGameSound(GameSounds.Click.Sound, 255);
					if (UI.SelectedViewport) {
						// IX and IY are the unit's pixel offset from its tile, so a walking unit
						// is centred where it is drawn.
						UI.SelectedViewport->Center(unit.X, unit.Y, PixelTileSize.x / 2 + unit.IX,
						                            PixelTileSize.y / 2 + unit.IY);
					}
				} else if ((MouseButtons & MiddleButton) && UI.SelectedViewport) {
					PlayGameSound(GameSounds.Click.Sound, 255);
					CViewport &vp = *UI.SelectedViewport;
					// Toggles the viewport's tie to the unit: a second middle click on the same
					// unit removes it, and a click for another unit replaces it.
					vp.Unit = vp.Unit == &unit ? nullptr : &unit;
				}
			}
			break;
		case ButtonAreaMenu:
			if (!left) {
				break;
			}
			if (index == ButtonUnderMenu || index == ButtonUnderNetworkMenu) {
				// The press only marks the button as held; ReleaseMenuButton runs its callback,
				// and only if the cursor is still on it.
				if (!GameMenuButtonClicked) {
					PlayGameSound(GameSounds.Click.Sound, 255);
					GameMenuButtonClicked = true;
				}
			} else if (index == ButtonUnderNetworkDiplomacy && !GameDiplomacyButtonClicked) {
				PlayGameSound(GameSounds.Click.Sound, 255);
				GameDiplomacyButtonClicked = true;
			}
			break;
		case ButtonAreaTraining: {
			if (!left || Observing() || NumSelected == 0 || !OwnOrTeamed(*Selected[0])) {
				break;
			}
			CUnit &unit = *Selected[0];
			// The place index doubles as the order index, so its range and the order's kind are
			// checked before the order is cancelled.
			if (index >= 0 && index < int(unit.Orders.size()) && unit.Orders[index]->Action == UnitActionTrain) {
				SendCommandCancelTrain(unit, index, unit.Orders[index]->Type);
			}
			break;
		}
		case ButtonAreaTransporting: {
			if (!left || Observing() || NumSelected == 0 || !OwnOrTeamed(*Selected[0])) {
				break;
			}
			CUnit &transporter = *Selected[0];
			// The places count boarded units only, so the index is limited by BoardCount and not
			// by InsideCount.
			if (index >= 0 && index < transporter.BoardCount) {
				if (CUnit *passenger = BoardedPassenger(transporter, index)) {
					SendCommandUnload(transporter, transporter.X, transporter.Y, passenger, Flush());
				}
			}
			break;
		}
		case ButtonAreaButton:
			if (left && !Observing() && NumSelected > 0 && OwnOrTeamed(*Selected[0])) {
				UI.ButtonPanel.DoClicked(index);
			}
			break;
		default:
			break;
	}
}

// The reset after a targeted order was given or abandoned.
static void EndTargeting()
{
	// CursorAction and CursorValue are not reset here, since PressInSelectTarget calls this before
	// SendCommand, which still reads them.
	UI.StatusLine.Clear();
	ClearCosts();
	CursorState = CursorStatePoint;
	GameCursor = UI.PointCursor.Cursor;
	CurrentButtonLevel = 0;
	UI.ButtonPanel.Update();
}

static void PressInSelectTarget()
{
	if (Observing()) {
		return;
	}
	const bool left = MouseButtons & LeftButton;
	if (CursorOn == CursorOnMap) {
		CViewport *vp = ViewportOverField();
		if (!vp) {
			EndTargeting();
			return;
		}
		// Any button over a map field ends the targeting, but only the left one gives the order,
		// so a right click cancels.
		EndTargeting();
		if (left) {
			int px, py;
			CursorMapPixel(*vp, px, py);
			ClickMissileAt(px, py, px, py);
			SendCommand(px, py);
		}
	} else if (CursorOn == CursorOnMinimap) {
		int tx, ty;
		MinimapTile(tx, ty);
		if (left) {
			EndTargeting();
			// The effect appears at the middle of the tile, for tile 3 of 32 pixels at 3 * 32 + 16
			// = 112, while the order gets the corner 96; both divide back to tile 3.
			ClickMissileAt(tx * PixelTileSize.x + PixelTileSize.x / 2,
			               ty * PixelTileSize.y + PixelTileSize.y / 2, 0, 0);
			SendCommand(tx * PixelTileSize.x, ty * PixelTileSize.y);
		} else {
			// Only the view moves; targeting stays active, so the player can scroll first and
			// choose the target afterwards.
			CenterSelectedViewportOn(tx, ty);
		}
	} else if (CursorOn == CursorOnButton && ButtonAreaUnderCursor == ButtonAreaButton) {
		// Another targeted button replaces the pending one.
		UI.ButtonPanel.DoClicked(ButtonUnderCursor);
	} else {
		EndTargeting();
	}
}

// Every field of the building's footprint at (tx, ty) was seen by the local player.
static bool SiteExplored(const CUnitType &type, int tx, int ty)
{
	for (int y = 0; y < type.TileHeight; ++y) {
		for (int x = 0; x < type.TileWidth; ++x) {
			// Fields off the map fail this test too, so a footprint that reaches over the edge is
			// refused.
			if (!FieldVisible(tx + x, ty + y)) {
				return false;
			}
		}
	}
	return true;
}

static void PlaceBuilding()
{
	CViewport *vp = ViewportOverField();
	// A press with another button, with nothing selected or off the map fields leaves the building
	// mode.
	if (NumSelected == 0 || !(MouseButtons & LeftButton) || !vp) {
		CancelBuildingMode();
		return;
	}
	int px, py;
	CursorMapPixel(*vp, px, py);
	const int tx = px / PixelTileSize.x;
	const int ty = py / PixelTileSize.y;
	CUnitType &type = *CursorBuilding;
	// The site is judged for the first selected unit only. A revealed replay map lifts the
	// exploration rule but not the building rules.
	if (CanBuildUnitType(Selected[0], type, tx, ty, 0) && (SiteExplored(type, tx, ty) || Revealed())) {
		PlayGameSound(GameSounds.PlacementSuccess.Sound, 255);
		const int flush = Flush();
		for (int i = 0; i < NumSelected; ++i) {
			SendCommandBuild(*Selected[i], tx, ty, type, flush);
		}
		// With Shift or Alt held the next building of the type can be placed at once.
		if (!(KeyModifiers & (ModifierShift | ModifierAlt))) {
			CancelBuildingMode();
		}
	} else {
		// The building mode stays on after a refusal, so another place can be tried at once.
		PlayGameSound(GameSounds.PlacementError.Sound, 255);
	}
}

static void PressInPointOverMap()
{
	const unsigned buttons = unsigned(MouseButtons);
	if ((buttons & LeftButton) && UI.MouseViewport) {
		// Done before the other cases, because UIHandleMouseMove clamps a rectangle to the
		// selected viewport, which has to be the one clicked in.
		UI.SelectedViewport = UI.MouseViewport;
	}
	// While a building is being placed, each press over the map goes to the placement, ahead of
	// the pie menu and selection.
	if (CursorBuilding) {
		PlaceBuilding();
		return;
	}
	int w, h;
	// Tested before the ordinary buttons, so the pie menu's button loses its usual effect over the
	// map when the menu has a size. The press is used up even if the first selected unit is not
	// the player's and no menu opens.
	if (UI.PieMenu.MouseButton && (buttons & unsigned(UI.PieMenu.MouseButton)) &&
	    PieMenuButtonSize(w, h)) {
		UnitUnderCursor = nullptr;
		GameCursor = UI.PointCursor.Cursor;
		CursorStartX = CursorX;
		CursorStartY = CursorY;
		if (NumSelected > 0 && Selected[0]->Player == ThisPlayer) {
			CursorState = CursorStatePieMenu;
		}
		return;
	}
	if (buttons & LeftButton) {
		if (!UI.MouseViewport) {
			return;
		}
		CursorStartX = CursorX;
		CursorStartY = CursorY;
		// The start is kept in map pixels too, so SelectRectangle has a corner that stays fixed on
		// the ground if the view scrolls during the drag.
		ScreenToMapPixel(*UI.MouseViewport, CursorX, CursorY, CursorStartMapX, CursorStartMapY);
		GameCursor = UI.CrossCursor.Cursor;
		CursorState = CursorStateRectangle;
	} else if (buttons & MiddleButton) {
		CursorStartX = CursorX;
		CursorStartY = CursorY;
		GameCursor = UI.ScrollCursor.Cursor;
		MouseDragScrolling = true;
	} else if (buttons & RightButton) {
		CViewport *vp = ViewportOverField();
		if (Observing() || !vp) {
			return;
		}
		int px, py;
		CursorMapPixel(*vp, px, py);
		const int tx = px / PixelTileSize.x;
		const int ty = py / PixelTileSize.y;
		// UnitUnderCursor was found by pixel and this one by tile, so it can be null although the
		// cursor is over a unit; the click effect is then shown instead of the blink.
		CUnit *onTile = UnitUnderCursor && !UnitUnderCursor->Type->Decoration ? UnitOnTile(tx, ty, -1) : nullptr;
		if (onTile) {
			onTile->Blink = 4;
		} else {
			ClickMissileAt(px, py, 0, 0);
		}
		DoRightButton(tx * PixelTileSize.x, ty * PixelTileSize.y);
	}
}

static void PressInPoint()
{
	if (CursorOn == CursorOnMap) {
		PressInPointOverMap();
	} else if (CursorOn == CursorOnMinimap) {
		if (MouseButtons & LeftButton) {
			CenterOnMinimapTile();
		} else if ((MouseButtons & RightButton) && !Observing()) {
			int tx, ty;
			MinimapTile(tx, ty);
			ClickMissileAt(tx * PixelTileSize.x + PixelTileSize.x / 2,
			               ty * PixelTileSize.y + PixelTileSize.y / 2, 0, 0);
			DoRightButton(tx * PixelTileSize.x, ty * PixelTileSize.y);
		}
	} else if (CursorOn == CursorOnButton) {
		PressOnButton();
	}
}

void UIHandleButtonDown(unsigned)
{
	// A long left press shows the ranges until the next press.
	const unsigned buttons = unsigned(MouseButtons);
	if (buttons & (unsigned(LeftButton) << 24)) {
		// Saves only on the first long press; a second one would store the forced values and lose
		// the player's own settings.
		if (!RangesShown) {
			SavedShowSightRange = Preference.ShowSightRange;
			SavedShowReactionRange = Preference.ShowReactionRange;
			SavedShowAttackRange = Preference.ShowAttackRange;
			Preference.ShowSightRange = Preference.ShowReactionRange = Preference.ShowAttackRange = true;
			RangesShown = true;
		}
	} else if (RangesShown) {
		Preference.ShowSightRange = SavedShowSightRange;
		Preference.ShowReactionRange = SavedShowReactionRange;
		Preference.ShowAttackRange = SavedShowAttackRange;
		RangesShown = false;
	}

	// Further presses are ignored until the left button is released and the rectangle is finished.
	if (CursorState == CursorStateRectangle) {
		return;
	}
	// Repeated here because the panels can have changed since the last motion while the cursor
	// stood still.
	HandleMouseOn(CursorX, CursorY);

	if (CursorState == CursorStatePieMenu) {
		if (CursorOn == CursorOnMap) {
			HandlePieMenuMouseSelection();
			return;
		}
		// A press outside the map closes the pie menu and then counts as an ordinary press, since
		// the state is tested again below.
		CursorState = CursorStatePoint;
	}
	if (CursorState == CursorStateSelectTarget) {
		PressInSelectTarget();
	} else if (CursorState == CursorStatePoint) {
		PressInPoint();
	}
}

// ---------------------------------------------------------------------------------------
// Button releases

static void ReleaseMenuButton()
{
	if (GameMenuButtonClicked) {
		// The held state ends in either case; moving off the button before letting go skips the
		// callback and so cancels the click.
		GameMenuButtonClicked = false;
		if (ButtonAreaUnderCursor == ButtonAreaMenu &&
		    (ButtonUnderCursor == ButtonUnderMenu || ButtonUnderCursor == ButtonUnderNetworkMenu)) {
			// Only a game without a network socket is paused, and that happens before the callback
			// runs.
			if (NetworkSocket == -1) {
				GamePaused = true;
				UI.StatusLine.Set(_("Game Paused"));
			}
			CallButtonCallback(ButtonUnderCursor == ButtonUnderMenu ? UI.MenuButton : UI.NetworkMenuButton);
		}
	} else if (GameDiplomacyButtonClicked) {
		GameDiplomacyButtonClicked = false;
		if (ButtonAreaUnderCursor == ButtonAreaMenu && ButtonUnderCursor == ButtonUnderNetworkDiplomacy) {
			CallButtonCallback(UI.NetworkDiplomacyButton);
		}
	}
}

// The selection of a rectangle drawn with the left button; 0 when it selected nothing.
static int SelectRectangle()
{
	const CViewport *vp = UI.MouseViewport ? UI.MouseViewport : UI.SelectedViewport;
	if (!vp) {
		return 0;
	}
	int ex, ey;
	ScreenToMapPixel(*vp, CursorX, CursorY, ex, ey);
	// The drag may go in any direction, so the corners are sorted: a start at 500 and an end at
	// 420 give 420 to 500.
	const int x0 = std::min(CursorStartMapX, ex);
	const int y0 = std::min(CursorStartMapY, ey);
	const int x1 = std::max(CursorStartMapX, ex);
	const int y1 = std::max(CursorStartMapY, ey);
	const int mods = KeyModifiers;
	// Alt restricts the rectangle to ground units and Ctrl to air units; with both held Alt wins.
	// Shift adds to the selection instead of replacing it.
	if (mods & ModifierShift) {
		if (mods & ModifierAlt) {
			return AddSelectedGroundUnitsInRectangle(x0, y0, x1, y1);
		}
		if (mods & ModifierControl) {
			return AddSelectedAirUnitsInRectangle(x0, y0, x1, y1);
		}
		return AddSelectedUnitsInRectangle(x0, y0, x1, y1);
	}
	if (mods & ModifierAlt) {
		return SelectGroundUnitsInRectangle(x0, y0, x1, y1);
	}
	if (mods & ModifierControl) {
		return SelectAirUnitsInRectangle(x0, y0, x1, y1);
	}
	return SelectUnitsInRectangle(x0, y0, x1, y1);
}

// The selection of a click on the map; -1 when the click selected nothing and the panel
// needs no refresh, 0 when a selection function selected nothing.
static int SelectByClick(unsigned code)
{
	const CViewport *vp = UI.MouseViewport;
	if (!vp || !ThisPlayer) {
		return -1;
	}
	int px, py;
	ScreenToMapPixel(*vp, CursorX, CursorY, px, py);
	const int tx = px / PixelTileSize.x;
	const int ty = py / PixelTileSize.y;
	// A selecting click needs visibility of at least 2, which is stricter than the non-zero level
	// that suffices for the cursor and orders.
	const bool seen = Map.IsOnMap(tx, ty) && IsFieldVisible(*ThisPlayer, tx, ty) >= 2;
	CUnit *unit = seen || Revealed() ? UnitOnScreenAt(px, py) : nullptr;
	if (!unit) {
		return -1;
	}
	const int mods = KeyModifiers;
	const bool shift = mods & ModifierShift;
	if ((mods & ModifierControl) || (code & 0x100)) {
		return shift ? AddSelectedUnitsByType(*unit) : SelectUnitsByType(*unit);
	}
	// A unit without a last group has no group to select, so Alt on it falls through to the plain
	// click.
	if ((mods & ModifierAlt) && unit->LastGroup) {
		return shift ? AddGroupFromUnitToSelection(*unit) : SelectGroupFromUnit(*unit);
	}
	// A lone building or a lone unit of a player outside the team cannot be extended with other
	// units, so a Shift click then replaces it.
	const bool single = NumSelected == 1 && (Selected[0]->Type->Building || !OwnOrTeamed(*Selected[0]));
	if (shift && OwnOrTeamed(*unit) && !unit->Type->Building && !single) {
		if (ToggleSelectUnit(*unit) == 0) {
			// The last unit was toggled off, so the panel is refreshed here; the -1 keeps
			// UIHandleButtonUp from calling AfterSelection.
			SelectionChanged();
			return -1;
		}
		return 1;
	}
	SelectSingleUnit(*unit);
	return 1;
}

void UIHandleButtonUp(unsigned code)
{
	// The release that ends a drag scroll does nothing else, so no selection or menu action
	// follows from it.
	if (MouseDragScrolling) {
		MouseDragScrolling = false;
		GameCursor = UI.PointCursor.Cursor;
		return;
	}
	// After a move of more than one pixel the release picks the entry, as in a drag. A release on
	// the spot leaves that to a later press, which UIHandleButtonDown handles.
	if (CursorState == CursorStatePieMenu &&
	    (std::abs(CursorX - CursorStartX) > 1 || std::abs(CursorY - CursorStartY) > 1)) {
		HandlePieMenuMouseSelection();
	}
	if ((code & 31) == 1) {
		ReleaseMenuButton();
	}
	// Releasing another button while the left one is still down does not finish the rectangle.
	if (CursorState != CursorStateRectangle || (MouseButtons & LeftButton)) {
		return;
	}

	// A shift of one pixel still counts as a click: from 100 to 101 selects by click, from 100 to
	// 102 by rectangle.
	const bool rectangle = std::abs(CursorX - CursorStartX) > 1 || std::abs(CursorY - CursorStartY) > 1;
	const int result = rectangle ? SelectRectangle() : SelectByClick(code);
	if (result > 0) {
		AfterSelection();
	}
	CursorStartX = 0;
	CursorStartY = 0;
	GameCursor = UI.PointCursor.Cursor;
	CursorState = CursorStatePoint;
}
