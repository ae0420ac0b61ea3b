/*
 * Extends the Guichan widgets with pictures, wrapped text, scrolling and lists filled from Lua
 * tables. Where a picture is missing, the image widgets fall back to the drawing of their Guichan
 * base class. Composite widgets hold their inner containers, lists and models as members and link
 * them by pointer, so their destructors unlink the content before the members die. The drop-down
 * functions at the end swap the inner parts of a gcn::DropDown and keep track of who deletes them.
 */
#include "ui/engine_widgets.h"

#include <algorithm>

#include <guichan/color.hpp>
#include <guichan/exception.hpp>
#include <guichan/font.hpp>
#include <guichan/graphics.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/rectangle.hpp>

#include "tarvenoth/script.h"
#include "ui/gcn_ext.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------
// Window with one content

EngineWindow::EngineWindow() = default;

EngineWindow::EngineWindow(const std::string &caption) : gcn::Window(caption)
{
}

EngineWindow::EngineWindow(gcn::Widget *content, const std::string &caption) : gcn::Window(caption)
{
	setContent(content);
}

// Replaces the content rather than adding to it. clear() only detaches the old widget, so whoever
// created it still has to delete it; null leaves the window empty.
void EngineWindow::setContent(gcn::Widget *widget)
{
	gcn::Container::clear();
	if (widget) {
		gcn::Container::add(widget, 0, 0);
	}
	MarkGuiDirty();
}

gcn::Widget *EngineWindow::getContent() const
{
	// setContent leaves at most one child, so the first child is the content.
	return mWidgets.empty() ? nullptr : mWidgets.front();
}

// ---------------------------------------------------------------------------------------
// Image and button widgets

// An icon without a picture would measure nothing: it is refused.
static CGraphic *CheckedImage(CGraphic *image)
{
	if (!image) {
		throw gcn::Exception("ImageWidget needs a picture");
	}
	return image;
}

// The check runs inside the initialiser because gcn::Icon reads the picture's size in its own
// constructor, before this body could test the pointer.
ImageWidget::ImageWidget(CGraphic *image) : gcn::Icon(CheckedImage(image))
{
}

ButtonWidget::ButtonWidget(const std::string &caption) : gcn::Button(caption)
{
	// The hot key comes from the caption given here.
	SetWidgetHotKey(this, GetHotKey(caption));
}

ImageButton::ImageButton()
{
	setForegroundColor(gcn::Color(255, 255, 255, 255));
}

ImageButton::ImageButton(const std::string &caption) : gcn::Button(caption)
{
	setForegroundColor(gcn::Color(255, 255, 255, 255));
}

void ImageButton::setNormalImage(CGraphic *image)
{
	// The button takes the size of the new picture at once; null brings back the size that fits
	// the caption.
	normalImage = image;
	adjustSize();
}

void ImageButton::adjustSize()
{
	if (normalImage) {
		setSize(normalImage->getWidth(), normalImage->getHeight());
	} else {
		gcn::Button::adjustSize();
	}
}

void ImageButton::draw(gcn::Graphics *graphics)
{
	if (!normalImage) {
		gcn::Button::draw(graphics);
		return;
	}
	CGraphic *image = normalImage;
	// Disabled is tested before pressed, so a disabled button does not show its pressed picture. A
	// state without a picture of its own uses the normal one.
	if (!isEnabled()) {
		image = disabledImage ? disabledImage : normalImage;
	} else if (isPressed()) {
		image = pressedImage ? pressedImage : normalImage;
	}
	graphics->drawImage(image, 0, 0);

	graphics->setColor(getForegroundColor());
	const int h = getHeight();
	const int fh = getFont()->getHeight();
	gcn::Graphics::Alignment alignment = getAlignment();
	int x;
	switch (alignment) {
		case gcn::Graphics::CENTER: x = getWidth() / 2; break;
		case gcn::Graphics::RIGHT: x = getWidth() - 4; break;
		// An alignment other than centre or right is treated as left, and the variable is changed
		// too because drawText takes it below.
		default: x = 4, alignment = gcn::Graphics::LEFT; break;
	}
	const int y = h / 2 - fh / 2;
	graphics->setFont(getFont());
	// The caption moves 2 pixels further right and down while the button is pressed. With a height
	// of 40 and a font height of 14, y is 20 - 7 = 13, so the text is drawn at 15, or at 17 when
	// pressed.
	const int shift = isPressed() ? 4 : 2;
	graphics->drawText(getCaption(), x + shift, y + shift, alignment);

	if (isFocused()) {
		graphics->drawRectangle(gcn::Rectangle(0, 0, getWidth(), getHeight()));
	}
}

