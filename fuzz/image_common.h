#ifndef FUZZ_IMAGE_COMMON_H
#define FUZZ_IMAGE_COMMON_H

// The image targets' one step: an input of two frame-size bytes (width, height; 0 for the
// whole image) and an image file, loaded through the graphics cache as a plain graphic and
// as a player-colour graphic, flipped and drawn frame by frame, as unit, missile and icon
// sheets are used in a game.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "video/graphic.h"

namespace fuzz {

inline void LoadAndDrawImage(const std::string &name, const uint8_t *data, size_t size)
{
	if (size < 2) {
		return;
	}
	const int w = data[0];
	const int h = data[1];
	const std::string path = WriteInput(name, data + 2, size - 2);

	CGraphic *g = CGraphic::New(path, w, h);
	CPlayerColorGraphic *pg = nullptr;
	try {
		g->Load();
		g->Flip();
		const int frames = g->NumFrames < 32 ? g->NumFrames : 32;
		for (int f = 0; f < frames; ++f) {
			g->DrawFrameClip(unsigned(f), f * 7 - 20, f * 5 - 20);
			g->DrawFrameClipFlipped(unsigned(f), 600 - f * 7, 440 - f * 5);
			g->DrawFrameClipTrans(unsigned(f), 100, 100, 128);
		}
		g->IsTransparentPixel(0, 0);
		pg = CPlayerColorGraphic::ForceNew(path, w, h);
		pg->Load();
		pg->Flip();
		for (int player = 0; player < PlayerColorSets; player += 4) {
			pg->DrawPlayerColorFrameClip(player, 0, 50, 50);
			pg->DrawPlayerColorFrameClipFlipped(player, unsigned(pg->NumFrames - 1), -3, 470);
		}
	} catch (const FatalExit &) {
		// "Can't load the graphic": the engine's refusal of the file.
	}
	CGraphic::Free(pg);
	CGraphic::Free(g);
}

} // namespace fuzz

#endif
