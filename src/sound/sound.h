#ifndef SOUND_SOUND_H
#define SOUND_SOUND_H

// Sound ids: the game plays named ids, never files. An id stands for one sample, a group
// from which one is picked, or two groups (the "selected" voice of units: a few picks from
// the first, then the second in order). Scripts make ids by name; unit types, animations,
// missiles, spells and the engine's game sounds keep names, resolved when a game starts.
// An id played at a unit or missile fades with the distance from the centre of the selected
// viewport and takes its stereo position from where it is in the view.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CSample;
class CUnit;
class LuaActionListener;
class Missile;

class CSound
{
public:
	CSound() = default;
	~CSound();
	CSound(const CSound &) = delete;
	CSound &operator=(const CSound &) = delete;

	uint8_t Range = 254;   // distance scale of the volume; 255 never fades
	uint8_t Number = 0;    // 0 one sample, 1 two groups, n >= 2 a group of n samples
	std::vector<CSample *> Samples; // one sample, or the group's samples (owned)
	CSound *First = nullptr;        // two groups: the first and the second (not owned)
	CSound *Second = nullptr;
};

// A sound named by a definition, resolved by the sound module.
class SoundConfig
{
public:
	SoundConfig() = default;
	explicit SoundConfig(const std::string &name) : Name(name) {}
	std::string Name;
	CSound *Sound = nullptr;
};

// The engine's fixed sounds.
struct GameSoundTable
{
	SoundConfig PlacementError{"placement error"};
	SoundConfig PlacementSuccess{"placement success"};
	SoundConfig Click{"click"};
	SoundConfig Docking{"transport docking"};
	SoundConfig BuildingConstruction{"building construction"};
	SoundConfig WorkComplete{"basic human voices work complete"};
	SoundConfig Rescue{"rescue (human) UNUSED"};
	SoundConfig ChatMessage{""};
};
extern GameSoundTable GameSounds;

// The voices of PlayUnitVoice.
enum UnitVoiceGroup {
	VoiceSelected,
	VoiceAcknowledge,
	VoiceReady,
	VoiceHelp,
	VoiceDead,
	VoiceWorkComplete,
	VoiceBuilding,
	VoiceDocking,
	VoiceRepair,
	VoiceHarvest,
};

// Distance in fields beyond ViewPointOffset at which an id of Range 254 has faded out, and
// the distance within which ids play at full volume (set by InitGameSounds).
extern int DistanceSilent;
extern int ViewPointOffset;

// Ids by name; an entry may hold null (a name asked for before it was made, or one whose
// files could not be loaded).
extern std::map<std::string, CSound *> SoundIdMap;

// An id of the files (one sample, or a group for 2 .. 255 files), or null when a file cannot
// be loaded (nothing is kept then).
CSound *CreateSound(const std::vector<std::string> &files);
// An id of two groups, or null when either is null.
CSound *CreateTwoGroupSound(CSound *first, CSound *second);
// The id mapped to the name, else one made and mapped (even when that gives null).
CSound *MakeSoundId(const std::string &name, const std::vector<std::string> &files);
CSound *MakeSoundGroupId(const std::string &name, CSound *first, CSound *second);
void MapSoundId(const std::string &name, CSound *sound);
// The name's id; an unknown name is entered with null.
CSound *SoundIdForName(const std::string &name);
void SetSoundIdRange(CSound *sound, int range);

// Plays an id without a place at the volume: the channel's volume, or -1 when nothing plays.
int PlayGameSound(CSound *sound, int volume);
// Plays an id at a unit (an animation's "sound" op).
void PlayUnitSound(const CUnit &unit, CSound *sound);
// Plays the unit's voice of that kind; nothing when its type has no such sound.
void PlayUnitVoice(const CUnit &unit, UnitVoiceGroup voice);
// Plays an id at a missile (its impact sound), placed by the centre of its sprite.
void PlayMissileSound(const Missile &missile, CSound *sound);
// Plays a sound file on a free channel at full volume and, when it has ended, calls the
// listener's action with an empty event id (on the main thread). The channel owns the
// sample. A listener that Lua owns is kept from collection while its sound plays; with
// takeListener the sound deletes the listener once it has been told (or at once when nothing
// plays), unless another sound still has it. The channel, or -1.
int PlayFile(const std::string &file, LuaActionListener *listener, bool takeListener = false);

// The volume of an id: for is-volume the value itself (at most 255), otherwise the value is
// a distance in fields and the volume falls off with it by the range.
uint8_t CalculateVolume(bool isVolume, int value, uint8_t range);
// The stereo position of a unit in the selected viewport: -128 at its left edge, 127 at its
// right edge.
int8_t CalculateStereo(const CUnit &unit);
// The sample an id plays now. The origin (a unit or null) keeps the two-group rotation of
// the selected voice: selecting the same unit again moves it on, another unit starts over.
CSample *ChooseSample(CSound *sound, bool selection, const CUnit *origin);

// The sound set-up of a game: LoadUnitSounds (nothing to do), MapUnitSounds (the names of
// every unit type and its animations), then, with a device open, InitGameSounds (the
// engine's sounds and the distances from the map area).
void LoadUnitSounds();
void MapUnitSounds();
void InitGameSounds();

// The Lua functions of sound ids.
void SoundCclRegister();

#endif