// ---------------------------------------------------------------------------------------
// Check boxes and radio buttons

namespace {

// The result is null when the picture for that state is not set; the drawBox methods then let the
// Guichan base class draw the box.
CGraphic *ChooseBoxImage(const BoxImages &images, bool marked, bool down)
{
	if (marked) {
		return down ? images.checkedPressed : images.checkedNormal;
	}
	return down ? images.uncheckedPressed : images.uncheckedNormal;
}

// The size of a box with its caption: the box as wide as its unchecked image (or the line
// height), half a box of space, then the caption.
void AdjustBoxSize(gcn::Widget &w, const BoxImages &images, const std::string &caption)
{
	const int h = w.getFont()->getHeight();
	const int text = w.getFont()->getWidth(caption);
	if (images.uncheckedNormal) {
		// An image 20 wide and a caption 60 wide give 20 + 10 + 60 = 90. The height is the larger
		// of the text's and the image's, so neither is cut off.
		const int iw = images.uncheckedNormal->getWidth();
		w.setSize(iw + iw / 2 + text, std::max(h, images.uncheckedNormal->getHeight()));
	} else {
		w.setSize(h + h / 2 + text, h);
	}
}

void DrawBoxCaption(gcn::Widget &w, gcn::Graphics *graphics, const BoxImages &images,
                    const std::string &caption)
{
	graphics->setFont(w.getFont());
	graphics->setColor(w.getForegroundColor());
	// This must match the box width used in AdjustBoxSize, or the caption would no longer fit the
	// widget. Without an image the widget height stands in for the line height, which is equal
	// after adjustSize.
	const int s = images.uncheckedNormal ? images.uncheckedNormal->getWidth() : w.getHeight();
	const int x = s + s / 2;
	graphics->drawText(caption, x - 2, 0, gcn::Graphics::LEFT);
	if (w.isFocused()) {
		// The frame starts 2 pixels left of the text and ends one pixel inside the right edge: (x
		// - 4) + (width - x + 3) = width - 1.
		graphics->drawRectangle(gcn::Rectangle(x - 4, 0, w.getWidth() - x + 3, w.getHeight()));
	}
}

} // namespace

ImageCheckBox::ImageCheckBox() = default;

ImageCheckBox::ImageCheckBox(const std::string &caption, bool marked) : gcn::CheckBox(caption, marked)
{
}

void ImageCheckBox::adjustSize()
{
	AdjustBoxSize(*this, images, getCaption());
}

void ImageCheckBox::drawBox(gcn::Graphics *graphics)
{
	CGraphic *image = ChooseBoxImage(images, isSelected(), mouseDown);
	if (!image) {
		gcn::CheckBox::drawBox(graphics);
		return;
	}
	// Centred vertically, as the caption may be taller than the image.
	graphics->drawImage(image, 0, (getHeight() - image->getHeight()) / 2);
}

void ImageCheckBox::draw(gcn::Graphics *graphics)
{
	drawBox(graphics);
	DrawBoxCaption(*this, graphics, images, getCaption());
}

void ImageCheckBox::mousePressed(gcn::MouseEvent &mouseEvent)
{
	// mouseDown only selects the pressed picture; the marked state is not touched here.
	if (mouseEvent.getButton() == gcn::MouseEvent::LEFT && hasMouse) {
		mouseDown = true;
	}
}

void ImageCheckBox::mouseReleased(gcn::MouseEvent &mouseEvent)
{
	// Unlike the press, the release does not ask for hasMouse: the pointer may have left the box
	// meanwhile, and the box would stay drawn as pressed.
	if (mouseEvent.getButton() == gcn::MouseEvent::LEFT) {
		mouseDown = false;
	}
}

void ImageCheckBox::mouseEntered(gcn::MouseEvent &)
{
	hasMouse = true;
}

