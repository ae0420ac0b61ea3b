// The movie player in software mode: Theora pictures through SDL's YUV overlay onto the
// screen, placed with their proportions, timed by a clock the test drives, ended by a key
// or a button, late frames dropped, the sound track played as the music.

#include <gtest/gtest.h>

#include <SDL.h>
#include <ogg/ogg.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "media_encode.h"
#include "sound/music.h"
#include "sound/ogg.h"
#include "sound/sample.h"
#include "sound/sound_server.h"
#include "ui/input.h"
#include "support/test_support.h"
#include "video/graphic_test_screen.h"
#include "video/movie.h"
#include "video/video.h"

namespace {

using namespace graphic_test;

uint32_t Now = 0;
std::function<void(unsigned)> EachFrame;
uint32_t FirstFrame = 0;

uint32_t Ticks()
{
	return Now;
}

void Delay(uint32_t ms)
{
	Now += ms;
	if (EachFrame) {
		EachFrame(FrameCounter - FirstFrame);
	}
}

void Push(Uint8 type)
{
	SDL_Event e = {};
	e.type = type;
	if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
		e.key.type = type;
		e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
		e.key.keysym.sym = SDLK_SPACE;
		e.key.keysym.unicode = ' ';
	} else if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
		e.button.type = type;
		e.button.button = SDL_BUTTON_LEFT;
		e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
	} else {
		e.motion.type = type;
		e.motion.x = 30;
		e.motion.y = 30;
	}
	SDL_PushEvent(&e);
}

// A picture of w x h, red on the left half and blue on the right.
media::Picture RedBlue(int w, int h)
{
	media::Picture p;
	p.Width = w;
	p.Height = h;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			const bool left = x < w / 2;
			p.Rgb.push_back(left ? 255 : 0);
			p.Rgb.push_back(0);
			p.Rgb.push_back(left ? 0 : 255);
		}
	}
	return p;
}

struct Rgb8
{
	int r, g, b;
};

Rgb8 ScreenColor(int x, int y)
{
	Uint8 r, g, b;
	SDL_GetRGB(GetPixel(x, y), ScreenSurface->format, &r, &g, &b);
	return {r, g, b};
}

bool Reddish(Rgb8 c)
{
	return c.r > 180 && c.g < 70 && c.b < 70;
}

bool Bluish(Rgb8 c)
{
	return c.b > 180 && c.r < 70 && c.g < 70;
}

class MovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(OpenScreen(200, 120, 32, false), nullptr);
		static const TickSource clock = {Ticks, Delay};
		SetTickSource(&clock);
		Now = 5000;
		NextFrameTicks = 0;
		VideoSyncSpeed = 100;
		SetVideoSync();
		SetCallbacks(nullptr);
		SDL_Event drop;
		while (SDL_PollEvent(&drop)) {
		}
		// Nothing held from an earlier test (a button held long is pressed again).
		MouseButtons = 0;
		ClickButton = 0;
		ClickPhase = 0;
		HeldKey = 0;
		// A white screen: the movie must leave everything outside its picture alone.
		SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 255, 255, 255));
	}
	void TearDown() override
	{
		EachFrame = nullptr;
		SetTickSource(nullptr);
		StopMusic();
		QuitSound();
	}
	std::string Movie(const std::string &name, int frames, const media::Pcm *track = nullptr,
	                  const media::Picture &picture = RedBlue(64, 48), media::MovieFormat format = {})
	{
		std::vector<media::Picture> pictures(size_t(frames), picture);
		const std::string path = dir / name;
		testing_support::WriteFile(path, media::EncodeMovie(pictures, format, track));
		return path;
	}
	// Plays the movie; the frame waits it took. One that would not end is stopped by a key.
	unsigned Play(const std::string &path, int *result = nullptr)
	{
		FirstFrame = FrameCounter;
		auto user = EachFrame;
		EachFrame = [user](unsigned frame) {
			if (user) {
				user(frame);
			}
			if (frame == 2000) {
				ADD_FAILURE() << "the movie did not end";
				Push(SDL_KEYDOWN);
			}
		};
		const int r = PlayMovie(path);
		if (result) {
			*result = r;
		}
		EachFrame = nullptr;
		return FrameCounter - FirstFrame;
	}
	testing_support::TempDir dir;
};

