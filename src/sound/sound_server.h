#ifndef SOUND_SOUND_SERVER_H
#define SOUND_SOUND_SERVER_H

// The sound server. Until the mixer is built, sound reports that it could not be opened,
// so that sound and music stay off as on a machine without audio.

int InitSound();   // 0 when sound started
void QuitSound();

// Hands the ends of sound channels that the mixer marked since the last frame to their
// owners, on the main thread; called once per frame by the frame wait.
void ReportFinishedChannels();

#endif
