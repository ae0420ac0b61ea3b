/*
 * Keeps the registry of unit types and readies its entries for a game. A type enters through
 * NewUnitTypeSlot, which files it both by slot and by name; all later name lookups go through
 * UnitTypeByIdent. InitUnitTypes then links animations and building rules and derives the movement
 * masks, while LoadUnitTypes resolves icons, missiles and corpses and loads the graphics. Both
 * turn names into pointers, so they need every type to be registered first. CleanUnitTypes ends
 * the life of all types together, which is why types may hold plain pointers to each other.
 */
#include "unit/unittype.h"

#include <cstdio>

#include "bindings/script_handles.h"
#include "game/missile.h"
#include "map/map.h"
#include "tarvenoth/luacallback.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/animation.h"
#include "unit/unit_draw.h"
#include "video/graphic.h"

std::vector<CUnitType *> UnitTypes;
std::map<std::string, CUnitType *> UnitTypeMap;

namespace {

// The set of a type that names none: no scripts, so the type stands on its still frame.
CUnitAnimationSet NoAnimations;

} // namespace

/*----------------------------------------------------------------------------
--  Building rules: type names resolved once every type exists
----------------------------------------------------------------------------*/

CBuildRestrictionAnd::~CBuildRestrictionAnd()
{
	// The group owns its rules, so a rule must not be shared with another group or list.
	for (CBuildRestriction *rule : Rules) {
		delete rule;
	}
}

void CBuildRestrictionAnd::Init()
{
	for (CBuildRestriction *rule : Rules) {
		rule->Init();
	}
}

void CBuildRestrictionAddOn::Init()
{
	// Parent is null if no type has that name.
	Parent = UnitTypeByIdent(ParentName);
}

void CBuildRestrictionOnTop::Init()
{
	Parent = UnitTypeByIdent(ParentName);
}

void CBuildRestrictionDistance::Init()
{
	RestrictType = UnitTypeByIdent(RestrictTypeName);
}

/*----------------------------------------------------------------------------
--  Types and the registry
----------------------------------------------------------------------------*/

CUnitType::~CUnitType()
{
	// Must run while the object still exists, as the handles are looked up by its address. The
	// corpse type and the animation set are not released here because the type does not own them.
	ForgetScriptHandles(this);
	delete DeathExplosion;
	for (CBuildRestriction *rule : BuildingRules) {
		delete rule;
	}
	CGraphic::Free(Sprite);
	CGraphic::Free(ShadowSprite);
}

CUnitType *NewUnitTypeSlot(const std::string &ident)
{
	// A full table is reported by a null result, which callers must check; running out of memory
	// ends the program instead.
	if (UnitTypes.size() >= static_cast<size_t>(UnitTypeMax)) {
		return nullptr;
	}
	CUnitType *type = new (std::nothrow) CUnitType;
	if (!type) {
		fprintf(stderr, "Out of memory\n");
		ExitFatal(-1);
	}
	// Taken before the push, so the slot equals the type's index in UnitTypes: the first type gets
	// 0.
	type->Slot = static_cast<int>(UnitTypes.size());
	type->Ident = ident;
	type->Variable = UnitTypeVariables.Defaults;
	UnitTypes.push_back(type);
	UnitTypeMap[ident] = type;
	return type;
}

CUnitType *UnitTypeByIdent(const std::string &ident)
{
	// An unknown name yields null, and the lookup also leaves a null entry under that name in the
	// map. Walk UnitTypes, not the map, to visit real types.
	return UnitTypeMap[ident];
}

int UnitTypeIdByIdent(const std::string &ident)
{
	const CUnitType *type = UnitTypeByIdent(ident);
	return type ? type->Slot : -1;
}

/*----------------------------------------------------------------------------
--  Per-game preparation
----------------------------------------------------------------------------*/

