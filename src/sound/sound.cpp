/*
 * Turns sound ids into playing channels. SoundIdMap holds the ids by name, and unit types,
 * animations and the engine's table take their pointers from it when a game is set up. To play an
 * id, ChooseSample picks a sample, PlaySample gives the channel, and volume and stereo are then
 * set on that channel. The two-group ids share one Rotation, which follows just the latest origin.
 * PlayFile goes round the ids: its sample is deleted when the channel ends, while an id's samples
 * stay with their CSound.
 */
#include "sound/sound.h"

#include <algorithm>

#include "bindings/script_handles.h"
#include "game/missile.h"
#include "map/map.h"
#include "sound/sample.h"
#include "sound/sound_server.h"
#include "ui/gcn_ext.h"
#include "ui/interface.h"
#include "ui/widgets.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unittype.h"
#include "video/video.h"

GameSoundTable GameSounds;
int DistanceSilent = 0;
int ViewPointOffset = 0;
std::map<std::string, CSound *> SoundIdMap;

namespace {

// The two-group rotation of the selected voice: whose it is, the group playing now, and how
// far into that group it is.
struct SelectionRotation
{
	// Compared but not followed, so it may outlast the unit. Slot is kept beside it to tell apart
	// a different unit found at the same address.
	const CUnit *Unit = nullptr;
	int Slot = 0;
	CSound *Group = nullptr;
	// Picks already taken from Group; in the second group it is also the index of the next sample.
	uint8_t Count = 0;
} Rotation;

// The listener of each channel that PlayFile started, and whether the sound deletes it.
struct PlayFileListener
{
	LuaActionListener *Listener;
	bool Owned;
};
std::map<int, PlayFileListener> PlayFileListeners;
// The slot under which each channel keeps a Lua-owned listener from collection.
const char PlayFileSlots[MaxChannels] = {};

// A listener that the sound owns goes when no sound has it any more.
void ReleasePlayFileListener(LuaActionListener *listener, bool owned)
{
	if (!listener || !owned) {
		return;
	}
	// One listener may be entered under several channels, so the last entry to go decides. The
	// caller must have erased its own entry first, or it would be found here and the listener
	// kept.
	for (const auto &entry : PlayFileListeners) {
		if (entry.second.Listener == listener) {
			return;
		}
	}
	ForgetScriptHandles(listener);
	delete listener;
}

// One sample of a one-sample id or a group; null for anything else.
CSample *PickFrom(const CSound *sound)
{
	if (!sound || sound->Samples.empty()) {
		return nullptr;
	}
	if (sound->Number == 0) {
		return sound->Samples[0];
	}
	if (sound->Number >= 2) {
		// The frame number makes the pick: with 3 samples, frame 100 gives 100 % 3 = sample 1.
		// Plays within one frame get the same sample.
		return sound->Samples[FrameCounter % sound->Number];
	}
	return nullptr;
}

bool SameOrigin(const CUnit *unit)
{
	return Rotation.Unit == unit && Rotation.Slot == (unit ? unit->Slot : 0);
}

void SetOrigin(const CUnit *unit)
{
	Rotation.Unit = unit;
	Rotation.Slot = unit ? unit->Slot : 0;
}

// The stereo position of a map pixel column in the selected viewport; the centre for a
// viewport one field wide (no width to place it in).
int8_t StereoAt(int pixelX)
{
	const CViewport *vp = UI.SelectedViewport;
	if (!vp || vp->MapWidth <= 1) {
		return 0;
	}
	const long long p = (long long)pixelX - (long long)vp->MapX * PixelTileSize.x;
	// With MapX 10, MapWidth 17 and fields 32 pixels wide, column 576 gives p = 256 and 256 * 256
	// / 512 - 128 = 0, the centre. At p = 512 the result is 128, which the clamp brings down to
	// 127 to fit int8_t.
	const long long stereo = p * 256 / ((long long)(vp->MapWidth - 1) * PixelTileSize.x) - 128;
	return int8_t(std::clamp<long long>(stereo, -128, 127));
}

void PlayAtUnit(const CUnit &unit, CSound *sound, bool selection)
{
	// The unit is passed as origin even when this is no selection, so a two-group id still rotates
	// per unit.
	CSample *sample = ChooseSample(sound, selection, &unit);
	const int channel = PlaySample(sample);
	if (channel == -1) {
		return;
	}
	SetChannelVolume(channel, CalculateVolume(false, ViewPointDistanceToUnit(unit), sound->Range));
	SetChannelStereo(channel, CalculateStereo(unit));
}

// The end of a PlayFile channel: the listener hears of it, then the sample goes.
void PlayFileFinished(int channel)
{
	PlayFileListener told = {nullptr, false};
	auto it = PlayFileListeners.find(channel);
	if (it != PlayFileListeners.end()) {
		told = it->second;
		// Erased before the action runs, so that an entry found afterwards belongs to another
		// sound, perhaps one the action itself started with the same listener.
		PlayFileListeners.erase(it);
	}
	// The audio callback cannot run while the lock is held, so the sample is detached from the
	// channel here and deleted only once nothing there points to it.
	SDL_LockAudio();
	CSample *sample = Channels[channel].Sample;
	Channels[channel].Sample = nullptr;
	SDL_UnlockAudio();
	if (told.Listener) {
		told.Listener->action("");
	}
	ReleaseBoundObject(&PlayFileListeners, &PlayFileSlots[channel]);
	ReleasePlayFileListener(told.Listener, told.Owned);
	delete sample;
}

} // namespace

