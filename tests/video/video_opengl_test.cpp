// The OpenGL screen through the Qt-hosted layer. Needs an X display (the tests run under
// xvfb-run); without one they skip.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl_qt.h"
#include "support/qt_app.h"
#include "video/video.h"

namespace {

class OpenGLVideo : public ::testing::Test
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
		Video.Height = 150;
		Video.Depth = 32;
		GLMaxTextureSizeOverride = 0;
	}
	void TearDown() override
	{
		UseOpenGL = false;
		delete window; // quits SDL
		ScreenSurface = nullptr;
	}
	// One pixel of the back buffer, in screen coordinates (y down).
	static uint32_t ReadPixel(int x, int y)
	{
		unsigned char p[4] = {};
		glReadBuffer(GL_BACK);
		glReadPixels(x, Video.Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
		return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
	}
	static void Quad(float r, float g, float b, int x, int y, int w, int h)
	{
		glDisable(GL_TEXTURE_2D);
		glColor3f(r, g, b);
		glBegin(GL_QUADS);
		glVertex2i(x, y);
		glVertex2i(x + w, y);
		glVertex2i(x + w, y + h);
		glVertex2i(x, y + h);
		glEnd();
		glEnable(GL_TEXTURE_2D);
	}
	SDL_QMainWindow *window = nullptr;
};

TEST_F(OpenGLVideo, ModeAndState)
{
	InitVideo();
	ASSERT_NE(ScreenSurface, nullptr);
	EXPECT_TRUE(ScreenSurface->flags & SDL_OPENGL);
	EXPECT_EQ(Video.Width, 200);
	EXPECT_EQ(Video.Depth, 32);
	EXPECT_NE(glGetString(GL_VERSION), nullptr);
	EXPECT_GT(GLMaxTextureSize, 0);
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 200);
	EXPECT_EQ(viewport[3], 150);
	EXPECT_TRUE(glIsEnabled(GL_BLEND));
	// Colours are 0xAABBGGRR.
	EXPECT_EQ(ColorBlack, 0xFF000000u);
	EXPECT_EQ(ColorBlue, 0xFFFC0000u);
	EXPECT_EQ(ColorOrange, 0xFF148CF8u);
	EXPECT_EQ(ColorWhite, 0xFFF0F8FCu);
	EXPECT_EQ(ColorYellow, 0xFF00FCFCu);
	// All seven entry points, or the flag stays off.
	if (GLTextureCompressionSupported) {
		EXPECT_NE(glCompressedTexImage2DARB, nullptr);
		EXPECT_NE(glGetCompressedTexImageARB, nullptr);
	}
}

TEST_F(OpenGLVideo, TextureSizeOverride)
{
	GLMaxTextureSizeOverride = 64;
	InitVideo();
	EXPECT_EQ(GLMaxTextureSize, 64);
	GLMaxTextureSizeOverride = 0;
}

// The projection puts (0, 0) at the top left with y growing downwards; presenting swaps
// and leaves a cleared back buffer.
TEST_F(OpenGLVideo, ProjectionAndPresent)
{
	InitVideo();
	glClear(GL_COLOR_BUFFER_BIT);
	Quad(1, 0, 0, 0, 0, 10, 10);
	Quad(0, 1, 0, 190, 140, 10, 10);
	EXPECT_EQ(ReadPixel(2, 2), 0xFF0000u);
	EXPECT_EQ(ReadPixel(197, 147), 0x00FF00u);
	EXPECT_EQ(ReadPixel(2, 147), 0x000000u);
	EXPECT_EQ(ReadPixel(15, 15), 0x000000u);
	PresentFrame();
	EXPECT_EQ(ReadPixel(2, 2), 0x000000u);
}

// A resize and a full-screen toggle make a new context; the state is set up again in it.
TEST_F(OpenGLVideo, ResizeAndToggleRebuildTheContext)
{
	InitVideo();
	ASSERT_TRUE(Video.ResizeScreen(320, 240));
	EXPECT_EQ(Video.Width, 320);
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 320);
	EXPECT_EQ(viewport[3], 240);
	EXPECT_EQ(ClipX2, 319);
	glClear(GL_COLOR_BUFFER_BIT);
	Quad(0, 0, 1, 300, 0, 20, 20);
	EXPECT_EQ(ReadPixel(310, 5), 0x0000FFu);

	EXPECT_EQ(ToggleFullScreen(), 1);
	EXPECT_TRUE(Video.FullScreen);
	EXPECT_NE(glGetString(GL_VERSION), nullptr);
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 320);
	EXPECT_EQ(ToggleFullScreen(), 0);
	EXPECT_FALSE(Video.FullScreen);
}

// Software, then OpenGL, then software again in the same window.
TEST_F(OpenGLVideo, SwitchBetweenSoftwareAndOpenGL)
{
	UseOpenGL = false;
	InitVideo();
	EXPECT_FALSE(ScreenSurface->flags & SDL_OPENGL);
	UseOpenGL = true;
	InitVideo();
	EXPECT_TRUE(ScreenSurface->flags & SDL_OPENGL);
	EXPECT_NE(glGetString(GL_VERSION), nullptr);
	UseOpenGL = false;
	InitVideo();
	EXPECT_FALSE(ScreenSurface->flags & SDL_OPENGL);
	EXPECT_EQ(ColorWhite, 0xFCF8F0u);
}

} // namespace
