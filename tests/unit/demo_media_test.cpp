// The demo game's pictures (Data/graphics, drawn by tools/make-demo-media.py) against its
// definition scripts: every image that a unit type, construction, decoration sprite or
// patch type names loads, holds every frame that an animation can show in every heading,
// carries the player's colours where the owner must show, and the patch images agree
// with the patch types' field flags.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "map/map.h"
#include "map/patch.h"
#include "unit/animation.h"
#include "unit/lua_definitions_fixture.h"
#include "video/graphic.h"
#include "video/playercolor.h"
#include "video/video.h"

namespace {

// The palette entries that the demo's unit, building and scaffold sheets draw the
// player's colours with; the start script must declare the same range.
constexpr int DemoPlayerColorStart = 224;
constexpr int DemoPlayerColorCount = 4;

const char *const DefinitionScripts[] = {
	"scripts/variables.lua",
	"scripts/animations.lua",
	"scripts/constructions.lua",
	"scripts/units.lua",
	"scripts/patches.lua",
	"scripts/icons.lua",
};

const std::string DemoData = std::string(TARVENOTH_SOURCE_DIR) + "/Data";

// A software screen on SDL's dummy driver, for drawing and display-format conversions.
void OpenSoftwareScreen(int w, int h)
{
	if (!SDL_WasInit(SDL_INIT_VIDEO)) {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
	}
	ScreenSurface = SDL_SetVideoMode(w, h, 32, SDL_SWSURFACE);
	ASSERT_NE(nullptr, ScreenSurface) << SDL_GetError();
	UseOpenGL = false;
	Video.Width = w;
	Video.Height = h;
	Video.Depth = 32;
	InitLineDraw();
	SetClipping(0, 0, w - 1, h - 1);
}

// Checks an image the way the engine will load it, before the engine does: a missing file
// or a size that is not a whole number of frames ends the program in the engine's loader,
// so they are reported here as failures first.
::testing::AssertionResult ImageHoldsWholeFrames(const std::string &file, int w, int h)
{
	const std::string path = DemoData + "/" + file;
	SDL_Surface *s = IMG_Load(path.c_str());
	if (!s) {
		return ::testing::AssertionFailure() << file << " does not load: " << IMG_GetError();
	}
	const int iw = s->w;
	const int ih = s->h;
	SDL_FreeSurface(s);
	if (w <= 0 || h <= 0 || iw % w != 0 || ih % h != 0) {
		return ::testing::AssertionFailure() << file << " is " << iw << " x " << ih
		                                     << ", not a grid of " << w << " x " << h << " frames";
	}
	return ::testing::AssertionSuccess();
}

// The palette index of a pixel of an 8-bit surface.
Uint8 IndexAt(const SDL_Surface *s, int x, int y)
{
	return static_cast<const Uint8 *>(s->pixels)[y * s->pitch + x];
}

// Pixels of a frame that are not the colour key (8-bit) or not fully transparent (RGBA).
int VisiblePixels(const CGraphic &g, int frame)
{
	const SDL_Surface *s = g.Surface;
	const int columns = g.GraphicWidth / g.Width;
	const int x0 = frame % columns * g.Width;
	const int y0 = frame / columns * g.Height;
	int n = 0;
	for (int y = y0; y < y0 + g.Height; ++y) {
		for (int x = x0; x < x0 + g.Width; ++x) {
			if (s->format->BytesPerPixel == 1) {
				n += !((s->flags & SDL_SRCCOLORKEY) && IndexAt(s, x, y) == s->format->colorkey);
			} else {
				Uint8 r, gg, b, a;
				const Uint8 *row = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
				SDL_GetRGBA(*reinterpret_cast<const Uint32 *>(row + x * 4), s->format, &r, &gg, &b, &a);
				n += a != 0;
			}
		}
	}
	return n;
}

// Pixels of the whole sheet whose palette index the engine replaces by the player's colours.
int PlayerColorPixels(const SDL_Surface *s)
{
	int n = 0;
	for (int y = 0; y < s->h; ++y) {
		for (int x = 0; x < s->w; ++x) {
			const int i = IndexAt(s, x, y);
			n += i >= DemoPlayerColorStart && i < DemoPlayerColorStart + DemoPlayerColorCount;
		}
	}
	return n;
}

// The frames (in the engine's mirrored numbering, before UnitTypeSpriteFrame) that a
// script can show: a frame op in each of the type's headings, an exact frame as it is.
void CollectFrames(const CUnitAnimationOp *script, int directions, std::set<int> &frames)
{
	if (!script) {
		return;
	}
	const int columns = directions / 2 + 1;
	auto headed = [&](int frame) {
		const int row = frame - frame % columns;
		for (int d = 0; d < directions; ++d) {
			frames.insert(d <= directions / 2 ? row + d : ~(row + directions - d));
		}
	};
	for (const CUnitAnimationOp *op = script; op->Kind != AnimationEnd; ++op) {
		if (op->Kind == AnimationFrame) {
			headed(op->Frame);
		} else if (op->Kind == AnimationExactFrame) {
			frames.insert(op->Frame);
		} else if (op->Kind == AnimationRandomFrame) {
			for (int f = op->MinFrame; f <= op->MaxFrame; ++f) {
				headed(f);
			}
		}
	}
}

class DemoMediaTest : public LuaDefinitionsTest
{
protected:
	void SetUp() override
	{
		LuaDefinitionsTest::SetUp();
		savedStart = PlayerColorIndexStart;
		savedCount = PlayerColorIndexCount;
		ASSERT_NO_FATAL_FAILURE(OpenSoftwareScreen(320, 240));
		DataPath = DemoData;
		for (const char *script : DefinitionScripts) {
			const std::string code = testing_support::ReadFile(DemoData + "/" + script);
			ASSERT_FALSE(code.empty()) << script;
			ASSERT_EQ(0, luaL_loadbuffer(Lua, code.data(), code.size(), script)) << lua_tostring(Lua, -1);
			ASSERT_EQ(0, lua_pcall(Lua, 0, 0, 0)) << script << ": " << lua_tostring(Lua, -1);
		}
		InitUnitTypes(1);
	}
	void TearDown() override
	{
		PlayerColorIndexStart = savedStart;
		PlayerColorIndexCount = savedCount;
		for (std::vector<SDL_Color> &colors : PlayerUnitColors) {
			colors.clear();
		}
		LuaDefinitionsTest::TearDown();
	}