void UpdateUnitTypeStats(int reset)
{
	for (CUnitType *type : UnitTypes) {
		// Without reset the players' stats keep their current values and just the masks and field
		// flags are derived again.
		if (reset) {
			for (CUnitStats &stats : type->Stats) {
				if (stats.Variables.empty()) {
					stats.Variables.assign(UnitTypeVariables.Count, CUnitVariable());
				}
				// A player's copy is as long as the type's defaults; variables cannot be
				// added once types exist, so the two lengths agree.
				stats.Variables.resize(type->Variable.size());
				for (size_t i = 0; i < type->Variable.size(); ++i) {
					stats.Variables[i].Max = type->Variable[i].Max;
					stats.Variables[i].Value = type->Variable[i].Value;
					stats.Variables[i].Increase = type->Variable[i].Increase;
					stats.Variables[i].Enable = type->Variable[i].Enable;
				}
			}
		}

		// The mask holds the field flags that bar the type from a field, so land units list water
		// and flyers list other air units alone.
		switch (type->UnitType) {
			case UnitTypeLand:
				type->MovementMask = MapFieldBuilding | MapFieldSeaUnit | MapFieldGroundUnit
					| MapFieldBlock | MapFieldWater | MapFieldCoast;
				break;
			case UnitTypeFly:
				type->MovementMask = MapFieldAirUnit;
				break;
			case UnitTypeNaval:
				// Transporters leave out the coast flag, so they can enter coast fields that stop
				// other ships.
				if (type->CanTransport) {
					type->MovementMask = MapFieldBuilding | MapFieldSeaUnit | MapFieldGroundUnit
						| MapFieldLand;
				} else {
					type->MovementMask = MapFieldBuilding | MapFieldSeaUnit | MapFieldGroundUnit
						| MapFieldBlock | MapFieldCoast | MapFieldLand;
				}
				break;
			default:
				type->MovementMask = 0;
				break;
		}

		// A shore building replaces the mask chosen above, whereas another building keeps it; both
		// then add the mud flag, so this has to follow the switch.
		if (type->Building || type->ShoreBuilding) {
			if (type->ShoreBuilding) {
				type->MovementMask = MapFieldBuilding | MapFieldSeaUnit | MapFieldGroundUnit
					| MapFieldLand;
			}
			type->MovementMask |= MapFieldMud;
			// The size is tested first because the variable list may be too short to index. A
			// building with a maximum of 0 hit points marks its fields as mud, not as a building.
			const bool hasHitPoints = type->Variable.size() > VarHitPoints && type->Variable[VarHitPoints].Max != 0;
			type->FieldFlags = hasHitPoints ? MapFieldBuilding : MapFieldMud;
		} else {
			switch (type->UnitType) {
				case UnitTypeFly:
					type->FieldFlags = MapFieldAirUnit;
					break;
				case UnitTypeNaval:
					type->FieldFlags = MapFieldSeaUnit;
					break;
				case UnitTypeLand:
					type->FieldFlags = MapFieldGroundUnit;
					break;
				default:
					type->FieldFlags = 0;
					break;
			}
		}
	}
}

void InitUnitTypes(int reset)
{
	for (CUnitType *type : UnitTypes) {
		UnitTypeMap[type->Ident] = type;

		// Every type has a set, so the unit code never meets a null one.
		if (!type->Animations) {
			type->Animations = &NoAnimations;
		}
		// The first frame step in the still script decides. With 8 directions the default is 4; a
		// relative step of 5 gives 9, an exact step of 5 gives 5.
		type->StillFrame = type->NumDirections / 2;
		for (const CUnitAnimationOp *op = type->Animations->Still; op; op = op->Next) {
			if (op->Kind == AnimationFrame) {
				type->StillFrame = type->NumDirections / 2 + op->Frame;
				break;
			}
			if (op->Kind == AnimationExactFrame) {
				type->StillFrame = op->Frame;
				break;
			}
		}

		for (CBuildRestriction *rule : type->BuildingRules) {
			rule->Init();
		}
	}
	UpdateUnitTypeStats(reset);
}

void LoadUnitTypeSprite(CUnitType &type)
{
	if (!type.ShadowFile.empty()) {
		type.ShadowSprite = CGraphic::ForceNew(type.ShadowFile, type.ShadowWidth, type.ShadowHeight);
		type.ShadowSprite->Load();
		// Flipping comes before MakeShadow, so the shadow is made from the flipped picture.
		if (type.Flip) {
			type.ShadowSprite->Flip();
		}
		type.ShadowSprite->MakeShadow();
	}
	if (!type.File.empty()) {
		type.Sprite = CPlayerColorGraphic::New(type.File, type.Width, type.Height);
		type.Sprite->Load();
		if (type.Flip) {
			type.Sprite->Flip();
		}
	}
}