void ImageCheckBox::mouseExited(gcn::MouseEvent &)
{
	hasMouse = false;
}

ImageRadioButton::ImageRadioButton() = default;

ImageRadioButton::ImageRadioButton(const std::string &caption, const std::string &group, bool marked)
	: gcn::RadioButton(caption, group, marked)
{
}

void ImageRadioButton::adjustSize()
{
	// Size, picture choice and caption share the helpers of the check box, so both kinds of box
	// line up.
	AdjustBoxSize(*this, images, getCaption());
}

void ImageRadioButton::drawBox(gcn::Graphics *graphics)
{
	// isSelected() comes from gcn::RadioButton, which handles the group; this class only chooses
	// the picture for it.
	CGraphic *image = ChooseBoxImage(images, isSelected(), mouseDown);
	if (!image) {
		gcn::RadioButton::drawBox(graphics);
		return;
	}
	graphics->drawImage(image, 0, (getHeight() - image->getHeight()) / 2);
}

void ImageRadioButton::draw(gcn::Graphics *graphics)
{
	drawBox(graphics);
	DrawBoxCaption(*this, graphics, images, getCaption());
}

void ImageRadioButton::mousePressed(gcn::MouseEvent &mouseEvent)
{
	if (mouseEvent.getButton() == gcn::MouseEvent::LEFT && hasMouse) {
		mouseDown = true;
	}
}

void ImageRadioButton::mouseReleased(gcn::MouseEvent &mouseEvent)
{
	// Cleared wherever the pointer is, as in ImageCheckBox, so the pressed picture does not stick.
	if (mouseEvent.getButton() == gcn::MouseEvent::LEFT) {
		mouseDown = false;
	}
}

void ImageRadioButton::mouseEntered(gcn::MouseEvent &)
{
	hasMouse = true;
}

void ImageRadioButton::mouseExited(gcn::MouseEvent &)
{
	hasMouse = false;
}

// ---------------------------------------------------------------------------------------
// Slider

ImageSlider::ImageSlider(double scaleEnd) : gcn::Slider(scaleEnd)
{
}

ImageSlider::ImageSlider(double scaleStart, double scaleEnd) : gcn::Slider(scaleStart, scaleEnd)
{
}

void ImageSlider::setMarkerImage(CGraphic *image)
{
	markerImage = image;
	if (image) {
		// The slider derives the marker's position from its length, so the length has to follow
		// the picture. Null keeps the last length.
		setMarkerLength(image->getWidth());
	}
}

void ImageSlider::draw(gcn::Graphics *graphics)
{
	// The background picture decides the whole look: without one, gcn::Slider::draw is used.
	if (!backgroundImage) {
		gcn::Slider::draw(graphics);
		return;
	}
	graphics->drawImage(backgroundImage, 0, 0);
	drawMarker(graphics);
}

void ImageSlider::drawMarker(gcn::Graphics *graphics)
{
	if (!markerImage) {
		gcn::Slider::drawMarker(graphics);
		return;
	}
	const int p = getMarkerPosition();
	if (getOrientation() == VERTICAL) {
		// A vertical slider counts from the bottom, while y grows downwards: with height 100,
		// marker length 10 and p = 30, the picture is drawn at y = 60.
		graphics->drawImage(markerImage, 0, getHeight() - getMarkerLength() - p);
	} else {
		graphics->drawImage(markerImage, p, 0);
	}
}

// ---------------------------------------------------------------------------------------
// Multi-line label

MultiLineLabel::MultiLineLabel() = default;

// The huge line width means that, in practice, only newlines break the text until setLineWidth is
// called. Wrapping comes before adjustSize because the size is measured from the wrapped lines.
MultiLineLabel::MultiLineLabel(const std::string &caption) : caption(caption), lineWidth(999999)
{
	wordWrap();
	adjustSize();
}

void MultiLineLabel::setCaption(const std::string &text)
{
	caption = text;
	// Only the lines are rebuilt; the widget keeps its size until adjustSize is called.
	wordWrap();
	MarkGuiDirty();
}

void MultiLineLabel::setAlignment(int a)
{
	// The check comes before the assignment, so a refused value leaves the old alignment in place.
	if (a != LEFT && a != CENTER && a != RIGHT) {
		throw gcn::Exception("Unknown alignment.");
	}
	alignment = a;
	MarkGuiDirty();
}

