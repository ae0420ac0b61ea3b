#include "unit/unit_draw.h"

#include <cstring>

#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "unit/variables.h"
#include "video/graphic.h"

std::vector<CDecorationSprite> DecorationSprites;
std::vector<std::string> DecorationSpriteNames;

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
		if (!sprite.Sprite) {
			sprite.Sprite = CGraphic::New(sprite.File, sprite.Width, sprite.Height);
		}
		sprite.Sprite->Load();
	}
}

void CleanDecorations()
{
	for (CDecorationSprite &sprite : DecorationSprites) {
		CGraphic::Free(sprite.Sprite);
	}
	DecorationSprites.clear();
	DecorationSpriteNames.clear();
}

// The sprite decoration is drawn with the units; until unit drawing exists it draws
// nothing.
void CDecoVarSpriteBar::Draw(int, int, const CUnit &) const
{
}

namespace {

// Reads a table of exactly two numbers at the stack top.
void ReadPair(lua_State *l, int &first, int &second)
{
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

void DecorationCclRegister()
{
	lua_register(Lua, "DefineSprites", CclDefineSprites);
}
