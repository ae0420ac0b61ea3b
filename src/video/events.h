#ifndef VIDEO_EVENTS_H
#define VIDEO_EVENTS_H

// What the frame wait and the event dispatch call in the cursor module. The
// definitions in events.cpp are weak stand-ins, so the frame wait works before those
// modules exist. Delete a stand-in when its module defines the function: in a
// static library a weak definition that is already linked keeps the linker from fetching
// the module's object for that symbol.

#include <cstdint>

#include "game/game.h"
#include "video/font.h"

// The cursor layer.
void AnimateCursor(unsigned ticks);
void RestoreCursorBackground();

#endif
