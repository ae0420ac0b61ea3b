// Loading the graphics of unit types and constructions: each sprite once, shadows as
// graphics of their own.

#include <SDL.h>

#include "unit/lua_definitions_fixture.h"
#include "video/graphic.h"

namespace {

// Writes an 8-bit image of w x h pixels under the data folder.
void WriteImage(const std::string &path, int w, int h)
{
	SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
	// A fatal assertion leaves only WriteImage, not the test that called it, and it compiles only
	// in a function returning void.
	ASSERT_NE(nullptr, s);
	testing_support::WriteFile(path, "");
	// SDL_SaveBMP creates no folders, so the target folder must exist by now.
	ASSERT_EQ(0, SDL_SaveBMP(s, path.c_str()));
	SDL_FreeSurface(s);
}

using LoadingTest = LuaDefinitionsTest;

TEST_F(LoadingTest, UnitTypeSpritesAreLoadedOnceAndShared)
{
	WriteImage(data / "graphics/walker.bmp", 64, 32);
	WriteImage(data / "graphics/walker-shadow.bmp", 64, 32);
	// Unit-a names its corpse before unit-b is defined, so this also covers a reference to a later
	// type.
	Eval("DefineUnitType('unit-a', {Image = {'file', 'graphics/walker.bmp', 'size', {32, 32}}, "
	     "Shadow = {'file', 'graphics/walker-shadow.bmp', 'size', {32, 32}}, Corpse = 'unit-b'})\n"
	     "DefineUnitType('unit-b', {Image = {'file', 'graphics/walker.bmp', 'size', {32, 32}}})");
	LoadUnitTypes();
	CUnitType &a = *UnitTypes[0];
	CUnitType &b = *UnitTypes[1];
	ASSERT_NE(nullptr, a.Sprite);
	ASSERT_NE(nullptr, a.Sprite->Surface);
	// A sheet 64 pixels wide cut into 32 x 32 frames gives 2 frames.
	EXPECT_EQ(2, a.Sprite->NumFrames);
	EXPECT_EQ(a.Sprite, b.Sprite);
	// One reference for each of the two types that use the sheet.
	EXPECT_EQ(2, a.Sprite->Refs);
	ASSERT_NE(nullptr, a.ShadowSprite);
	EXPECT_NE(nullptr, a.ShadowSprite->Surface);
	EXPECT_EQ(nullptr, b.ShadowSprite);
	EXPECT_EQ(&b, a.CorpseType);

	CGraphic *shadow = a.ShadowSprite;
	LoadUnitTypes();
	// A second load must not count the same users again, or the count would no longer match the
	// two types.
	EXPECT_EQ(2, a.Sprite->Refs);
	EXPECT_EQ(shadow, a.ShadowSprite);
}

TEST_F(LoadingTest, ConstructionShadowIsAGraphicOfItsOwn)
{
	WriteImage(data / "graphics/scaffold.bmp", 64, 64);
	// Both entries name one file but cut it differently: 64 x 64 pixels give 2 frames of 64 x 32
	// and 4 of 32 x 32. Sharing by file name alone would give the shadow the wrong frames.
	Eval("DefineConstruction('construction-a', {Files = {File = 'graphics/scaffold.bmp', Size = {64, 32}}, "
	     "ShadowFiles = {File = 'graphics/scaffold.bmp', Size = {32, 32}}})");
	LoadConstructions();
	const CConstruction &c = *Constructions[0];
	ASSERT_NE(nullptr, c.Sprite);
	ASSERT_NE(nullptr, c.ShadowSprite);
	EXPECT_NE(static_cast<CGraphic *>(c.Sprite), c.ShadowSprite);
	EXPECT_EQ(64, c.Width);
	EXPECT_EQ(32, c.Height);
	EXPECT_EQ(32, c.ShadowWidth);
	EXPECT_EQ(2, c.Sprite->NumFrames);
	EXPECT_EQ(4, c.ShadowSprite->NumFrames);
	// Loading again finds the same graphics.
	CPlayerColorGraphic *sprite = c.Sprite;
	LoadConstructions();
	EXPECT_EQ(sprite, c.Sprite);
	EXPECT_EQ(1, c.Sprite->Refs);
}

} // namespace
