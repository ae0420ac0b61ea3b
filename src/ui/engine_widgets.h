#ifndef UI_ENGINE_WIDGETS_H
#define UI_ENGINE_WIDGETS_H

// The engine's own widgets, each a widget of the library that draws from engine graphics
// instead of the library's plain shapes, or adds what the menus need: a word-wrapping
// label, a progress box, a self-scrolling area for the credits, a window that keeps itself
// inside its parent, and a list box and a drop-down filled from Lua tables. Focus, keys,
// action events and hot keys stay the library's.
//
// Widgets hold their images (CGraphic) by pointer and do not own them; a null image is
// "not set", and the widget then draws as the library's widget does. Scripts keep the
// graphics loaded while a widget shows them.

#include <string>
#include <vector>

#include <guichan/listmodel.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/dropdown.hpp>
#include <guichan/widgets/icon.hpp>
#include <guichan/widgets/listbox.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/scrollarea.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/window.hpp>

struct lua_State;
class CGraphic;

// The library's window holds any number of children; the menus' window holds one content.
class EngineWindow : public gcn::Window
{
public:
	EngineWindow();
	explicit EngineWindow(const std::string &caption);
	EngineWindow(gcn::Widget *content, const std::string &caption);

	// The one child of the window (null removes it).
	void setContent(gcn::Widget *widget);
	gcn::Widget *getContent() const;
};

class ImageWidget : public gcn::Icon
{
public:
	explicit ImageWidget(CGraphic *image);
};

// A button whose caption marks its hot key ("~!x", or a key name between "~<" and "~>").
class ButtonWidget : public gcn::Button
{
public:
	explicit ButtonWidget(const std::string &caption);
};

class ImageButton : public gcn::Button
{
public:
	ImageButton();
	explicit ImageButton(const std::string &caption);

	// The normal image gives the button its size.
	void setNormalImage(CGraphic *image);
	void setPressedImage(CGraphic *image) { pressedImage = image; }
	void setDisabledImage(CGraphic *image) { disabledImage = image; }
	void adjustSize();
	void draw(gcn::Graphics *graphics) override;

	CGraphic *normalImage = nullptr;
	CGraphic *pressedImage = nullptr;
	CGraphic *disabledImage = nullptr;
};

// The box of a check box or radio button from four images: unchecked or checked, each normal
// or while the left button is held on it. There is no fallback between the four: a missing
// one draws the library's box.
struct BoxImages
{
	CGraphic *uncheckedNormal = nullptr;
	CGraphic *uncheckedPressed = nullptr;
	CGraphic *checkedNormal = nullptr;
	CGraphic *checkedPressed = nullptr;
};

class ImageCheckBox : public gcn::CheckBox
{
public:
	ImageCheckBox();
	ImageCheckBox(const std::string &caption, bool marked = false);

	void setUncheckedNormalImage(CGraphic *image) { images.uncheckedNormal = image; }
	void setUncheckedPressedImage(CGraphic *image) { images.uncheckedPressed = image; }
	void setCheckedNormalImage(CGraphic *image) { images.checkedNormal = image; }
	void setCheckedPressedImage(CGraphic *image) { images.checkedPressed = image; }
	void adjustSize();

	void draw(gcn::Graphics *graphics) override;
	void drawBox(gcn::Graphics *graphics) override;
	void mousePressed(gcn::MouseEvent &mouseEvent) override;
	void mouseReleased(gcn::MouseEvent &mouseEvent) override;
	void mouseEntered(gcn::MouseEvent &mouseEvent) override;
	void mouseExited(gcn::MouseEvent &mouseEvent) override;

	BoxImages images;
	bool mouseDown = false;
	bool hasMouse = false;
};

class ImageRadioButton : public gcn::RadioButton
{
public:
	ImageRadioButton();
	ImageRadioButton(const std::string &caption, const std::string &group, bool marked = false);

	void setUncheckedNormalImage(CGraphic *image) { images.uncheckedNormal = image; }
	void setUncheckedPressedImage(CGraphic *image) { images.uncheckedPressed = image; }
	void setCheckedNormalImage(CGraphic *image) { images.checkedNormal = image; }
	void setCheckedPressedImage(CGraphic *image) { images.checkedPressed = image; }
	void adjustSize();

	void draw(gcn::Graphics *graphics) override;
	void drawBox(gcn::Graphics *graphics) override;
	void mousePressed(gcn::MouseEvent &mouseEvent) override;
	void mouseReleased(gcn::MouseEvent &mouseEvent) override;
	void mouseEntered(gcn::MouseEvent &mouseEvent) override;
	void mouseExited(gcn::MouseEvent &mouseEvent) override;

	BoxImages images;
	bool mouseDown = false;
	bool hasMouse = false;
};

class ImageSlider : public gcn::Slider
{
public:
	explicit ImageSlider(double scaleEnd = 1.0);
	ImageSlider(double scaleStart, double scaleEnd);

	// The marker is as long as its image is wide.
	void setMarkerImage(CGraphic *image);
	void setBackgroundImage(CGraphic *image) { backgroundImage = image; }
	void draw(gcn::Graphics *graphics) override;
	void drawMarker(gcn::Graphics *graphics) override;

