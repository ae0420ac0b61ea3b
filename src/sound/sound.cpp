#include "sound/sound.h"

void SoundCclRegister()
{
}
