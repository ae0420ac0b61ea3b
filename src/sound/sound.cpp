#include "sound/sound.h"

void PlayUnitSound(const CUnit &, CSound *)
{
}

CSound *SoundIdForName(const std::string &)
{
	return nullptr;
}

void PlayMissileSound(const Missile &, CSound *)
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

static bool EffectsEnabled = true;

bool IsEffectsEnabled()
{
	return EffectsEnabled;
}

void SetEffectsEnabled(bool enabled)
{
	EffectsEnabled = enabled;
}
