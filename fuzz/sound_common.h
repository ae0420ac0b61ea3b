#ifndef FUZZ_SOUND_COMMON_H
#define FUZZ_SOUND_COMMON_H

// The sound targets' one step: the file read whole as a sound effect is and streamed as music
// is, each read to its end in pieces the size the mixer asks for.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/sample.h"

namespace fuzz {

inline void ReadToEnd(CSample *sample)
{
	if (!sample) {
		return;
	}
	std::vector<unsigned char> buffer(4096);
	// A stream that keeps giving would be an endless file: the size limit holds it.
	long total = 0;
	for (int n; (n = sample->Read(buffer.data(), int(buffer.size()))) > 0;) {
		total += n;
		if (total > 2L * MaxSampleBytes) {
			break;
		}
	}
	delete sample;
}

inline void ReadSound(CSample *(*load)(const std::string &, int), const std::string &path)
{
	ReadToEnd(load(path, 0));
	ReadToEnd(load(path, SampleStream));
}

} // namespace fuzz

#endif
