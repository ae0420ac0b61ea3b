// The mixer, through its fill function: the integer arithmetic of volumes and stereo, the
// conversion of rates and formats, music beside the effects, clipping, the channel states
// and the order in which free channels are handed out, and the reports of ended channels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "sound/music.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;

// Three frames of 16-bit stereo at 44100 Hz: no conversion, so the output is the arithmetic.
const std::vector<int16_t> Frames = {1000, -2001, 32767, -32768, 7, -7};

class MixerTest : public SoundServerTest
{
};

TEST_F(MixerTest, ChannelVolumeStereoAndEffectsVolumeScaleEachSideInIntegers)
{
	struct Case
	{
		int volume, effects, stereo;
		std::vector<int16_t> expected;
	};
	const Case cases[] = {
		// Centred at full volume: half the amplitude, truncated toward zero (-1000.5 -> -1000).
		{255, 255, 0, {500, -1000, 16383, -16384, 3, -3}},
		// Full left silences the right side entirely.
		{255, 255, -128, {500, 0, 16383, 0, 3, 0}},
		// Full right leaves the left side at 1/128.
		{255, 255, 127, {3, -1000, 127, -16384, 0, -3}},
		// Channel 128 with effects 128: a gain of 64 of 255.
		{128, 128, 0, {125, -251, 4111, -4112, 0, 0}},
		{255, 0, 0, {0, 0, 0, 0, 0, 0}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << "volume " << c.volume << " effects " << c.effects << " stereo " << c.stereo);
		SetEffectsVolume(c.effects);
		const int channel = PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16(Frames))));
		ASSERT_NE(-1, channel);
		EXPECT_EQ(c.volume, SetChannelVolume(channel, c.volume));
		EXPECT_EQ(c.stereo, SetChannelStereo(channel, c.stereo));
		std::vector<int16_t> out = Mix(4);
		EXPECT_EQ(c.expected, std::vector<int16_t>(out.begin(), out.begin() + 6));
		EXPECT_EQ(0, out[6]);
		EXPECT_TRUE(Channels[channel].Finished);
		ReportFinishedChannels();
	}
}

TEST_F(MixerTest, EightBitMonoAt22050IsWidenedAndEachByteLastsFourValues)
{
	const int channel = PlaySample(Keep(MakeSample(1, 8, 22050, {0, 128, 255, 64})));
	ASSERT_NE(-1, channel);
	SetChannelVolume(channel, 255);
	const std::vector<int16_t> out = Mix(8);
	const std::vector<int16_t> expected = {-16384, -16384, -16384, -16384, 0, 0, 0, 0,
	                                       16256, 16256, 16256, 16256, -8192, -8192, -8192, -8192};
	EXPECT_EQ(expected, out);
}

TEST_F(MixerTest, AOneSecondEffectAt22050AdvancesAByteEveryEightOutputBytesAndEndsAfterOneSecond)
{
	const int channel = PlaySample(Keep(MakeSample(1, 8, 22050, std::vector<uint8_t>(22050, 200))));
	ASSERT_NE(-1, channel);
	Mix(4096);
	EXPECT_EQ(2048, Channels[channel].Point);
	int frames = 4096;
	while (frames + 4096 < 44100) {
		Mix(4096);
		frames += 4096;
		ASSERT_TRUE(Channels[channel].Playing) << "ended after " << frames << " frames";
	}
	Mix(44100 - frames);
	EXPECT_FALSE(Channels[channel].Playing);
	EXPECT_TRUE(Channels[channel].Finished);
}

// Rates whose ratio to 44100 Hz is no power of two are resampled: a tenth of a second of any
// of them lasts a tenth of a second of output, and never writes outside the output. A rate
// no sound file has (7 Hz, from a broken header) is only held to end.
TEST_F(MixerTest, RatesOfNoPowerOfTwoRatioPlayForTheirOwnDuration)
{
	struct Case
	{
		int channels, bits, rate;
	};
	const Case cases[] = {{2, 16, 48000}, {1, 16, 48000}, {2, 8, 32000}, {1, 8, 8000}, {2, 16, 96000}, {1, 16, 7}};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.rate << " Hz");
		const int frames = std::max(3, c.rate / 10);
		std::vector<uint8_t> bytes;
		for (int i = 0; i < frames * c.channels; ++i) {
			if (c.bits == 8) {
				bytes.push_back(192);
			} else {
				const std::vector<uint8_t> v = Bytes16({12000});
				bytes.insert(bytes.end(), v.begin(), v.end());
			}
		}
		const int channel = PlaySample(Keep(MakeSample(c.channels, c.bits, c.rate, bytes)));
		ASSERT_NE(-1, channel);
		SetChannelVolume(channel, 255);
		// A tenth of a second is 4410 frames; a frame of the source more or less is allowed.
		const int expected = int(44100LL * frames / c.rate);
		const int slack = 44100 / c.rate + 2;
		int heard = 0;
		int mixed = 0;
		while (Channels[channel].Playing && mixed < 2 * expected + 8192) {
			const std::vector<int16_t> out = Mix(1024);
			for (size_t i = 0; i < out.size(); i += 2) {
				heard += out[i] != 0 || out[i + 1] != 0;
			}
			mixed += 1024;
		}
		EXPECT_FALSE(Channels[channel].Playing);
		if (c.rate >= 1000) {
			EXPECT_NEAR(expected, heard, slack);
		}
		ReportFinishedChannels();
	}
}

