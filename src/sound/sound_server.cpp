#include "sound/sound_server.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/sample.h"

SoundChannel Channels[MaxChannels];
bool SoundInitialized = false;
int NextFreeChannel = 0;

std::atomic<bool> EffectsEnabled{true};
std::atomic<int> EffectsVolume{128};
std::atomic<bool> MusicEnabled{true};
std::atomic<int> MusicVolume{128};

bool MusicPlaying = false;
CSample *MusicSample = nullptr;
void (*MusicEndHandler)() = nullptr;

namespace {

// One accumulator per 16-bit output value; grown when SDL asks for a larger block.
std::vector<int32_t> MixBuffer;
// Scratch for converting one channel's piece of sample.
int16_t ConvertBuffer[65536];
constexpr int ConvertBufferBytes = int(sizeof(ConvertBuffer));
// The music's source bytes of one callback.
std::vector<unsigned char> MusicSource;
// The part of a music frame carried from one callback to the next when its rate is resampled.
int64_t MusicRateCarry = 0;

// How a sample's bytes become the mixer's 44100 Hz stereo values. SDL's converter changes
// the format, the channels and rates that differ from 44100 Hz by a power of two; for any
// other rate it converts format and channels only, and the mixer resamples the result.
struct Conversion
{
	SDL_AudioCVT Cvt;
	bool Exact = false;   // Cvt gives 44100 Hz itself
	int FrameBytes = 0;   // bytes of one source frame
	int Frequency = 0;
};

// The formats the mixer plays: the rest is refused before it reaches a channel.
bool Playable(const CSample &sample)
{
	return (sample.Channels == 1 || sample.Channels == 2) && (sample.SampleSize == 8 || sample.SampleSize == 16) &&
	       sample.Frequency > 0;
}

bool BuildConversion(const CSample &sample, Conversion &c)
{
	if (!Playable(sample)) {
		return false;
	}
	const Uint16 format = sample.SampleSize == 8 ? AUDIO_U8 : AUDIO_S16LSB;
	if (SDL_BuildAudioCVT(&c.Cvt, format, sample.Channels, sample.Frequency, AUDIO_S16LSB, 2, MixFrequency) < 0) {
		return false;
	}
	// What the converter does to the rate, apart from widening values and channels.
	const double widening = (sample.SampleSize == 8 ? 2.0 : 1.0) * (sample.Channels == 1 ? 2.0 : 1.0);
	const double rate = sample.Frequency * (c.Cvt.len_ratio / widening);
	c.Exact = std::fabs(rate - MixFrequency) < 0.5;
	if (!c.Exact &&
	    SDL_BuildAudioCVT(&c.Cvt, format, sample.Channels, sample.Frequency, AUDIO_S16LSB, 2, sample.Frequency) < 0) {
		return false;
	}
	c.FrameBytes = sample.Channels * (sample.SampleSize / 8);
	c.Frequency = sample.Frequency;
	return true;
}

// The largest number of source bytes, in whole frames, that the converter can take into
// ConvertBuffer at once.
int ConvertCapacity(const Conversion &c)
{
	const int bytes = ConvertBufferBytes / std::max(1, c.Cvt.len_mult);
	return bytes - bytes % c.FrameBytes;
}

// Converts len source bytes into ConvertBuffer; the bytes produced.
int ConvertSampleChunk(Conversion &c, const unsigned char *source, int len)
{
	if (len <= 0) {
		return 0;
	}
	memcpy(ConvertBuffer, source, size_t(len));
	c.Cvt.buf = reinterpret_cast<Uint8 *>(ConvertBuffer);
	c.Cvt.len = len;
	if (SDL_ConvertAudio(&c.Cvt) < 0) {
		return 0;
	}
	return std::min(c.Cvt.len_cvt, ConvertBufferBytes);
}

// Stretches frames stereo frames of ConvertBuffer to out frames by linear interpolation and
// hands each output value to add(index, value).
template <typename Add>
void Resample(int frames, int out, Add add)
{
	for (int j = 0; j < out; ++j) {
		const int64_t at = int64_t(j) * frames * 65536 / out;
		const int i = int(at >> 16);
		const int f = int(at & 0xffff);
		const int next = std::min(i + 1, frames - 1);
		for (int side = 0; side < 2; ++side) {
			const int a = ConvertBuffer[i * 2 + side];
			const int b = ConvertBuffer[next * 2 + side];
			add(j * 2 + side, a + (b - a) * f / 65536);
		}
	}
}

// Mixes the sample from byte position on into at most n accumulators of mix at the
// channel's volume and stereo position; the source bytes consumed, with the values made in
// made. The whole rest is consumed when it is too short to give another output value, so
// every channel comes to an end.
int MixChannelSample(const CSample &sample, int position, int volume, int stereo, int32_t *mix, int n, int &made)
{
	made = 0;
	const int remaining = std::max(0, sample.Len - position);
	Conversion c;
	if (remaining == 0 || !BuildConversion(sample, c)) {
		return remaining;
	}
	const int left = stereo < 0 ? 128 : 128 - stereo;
	const int right = stereo < 0 ? 128 + stereo : 128;
	const int g = volume * EffectsVolume.load(std::memory_order_relaxed) / 255;
	const unsigned char *source = sample.Buffer + position;

	if (c.Exact) {
		// Output bytes per source byte: 176400 / (channels x frequency x bytes per value).
		const int64_t num = MixBytesPerSecond;
		const int64_t den = int64_t(sample.Channels) * sample.Frequency * (sample.SampleSize / 8);
		const int count = int(std::min<int64_t>(n, int64_t(remaining) * num / (2 * den)));
		int s = int(int64_t(count) * 2 * den / num);
		s -= s % c.FrameBytes;
		s = std::min(s, ConvertCapacity(c));
		if (s <= 0) {
			return remaining;
		}
		const int k = std::min(ConvertSampleChunk(c, source, s) / 2, n) & ~1;
		for (int i = 0; i < k; i += 2) {
			mix[i] += ConvertBuffer[i] * left * g / 65280;
			mix[i + 1] += ConvertBuffer[i + 1] * right * g / 65280;
		}
		made = k;
		const int used = int(int64_t(k) * 2 * den / num);
		return used > 0 ? std::min(used, remaining) : remaining;
	}

	const int64_t frames = remaining / c.FrameBytes;
	int out = int(std::min<int64_t>(n / 2, frames * MixFrequency / c.Frequency));
	if (out <= 0) {
		return remaining;
	}
	int64_t take = std::max<int64_t>(1, (int64_t(out) * c.Frequency + MixFrequency / 2) / MixFrequency);
	take = std::min(take, frames);
	if ((frames - take) * MixFrequency / c.Frequency == 0) {
		// The tail could not make another value on its own: it goes with this piece.
		take = frames;
	}
	const int capacity = ConvertCapacity(c) / c.FrameBytes;
	if (take > capacity) {
		take = capacity;
		out = int(std::max<int64_t>(1, take * MixFrequency / c.Frequency));
	}
	const int converted = ConvertSampleChunk(c, source, int(take) * c.FrameBytes) / 4;
	if (converted <= 0) {
		return remaining;
	}
	Resample(converted, out, [&](int i, int value) { mix[i] += value * (i & 1 ? right : left) * g / 65280; });
	made = out * 2;
	return std::min(remaining, int(take) * c.FrameBytes);
}

// Reads and mixes a piece of at most n output values of the music, the values made in made;
// false when the stream ran dry.
bool MixMusicPiece(CSample &music, const Conversion &conversion, int32_t *mix, int n, int &made)
{
	Conversion c = conversion;
	made = 0;
	int want;
	int out = n / 2;
	if (c.Exact) {
		const int64_t den = int64_t(music.Channels) * music.Frequency * (music.SampleSize / 8);
		want = int(int64_t(n) * 2 * den / MixBytesPerSecond);
		want -= want % c.FrameBytes;
		want = std::min(want, ConvertCapacity(c));
	} else {
		// Resampled: whole source frames per piece, the fraction carried to the next one.
		out = std::min<int64_t>(out, int64_t(ConvertCapacity(c) / c.FrameBytes) * MixFrequency / c.Frequency);
		const int64_t scaled = int64_t(out) * c.Frequency + MusicRateCarry;
		MusicRateCarry = scaled % MixFrequency;
		want = int(scaled / MixFrequency) * c.FrameBytes;
	}
	if (want <= 0) {
		// Too short a piece for one source frame: nothing is read yet.
		return true;
	}
	if (MusicSource.size() < size_t(want)) {
		MusicSource.resize(size_t(want));
	}
	const int got = std::max(0, music.Read(MusicSource.data(), want));
	const int whole = got - got % c.FrameBytes;
	const int volume = MusicVolume.load(std::memory_order_relaxed);
	if (c.Exact) {
		const int v = std::min(ConvertSampleChunk(c, MusicSource.data(), whole) / 2, n);
		for (int i = 0; i < v; ++i) {
			mix[i] += ConvertBuffer[i] * volume / 510;
		}
		made = v;
	} else {
		const int converted = ConvertSampleChunk(c, MusicSource.data(), whole) / 4;
		if (got < want) {
			out = int(int64_t(converted) * MixFrequency / c.Frequency);
		}
		if (converted > 0 && out > 0) {
			Resample(converted, out, [&](int i, int value) { mix[i] += value * volume / 510; });
			made = out * 2;
		}
	}
	return got >= want;
}

// Mixes n values of music; false when the stream ran dry.
bool MixMusic(CSample &music, int32_t *mix, int n)
{
	Conversion c;
	if (!BuildConversion(music, c)) {
		return false;
	}
	int done = 0;
	while (done < n - 1) {
		int made;
		if (!MixMusicPiece(music, c, mix + done, n - done, made)) {
			return false;
		}
		if (made <= 0) {
			break;
		}
		done += made;
	}
	return true;
}

} // namespace

