// The engine's widgets: their sizes, what they draw (through a recording graphics object),
// how the multi-line label cuts its caption, the credits that scroll by themselves, the
// window that stays inside its parent, and lists filled from Lua.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <guichan/widgets/label.hpp>

#include "support/lua_test.h"
#include "ui/engine_widgets.h"
#include "ui/gcn_ext.h"
#include "ui/widget_support.h"
#include "video/cursor.h"
#include "video/video.h"

namespace {

using widget_test::Drawn;
using widget_test::Picture;

// Base of the widget tests. Widgets are drawn into a recording graphics object, and the checks
// look at the kind, place, size and order of the recorded calls.
class EngineWidgets : public widget_test::WidgetTest
{
protected:
	void SetUp() override
	{
		WidgetTest::SetUp();
		// With partial redrawing on, a widget that has not changed could be missing from the log,
		// and the tests would see an incomplete frame.
		gui->setUseDirtyDrawing(false);
	}
	void TearDown() override
	{
		// Empties the container before the base class takes down the rest of the GUI.
		top->clear();
		WidgetTest::TearDown();
	}
	// The widget alone, drawn at the top left.
	std::vector<Drawn> DrawAlone(gcn::Widget &w)
	{
		// The log still holds earlier frames, so it is cleared to return nothing but this drawing.
		graphics.log.clear();
		gui->drawTree(&w);
		return graphics.log;
	}
	// Keeps the drawing order, so index 0 of the result is what lies undermost among calls of that
	// kind.
	static std::vector<Drawn> Only(const std::vector<Drawn> &log, const std::string &kind)
	{
		std::vector<Drawn> out;
		for (const Drawn &d : log) {
			if (d.kind == kind) {
				out.push_back(d);
			}
		}
		return out;
	}
};

// --- multi-line label ---

struct WrapCase
{
	const char *name;
	std::string caption;
	// In pixels: at 6 a character, 30 holds five characters.
	int lineWidth;
	std::vector<std::string> lines;
};

class LabelWrap : public ::testing::TestWithParam<WrapCase>
{
};

// Setting the line width after the caption must cut the text again. The font is a local variable,
// so the global pointer is cleared before it goes out of scope.
TEST_P(LabelWrap, CutsTheCaptionAtBlanksTabsAndNewlines)
{
	widget_test::FixedFont font; // 6 pixels a character
	gcn::Widget::setGlobalFont(&font);
	MultiLineLabel label;
	label.setCaption(GetParam().caption);
	label.setLineWidth(GetParam().lineWidth);
	EXPECT_EQ(GetParam().lines, label.getLines());
	gcn::Widget::setGlobalFont(nullptr);
}

// "aa bb" is 30 pixels and just fits, so "cc" moves on. Ten blanks after "ab" fill the line up to
// five characters and the remaining ones vanish, which leaves an empty line. In the last case the
// blanks and the newline after "bb" count as a single break, so no empty line appears between the
// two.
INSTANTIATE_TEST_SUITE_P(
	Cases, LabelWrap,
	::testing::Values(
		WrapCase{"TwoWordsFitTheThirdGoesOn", "aa bb cc", 30, {"aa bb", "cc"}},
		WrapCase{"AWordWiderThanALineStandsAlone", "aaaaaaaa bb cc", 30, {"aaaaaaaa", "bb cc"}},
		WrapCase{"ANewlineAlwaysEndsALine", "a\n\nb", 100, {"a", "", "b"}},
		WrapCase{"ATrailingNewlineGivesAnEmptyLastLine", "word\n", 100, {"word", ""}},
		WrapCase{"BlanksPastTheLineAreDropped", "ab          ", 30, {"ab   ", ""}},
		WrapCase{"AnEmptyCaptionIsOneEmptyLine", "", 30, {""}},
		WrapCase{"TabsCutLikeBlanks", "aa\tbb\tcc", 30, {"aa\tbb", "cc"}},
		WrapCase{"ANewlineAfterTheBreakIsTakenWithIt", "aa bb  \ncc", 30, {"aa bb", "cc"}}),
	[](const ::testing::TestParamInfo<WrapCase> &info) { return std::string(info.param.name); });

TEST_F(EngineWidgets, ALabelIsAtMostItsLineWidthWideAndAsHighAsItsLines)
{
	MultiLineLabel label("a very long first word");
	EXPECT_EQ(22 * 6, label.getWidth()) << "the wide line width of a caption label";
	EXPECT_EQ(10, label.getHeight());
	label.setLineWidth(30);
	// The size follows the new cut here. The width is capped at 30 even if a line measures more,
	// while the height grows with the number of lines.
	label.adjustSize();
	EXPECT_EQ(30, label.getWidth()) << "its widest line is wider than the line width";
	EXPECT_EQ(int(label.getLines().size()) * 10, label.getHeight());
}

TEST_F(EngineWidgets, ALabelPlacesItsLinesByItsAlignments)
{
	MultiLineLabel label("one\ntwo");
	label.setSize(100, 50);
	label.setAlignment(MultiLineLabel::CENTER);
	label.setVerticalAlignment(MultiLineLabel::BOTTOM);
	const std::vector<Drawn> texts = Only(DrawAlone(label), "text");
	ASSERT_EQ(2u, texts.size());
	// Centred on x 50 (the library moves the text left by half its width), the two lines
	// ending at the bottom.
	EXPECT_EQ(50 - 9, texts[0].x);
	EXPECT_EQ(30, texts[0].y);
	EXPECT_EQ(40, texts[1].y);
}

// --- progress box ---

TEST_F(EngineWidgets, AProgressBarFillsItsShareOfTheBoxAndNeverMore)
{
	// The border is taken off after the share is worked out: 50 percent of 100 is 50, less 4 gives
	// 46. More than 100 percent counts as 100, and a result of zero or less, as with the box 3
	// pixels wide, draws no bar.
	const struct {
		int w, h;
		unsigned percent;
		int barWidth; // 0: no bar
	} cases[] = {{100, 20, 50, 46}, {100, 20, 0, 0}, {100, 20, 100, 96}, {100, 20, 250, 96}, {3, 20, 100, 0}};
	for (const auto &c : cases) {
		StatBoxWidget box(c.w, c.h);
		box.setPercent(c.percent);
		const std::vector<Drawn> fills = Only(DrawAlone(box), "fill");
		ASSERT_GE(fills.size(), 1u);
		EXPECT_EQ(gcn::Color(0, 0, 0), fills[0].color) << "the background first";
		// The zero cases end here because there is no second fill to look at.
		if (c.barWidth == 0) {
			EXPECT_EQ(1u, fills.size()) << c.percent << "% of " << c.w;
			continue;
		}
		ASSERT_EQ(2u, fills.size()) << c.percent << "%";
		// The bar keeps two pixels clear on each side, which accounts for the 4 taken from the
		// width and the height.
		EXPECT_EQ(2, fills[1].x);
		EXPECT_EQ(2, fills[1].y);
		EXPECT_EQ(c.barWidth, fills[1].w) << c.percent << "%";
		EXPECT_EQ(c.h - 4, fills[1].h);
		EXPECT_EQ(gcn::Color(128, 128, 128), fills[1].color);
	}
	StatBoxWidget none(0, 20);
	EXPECT_TRUE(Only(DrawAlone(none), "fill").empty()) << "a box without width draws nothing";
}

// --- scrolling credits ---

TEST_F(EngineWidgets, CreditsScrollUntilTheyHaveGoneAndFireOnce)
{
	ScrollingWidget credits(50, 100);
	gcn::Label text("credits");
	text.setSize(50, 300);
	credits.add(&text, 0, 0);
	// The inner container takes the height of its content, although the visible area is just 100
	// high.
	EXPECT_EQ(300, credits.container.getHeight());
	widget_test::ActionCounter done;
	credits.addActionListener(&done);
	int frames = 0;
	// The limit on frames turns credits that never finish into a failed check instead of an
	// endless loop.
	while (done.count() == 0 && frames < 1000) {
		// One call moves the text up by one pixel. After 299 calls it stands at -299, and call 300
		// fires the action without moving it further.
		credits.logic();
		++frames;
	}
	EXPECT_EQ(-299, credits.container.getY());
	EXPECT_EQ(300, frames) << "299 frames of moving, then the one that fires";
	for (int i = 0; i < 10; ++i) {
		credits.logic();
	}
	// Further frames neither move the text nor fire again until restart puts it back to 0 and
	// clears the finished flag.
	EXPECT_EQ(1, done.count());
	EXPECT_EQ(-299, credits.container.getY());

	credits.restart();
	EXPECT_EQ(0, credits.container.getY());
	EXPECT_FALSE(credits.finished);
	credits.logic();
	EXPECT_EQ(-1, credits.container.getY());
}

TEST_F(EngineWidgets, CreditsAsHighAsTheAreaScrollWithoutFiring)
{
	ScrollingWidget credits(50, 100);
	gcn::Label text("x");
	text.setSize(10, 100);
	credits.add(&text, 0, 0);
	widget_test::ActionCounter done;
	credits.addActionListener(&done);
	credits.restart();
	// The content is no higher than the area, so restart marks the credits as finished from the
	// start. That mark suppresses the action but not the movement.
	EXPECT_TRUE(credits.finished);
	// More frames than the 99 needed to get there, so the position is known to be final.
	for (int i = 0; i < 200; ++i) {
		credits.logic();
	}
	EXPECT_EQ(-99, credits.container.getY());
	EXPECT_EQ(0, done.count());
}

// --- image widgets ---

TEST_F(EngineWidgets, AnImageButtonWithOnlyANormalImageUsesItForEveryState)
{
	// Declared before the button, which is handed a plain pointer, so the picture is destroyed
	// after it.
	auto normal = Picture("normal", 80, 20);
	ImageButton button("Go");
	button.setNormalImage(normal.get());
	// Setting the normal image gives the button the size of the picture.
	EXPECT_EQ(80, button.getWidth());
	EXPECT_EQ(20, button.getHeight());
	button.setPosition(10, 10);
	top->add(&button);

	std::vector<Drawn> frame = Draw();
	ASSERT_EQ(1u, Only(frame, "image").size());
	EXPECT_EQ("normal", Only(frame, "image")[0].text);
	// Taken before the mouse touches the button, as the reference for the shifted caption.
	const int restingX = Only(frame, "text")[0].x;
	const int restingY = Only(frame, "text")[0].y;

	// Held down: the same picture, the caption two pixels right and down.
	MouseMove(15, 15);
	MouseButton(true, 15, 15);
	frame = Draw();
	EXPECT_EQ("normal", Only(frame, "image")[0].text);
	EXPECT_EQ(restingX + 2, Only(frame, "text")[0].x);
	EXPECT_EQ(restingY + 2, Only(frame, "text")[0].y);
	// Released again so that no held button is left behind for the teardown.
	MouseButton(false, 15, 15);
}

TEST_F(EngineWidgets, AnImageButtonShowsItsPressedAndDisabledImages)
{
	auto normal = Picture("normal", 80, 20);
	auto pressed = Picture("pressed", 80, 20);
	auto disabled = Picture("disabled", 80, 20);
	ImageButton button("~!Go");
	SetWidgetHotKey(&button, 'g');
	button.setNormalImage(normal.get());
	button.setPressedImage(pressed.get());
	button.setDisabledImage(disabled.get());
	top->add(&button);
	// The hot key holds the button down until its release.
	KeyDown(SDLK_g, 'g');
	EXPECT_EQ("pressed", Only(Draw(), "image")[0].text);
	KeyUp(SDLK_g);
	EXPECT_EQ("normal", Only(Draw(), "image")[0].text);
	button.setEnabled(false);
	EXPECT_EQ("disabled", Only(Draw(), "image")[0].text);
}

TEST_F(EngineWidgets, ACheckBoxWithOnlyItsNormalImagesDrawsTheLibrarysBoxWhileHeld)
{
	auto unchecked = Picture("unchecked", 16, 16);
	auto checked = Picture("checked", 16, 16);
	ImageCheckBox box("Fog");
	box.setUncheckedNormalImage(unchecked.get());
	box.setCheckedNormalImage(checked.get());
	box.adjustSize();
	// Picture width, a gap of half that width, and three characters of 6 pixels: 16 + 8 + 18 = 42.
	EXPECT_EQ(16 + 8 + 18, box.getWidth());
	EXPECT_EQ(16, box.getHeight());
	box.setPosition(20, 20);
	top->add(&box);
	EXPECT_EQ("unchecked", Only(Draw(), "image")[0].text);
	MouseMove(22, 22);
	MouseButton(true, 22, 22);
	EXPECT_TRUE(Only(Draw(), "image").empty()) << "no pressed image, and no fallback";
	MouseButton(false, 22, 22);
	// The state changes with the completed click, and the checked picture follows from it.
	EXPECT_TRUE(box.isSelected());
	EXPECT_EQ("checked", Only(Draw(), "image")[0].text);
}

TEST_F(EngineWidgets, ACheckBoxWithoutImagesIsSizedByItsFont)
{
	ImageCheckBox box("Fog");
	box.adjustSize();
	// Without a picture the font height of 10 stands in for its width, again with half of it as
	// the gap.
	EXPECT_EQ(10 + 5 + 18, box.getWidth());
	EXPECT_EQ(10, box.getHeight());
	ImageRadioButton radio("Fog", "g");
	auto tall = Picture("tall", 12, 30);
	radio.setUncheckedNormalImage(tall.get());
	radio.adjustSize();
	// The gap comes from the picture's width and not its height: 12 / 2 = 6. The height is the
	// picture's 30, since the text needs just 10.
	EXPECT_EQ(12 + 6 + 18, radio.getWidth());
	EXPECT_EQ(30, radio.getHeight());
}

TEST_F(EngineWidgets, ASliderDrawsItsTrackAndItsMarkerFromImages)
{
	auto track = Picture("track", 100, 10);
	auto marker = Picture("marker", 10, 10);
	ImageSlider slider(0, 100);
	slider.setSize(100, 10);
	slider.setBackgroundImage(track.get());
	slider.setMarkerImage(marker.get());
	// The marker's length is taken from its picture; the positions below depend on it.
	EXPECT_EQ(10, slider.getMarkerLength());
	slider.setValue(50);
	const std::vector<Drawn> images = Only(DrawAlone(slider), "image");
	// The track has to come first, or it would cover the marker.
	ASSERT_EQ(2u, images.size());
	EXPECT_EQ("track", images[0].text);
	EXPECT_EQ("marker", images[1].text);
	EXPECT_EQ(45, images[1].x) << "half of the 90 pixels the marker travels";
	slider.setOrientation(gcn::Slider::VERTICAL);
	slider.setSize(10, 100);
	// A vertical slider counts from the bottom: the length 100 less the marker's 10 less the 45
	// travelled.
	EXPECT_EQ(100 - 10 - 45, Only(DrawAlone(slider), "image")[1].y);
}

// --- the window that keeps inside its parent ---

TEST_F(EngineWidgets, AWindowDraggedPastItsParentsEdgeStopsThereAndTheCursorStaysOnTheGrip)
{
	gcn::Container parent;
	parent.setDimension(gcn::Rectangle(0, 0, 300, 200));
	top->add(&parent);
	Windows window("Options", 100, 50);
	window.setPosition(50, 50);
	parent.add(&window);
	// The window's frame may add to the requested size, so the real width is read back.
	const int w = window.getWidth();
	// Grab the title bar 10 pixels into the window, and drag far to the right and up.
	MouseMove(60, 52);
	MouseButton(true, 60, 52);
	MouseMove(400, 10);
	MouseMove(500, 1);
	MouseButton(false, 500, 1);
	EXPECT_EQ(300 - w, window.getX()) << "its right edge on the parent's";
	EXPECT_EQ(0, window.getY());
	// The window was held back, so the cursor is moved to where the grip ended up: 10 into the
	// window, and 2 below its top at 0.
	EXPECT_EQ(300 - w + 10, CursorX);
	EXPECT_EQ(2, CursorY);
	parent.remove(&window);
}

TEST_F(EngineWidgets, AWindowWithoutAParentKeepsToTheScreen)
{
	// With no parent to measure, the limits come from the video size, which therefore has to be
	// set here.
	Video.Width = 640;
	Video.Height = 480;
	Windows window("Alone", 60, 40);
	gui->setTop(&window);
	window.setPosition(10, 10);
	MouseMove(15, 12);
	MouseButton(true, 15, 12);
	MouseMove(5000, 5000);
	MouseButton(false, 5000, 5000);
	EXPECT_LE(window.getX() + window.getWidth(), Video.Width);
	EXPECT_LE(window.getY() + window.getHeight(), Video.Height);
	EXPECT_GE(window.getX(), 0);
	// The window is a local variable, so the GUI must stop using it as its top widget before it is
	// destroyed.
	gui->setTop(top.get());
}

// --- lists from Lua ---

class LuaLists : public LuaTest
{
};

TEST_F(LuaLists, AListBoxKeepsTheWidthOfItsWidestList)
{
	widget_test::FixedFont font;
	gcn::Widget::setGlobalFont(&font);
	ListBoxWidget list(50, 80);
	lua_newtable(Lua);
	lua_pushstring(Lua, "a wide row of text");
	lua_rawseti(Lua, -2, 1);
	// The table is passed by its absolute stack position and popped afterwards, so the Lua stack
	// ends up as it was.
	list.setList(Lua, lua_gettop(Lua));
	lua_pop(Lua, 1);
	const int wide = list.listbox.getWidth();
	EXPECT_EQ(18 * 6, wide);
	EXPECT_EQ(10, list.listbox.getHeight()) << "one row";
	lua_newtable(Lua);
	lua_pushstring(Lua, "x");
	lua_rawseti(Lua, -2, 1);
	lua_pushstring(Lua, "y");
	lua_rawseti(Lua, -2, 2);
	list.setList(Lua, lua_gettop(Lua));
	lua_pop(Lua, 1);
	// The width only grows: the rows "x" and "y" need 6 pixels, yet the 108 of the earlier list
	// stay. The height follows the current rows.
	EXPECT_EQ(wide, list.listbox.getWidth());
	EXPECT_EQ(20, list.listbox.getHeight());
	EXPECT_EQ("", list.lualistmodel.getElementAt(5)) << "a row that does not exist";
	gcn::Widget::setGlobalFont(nullptr);
}

TEST_F(EngineWidgets, AChoiceInTheListReachesTheListenersOfTheListBoxWidget)
{
	ListBoxWidget list(60, 40);
	list.lualistmodel.list = {"first", "second", "third"};
	// The rows were written straight into the model and not through setList, so the list box is
	// given the model explicitly.
	list.listbox.setListModel(&list.lualistmodel);
	list.setPosition(100, 100);
	widget_test::ActionCounter chosen;
	list.addActionListener(&chosen);
	top->add(&list);
	// Rows are 10 high, so 15 pixels below the list's top is in row index 1. The click lands on
	// the inner list box, and the outer widget passes the action on to its own listeners.
	Click(105, 100 + 15); // the second row
	EXPECT_EQ(1, list.getSelected());
	EXPECT_EQ(1, chosen.count());
	EXPECT_EQ(gcn::Color(128, 128, 128), list.getBackgroundColor());
}

} // namespace
