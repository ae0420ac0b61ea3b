/*
 * Carries out what scripts ask of widgets, picking the engine class's own method by a cast where
 * the base class would run the wrong one. When a widget starts to point at another object, that
 * object is also recorded under the widget with KeepWidget or KeepBoundObject, followed by
 * ReleaseOnDeath, so that the record lasts no longer than its holder. Bad arguments are refused by
 * throwing gcn::Exception, which the catch blocks of TOLUA_ENGINE_CATCH turn into a Lua error.
 */
#include "bindings/widget_bindings.h"

#include <algorithm>

#include <guichan/exception.hpp>

// ---------------------------------------------------------------------------------------
// Every widget: the library's setters are not virtual, so the entry of the base class finds
// the engine widget's own setter here.

void WidgetSetSize(gcn::Widget *w, int width, int height)
{
	if (gcn::DropDown *d = dynamic_cast<gcn::DropDown *>(w)) {
		if (DropDownWidget *dd = dynamic_cast<DropDownWidget *>(d)) {
			dd->setSize(width, height);
			return;
		}
	}
	// Reached by a plain gcn::DropDown too: only DropDownWidget has a size setter that must be
	// called through its own type.
	w->setSize(width, height);
	MarkGuiDirty();
}

void WidgetSetBorderSize(gcn::Widget *w, int size)
{
	// A negative size would wrap to a huge number when made unsigned, so -3 is taken as 0.
	w->setFrameSize(unsigned(std::max(0, size)));
	MarkGuiDirty();
}

void WidgetSetBaseColor(gcn::Widget *w, const gcn::Color &color)
{
	if (Windows *win = dynamic_cast<Windows *>(w)) {
		win->setBaseColor(color);
	} else if (gcn::DropDown *d = dynamic_cast<gcn::DropDown *>(w)) {
		d->setBaseColor(color);
	} else {
		w->setBaseColor(color);
	}
	MarkGuiDirty();
}

void WidgetSetForegroundColor(gcn::Widget *w, const gcn::Color &color)
{
	if (gcn::DropDown *d = dynamic_cast<gcn::DropDown *>(w)) {
		d->setForegroundColor(color);
	} else {
		w->setForegroundColor(color);
	}
	MarkGuiDirty();
}

void WidgetSetBackgroundColor(gcn::Widget *w, const gcn::Color &color)
{
	// The first matching class wins, and a widget that is none of these gets the library's own
	// setter.
	if (Windows *win = dynamic_cast<Windows *>(w)) {
		win->setBackgroundColor(color);
	} else if (ListBoxWidget *list = dynamic_cast<ListBoxWidget *>(w)) {
		list->setBackgroundColor(color);
	} else if (gcn::DropDown *d = dynamic_cast<gcn::DropDown *>(w)) {
		d->setBackgroundColor(color);
	} else {
		w->setBackgroundColor(color);
	}
	MarkGuiDirty();
}

void WidgetSetFont(gcn::Widget *w, CFont *font)
{
	if (ListBoxWidget *list = dynamic_cast<ListBoxWidget *>(w)) {
		list->setFont(font);
	} else if (gcn::DropDown *d = dynamic_cast<gcn::DropDown *>(w)) {
		d->setFont(font);
	} else {
		w->setFont(font);
	}
	MarkGuiDirty();
}

void WidgetAddActionListener(gcn::Widget *w, LuaActionListener *listener)
{
	if (!listener) {
		return;
	}
	// A list box takes listeners through its own method, which a call through the base pointer
	// would bypass.
	if (ListBoxWidget *list = dynamic_cast<ListBoxWidget *>(w)) {
		list->addActionListener(listener);
	} else {
		w->addActionListener(listener);
	}
	// The widget calls the listener until it is deleted.
	KeepBoundObject(w, listener, listener, "LuaActionListener");
	ReleaseOnDeath(w);
}

// ---------------------------------------------------------------------------------------
// Containers

// A widget inside itself would be drawn, given input and deleted without end.
static void CheckNotAnAncestor(gcn::Widget *holder, gcn::Widget *w)
{
	// The walk starts at the holder itself, so adding a widget to itself is refused as well. If A
	// holds B, adding A to B visits B, then A, and throws. A null widget matches nothing and
	// passes. Callers check before they change anything, so a refusal leaves both widgets as they
	// were.
	for (gcn::Widget *p = holder; p; p = p->getParent()) {
		if (p == w) {
			throw gcn::Exception("a widget cannot hold itself or a widget that holds it");
		}
	}
}

