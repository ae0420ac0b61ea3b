// The Lua functions of sound ids.

#include <cstring>
#include <string>
#include <vector>

#include "sound/sound.h"
#include "tarvenoth/script.h"

namespace {

// What a script holds for an id: a full userdata of the tag and the whole pointer, marked
// by a metatable of its own so that no other userdata passes for one.
struct SoundHandle
{
	int32_t Tag;
	// Not owned: collecting the userdata leaves the CSound alone. It is null when the name had no
	// sound yet.
	CSound *Sound;
};
constexpr int32_t SoundHandleTag = 101;
const char *const SoundHandleType = "TarvenothSoundHandle";

void PushSoundHandle(lua_State *l, CSound *sound)
{
	SoundHandle *handle = static_cast<SoundHandle *>(lua_newuserdata(l, sizeof(SoundHandle)));
	handle->Tag = SoundHandleTag;
	handle->Sound = sound;
	luaL_getmetatable(l, SoundHandleType);
	lua_setmetatable(l, -2);
}

// The handle at the index, or null when the value is none.
SoundHandle *ToSoundHandle(lua_State *l, int index)
{
	// lua_getmetatable pushes nothing when it fails, so this early return leaves the stack as it
	// was; past it two tables are popped.
	if (lua_type(l, index) != LUA_TUSERDATA || !lua_getmetatable(l, index)) {
		return nullptr;
	}
	luaL_getmetatable(l, SoundHandleType);
	const bool ours = lua_rawequal(l, -1, -2) != 0;
	lua_pop(l, 2);
	SoundHandle *handle = static_cast<SoundHandle *>(lua_touserdata(l, index));
	// The metatable test comes first, so the memory of a foreign userdata is not read as a
	// SoundHandle.
	return ours && handle->Tag == SoundHandleTag ? handle : nullptr;
}

// A "sound" argument: a handle, or a name looked up as SoundForName does.
CSound *CclGetSound(lua_State *l, int index)
{
	// lua_isstring is also true for numbers; without the second test a 5 would be looked up as the
	// name "5".
	if (lua_isstring(l, index) && !lua_isnumber(l, index)) {
		return SoundIdForName(lua_tostring(l, index));
	}
	if (SoundHandle *handle = ToSoundHandle(l, index)) {
		return handle->Sound;
	}
	// No return follows, so this relies on LuaError not coming back.
	LuaError(l, "CclGetSound: not a sound");
}

int CclSetGlobalSoundRange(lua_State *l)
{
	LuaCheckArgs(l, 1);
	const int range = LuaToNumber(l, 1);
	// Zero and negative ranges are ignored. With sound initialised, InitGameSounds later replaces
	// the value with one worked out from the map area.
	if (range > 0) {
		DistanceSilent = range;
	}
	return 0;
}

int CclDefineGameSounds(lua_State *l)
{
	const int args = lua_gettop(l);
	for (int i = 1; i <= args; i += 2) {
		const char *tag = LuaToString(l, i);
		SoundConfig *config = nullptr;
		if (!strcmp(tag, "placement-error")) {
			config = &GameSounds.PlacementError;
		} else if (!strcmp(tag, "placement-success")) {
			config = &GameSounds.PlacementSuccess;
		} else if (!strcmp(tag, "click")) {
			config = &GameSounds.Click;
		} else if (!strcmp(tag, "work-complete")) {
			config = &GameSounds.WorkComplete;
		} else if (!strcmp(tag, "rescue")) {
			config = &GameSounds.Rescue;
		} else if (!strcmp(tag, "chat-message")) {
			config = &GameSounds.ChatMessage;
		} else {
			LuaError(l, "Unsupported tag: %s", tag);
		}
		// Arguments come in pairs of tag and handle. A last tag without a partner ends in the
		// error, as does a plain name, but the pairs before it have already taken effect.
		SoundHandle *handle = i + 1 <= args ? ToSoundHandle(l, i + 1) : nullptr;
		if (!handle) {
			LuaError(l, "Sound id expected");
		}
		// A handle holding null leaves the entry unset, and InitGameSounds then tries its name.
		config->Sound = handle->Sound;
	}
	return 0;
}

int CclMapSound(lua_State *l)
{
	LuaCheckArgs(l, 2);
	const std::string name = LuaToString(l, 1);
	MapSoundId(name, CclGetSound(l, 2));
	lua_pushvalue(l, 2);
	return 1;
}

int CclSoundForName(lua_State *l)
{
	// An unknown name gives a handle with null inside. The handle keeps the pointer and not the
	// name, so making the sound later does not fill it in.
	const std::string name = LuaToString(l, -1);
	PushSoundHandle(l, SoundIdForName(name));
	return 1;
}

int CclSetSoundRange(lua_State *l)
{
	LuaCheckArgs(l, 2);
	CSound *sound = CclGetSound(l, 1);
	SetSoundIdRange(sound, LuaToNumber(l, 2));
	lua_pushvalue(l, 1);
	return 1;
}

int CclMakeSound(lua_State *l)
{
	LuaCheckArgs(l, 2);
	const std::string name = LuaToString(l, 1);
	std::vector<std::string> files;
	if (lua_isstring(l, 2)) {
		files.push_back(lua_tostring(l, 2));
	} else if (lua_istable(l, 2)) {
		const int n = int(lua_objlen(l, 2));
		for (int i = 1; i <= n; ++i) {
			lua_rawgeti(l, 2, i);
			// The string is copied into the vector before the pop, after which Lua may collect its
			// own.
			files.push_back(LuaToString(l, -1));
			lua_pop(l, 1);
		}
	} else {
		LuaError(l, "string or table expected");
	}
	// A group counts its samples in 8 bits, and 1 stands for two groups.
	if (files.empty() || files.size() > 255) {
		LuaError(l, "MakeSound: a sound has 1 to 255 files, not %d", int(files.size()));
	}
	// A name that already has a sound gives that one and the files are ignored. A file that fails
	// to load gives a handle with null, not a script error.
	PushSoundHandle(l, MakeSoundId(name, files));
	return 1;
}

int CclMakeSoundGroup(lua_State *l)
{
	LuaCheckArgs(l, 3);
	const std::string name = LuaToString(l, 1);
	CSound *first = CclGetSound(l, 2);
	CSound *second = CclGetSound(l, 3);
	PushSoundHandle(l, MakeSoundGroupId(name, first, second));
	return 1;
}

int CclPlaySound(lua_State *l)
{
	LuaCheckArgs(l, 1);
	PlayGameSound(CclGetSound(l, 1), 255);
	return 0;
}

} // namespace

void SoundCclRegister()
{
	// PushSoundHandle and ToSoundHandle find this metatable by its name, so it must exist before a
	// script makes a handle. luaL_newmetatable leaves it on the stack, hence the pop.
	luaL_newmetatable(Lua, SoundHandleType);
	lua_pop(Lua, 1);
	lua_register(Lua, "SetGlobalSoundRange", CclSetGlobalSoundRange);
	lua_register(Lua, "DefineGameSounds", CclDefineGameSounds);
	lua_register(Lua, "MapSound", CclMapSound);
	lua_register(Lua, "SoundForName", CclSoundForName);
	lua_register(Lua, "SetSoundRange", CclSetSoundRange);
	lua_register(Lua, "MakeSound", CclMakeSound);
	lua_register(Lua, "MakeSoundGroup", CclMakeSoundGroup);
	lua_register(Lua, "PlaySound", CclPlaySound);
}