void FillAudio(void *, Uint8 *stream, int len)
{
	const int n = std::max(0, len / 2);
	if (MixBuffer.size() < size_t(n)) {
		MixBuffer.resize(size_t(n));
	}
	int32_t *mix = MixBuffer.data();
	std::fill(mix, mix + n, 0);

	if (EffectsEnabled.load(std::memory_order_relaxed)) {
		for (SoundChannel &channel : Channels) {
			if (!channel.Playing || !channel.Sample) {
				continue;
			}
			// In pieces: one conversion holds only so much of a sample.
			int done = 0;
			while (done < n - 1 && channel.Point < channel.Sample->Len) {
				int made;
				channel.Point += MixChannelSample(*channel.Sample, channel.Point, channel.Volume, channel.Stereo,
				                                  mix + done, n - done, made);
				if (made <= 0) {
					break;
				}
				done += made;
			}
			if (channel.Point >= channel.Sample->Len) {
				channel.Playing = false;
				channel.Finished = true;
			}
		}
	}

	if (MusicEnabled.load(std::memory_order_relaxed) && MusicPlaying && MusicSample) {
		if (!MixMusic(*MusicSample, mix, n)) {
			MusicPlaying = false;
			delete MusicSample;
			MusicSample = nullptr;
			MusicRateCarry = 0;
			if (MusicEndHandler) {
				MusicEndHandler();
			}
		}
	}

	Sint16 *out = reinterpret_cast<Sint16 *>(stream);
	for (int i = 0; i < n; ++i) {
		out[i] = Sint16(std::clamp(mix[i], -32768, 32767));
	}
}

