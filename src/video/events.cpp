#include "video/events.h"

#include "video/video.h"

// Weak stand-ins for the cursor functions; see events.h.

#define WEAK __attribute__((weak))

WEAK void AnimateCursor(unsigned)
{
}

WEAK void RestoreCursorBackground()
{
}