static void Hold(gcn::Widget *owner, gcn::Widget *w)
{
	// The widget serves as its own slot key, so a container has one record per child, and
	// ContainerRemove can release exactly that one.
	KeepWidget(owner, w, w);
	ReleaseOnDeath(owner);
	MarkGuiDirty();
}

void ContainerAdd(gcn::Container *c, gcn::Widget *w, int x, int y)
{
	if (!w) {
		return;
	}
	CheckNotAnAncestor(c, w);
	c->add(w, x, y);
	Hold(c, w);
}

void ContainerRemove(gcn::Container *c, gcn::Widget *w)
{
	if (!w) {
		return;
	}
	c->remove(w);
	// Released only after the container has let go of the widget, since the record may be all that
	// keeps Lua from collecting it.
	ReleaseBoundObject(c, w);
	MarkGuiDirty();
}

void ContainerClear(gcn::Container *c)
{
	c->clear();
	ReleaseBoundObjects(c);
	MarkGuiDirty();
}

// The one content of an area or a window is held in one slot.
static const char ContentSlot = 0;

void ScrollAreaSetContent(gcn::ScrollArea *area, gcn::Widget *w)
{
	CheckNotAnAncestor(area, w);
	area->setContent(w);
	// The shared key makes new content take the place of the old record, where Hold would add
	// another beside it. It comes after setContent, so the old content stays kept for as long as
	// the area points at it.
	KeepWidget(area, &ContentSlot, w);
	ReleaseOnDeath(area);
	MarkGuiDirty();
}

void WindowSetContent(EngineWindow *window, gcn::Widget *w)
{
	CheckNotAnAncestor(window, w);
	window->setContent(w);
	KeepWidget(window, &ContentSlot, w);
	ReleaseOnDeath(window);
}

void WindowsAdd(Windows *window, gcn::Widget *w, int x, int y)
{
	if (!w) {
		return;
	}
	CheckNotAnAncestor(window, w);
	window->add(w, x, y);
	Hold(window, w);
}

void ScrollingWidgetAdd(ScrollingWidget *area, gcn::Widget *w, int x, int y)
{
	if (!w) {
		return;
	}
	CheckNotAnAncestor(area, w);
	area->add(w, x, y);
	Hold(area, w);
}

// ---------------------------------------------------------------------------------------
// Captions, alignments and sizes

void ButtonSetCaption(gcn::Button *b, const std::string &caption)
{
	b->setCaption(caption);
	MarkGuiDirty();
}

void CheckBoxSetCaption(gcn::CheckBox *b, const std::string &caption)
{
	b->setCaption(caption);
	MarkGuiDirty();
}

void CheckBoxAdjustSize(gcn::CheckBox *b)
{
	// adjustSize is chosen by the pointer's static type, so the image variant has to be found by a
	// cast to be measured its own way.
	if (ImageCheckBox *image = dynamic_cast<ImageCheckBox *>(b)) {
		image->adjustSize();
	} else {
		b->adjustSize();
	}
	MarkGuiDirty();
}

void RadioButtonSetCaption(gcn::RadioButton *b, const std::string &caption)
{
	b->setCaption(caption);
	MarkGuiDirty();
}

void RadioButtonAdjustSize(gcn::RadioButton *b)
{
	if (ImageRadioButton *image = dynamic_cast<ImageRadioButton *>(b)) {
		image->adjustSize();
	} else {
		b->adjustSize();
	}
	MarkGuiDirty();
}

void LabelSetCaption(gcn::Label *l, const std::string &caption)
{
	l->setCaption(caption);
	MarkGuiDirty();
}

static gcn::Graphics::Alignment CheckedAlignment(int alignment)
{
	// Scripts pass plain integers; a value that is no enumerator is stopped here, before the
	// setter runs, and the old alignment stays.
	if (alignment != gcn::Graphics::LEFT && alignment != gcn::Graphics::CENTER &&
	    alignment != gcn::Graphics::RIGHT) {
		throw gcn::Exception("Unknown alignment.");
	}
	return gcn::Graphics::Alignment(alignment);
}

void LabelSetAlignment(gcn::Label *l, int alignment)
{
	l->setAlignment(CheckedAlignment(alignment));
	MarkGuiDirty();
}

int LabelAlignment(gcn::Label *l)
{
	return l->getAlignment();
}