TEST(MovieDestinationTest, ThePictureFillsTheScreenOneWayWithItsProportions)
{
	struct Case
	{
		int w, h, sw, sh;
		MovieRect expected;
	};
	const Case cases[] = {
		{640, 480, 1024, 768, {0, 0, 1024, 768}},
		{640, 360, 1024, 768, {0, 96, 1024, 576}},
		{300, 600, 800, 600, {250, 0, 300, 600}},
		{64, 48, 200, 120, {20, 0, 160, 120}},
	};
	for (const Case &c : cases) {
		const MovieRect r = MovieDestination(c.w, c.h, c.sw, c.sh);
		EXPECT_EQ(c.expected.X, r.X) << c.w << "x" << c.h;
		EXPECT_EQ(c.expected.Y, r.Y);
		EXPECT_EQ(c.expected.W, r.W);
		EXPECT_EQ(c.expected.H, r.H);
	}
}

TEST_F(MovieTest, ThePictureIsDecodedOntoTheScreenInItsRectangle)
{
	// The picture lies at an offset inside its encoded frame, whose border is green: a copy
	// from the wrong place in any plane shows green or the wrong colours.
	media::MovieFormat format;
	format.PictureX = 16;
	format.PictureY = 8;
	format.Border[1] = 255;
	int result = -1;
	const unsigned frames = Play(Movie("redblue.ogv", 4, nullptr, RedBlue(64, 48), format), &result);
	EXPECT_EQ(0, result);
	EXPECT_GE(frames, 10u); // four pictures at 10 a second, 30 frame waits a second
	// 64 x 48 on 200 x 120: 160 x 120 at x 20.
	for (int y : {2, 60, 117}) {
		SCOPED_TRACE(y);
		for (int x : {22, 60, 97}) {
			const Rgb8 c = ScreenColor(x, y);
			EXPECT_TRUE(Reddish(c)) << x << ": " << c.r << "," << c.g << "," << c.b;
		}
		for (int x : {103, 140, 177}) {
			const Rgb8 c = ScreenColor(x, y);
			EXPECT_TRUE(Bluish(c)) << x << ": " << c.r << "," << c.g << "," << c.b;
		}
		for (int x : {0, 19, 180, 199}) {
			const Rgb8 c = ScreenColor(x, y);
			EXPECT_TRUE(c.r == 255 && c.g == 255 && c.b == 255) << "outside at " << x;
		}
	}
}

TEST_F(MovieTest, AKeyOrAButtonEndsTheMovieWithinAFrameAndOtherInputDoesNot)
{
	const std::string path = Movie("long.ogv", 60);
	for (Uint8 stop : {Uint8(SDL_KEYDOWN), Uint8(SDL_MOUSEBUTTONDOWN)}) {
		SCOPED_TRACE(int(stop));
		EachFrame = [stop](unsigned frame) {
			if (frame == 3) {
				Push(SDL_KEYUP);
				Push(SDL_MOUSEBUTTONUP);
				Push(SDL_MOUSEMOTION);
			}
			if (frame == 8) {
				Push(stop);
			}
		};
		const unsigned frames = Play(path);
		EXPECT_GE(frames, 8u);
		EXPECT_LE(frames, 9u);
	}
	// The input table of the caller is back.
	EXPECT_EQ(nullptr, GetCallbacks());
}

TEST_F(MovieTest, FramesFarBehindTheClockAreDroppedWithoutWaiting)
{
	// Three seconds of pictures take about 90 frame waits; after the process stood still
	// for a second, the pictures of that second pass without any.
	const std::string path = Movie("three.ogv", 30);
	const unsigned steady = Play(path);
	EXPECT_NEAR(90, int(steady), 6);
	EachFrame = [](unsigned frame) {
		if (frame == 10) {
			Now += 1000;
		}
	};
	const unsigned jumped = Play(path);
	EXPECT_NEAR(60, int(jumped), 6);
}