// ---------------------------------------------------------------------------------------
// The device

int InitSound()
{
	if (SoundInitialized) {
		return 0;
	}
	if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
		fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
		return 1;
	}
	SDL_AudioSpec wanted;
	memset(&wanted, 0, sizeof(wanted));
	wanted.freq = MixFrequency;
	wanted.format = AUDIO_S16LSB;
	wanted.channels = 2;
	wanted.samples = 4096;
	wanted.callback = FillAudio;
	// The free list is chained before the audio thread exists.
	for (int i = 0; i < MaxChannels; ++i) {
		Channels[i] = SoundChannel();
		Channels[i].Point = i + 1;
	}
	NextFreeChannel = 0;
	// Without an obtained spec SDL converts to whatever the device takes.
	if (SDL_OpenAudio(&wanted, nullptr) < 0) {
		fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
		SoundInitialized = false;
		return 1;
	}
	SoundInitialized = true;
	SDL_PauseAudio(0);
	return 0;
}

void QuitSound()
{
	if (SoundInitialized) {
		SDL_CloseAudio();
	}
	SoundInitialized = false;
	std::vector<int32_t>().swap(MixBuffer);
	std::vector<unsigned char>().swap(MusicSource);
}

bool IsSoundInitialized()
{
	return SoundInitialized;
}

// ---------------------------------------------------------------------------------------
// Channels

static bool ValidChannel(int channel)
{
	return unsigned(channel) < unsigned(MaxChannels);
}

