#include "bindings/setters.h"

#include <algorithm>
#include <string>
#include <vector>

#include <tolua++.h>

#include "bindings/ownership.h"
#include "game/player.h"
#include "map/map.h"
#include "ui/icons.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unit_damage.h"
#include "unit/unit_place.h"
#include "unit/unittype.h"
#include "video/font.h"
#include "video/graphic.h"

namespace {

// The object the setter is called on; a handle whose object is gone is refused.
template <typename T>
T *Self(lua_State *l, const char *field)
{
	T *self = static_cast<T *>(tolua_tousertype(l, 1, 0));
	if (!self) {
		tolua_error(l, ("invalid 'self' in accessing variable '" + std::string(field) + "'").c_str(), nullptr);
	}
	return self;
}

// The assigned object of the class, or null for nil where nil is allowed; anything else is
// tolua's error for a value of the wrong type.
template <typename T>
T *Value(lua_State *l, int index, const char *type, bool nilAllowed)
{
	tolua_Error err;
	if ((!nilAllowed && tolua_isvaluenil(l, index, &err)) || !tolua_isusertype(l, index, type, 0, &err)) {
		tolua_error(l, "#vinvalid type in variable assignment.", &err);
	}
	return static_cast<T *>(tolua_tousertype(l, index, 0));
}

// One of the player slots (the only players there are); a handle of nothing is refused.
CPlayer *PlayerValue(lua_State *l, int index)
{
	CPlayer *player = Value<CPlayer>(l, index, "CPlayer", false);
	if (player < Players || player >= Players + PlayerMax) {
		tolua_error(l, "invalid player in variable assignment.", nullptr);
	}
	return player;
}

// Copies the other player's settings, stock and statistics into the slot. What follows from
// the slot's own units stays: its number, unit list and counts, the consumers and rates of
// its economy, its storage, and its computer player's state.
void AssignPlayer(CPlayer &slot, const CPlayer &from)
{
	const int index = slot.Index;
	auto actual = std::move(slot.UnitsConsumingResourcesActual);
	auto requested = std::move(slot.UnitsConsumingResourcesRequested);
	std::vector<int> rates(slot.ProductionRate, slot.ProductionRate + MaxCosts);
	std::vector<int> actualRates(slot.ActualUtilizationRate, slot.ActualUtilizationRate + MaxCosts);
	std::vector<int> requestedRates(slot.RequestedUtilizationRate, slot.RequestedUtilizationRate + MaxCosts);
	std::vector<int> capacity(slot.StorageCapacity, slot.StorageCapacity + MaxCosts);
	std::vector<int> typeCounts(slot.UnitTypesCount, slot.UnitTypesCount + UnitTypeMax);
	std::vector<CUnit *> units(slot.Units, slot.Units + UnitMax);
	PlayerAi *ai = slot.Ai;
	const int totalNumUnits = slot.TotalNumUnits;
	const int numBuildings = slot.NumBuildings;

	slot = from;

	slot.Index = index;
	slot.UnitsConsumingResourcesActual = std::move(actual);
	slot.UnitsConsumingResourcesRequested = std::move(requested);
	std::copy(rates.begin(), rates.end(), slot.ProductionRate);
	std::copy(actualRates.begin(), actualRates.end(), slot.ActualUtilizationRate);
	std::copy(requestedRates.begin(), requestedRates.end(), slot.RequestedUtilizationRate);
	std::copy(capacity.begin(), capacity.end(), slot.StorageCapacity);
	std::copy(typeCounts.begin(), typeCounts.end(), slot.UnitTypesCount);
	std::copy(units.begin(), units.end(), slot.Units);
	slot.Ai = ai;
	slot.TotalNumUnits = totalNumUnits;
	slot.NumBuildings = numBuildings;
}

int SetUnitPosition(lua_State *l, bool horizontal)
{
	CUnit *self = Self<CUnit>(l, horizontal ? "X" : "Y");
	const int value = static_cast<int>(tolua_tonumber(l, 2, 0));
	const int x = horizontal ? value : self->X;
	const int y = horizontal ? self->Y : value;
	if (x == self->X && y == self->Y) {
		return 0;
	}
	const CUnitType *type = self->Type;
	if (type && Map.Fields &&
	    (x < 0 || y < 0 || x > Map.Info.MapWidth - type->TileWidth || y > Map.Info.MapHeight - type->TileHeight)) {
		tolua_error(l, "a unit's position must lie on the map", nullptr);
	}
	if (!type || !Map.Fields || self->Removed || self->Destroyed) {
		// Not on the map: placing the unit later takes the position it is given.
		self->X = x;
		self->Y = y;
		return 0;
	}
	MoveUnitToTile(*self, x, y);
	return 0;
}

// The unit and every unit inside it, at any depth (the rings are walked with a bound).
int UnitsWithPassengers(const CUnit &unit, int depth = 0)
{
	int count = 1;
	const CUnit *inside = unit.UnitInside;
	for (int i = 0; i < unit.InsideCount && inside && depth < 8; ++i) {
		count += UnitsWithPassengers(*inside, depth + 1);
		inside = inside->NextContained;
	}
	return count;
}

// The place deletes the button it holds when it is cleaned or given another. A button that
// nothing of the engine holds (made by a script, with new or owned by Lua) becomes the
// place's; a part of the engine's own objects, the other single place included, is copied.
void PlaceButton(lua_State *l, CUIButton *&place)
{
	CUIButton *given = Value<CUIButton>(l, 2, "CUIButton", true);
	if (given == place) {
		return;
	}
	CUIButton *kept = given;
	if (given && bindings::IsEnginePart(given)) {
		kept = new CUIButton(*given);
	} else if (given) {
		bindings::TakeFromLua(l, 2);
	}
	delete place;
	place = kept;
}

// The owners that free their graphic when they go, holding this one.
int GraphicOwners(const CGraphic *g)
{
	int owners = 0;
	for (const CIcon *icon : IconList) {
		owners += icon && icon->G == g;
	}
	for (const CFont *font : AllFonts) {
		owners += font && font->G == g;
	}
	for (const CResourceInfo &info : UI.Resources) {
		owners += info.G == g;
	}
	for (const CFiller &filler : UI.Fillers) {
		owners += filler.G == g;
	}
	owners += UI.ButtonPanel.G == g;
	owners += UI.PieMenu.G == g;
	return owners;
}

// A script hands its reference to the graphic over to the new owner; when the owners hold
// every reference already, the new owner gets one of its own, so that each owner's free
// leaves the others theirs.
int SetOwnedGraphic(lua_State *l, CGraphic *&place)
{
	CGraphic *g = Value<CGraphic>(l, 2, "CGraphic", true);
	if (g && g != place && GraphicOwners(g) >= g->Refs) {
		++g->Refs;
	}
	place = g;
	return 0;
}

} // namespace