	CGraphic *markerImage = nullptr;
	CGraphic *backgroundImage = nullptr;
};

// A label whose caption is cut into lines at blanks, tabs and newlines, each line at most
// lineWidth pixels wide where its words allow.
class MultiLineLabel : public gcn::Widget
{
public:
	enum Alignment { LEFT = 0, CENTER = 1, RIGHT = 2, TOP = 3, BOTTOM = 4 };

	// Empty and without wrapping (line width 0).
	MultiLineLabel();
	// Wrapped at a width no caption reaches, then sized to its lines.
	explicit MultiLineLabel(const std::string &caption);

	void setCaption(const std::string &caption);
	const std::string &getCaption() const { return caption; }
	// LEFT, CENTER or RIGHT; anything else throws the library's "Unknown alignment.".
	void setAlignment(int alignment);
	int getAlignment() const { return alignment; }
	// TOP, CENTER or BOTTOM; anything else throws "Unknown alignment.".
	void setVerticalAlignment(int alignment);
	int getVerticalAlignment() const { return verticalAlignment; }
	// Wraps again; the size stays.
	void setLineWidth(int width);
	int getLineWidth() const { return lineWidth; }
	// As wide as the widest line (at most the line width), as high as the lines.
	void adjustSize();
	const std::vector<std::string> &getLines() const { return lines; }

	void draw(gcn::Graphics *graphics) override;
	void drawFrame(gcn::Graphics *graphics) override;

private:
	void wordWrap();

	std::string caption;
	std::vector<std::string> lines;
	int alignment = LEFT;
	int verticalAlignment = TOP;
	int lineWidth = 0;
};

// A box with a bar that fills the given per cent of it, and a caption centred over it.
class StatBoxWidget : public gcn::Widget
{
public:
	StatBoxWidget(int width, int height);

	void setCaption(const std::string &caption);
	const std::string &getCaption() const { return caption; }
	// Any value; the bar never reaches past the box.
	void setPercent(unsigned int percent);
	unsigned int getPercent() const { return percent; }
	void draw(gcn::Graphics *graphics) override;

private:
	std::string caption;
	unsigned int percent = 100;
};

// A scroll area without bars whose content moves up by itself, speed pixels a frame, until
// it has gone; it then fires its action once (until restart).
class ScrollingWidget : public gcn::ScrollArea
{
public:
	ScrollingWidget(int width, int height);
	~ScrollingWidget() override;

	// Adds to the content, which grows to hold the widget.
	void add(gcn::Widget *widget, int x, int y);
	void restart();
	void setSpeed(float speed) { this->speed = speed; }
	float getSpeed() const { return speed; }
	void logic() override;

	gcn::Container container;
	float speed = 1.0f;
	float scrollPos = 0.0f;
	bool finished = false;
};

// A window whose content is a scroll area over a container of its own, and which cannot be
// dragged out of its parent.
class Windows : public EngineWindow
{
public:
	Windows(const std::string &caption, int width, int height);
	~Windows() override;

	// Adds to the scrolled content, which grows to hold the widget.
	void add(gcn::Widget *widget, int x, int y);
	void setBaseColor(const gcn::Color &color);
	void setBackgroundColor(const gcn::Color &color);
	void mouseDragged(gcn::MouseEvent &mouseEvent) override;

	gcn::ScrollArea scroll;
	gcn::Container container;
};

// The rows of a list from a Lua table of strings.
class LuaListModel : public gcn::ListModel
{
public:
	// Reads elements 1 to n of the table at the stack index; an element that is not a string
	// is a Lua error (the strings read before it stay).
	void setList(lua_State *l, int index);
	int getNumberOfElements() override { return int(list.size()); }
	// The empty text for a row that does not exist.
	std::string getElementAt(int i) override;

	std::vector<std::string> list;
};

class ListBoxWidget : public gcn::ScrollArea
{
public:
	ListBoxWidget(int width, int height);
	~ListBoxWidget() override;

	void setList(lua_State *l, int index);
	void setSelected(int row) { listbox.setSelected(row); }
	int getSelected() const { return listbox.getSelected(); }
	void setBackgroundColor(const gcn::Color &color);
	// Listeners hear the choices in the list.
	void addActionListener(gcn::ActionListener *listener);
	void setFont(gcn::Font *font);
	// The list is at least as wide as its widest row.
	void adjustSize();

	LuaListModel lualistmodel;
	gcn::ListBox listbox;
};

class DropDownWidget : public gcn::DropDown
{
public:
	DropDownWidget();

	void setList(lua_State *l, int index);
	gcn::ListBox *getListBox();
	// The drop-down and its list box both take the size.
	void setSize(int width, int height);

	LuaListModel listmodel;
};

// The drop-down's own parts, which the library keeps to itself.
gcn::ListBox *DropDownListBox(gcn::DropDown *dropDown);
gcn::ScrollArea *DropDownScrollArea(gcn::DropDown *dropDown);
// Replaces a part; the drop-down no longer owns a replacement (its caller does).
void SetDropDownListBox(gcn::DropDown *dropDown, gcn::ListBox *listBox);
void SetDropDownScrollArea(gcn::DropDown *dropDown, gcn::ScrollArea *scrollArea);

#endif
