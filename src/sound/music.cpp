/*
 * Hands one sample at a time to the mixer and carries the news of its end back to the scripts. The
 * playing state and the end handler are shared with the audio thread, so they are changed under
 * SDL_LockAudio. The end flag has its own mutex, and the Lua hook is called only from
 * CheckMusicFinished. InitMusic must come first, or no end is recorded.
 */
#include "sound/music.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>

#include "sound/sample.h"
#include "sound/sound_server.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/script.h"

bool MusicCallbackEnabled = false;

// Raised on the audio thread when the stream ran dry, taken on the main thread.
static bool MusicFinished = false;
static SDL_mutex *MusicFinishedMutex = nullptr;

// The mixer's end handler: it only raises the flag, on the audio thread.
static void MusicFinishedCallback()
{
	if (MusicFinishedMutex) {
		SDL_mutexP(MusicFinishedMutex);
		MusicFinished = true;
		SDL_mutexV(MusicFinishedMutex);
	}
}

void InitMusic()
{
	// A repeated call keeps the existing mutex. The handler is installed last, when the mutex
	// exists and an old end flag has been cleared.
	if (!MusicFinishedMutex) {
		MusicFinishedMutex = SDL_CreateMutex();
	}
	SDL_mutexP(MusicFinishedMutex);
	MusicFinished = false;
	SDL_mutexV(MusicFinishedMutex);
	SDL_LockAudio();
	MusicEndHandler = MusicFinishedCallback;
	SDL_UnlockAudio();
}

void SetMusicFinishedCallback(void (*callback)())
{
	// This replaces the handler from InitMusic. With another callback in place the end flag is no
	// longer raised, and CheckMusicFinished acts only when forced.
	SDL_LockAudio();
	MusicEndHandler = callback;
	SDL_UnlockAudio();
}

void StopMusic()
{
	// The mixer may end the stream at any moment: the flag is read under the lock too.
	SDL_LockAudio();
	CSample *old = MusicPlaying ? MusicSample : nullptr;
	if (MusicPlaying) {
		MusicPlaying = false;
		MusicSample = nullptr;
	}
	SDL_UnlockAudio();
	// The mixer can no longer reach the sample, so it is destroyed outside the lock, without
	// holding up the audio thread.
	delete old;
}

int PlayMusicSample(CSample *sample)
{
	if (!sample) {
		return -1;
	}
	// The check comes before StopMusic: a refused sample, say one with six channels, leaves the
	// current piece playing.
	if ((sample->Channels != 1 && sample->Channels != 2) || (sample->SampleSize != 8 && sample->SampleSize != 16) ||
	    sample->Frequency <= 0) {
		delete sample;
		return -1;
	}
	StopMusic();
	SDL_LockAudio();
	MusicSample = sample;
	MusicPlaying = true;
	SDL_UnlockAudio();
	return 0;
}

int PlayMusic(const std::string &file)
{
	if (!IsSoundInitialized() || !MusicEnabled) {
		return -1;
	}
	char buffer[4096];
	LibraryFileName(file.c_str(), buffer, sizeof(buffer));
	CSample *sample = LoadWav(buffer, SampleStream);
	if (!sample) {
		sample = LoadVorbis(buffer, SampleStream);
	}
	if (!sample) {
		return -1;
	}
	// On failure the sample is already destroyed, so it must not be deleted here.
	if (PlayMusicSample(sample) != 0) {
		fprintf(stderr, "Unsupported sound format in music `%s'\n", file.c_str());
		return -1;
	}
	return 0;
}

int PlayMusicFile(const std::string &file)
{
	return PlayMusic(file);
}

void EnableMusic(bool enabled)
{
	MusicEnabled = enabled;
	if (!enabled) {
		StopMusic();
	}
}

void SetMusicEnabled(bool enabled)
{
	EnableMusic(enabled);
	// The switch has to be on before this call, because PlayMusic refuses while MusicEnabled is
	// false.
	if (enabled) {
		PlayMusicFile("music/game_01.ogg");
	}
}

bool IsMusicEnabled()
{
	return MusicEnabled;
}

bool IsMusicPlaying()
{
	SDL_LockAudio();
	const bool playing = MusicPlaying;
	SDL_UnlockAudio();
	return playing;
}

void SetMusicVolume(int volume)
{
	MusicVolume = std::clamp(volume, 0, 255);
}

int GetMusicVolume()
{
	return MusicVolume;
}

void CheckMusicFinished(bool force)
{
	bool finished = false;
	if (MusicFinishedMutex) {
		SDL_mutexP(MusicFinishedMutex);
		finished = MusicFinished;
		// The flag is consumed even if the checks below return, so an end that arrives while the
		// hook is disabled is dropped, not kept for later. Clearing it before the hook also lets a
		// piece started there report its own end.
		MusicFinished = false;
		SDL_mutexV(MusicFinishedMutex);
	}
	if (!finished && !force) {
		return;
	}
	if (!IsSoundInitialized() || !MusicEnabled || !MusicCallbackEnabled || !Lua) {
		return;
	}
	lua_getglobal(Lua, "MusicStopped");
	if (!lua_isfunction(Lua, -1)) {
		fprintf(stderr, "No MusicStopped function in Lua\n");
		// The value that is no function is popped to keep the Lua stack level.
		lua_pop(Lua, 1);
		StopMusic();
		return;
	}
	LuaCall(0, 1, true);
}