int PlaySample(CSample *sample)
{
	if (!SoundInitialized || !EffectsEnabled || !sample || !Playable(*sample)) {
		return -1;
	}
	SDL_LockAudio();
	int c = -1;
	if (ValidChannel(NextFreeChannel)) {
		c = NextFreeChannel;
		SoundChannel &channel = Channels[c];
		NextFreeChannel = channel.Point;
		channel.Sample = sample;
		channel.Volume = uint8_t(EffectsVolume.load());
		channel.Stereo = 0;
		channel.Point = 0;
		channel.FinishedCallback = nullptr;
		channel.Finished = false;
		channel.Playing = true;
	}
	SDL_UnlockAudio();
	return c;
}

static void FreeSoundFileSample(int channel)
{
	SDL_LockAudio();
	CSample *sample = Channels[channel].Sample;
	Channels[channel].Sample = nullptr;
	SDL_UnlockAudio();
	delete sample;
}

int PlaySoundFile(const std::string &name)
{
	CSample *sample = LoadSample(name);
	if (!sample) {
		return -1;
	}
	const int channel = PlaySample(sample);
	if (channel == -1) {
		delete sample;
		return -1;
	}
	SetChannelFinishedCallback(channel, FreeSoundFileSample);
	return channel;
}

// Reports one ended channel and puts it back on the free list. The callback is taken off the
// channel first: a callback that stops channels runs the reports again, and must find this
// one no longer finished nor free (so it is neither reported twice nor handed out while
// its sample is being released).
static void ChannelFinished(int c)
{
	SDL_LockAudio();
	SoundChannel &channel = Channels[c];
	if (!channel.Finished) {
		SDL_UnlockAudio();
		return;
	}
	void (*callback)(int) = channel.FinishedCallback;
	channel.FinishedCallback = nullptr;
	channel.Finished = false;
	channel.Playing = false;
	SDL_UnlockAudio();

	if (callback) {
		callback(c);
	}

	SDL_LockAudio();
	channel.Sample = nullptr;
	channel.Point = NextFreeChannel;
	NextFreeChannel = c;
	SDL_UnlockAudio();
}

void ReportFinishedChannels()
{
	int finished[MaxChannels];
	int count = 0;
	SDL_LockAudio();
	for (int c = 0; c < MaxChannels; ++c) {
		if (Channels[c].Finished) {
			finished[count++] = c;
		}
	}
	SDL_UnlockAudio();
	for (int i = 0; i < count; ++i) {
		ChannelFinished(finished[i]);
	}
}

void StopChannel(int channel)
{
	if (!ValidChannel(channel)) {
		return;
	}
	SDL_LockAudio();
	if (Channels[channel].Playing) {
		Channels[channel].Playing = false;
		Channels[channel].Finished = true;
	}
	SDL_UnlockAudio();
	ReportFinishedChannels();
}

void StopAllChannels()
{
	SDL_LockAudio();
	for (SoundChannel &channel : Channels) {
		if (channel.Playing) {
			channel.Playing = false;
			channel.Finished = true;
		}
	}
	SDL_UnlockAudio();
	ReportFinishedChannels();
}

int SetChannelVolume(int channel, int volume)
{
	if (!ValidChannel(channel)) {
		return -1;
	}
	if (volume < 0) {
		return Channels[channel].Volume;
	}
	volume = std::min(volume, 255);
	SDL_LockAudio();
	Channels[channel].Volume = uint8_t(volume);
	SDL_UnlockAudio();
	return volume;
}

int SetChannelStereo(int channel, int stereo)
{
	if (!ValidChannel(channel)) {
		return -1;
	}
	if (stereo < -128 || stereo > 127) {
		return Channels[channel].Stereo;
	}
	SDL_LockAudio();
	Channels[channel].Stereo = int8_t(stereo);
	SDL_UnlockAudio();
	return stereo;
}

void SetChannelFinishedCallback(int channel, void (*callback)(int channel))
{
	if (ValidChannel(channel)) {
		Channels[channel].FinishedCallback = callback;
	}
}

CSample *GetChannelSample(int channel)
{
	return ValidChannel(channel) ? Channels[channel].Sample : nullptr;
}

void SetEffectsVolume(int volume)
{
	EffectsVolume = std::clamp(volume, 0, 255);
}

int GetEffectsVolume()
{
	return EffectsVolume;
}

void SetEffectsEnabled(bool enabled)
{
	EffectsEnabled = enabled;
}

bool IsEffectsEnabled()
{
	return EffectsEnabled;
}
