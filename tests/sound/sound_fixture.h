#ifndef TESTS_SOUND_SOUND_FIXTURE_H
#define TESTS_SOUND_SOUND_FIXTURE_H

// The sound server on SDL's dummy audio driver with its device paused, so that the mixer
// runs only when a test calls the fill function; samples made in memory; RIFF files built
// chunk by chunk.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound/sample.h"
#include "sound/sound_server.h"

namespace sound_test {

// An in-memory sample holding the bytes.
inline CSample *MakeSample(int channels, int bits, int frequency, const std::vector<uint8_t> &bytes)
{
	CSampleWav *s = new CSampleWav;
	s->Channels = uint8_t(channels);
	s->SampleSize = uint8_t(bits);
	s->Frequency = frequency;
	s->Buffer = new unsigned char[bytes.size() + 1];
	if (!bytes.empty()) {
		memcpy(s->Buffer, bytes.data(), bytes.size());
	}
	s->Len = int(bytes.size());
	return s;
}

// 16-bit values as little-endian bytes.
inline std::vector<uint8_t> Bytes16(const std::vector<int16_t> &values)
{
	std::vector<uint8_t> out;
	for (int16_t v : values) {
		out.push_back(uint8_t(v & 0xff));
		out.push_back(uint8_t((uint16_t(v) >> 8) & 0xff));
	}
	return out;
}

// One chunk of a RIFF file: id, length as declared, bytes (a pad byte follows odd lengths).
inline std::string Chunk(const std::string &id, const std::string &bytes, long declared = -1)
{
	const uint32_t n = declared < 0 ? uint32_t(bytes.size()) : uint32_t(declared);
	std::string out = id.substr(0, 4);
	for (int i = 0; i < 4; ++i) {
		out += char((n >> (8 * i)) & 0xff);
	}
	out += bytes;
	if (bytes.size() & 1) {
		out += '\0';
	}
	return out;
}

inline std::string Le16(int v)
{
	return std::string{char(v & 0xff), char((v >> 8) & 0xff)};
}

inline std::string Le32(uint32_t v)
{
	return Le16(int(v & 0xffff)) + Le16(int(v >> 16));
}

// The format chunk's body: PCM of the channels, rate and bits (block align as they give).
inline std::string Format(int channels, uint32_t rate, int bits, int blockAlign = -1, int tag = 1)
{
	const int align = blockAlign < 0 ? channels * bits / 8 : blockAlign;
	return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * uint32_t(align)) + Le16(align) + Le16(bits);
}

inline std::string Riff(const std::string &chunks)
{
	return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

// The server opened on the dummy driver and paused: nothing mixes behind the test's back.
class SoundServerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(0, InitSound());
		SDL_PauseAudio(1);
		SetEffectsEnabled(true);
		SetEffectsVolume(255);
		MusicEnabled = true;
		MusicVolume = 255;
	}
	void TearDown() override
	{
		StopAllChannels();
		SDL_LockAudio();
		delete MusicSample;
		MusicSample = nullptr;
		MusicPlaying = false;
		SDL_UnlockAudio();
		QuitSound();
		for (CSample *s : owned) {
			delete s;
		}
		SetEffectsVolume(128);
		MusicVolume = 128;
	}
	// A sample that the test keeps until its end.
	CSample *Keep(CSample *s)
	{
		owned.push_back(s);
		return s;
	}
	// Mixes frames of output through the fill function and returns the 16-bit values.
	static std::vector<int16_t> Mix(int frames)
	{
		std::vector<int16_t> out(size_t(frames) * 2 + 8, 0x5a5a);
		SDL_LockAudio();
		FillAudio(nullptr, reinterpret_cast<Uint8 *>(out.data()), frames * 4);
		SDL_UnlockAudio();
		// The fill function writes exactly the bytes asked for.
		for (size_t i = size_t(frames) * 2; i < out.size(); ++i) {
			EXPECT_EQ(0x5a5a, out[i]) << "written past the end at " << i;
		}
		out.resize(size_t(frames) * 2);
		return out;
	}
	std::vector<CSample *> owned;
};

} // namespace sound_test

#endif
