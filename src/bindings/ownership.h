#ifndef BINDINGS_OWNERSHIP_H
#define BINDINGS_OWNERSHIP_H

// Who deletes a bound object: the entries that hand an object from Lua to the engine, keep an
// object that the engine points at, or delete one at a script's request.

struct lua_State;

namespace bindings {

// The object at the index is the engine's from now on: Lua's collector no longer deletes it.
void TakeFromLua(lua_State *l, int index);
// The object at the index stays referenced until the interpreter closes.
void KeepForever(lua_State *l, int index);
// Whether a script may delete the object: Lua does not own it (its collector would delete it
// a second time) and it is not a part of one of the engine's own objects. Raises a Lua error
// naming the function otherwise.
void CheckDeletable(lua_State *l, const void *object, const char *function);
// Whether the object is a part of one of the engine's own objects (the interface, the
// editor, the elements of their lists) or one of the buttons the interface deletes itself.
bool IsEnginePart(const void *object);
// After a delete: the userdata at the index no longer points at the object, so that a later
// use is refused as a call on nothing, and a new object at the same address gets a value of
// its own.
void ForgetDeleted(lua_State *l, int index);

} // namespace bindings

#endif