CSound::~CSound()
{
	for (CSample *sample : Samples) {
		delete sample;
	}
}

CSound *CreateSound(const std::vector<std::string> &files)
{
	// The count of a group is kept in 8 bits, and 1 means two groups: a group has 2 .. 255.
	if (files.empty() || files.size() > 255) {
		return nullptr;
	}
	std::vector<CSample *> samples;
	for (const std::string &file : files) {
		CSample *sample = LoadSample(file);
		if (!sample) {
			// One failed file undoes the whole group, because Number must match the count of
			// samples.
			for (CSample *s : samples) {
				delete s;
			}
			return nullptr;
		}
		samples.push_back(sample);
	}
	CSound *sound = new CSound;
	sound->Number = files.size() < 2 ? 0 : uint8_t(files.size());
	sound->Samples = std::move(samples);
	return sound;
}

CSound *CreateTwoGroupSound(CSound *first, CSound *second)
{
	if (!first || !second) {
		return nullptr;
	}
	CSound *sound = new CSound;
	sound->Number = 1;
	sound->First = first;
	sound->Second = second;
	return sound;
}

void MapSoundId(const std::string &name, CSound *sound)
{
	// A sound replaced here is not deleted, since handles, definitions or other names may still
	// point to it.
	SoundIdMap[name] = sound;
}

CSound *SoundIdForName(const std::string &name)
{
	auto it = SoundIdMap.find(name);
	if (it != SoundIdMap.end()) {
		return it->second;
	}
	SoundIdMap[name] = nullptr;
	return nullptr;
}

CSound *MakeSoundId(const std::string &name, const std::vector<std::string> &files)
{
	// A name entered with null counts as not made, so an earlier failed load is tried again.
	if (CSound *sound = SoundIdForName(name)) {
		return sound;
	}
	CSound *sound = CreateSound(files);
	MapSoundId(name, sound);
	return sound;
}

CSound *MakeSoundGroupId(const std::string &name, CSound *first, CSound *second)
{
	if (CSound *sound = SoundIdForName(name)) {
		return sound;
	}
	CSound *sound = CreateTwoGroupSound(first, second);
	MapSoundId(name, sound);
	return sound;
}

void SetSoundIdRange(CSound *sound, int range)
{
	if (sound) {
		// For example 300 becomes 255, which never fades, and -5 becomes 0, which is heard only
		// within ViewPointOffset.
		sound->Range = uint8_t(std::clamp(range, 0, 255));
	}
}