	// Every image of the unit types and constructions checked, then loaded by the engine.
	void LoadUnitAndConstructionGraphics()
	{
		for (const CUnitType *type : UnitTypes) {
			ASSERT_TRUE(ImageHoldsWholeFrames(type->File, type->Width, type->Height)) << type->Ident;
			if (!type->ShadowFile.empty()) {
				ASSERT_TRUE(ImageHoldsWholeFrames(type->ShadowFile, type->ShadowWidth, type->ShadowHeight))
					<< type->Ident;
			}
		}
		for (const CConstruction *c : Constructions) {
			ASSERT_TRUE(ImageHoldsWholeFrames(c->File.File, c->File.Width, c->File.Height)) << c->Ident;
			if (!c->ShadowFile.File.empty()) {
				ASSERT_TRUE(ImageHoldsWholeFrames(c->ShadowFile.File, c->ShadowFile.Width, c->ShadowFile.Height))
					<< c->Ident;
			}
		}
		LoadConstructions();
		LoadUnitTypes();
	}

	int savedStart = 0;
	int savedCount = 0;
};

TEST_F(DemoMediaTest, EveryFrameThatAnAnimationShowsIsDrawnInEveryHeading)
{
	ASSERT_NO_FATAL_FAILURE(LoadUnitAndConstructionGraphics());
	ASSERT_FALSE(UnitTypes.empty());
	for (const CUnitType *type : UnitTypes) {
		SCOPED_TRACE(type->Ident);
		ASSERT_NE(nullptr, type->Sprite);
		ASSERT_NE(nullptr, type->Animations);
		EXPECT_EQ(type->Width, type->Sprite->Width);
		EXPECT_EQ(type->Height, type->Sprite->Height);
		const CUnitAnimationSet &set = *type->Animations;
		std::set<int> frames = {type->StillFrame};
		for (const CUnitAnimationOp *script : {set.Start, set.Still, set.Death, set.Attack, set.Move,
		                                       set.Repair, set.Train, set.Harvest}) {
			CollectFrames(script, type->NumDirections, frames);
		}
		for (const int frame : frames) {
			bool mirrored = false;
			const int drawn = UnitTypeSpriteFrame(*type, frame, mirrored);
			SCOPED_TRACE("frame " + std::to_string(frame) + " drawn as " + std::to_string(drawn));
			ASSERT_GE(drawn, 0);
			ASSERT_LT(drawn, type->Sprite->NumFrames) << "outside the sheet";
			EXPECT_GT(VisiblePixels(*type->Sprite, drawn), 0) << "an empty frame";
			if (type->ShadowSprite) {
				// The shadow sheet holds the same headings and steps as the sprite.
				ASSERT_LT(drawn, type->ShadowSprite->NumFrames) << "outside the shadow sheet";
				EXPECT_GT(VisiblePixels(*type->ShadowSprite, drawn), 0) << "an empty shadow frame";
			}
		}
	}
}

TEST_F(DemoMediaTest, ConstructionStagesLieInsideTheirSheets)
{
	ASSERT_NO_FATAL_FAILURE(LoadUnitAndConstructionGraphics());
	ASSERT_FALSE(Constructions.empty());
	for (const CConstruction *c : Constructions) {
		SCOPED_TRACE(c->Ident);
		ASSERT_NE(nullptr, c->Sprite);
		ASSERT_NE(nullptr, c->ShadowSprite);
		int builders = 0;
		for (const CConstructionFrame *stage = c->Frames; stage; stage = stage->Next) {
			SCOPED_TRACE("stage at " + std::to_string(stage->Percent) + "%");
			if (stage->File == CConstructionFrame::ConstructionFileConstruction) {
				ASSERT_LT(stage->Frame, c->Sprite->NumFrames);
				EXPECT_GT(VisiblePixels(*c->Sprite, stage->Frame), 0);
				ASSERT_LT(stage->Frame, c->ShadowSprite->NumFrames);
				EXPECT_GT(VisiblePixels(*c->ShadowSprite, stage->Frame), 0);
				continue;
			}
			// A stage of the building's own sprite: every building raised with it needs
			// that frame.
			for (const CUnitType *type : UnitTypes) {
				if (type->Construction != c) {
					continue;
				}
				++builders;
				bool mirrored = false;
				const int drawn = UnitTypeSpriteFrame(*type, stage->Frame, mirrored);
				ASSERT_LT(drawn, type->Sprite->NumFrames) << type->Ident;
				EXPECT_GT(VisiblePixels(*type->Sprite, drawn), 0) << type->Ident;
			}
		}
		EXPECT_GT(builders, 0) << "no building uses the stages of the building's own sprite";
	}
}

// The sheets are palette images with a colour key, whose player-colour entries the engine
// replaces: a player's building shows that player's colours, a neutral site none.
TEST_F(DemoMediaTest, PlayerColoursShowOnTheOwnedTypesOnly)
{
	ASSERT_NO_FATAL_FAILURE(LoadUnitAndConstructionGraphics());
	std::vector<const CGraphic *> owned;
	for (const CUnitType *type : UnitTypes) {
		SCOPED_TRACE(type->Ident);
		const SDL_Surface *s = type->Sprite->Surface;
		ASSERT_EQ(1, s->format->BytesPerPixel);
		ASSERT_NE(nullptr, s->format->palette);
		EXPECT_GE(s->format->palette->ncolors, DemoPlayerColorStart + DemoPlayerColorCount);
		EXPECT_TRUE(s->flags & SDL_SRCCOLORKEY);
		if (type->Neutral) {
			EXPECT_EQ(0, PlayerColorPixels(s));
		} else {
			EXPECT_GT(PlayerColorPixels(s), 0);
		}
	}
	for (const CConstruction *c : Constructions) {
		ASSERT_EQ(1, c->Sprite->Surface->format->BytesPerPixel) << c->Ident;
		EXPECT_GT(PlayerColorPixels(c->Sprite->Surface), 0) << c->Ident;
	}

	// Drawn for two players, the hall's player-colour pixels take each one's colours.
	PlayerColorIndexStart = DemoPlayerColorStart;
	PlayerColorIndexCount = DemoPlayerColorCount;
	const SDL_Color green[DemoPlayerColorCount] = {{0, 255, 0, 0}, {0, 255, 1, 0}, {0, 255, 2, 0}, {0, 255, 3, 0}};
	const SDL_Color blue[DemoPlayerColorCount] = {{0, 0, 255, 0}, {1, 0, 255, 0}, {2, 0, 255, 0}, {3, 0, 255, 0}};
	PlayerUnitColors[2].assign(green, green + DemoPlayerColorCount);
	PlayerUnitColors[5].assign(blue, blue + DemoPlayerColorCount);
	CPlayerColorGraphic *hall = UnitTypeByIdent("unit-kiln-hall")->Sprite;
	auto countColour = [](const SDL_Color *colors) {
		int n = 0;
		for (int y = 0; y < ScreenSurface->h; ++y) {
			const Uint32 *row = reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(ScreenSurface->pixels) +
			                                                     y * ScreenSurface->pitch);
			for (int x = 0; x < ScreenSurface->w; ++x) {
				for (int i = 0; i < DemoPlayerColorCount; ++i) {
					n += row[x] == SDL_MapRGB(ScreenSurface->format, colors[i].r, colors[i].g, colors[i].b);
				}
			}
		}
		return n;
	};
	SDL_FillRect(ScreenSurface, nullptr, 0);
	hall->DrawPlayerColorFrameClip(2, 0, 10, 10);
	const int greenPixels = countColour(green);
	EXPECT_GT(greenPixels, 0);
	EXPECT_EQ(0, countColour(blue));
	SDL_FillRect(ScreenSurface, nullptr, 0);
	hall->DrawPlayerColorFrameClip(5, 0, 10, 10);
	EXPECT_EQ(greenPixels, countColour(blue));
	EXPECT_EQ(0, countColour(green));
}

