// Music: a streamed piece beside the effects, replaced, stopped and switched off; its end
// raised on the audio thread and handed to the script hook "MusicStopped" on the main
// thread, once per end.

#include <gtest/gtest.h>

#include "media_encode.h"
#include "sound_lua_fixture.h"

namespace {

using namespace sound_test;

class MusicTest : public SoundLuaTest
{
protected:
	void SetUp() override
	{
		SoundLuaTest::SetUp();
		MusicCallbackEnabled = true;
		Eval("stopped = 0 function MusicStopped() stopped = stopped + 1 end");
		File("short.wav", WavFile(1000));
	}
	int Stopped() { return atoi(Eval("return stopped").c_str()); }
	// Mixes until the music has ended; the frames it took.
	static int PlayOut(int limit = 200000)
	{
		int frames = 0;
		while (IsMusicPlaying() && frames < limit) {
			Mix(512);
			frames += 512;
		}
		return frames;
	}
};

TEST_F(MusicTest, APieceThatEndsCallsTheHookOnceFromTheCheck)
{
	EXPECT_EQ("0", Eval("return PlayMusic('short.wav')"));
	EXPECT_TRUE(IsMusicPlaying());
	PlayOut();
	EXPECT_FALSE(IsMusicPlaying());
	EXPECT_EQ(0, Stopped()); // the audio thread only raised the flag
	CheckMusicFinished(false);
	EXPECT_EQ(1, Stopped());
	CheckMusicFinished(false);
	EXPECT_EQ(1, Stopped());

	// Two ends before one check are one call.
	Eval("PlayMusic('short.wav')");
	PlayOut();
	Eval("PlayMusic('short.wav')");
	PlayOut();
	CheckMusicFinished(false);
	EXPECT_EQ(2, Stopped());

	// A forced check (music switched back on) calls the hook without an end.
	CheckMusicFinished(true);
	EXPECT_EQ(3, Stopped());
}

TEST_F(MusicTest, TheHookMayStartTheNextPiece)
{
	File("next.wav", WavFile(3000));
	Eval("function MusicStopped() stopped = stopped + 1 PlayMusic('next.wav') end");
	Eval("PlayMusic('short.wav')");
	EXPECT_LE(PlayOut(), 1024);
	CheckMusicFinished(false);
	EXPECT_TRUE(IsMusicPlaying());
	EXPECT_GT(PlayOut(), 2560);
}

TEST_F(MusicTest, AReplacedOrStoppedPieceRaisesNoEnd)
{
	File("long.wav", WavFile(100000));
	Eval("PlayMusic('long.wav')");
	Mix(512);
	Eval("PlayMusic('short.wav')");
	Mix(512);
	Eval("StopMusic()");
	EXPECT_FALSE(IsMusicPlaying());
	CheckMusicFinished(false);
	EXPECT_EQ(0, Stopped());
}

TEST_F(MusicTest, SwitchingMusicOffStopsItSilentlyAndOnStartsTheGamesFirstPiece)
{
	media::Pcm pcm;
	pcm.Values.assign(44100, 2000);
	File("music/game_01.ogg", media::EncodeVorbis(pcm));
	File("long.wav", WavFile(100000));
	Eval("PlayMusic('long.wav')");
	Eval("SetMusicEnabled(false)");
	EXPECT_FALSE(IsMusicPlaying());
	EXPECT_EQ("false", Eval("return tostring(IsMusicEnabled())"));
	EXPECT_EQ("-1", Eval("return PlayMusic('long.wav')"));
	CheckMusicFinished(true);
	EXPECT_EQ(0, Stopped());

	Eval("SetMusicEnabled(true)");
	EXPECT_TRUE(IsMusicPlaying());
	EXPECT_EQ("true", Eval("return tostring(IsMusicEnabled())"));
	// The Ogg piece of 22050 stereo frames lasts as long.
	EXPECT_NEAR(22050, PlayOut(), 1024);
}

TEST_F(MusicTest, MusicAtNoVolumeStillEndsOnTimeAndAt48kHzLastsItsLength)
{
	SetMusicVolume(0);
	File("quiet.wav", WavFile(8820));
	Eval("PlayMusic('quiet.wav')");
	std::vector<int16_t> out(1024);
	SDL_LockAudio();
	FillAudio(nullptr, reinterpret_cast<Uint8 *>(out.data()), 2048);
	SDL_UnlockAudio();
	EXPECT_EQ(std::vector<int16_t>(1024, 0), out);
	EXPECT_NEAR(8820, 512 + PlayOut(), 512);

	// A second at 48 kHz: a stream of that rate plays a second, not a tenth of one.
	SetMusicVolume(255);
	std::string data;
	for (int i = 0; i < 48000 * 2; ++i) {
		data += std::string{'\x10', '\x10'};
	}
	File("48k.wav", Riff(Chunk("fmt ", Format(2, 48000, 16)) + Chunk("data", data)));
	Eval("PlayMusic('48k.wav')");
	EXPECT_NEAR(44100, PlayOut(), 1024);
}

TEST_F(MusicTest, WithoutAHookTheMusicStaysStoppedAndFilesThatAreNoMusicAreRefused)
{
	Eval("MusicStopped = nil");
	Eval("PlayMusic('short.wav')");
	PlayOut();
	Eval("PlayMusic('short.wav')");
	testing::internal::CaptureStderr();
	CheckMusicFinished(false);
	EXPECT_EQ("No MusicStopped function in Lua\n", testing::internal::GetCapturedStderr());
	EXPECT_FALSE(IsMusicPlaying());

	File("notes.ogg", "These are notes.");
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	EXPECT_EQ("-1", Eval("return PlayMusic('notes.ogg')"));
	EXPECT_EQ("-1", Eval("return PlayMusic('missing.ogg')"));
	media::Pcm three;
	three.Channels = 3;
	three.Values.assign(3 * 4410, 100);
	File("three.ogg", media::EncodeVorbis(three));
	EXPECT_EQ("-1", Eval("return PlayMusic('three.ogg')"));
	testing::internal::GetCapturedStdout();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("Can't open file")) << err;
	EXPECT_NE(std::string::npos, err.find("Unsupported sound format in music `three.ogg'")) << err;
	EXPECT_FALSE(IsMusicPlaying());

	// No device: nothing plays.
	QuitSound();
	EXPECT_EQ("-1", Eval("return PlayMusic('short.wav')"));
}

} // namespace
