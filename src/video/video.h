#ifndef VIDEO_VIDEO_H
#define VIDEO_VIDEO_H

// The screen. No video mode exists until a script opens one.

#include <cstdint>

class CVideo
{
public:
	void ClearScreen();

	// --- drawing primitives (linedraw.cpp) ---
	// --- end of drawing primitives ---

	int Width = 0;
	int Height = 0;
	int Depth = 0; // 0 while no video mode exists
	bool FullScreen = false;
};

extern CVideo Video;

// --- clipping (linedraw.cpp) ---
// Sets the clip rectangle (inclusive corners).
void SetClipping(int left, int top, int right, int bottom);
// --- end of clipping ---

// Marks the whole screen for the next update.
void Invalidate();

#endif