CSample *ChooseSample(CSound *sound, bool selection, const CUnit *origin)
{
	if (!sound || !SoundInitialized) {
		return nullptr;
	}
	if (sound->Number != 1) {
		// A plain id also makes the unit the origin, so going back to the unit selected before it
		// starts that one's rotation over.
		if (selection) {
			SetOrigin(origin);
		}
		return PickFrom(sound);
	}

	// Two groups: three picks from the first, then each sample of the second in order. A
	// group left current by another sound of the same unit does not carry over: the
	// rotation starts over rather than count in a group of another size.
	CSample *result;
	const bool ours = Rotation.Group == sound->First || Rotation.Group == sound->Second;
	if (SameOrigin(origin) && Rotation.Group && ours) {
		if (Rotation.Group == sound->First) {
			result = PickFrom(sound->First);
			// The pick that starts a rotation leaves Count at 1, the next makes it 2 and the third
			// 3, which moves on to the second group. Coming back from there Count is 0, so again
			// three picks follow.
			if (++Rotation.Count > 2) {
				Rotation.Count = 0;
				Rotation.Group = sound->Second;
			}
		} else {
			CSound *second = Rotation.Group;
			if (second->Number >= 2) {
				// Count can come from another id that uses this group as its first, so the index
				// is held within the samples. With 4 samples the picks run 0, 1, 2, 3 and then the
				// first group returns.
				result = second->Samples[std::min<int>(Rotation.Count, second->Number - 1)];
				if (++Rotation.Count >= second->Number) {
					Rotation.Count = 0;
					Rotation.Group = sound->First;
				}
			} else {
				result = PickFrom(second);
				Rotation.Count = 0;
				Rotation.Group = sound->First;
			}
		}
	} else {
		SetOrigin(origin);
		Rotation.Group = sound->First;
		result = PickFrom(sound->First);
		Rotation.Count = 1;
	}
	return result;
}

uint8_t CalculateVolume(bool isVolume, int value, uint8_t range)
{
	if (isVolume) {
		return value > 255 ? 255 : uint8_t(std::max(0, value));
	}
	const int d = uint16_t(value);
	if (d <= ViewPointOffset || range == 255) {
		return 255;
	}
	if (range == 0) {
		return 0;
	}
	// With range 254, DistanceSilent 60 and ViewPointOffset 10, distance 40 gives a = 30 * 254 =
	// 7620 and b = 15240, so the volume is 7620 * 254 / 15240 = 127. Range 127 halves b, and the
	// same distance is silent.
	const long long a = (long long)(d - ViewPointOffset) * 254;
	const long long b = (long long)range * DistanceSilent;
	// This also guards the division: a is at least 254 here, so a DistanceSilent of 0, making b 0,
	// returns before it.
	if (a > b) {
		return 0;
	}
	return uint8_t((b - a) * 254 / b);
}

int8_t CalculateStereo(const CUnit &unit)
{
	const int width = unit.Type ? unit.Type->TileWidth : 0;
	// Half the type's width moves the point from the unit's left edge to its middle.
	return StereoAt(unit.X * PixelTileSize.x + unit.IX + width * PixelTileSize.x / 2);
}

int PlayGameSound(CSound *sound, int volume)
{
	CSample *sample = ChooseSample(sound, false, nullptr);
	const int channel = PlaySample(sample);
	if (channel == -1) {
		return -1;
	}
	return SetChannelVolume(channel, CalculateVolume(true, volume, sound->Range));
}

void PlayUnitSound(const CUnit &unit, CSound *sound)
{
	PlayAtUnit(unit, sound, false);
}

void PlayUnitVoice(const CUnit &unit, UnitVoiceGroup voice)
{
	if (!unit.Type) {
		return;
	}
	const CUnitSound &sounds = unit.Type->Sound;
	CSound *sound = nullptr;
	switch (voice) {
		case VoiceSelected: sound = sounds.Selected.Sound; break;
		case VoiceAcknowledge: sound = sounds.Acknowledgement.Sound; break;
		case VoiceReady: sound = sounds.Ready.Sound; break;
		case VoiceHelp: sound = sounds.Help.Sound; break;
		case VoiceDead: sound = sounds.Dead.Sound; break;
		case VoiceWorkComplete: sound = GameSounds.WorkComplete.Sound; break;
		case VoiceBuilding: sound = GameSounds.BuildingConstruction.Sound; break;
		case VoiceDocking: sound = GameSounds.Docking.Sound; break;
		case VoiceRepair: sound = sounds.Repair.Sound; break;
		case VoiceHarvest: sound = sounds.Harvest.Sound; break;
	}
	// Checked here because PlayAtUnit reads the sound's Range.
	if (!sound) {
		return;
	}
	PlayAtUnit(unit, sound, voice == VoiceSelected || voice == VoiceBuilding);
}

void PlayMissileSound(const Missile &missile, CSound *sound)
{
	CSample *sample = ChooseSample(sound, false, nullptr);
	const int channel = PlaySample(sample);
	if (channel == -1) {
		return;
	}
	const int width = missile.Type ? missile.Type->Width : 0;
	SetChannelVolume(channel, CalculateVolume(false, ViewPointDistanceToMissile(missile), sound->Range));
	SetChannelStereo(channel, StereoAt(missile.X + width / 2));
}

