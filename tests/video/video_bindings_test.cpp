// The video items as scripts see them.

#include <gtest/gtest.h>

#include "support/lua_test.h"

#include <SDL.h>

#include <string>

#include "tarvenoth/script.h"
#include "video/video.h"

namespace {

// Lua snippets run through Eval against a fresh interpreter, and the tests check that scripts and
// C++ see the same globals in both directions. SetUp resets Video and the OpenGL flags because
// they outlive a single test. Results come back as strings, so numbers and booleans are compared
// as text.
class VideoBindings : public ::testing::Test
{
protected:
	void SetUp() override
	{
		InitLua();
		UseOpenGL = false;
		UseGLTextureCompression = false;
		Video = CVideo();
	}
	void TearDown() override
	{
		lua_close(Lua);
		Lua = nullptr;
		SDL_Quit();
		// SDL_Quit frees the display surface, so the old pointer must not be kept.
		ScreenSurface = nullptr;
	}
	std::string Eval(const std::string &code) { return testing_support::EvalLua(code); }
};

TEST_F(VideoBindings, ScriptOpensAndResizesTheScreen)
{
	EXPECT_EQ(Eval("return tostring(Video.Width) .. ' ' .. tostring(Video.FullScreen) .. ' ' .. tostring(UseOpenGL)"),
	          "0 false false");
	Eval("Video.Width = 96; Video.Height = 64; Video.Depth = 24; Video.FullScreen = false; InitVideo()");
	ASSERT_NE(ScreenSurface, nullptr);
	EXPECT_EQ(Video.Width, 96);
	// The script asked for 24; it reads back the depth InitVideo settled on.
	EXPECT_EQ(Eval("return Video.Depth"), "16");
	EXPECT_EQ(Eval("return tostring(Video:ResizeScreen(128, 80))"), "true");
	EXPECT_EQ(ScreenSurface->w, 128);
	EXPECT_EQ(Eval("return tostring(Video:ResizeScreen(0, 80))"), "false");
	// select('#') counts returned values: the int that C++ callers get is not handed to scripts.
	EXPECT_EQ(Eval("return select('#', ToggleFullScreen())"), "0");
	EXPECT_TRUE(Video.FullScreen);
	EXPECT_EQ(Eval("return tostring(Video.FullScreen)"), "true");
}

TEST_F(VideoBindings, FlagsAndWholeObjectAssignment)
{
	Eval("UseOpenGL = true; UseGLTextureCompression = true");
	EXPECT_TRUE(UseOpenGL);
	EXPECT_TRUE(UseGLTextureCompression);
	Eval("UseOpenGL = false");
	EXPECT_FALSE(UseOpenGL);
	// Assigning a CVideo copies its four fields.
	Video.Width = 640;
	Video.Height = 480;
	Video.Depth = 32;
	Video.FullScreen = true;
	// v refers to the same object rather than a snapshot, so the 1 survives the assignment instead
	// of going back to 640.
	Eval("local v = Video; Video.Width = 1; Video = v");
	EXPECT_EQ(Video.Width, 1);
	EXPECT_EQ(Video.Height, 480);
	EXPECT_TRUE(Video.FullScreen);
}

} // namespace