TEST_F(DemoMediaTest, DecorationBarsRunFromFullToEmpty)
{
	ASSERT_FALSE(DecorationSprites.empty());
	for (const CDecorationSprite &sprite : DecorationSprites) {
		ASSERT_TRUE(ImageHoldsWholeFrames(sprite.File, sprite.Width, sprite.Height));
	}
	LoadDecorations();
	for (const CDecorationSprite &sprite : DecorationSprites) {
		SCOPED_TRACE(sprite.File);
		ASSERT_NE(nullptr, sprite.Sprite);
		const CGraphic &g = *sprite.Sprite;
		EXPECT_EQ(sprite.Width, g.Width);
		EXPECT_EQ(sprite.Height, g.Height);
		// The frame of a value is n - (n - 1) * value / max - 1: a bar needs a full and an
		// empty frame at least, and they must differ.
		ASSERT_GE(g.NumFrames, 2);
		const SDL_Surface *s = g.Surface;
		const int bpp = s->format->BytesPerPixel;
		const int columns = g.GraphicWidth / g.Width;
		auto frameBytes = [&](int frame) {
			std::string bytes;
			const int x0 = frame % columns * g.Width;
			const int y0 = frame / columns * g.Height;
			for (int y = y0; y < y0 + g.Height; ++y) {
				const char *row = static_cast<const char *>(s->pixels) + y * s->pitch + x0 * bpp;
				bytes.append(row, static_cast<size_t>(g.Width) * bpp);
			}
			return bytes;
		};
		EXPECT_NE(frameBytes(0), frameBytes(g.NumFrames - 1));
		for (int f = 0; f < g.NumFrames; ++f) {
			EXPECT_EQ(g.Width * g.Height, VisiblePixels(g, f)) << "frame " << f;
		}
	}
}