TEST_F(MovieTest, TheSoundTrackPlaysAsTheMusicAndStopsWithTheMovie)
{
	ASSERT_EQ(0, InitSound());
	SDL_PauseAudio(1);
	InitMusic();
	EnableMusic(true);
	media::Pcm track;
	track.Values.assign(2 * 44100, 1000);
	const std::string path = Movie("sound.ogv", 10, &track);
	// Music of a WAV file plays before; the movie's Ogg track takes its place.
	std::string wav = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string("\x10\0\0\0\x01\0\x02\0", 8) +
	                  std::string("\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 12) + "data" +
	                  std::string("\x10\0\0\0", 4) + std::string(16, '\x01');
	testing_support::WriteFile(dir / "before.wav", wav);
	ASSERT_EQ(0, PlayMusic(dir / "before.wav"));
	ASSERT_TRUE(dynamic_cast<CSampleWavStream *>(MusicSample));
	bool tracked = false;
	EachFrame = [&](unsigned) { tracked = tracked || (MusicPlaying && dynamic_cast<CSampleVorbisStream *>(MusicSample)); };
	int result = -1;
	Play(path, &result);
	EXPECT_EQ(0, result);
	EXPECT_TRUE(tracked);
	EXPECT_FALSE(IsMusicPlaying());

	// A track of three channels is refused: the movie does not play.
	media::Pcm three;
	three.Channels = 3;
	three.Values.assign(3 * 4410, 100);
	SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 255, 255, 255));
	testing::internal::CaptureStderr();
	const unsigned frames = Play(Movie("three.ogv", 10, &three), &result);
	EXPECT_EQ("Unsupported sound format in movie\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ(0, result);
	EXPECT_EQ(0u, frames);
	const Rgb8 c = ScreenColor(60, 60);
	EXPECT_TRUE(c.r == 255 && c.g == 255 && c.b == 255);
}

TEST_F(MovieTest, WhatIsNoPlayableMovieGivesMinusOne)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, PlayMovie(dir / "missing.ogv"));
	EXPECT_EQ("Can't open file `" + (dir / "missing.ogv") + "'\n", testing::internal::GetCapturedStderr());
	testing::internal::CaptureStderr();

	const std::string png = dir / "title.png";
	std::vector<uint8_t> rgba(4 * 4 * 4, 255);
	ASSERT_TRUE(WritePng(png, 4, 4, rgba));
	EXPECT_EQ(-1, PlayMovie(png));
	media::Pcm pcm;
	pcm.Values.assign(4410, 0);
	testing_support::WriteFile(dir / "sound.ogg", media::EncodeVorbis(pcm));
	EXPECT_EQ(-1, PlayMovie(dir / "sound.ogg"));

	// A picture declared 0 pixels wide has no proportions: it is no movie. (Its header is
	// changed in place and the page sealed again.)
	std::string bytes = media::EncodeMovie({RedBlue(32, 16)}, {});
	ogg_sync_state sync;
	ogg_sync_init(&sync);
	char *buffer = ogg_sync_buffer(&sync, long(bytes.size()));
	memcpy(buffer, bytes.data(), bytes.size());
	ogg_sync_wrote(&sync, long(bytes.size()));
	ogg_page page;
	ASSERT_EQ(1, ogg_sync_pageout(&sync, &page));
	// The identification header: 7 bytes of name, 3 of version, 4 of frame size in blocks,
	// then the picture width in 24 bits.
	page.body[14] = page.body[15] = page.body[16] = 0;
	ogg_page_checksum_set(&page);
	std::string zero(reinterpret_cast<char *>(page.header), size_t(page.header_len));
	zero.append(reinterpret_cast<char *>(page.body), size_t(page.body_len));
	zero += bytes.substr(zero.size());
	ogg_sync_clear(&sync);
	testing_support::WriteFile(dir / "zero.ogv", zero);
	EXPECT_EQ(-1, PlayMovie(dir / "zero.ogv"));
	testing::internal::GetCapturedStderr();
}

} // namespace
