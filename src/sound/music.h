#ifndef SOUND_MUSIC_H
#define SOUND_MUSIC_H

// Music playback.

#include <string>

int InitMusic();
// Plays a music file; 0 when it started, -1 when it could not be played.
int PlayMusic(const std::string &file);
void StopMusic();
// Switches music on or off; off also stops the music playing (placeholder: only the switch
// until music playback exists).
void EnableMusic(bool enabled);
bool IsMusicEnabled();
// The music volume, 0 .. 255.
int GetMusicVolume();
void SetMusicVolume(int volume);

// The script's MusicStopped callback may run (set when a game is created).
extern bool MusicCallbackEnabled;
// Starts the next piece when the current one has ended (placeholder until music
// playback reports its end).
void CheckMusicFinished(bool force = false);

#endif
