#include "sound/music.h"

// Music is not played yet: the calls keep the volume and report that nothing plays.

static int MusicVolume = 128;

int InitMusic()
{
	return 0;
}

int PlayMusic(const std::string &)
{
	return -1;
}

void StopMusic()
{
}

static bool MusicEnabled = true;

void EnableMusic(bool enabled)
{
	MusicEnabled = enabled;
	if (!enabled) {
		StopMusic();
	}
}

bool IsMusicEnabled()
{
	return MusicEnabled;
}

int GetMusicVolume()
{
	return MusicVolume;
}

void SetMusicVolume(int volume)
{
	MusicVolume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
}

bool MusicCallbackEnabled = false;

void CheckMusicFinished(bool)
{
}