void MultiLineLabel::setVerticalAlignment(int a)
{
	if (a != TOP && a != CENTER && a != BOTTOM) {
		throw gcn::Exception("Unknown alignment.");
	}
	verticalAlignment = a;
	MarkGuiDirty();
}

void MultiLineLabel::setLineWidth(int width)
{
	lineWidth = width;
	// The lines depend on the width, so they are rebuilt at once; the widget's own size is left to
	// adjustSize.
	wordWrap();
}

void MultiLineLabel::adjustSize()
{
	int widest = 0;
	for (const std::string &line : lines) {
		widest = std::max(widest, getFont()->getWidth(line));
	}
	// The cap matters when a single word is wider than lineWidth: such a line is kept whole and
	// would otherwise widen the label.
	setWidth(lines.empty() ? 0 : std::min(lineWidth, widest));
	setHeight(int(lines.size()) * getFont()->getHeight());
}

// Cuts lines greedily off the front of text until the rest fits. With a fixed-width font and room
// for 10 characters, "the quick brown fox" tries "the", "the quick" and "the quick brown"; the
// last is too wide, so "the quick" becomes a line, and the remaining "brown fox" fits as the
// second.
void MultiLineLabel::wordWrap()
{
	const gcn::Font *font = getFont();
	lines.clear();
	std::string text = caption;
	const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };

	for (;;) {
		// What is left fits on one line.
		if (text.find('\n') == std::string::npos && font->getWidth(text) <= lineWidth) {
			// An empty caption ends here too and gives one empty line, so the label still has the
			// height of a line.
			lines.push_back(text);
			return;
		}
		// first stays true until a word has fitted on the line; last is then the index of the
		// separator after the last fitting word, and start is where the search for the next
		// separator begins.
		bool first = true;
		size_t last = 0;
		size_t start = 0;
		for (;;) {
			const size_t pos = text.find_first_of(" \t\n", start);
			if (pos == std::string::npos) {
				// No separator is left and nothing fitted before: the rest is one overlong word,
				// which is kept whole.
				if (first) {
					lines.push_back(text);
					return;
				}
				// The last word does not fit: the line ends before it.
				lines.push_back(text.substr(0, last));
				text = text.substr(last + 1);
				break;
			}
			// Measured from the start of the line, so the blanks between the words count towards
			// the width.
			const std::string candidate = text.substr(0, pos);
			if (font->getWidth(candidate) > lineWidth) {
				if (first) {
					// A word wider than a line stands alone on its line.
					lines.push_back(candidate);
					// Only the one separator after the word is dropped. At least one character
					// goes each time, so the loop comes to an end.
					text = text.substr(pos + 1);
					break;
				}
				lines.push_back(text.substr(0, last));
				size_t k = last;
				if (text[k] == '\n') {
					++k;
				} else {
					++k;
					// The rest of the blanks at the break goes, and one newline right after them,
					// so that wrap and newline together make a single line break. With room for
					// two characters, "ab \ncd" gives "ab" and "cd" without an empty line between
					// them.
					while (k < text.size() && isBlank(text[k])) {
						++k;
					}
					if (k < text.size() && text[k] == '\n') {
						++k;
					}
				}
				text = text.substr(k);
				break;
			}
			last = pos;
			first = false;
			// A newline ends the line even if more would fit. Two in a row give an empty candidate
			// and so an empty line, and a caption ending in a newline gets an empty last line.
			if (text[pos] == '\n') {
				lines.push_back(candidate);
				text = text.substr(pos + 1);
				break;
			}
			start = pos + 1;
		}
	}
}

