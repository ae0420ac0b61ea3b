#ifndef SOUND_MUSIC_H
#define SOUND_MUSIC_H

// Music: one streamed WAV or Ogg Vorbis piece beside the effects. When a piece ends in the
// mixer, the engine calls the script hook "MusicStopped" from the main thread, where the
// scripts choose the next piece.

#include <string>

class CSample;

// The hook may be called; set by game creation and module initialisation, never cleared.
extern bool MusicCallbackEnabled;

// Prepares the end flag and its mutex; called once after InitSound succeeded.
void InitMusic();
// Starts a music file (looked up with LibraryFileName) in place of the current piece: 0, or
// -1 when no device is open, music is off or the file cannot be played.
int PlayMusic(const std::string &file);
int PlayMusicFile(const std::string &file);
// Makes a streamed sample the music (the music owns it from then on): 0, or -1 for null
// or a sample the mixer cannot play (which is then destroyed).
int PlayMusicSample(CSample *sample);
void StopMusic();
// false also stops the playing music.
void EnableMusic(bool enabled);
bool IsMusicEnabled();
// The scripts' music switch: EnableMusic, and when switched on the game's first piece,
// "music/game_01.ogg", starts.
void SetMusicEnabled(bool enabled);
bool IsMusicPlaying();
void SetMusicVolume(int volume);   // clamped to 0 .. 255
int GetMusicVolume();
void SetMusicFinishedCallback(void (*callback)());

// Takes the end flag that the mixer raised and calls "MusicStopped" (also without the flag
// when force is set); once per frame from the game and editor loops.
void CheckMusicFinished(bool force = false);

#endif
