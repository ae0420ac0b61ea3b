// Ogg Theora movies with or without a Vorbis sound track, played by the movie player from
// opening to the end. The clock is the target's own: it runs 5 ms per reading, so the
// player decodes, shows and skips frames as on a slow machine without waiting; after a
// long while the viewer presses a key, as a player facing a movie that never ends would.

#include "fuzz_support.h"
#include "sound/music.h"
#include "video/movie.h"
#include "video/video.h"

namespace {

uint32_t now = 0;
int readings = 0;

uint32_t FakeTicks()
{
	if (++readings > 20000) {
		MovieStop = true;
	}
	return now += 5;
}

void FakeDelay(uint32_t ms)
{
	now += ms;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	fuzz::InitEngine();
	static const TickSource clock = {FakeTicks, FakeDelay};
	SetTickSource(&clock);
	readings = 0;
	const std::string path = fuzz::WriteInput("input.ogv", data, size);
	try {
		PlayMovie(path);
	} catch (const fuzz::FatalExit &) {
	}
	StopMusic();
	SetTickSource(nullptr);
	return 0;
}
