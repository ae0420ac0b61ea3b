#include "video/video.h"

CVideo Video;

void CVideo::ClearScreen()
{
}

void Invalidate()
{
}
