#ifndef BINDINGS_WIDGET_BINDINGS_H
#define BINDINGS_WIDGET_BINDINGS_H

// What the generated widget bindings need besides the widgets themselves: the names under
// which the scripts know the widget library's classes, and the entries that are not one
// member of one class (an engine extension reached on every widget, a setter that must keep
// what it is given alive, a member that the library does not let us reach).
//
// Only the generated binding layer includes this header: it brings the widget library's
// class names into the global namespace.

#include <string>

#include <guichan/color.hpp>
#include <guichan/graphics.hpp>
#include <guichan/widget.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/dropdown.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/listbox.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/scrollarea.hpp>
#include <guichan/widgets/slider.hpp>

#include <tolua++.h>

#include "ui/engine_widgets.h"
#include "ui/gcn_ext.h"
#include "ui/gcn_text.h"
#include "ui/widgets.h"
#include "video/font.h"

// The scripts' names of the library's classes. The text field and the window are the
// engine's own forms of them.
using gcn::BasicContainer;
using gcn::Button;
using gcn::CheckBox;
using gcn::Color;
using gcn::Container;
using gcn::DropDown;
using gcn::Graphics;
using gcn::Label;
using gcn::ListBox;
using gcn::RadioButton;
using gcn::ScrollArea;
using gcn::Slider;
using gcn::Widget;
typedef EngineTextField TextField;
typedef EngineWindow Window;

// A drop-down's widget part is not at its address (the library derives it from a listener
// first). Lua holds drop-downs by the address of that part, as every other widget, so that
// they pass as widgets; these take a drop-down as Lua holds it back to the object.
inline gcn::DropDown *DropDownFromLua(void *held)
{
	return static_cast<gcn::DropDown *>(static_cast<gcn::Widget *>(held));
}

// Objects that Lua collects are deleted through these, so that a drop-down is deleted from
// its own address.
namespace bindings {
template <class T>
inline void DeleteObject(T *object)
{
	delete object;
}
inline void DeleteObject(DropDownWidget *held)
{
	delete static_cast<DropDownWidget *>(DropDownFromLua(held));
}
} // namespace bindings
#undef Mtolua_delete
#define Mtolua_delete(EXP) bindings::DeleteObject(EXP)

// --- every widget ---
void WidgetSetSize(gcn::Widget *w, int width, int height);
void WidgetSetBorderSize(gcn::Widget *w, int size);
void WidgetSetBaseColor(gcn::Widget *w, const gcn::Color &color);
void WidgetSetForegroundColor(gcn::Widget *w, const gcn::Color &color);
void WidgetSetBackgroundColor(gcn::Widget *w, const gcn::Color &color);
void WidgetSetFont(gcn::Widget *w, CFont *font);
void WidgetAddActionListener(gcn::Widget *w, LuaActionListener *listener);

// --- containers: each keeps what it holds alive ---
void ContainerAdd(gcn::Container *c, gcn::Widget *w, int x, int y);
void ContainerRemove(gcn::Container *c, gcn::Widget *w);
void ContainerClear(gcn::Container *c);
void ScrollAreaSetContent(gcn::ScrollArea *area, gcn::Widget *w);
void WindowSetContent(EngineWindow *window, gcn::Widget *w);
void WindowsAdd(Windows *window, gcn::Widget *w, int x, int y);
void ScrollingWidgetAdd(ScrollingWidget *area, gcn::Widget *w, int x, int y);

// --- captions, alignments and sizes (what changes a widget redraws the GUI) ---
void ButtonSetCaption(gcn::Button *b, const std::string &caption);
void CheckBoxSetCaption(gcn::CheckBox *b, const std::string &caption);
void CheckBoxAdjustSize(gcn::CheckBox *b);
void RadioButtonSetCaption(gcn::RadioButton *b, const std::string &caption);
void RadioButtonAdjustSize(gcn::RadioButton *b);
void LabelSetCaption(gcn::Label *l, const std::string &caption);
// An alignment other than LEFT, CENTER and RIGHT is refused with "Unknown alignment.".
void LabelSetAlignment(gcn::Label *l, int alignment);
int LabelAlignment(gcn::Label *l);
void WindowSetCaption(EngineWindow *w, const std::string &caption);
void WindowSetAlignment(EngineWindow *w, int alignment);
int WindowAlignment(EngineWindow *w);
void WindowSetPadding(EngineWindow *w, int padding);
void WindowSetTitleBarHeight(EngineWindow *w, int height);
void StatBoxSetPercent(StatBoxWidget *box, int percent);
// Drawing without a graphics object is refused.
void MultiLineLabelDraw(MultiLineLabel *label, gcn::Graphics *graphics);

// --- drop-downs (held as their widget part, see above) ---
int DropDownGetSelected(gcn::DropDown *held);
void DropDownSetSelected(gcn::DropDown *held, int row);
gcn::ScrollArea *DropDownGetScrollArea(gcn::DropDown *held);
void DropDownSetScrollArea(gcn::DropDown *held, gcn::ScrollArea *area);
gcn::ListBox *DropDownGetListBox(gcn::DropDown *held);
void DropDownSetListBox(gcn::DropDown *held, gcn::ListBox *box);
void DropDownWidgetSetList(DropDownWidget *held, lua_State *l, int &index);
void DropDownWidgetSetSize(DropDownWidget *held, int width, int height);
// The constructors of DropDownWidget, which push the widget part.
int PushNewDropDownWidget(lua_State *l, bool owned);

// --- menu screens ---
void MenuScreenStopAll(MenuScreen *menu, int result);

#endif