TEST_F(MixerTest, MusicMixesBesideEffectsAndTheSumClipsInsteadOfWrapping)
{
	// Music at 255 adds half its amplitude, like a centred effect at full volume.
	ASSERT_EQ(0, PlayMusicSample(MakeSample(2, 16, 44100, Bytes16({32767, -32768, 1000, -2001}))));
	for (int i = 0; i < 2; ++i) {
		const int channel = PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16({32767, -32768, 0, 0}))));
		SetChannelVolume(channel, 255);
	}
	const std::vector<int16_t> out = Mix(2);
	EXPECT_EQ(32767, out[0]);   // 3 x 16383
	EXPECT_EQ(-32768, out[1]);  // 3 x -16384
	EXPECT_EQ(500, out[2]);
	EXPECT_EQ(-1000, out[3]);
}

TEST_F(MixerTest, MusicVolumeDividesBy510AndMusicPlaysWhileEffectsAreOff)
{
	MusicVolume = 100;
	ASSERT_EQ(0, PlayMusicSample(MakeSample(2, 16, 44100, Bytes16(Frames))));
	const int channel = PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16({5000, 5000, 5000, 5000}))));
	SetEffectsEnabled(false);
	const std::vector<int16_t> out = Mix(2);
	EXPECT_EQ(196, out[0]);   // 1000 x 100 / 510
	EXPECT_EQ(-392, out[1]);
	// The effect kept its place and goes on once effects are back.
	EXPECT_EQ(0, Channels[channel].Point);
	EXPECT_TRUE(Channels[channel].Playing);
	SetEffectsEnabled(true);
	Mix(1);
	EXPECT_EQ(4, Channels[channel].Point);
}

TEST_F(MixerTest, AllThirtyTwoChannelsBusyRefuseANewEffectAndKeepPlaying)
{
	std::vector<int> channels;
	for (int i = 0; i < MaxChannels; ++i) {
		channels.push_back(PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16(std::vector<int16_t>(400, 100))))));
	}
	// Handed out in order at first.
	for (int i = 0; i < MaxChannels; ++i) {
		EXPECT_EQ(i, channels[i]);
	}
	EXPECT_EQ(-1, PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16({1, 1})))));
	Mix(10);
	for (int c : channels) {
		EXPECT_TRUE(Channels[c].Playing);
		EXPECT_EQ(40, Channels[c].Point);
	}
}

TEST_F(MixerTest, EndedChannelsAreFreedOnlyWhenReportedAndReusedLastFreedFirst)
{
	CSample *shortOne = Keep(MakeSample(2, 16, 44100, Bytes16({1, 1})));
	CSample *longOne = Keep(MakeSample(2, 16, 44100, Bytes16(std::vector<int16_t>(1000, 1))));
	ASSERT_EQ(0, PlaySample(shortOne));
	ASSERT_EQ(1, PlaySample(longOne));
	ASSERT_EQ(2, PlaySample(longOne));
	ASSERT_EQ(3, PlaySample(longOne));
	Mix(4);
	// Channel 0 ended inside the callback: finished, but not free until it is reported.
	EXPECT_TRUE(Channels[0].Finished);
	EXPECT_EQ(4, PlaySample(longOne));
	ReportFinishedChannels();
	EXPECT_FALSE(Channels[0].Finished);

	StopChannel(3);
	StopChannel(1);
	// Last freed first: 1, then 3, then 0, then the untouched channels from 5 on.
	EXPECT_EQ(1, PlaySample(longOne));
	EXPECT_EQ(3, PlaySample(longOne));
	EXPECT_EQ(0, PlaySample(longOne));
	EXPECT_EQ(5, PlaySample(longOne));
}

TEST_F(MixerTest, ChannelSettersClampReadAndRefuseBadNumbers)
{
	const int c = PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16({1, 1}))));
	ASSERT_NE(-1, c);
	EXPECT_EQ(255, GetEffectsVolume());
	EXPECT_EQ(255, int(Channels[c].Volume)); // a new channel starts at the effects volume
	EXPECT_EQ(90, SetChannelVolume(c, 90));
	EXPECT_EQ(90, SetChannelVolume(c, -1));
	EXPECT_EQ(255, SetChannelVolume(c, 300));
	EXPECT_EQ(-40, SetChannelStereo(c, -40));
	EXPECT_EQ(-40, SetChannelStereo(c, 200));
	EXPECT_EQ(-40, SetChannelStereo(c, -129));
	for (int bad : {-1, 32, 1000}) {
		EXPECT_EQ(-1, SetChannelVolume(bad, 10));
		EXPECT_EQ(-1, SetChannelStereo(bad, 10));
		EXPECT_EQ(nullptr, GetChannelSample(bad));
		StopChannel(bad);
	}
	SetEffectsVolume(400);
	EXPECT_EQ(255, GetEffectsVolume());
	SetEffectsVolume(-3);
	EXPECT_EQ(0, GetEffectsVolume());
}