void BreakCorpseCycles()
{
	for (CUnitType *type : UnitTypes) {
		// A chain longer than the number of types has come round to a type it passed.
		CUnitType *link = type;
		// For A to B to A, the walk from A finds B pointing back and clears B's link, leaving A to
		// B. A walk that merely runs into a cycle elsewhere stops at the count; that cycle is cut
		// when the outer loop reaches one of its members.
		for (size_t n = 0; link && link->CorpseType && n <= UnitTypes.size(); ++n) {
			CUnitType *next = link->CorpseType;
			if (next == type) {
				fprintf(stderr, "Corpse type `%s' of `%s' leads back to `%s': the chain ends there\n",
				        next->Ident.c_str(), link->Ident.c_str(), type->Ident.c_str());
				link->CorpseType = nullptr;
				break;
			}
			link = next;
		}
	}
}

// Each named icon must exist; a missile name that names no type leaves the type without
// that missile.
void LoadUnitTypes()
{
	for (CUnitType *type : UnitTypes) {
		if (!type->Icon.Name.empty()) {
			type->Icon.Load();
		}
		type->Missile.Missile = MissileTypeByIdent(type->Missile.Name);
		if (!type->Explosion.Name.empty()) {
			type->Explosion.Missile = MissileTypeByIdent(type->Explosion.Name);
		}
		if (!type->CorpseName.empty()) {
			type->CorpseType = UnitTypeByIdent(type->CorpseName);
		}
		if (!type->Sprite) {
			ShowLoadProgress("Unit \"%s\"", type->Name.c_str());
			// A shadow made on an earlier pass is not made again.
			if (type->ShadowSprite) {
				// A type with a shadow but no sprite file gets here on each pass, as its Sprite
				// stays null. The old shadow is released before LoadUnitTypeSprite overwrites the
				// pointer.
				CGraphic::Free(type->ShadowSprite);
				type->ShadowSprite = nullptr;
			}
			LoadUnitTypeSprite(*type);
		}
	}
	// Has to wait until the loop has resolved every corpse name, since a chain can run through
	// types later in the list.
	BreakCorpseCycles();
}

/*----------------------------------------------------------------------------
--  Drawing a type without a unit
----------------------------------------------------------------------------*/

int UnitTypeSpriteFrame(const CUnitType &type, int frame, bool &mirrored)
{
	// With 8 directions a row has 5 distinct columns. If the sheet is not flipped, its rows hold
	// all 8: frame 7 is row 1, column 2, so 1 * 8 + 2 = 10.
	const int columns = type.NumDirections / 2 + 1;
	if (type.Flip) {
		mirrored = frame < 0;
		return frame < 0 ? ~frame : frame;
	}
	mirrored = false;
	if (frame >= 0) {
		return frame / columns * type.NumDirections + frame % columns;
	}
	// Negative frames stand for mirrored views and count back from the end of the row: -7 gives g
	// = 6, so (1 + 1) * 8 - 1 = 15.
	const int g = ~frame;
	return (g / columns + 1) * type.NumDirections - g % columns;
}

void DrawUnitType(const CUnitType &type, CPlayerColorGraphic *sprite, int player, int frame,
                  int x, int y)
{
	if (!sprite) {
		return;
	}
	// Centres the picture on the type's tiles: a 72 pixel wide sprite on one 32 pixel tile moves
	// left by 20.
	x += type.OffsetX - (type.Width - PixelTileSize.x * type.TileWidth) / 2;
	y += type.OffsetY - (type.Height - PixelTileSize.y * type.TileHeight) / 2;
	bool mirrored = false;
	const int drawn = UnitTypeSpriteFrame(type, frame, mirrored);
	if (mirrored) {
		sprite->DrawPlayerColorFrameClipFlipped(player, drawn, x, y);
	} else {
		sprite->DrawPlayerColorFrameClip(player, drawn, x, y);
	}
}

/*----------------------------------------------------------------------------
--  Clean-up
----------------------------------------------------------------------------*/

void CleanUnitTypes()
{
	// Runs before the types are deleted, so the type destructor must not read Animations.
	CleanAnimations();
	for (CUnitType *type : UnitTypes) {
		delete type;
	}
	UnitTypes.clear();
	UnitTypeMap.clear();
	CleanUnitVariables();
}
