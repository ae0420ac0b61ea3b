// End to end: build/tarvenoth runs a start script that opens a video mode, in software and
// in OpenGL, on the real X server; the test then takes a screenshot of the screen and finds
// the game's window in it, showing the cleared screen at the script's size.
// Needs an X display (the tests run under xvfb-run); without one they skip.

#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "support/real_screen.h"
#include "support/test_support.h"

namespace {

using testing_support::GameFolders;

// The largest black rectangle's bounds in a white screenshot (x, y, w, h), found by the
// extent of the black pixels.
QRect BlackArea(const QImage &shot)
{
	return testing_support::AreaOf(shot, [](QRgb p) { return (p & 0xFFFFFF) == 0; });
}

class GameWindow : public testing_support::RealScreenTest
{
};

// The script opens 320 x 200, resizes to 400 x 300 and then stays in a loop, so that the
// window can be captured; the test ends the game.
TEST_P(GameWindow, ShowsTheScreenInARealWindow)
{
	const bool opengl = GetParam();
	GameFolders folders;
	folders.data("scripts/main.lua", std::string(opengl ? "UseOpenGL = true\n" : "") +
	                                     "Video.Width = 320\n"
	                                     "Video.Height = 200\n"
	                                     "Video.Depth = 32\n"
	                                     "InitVideo()\n"
	                                     "assert(Video:ResizeScreen(400, 300))\n"
	                                     "while true do end\n");
	folders.data("scripts/guichan.lua", "");

	const QImage before = Shot();
	EXPECT_TRUE(BlackArea(before).isNull()) << "the backdrop is not white";

	testing_support::BackgroundGame game(folders);
	QRect area;
	for (int i = 0; i < 100; ++i) {
		usleep(50000);
		ASSERT_TRUE(game.running()) << "the game ended early";
		area = BlackArea(Shot());
		if (area.size() == QSize(400, 300)) {
			break;
		}
	}
	EXPECT_EQ(area.size(), QSize(400, 300)) << "black area at " << area.x() << "," << area.y() << " size "
	                                        << area.width() << "x" << area.height();
	// The whole area is the screen's black, not only its outline.
	const QImage shot = Shot();
	int other = 0;
	for (int y = area.top(); y <= area.bottom(); ++y) {
		for (int x = area.left(); x <= area.right(); ++x) {
			other += (shot.pixel(x, y) & 0xFFFFFF) != 0;
		}
	}
	EXPECT_EQ(other, 0);
	if (HasFailure()) {
		shot.save(QString("/tmp/window_%1.png").arg(opengl ? "gl" : "sw"));
	}
}

INSTANTIATE_TEST_SUITE_P(Paths, GameWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
	                         return info.param ? "OpenGL" : "Software";
                         });

} // namespace