void MultiLineLabel::draw(gcn::Graphics *graphics)
{
	gcn::Font *font = getFont();
	graphics->setFont(font);
	graphics->setColor(getForegroundColor());

	// Alignments come through the setters, which take only the valid ones.
	int x = 0;
	gcn::Graphics::Alignment textAlignment = gcn::Graphics::LEFT;
	if (alignment == CENTER) {
		// x is the anchor that drawText aligns each line to, not the left edge of the text.
		x = getWidth() / 2;
		textAlignment = gcn::Graphics::CENTER;
	} else if (alignment == RIGHT) {
		x = getWidth();
		textAlignment = gcn::Graphics::RIGHT;
	}
	const int fh = font->getHeight();
	const int textHeight = int(lines.size()) * fh;
	int y = 0;
	// For a height of 40 and two lines of 14, the text starts at 40 - 28 = 12 for BOTTOM and at 6
	// for CENTER. Text taller than the label gives a negative y and begins above it.
	if (verticalAlignment == BOTTOM) {
		y = getHeight() - textHeight;
	} else if (verticalAlignment == CENTER) {
		y = (getHeight() - textHeight) / 2;
	}
	for (size_t i = 0; i < lines.size(); ++i) {
		graphics->drawText(lines[i], x, y + int(i) * fh, textAlignment);
	}
}

void MultiLineLabel::drawFrame(gcn::Graphics *graphics)
{
	const gcn::Color face = getBaseColor();
	// Keeps the shifted colours in range: a channel of 230 gives 255 rather than 278 for the
	// highlight, and 182 for the shadow.
	const auto channel = [](int v) { return std::max(0, std::min(255, v)); };
	const gcn::Color highlight(channel(face.r + 48), channel(face.g + 48), channel(face.b + 48), face.a);
	const gcn::Color shadow(channel(face.r - 48), channel(face.g - 48), channel(face.b - 48), face.a);
	const int border = int(getFrameSize());
	// The frame lies around the widget, so w and h are the last column and row including the
	// border on both sides: width 100 with border 2 covers columns 0 to 103.
	const int w = getWidth() + 2 * border - 1;
	const int h = getHeight() + 2 * border - 1;
	// One ring per border pixel, each a pixel further in. The shadow is at the top and left and
	// the highlight at the bottom and right, which makes the content look sunken. The line ends
	// are staggered so that no corner pixel is drawn twice.
	for (int i = 0; i < border; ++i) {
		graphics->setColor(shadow);
		graphics->drawLine(i, i, w - i, i);
		graphics->drawLine(i, i + 1, i, h - i - 1);
		graphics->setColor(highlight);
		graphics->drawLine(w - i, i + 1, w - i, h - i);
		graphics->drawLine(i, h - i, w - i - 1, h - i);
	}
}

// ---------------------------------------------------------------------------------------
// Progress box

StatBoxWidget::StatBoxWidget(int width, int height)
{
	setSize(width, height);
	// In draw, the background colour fills the box, the base colour outlines it and the foreground
	// colour fills the bar.
	setBackgroundColor(gcn::Color(0, 0, 0, 255));
	setBaseColor(gcn::Color(255, 255, 255, 255));
	setForegroundColor(gcn::Color(128, 128, 128, 255));
}

void StatBoxWidget::setCaption(const std::string &text)
{
	caption = text;
	MarkGuiDirty();
}

void StatBoxWidget::setPercent(unsigned int value)
{
	MarkGuiDirty();
	// Stored as given, also above 100; draw limits the bar.
	percent = value;
}

void StatBoxWidget::draw(gcn::Graphics *graphics)
{
	const int w = getWidth();
	const int h = getHeight();
	if (w <= 0 || h <= 0) {
		return;
	}
	graphics->setColor(getBackgroundColor());
	graphics->fillRectangle(gcn::Rectangle(0, 0, w, h));
	graphics->setColor(getBaseColor());
	graphics->drawRectangle(gcn::Rectangle(1, 1, w - 2, h - 2));

	// The bar: percent of the width less the margins, never past the box.
	const unsigned long long filled = static_cast<unsigned long long>(w) * percent / 100;
	// The product is 64 bits wide so that a large percent cannot overflow it. With w = 200, 50
	// percent gives 100 - 4 = 96 and 250 percent is capped to 200 - 4 = 196; 1 percent gives -2,
	// and the test below then leaves the bar out.
	const int bar = int(std::min<unsigned long long>(filled, static_cast<unsigned long long>(w))) - 4;
	if (bar > 0 && h > 4) {
		graphics->setColor(getForegroundColor());
		graphics->fillRectangle(gcn::Rectangle(2, 2, bar, h - 4));
	}

	gcn::Font *font = getFont();
	graphics->setFont(font);
	// The text is centred by its measured width, hence the LEFT alignment.
	graphics->drawText(caption, (w - font->getWidth(caption)) / 2, (h - font->getHeight()) / 2,
	                   gcn::Graphics::LEFT);
}

