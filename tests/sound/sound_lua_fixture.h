#ifndef TESTS_SOUND_SOUND_LUA_FIXTURE_H
#define TESTS_SOUND_SOUND_LUA_FIXTURE_H

// A fresh interpreter with the sound server opened and paused, sound files in the test's
// data folder, and the sound ids and game sounds put back afterwards.

#include <set>

#include "sound_fixture.h"
#include "support/lua_test.h"

#include "sound/music.h"
#include "sound/sound.h"
#include "ui/interface.h"

namespace sound_test {

// A WAV file of 16-bit stereo at 44100 Hz holding frames frames of the value.
inline std::string WavFile(int frames, int16_t value = 3000)
{
	std::string data;
	for (int i = 0; i < frames * 2; ++i) {
		data += char(value & 0xff);
		data += char((value >> 8) & 0xff);
	}
	return Riff(Chunk("fmt ", Format(2, 44100, 16)) + Chunk("data", data));
}

class SoundLuaTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		ASSERT_EQ(0, InitSound());
		SDL_PauseAudio(1);
		InitMusic();
		SetEffectsEnabled(true);
		SetEffectsVolume(255);
		EnableMusic(true);
		SetMusicVolume(255);
		savedViewport = UI.SelectedViewport;
	}
	void TearDown() override
	{
		StopAllChannels();
		StopMusic();
		CheckMusicFinished(false);
		QuitSound();
		UI.SelectedViewport = savedViewport;
		for (auto &entry : SoundIdMap) {
			forgotten.insert(entry.second);
		}
		SoundIdMap.clear();
		for (CSound *sound : forgotten) {
			delete sound;
		}
		GameSounds = GameSoundTable();
		MusicCallbackEnabled = false;
		SetEffectsVolume(128);
		SetMusicVolume(128);
		LuaTest::TearDown();
	}
	// A sound file in the data folder.
	void File(const std::string &name, const std::string &bytes) { testing_support::WriteFile(data / name, bytes); }
	// Mixes frames of output, as the audio thread would.
	static void Mix(int frames)
	{
		std::vector<Uint8> out(size_t(frames) * 4);
		SDL_LockAudio();
		FillAudio(nullptr, out.data(), int(out.size()));
		SDL_UnlockAudio();
	}
	// The channel that plays the sample, or -1.
	static int ChannelOf(const CSample *sample)
	{
		for (int c = 0; c < MaxChannels; ++c) {
			if (Channels[c].Playing && Channels[c].Sample == sample) {
				return c;
			}
		}
		return -1;
	}
	std::set<CSound *> forgotten;
	CViewport *savedViewport = nullptr;
};

} // namespace sound_test

#endif
