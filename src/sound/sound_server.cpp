#include "sound/sound_server.h"

int InitSound()
{
	return 1;
}

void QuitSound()
{
}

void ReportFinishedChannels()
{
}