// ---------------------------------------------------------------------------------------
// Scrolling credits

ScrollingWidget::ScrollingWidget(int width, int height)
{
	container.setDimension(gcn::Rectangle(0, 0, width, height));
	container.setOpaque(false);
	setContent(&container);
	setScrollPolicy(SHOW_NEVER, SHOW_NEVER);
	setDimension(gcn::Rectangle(0, 0, width, height));
	// Credits scroll over whatever lies behind them.
	setOpaque(false);
}

ScrollingWidget::~ScrollingWidget()
{
	// The container is a member and is destroyed before the gcn::ScrollArea base, whose destructor
	// would otherwise still reach for it as its content.
	setContent(nullptr);
}

void ScrollingWidget::add(gcn::Widget *widget, int x, int y)
{
	container.add(widget, x, y);
	// The container only grows: a widget 50 high at y = 300 in a container 200 high makes it 350,
	// which also lengthens the way logic scrolls.
	if (container.getWidth() < x + widget->getWidth()) {
		container.setWidth(x + widget->getWidth());
	}
	if (container.getHeight() < y + widget->getHeight()) {
		container.setHeight(y + widget->getHeight());
	}
}

void ScrollingWidget::restart()
{
	container.setY(0);
	scrollPos = 0;
	// Content that is exactly as high as the widget counts as finished from the start, so logic
	// sends no action event for it.
	finished = container.getHeight() == getHeight();
	MarkGuiDirty();
}

void ScrollingWidget::logic()
{
	MarkGuiDirty();
	const float h = float(container.getHeight());
	// Scrolls until the bottom of the container is about to reach the top edge. With a height of
	// 300 and a speed of 1, the position stops at -299, where -299 + 300 - 1 is no longer above 0.
	if (scrollPos + h - speed > 0) {
		scrollPos -= speed;
		container.setY(int(scrollPos));
	} else if (!finished) {
		// The flag is set before the event goes out, so listeners hear of the end once and a
		// listener that calls restart does not have its state overwritten.
		finished = true;
		distributeActionEvent();
	}
}

// ---------------------------------------------------------------------------------------
// Window kept inside its parent

Windows::Windows(const std::string &caption, int width, int height) : EngineWindow(caption)
{
	// Three layers: the container holds the widgets, the scroll area shows it and the window
	// frames the scroll area. Both inner parts need their size before resizeToContent measures
	// them.
	container.setSize(width, height);
	scroll.setContent(&container);
	scroll.setSize(width, height);
	setContent(&scroll);
	resizeToContent();
}

Windows::~Windows()
{
	// Unlinked from the inside out, because both members are destroyed before the base window that
	// points to them.
	scroll.setContent(nullptr);
	setContent(nullptr);
}

void Windows::add(gcn::Widget *widget, int x, int y)
{
	container.add(widget, x, y);
	// Only the container grows; the scroll area and the window keep the size given at
	// construction.
	if (container.getWidth() < x + widget->getWidth()) {
		container.setWidth(x + widget->getWidth());
	}
	if (container.getHeight() < y + widget->getHeight()) {
		container.setHeight(y + widget->getHeight());
	}
}

void Windows::setBaseColor(const gcn::Color &color)
{
	gcn::Window::setBaseColor(color);
	container.setBaseColor(color);
}

void Windows::setBackgroundColor(const gcn::Color &color)
{
	gcn::Window::setBackgroundColor(color);
	scroll.setBackgroundColor(color);
}

