#ifndef SOUND_MUSIC_H
#define SOUND_MUSIC_H

// Music playback.

int InitMusic();
void StopMusic();

#endif
