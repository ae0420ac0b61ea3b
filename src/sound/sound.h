#ifndef SOUND_SOUND_H
#define SOUND_SOUND_H

// Sound ids, game sounds and their Lua functions.

void SoundCclRegister();

#endif