void Windows::mouseDragged(gcn::MouseEvent &mouseEvent)
{
	// Only a drag of this movable window that a press has started is handled here; the rest goes
	// to the library.
	if (mouseEvent.isConsumed() || mouseEvent.getSource() != this || !mMoved || !isMovable()) {
		gcn::Window::mouseDragged(mouseEvent);
		return;
	}
	// Mouse positions are relative to the window, so the distance from the grab point is how far
	// the window has to move.
	int dx = mouseEvent.getX() - mDragOffsetX;
	int dy = mouseEvent.getY() - mDragOffsetY;
	const int x = getX();
	const int y = getY();
	// The area the window must stay in: its parent's, or the screen's for a window alone.
	const int areaW = getParent() ? getParent()->getWidth() : Video.Width;
	const int areaH = getParent() ? getParent()->getHeight() : Video.Height;
	// The step is shortened, not refused, so the window slides up to the edge: x = 10 with dx =
	// -25 gives dx = -10.
	if (x + dx < 0) {
		dx = -x;
	}
	if (y + dy < 0) {
		dy = -y;
	}
	// Likewise on the right: x = 430, width 200 and dx = 20 in an area of 640 would reach 650, so
	// dx becomes 10. This test comes last and wins over the left edge when the window is wider
	// than the area.
	if (x + getWidth() + dx >= areaW) {
		dx = areaW - (x + getWidth());
	}
	if (y + getHeight() + dy >= areaH) {
		dy = areaH - (y + getHeight());
	}
	setPosition(x + dx, y + dy);

	// The drawn cursor stays on the grab point, also where the window stopped at an edge.
	int ax, ay;
	// Read after the move, since the cursor needs screen coordinates and the window's own position
	// is relative to its parent.
	getAbsolutePosition(ax, ay);
	CursorX = ax + mDragOffsetX;
	CursorY = ay + mDragOffsetY;
	MarkGuiDirty();
	// Keeps the widgets further up from treating the same drag as theirs.
	mouseEvent.consume();
}

// ---------------------------------------------------------------------------------------
// Lists from Lua tables

void LuaListModel::setList(lua_State *l, int index)
{
	// Makes a negative index absolute, so that it still names the table when values are pushed
	// above it: with three values on the stack, -1 becomes 3.
	if (index < 0) {
		index = lua_gettop(l) + index + 1;
	}
	// Tested before the list is cleared, so a wrong argument leaves the old rows. luaL_error does
	// not return.
	if (!lua_istable(l, index)) {
		luaL_error(l, "setList: a table of texts expected, got %s", luaL_typename(l, index));
	}
	list.clear();
	const int n = int(lua_objlen(l, index));
	// Lua counts from 1, the list from 0: table entry 1 becomes row 0.
	for (int i = 1; i <= n; ++i) {
		lua_rawgeti(l, index, i);
		// Copied while the value is still on the stack, as Lua does not promise to keep a string
		// after its pop.
		const std::string element = LuaToString(l, -1);
		lua_pop(l, 1);
		list.push_back(element);
	}
	MarkGuiDirty();
}

std::string LuaListModel::getElementAt(int i)
{
	// An index out of range, such as the -1 of an empty selection, gives an empty text.
	return i >= 0 && i < int(list.size()) ? list[size_t(i)] : std::string();
}

ListBoxWidget::ListBoxWidget(int width, int height)
{
	setDimension(gcn::Rectangle(0, 0, width, height));
	setContent(&listbox);
	setBackgroundColor(gcn::Color(128, 128, 128, 255));
}

ListBoxWidget::~ListBoxWidget()
{
	// The list box is a member and dies before the scroll area base, so it is unlinked here.
	setContent(nullptr);
}

void ListBoxWidget::setList(lua_State *l, int index)
{
	// The model is filled first because adjustSize measures its rows.
	lualistmodel.setList(l, index);
	listbox.setListModel(&lualistmodel);
	adjustSize();
}

void ListBoxWidget::setBackgroundColor(const gcn::Color &color)
{
	// The area and the list share one colour, so no edge shows where the list is smaller than the
	// area.
	gcn::ScrollArea::setBackgroundColor(color);
	gcn::ScrollArea::setBaseColor(color);
	listbox.setBackgroundColor(color);
}

void ListBoxWidget::addActionListener(gcn::ActionListener *listener)
{
	// The inner list box sends the actions, so listeners registered with the outer widget have to
	// go there.
	listbox.addActionListener(listener);
}

void ListBoxWidget::setFont(gcn::Font *font)
{
	listbox.setFont(font);
	// adjustSize only widens, so the width is first put back to the area's; otherwise a smaller
	// font would keep the width of the larger one.
	listbox.setWidth(getWidth());
	adjustSize();
}

