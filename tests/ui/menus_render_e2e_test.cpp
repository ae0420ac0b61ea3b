// End to end: one menu of every kind of widget, drawn by build/tarvenoth in its real window
// on an X server (xvfb-run), once in software and once with OpenGL. The two pictures agree:
// images, text, fills, translucency and the lines of scrolled content, which keep to their
// scroll area in both modes. Without a display the test skips.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/real_screen.h"
#include "support/test_support.h"

namespace {

using testing_support::GameFolders;

// The menu: the demo's menu pictures and builders, every widget the menus use, a translucent
// fill, and a framed label in a small scroll area whose frame reaches out of the area.
const char OneMenu[] = R"(Load("scripts/menus/widgets.lua")
local menu = KorrindelMenu()
menu:addLabel("Both drawings", 320, 24, Fonts.large, true)
menu:addButton("~!Button", "b", 40, 70, function() end)
local disabled = menu:addButton("Disabled", nil, 40, 104, function() end, "button-small")
disabled:setEnabled(false)
menu:addCheckBox("Checked", 40, 140, true, function() end)
menu:addCheckBox("Unchecked", 160, 140, false, function() end)
menu:addRadioButton("One", "g", 40, 166, true, function() end)
menu:addRadioButton("Two", "g", 120, 166, false, function() end)
menu:addSlider(0, 10, 7, 40, 194, function() end)
menu:addTextField("typed text", 40, 220, 150)
local list = menu:addListBox({"first row", "second row", "third", "fourth", "fifth", "sixth", "seventh"},
	300, 70, 200, 60, function() end)
list:setSelected(5)
menu:addText("A text of several lines, cut to its width by the label itself.", 300, 150, 150)
local box = StatBoxWidget(150, 20)
box:setCaption("60 %")
box:setPercent(60)
menu:add(box, 300, 230)
local area = ScrollArea()
area:setSize(70, 40)
local content = Container()
content:setSize(200, 100)
local framed = Label("framed")
framed:setSize(60, 30)
framed:setBorderSize(3)
content:add(framed, 40, 20)
area:setContent(content)
menu:add(area, 60, 300)
local glass = Container()
glass:setSize(160, 80)
glass:setOpaque(true)
glass:setBaseColor(Color(40, 120, 200, 128))
menu:add(glass, 420, 330)
menu:run()
)";

class BothDrawings : public testing_support::RealScreenTest
{
protected:
	// The menu drawn in one mode, once it has settled.
	QImage Drawn(bool opengl)
	{
		GameFolders folders;
		std::filesystem::copy(std::string(TARVENOTH_SOURCE_DIR) + "/Data", folders.data(),
		                      std::filesystem::copy_options::recursive);
		folders.data("scripts/guichan.lua", OneMenu);
		folders.data("scripts/main.lua", std::string(opengl ? "UseOpenGL = true\n" : "") +
		                                     "SetVideoResolution(640, 480)\n"
		                                     "Video.Depth = 32\n"
		                                     "InitVideo()\n"
		                                     "Load('scripts/fonts.lua')\n");
		testing_support::BackgroundGame game(folders);
		QImage shot, previous;
		for (int i = 0; i < 100; ++i) {
			usleep(100000);
			EXPECT_TRUE(game.running()) << "the game ended early";
			shot = Shot().copy(0, 0, 640, 480);
			// Drawn, and the same twice in a row.
			if (testing_support::Near(shot.pixel(41, 84), 236, 112, 28) && shot == previous) {
				break;
			}
			previous = shot;
		}
		shot.save(QString("menu-%1.png").arg(opengl ? "opengl" : "software"));
		return shot;
	}
};

TEST_F(BothDrawings, SoftwareAndOpenGLDrawTheSameMenu)
{
	const QImage software = Drawn(false);
	const QImage opengl = Drawn(true);
	ASSERT_EQ(software.size(), opengl.size());
	int differing = 0;
	int outsideTheArea = 0;
	for (int y = 0; y < software.height(); ++y) {
		for (int x = 0; x < software.width(); ++x) {
			const QRgb a = software.pixel(x, y);
			const QRgb b = opengl.pixel(x, y);
			if (abs(qRed(a) - qRed(b)) > 24 || abs(qGreen(a) - qGreen(b)) > 24 || abs(qBlue(a) - qBlue(b)) > 24) {
				++differing;
				// Right of and below the scroll area, where the framed label's frame reaches.
				if (x >= 130 && x < 180 && y >= 300 && y < 360) {
					++outsideTheArea;
				}
			}
		}
	}
	EXPECT_EQ(0, outsideTheArea) << "lines of scrolled content drawn outside their area";
	EXPECT_LT(differing, software.width() * software.height() / 200)
		<< differing << " pixels differ (menu-software.png, menu-opengl.png)";
}

} // namespace
