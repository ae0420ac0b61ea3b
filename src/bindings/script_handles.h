#ifndef BINDINGS_SCRIPT_HANDLES_H
#define BINDINGS_SCRIPT_HANDLES_H

// The scripts hold engine objects as userdata that keep the object's address, one userdata
// per address and class family. When the engine deletes an object, the scripts may still
// hold its userdata: forgetting the object clears the address in every such userdata (a
// later use meets the null-object test of the wrapper and becomes a Lua error), drops the
// object's Lua-side fields and takes it out of the collector's care, so that a new object
// at the same address gets a userdata of its own.
//
// Called by the destructors of the bound classes that the engine deletes. Does nothing
// while there is no interpreter.
void ForgetScriptHandles(const void *object);

#endif
