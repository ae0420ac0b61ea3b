// End to end: build/tarvenoth runs a start script that opens a video mode and defines a
// title screen; a screenshot of the real window then shows the title picture, stretched to
// the screen. Needs an X display (the tests run under xvfb-run); without one they skip.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/real_screen.h"
#include "support/test_support.h"
#include "video/graphic_test_screen.h"

namespace {

using testing_support::AreaOf;
using testing_support::GameFolders;
using testing_support::Near;
using testing_support::NearColour;

class TitleWindow : public testing_support::RealScreenTest
{
};

// The picture is 40 x 30: its left half ember orange, its right half ash blue. Stretched to
// the 400 x 300 screen, each half covers 200 x 300 pixels side by side.
TEST_P(TitleWindow, ShowsTheTitlePictureInTheRealWindow)
{
	const bool opengl = GetParam();
	GameFolders folders;
	std::vector<uint8_t> rgba(40 * 30 * 4);
	for (int y = 0; y < 30; ++y) {
		for (int x = 0; x < 40; ++x) {
			uint8_t *p = &rgba[size_t(y * 40 + x) * 4];
			if (x < 20) {
				p[0] = 232, p[1] = 104, p[2] = 24;
			} else {
				p[0] = 40, p[1] = 64, p[2] = 200;
			}
			p[3] = 255;
		}
	}
	folders.data("graphics/title/fixture.png", ""); // makes the folder
	ASSERT_TRUE(graphic_test::WritePng(folders.data() + "/graphics/title/fixture.png", 40, 30, rgba));
	folders.data("scripts/main.lua", std::string(opengl ? "UseOpenGL = true\n" : "") +
	                                     "SetVideoResolution(400, 300)\n"
	                                     "Video.Depth = 32\n"
	                                     "InitVideo()\n"
	                                     "SetTitleScreens({Image = 'title/fixture.png'})\n");
	folders.data("scripts/guichan.lua", "");

	testing_support::BackgroundGame game(folders);
	QRect orange, blue;
	for (int i = 0; i < 100; ++i) {
		usleep(50000);
		ASSERT_TRUE(game.running()) << "the game ended early";
		const QImage shot = Shot();
		orange = AreaOf(shot, NearColour(232, 104, 24));
		blue = AreaOf(shot, NearColour(40, 64, 200));
		if (orange.height() == 300 && blue.height() == 300) {
			break;
		}
	}
	const QImage shot = Shot();
	// The picture fills the 400 x 300 screen; scaling blends the columns where the halves
	// meet (up to a tenth of the picture on each side).
	EXPECT_EQ(orange.height(), 300);
	EXPECT_EQ(blue.height(), 300);
	EXPECT_EQ(orange.top(), blue.top());
	EXPECT_EQ(orange.united(blue).size(), QSize(400, 300));
	EXPECT_NEAR(orange.width(), 200, 10);
	EXPECT_NEAR(blue.width(), 200, 10);
	EXPECT_LT(orange.right(), blue.left());
	if (HasFailure()) {
		shot.save(QString("/tmp/title_window_%1.png").arg(opengl ? "gl" : "sw"));
	}
}

// The demo's own title screen as the demo's start script shows it: a 640 x 480 window, the
// demo's fonts and its interface script. The window shows the ember wastes picture with
// the game's name in yellow at the top.
TEST_F(TitleWindow, ShowsTheDemoTitleScreenWithItsLabels)
{
	GameFolders folders;
	const std::string demo = std::string(TARVENOTH_SOURCE_DIR) + "/Data";
	if (!testing_support::FileExists(demo + "/fonts/large.png")) {
		GTEST_SKIP() << "the demo's glyph sheets are not drawn yet (tools/make-demo-fonts.py)";
	}
	ASSERT_EQ(system(("mkdir -p '" + folders.data() + "' && cp -r '" + demo + "/.' '" + folders.data() + "/'").c_str()), 0);
	// The start script's lines that open the screen and load the fonts and the interface.
	folders.data("scripts/main.lua", "SetVideoResolution(640, 480)\n"
	                                 "SetVideoFullScreen(false)\n"
	                                 "Video.Depth = 32\n"
	                                 "InitVideo()\n"
	                                 "Load(\"scripts/fonts.lua\")\n"
	                                 "Load(\"scripts/ui.lua\")\n");
	folders.data("scripts/guichan.lua", "");
	QImage picture(QString::fromStdString(demo + "/graphics/title/ember-wastes.png"));
	ASSERT_EQ(picture.size(), QSize(640, 480));

	testing_support::BackgroundGame game(folders);
	QImage shot;
	int matching = 0, samples = 0, yellow = 0;
	// The intro movie comes first, a few seconds of it: its lava runs down the middle of
	// the window, drawn by SDL's overlay into the screen that the window shows.
	bool lava = false;
	for (int i = 0; i < 300; ++i) {
		usleep(50000);
		ASSERT_TRUE(game.running()) << "the game ended early";
		shot = Shot();
		bool orange = false;
		for (int y = 220; y < 440 && !orange; y += 4) {
			for (int x = 280; x < 360 && !orange; x += 2) {
				const QRgb p = shot.pixel(x, y);
				orange = qRed(p) > 180 && qGreen(p) > 60 && qGreen(p) < 210 && qBlue(p) < 90;
			}
		}
		// The picture at the top left corner, where the window maps without a window manager;
		// sampled on a grid below the name's line.
		matching = samples = 0;
		for (int y = 120; y < 440; y += 16) {
			for (int x = 4; x < 640; x += 16) {
				const QRgb want = picture.pixel(x, y);
				matching += Near(shot.pixel(x, y), qRed(want), qGreen(want), qBlue(want));
				++samples;
			}
		}
		yellow = 0;
		for (int y = 50; y < 90; ++y) {
			for (int x = 220; x < 420; ++x) {
				yellow += Near(shot.pixel(x, y), 252, 220, 40);
			}
		}
		if (matching * 100 >= samples * 95 && yellow > 50) {
			break;
		}
		// Before the picture: the movie (the picture has orange of its own).
		lava = lava || (orange && matching * 100 < samples * 50);
	}
	EXPECT_TRUE(lava) << "the intro movie was not seen";
	EXPECT_GE(matching * 100, samples * 95) << matching << " of " << samples << " samples";
	EXPECT_GT(yellow, 50) << "the game's name in yellow";
	if (HasFailure()) {
		shot.save("/tmp/title_window_demo.png");
	}
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
	                         return info.param ? "OpenGL" : "Software";
                         });

} // namespace
