#ifndef VIDEO_CURSOR_H
#define VIDEO_CURSOR_H

// Mouse cursors.

class CCursor;

extern CCursor *GameCursor; // the cursor shown now, or none

void InitCursors();
void LoadCursors();

#endif
