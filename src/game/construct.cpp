/*
 * Keeps the global list of constructions, fills it from Lua scripts and loads the graphics its
 * records name. A DefineConstruction call finds or creates the record for an ident and stores only
 * file names, frame sizes and stages, so no image is touched while scripts run. LoadConstructions
 * later turns those names into sprites, and CleanConstructions deletes the records and empties the
 * list. Definitions therefore have to come before the load that is meant to pick them up.
 */
#include "game/construct.h"

#include <cstring>

#include "tarvenoth/script.h"
#include "tarvenoth/tarvenoth.h"
#include "video/graphic.h"

std::vector<CConstruction *> Constructions;

CConstruction::~CConstruction()
{
	CGraphic::Free(Sprite);
	CGraphic::Free(ShadowSprite);
	while (Frames) {
		// Next is read before the delete, because the stage that holds it is gone afterwards.
		CConstructionFrame *next = Frames->Next;
		delete Frames;
		Frames = next;
	}
}

CConstruction *ConstructionByIdent(const std::string &ident)
{
	for (CConstruction *construction : Constructions) {
		if (construction->Ident == ident) {
			return construction;
		}
	}
	return nullptr;
}

void InitConstructions()
{
}

void LoadConstructions()
{
	for (CConstruction *construction : Constructions) {
		if (construction->Ident.empty()) {
			continue;
		}
		construction->Width = construction->File.Width;
		construction->Height = construction->File.Height;
		// A sheet that is already loaded is kept, so a repeated call creates no second graphic for
		// the same record. An empty file name leaves the sprite null.
		if (!construction->File.File.empty() && !construction->Sprite) {
			ShowLoadProgress("Construction %s", construction->File.File.c_str());
			construction->Sprite = CPlayerColorGraphic::New(construction->File.File,
				construction->Width, construction->Height);
			construction->Sprite->Load();
		}
		construction->ShadowWidth = construction->ShadowFile.Width;
		construction->ShadowHeight = construction->ShadowFile.Height;
		if (!construction->ShadowFile.File.empty() && !construction->ShadowSprite) {
			ShowLoadProgress("Construction %s", construction->ShadowFile.File.c_str());
			// A graphic of its own: turning it into a shadow must not change other users.
			construction->ShadowSprite = CGraphic::ForceNew(construction->ShadowFile.File,
				construction->ShadowWidth, construction->ShadowHeight);
			construction->ShadowSprite->Load();
			construction->ShadowSprite->MakeShadow();
		}
	}
}

void CleanConstructions()
{
	for (CConstruction *construction : Constructions) {
		delete construction;
	}
	// The deleted pointers must leave the list too, or ConstructionByIdent would read freed
	// records.
	Constructions.clear();
}

namespace {

// Reads {File = name, Size = {w, h}} at the stack top into info; "File" is required.
void ParseConstructionFile(lua_State *l, const char *key, ConstructionFileInfo &info)
{
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	// Values are collected in a fresh record and copied to info only at the end, so a definition
	// without Size gives 0 x 0 and does not keep an earlier size.
	ConstructionFileInfo read;
	bool hasFile = false;
	lua_pushnil(l);
	while (lua_next(l, -2)) {
		const char *tag = LuaToString(l, -2);
		if (!strcmp(tag, "File")) {
			read.File = LuaToString(l, -1);
			hasFile = true;
		} else if (!strcmp(tag, "Size")) {
			if (!lua_istable(l, -1) || lua_objlen(l, -1) != 2) {
				LuaError(l, "incorrect argument");
			}
			lua_rawgeti(l, -1, 1);
			read.Width = LuaToNumber(l, -1);
			// The number is popped so that index -1 is the Size table again for the second read.
			lua_pop(l, 1);
			lua_rawgeti(l, -1, 2);
			read.Height = LuaToNumber(l, -1);
			lua_pop(l, 1);
		} else {
			LuaError(l, "Unsupported tag: %s", tag);
		}
		lua_pop(l, 1);
	}
	if (!hasFile) {
		LuaError(l, "%s needs a File", key);
	}
	info = read;
}

// Reads the list of stages at the stack top and appends them after the existing ones.
void ParseConstructionFrames(lua_State *l, CConstruction &construction)
{
	if (!lua_istable(l, -1)) {
		LuaError(l, "incorrect argument");
	}
	// tail points at the link to fill, either Frames itself or the last stage's Next, so an empty
	// list needs no special case. With two stages present, the first new one goes into the
	// second's Next. Stages are not sorted by Percent.
	CConstructionFrame **tail = &construction.Frames;
	while (*tail) {
		tail = &(*tail)->Next;
	}
	const int n = static_cast<int>(lua_objlen(l, -1));
	for (int i = 1; i <= n; ++i) {
		lua_rawgeti(l, -1, i);
		if (!lua_istable(l, -1)) {
			LuaError(l, "incorrect argument");
		}
		// Each stage starts from the defaults: an entry with only Frame = 2 applies from 0 percent
		// and uses the construction sheet.
		CConstructionFrame stage;
		lua_pushnil(l);
		while (lua_next(l, -2)) {
			const char *tag = LuaToString(l, -2);
			if (!strcmp(tag, "Percent")) {
				stage.Percent = LuaToNumber(l, -1);
			} else if (!strcmp(tag, "File")) {
				const char *file = LuaToString(l, -1);
				if (!strcmp(file, "construction")) {
					stage.File = CConstructionFrame::ConstructionFileConstruction;
				} else if (!strcmp(file, "main")) {
					stage.File = CConstructionFrame::ConstructionFileMain;
				} else {
					LuaError(l, "Unsupported tag: %s", file);
				}
			} else if (!strcmp(tag, "Frame")) {
				stage.Frame = LuaToNumber(l, -1);
			} else {
				LuaError(l, "Unsupported tag: %s", tag);
			}
			lua_pop(l, 1);
		}
		lua_pop(l, 1);
		*tail = new CConstructionFrame(stage);
		tail = &(*tail)->Next;
	}
}

// Lua: DefineConstruction(ident, {Files = ..., ShadowFiles = ..., Constructions = ...}).
// A second definition of an ident changes its record: files given again are replaced and
// new stages are appended.
int CclDefineConstruction(lua_State *l)
{
	if (lua_gettop(l) != 2 || !lua_istable(l, 2)) {
		LuaError(l, "incorrect argument");
	}
	const std::string ident = LuaToString(l, 1);
	CConstruction *construction = ConstructionByIdent(ident);
	if (!construction) {
		construction = new CConstruction;
		construction->Ident = ident;
		// The list owns the record before its tags are read, so it stays reachable if a tag raises
		// an error.
		Constructions.push_back(construction);
	}

	lua_pushnil(l);
	while (lua_next(l, 2)) {
		const char *tag = LuaToString(l, -2);
		if (!strcmp(tag, "Files")) {
			ParseConstructionFile(l, tag, construction->File);
		} else if (!strcmp(tag, "ShadowFiles")) {
			ParseConstructionFile(l, tag, construction->ShadowFile);
		} else if (!strcmp(tag, "Constructions")) {
			ParseConstructionFrames(l, *construction);
		} else {
			LuaError(l, "Unsupported tag: %s", tag);
		}
		// Only the value is popped, since lua_next needs the key to find the next entry. The parse
		// functions must leave the stack as they found it.
		lua_pop(l, 1);
	}
	return 0;
}

} // namespace

void ConstructionCclRegister()
{
	lua_register(Lua, "DefineConstruction", CclDefineConstruction);
}