TEST_F(MixerTest, NothingPlaysWithoutSampleWithEffectsOffOrInAFormatTheMixerLacks)
{
	EXPECT_EQ(-1, PlaySample(nullptr));
	SetEffectsEnabled(false);
	EXPECT_EQ(-1, PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16({1, 1})))));
	SetEffectsEnabled(true);
	EXPECT_EQ(-1, PlaySample(Keep(MakeSample(3, 16, 44100, Bytes16({1, 1, 1})))));
	EXPECT_EQ(-1, PlaySample(Keep(MakeSample(2, 12, 44100, {1, 1, 1}))));
	EXPECT_EQ(-1, PlaySample(Keep(MakeSample(2, 16, 0, Bytes16({1, 1})))));
	QuitSound();
	EXPECT_EQ(-1, PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16({1, 1})))));
}

int Reports = 0;
std::vector<int> Reported;

void CountReport(int channel)
{
	++Reports;
	Reported.push_back(channel);
}

// A listener that stops every channel from inside the report runs the reports again: the
// channel being reported must not be reported (and its sample freed) a second time.
void StopAllFromReport(int channel)
{
	CountReport(channel);
	StopAllChannels();
}

TEST_F(MixerTest, EachEndIsReportedOnceOnTheMainThreadEvenWhenAReportStopsAllChannels)
{
	Reports = 0;
	Reported.clear();
	CSample *sample = Keep(MakeSample(2, 16, 44100, Bytes16(std::vector<int16_t>(100, 1))));
	const int a = PlaySample(sample);
	const int b = PlaySample(sample);
	const int c = PlaySample(sample);
	SetChannelFinishedCallback(a, StopAllFromReport);
	SetChannelFinishedCallback(b, StopAllFromReport);
	SetChannelFinishedCallback(c, CountReport);
	Mix(100); // all three end in the mixer; nobody hears of it yet
	EXPECT_EQ(0, Reports);
	ReportFinishedChannels();
	EXPECT_EQ(3, Reports);
	EXPECT_EQ((std::vector<int>{a, b, c}), Reported);
	ReportFinishedChannels();
	EXPECT_EQ(3, Reports);

	// A stop reports before it returns, and a stopped channel's callback is gone.
	const int d = PlaySample(sample);
	SetChannelFinishedCallback(d, CountReport);
	StopChannel(d);
	EXPECT_EQ(4, Reports);
	StopChannel(d);
	EXPECT_EQ(4, Reports);
}

TEST_F(MixerTest, TheDeviceOpensOnTheDummyDriverAndItsCallbackMixes)
{
	EXPECT_TRUE(IsSoundInitialized());
	const int channel = PlaySample(Keep(MakeSample(2, 16, 44100, Bytes16(std::vector<int16_t>(2000, 50)))));
	ASSERT_NE(-1, channel);
	SDL_PauseAudio(0);
	// The dummy driver calls the callback at the pace of real time: 1000 frames are gone
	// within a second.
	bool finished = false;
	for (int i = 0; i < 100 && !finished; ++i) {
		SDL_Delay(10);
		SDL_LockAudio();
		finished = Channels[channel].Finished;
		SDL_UnlockAudio();
	}
	SDL_PauseAudio(1);
	EXPECT_TRUE(finished);
}

// The main thread starts, adjusts and stops channels and music while the audio thread mixes:
// afterwards every channel is back on the free list, none lost or handed out twice.
TEST_F(MixerTest, ChannelsChangedWhileTheAudioThreadMixesStayConsistent)
{
	CSample *sample = Keep(MakeSample(1, 8, 11025, std::vector<uint8_t>(3000, 90)));
	SDL_PauseAudio(0);
	for (int i = 0; i < 400; ++i) {
		const int c = PlaySample(sample);
		SetChannelVolume(c, i % 256);
		SetChannelStereo(c, (i * 7) % 256 - 128);
		if (i % 3 == 0) {
			StopChannel(c);
		}
		if (i % 50 == 0) {
			PlayMusicSample(MakeSample(2, 16, 48000, Bytes16(std::vector<int16_t>(20000, 300))));
		} else if (i % 50 == 25) {
			StopMusic();
		}
		ReportFinishedChannels();
		if (i % 20 == 0) {
			SDL_Delay(5);
		}
	}
	SDL_PauseAudio(1);
	StopAllChannels();
	std::vector<bool> taken(MaxChannels, false);
	for (int i = 0; i < MaxChannels; ++i) {
		const int c = PlaySample(sample);
		ASSERT_GE(c, 0) << "only " << i << " channels came back";
		EXPECT_FALSE(taken[c]) << "channel " << c << " handed out twice";
		taken[c] = true;
	}
	EXPECT_EQ(-1, PlaySample(sample));
}

} // namespace