int PlayFile(const std::string &file, LuaActionListener *listener, bool takeListener)
{
	CSample *sample = LoadSample(file);
	if (!sample) {
		// Nothing will play, so there is no finish callback to release the listener later.
		ReleasePlayFileListener(listener, takeListener);
		return -1;
	}
	const int channel = PlaySample(sample);
	if (channel == -1) {
		delete sample;
		ReleasePlayFileListener(listener, takeListener);
		return -1;
	}
	SetChannelVolume(channel, 255);
	SetChannelFinishedCallback(channel, PlayFileFinished);
	// Without this, a call with no listener would leave an older entry of the channel to be told
	// when this sound ends.
	PlayFileListeners.erase(channel);
	if (listener) {
		PlayFileListeners[channel] = {listener, takeListener};
		KeepBoundObject(&PlayFileListeners, &PlayFileSlots[channel], listener, "LuaActionListener");
	}
	return channel;
}

void LoadUnitSounds()
{
}

// Resolves a name to its id; an empty name stays without one.
static void Resolve(SoundConfig &config)
{
	if (!config.Name.empty()) {
		config.Sound = SoundIdForName(config.Name);
	}
}

// Pointers are copied out of SoundIdMap, so a name mapped again afterwards does not reach the
// types until this runs once more.
void MapUnitSounds()
{
	if (!SoundInitialized) {
		return;
	}
	for (CUnitType *type : UnitTypes) {
		if (!type) {
			continue;
		}
		if (const CUnitAnimationSet *set = type->Animations) {
			CUnitAnimationOp *scripts[] = {set->Start, set->Still, set->Death, set->Attack,
			                               set->Move, set->Repair, set->Train, set->Harvest};
			for (CUnitAnimationOp *op : scripts) {
				for (; op; op = op->Next) {
					if (op->Kind == AnimationSound) {
						op->Sound = SoundIdForName(op->Name);
					} else if (op->Kind == AnimationRandomSound) {
						// Sounds runs parallel to Names; a name without a sound leaves null at its
						// index.
						op->Sounds.resize(op->Names.size());
						for (size_t i = 0; i < op->Names.size(); ++i) {
							op->Sounds[i] = SoundIdForName(op->Names[i]);
						}
					}
				}
			}
		}
		CUnitSound &sounds = type->Sound;
		Resolve(sounds.Selected);
		Resolve(sounds.Acknowledgement);
		Resolve(sounds.Ready);
		// The range belongs to the CSound, not to this use of it, so the id stops fading wherever
		// else it is played, whatever range a script gave it.
		SetSoundIdRange(sounds.Ready.Sound, 255);
		Resolve(sounds.Repair);
		Resolve(sounds.Harvest);
		Resolve(sounds.Help);
		SetSoundIdRange(sounds.Help.Sound, 255);
		Resolve(sounds.Dead);
	}
}

void InitGameSounds()
{
	if (!SoundInitialized) {
		return;
	}
	SoundConfig *always[] = {&GameSounds.PlacementError, &GameSounds.PlacementSuccess, &GameSounds.Click,
	                         &GameSounds.Docking, &GameSounds.BuildingConstruction};
	for (SoundConfig *config : always) {
		// A sound already set, as by DefineGameSounds, is kept; the name is only the fallback.
		if (!config->Sound) {
			config->Sound = SoundIdForName(config->Name);
		}
	}
	SoundConfig *named[] = {&GameSounds.WorkComplete, &GameSounds.Rescue, &GameSounds.ChatMessage};
	for (SoundConfig *config : named) {
		if (!config->Sound && !config->Name.empty()) {
			config->Sound = SoundIdForName(config->Name);
		}
	}

	const CMapArea &area = UI.MapArea;
	// EndX and EndY are treated as the last pixel: 0 to 639 with 32-pixel fields gives 671 / 32 =
	// 20 fields. With 15 fields of height, DistanceSilent becomes 60 and ViewPointOffset 10.
	const int w = (area.EndX - area.X + PixelTileSize.x) / PixelTileSize.x;
	const int h = (area.EndY - area.Y + PixelTileSize.y) / PixelTileSize.y;
	DistanceSilent = 3 * std::max(w, h);
	ViewPointOffset = std::max(w / 2, h / 2);
}
