#include "sound/sound.h"

void PlayUnitSound(const CUnit &, CSound *)
{
}

void SoundCclRegister()
{
}

void PlayUnitVoice(const CUnit &, UnitVoiceGroup)
{
}

void PlayGameSound(const char *, int)
{
}

void LoadUnitSounds()
{
}

void MapUnitSounds()
{
}

void InitGameSounds()
{
}

bool SoundInitialized()
{
	return false;
}
