// The widget classes as the menu scripts see them: constructors and their overloads, what the
// entries answer, the errors they raise, and the objects the engine keeps alive for as long
// as it points at them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lua_test.h"
#include "ui/widgets.h"

#include <tolua++.h>

namespace {

class WidgetBindings : public LuaTest
{
};

struct LuaCase
{
	const char *code; // a chunk that returns its answer
	const char *want;
};

void ExpectAll(const std::vector<LuaCase> &cases)
{
	for (const LuaCase &c : cases) {
		EXPECT_EQ(c.want, testing_support::EvalLua(c.code)) << c.code;
	}
}

TEST_F(WidgetBindings, ConstructorsChooseTheirFormByTheArguments)
{
	ExpectAll({
		{"local c = Color(1, 2, 3) return c.r .. c.g .. c.b .. ' ' .. c.a", "123 255"},
		{"local c = Color() return c.r + c.g + c.b .. ' ' .. c.a", "0 255"},
		{"local s = Slider() return s:getScaleStart() .. '-' .. s:getScaleEnd()", "0-1"},
		{"local s = Slider(5) return s:getScaleStart() .. '-' .. s:getScaleEnd()", "0-5"},
		{"local s = Slider(2, 8) return s:getScaleStart() .. '-' .. s:getScaleEnd()", "2-8"},
		// The fall-back form reads the second argument only.
		{"local s = Slider(2, 8, 9) return s:getScaleStart() .. '-' .. s:getScaleEnd()", "0-2"},
		{"local s = ImageSlider() return s:getScaleStart() .. '-' .. s:getScaleEnd()", "0-1"},
		{"local s = ImageSlider(0.5, 1.5) return s:getScaleStart() .. '-' .. s:getScaleEnd()", "0.5-1.5"},
		{"local l = Label('x') local w = Window(l) return tostring(rawequal(w:getContent(), l)) .. '[' .. w:getCaption() .. ']'",
		 "true[]"},
		{"local w = Window('Title') return tostring(w:getContent()) .. ' ' .. w:getCaption()", "nil Title"},
		{"local w = Window() return w:getCaption() == '' and 'empty' or 'named'", "empty"},
		{"local c = CheckBox('Fog') return c:getCaption() .. ' ' .. tostring(c:isMarked())", "Fog false"},
		{"local c = CheckBox('Fog', true) return tostring(c:isMarked())", "true"},
		{"local c = CheckBox('Fog', 1) return '[' .. c:getCaption() .. '] ' .. tostring(c:isMarked())", "[] false"},
		{"local r = RadioButton('A', 'g', true) return r:getCaption() .. r:getGroup() .. tostring(r:isMarked())",
		 "Agtrue"},
		{"local b = ImageButton('Go') return b:getWidth() > 0 and 'sized' or 'empty'", "sized"},
		{"local b = ImageCheckBox('Go', true) return tostring(b:isMarked())", "true"},
		{"local b = ImageRadioButton('Go', 'g') return tostring(b:isMarked())", "false"},
		{"local m = MultiLineLabel('one two') return m:getCaption()", "one two"},
		{"local m = MultiLineLabel() return '[' .. m:getCaption() .. ']' .. m:getLineWidth()", "[]0"},
		{"local t = TextField('abc') return t:getText()", "abc"},
		{"local s = StatBoxWidget(100, 20) return s:getWidth() .. 'x' .. s:getHeight() .. ' ' .. s:getPercent()",
		 "100x20 100"},
		{"local b = ButtonWidget('~!Quit') return b:getCaption() .. ' ' .. b:getHotKey()", "~!Quit 113"},
		{"local b = ButtonWidget('Back') return b:getHotKey()", "0"},
		{"local d = DropDownWidget() return d:getSelected()", "-1"},
		{"local s = ScrollArea() return tostring(s:getContent())", "nil"},
	});
}

TEST_F(WidgetBindings, HotKeysByNameAndByNumber)
{
	ExpectAll({
		{"local w = Label('x') w:setHotKey('escape') return w:getHotKey()", "1016"},
		{"local w = Label('x') w:setHotKey('A') return w:getHotKey()", "97"},
		// A number is taken as a key name: 27 is the name made of "2" and "7".
		{"local w = Label('x') return select(2, pcall(w.setHotKey, w, 27))", "Could not parse hot key"},
		{"local w = Label('x') w:setHotKey(5) return w:getHotKey()", "53"},
		// Only what is no text reaches the numeric form.
		{"local w = Label('x') w:setHotKey('q') w:setHotKey(true) return w:getHotKey()", "0"},
		{"local w = Label('x') w:setHotKey('q') w:setHotKey(nil) return w:getHotKey()", "113"},
		{"local w = Label('x') w:setHotKey('q') w:setHotKey() return w:getHotKey()", "0"},
		{"local w = Label('x') w:setHotKey('q') pcall(w.setHotKey, w, 'nonsense') return w:getHotKey()", "0"},
	});
}

TEST_F(WidgetBindings, BadSettingsAreLuaErrorsOfTheScriptThatMadeThem)
{
	ExpectAll({
		{"local l = Label('x') return select(2, pcall(l.setAlignment, l, 7))", "Unknown alignment."},
		{"local l = Label('x') l:setAlignment(Graphics.RIGHT) return l:getAlignment()", "2"},
		{"local m = MultiLineLabel('x') return select(2, pcall(m.setAlignment, m, MultiLineLabel.TOP))",
		 "Unknown alignment."},
		{"local m = MultiLineLabel('x') return select(2, pcall(m.setVerticalAlignment, m, MultiLineLabel.RIGHT))",
		 "Unknown alignment."},
		{"local m = MultiLineLabel('x') m:setVerticalAlignment(MultiLineLabel.BOTTOM) return m:getVerticalAlignment()",
		 "4"},
		{"local w = Window('x') return select(2, pcall(w.setAlignment, w, -1))", "Unknown alignment."},
		{"local c = Container() local l = Label('x') return select(2, pcall(c.remove, c, l))",
		 "There is no such widget in this container."},
	});
	// A list element that is not a string is the Lua type error; the strings before it stay.
	const std::string message = Eval("local l = ListBoxWidget(50, 50)\n"
	                                 "local ok, e = pcall(l.setList, l, {'a', 2, 'c'})\n"
	                                 "return tostring(ok) .. ' ' .. tostring(e)");
	EXPECT_EQ(0u, message.find("false ")) << message;
	EXPECT_NE(std::string::npos, message.find("string expected")) << message;
}

TEST_F(WidgetBindings, ListsComeFromLuaTablesAndSetListReturnsItsTable)
{
	ExpectAll({
		{"local l = ListBoxWidget(50, 50) local t = {'a', 'b'} return tostring(rawequal(l:setList(t), t))", "true"},
		{"local d = DropDownWidget() local t = {'x'} return tostring(rawequal(d:setList(t), t))", "true"},
		{"local d = DropDownWidget() d:setList({'x', 'y', 'z'}) d:setSelected(2) return d:getSelected()", "2"},
		{"local d = DropDownWidget() d:setList({'x', 'y'}) d:setSelected(9) return d:getSelected()", "1"},
		{"local l = ListBoxWidget(50, 50) l:setList({'a', 'b'}) l:setSelected(1) return l:getSelected()", "1"},
		{"local l = ListBoxWidget(50, 50) l:setList({'a'}) l:setSelected(-4) return l:getSelected()", "-1"},
		// A drop-down is a widget like any other: it sizes, goes into containers, and its
		// parts are reachable.
		{"local d = DropDownWidget() d:setSize(120, 18) return d:getWidth() .. 'x' .. d:getHeight() .. ' ' .."
		 " d:getListBox():getWidth()",
		 "120x18 120"},
		{"local c = Container() local d = DropDownWidget() c:add(d, 5, 6) return d:getX() .. ',' .. d:getY()",
		 "5,6"},
		{"local d = DropDownWidget() local s = ScrollArea() d:setScrollArea(s) return tostring(rawequal(d:getScrollArea(), s))",
		 "true"},
		{"local d = DropDownWidget() d:setList({'a', 'b'}) d:setBackgroundColor(Color(1, 2, 3))"
		 " return d:getBackgroundColor().b",
		 "3"},
	});
}

TEST_F(WidgetBindings, WidgetsAnswerWithTheirOwnSizesAndColours)
{
	ExpectAll({
		{"local w = Label('x') w:setSize(30, 8) w:setPosition(4, 5) return w:getWidth() .. w:getHeight() .. w:getX() .. w:getY()",
		 "30845"},
		{"local w = Label('x') w:setBorderSize(3) return w:getBorderSize()", "3"},
		{"local w = Label('x') w:setBorderSize(-3) return w:getBorderSize()", "0"},
		{"local w = Label('x') w:setBaseColor(Color(10, 20, 30, 40)) local c = w:getBaseColor() return c.r .. c.g .. c.b .. c.a",
		 "10203040"},
		// The getters answer the widget's own colour.
		{"local w = Label('x') local c = w:getForegroundColor() w:setForegroundColor(Color(9, 9, 9)) return c.r", "9"},
		{"local w = Label('x') w:setDisabledColor(Color(1, 2, 3)) return w:getDisabledColor().b", "3"},
		{"local w = Label('x') w:setEnabled(false) w:setVisible(false) return tostring(w:isEnabled()) .. tostring(w:isVisible())",
		 "falsefalse"},
		{"local s = StatBoxWidget(10, 10) s:setPercent(-5) return s:getPercent()", "0"},
		{"local s = ScrollingWidget(100, 100) s:setSpeed(2.5) return s:getSpeed()", "2.5"},
		{"local w = Windows('W', 80, 60) local l = Label('x') l:setSize(200, 10) w:add(l, 10, 70)"
		 " return w:getWidth() > 0 and 'ok' or 'empty'",
		 "ok"},
		{"local l = ListBoxWidget(40, 40) l:setList({'wide wide wide'}) l:setBackgroundColor(Color(5, 6, 7))"
		 " return l:getBackgroundColor().g .. l:getBaseColor().g",
		 "66"},
		{"local m = CMenuScreen() m:setDrawMenusUnder(true) return tostring(m:getDrawMenusUnder())", "true"},
		{"local m = CMenuScreen() m:setDrawMenusUnder() return tostring(m:getDrawMenusUnder())", "false"},
	});
}

TEST_F(WidgetBindings, MenuScreenKeepsWhatItsAddIsGiven)
{
	ExpectAll({
		{"local m = MenuScreen() local l = Label('x') m:add(l, 3, 4)"
		 " return tostring(m._addedWidgets[l]) .. ' ' .. l:getX() .. ',' .. l:getY()",
		 "true 3,4"},
		{"local m = MenuScreen() return tostring(rawequal(m.add, CMenuScreen().add))", "false"},
	});
}

// The engine keeps the Lua-owned objects it points at; once it lets go, Lua may collect them.
TEST_F(WidgetBindings, ObjectsTheEngineHoldsAreNotCollected)
{
	const char *const setup = "alive = setmetatable({}, {__mode = 'v'})\n"
	                          "function collect() collectgarbage() collectgarbage() end\n";
	Eval(setup);
	ExpectAll({
		// A child of a container.
		{"holder = Container() local l = Label('kept') holder:add(l, 0, 0) alive.child = l l = nil collect()"
		 " return alive.child and alive.child:getCaption() or 'collected'",
		 "kept"},
		{"holder:remove(alive.child) collect() return alive.child and 'kept' or 'collected'", "collected"},
		// clear lets go of every child.
		{"holder:add(Label('a')) holder:add(Label('b')) alive.a = nil for k in pairs(alive) do alive[k] = nil end"
		 " holder:clear() collect() return next(alive) == nil and 'none' or 'some'",
		 "none"},
		// A listener of a widget, and what calling it reaches.
		{"button = ButtonWidget('x') local n = 0 local f = LuaActionListener(function() n = n + 1 end)"
		 " alive.listener = f button:addActionListener(f) f = nil collect()"
		 " return alive.listener and 'kept' or 'collected'",
		 "kept"},
		// The content of a scroll area and of a window.
		{"area = ScrollArea() area:setContent(Label('c')) collect() return area:getContent() and 'kept' or 'gone'", "kept"},
		{"win = Window('w') win:setContent(Label('c')) collect() return win:getContent() and 'kept' or 'gone'", "kept"},
		// Children of the engine's windows and scrolling areas.
		{"wins = Windows('w', 50, 50) local l = Label('w') wins:add(l, 0, 0) alive.w = l l = nil collect()"
		 " return alive.w and 'kept' or 'collected'",
		 "kept"},
		// A container that goes lets go of its children.
		{"holder = nil area = nil win = nil wins = nil button = nil collect()"
		 " return (alive.w or alive.listener) and 'kept' or 'collected'",
		 "collected"},
	});
}

// A script's functions often name the widget or the menu they belong to. Such a cycle goes
// through the engine (a widget keeps its listener, the listener its function), and it must
// still be collected once the script lets go of it: one menu opened and closed a thousand
// times must not leave a thousand menus behind.
TEST_F(WidgetBindings, CyclesThroughListenersAreCollected)
{
	Eval("alive = setmetatable({}, {__mode = 'k'})\n"
	     "function collect() collectgarbage() collectgarbage() collectgarbage() end\n");
	ExpectAll({
		{"do local m = MenuScreen() local b = ButtonWidget('x') b:setActionCallback(function() m:stop() end)"
		 " m:add(b, 0, 0) alive[m] = 'menu' end collect() return tostring(next(alive))",
		 "nil"},
		{"do local b = ButtonWidget('x') b:setActionCallback(function() b:setCaption('y') end)"
		 " alive[b] = 'button' end collect() return tostring(next(alive))",
		 "nil"},
		{"do local c = Container() local l = ListBoxWidget(10, 10) l:setList({'a'}) c:add(l, 0, 0)"
		 " l:setActionCallback(function() c:setOpaque(true) end) alive[c] = 'container' end"
		 " collect() return tostring(next(alive))",
		 "nil"},
		{"do local m = MenuScreen() m:addLogicCallback(LuaActionListener(function() m:stop() end))"
		 " alive[m] = 'logic' end collect() return tostring(next(alive))",
		 "nil"},
		// An object made with new is the engine's: it and what it holds stay.
		{"do local c = Container:new() local b = ButtonWidget('x') b:setActionCallback(function() c:clear() end)"
		 " c:add(b, 0, 0) alive[b] = 'held by an engine container' end collect() return type(next(alive))",
		 "userdata"},
	});
}

// A listener that Lua owns still calls its function for as long as the engine holds it, also
// after collections; once nothing holds it, it goes.
TEST_F(WidgetBindings, AHeldListenerKeepsItsFunction)
{
	Eval("calls = 0 function collect() collectgarbage() collectgarbage() collectgarbage() end\n"
	     "holder = Container() local b = ButtonWidget('x') holder:add(b, 0, 0)\n"
	     "b:setActionCallback(function(id) calls = calls + 1 lastId = id end)\n"
	     "local raw = LuaActionListener(function() calls = calls + 10 end) b:addActionListener(raw)\n"
	     "listeners = setmetatable({b._actioncb, raw}, {__mode = 'v'}) b = nil raw = nil collect()");
	lua_getglobal(Lua, "listeners");
	std::vector<LuaActionListener *> listeners;
	for (int i = 1; i <= 2; ++i) {
		lua_rawgeti(Lua, -1, i);
		listeners.push_back(static_cast<LuaActionListener *>(tolua_tousertype(Lua, -1, 0)));
		lua_pop(Lua, 1);
	}
	lua_pop(Lua, 1);
	ASSERT_NE(nullptr, listeners[0]);
	ASSERT_NE(nullptr, listeners[1]);
	listeners[0]->action("go");
	listeners[1]->action("");
	EXPECT_EQ("11 go", Eval("return calls .. ' ' .. tostring(lastId)"));
	EXPECT_EQ("gone", Eval("holder = nil collect() return next(listeners) and 'kept' or 'gone'"));
}

// What would reach a null object, or put a widget inside itself, is a Lua error of the script
// instead.
TEST_F(WidgetBindings, EntriesThatWouldBreakTheWidgetTreeAreRefused)
{
	const LuaCase cases[] = {
		{"local c = Container() c:add(c, 0, 0)", "cannot hold itself"},
		{"local a, b = Container(), Container() a:add(b) b:add(a)", "cannot hold itself"},
		{"local a, b = Container(), Container() a:add(b) local s = ScrollArea() b:add(s) s:setContent(a)",
		 "cannot hold itself"},
		{"local w = Window('x') w:setContent(w)", "cannot hold itself"},
		{"local w = Windows('x', 5, 5) w:add(w, 0, 0)", "cannot hold itself"},
		{"local s = ScrollingWidget(5, 5) s:add(s, 0, 0)", "cannot hold itself"},
		{"ImageWidget(nil)", "ImageWidget needs a picture"},
		{"MultiLineLabel('x'):draw(nil)", "needs a graphics object"},
		{"DropDownWidget():setList(5)", "a table of texts expected, got number"},
		{"ListBoxWidget(5, 5):setList('abc')", "a table of texts expected, got string"},
	};
	for (const LuaCase &c : cases) {
		EXPECT_NE(std::string::npos, ErrorOf(c.code).find(c.want)) << c.code << ": " << ErrorOf(c.code);
	}
}

} // namespace
