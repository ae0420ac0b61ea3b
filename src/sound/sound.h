#ifndef SOUND_SOUND_H
#define SOUND_SOUND_H

// Sound ids, game sounds and their Lua functions.

#include <string>

class CUnit;
class CSound;
class Missile;

void SoundCclRegister();

// Plays a sound at the unit's position (an animation's "sound" op). Placeholder: game
// sounds come with the sound issue; it plays nothing yet.
void PlayUnitSound(const CUnit &unit, CSound *sound);

// The sound id of a name, null for none, and a sound played at a missile's position (the
// impact of a missile). Placeholders until sound ids are built: no name has an id yet.
CSound *SoundIdForName(const std::string &name);
void PlayMissileSound(const Missile &missile, CSound *sound);

// The unit voices the damage code and the interface play. Placeholders until game sounds
// are built.
enum UnitVoiceGroup {
	VoiceHelpMe,
	VoiceDying,
	VoiceDocking,
	VoiceSelected,    // the unit was selected
	VoiceAcknowledge, // the unit took an order
	VoiceBuilding,    // a building under construction was selected
};
void PlayUnitVoice(const CUnit &unit, UnitVoiceGroup voice);
// Plays the game sound of that name ("rescue", ...) at the volume.
void PlayGameSound(const char *name, int volume);

// The unit sounds of a game and the game sounds (placeholders until game sounds are
// built). SoundInitialized tells whether the sound server runs; until the mixer exists it
// never does.
void LoadUnitSounds();
void MapUnitSounds();
void InitGameSounds();
bool SoundInitialized();
// Whether sound effects play (placeholder: only the switch itself until the mixer exists).
bool IsEffectsEnabled();
void SetEffectsEnabled(bool enabled);

#endif
