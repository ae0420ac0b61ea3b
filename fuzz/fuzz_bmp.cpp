// BMP images through the graphics cache (see image_common.h).

#include "image_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	fuzz::InitEngine();
	fuzz::LoadAndDrawImage("input.bmp", data, size);
	return 0;
}
