// Ogg Vorbis files: the sound effects' reader and the music's stream (see sound_common.h).

#include "fuzz_support.h"
#include "sound_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	fuzz::InitEngine();
	fuzz::ReadSound(LoadVorbis, fuzz::WriteInput("input.ogg", data, size));
	return 0;
}