// Each patch image is one 32 x 32 frame per field; a field marked transparent shows the
// patch below and so must be fully transparent in the image, every other field opaque.
TEST_F(DemoMediaTest, PatchImagesMatchTheirFieldFlags)
{
	CPatchManager &manager = Map.PatchManager;
	std::vector<CPatchType *> types;
	for (const std::string &name : manager.getPatchTypeNames()) {
		CPatchType *type = manager.getPatchType(name);
		if (type->getFile().rfind("graphics/patches/", 0) == 0) {
			types.push_back(type);
		}
	}
	ASSERT_FALSE(types.empty());
	for (CPatchType *type : types) {
		SCOPED_TRACE(type->getName());
		ASSERT_TRUE(ImageHoldsWholeFrames(type->getFile(), PixelTileSize.x, PixelTileSize.y));
		type->loadGraphic();
		const CGraphic *g = type->getGraphic();
		ASSERT_NE(nullptr, g);
		EXPECT_EQ(type->getTileWidth() * PixelTileSize.x, g->GraphicWidth);
		EXPECT_EQ(type->getTileHeight() * PixelTileSize.y, g->GraphicHeight);
		const int pixels = PixelTileSize.x * PixelTileSize.y;
		for (int ty = 0; ty < type->getTileHeight(); ++ty) {
			for (int tx = 0; tx < type->getTileWidth(); ++tx) {
				SCOPED_TRACE("tile " + std::to_string(tx) + ", " + std::to_string(ty));
				const unsigned flags = type->getFlag(tx, ty);
				// A zero word is what a flag table too short for the type leaves.
				EXPECT_NE(0u, flags);
				const int visible = VisiblePixels(*g, tx + ty * type->getTileWidth());
				if (flags & MapFieldTransparent) {
					EXPECT_EQ(0, visible);
				} else {
					EXPECT_EQ(pixels, visible);
				}
			}
		}
		type->freeGraphic();
	}
}

} // namespace
