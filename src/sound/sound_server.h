#ifndef SOUND_SOUND_SERVER_H
#define SOUND_SOUND_SERVER_H

// The sound server: SDL audio at 44100 Hz, signed 16-bit stereo, a mixer of 32 effect
// channels and one music stream, run in SDL's audio callback on the audio thread.
//
// The main thread starts, stops and adjusts channels under SDL's audio lock; the audio
// thread only mixes and marks what has ended. The end of a channel reaches its owner on the
// main thread (ReportFinishedChannels, once per frame), so no game or script code ever runs
// on the audio thread.

#include <atomic>
#include <cstdint>
#include <string>

#include <SDL.h>

class CSample;

constexpr int MaxChannels = 32;
// The output: 44100 frames of two 16-bit values make 176400 bytes a second.
constexpr int MixFrequency = 44100;
constexpr int MixBytesPerSecond = 176400;

// One effect channel. A channel is free (on the free list), playing, or finished: ended in
// the mixer or stopped, and waiting for ReportFinishedChannels.
struct SoundChannel
{
	CSample *Sample = nullptr;   // not owned, except where FinishedCallback frees it
	uint8_t Volume = 0;          // 0 .. 255
	int8_t Stereo = 0;           // -128 full left, 0 centre, 127 full right
	bool Playing = false;        // the mixer mixes it
	bool Finished = false;       // ended, not yet reported
	int Point = 0;               // in use: byte position in the sample; free: next free channel
	void (*FinishedCallback)(int channel) = nullptr; // main thread only
};

extern SoundChannel Channels[MaxChannels];
extern bool SoundInitialized;        // the audio device is open
extern int NextFreeChannel;          // head of the free list; MaxChannels when none is free

// Single words that the mixer reads once per use: written without the audio lock.
extern std::atomic<bool> EffectsEnabled;
extern std::atomic<int> EffectsVolume;  // 0 .. 255
extern std::atomic<bool> MusicEnabled;
extern std::atomic<int> MusicVolume;    // 0 .. 255

// The music stream (music module); changed on the main thread under the audio lock.
extern bool MusicPlaying;
extern CSample *MusicSample;         // owned
extern void (*MusicEndHandler)();    // called by the mixer when the stream runs dry

// Opens the audio device: 0 on success; 1 (with "Couldn't open audio: ...") when there is
// none, and the game then runs silent.
int InitSound();
void QuitSound();
bool IsSoundInitialized();

// Starts a sample on a free channel at the effects volume, centred: the channel, or -1 when
// no device is open, effects are off, the sample is null or not playable, or all channels
// are busy (nothing is taken from another channel).
int PlaySample(CSample *sample);
// Loads a data file and plays it; the channel frees the sample when it ends. -1 when the
// file cannot be loaded or not played.
int PlaySoundFile(const std::string &name);
// A playing channel ends at once and is reported before the call returns; other numbers
// and idle channels: nothing.
void StopChannel(int channel);
void StopAllChannels();
// -1 for a channel outside 0 .. 31. A negative volume (a stereo outside -128 .. 127) only
// reads the current value; otherwise the value is stored (a volume above 255 as 255) and
// returned.
int SetChannelVolume(int channel, int volume);
int SetChannelStereo(int channel, int stereo);
// The function run on the main thread when the channel's end is reported.
void SetChannelFinishedCallback(int channel, void (*callback)(int channel));
// The sample of a channel 0 .. 31, else null.
CSample *GetChannelSample(int channel);

void SetEffectsVolume(int volume);   // clamped to 0 .. 255
int GetEffectsVolume();
void SetEffectsEnabled(bool enabled);
bool IsEffectsEnabled();

// Hands the channels that ended since the last call to their owners, on the main thread;
// called once per frame by the frame wait.
void ReportFinishedChannels();

// SDL's audio callback: mixes len bytes of output (SDL holds the audio lock meanwhile).
void FillAudio(void *userdata, Uint8 *stream, int len);

#endif
