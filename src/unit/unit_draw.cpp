/*
 * Draws units, their shadows, selection corners, order lines and gauges into CurrentViewport.
 * SortedUnitsInViewport gathers the units that show in a viewport and sorts them back to front;
 * DrawUnit then paints one unit, from its live state when the local player sees it and from its
 * Seen record otherwise. The gauges work on a snapshot of the unit's variables, which
 * UpdateUnitVariables fills and DrawDecorations passes to the Draw methods through the file-level
 * pointer DrawnVariables. Their sprites are defined by script through DefineSprites and must go
 * through LoadDecorations before a gauge can appear.
 */
#include "unit/unit_draw.h"

#include <algorithm>
#include <cstring>

#include "editor/editor.h"
#include "game/construct.h"
#include "game/player.h"
#include "game/selection.h"
#include "map/map.h"
#include "map/viewport.h"
#include "orders/commands.h"
#include "orders/order.h"
#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/interface.h"
#include "ui/ui_hooks.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "unit/variables.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

// Entry i here belongs to entry i of DecorationSpriteNames. Decorations refer to a sprite by this
// index, so the two lists must grow and be cleared together.
std::vector<CDecorationSprite> DecorationSprites;
std::vector<std::string> DecorationSpriteNames;

// Linear search by exact name; -1 tells CclDefineSprites that the name is new.
int DecorationSpriteIndex(const std::string &name)
{
	for (size_t i = 0; i < DecorationSpriteNames.size(); ++i) {
		if (DecorationSpriteNames[i] == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void LoadDecorations()
{
	for (CDecorationSprite &sprite : DecorationSprites) {
		ShowLoadProgress("Decorations `%s'", sprite.File.c_str());
		// The graphic object is made only once per record, so a second call just runs Load on the
		// existing one.
		if (!sprite.Sprite) {
			sprite.Sprite = CGraphic::New(sprite.File, sprite.Width, sprite.Height);
		}
		sprite.Sprite->Load();
	}
}

void CleanDecorations()
{
	for (CDecorationSprite &sprite : DecorationSprites) {
		// The graphics are given back before the records go, since the records hold the pointers
		// to them.
		CGraphic::Free(sprite.Sprite);
	}
	DecorationSprites.clear();
	DecorationSpriteNames.clear();
}

namespace {

constexpr int TileW = PixelTileSize.x;
constexpr int TileH = PixelTileSize.y;

// The variables the decorations of the unit being drawn read (set by DrawUnit around
// its decoration loop); null outside it, when the unit's own values are read.
const std::vector<CUnitVariable> *DrawnVariables = nullptr;

// x is a map field and ix the unit's pixel offset from it, so a unit between two fields is placed
// smoothly.
int ScreenX(const CViewport &vp, int x, int ix)
{
	return vp.Map2ViewportX(x) + ix;
}

int ScreenY(const CViewport &vp, int y, int iy)
{
	return vp.Map2ViewportY(y) + iy;
}

bool IsDying(const CUnit &unit)
{
	return unit.CurrentAction() == UnitActionDie;
}

// Whether the local player sees the unit now (or the replay shows everything).
bool SeenNow(const CUnit &unit)
{
	return ReplayRevealMap || (ThisPlayer && IsUnitVisible(unit, *ThisPlayer));
}

} // namespace

// Picks the frame of a gauge whose sheet runs from full (frame 0) to empty (last frame). With 5
// frames and max 60, value 60 gives frame 0, value 30 gives step 4 * 30 / 60 = 2 and so frame 2,
// and value 0 gives frame 4. The clamp keeps the result inside the sheet even when value is
// negative or above max.
int DecorationFrame(int frames, int value, int max)
{
	if (frames <= 0 || max <= 0) {
		return 0;
	}
	value = std::clamp(value, 0, max);
	// In 64 bits: a gauge of a variable with a large Max (resources held) must not overflow.
	const int64_t step = static_cast<int64_t>(frames - 1) * value / max;
	return frames - static_cast<int>(step) - 1;
}

void CDecoVarSpriteBar::Draw(int x, int y, const CUnit &unit) const
{
	// The index may point past the list when no such sprite is defined; the gauge is then left
	// out, as it is when its graphic has not been created yet.
	if (SpriteIndex >= DecorationSprites.size()) {
		return;
	}
	const CDecorationSprite &s = DecorationSprites[SpriteIndex];
	const CGraphic *g = s.Sprite;
	const std::vector<CUnitVariable> *vars = DrawnVariables;
	if (!g || Index < 0) {
		return;
	}
	CUnitVariable v;
	// During DrawDecorations the snapshot is read, because derived values such as build progress
	// are computed only there. Outside it the raw array of the unit serves, with its own bounds
	// check.
	if (vars) {
		if (static_cast<size_t>(Index) >= vars->size()) {
			return;
		}
		v = (*vars)[Index];
	} else {
		if (!unit.Variable || Index >= UnitTypeVariables.Count) {
			return;
		}
		v = unit.Variable[Index];
	}
	x += s.HotX;
	// x and y name the anchor point; with centring, half a frame is taken off so that the middle
	// of the frame lands on the anchor instead of its top left corner.
	if (CenterX) {
		x -= g->Width / 2;
	}
	y += s.HotY;
	if (CenterY) {
		y -= g->Height / 2;
	}
	g->DrawFrameClip(DecorationFrame(g->NumFrames, v.Value, v.Max), x, y);
}

void UpdateUnitVariables(const CUnit &unit, std::vector<CUnitVariable> &vars)
{
	const int count = UnitTypeVariables.Count;
	// Starting from default entries gives vars the full size even for a unit without a variable
	// array, so callers can index up to Count.
	vars.assign(count, CUnitVariable());
	if (unit.Variable) {
		std::copy(unit.Variable, unit.Variable + count, vars.begin());
	}
	// The code below indexes every built-in variable, so with a shorter table, or without a type,
	// the plain copy is the result.
	if (count < BuiltinVariableCount || !unit.Type) {
		return;
	}
	const CUnitType &type = *unit.Type;
	for (int i = 0; i < BuiltinVariableCount; ++i) {
		// These six keep the values copied from the unit. The other built-in ones are zeroed and
		// worked out below; one that does not apply to the unit keeps Max 0 and is switched off by
		// the last loop. Variables past the built-in ones stay as copied.
		if (i == VarHitPoints || i == VarMana || i == VarKill || i == VarArmor ||
		    i == VarPiercingDamage || i == VarBasicDamage) {
			continue;
		}
		vars[i].Value = 0;
		vars[i].Max = 0;
		vars[i].Enable = true;
	}
	const uint8_t action = unit.CurrentAction();
	if (action == UnitActionBuilt) {
		// The energy cost is the measure, or the magma cost for a type that costs no energy. A
		// cost of 100 gives Max 3000, so a Progress of 1500 shows a half-full gauge. The product
		// is taken in 64 bits because a cost above 71582788 times 30 no longer fits an int.
		const int cost = type.Costs[EnergyCost] ? type.Costs[EnergyCost] : type.Costs[MagmaCost];
		vars[VarBuild].Max = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(cost) * 30, INT32_MAX));
		vars[VarBuild].Value = std::min(unit.Data.Built.Progress, vars[VarBuild].Max);
	}
	vars[VarTransport].Value = unit.BoardCount;
	vars[VarTransport].Max = type.MaxOnBoard;
	// Ticks are measured against the plain cost here, without the factor 30 used for construction.
	// Without a trained type Max stays 0 and the gauge is not shown.
	if (action == UnitActionTrain && unit.Orders[0]->Type) {
		const CUnitType &trained = *unit.Orders[0]->Type;
		vars[VarTraining].Value = unit.Data.Train.Ticks;
		vars[VarTraining].Max = trained.Costs[EnergyCost] ? trained.Costs[EnergyCost] : trained.Costs[MagmaCost];
	}
	if (type.CanHarvestFrom) {
		const int held = unit.ResourcesHeld[EnergyCost] ? unit.ResourcesHeld[EnergyCost] : unit.ResourcesHeld[MagmaCost];
		vars[VarGiveResource].Value = held / 30;
		// The amount has no natural upper bound here, so Max is the largest int: it keeps the
		// variable enabled, and it is the reason DecorationFrame multiplies in 64 bits.
		vars[VarGiveResource].Max = 2147483647;
	}
	// The stats are used only when they cover the whole variable table; otherwise the pointer is
	// null and the ranges below read as 0.
	const CUnitVariable *stats = (unit.Stats && static_cast<int>(unit.Stats->Variables.size()) >= count)
	                                 ? unit.Stats->Variables.data() : nullptr;
	const bool typeVars = static_cast<int>(type.Variable.size()) >= count;
	vars[VarSightRange].Value = typeVars ? type.Variable[VarSightRange].Value : 0;
	vars[VarSightRange].Max = stats ? stats[VarSightRange].Max : 0;
	vars[VarAttackRange].Value = typeVars ? type.Variable[VarAttackRange].Max : 0;
	vars[VarAttackRange].Max = stats ? stats[VarAttackRange].Max : 0;
	vars[VarPosX].Value = unit.X;
	vars[VarPosX].Max = Map.Info.MapWidth;
	vars[VarPosY].Value = unit.Y;
	vars[VarPosY].Max = Map.Info.MapHeight;
	vars[VarRadarRange].Value = vars[VarRadarRange].Max = stats ? stats[VarRadarRange].Value : 0;
	vars[VarRadarJammerRange].Value = vars[VarRadarJammerRange].Max = stats ? stats[VarRadarJammerRange].Value : 0;
	vars[VarSlot].Value = unit.Slot;
	vars[VarSlot].Max = UnitSlotFree - 1;
	for (int i = 0; i < BuiltinVariableCount; ++i) {
		// This also clears the flag on the six copied variables when their Max is not positive.
		vars[i].Enable = vars[i].Enable && vars[i].Max > 0;
	}
}

// --- which units, in which order ---

int DrawLevelCompare(const CUnit &a, const CUnit &b)
{
	// A dying unit is ranked by its corpse type, so that its remains can lie on a different level
	// from the living unit.
	auto level = [](const CUnit &u) {
		if (IsDying(u) && u.Type->CorpseType) {
			return u.Type->CorpseType->DrawLevel;
		}
		return u.Type->DrawLevel;
	};
	const int la = level(a);
	const int lb = level(b);
	if (la != lb) {
		return la < lb ? -1 : 1;
	}
	// On equal levels the lower edge of the image decides, pixel offset included: the unit further
	// down the screen sorts later and so can cover the one behind it.
	const int ba = a.Y * TileH + a.Type->Height + a.IY;
	const int bb = b.Y * TileH + b.Type->Height + b.IY;
	if (ba != bb) {
		return ba < bb ? -1 : 1;
	}
	if (a.X != b.X) {
		return a.X < b.X ? -1 : 1;
	}
	// The slot settles the remaining ties. std::sort does not keep the order of equal elements, so
	// without this two units on the same spot could swap places from one frame to the next.
	return a.Slot < b.Slot ? -1 : (a.Slot > b.Slot ? 1 : 0);
}

bool IsUnitVisibleInViewport(const CUnit &unit, const CViewport &vp)
{
	const CUnitType &type = *unit.Type;
	// The image is centred on the footprint: a 72 pixel wide type on a 64 pixel wide footprint
	// starts 4 pixels left of it. Both rectangles are in map pixels, so the viewport's screen
	// position only enters through its size.
	const int left = unit.X * TileW + unit.IX + type.OffsetX - (type.Width - type.TileWidth * TileW) / 2;
	const int top = unit.Y * TileH + unit.IY + type.OffsetY - (type.Height - type.TileHeight * TileH) / 2;
	const int vleft = vp.MapX * TileW + vp.OffsetX;
	const int vtop = vp.MapY * TileH + vp.OffsetY;
	// The comparisons are strict, so an image that merely touches the edge still counts as inside.
	if (left + type.Width < vleft || left > vleft + (vp.EndX - vp.X) ||
	    top + type.Height < vtop || top > vtop + (vp.EndY - vp.Y)) {
		return false;
	}
	if (!ThisPlayer) {
		return false;
	}
	if (IsUnitVisible(unit, *ThisPlayer) || ReplayRevealMap) {
		return !unit.Destroyed;
	}
	// One bit per player, at the player's index, in the Seen masks.
	const unsigned bit = 1u << ThisPlayer->Index;
	// A destroyed unit out of sight disappears only once this player has seen it gone. Until then
	// it can go on being drawn from memory, if its type is visible under fog and the player has
	// seen it before.
	if (unit.Destroyed && (unit.Seen.Destroyed & bit)) {
		return false;
	}
	if (!type.VisibleUnderFog) {
		return false;
	}
	return (unit.Seen.ByPlayer & bit) != 0;
}

int SortedUnitsInViewport(const CViewport &vp, CUnit **table, int max)
{
	if (max <= 0) {
		return 0;
	}
	// One field is added on each side because an image or a pixel offset can reach into the view
	// from a footprint just outside it. The exact test follows in the loop.
	int n = UnitCache.Select(vp.MapX - 1, vp.MapY - 1, vp.MapX + vp.MapWidth + 1,
	                         vp.MapY + vp.MapHeight + 1, table, max);
	// The single selected unit is looked at separately, since its image may reach into the view
	// while its footprint lies beyond the margin.
	CUnit *extra = nullptr;
	if (NumSelected == 1 && Selected[0] && ThisPlayer &&
	    (ReplayRevealMap || IsUnitVisible(*Selected[0], *ThisPlayer))) {
		extra = Selected[0];
	}
	for (int i = 0; i < n;) {
		if (!IsUnitVisibleInViewport(*table[i], vp)) {
			// The last entry fills the gap and i stays put, because the entry moved in has not
			// been tested yet. The order this upsets is restored by the sort.
			table[i] = table[--n];
		} else {
			if (table[i] == extra) {
				// Found in the list already, so it must not be appended a second time.
				extra = nullptr;
			}
			++i;
		}
	}
	if (extra && n < max && IsUnitVisibleInViewport(*extra, vp)) {
		table[n++] = extra;
	}
	std::sort(table, table + n, [](const CUnit *a, const CUnit *b) { return DrawLevelCompare(*a, *b) < 0; });
	return n;
}

// --- shadows, selection, orders ---

void DrawUnitShadow(const CUnit *unit, const CUnitType *type, int frame, int sx, int sy)
{
	// A given type wins over the unit's own, which lets DrawUnit pass the remembered type; unit
	// may be null when a type is given.
	if (!type && unit) {
		type = unit->Type;
	}
	if (!type || !type->ShadowSprite || (unit && IsDying(*unit))) {
		return;
	}
	const int x = sx + type->ShadowOffsetX + type->OffsetX - (type->ShadowWidth - type->TileWidth * TileW) / 2;
	const int y = sy + type->ShadowOffsetY + type->OffsetY - (type->ShadowHeight - type->TileHeight * TileH) / 2;
	if (type->Flip) {
		// A negative frame means a mirrored one: -1 is frame 0 flipped and -4 is frame 3 flipped.
		if (frame < 0) {
			type->ShadowSprite->DrawFrameClipFlipped(-frame - 1, x, y);
		} else {
			type->ShadowSprite->DrawFrameClip(frame, x, y);
		}
		return;
	}
	// The shadow sheet holds every heading per row; unit frames hold n / 2 + 1.
	const int n = std::max(type->NumDirections, 1);
	// With 8 directions a unit row holds 5 frames and a shadow row 8. Frame 7 is row 1, heading 2,
	// so shadow frame 1 * 8 + 2 = 10. Its mirror, frame -8, gives g = 7 and shadow frame 8 * 2 - 2
	// = 14, which is heading 6 of the same row. The shadow is therefore drawn unflipped.
	const int t = n / 2 + 1;
	int f;
	if (frame >= 0) {
		f = (frame / t) * n + frame % t;
	} else {
		const int g = -frame - 1;
		f = n * (g / t + 1) - g % t;
	}
	type->ShadowSprite->DrawFrameClip(f, x, y);
}

// Draws only the four corners of the box, and x2 and y2 belong to it. With x2 = 40 the right
// vertical arms stand in column 40 and the horizontal ones fill columns 35 to 39.
void DrawSelectionCorners(uint32_t color, int x1, int y1, int x2, int y2)
{
	Video.DrawVLineClip(color, x1, y1, 6);
	Video.DrawHLineClip(color, x1 + 1, y1, 5);
	Video.DrawVLineClip(color, x2, y1, 6);
	Video.DrawHLineClip(color, x2 - 5, y1, 5);
	Video.DrawVLineClip(color, x1, y2 - 5, 6);
	Video.DrawHLineClip(color, x1, y2, 5);
	Video.DrawVLineClip(color, x2, y2 - 5, 6);
	Video.DrawHLineClip(color, x2 - 5, y2, 5);
}

namespace {

// The selection corners of the unit drawn as type at screen (sx, sy).
void DrawSelectionAt(const CUnit &unit, const CUnitType &type, int sx, int sy)
{
	uint32_t color;
	// The first matching case gives the colour, so the order of the tests is a priority: the
	// editor's hover mark, then selection or blinking, then the outlines shown while placing a
	// building.
	if (Editor.Running && UnitUnderCursor == &unit) {
		color = ColorWhite;
	} else if (unit.Selected || unit.TeamSelected || (unit.Blink & 1)) {
		// Neutral comes before the ownership tests. An own unit that only a team mate has selected
		// skips the green case and gets that player's colour further down.
		if (unit.Player->Index == PlayerNumNeutral) {
			color = ColorYellow;
		} else if ((unit.Selected || (unit.Blink & 1)) && ThisPlayer &&
		           (unit.Player == ThisPlayer || ThisPlayer->IsTeamed(unit))) {
			color = ColorGreen;
		} else if (ThisPlayer && ThisPlayer->IsEnemy(unit)) {
			color = ColorRed;
		} else {
			color = unit.Player->Color;
			// With several selecting players the lowest index wins; without one the owner's colour
			// stays.
			for (int i = 0; i < PlayerMax; ++i) {
				if (unit.TeamSelected & (1u << i)) {
					color = Players[i].Color;
					break;
				}
			}
		}
	} else if (CursorBuilding && type.Building && !IsDying(unit) && ThisPlayer &&
	           (unit.Player == ThisPlayer || ThisPlayer->IsTeamed(unit))) {
		// While a building is being placed, the buildings of the player and the team are outlined
		// too.
		color = ColorGray;
	} else {
		return;
	}
	const int frameW = type.Sprite ? type.Sprite->Width : type.Width;
	const int frameH = type.Sprite ? type.Sprite->Height : type.Height;
	// The box is centred on the footprint, then shifted by half the difference between the type's
	// size and the real sprite frame.
	const int x = sx + type.TileWidth * TileW / 2 - type.BoxWidth / 2 - (type.Width - frameW) / 2;
	const int y = sy + type.TileHeight * TileH / 2 - type.BoxHeight / 2 - (type.Height - frameH) / 2;
	DrawSelectionCorners(color, x, y, x + type.BoxWidth, y + type.BoxHeight);
}

// CurrentViewport is dereferenced without a test, here and in GetOrderPosition, so callers must
// check it first.
void UnitCentre(const CUnit &unit, int &x, int &y)
{
	x = ScreenX(*CurrentViewport, unit.X, unit.IX) + unit.Type->TileWidth * TileW / 2;
	y = ScreenY(*CurrentViewport, unit.Y, unit.IY) + unit.Type->TileHeight * TileH / 2;
}

} // namespace

void DrawUnitSelection(const CUnit &unit)
{
	if (!CurrentViewport || !unit.Type) {
		return;
	}
	DrawSelectionAt(unit, *unit.Type, ScreenX(*CurrentViewport, unit.X, unit.IX),
	                ScreenY(*CurrentViewport, unit.Y, unit.IY));
}

void GetOrderPosition(const CUnit &unit, const COrder &order, int &x, int &y)
{
	const CViewport &vp = *CurrentViewport;
	// A goal on the map is followed wherever it moves. A removed one, such as a unit inside a
	// container, has no place of its own, so the field stored in the order is used.
	if (order.Goal && !order.Goal->Removed && order.Goal->Type) {
		UnitCentre(*order.Goal, x, y);
	} else if (order.X < 0 || order.Y < 0) {
		// Negative coordinates mean that the order has no target field; the unit's own centre then
		// makes the line collapse to a point.
		UnitCentre(unit, x, y);
	} else {
		x = vp.Map2ViewportX(order.X) + TileW / 2;
		y = vp.Map2ViewportY(order.Y) + TileH / 2;
		if (order.Action == UnitActionBuild && order.Type) {
			// The order names the top left field of the building. From the centre of that field a
			// building 3 fields wide needs (3 - 1) * TileW / 2, one whole field, to reach its
			// middle.
			x += (order.Type->TileWidth - 1) * TileW / 2;
			y += (order.Type->TileHeight - 1) * TileH / 2;
		}
	}
}

void DrawSingleOrder(const CUnit &unit, int sx, int sy, const COrder &order)
{
	if (!CurrentViewport) {
		return;
	}
	int ex;
	int ey;
	GetOrderPosition(unit, order, ex, ey);
	uint32_t line;
	uint32_t end;
	switch (order.Action) {
	case UnitActionStandGround:
		Video.FillCircleClip(ColorGreen, sx, sy, 2);
		return;
	case UnitActionFollow:
	case UnitActionMove:
	case UnitActionBoard:
	case UnitActionUnload:
	case UnitActionRepair:
		line = end = ColorGreen;
		break;
	case UnitActionAttackGround:
		// The field itself is the target here, so it replaces the position of any goal found
		// above.
		ex = CurrentViewport->Map2ViewportX(order.X) + TileW / 2;
		ey = CurrentViewport->Map2ViewportY(order.Y) + TileH / 2;
		// fall through
	case UnitActionAttack:
		line = ColorRed;
		// SubAction belongs to the unit and not to the order, so queued attacks get the same end
		// colour as the current one.
		end = (unit.SubAction & 2) ? ColorBlue : ColorRed;
		break;
	case UnitActionSpellCast:
		line = end = ColorBlue;
		break;
	case UnitActionPatrol:
		// A patrol takes two lines: a green one from the start to the target, and then, with the
		// start moved to the other patrol point, the blue one drawn at the end of the function.
		Video.DrawLineClip(ColorGreen, sx, sy, ex, ey);
		sx = CurrentViewport->Map2ViewportX(order.PatrolX) + TileW / 2;
		sy = CurrentViewport->Map2ViewportY(order.PatrolY) + TileH / 2;
		line = end = ColorBlue;
		break;
	case UnitActionBuild:
		if (order.Type) {
			const int x1 = ex - order.Type->BoxWidth / 2;
			const int y1 = ey - order.Type->BoxHeight / 2;
			DrawSelectionCorners(ColorGray, x1, y1, x1 + order.Type->BoxWidth, y1 + order.Type->BoxHeight);
		}
		line = end = ColorGreen;
		break;
	case UnitActionResource:
		line = end = ColorYellow;
		break;
	default: // none, still, die, train, built and unknown codes
		Video.FillCircleClip(ColorGray, sx, sy, 2);
		return;
	}
	Video.FillCircleClip(line, sx, sy, 2);
	Video.DrawLineClip(line, sx, sy, ex, ey);
	Video.FillCircleClip(end, ex, ey, 3);
}

void DrawUnitOrders(const CUnit &unit)
{
	if (unit.Destroyed || !unit.Type || !CurrentViewport) {
		return;
	}
	int x;
	int y;
	UnitCentre(unit, x, y);
	int lastX = x;
	int lastY = y;
	// With OrderFlush set and more orders waiting, the current order is left out and the path
	// begins with the next one.
	const size_t first = (unit.Orders.size() > 1 && unit.OrderFlush) ? 1 : 0;
	for (size_t i = first; i < unit.Orders.size(); ++i) {
		// Each order starts where the previous one ended, so a queue of three moves appears as one
		// connected path. The start is saved before GetOrderPosition overwrites x and y with the
		// end.
		DrawSingleOrder(unit, x, y, *unit.Orders[i]);
		lastX = x;
		lastY = y;
		GetOrderPosition(unit, *unit.Orders[i], x, y);
	}
	if (!CanMove(unit)) {
		// NewOrder is drawn from the start of the last order, not from its end. For a building
		// with a single order that is its own centre.
		DrawSingleOrder(unit, lastX, lastY, unit.NewOrder);
	}
}

// --- one unit ---

namespace {

void DrawConstruction(const CUnit &unit, const CUnitType &type, const CConstructionFrame &cframe,
                      int player, int sx, int sy)
{
	// The painting order matters: shadow first, then the corners, then the image over both. The
	// frame indexes the shadow sheet directly here, without the heading conversion of
	// DrawUnitShadow.
	const int frame = cframe.Frame;
	const CConstruction *cons = type.Construction;
	if (cframe.File == CConstructionFrame::ConstructionFileMain) {
		if (type.ShadowSprite) {
			const int x = sx + type.ShadowOffsetX + type.OffsetX - (type.ShadowWidth - type.TileWidth * TileW) / 2;
			const int y = sy + type.ShadowOffsetY + type.OffsetY - (type.ShadowHeight - type.TileHeight * TileH) / 2;
			if (frame < 0) {
				type.ShadowSprite->DrawFrameClipFlipped(-frame - 1, x, y);
			} else {
				type.ShadowSprite->DrawFrameClip(frame, x, y);
			}
		}
	} else if (cons && cons->ShadowSprite) {
		// A separate construction sheet is centred on the footprint by its own size, and the
		// type's shadow offsets do not apply to it.
		const int x = sx + type.OffsetX - (cons->Width - type.TileWidth * TileW) / 2;
		const int y = sy + type.OffsetY - (cons->Height - type.TileHeight * TileH) / 2;
		if (frame < 0) {
			cons->ShadowSprite->DrawFrameClipFlipped(-frame - 1, x, y);
		} else {
			cons->ShadowSprite->DrawFrameClip(frame, x, y);
		}
	}
	DrawSelectionAt(unit, type, sx, sy);
	const int cx = sx + type.TileWidth * TileW / 2;
	const int cy = sy + type.TileHeight * TileH / 2;
	if (cframe.File == CConstructionFrame::ConstructionFileMain) {
		if (type.Sprite) {
			type.Sprite->DrawPlayerColorFrameClip(player, frame < 0 ? -frame - 1 : frame,
			                                      cx + type.OffsetX - type.Width / 2, cy + type.OffsetY - type.Height / 2);
		}
	} else if (cons && cons->Sprite) {
		const int x = cx - cons->Width / 2;
		const int y = cy - cons->Height / 2;
		if (frame < 0) {
			cons->Sprite->DrawPlayerColorFrameClipFlipped(player, -frame - 1, x, y);
		} else {
			cons->Sprite->DrawPlayerColorFrameClip(player, frame, x, y);
		}
	}
}

// Whether the decoration is shown for the unit with the variable v.
bool DecorationShown(const CDecoVarSpriteBar &deco, const CUnit &unit, const CUnitVariable &v)
{
	// A full gauge is hidden unless the decoration asks for it, which keeps undamaged units free
	// of bars.
	if (v.Value == v.Max && !deco.ShowWhenMax) {
		return false;
	}
	if (!deco.ShowIfNotEnable && !v.Enable) {
		return false;
	}
	if (deco.ShowOnlySelected && !unit.Selected) {
		return false;
	}
	if (unit.Player->Type == PlayerNeutral && deco.HideNeutral) {
		return false;
	}
	// ThisPlayer must not be null from here on; DrawUnit returns before the decorations when it
	// is.
	if (ThisPlayer->IsEnemy(unit) && !deco.ShowOpponent) {
		return false;
	}
	if (ThisPlayer->IsAllied(unit) && unit.Player != ThisPlayer && deco.HideAllied) {
		return false;
	}
	return v.Max != 0;
}

void DrawDecorations(const CUnit &unit, int sx, int sy)
{
	std::vector<CUnitVariable> vars;
	UpdateUnitVariables(unit, vars);
	// Draw has no parameter for the snapshot, so it is handed over through this pointer.
	DrawnVariables = &vars;
	const CUnitType &type = *unit.Type;
	for (const CDecoVar *var : UnitTypeVariables.Decorations) {
		// Decorations of other classes are skipped, as are those whose variable lies outside the
		// snapshot.
		const CDecoVarSpriteBar *deco = dynamic_cast<const CDecoVarSpriteBar *>(var);
		if (!deco || deco->Index < 0 || deco->Index >= static_cast<int>(vars.size())) {
			continue;
		}
		if (!DecorationShown(*deco, unit, vars[deco->Index])) {
			continue;
		}
		// The percentages are relative to the footprint: 50 on a footprint 64 pixels wide gives 32
		// pixels, to which OffsetX is added.
		deco->Draw(sx + type.TileWidth * TileW * deco->OffsetXPercent / 100 + deco->OffsetX,
		           sy + type.TileHeight * TileH * deco->OffsetYPercent / 100 + deco->OffsetY, unit);
	}
	// The vector dies with this function, so the pointer must be reset or a later Draw would read
	// freed memory.
	DrawnVariables = nullptr;
}

void DrawGroupNumber(const CUnit &unit, int sx, int sy)
{
	if (!unit.Selected || !unit.GroupId || !GameFont) {
		return;
	}
	int n = 0;
	// Finds the lowest group the unit is in: a GroupId of 12 has bits 2 and 3 set and shows 2. The
	// loop ends because a GroupId of 0 has been turned away above.
	while (!(unit.GroupId & (1 << n))) {
		++n;
	}
	const CUnitType &type = *unit.Type;
	// The number sits in the lower right corner of the selection box, moved in by its own width
	// and height.
	const int x = sx + (type.TileWidth * TileW + type.BoxWidth) / 2 - GameFont->Width(std::to_string(n));
	const int y = sy + (type.TileHeight * TileH + type.BoxHeight) / 2 - GameFont->Height();
	DrawNumberClip(x, y, GameFont, n);
}

} // namespace

void DrawUnit(const CUnit &unit)
{
	if (!unit.Type || unit.Type->Revealer || !CurrentViewport || !unit.Player) {
		return;
	}
	const CViewport &vp = *CurrentViewport;
	const bool visible = SeenNow(unit);
	const CUnitType *type;
	int frame;
	int sx;
	int sy;
	int state;
	bool constructed;
	const CConstructionFrame *cframe;
	// Everything drawn below comes from one of two sources. Mixing them would show the player
	// changes that happened out of sight, such as a new position or type.
	if (visible) {
		type = unit.Type;
		frame = unit.Frame;
		sx = ScreenX(vp, unit.X, unit.IX);
		sy = ScreenY(vp, unit.Y, unit.IY);
		state = unit.CurrentAction() == UnitActionBuilt ? 1 : 0;
		constructed = unit.Constructed;
		// This is of use only while the unit is under construction, and it is read below only when
		// state is 1.
		cframe = unit.Data.Built.Frame;
	} else {
		type = unit.Seen.Type;
		frame = unit.Seen.Frame;
		sx = ScreenX(vp, unit.Seen.X, unit.Seen.IX);
		sy = ScreenY(vp, unit.Seen.Y, unit.Seen.IY);
		state = unit.Seen.State;
		constructed = unit.Seen.Constructed;
		cframe = unit.Seen.CFrame;
		if (frame == 0x7FFFFFFF || !type) {
			return;
		}
	}
	// A rescued unit keeps the colours of the player it was rescued from, which RescueUnits
	// records before it changes the owner.
	const int player = unit.RescuedFrom ? unit.RescuedFrom->Index : unit.Player->Index;
	if (state == 1 && constructed) {
		if (cframe) {
			DrawConstruction(unit, *type, *cframe, player, sx, sy);
		} else {
			DrawSelectionAt(unit, *type, sx, sy);
		}
	} else if (state == 1) {
		DrawUnitShadow(&unit, type, frame, sx, sy);
		DrawSelectionAt(unit, *type, sx, sy);
	} else {
		DrawUnitShadow(&unit, type, frame, sx, sy);
		DrawSelectionAt(unit, *type, sx, sy);
		DrawUnitType(*type, type->Sprite, player, frame, sx, sy);
	}

	if (NumSelected == 1 && Selected[0] == &unit) {
		const int cx = sx + type->TileWidth * TileW / 2;
		const int cy = sy + type->TileHeight * TileH / 2;
		const bool stats = unit.Stats && static_cast<int>(unit.Stats->Variables.size()) > VarAttackRange;
		if (Preference.ShowSightRange && stats) {
			// The range counts from the edge of the footprint: 2 fields wide with range 4 gives a
			// radius of 5 fields. The sight circle is one pixel smaller and the attack circle one
			// pixel larger than the reaction circle, so equal ranges stay visible side by side.
			Video.DrawCircleClip(ColorGreen, cx, cy,
			                     (type->TileWidth + unit.Stats->Variables[VarSightRange].Max - 1) * TileW - 1);
		}
		if (type->CanAttack) {
			const int react = unit.Player->Type == PlayerPerson ? type->ReactRangePerson : type->ReactRangeComputer;
			if (Preference.ShowReactionRange && react) {
				Video.DrawCircleClip(ColorBlue, cx, cy, (type->TileWidth + react - 1) * TileW);
			}
			const int attack = stats ? unit.Stats->Variables[VarAttackRange].Max : 0;
			if (Preference.ShowAttackRange && attack) {
				Video.DrawCircleClip(ColorRed, cx, cy, (type->TileWidth + attack - 1) * TileW + 1);
			}
		}
	}

	// The gauges show live values, so the local player must really see the unit; a replay that
	// reveals the map is not enough here.
	if (IsDying(unit) || !ThisPlayer || !IsUnitVisible(unit, *ThisPlayer)) {
		return;
	}
	DrawDecorations(unit, sx, sy);
	DrawGroupNumber(unit, sx, sy);
}

namespace {

// Reads a table of exactly two numbers at the stack top.
void ReadPair(lua_State *l, int &first, int &second)
{
	// The table must be at the top of the stack. Each number is pushed and popped again, so the
	// table is back on top for the second read and the stack is unchanged for the caller's
	// lua_next loop.
	if (!lua_istable(l, -1) || lua_objlen(l, -1) != 2) {
		LuaError(l, "incorrect argument");
	}
	lua_rawgeti(l, -1, 1);
	first = LuaToNumber(l, -1);
	lua_pop(l, 1);
	lua_rawgeti(l, -1, 2);
	second = LuaToNumber(l, -1);
	lua_pop(l, 1);
}

// Lua: DefineSprites({Name = ..., File = ..., Offset = {x, y}, Size = {w, h}}, ...).
// A known name's record is replaced in place, so decorations keep their sprite index.
int CclDefineSprites(lua_State *l)
{
	const int args = lua_gettop(l);
	for (int i = 1; i <= args; ++i) {
		if (!lua_istable(l, i)) {
			LuaError(l, "incorrect argument");
		}
		std::string name;
		CDecorationSprite record;
		lua_pushnil(l);
		while (lua_next(l, i)) {
			const char *key = LuaToString(l, -2);
			if (!strcmp(key, "Name")) {
				name = LuaToString(l, -1);
			} else if (!strcmp(key, "File")) {
				record.File = LuaToString(l, -1);
			} else if (!strcmp(key, "Offset")) {
				ReadPair(l, record.HotX, record.HotY);
			} else if (!strcmp(key, "Size")) {
				ReadPair(l, record.Width, record.Height);
			} else {
				LuaError(l, "incorrect field '%s' for the DefineSprite.", key);
			}
			// Only the value is popped; lua_next needs the key left on the stack to find the next
			// field.
			lua_pop(l, 1);
		}
		if (name.empty()) {
			LuaError(l, "CclDefineSprites requires the Name flag for sprite.");
		}
		const int index = DecorationSpriteIndex(name);
		if (index == -1) {
			DecorationSpriteNames.push_back(name);
			DecorationSprites.push_back(record);
		} else {
			// The old graphic is given back first, because the assignment overwrites the pointer
			// to it.
			CGraphic::Free(DecorationSprites[index].Sprite);
			DecorationSprites[index] = record;
		}
		if (record.File.empty()) {
			LuaError(l, "CclDefineSprites requires the File flag for sprite.");
		}
	}
	return 0;
}

} // namespace

// Must run before any script that calls DefineSprites is loaded.
void DecorationCclRegister()
{
	lua_register(Lua, "DefineSprites", CclDefineSprites);
}
