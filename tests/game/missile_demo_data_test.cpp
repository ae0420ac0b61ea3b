// The demo game's missiles (Data/scripts/missiles.lua, pictures by
// tools/make-demo-combat-media.py) against the scripts that name them: every sprite loads
// and holds the frames its type shows, every weapon and interface missile names a type.

#include <SDL.h>

#include <cstdlib>

#include "game/missile.h"
#include "support/test_support.h"
#include "ui/interface.h"
#include "unit/lua_definitions_fixture.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

namespace {

const std::string DemoData = std::string(TARVENOTH_SOURCE_DIR) + "/Data";

} // namespace

class MissileDemoDataTest : public LuaDefinitionsTest
{
protected:
	void TearDown() override
	{
		CleanMissileTypes();
		// The smoke of the debris is the scripts' own graphic.
		Eval("if EmberSmoke then CGraphic:Free(EmberSmoke) end");
		CleanCursors();
		CleanUserInterface();
		UI = CUserInterface();
		CleanFonts();
		// Later tests of the program expect no screen (colours in their packed form).
		ScreenSurface = nullptr;
		LuaDefinitionsTest::TearDown();
	}

	void Run(const char *script)
	{
		ASSERT_EQ(0, LuaLoadFile(DemoData + "/" + script)) << script;
	}
};

TEST_F(MissileDemoDataTest, EveryMissileSpriteHoldsTheFramesItsTypeShows)
{
	DataPath = DemoData;
	if (!SDL_WasInit(SDL_INIT_VIDEO)) {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
	}
	ScreenSurface = SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
	UseOpenGL = false;
	Run("scripts/missiles.lua");
	InitMissileTypes();
	LoadMissileSprites();
	int sprites = 0;
	for (const MissileType *type : MissileTypes) {
		SCOPED_TRACE(type->Ident);
		if (type->File.empty()) {
			continue;
		}
		++sprites;
		ASSERT_NE(nullptr, type->G);
		ASSERT_NE(nullptr, type->G->Surface);
		const int columns = type->G->GraphicWidth / type->Width;
		const int rows = type->G->GraphicHeight / type->Height;
		EXPECT_EQ(type->G->GraphicWidth, columns * type->Width) << "whole frames across";
		EXPECT_EQ(type->G->GraphicHeight, rows * type->Height) << "whole frames down";
		EXPECT_GE(columns * rows, type->SpriteFrames);
		// Animation steps advance by whole heading columns.
		EXPECT_EQ(0, type->SpriteFrames % (type->NumDirections / 2 + 1));
	}
	EXPECT_GE(sprites, 5);
	ASSERT_FALSE(BurningBuildingFrames.empty());
	for (const BurningBuildingFrame &frame : BurningBuildingFrames) {
		if (frame.Missile) {
			EXPECT_EQ(MissileClassFire, frame.Missile->Class);
		}
	}
}

TEST_F(MissileDemoDataTest, WeaponsAndInterfaceMissilesNameDefinedTypes)
{
	DataPath = DemoData;
	for (const char *script : {"scripts/variables.lua", "scripts/animations.lua", "scripts/constructions.lua",
	                           "scripts/missiles.lua", "scripts/units.lua"}) {
		Run(script);
	}
	InitMissileTypes();
	for (const CUnitType *type : UnitTypes) {
		SCOPED_TRACE(type->Ident);
		if (type->CanAttack) {
			EXPECT_NE(nullptr, MissileTypeByIdent(type->Missile.Name)) << "a fighter without a weapon";
		}
		if (type->ExplodeWhenKilled) {
			EXPECT_NE(nullptr, MissileTypeByIdent(type->Explosion.Name));
		}
	}
	for (const MissileType *type : MissileTypes) {
		SCOPED_TRACE(type->Ident);
		EXPECT_EQ(type->ImpactMissile.Name.empty(), type->ImpactMissile.Missile == nullptr);
		EXPECT_EQ(type->SmokeMissile.Name.empty(), type->SmokeMissile.Missile == nullptr);
	}
	Run("scripts/fonts.lua");
	Run("scripts/ui.lua");
	EXPECT_NE(nullptr, MissileTypeByIdent(DamageMissile)) << DamageMissile;
	EXPECT_NE(nullptr, MissileTypeByIdent(ClickMissile)) << ClickMissile;
}
