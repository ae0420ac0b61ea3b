// The movie player in OpenGL mode, where SDL has no overlays: the picture goes through a
// texture onto the OpenGL screen of the Qt-hosted layer. Needs an X display (xvfb-run);
// without one the test skips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QImage>

#include "media_encode.h"
#include "platform/sdl_qt.h"
#include "support/qt_app.h"
#include "support/test_support.h"
#include "ui/input.h"
#include "video/movie.h"
#include "video/png.h"
#include "video/video.h"

namespace {

uint32_t Now = 0;
std::function<void()> EachFrame;

uint32_t Ticks()
{
	return Now;
}

void Delay(uint32_t ms)
{
	Now += ms;
	if (EachFrame) {
		EachFrame();
	}
}

struct Rgb8
{
	int r, g, b;
};

// The colour of a pixel of a screenshot.
Rgb8 At(const QImage &shot, int x, int y)
{
	const QRgb p = shot.pixel(x, y);
	return {qRed(p), qGreen(p), qBlue(p)};
}

class OpenGLMovie : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!getenv("DISPLAY")) {
			GTEST_SKIP() << "OpenGL needs an X display (run under xvfb-run)";
		}
		TestQtApp();
		window = new SDL_QMainWindow;
		window->setCentralWidget(new SDL_QWidget);
		UseOpenGL = true;
		Video = CVideo();
		Video.Width = 200;
		Video.Height = 120;
		Video.Depth = 32;
		InitVideo();
		static const TickSource clock = {Ticks, Delay};
		SetTickSource(&clock);
		Now = 1000;
		NextFrameTicks = 0;
		VideoSyncSpeed = 100;
		SetVideoSync();
		SetCallbacks(nullptr);
		MouseButtons = 0;
		HeldKey = 0;
	}
	void TearDown() override
	{
		EachFrame = nullptr;
		SetTickSource(nullptr);
		UseOpenGL = false;
		delete window; // quits SDL
		ScreenSurface = nullptr;
	}
	SDL_QMainWindow *window = nullptr;
	testing_support::TempDir dir;
};

TEST_F(OpenGLMovie, ThePictureIsShownThroughATextureInItsRectangle)
{
	// Red on the left, blue on the right, at an offset inside a green frame.
	media::Picture picture;
	picture.Width = 64;
	picture.Height = 48;
	for (int y = 0; y < 48; ++y) {
		for (int x = 0; x < 64; ++x) {
			picture.Rgb.push_back(x < 32 ? 255 : 0);
			picture.Rgb.push_back(0);
			picture.Rgb.push_back(x < 32 ? 0 : 255);
		}
	}
	media::MovieFormat format;
	format.PictureX = 16;
	format.PictureY = 8;
	format.Border[1] = 255;
	const std::string path = dir / "redblue.ogv";
	testing_support::WriteFile(path, media::EncodeMovie({picture, picture, picture}, format));

	// Every frame asks for a screenshot of the next frame presented (taken from it just
	// before it is shown); the first one with the picture up is kept.
	const std::string shotPath = dir / "shot.png";
	QImage shot;
	EachFrame = [&] {
		if (shot.isNull()) {
			QImage taken(QString::fromStdString(shotPath));
			if (!taken.isNull() && qRed(taken.pixel(40, 60)) > 100) {
				shot = taken;
			}
			SaveScreenshotPNG(shotPath);
		}
	};
	EXPECT_EQ(0, PlayMovie(path));
	ASSERT_FALSE(shot.isNull()) << "no picture was presented";
	ASSERT_EQ(200, shot.width());
	const Rgb8 left = At(shot, 40, 60), right = At(shot, 160, 60), bar = At(shot, 5, 60);
	// 64 x 48 on 200 x 120: 160 x 120 at x 20, black beside it.
	EXPECT_TRUE(left.r > 200 && left.g < 50 && left.b < 50) << left.r << "," << left.g << "," << left.b;
	EXPECT_TRUE(right.b > 200 && right.r < 50 && right.g < 50) << right.r << "," << right.g << "," << right.b;
	EXPECT_TRUE(bar.r < 10 && bar.g < 10 && bar.b < 10) << bar.r << "," << bar.g << "," << bar.b;
}

} // namespace
