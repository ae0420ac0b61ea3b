#include "sound/music.h"

int InitMusic()
{
	return 0;
}

void StopMusic()
{
}
