// Viewports: the conversions between screen pixels, map pixels and map tiles, moving the
// view within its scrolling limits, and drawing one viewport.

#include "map/viewport.h"

#include <algorithm>

#include "editor/editor.h"
#include "game/game.h"
#include "game/missile.h"
#include "game/selection.h"
#include "map/map.h"
#include "map/patch.h"
#include "orders/order.h"
#include "particles/particles.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unit_draw.h"
#include "unit/unittype.h"
#include "video/cursor.h"
#include "video/graphic.h"
#include "video/video.h"

CViewport *CurrentViewport = nullptr;

namespace {

constexpr int MaxDrawUnits = 2048; // units drawn in one viewport at most
constexpr int MaxDrawMissiles = 2048; // missiles drawn in one viewport at most
constexpr int TW = PixelTileSize.x;
constexpr int TH = PixelTileSize.y;

// Division rounding toward minus infinity (the view may lie left of or above the map).
int FloorDiv(int a, int b)
{
	return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Conversions

int CViewport::Viewport2MapX(int x) const
{
	// Clamped on both sides: a point over the scroll padding left of the map gives column
	// 0 rather than a negative column that a caller might index the fields with.
	const int tile = FloorDiv(MapX * TW + OffsetX + x - X, TW);
	return std::max(0, std::min(tile, Map.Info.MapWidth - 1));
}

int CViewport::Viewport2MapY(int y) const
{
	const int tile = FloorDiv(MapY * TH + OffsetY + y - Y, TH);
	return std::max(0, std::min(tile, Map.Info.MapHeight - 1));
}

int CViewport::Map2ViewportX(int x) const
{
	return X + (x - MapX) * TW - OffsetX;
}

int CViewport::Map2ViewportY(int y) const
{
	return Y + (y - MapY) * TH - OffsetY;
}

void CViewport::MapPixel2Viewport(int &x, int &y) const
{
	x += X - OffsetX - MapX * TW;
	y += Y - OffsetY - MapY * TH;
}

bool CViewport::IsInsideMapArea(int x, int y) const
{
	const int tx = FloorDiv(x + TW * MapX + OffsetX - X, TW);
	const int ty = FloorDiv(y + TH * MapY + OffsetY - Y, TH);
	return tx >= 0 && ty >= 0 && tx < Map.Info.MapWidth && ty < Map.Info.MapHeight;
}

bool CViewport::AnyMapAreaVisible(int x1, int y1, int x2, int y2) const
{
	return x2 >= MapX && y2 >= MapY && x1 < MapX + MapWidth && y1 < MapY + MapHeight;
}

// ---------------------------------------------------------------------------------------
// Moving the view

void CViewport::Set(int x, int y, int offsetx, int offsety)
{
	int px = x * TW + offsetx;
	int py = y * TH + offsety;

	// The lower limits first; the upper ones win when the map is smaller than the view.
	px = std::max(px, -UI.MapArea.ScrollPaddingLeft);
	py = std::max(py, -UI.MapArea.ScrollPaddingTop);
	px = std::min(px, X + UI.MapArea.ScrollPaddingRight + TW * Map.Info.MapWidth - EndX - 1);
	py = std::min(py, Y + UI.MapArea.ScrollPaddingBottom + TH * Map.Info.MapHeight - EndY - 1);

	MapX = FloorDiv(px, TW);
	OffsetX = px - MapX * TW;
	MapY = FloorDiv(py, TH);
	OffsetY = py - MapY * TH;

	MapWidth = (EndX + OffsetX - X - 1) / TW + 1;
	MapHeight = (EndY + OffsetY - Y - 1) / TH + 1;
}

void CViewport::Center(int x, int y, int offsetx, int offsety)
{
	const int px = x * TW + offsetx - (EndX - X) / 2;
	const int py = y * TH + offsety - (EndY - Y) / 2;
	Set(px / TW, py / TH, px % TW, py % TH);
}

// ---------------------------------------------------------------------------------------
// Drawing

void CViewport::DrawPatches() const
{
	for (const CPatch *patch : Map.PatchManager.getPatches()) {
		const CGraphic *g = patch->getType()->getGraphic();
		if (!g) {
			continue;
		}
		// The whole image, not its first tile-sized frame.
		g->DrawSubClip(0, 0, g->GraphicWidth, g->GraphicHeight, Map2ViewportX(patch->getX()),
		               Map2ViewportY(patch->getY()));
	}
	// The editor's patch mode frames every placed patch.
	if (Editor.Running != EditorNotRunning && Editor.ShowPatchOutlines) {
		for (const CPatch *patch : Map.PatchManager.getPatches()) {
			const CPatchType *type = patch->getType();
			Video.DrawRectangleClip(Editor.PatchOutlineColor, Map2ViewportX(patch->getX()),
			                        Map2ViewportY(patch->getY()), type->getTileWidth() * TW,
			                        type->getTileHeight() * TH);
		}
	}
}

void CViewport::DrawBorder() const
{
	if (UI.NumViewports == 1) {
		return;
	}
	const uint32_t color = this == UI.SelectedViewport ? ColorOrange : ColorBlack;
	Video.DrawRectangle(color, X, Y, EndX - X + 1, EndY - Y + 1);
}

void CViewport::Draw()
{
	PushClipping();
	SetClipping(X, Y, EndX, EndY);

	DrawPatches();

	// Units and missiles, each sorted by draw level, merged: a missile goes before a unit
	// only when its level is lower. Particles are drawn over both.
	static CUnit *table[MaxDrawUnits];
	static Missile *missiles[MaxDrawMissiles];
	const int n = SortedUnitsInViewport(*this, table, MaxDrawUnits);
	const int nmissiles = FindAndSortMissiles(*this, missiles, MaxDrawMissiles);
	CurrentViewport = this;
	int i = 0;
	int j = 0;
	while (i < n && j < nmissiles) {
		if (missiles[j]->Type->DrawLevel < table[i]->Type->DrawLevel) {
			missiles[j++]->DrawMissile(*this);
		} else {
			DrawUnit(*table[i++]);
		}
	}
	for (; i < n; ++i) {
		DrawUnit(*table[i]);
	}
	for (; j < nmissiles; ++j) {
		missiles[j]->DrawMissile(*this);
	}
	ParticleManager.draw(this);

	DrawMapFogOfWar();

	const bool showOrders = Preference.ShowOrders < 0 || GameCycle < ShowOrdersCount ||
	                        (KeyModifiers & ModifierShift) != 0;
	if (showOrders) {
		for (int i = 0; i < NumSelected; ++i) {
			DrawUnitOrders(*Selected[i]);
		}
	}

	DrawBorder();
	PopClipping();
}

// ---------------------------------------------------------------------------------------
// The map area and scrolling

void DrawMapArea()
{
	for (int i = 0; i < UI.NumViewports && i < MaxViewports; ++i) {
		CViewport &vp = UI.Viewports[i];
		if (CUnit *unit = vp.Unit) {
			// A released record (no type) is followed no more either: its pointer may
			// already name another unit.
			if (!unit->Type || unit->Destroyed || unit->CurrentAction() == UnitActionDie) {
				vp.Unit = nullptr;
			} else {
				vp.Center(unit->X, unit->Y, TW / 2 + unit->IX, TH / 2 + unit->IY);
			}
		}
		vp.Draw();
	}
}

namespace {

// Hundredths of a pixel not yet scrolled, per axis.
int ScrollCarryX = 0;
int ScrollCarryY = 0;

// Whole pixels to move this frame at the speed in pixels per second.
int ScrollStep(int speed, int &carry)
{
	// A speed of 0 (or below) would divide by zero here; such a game scrolls at the
	// slowest speed instead.
	const int sync = std::max(1, VideoSyncSpeed);
	const int d = speed * 10000 / sync / 30 / (SkipFrames + 1);
	carry += d % 100;
	int pixels = d / 100;
	if (carry > 100) {
		++pixels;
		carry -= 100;
	}
	return pixels;
}

} // namespace

void DoScrollArea(int bits, bool fast)
{
	CViewport *vp = UI.SelectedViewport;
	if (bits == 0 || !vp) {
		return;
	}
	int speedX = TW * 30;
	int speedY = TH * 30;
	if (fast) {
		speedX *= vp->MapWidth / 2;
		speedY *= vp->MapHeight / 2;
	}

	int dx = 0;
	int dy = 0;
	const int horizontal = bits & (ScrollLeft | ScrollRight);
	if (horizontal == ScrollLeft || horizontal == ScrollRight) {
		dx = ScrollStep(speedX, ScrollCarryX);
		if (horizontal == ScrollLeft) {
			dx = -dx;
		}
	}
	const int vertical = bits & (ScrollUp | ScrollDown);
	if (vertical == ScrollUp || vertical == ScrollDown) {
		dy = ScrollStep(speedY, ScrollCarryY);
		if (vertical == ScrollUp) {
			dy = -dy;
		}
	}
	vp->Set(vp->MapX, vp->MapY, vp->OffsetX + dx, vp->OffsetY + dy);
	// What lies under the cursor has moved: the loop's own motion handler (the game's, or
	// the editor's) looks again.
	if (CurrentCallbacks && CurrentCallbacks->MouseMoved) {
		CurrentCallbacks->MouseMoved(CursorX, CursorY);
	} else {
		HandleMouseMove(CursorX, CursorY);
	}
}