int tolua_set_engine_Players(lua_State *tolua_S)
{
	const int index = static_cast<int>(tolua_tonumber(tolua_S, 2, 0));
	if (index < 0 || index >= PlayerMax) {
		tolua_error(tolua_S, "array indexing out of range.", nullptr);
	}
	CPlayer *from = PlayerValue(tolua_S, 3);
	if (from != &Players[index]) {
		AssignPlayer(Players[index], *from);
	}
	return 0;
}

int tolua_set_CUnit_X(lua_State *tolua_S)
{
	return SetUnitPosition(tolua_S, true);
}

int tolua_set_CUnit_Y(lua_State *tolua_S)
{
	return SetUnitPosition(tolua_S, false);
}

int tolua_set_CUnit_Player_ptr(lua_State *tolua_S)
{
	CUnit *self = Self<CUnit>(tolua_S, "Player");
	CPlayer *player = PlayerValue(tolua_S, 2);
	if (player == self->Player) {
		return 0;
	}
	if (!self->Type || !self->Player || self->Destroyed || self->CurrentAction() == UnitActionDie) {
		tolua_error(tolua_S, "a unit that is gone or dying keeps its owner", nullptr);
	}
	if (player->TotalNumUnits + UnitsWithPassengers(*self) > UnitMax) {
		tolua_error(tolua_S, "the new owner has no room for the unit", nullptr);
	}
	ChangeUnitOwner(*self, *player);
	return 0;
}

int tolua_set_CUserInterface_SingleSelectedButton_ptr(lua_State *tolua_S)
{
	CUserInterface *self = Self<CUserInterface>(tolua_S, "SingleSelectedButton");
	PlaceButton(tolua_S, self->SingleSelectedButton);
	return 0;
}

int tolua_set_CUserInterface_SingleTrainingButton_ptr(lua_State *tolua_S)
{
	CUserInterface *self = Self<CUserInterface>(tolua_S, "SingleTrainingButton");
	PlaceButton(tolua_S, self->SingleTrainingButton);
	return 0;
}

int tolua_set_CIcon_G_ptr(lua_State *tolua_S)
{
	return SetOwnedGraphic(tolua_S, Self<CIcon>(tolua_S, "G")->G);
}

int tolua_set_CResourceInfo_G_ptr(lua_State *tolua_S)
{
	return SetOwnedGraphic(tolua_S, Self<CResourceInfo>(tolua_S, "G")->G);
}

int tolua_set_CPieMenu_G_ptr(lua_State *tolua_S)
{
	return SetOwnedGraphic(tolua_S, Self<CPieMenu>(tolua_S, "G")->G);
}

int tolua_set_CFiller_G_ptr(lua_State *tolua_S)
{
	return SetOwnedGraphic(tolua_S, Self<CFiller>(tolua_S, "G")->G);
}
