// Screenshots of software screens: the written file read back, the 16-bit channel
// expansion, failures and the file name numbering.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "support/test_support.h"
#include "video/png.h"
#include "video/video.h"
#include "graphic_test_screen.h"

using namespace graphic_test;
using testing_support::FileExists;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The picture tests draw known pixels on a screen from OpenScreen, save it into a TempDir and
// compare what ReadBack decodes with computed colours. Rgb8 keeps its channels as int so that
// expressions such as x * 11 can stand in its braces without narrowing, and its operators let
// EXPECT_EQ compare and print them. ScreenSurface is a global shared with the saving code, so the
// test that clears it puts it back. The numbering test depends on the process's working directory
// instead.
struct Rgb8
{
	int r, g, b;
	bool operator==(const Rgb8 &o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream &operator<<(std::ostream &os, const Rgb8 &c)
{
	return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The file read back through SDL_image, as rows of colours.
std::vector<std::vector<Rgb8>> ReadBack(const std::string &file)
{
	std::vector<std::vector<Rgb8>> rows;
	SDL_Surface *s = IMG_Load(file.c_str());
	// An unreadable file gives no rows, so callers must assert the row count before indexing.
	if (!s) {
		return rows;
	}
	SDL_LockSurface(s);
	for (int y = 0; y < s->h; ++y) {
		std::vector<Rgb8> row;
		for (int x = 0; x < s->w; ++x) {
			// Rows are pitch bytes apart, which can be more than w * BytesPerPixel.
			const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
			// Only BytesPerPixel bytes are copied in, so the rest of v must already be zero.
			Uint32 v = 0;
			memcpy(&v, p, s->format->BytesPerPixel);
			Uint8 r, g, b;
			SDL_GetRGB(v, s->format, &r, &g, &b);
			row.push_back({r, g, b});
		}
		rows.push_back(row);
	}
	SDL_UnlockSurface(s);
	SDL_FreeSurface(s);
	return rows;
}

TEST(ScreenshotTest, TheFileHoldsTheScreenRowByRow)
{
	OpenScreen(23, 9, 32);
	for (int y = 0; y < 9; ++y) {
		for (int x = 0; x < 23; ++x) {
			// The factors keep each channel within a byte: 22 * 11 = 242, 8 * 28 = 224 and 22 * 8
			// = 176.
			SetPixel(x, y, Rgb(x * 11, y * 28, (x * y) % 256));
		}
	}
	TempDir dir;
	SaveScreenshotPNG(dir / "shot.png");
	const auto rows = ReadBack(dir / "shot.png");
	ASSERT_EQ(rows.size(), 9u);
	for (int y = 0; y < 9; ++y) {
		ASSERT_EQ(rows[y].size(), 23u);
		for (int x = 0; x < 23; ++x) {
			EXPECT_EQ(rows[y][x], (Rgb8{x * 11, y * 28, (x * y) % 256})) << x << "," << y;
		}
	}
}

TEST(ScreenshotTest, SixteenBitChannelsFillTheTopBitsOfTheByte)
{
	OpenScreen(5, 3, 16);
	// A loss of 3 means 5 bits of red, which the raw pixel values below rely on.
	ASSERT_EQ(ScreenSurface->format->Rloss, 3);
	Clear(0xFFFF);
	SetPixel(1, 0, 0xF800); // full red
	SetPixel(2, 0, 0x07E0); // full green
	SetPixel(3, 0, 0x8410); // red 16 of 31, green 32 of 63, blue 16 of 31
	SetPixel(4, 0, 0x0000);
	TempDir dir;
	SaveScreenshotPNG(dir / "white.png");
	const auto rows = ReadBack(dir / "white.png");
	ASSERT_EQ(rows.size(), 3u);
	// 5 bits of red and blue, 6 of green, with the low bits of each byte zero.
	EXPECT_EQ(rows[0][0], (Rgb8{248, 252, 248}));
	EXPECT_EQ(rows[2][4], (Rgb8{248, 252, 248}));
	EXPECT_EQ(rows[0][1], (Rgb8{248, 0, 0}));
	EXPECT_EQ(rows[0][2], (Rgb8{0, 252, 0}));
	// 16 << 3 and 32 << 2 both give 128, so the 5-bit and 6-bit channels meet in an even grey.
	EXPECT_EQ(rows[0][3], (Rgb8{128, 128, 128}));
	EXPECT_EQ(rows[0][4], (Rgb8{0, 0, 0}));
}

TEST(ScreenshotTest, AFileThatCannotBeWrittenIsLeftAlone)
{
	OpenScreen(4, 4, 32);
	TempDir dir;
	SaveScreenshotPNG(dir / "no/such/folder/shot.png");
	EXPECT_FALSE(FileExists(dir / "no/such/folder/shot.png"));

	// Without a screen there is nothing to write.
	SDL_Surface *saved = ScreenSurface;
	ScreenSurface = nullptr;
	SaveScreenshotPNG(dir / "none.png");
	ScreenSurface = saved;
	EXPECT_FALSE(FileExists(dir / "none.png"));
}

TEST(ScreenshotTest, NamesTakeTheLowestFreeNumber)
{
	TempDir dir;
	char old[4096];
	// NextScreenshotName takes no folder, so the test moves into the empty one and must remember
	// the way back.
	ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
	ASSERT_EQ(chdir(dir.path().c_str()), 0);

	EXPECT_EQ(NextScreenshotName(), "screen01.png");
	WriteFile(dir / "screen01.png", "x");
	WriteFile(dir / "screen03.png", "x");
	// The gap between 01 and 03 is filled first; the files hold just "x", so their content plays
	// no part.
	EXPECT_EQ(NextScreenshotName(), "screen02.png");
	for (int i = 1; i <= 99; ++i) {
		char name[32];
		snprintf(name, sizeof(name), "screen%02d.png", i);
		WriteFile(dir / name, "x");
	}
	// With 01 to 99 all taken the last name comes back, although that file exists.
	EXPECT_EQ(NextScreenshotName(), "screen99.png");

	// The working directory belongs to the whole process and would carry over into later tests.
	ASSERT_EQ(chdir(old), 0);
}

} // namespace