void WindowSetCaption(EngineWindow *w, const std::string &caption)
{
	w->setCaption(caption);
	MarkGuiDirty();
}

void WindowSetAlignment(EngineWindow *w, int alignment)
{
	w->setAlignment(CheckedAlignment(alignment));
	MarkGuiDirty();
}

int WindowAlignment(EngineWindow *w)
{
	return w->getAlignment();
}

void WindowSetPadding(EngineWindow *w, int padding)
{
	// Clamped before the conversion, as an unsigned padding made from -1 would be enormous.
	w->setPadding(unsigned(std::max(0, padding)));
	MarkGuiDirty();
}

void WindowSetTitleBarHeight(EngineWindow *w, int height)
{
	w->setTitleBarHeight(unsigned(std::max(0, height)));
	MarkGuiDirty();
}

void StatBoxSetPercent(StatBoxWidget *box, int percent)
{
	// Only the lower end is limited here: -5 becomes 0, while 150 is passed on unchanged.
	box->setPercent(unsigned(std::max(0, percent)));
}

// ---------------------------------------------------------------------------------------
// Drop-downs

int DropDownGetSelected(gcn::DropDown *held)
{
	// The userdata holds the address of the gcn::Widget part, as PushNewDropDownWidget stores it,
	// which need not be the address of the drop-down itself. The pointer must therefore go through
	// DropDownFromLua before any member is used, here and in the functions below.
	return DropDownFromLua(held)->getSelected();
}

void DropDownSetSelected(gcn::DropDown *held, int row)
{
	DropDownFromLua(held)->setSelected(row);
	MarkGuiDirty();
}

gcn::ScrollArea *DropDownGetScrollArea(gcn::DropDown *held)
{
	return DropDownScrollArea(DropDownFromLua(held));
}

void DropDownSetScrollArea(gcn::DropDown *held, gcn::ScrollArea *area)
{
	gcn::DropDown *d = DropDownFromLua(held);
	SetDropDownScrollArea(d, area);
	// The drop-down keeps under its widget part, the address its death is known by.
	KeepWidget(static_cast<gcn::Widget *>(d), &ContentSlot, area);
	ReleaseOnDeath(d);
}

gcn::ListBox *DropDownGetListBox(gcn::DropDown *held)
{
	return DropDownListBox(DropDownFromLua(held));
}

void DropDownSetListBox(gcn::DropDown *held, gcn::ListBox *box)
{
	gcn::DropDown *d = DropDownFromLua(held);
	SetDropDownListBox(d, box);
	// A key of its own, because the drop-down holds a scroll area and a list box at once; under
	// ContentSlot one record would replace the other.
	static const char listBoxSlot = 0;
	KeepWidget(static_cast<gcn::Widget *>(d), &listBoxSlot, box);
	ReleaseOnDeath(d);
}

void DropDownWidgetSetList(DropDownWidget *held, lua_State *l, int &index)
{
	// The downcast is unchecked and relies on the binding having accepted only a DropDownWidget.
	// The index goes on by reference, so a change made by setList reaches the caller.
	static_cast<DropDownWidget *>(DropDownFromLua(held))->setList(l, index);
}

void DropDownWidgetSetSize(DropDownWidget *held, int width, int height)
{
	static_cast<DropDownWidget *>(DropDownFromLua(held))->setSize(width, height);
	MarkGuiDirty();
}

int PushNewDropDownWidget(lua_State *l, bool owned)
{
	DropDownWidget *d = new DropDownWidget;
	// Cast to the widget part before the pointer loses its type, so that the stored address is the
	// one DropDownFromLua expects.
	tolua_pushusertype(l, static_cast<gcn::Widget *>(d), "DropDownWidget");
	// Registered with the collector only when Lua is to own the widget; otherwise it lives until
	// something deletes it explicitly.
	if (owned) {
		tolua_register_gc(l, lua_gettop(l));
	}
	return 1;
}

void MultiLineLabelDraw(MultiLineLabel *label, gcn::Graphics *graphics)
{
	// Refused here because a script can pass nil, and drawing needs a real graphics object.
	if (!graphics) {
		throw gcn::Exception("MultiLineLabel:draw needs a graphics object");
	}
	label->draw(graphics);
}

// ---------------------------------------------------------------------------------------
// Menu screens

void MenuScreenStopAll(MenuScreen *menu, int result)
{
	// The second argument is fixed to true, so a script chooses only the result.
	menu->stop(result, true);
}