void ListBoxWidget::adjustSize()
{
	// Starts from the present width, so short rows do not make the list narrower.
	int width = listbox.getWidth();
	for (const std::string &row : lualistmodel.list) {
		width = std::max(width, listbox.getFont()->getWidth(row));
	}
	listbox.setWidth(width);
}

namespace {

// The drop-down keeps its parts to itself; these reach them.
struct DropDownAccess : gcn::DropDown
{
	// Named through the derived class, the protected members are accessible, yet the resulting
	// pointers have the base class's type. They can therefore be applied to a plain gcn::DropDown
	// without a cast.
	static gcn::ListBox *gcn::DropDown::*ListBox() { return &DropDownAccess::mListBox; }
	static gcn::ScrollArea *gcn::DropDown::*ScrollArea() { return &DropDownAccess::mScrollArea; }
	static bool gcn::DropDown::*InternalListBox() { return &DropDownAccess::mInternalListBox; }
	static bool gcn::DropDown::*InternalScrollArea() { return &DropDownAccess::mInternalScrollArea; }
	static void (gcn::BasicContainer::*Add())(gcn::Widget *) { return &DropDownAccess::add; }
	static void (gcn::BasicContainer::*Remove())(gcn::Widget *) { return &DropDownAccess::remove; }
};

} // namespace

gcn::ListBox *DropDownListBox(gcn::DropDown *dropDown)
{
	return dropDown->*DropDownAccess::ListBox();
}

gcn::ScrollArea *DropDownScrollArea(gcn::DropDown *dropDown)
{
	return dropDown->*DropDownAccess::ScrollArea();
}

void SetDropDownListBox(gcn::DropDown *dropDown, gcn::ListBox *listBox)
{
	gcn::ListBox *old = DropDownListBox(dropDown);
	// Null is ignored, and setting the present list again must not reach the delete below.
	if (!listBox || listBox == old) {
		return;
	}
	// The old list may belong to someone else and live on, so it must stop reporting to this
	// drop-down.
	old->removeActionListener(dropDown);
	old->removeSelectionListener(dropDown);
	// The new list takes over the rows; a model it had before is replaced.
	listBox->setListModel(dropDown->getListModel());
	listBox->addActionListener(dropDown);
	listBox->addSelectionListener(dropDown);
	DropDownScrollArea(dropDown)->setContent(listBox);
	dropDown->*DropDownAccess::ListBox() = listBox;
	// Only a list the drop-down made itself is deleted, and only after the scroll area and the
	// member point to the new one.
	if (dropDown->*DropDownAccess::InternalListBox()) {
		delete old;
	}
	// Marks the new list as the caller's: the drop-down will not delete it, so it has to outlive
	// its use here.
	dropDown->*DropDownAccess::InternalListBox() = false;
	MarkGuiDirty();
}

void SetDropDownScrollArea(gcn::DropDown *dropDown, gcn::ScrollArea *scrollArea)
{
	gcn::ScrollArea *old = DropDownScrollArea(dropDown);
	if (!scrollArea || scrollArea == old) {
		return;
	}
	// The list box moves on to the new area, so the old one lets go of it before it can be
	// deleted.
	old->setContent(nullptr);
	(dropDown->*DropDownAccess::Remove())(old);
	scrollArea->setContent(DropDownListBox(dropDown));
	(dropDown->*DropDownAccess::Add())(scrollArea);
	dropDown->*DropDownAccess::ScrollArea() = scrollArea;
	// The same ownership rule as for the list box: an area supplied by a caller stays the
	// caller's.
	if (dropDown->*DropDownAccess::InternalScrollArea()) {
		delete old;
	}
	dropDown->*DropDownAccess::InternalScrollArea() = false;
	MarkGuiDirty();
}

DropDownWidget::DropDownWidget() = default;

void DropDownWidget::setList(lua_State *l, int index)
{
	listmodel.setList(l, index);
	// Handed over after filling, so the drop-down finds the new rows when it takes the model.
	setListModel(&listmodel);
}

gcn::ListBox *DropDownWidget::getListBox()
{
	return mListBox;
}

void DropDownWidget::setSize(int width, int height)
{
	gcn::Widget::setSize(width, height);
	// The list box gets the same size, so its rows can span the width of the drop-down.
	mListBox->setSize(width, height);
}
