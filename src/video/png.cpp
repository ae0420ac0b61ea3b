// Screenshots through libpng.

#include "video/png.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <png.h>

#include "tarvenoth/iolib.h"
#include "video/video.h"

namespace {

// A channel of a 16-bit pixel in the top bits of a byte, its low bits zero: a 5-bit channel
// at full intensity gives 248, a 6-bit one 252.
inline png_byte ExpandChannel(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss)
{
	return static_cast<png_byte>(((pixel & mask) >> shift) << loss);
}

// Writes the rows of the screen; runs between the setjmp point and png_write_end, with no
// C++ objects of its own that a libpng error jump could skip.
void WriteSoftwareRows(png_structp png, png_bytep row)
{
	const SDL_PixelFormat *f = ScreenSurface->format;
	const int bpp = f->BytesPerPixel;
	for (int y = 0; y < Video.Height; ++y) {
		const Uint8 *src = static_cast<const Uint8 *>(ScreenSurface->pixels) + y * ScreenSurface->pitch;
		for (int x = 0; x < Video.Width; ++x) {
			Uint32 pixel;
			if (bpp == 2) {
				pixel = reinterpret_cast<const Uint16 *>(src)[x];
				row[x * 3 + 0] = ExpandChannel(pixel, f->Rmask, f->Rshift, f->Rloss);
				row[x * 3 + 1] = ExpandChannel(pixel, f->Gmask, f->Gshift, f->Gloss);
				row[x * 3 + 2] = ExpandChannel(pixel, f->Bmask, f->Bshift, f->Bloss);
			} else {
				pixel = reinterpret_cast<const Uint32 *>(src)[x];
				row[x * 3 + 0] = static_cast<png_byte>((pixel & f->Rmask) >> f->Rshift);
				row[x * 3 + 1] = static_cast<png_byte>((pixel & f->Gmask) >> f->Gshift);
				row[x * 3 + 2] = static_cast<png_byte>((pixel & f->Bmask) >> f->Bshift);
			}
		}
		png_write_row(png, row);
	}
}

} // namespace

namespace {

std::string PendingScreenshot; // asked for in OpenGL mode, written at the next present

void WriteScreenshot(const std::string &name);

} // namespace

void SaveScreenshotPNG(const std::string &name)
{
	if (UseOpenGL) {
		PendingScreenshot = name;
		return;
	}
	WriteScreenshot(name);
}

void TakePendingScreenshot()
{
	if (PendingScreenshot.empty() || !UseOpenGL) {
		return;
	}
	const std::string name = PendingScreenshot;
	PendingScreenshot.clear();
	WriteScreenshot(name);
}

namespace {

void WriteScreenshot(const std::string &name)
{
	if (Video.Width <= 0 || Video.Height <= 0) {
		return;
	}
	// Software mode reads the screen surface, which must cover the picture.
	if (!UseOpenGL && (!ScreenSurface || ScreenSurface->w < Video.Width ||
	                   ScreenSurface->h < Video.Height ||
	                   (ScreenSurface->format->BytesPerPixel != 2 &&
	                    ScreenSurface->format->BytesPerPixel != 4))) {
		return;
	}

	FILE *fp = fopen(name.c_str(), "wb");
	if (!fp) {
		return;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	if (!png) {
		fclose(fp);
		return;
	}
	png_infop info = png_create_info_struct(png);
	if (!info) {
		png_destroy_write_struct(&png, nullptr);
		fclose(fp);
		return;
	}

	// The buffers are plain allocations made before the jump point, so that an error jump
	// leaves nothing behind but the partly written file.
	const size_t rowBytes = static_cast<size_t>(Video.Width) * 3;
	png_bytep buffer;
	if (UseOpenGL) {
		buffer = static_cast<png_bytep>(malloc(rowBytes * Video.Height));
		if (!buffer) {
			fprintf(stderr, "Out of memory\n");
			exit(1);
		}
	} else {
		buffer = static_cast<png_bytep>(malloc(rowBytes));
		if (!buffer) {
			png_destroy_write_struct(&png, &info);
			fclose(fp);
			return;
		}
	}
	volatile bool locked = false;

	if (setjmp(png_jmpbuf(png))) {
		if (locked) {
			UnlockScreenSurface();
		}
		free(buffer);
		png_destroy_write_struct(&png, &info);
		fclose(fp);
		return;
	}

	png_init_io(png, fp);
	png_set_IHDR(png, info, Video.Width, Video.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
	             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);

	LockScreenSurface();
	locked = true;
	if (UseOpenGL) {
		// The frame about to be presented.
		glReadBuffer(GL_BACK);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, Video.Width, Video.Height, GL_RGB, GL_UNSIGNED_BYTE, buffer);
		// OpenGL's rows run from the bottom up.
		for (int y = Video.Height - 1; y >= 0; --y) {
			png_write_row(png, buffer + rowBytes * y);
		}
	} else {
		WriteSoftwareRows(png, buffer);
	}
	UnlockScreenSurface();
	locked = false;

	png_write_end(png, info);
	free(buffer);
	png_destroy_write_struct(&png, &info);
	fclose(fp);
}

} // namespace

std::string NextScreenshotName()
{
	char name[32];
	for (int i = 1; i <= 99; ++i) {
		snprintf(name, sizeof(name), "screen%02d.png", i);
		CFile file;
		if (file.open(name, CL_OPEN_READ) == -1) {
			return name;
		}
		file.close();
	}
	return "screen99.png";
}
