#include "video/video.h"

void SetClipping(int, int, int, int)
{
}
